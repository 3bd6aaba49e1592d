/*
 * Keeps the wording of errors about the shape and type of values in one place, apart from the
 * checks that throw it in a TranslationException.
 */
#pragma once

// The fixed texts of the translation errors raised by the translated values and arrays.
namespace Tarnwell::Lang::Translations::Messages {

// ApplyReading uses this one text for a table that is not an item and for an argument whose rank
// is not 0.
inline constexpr const char* ScalarItemExpected = "Expected to see a scalar item.";
inline constexpr const char* ArrayExpected = "Expected to see an array.";
inline constexpr const char* Array2DExpected = "Expected to see a 2D-array.";
inline constexpr const char* Array3DExpected = "Expected to see a 3D-array.";
inline constexpr const char* Array4DExpected = "Expected to see a 4D-array.";
// Raised when variant cases differ, as for an interpolated table beside a stepwise one.
inline constexpr const char* DifferentTypes = "Cannot combine values of different types.";
inline constexpr const char* ZeroLength = "The array has zero length.";
inline constexpr const char* UnsupportedDimension = "Unsupported array dimension.";
inline constexpr const char* IllegalDimension = "Illegal array dimension.";
inline constexpr const char* MultiDimensional = "Multi-dimensional array.";
inline constexpr const char* ArraysOfDifferentDimension = "Expected to see two arrays of the same dimension.";
inline constexpr const char* ArgumentsOfDifferentDimension =
    "Expected to see the both arguments of the same dimension.";
inline constexpr const char* TwoScalarArguments = "Expected to see two scalar arguments.";

}  // namespace Tarnwell::Lang::Translations::Messages
