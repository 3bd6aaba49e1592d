/*
 * Pins down the integer helpers at the edges of int32, where plain C++ conversion or arithmetic
 * would be undefined. Depending on the helper, a bad case gives a fixed result, a wrapped one or
 * an exception.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Checked.h"

using namespace Tarnwell::Checked;

TEST(Checked, TruncationHasDefinedResultsOutsideTheRange) {
    EXPECT_EQ(TruncateToInt32(2.9), 2);
    EXPECT_EQ(TruncateToInt32(-2.9), -2);
    EXPECT_EQ(TruncateToInt32(2147483647.9), 2147483647);
    // The fraction is dropped first, so this is a true result, while the INT32_MIN results below
    // stand for out of range.
    EXPECT_EQ(TruncateToInt32(-2147483648.5), INT32_MIN);
    EXPECT_EQ(TruncateToInt32(2147483648.0), INT32_MIN);
    EXPECT_EQ(TruncateToInt32(std::nan("")), INT32_MIN);
    EXPECT_EQ(TruncateToInt32(std::numeric_limits<double>::infinity()), INT32_MIN);
    EXPECT_EQ(FloorToInt32(-0.5), -1);
    EXPECT_THROW(ToInt32OrThrow(std::nan("")), std::overflow_error);
    EXPECT_THROW(ToInt32OrThrow(3e9), std::overflow_error);
    EXPECT_EQ(ToInt32OrThrow(-3.7), -3);
}

TEST(Checked, Int32ArithmeticWraps) {
    EXPECT_EQ(WrapAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(WrapSub(INT32_MIN, 1), INT32_MAX);
    // The product is 2^32, whose low 32 bits are zero.
    EXPECT_EQ(WrapMul(65536, 65536), 0);
    EXPECT_EQ(WrapNeg(INT32_MIN), INT32_MIN);
    EXPECT_EQ(CheckedDiv(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(CheckedRem(INT32_MIN, -1), 0);
    EXPECT_EQ(CheckedRem(-7, 2), -1);
    EXPECT_THROW(CheckedDiv(1, 0), std::domain_error);
    EXPECT_THROW(CheckedRem(1, 0), std::domain_error);
    EXPECT_THROW(Index(3, 3), std::out_of_range);
    EXPECT_THROW(Index(-1, 3), std::out_of_range);
    EXPECT_EQ(Index(2, 3), 2u);
}
