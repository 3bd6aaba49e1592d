#include <gtest/gtest.h>
#include "model/names/Name.h"
TEST(Name, Smoke) { EXPECT_EQ(Tarnwell::Names::Name::FromText("Stock 2").Code(), "Stock_2"); }
