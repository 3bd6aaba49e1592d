#include <gtest/gtest.h>

#include "ModelTesting.h"
#include "model/variables/graph/Variable.h"

namespace Tarnwell::Testing {
namespace {

TEST(BindingTest, ANewAuxiliaryBindsThroughItsLabelAndShowsItsTask) {
    ModelDiagram d;
    auto a = d.Aux("a");
    ASSERT_NE(a->GetNamedNode(), nullptr);
    EXPECT_NE(a->GetVariable(), nullptr);
    ASSERT_NE(a->BoundEquation(), nullptr);
    EXPECT_EQ(Names::NamePath::ToString(a->ParameterName()), "a");
    EXPECT_EQ(d.TaskTexts(), (std::vector<std::string>{"0/1 The variable equation must be defined (Model.a)"}));
}

}  // namespace
}  // namespace Tarnwell::Testing
