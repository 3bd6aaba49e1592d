#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Simulation.Quendel/Specs.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/contract/CompCode.h"

namespace Tarnwell::Lang::Computations::Testing {

// A model to hang resources, chains and streams on, and one generation's arena.
class DiscreteEventCode : public ::testing::Test {
protected:
    DiscreteEventCode() : model(::Simulation::Quendel::Specs{}), context(arena) {}

    // A unit of the root space whose raw expression is expr.
    CompUnit& Unit(const char* name, CompExprPtr expr) {
        CompUnit& u = model.Set(name, "0");
        u.SetRawExpr(std::move(expr));
        return u;
    }
    // this.entityN of a resource unit.
    const Code::Expr* Cell(const CompUnit& u) { return arena.Field(arena.This(), "entity" + std::to_string(u.Number())); }
    static std::string Print(const Code::Expr* e) { return CompGenerators::GenerateByExpression(*e); }

    Syntaxis::EquationModel model;
    Code::CodeArena arena;
    CodeContext context;
};

}  // namespace Tarnwell::Lang::Computations::Testing
