#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "Simulation.Quendel/Specs.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/code/CSharpWriter.h"
#include "equation-language/generators/contract/CompCode.h"

// A model typed as equations, and the hooks of its units printed as C#.
namespace Tarnwell::Lang::Computations::Testing {

inline ::Simulation::Quendel::Specs GeneratorSpecs() {
    ::Simulation::Quendel::Specs specs;
    specs.StartTime = 0;
    specs.StopTime = 10;
    specs.DT = 1;
    return specs;
}

inline std::string Print(const Code::Expr* e) { return CompGenerators::GenerateByExpression(*e); }

inline std::string Print(const StatementList& statements) {
    std::string text;
    for (const Code::Stmt* s : statements) text += CompGenerators::GenerateByStatement(*s);
    return text;
}

inline std::string Print(const MemberList& members) {
    std::string text;
    Code::CSharpWriter writer(text);
    for (const Code::Member* m : members) writer.Write(*m);
    return text;
}

// Replaces every "{name}" of text by the creation number of the unit named so in names.
template <class Lookup>
std::string Numbered(std::string text, Lookup number) {
    for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at)) {
        const std::size_t end = text.find('}', at);
        const std::string n = std::to_string(number(text.substr(at + 1, end - at - 1)));
        text.replace(at, end - at + 1, n);
        at += n.size();
    }
    return text;
}

struct GeneratorModel {
    Syntaxis::EquationModel model{GeneratorSpecs()};
    Code::CodeArena arena;
    CodeContext context{arena};

    CompUnit& Unit(const std::string& name) const { return *model.Domain().RootSpace().Units().Item(name); }
    // The hidden unit that a unit set to one expanded term reads last.
    static CompUnit& Hidden(CompUnit& u) {
        CompUnit* last = nullptr;
        for (CompUnit* x : u.Inputs()) last = x;
        return *last;
    }
    const CompExpr& Expr(const CompUnit& u) const { return *u.Resolvent(); }
    // The first unit at or below u (along inputs) whose resolved expression is an X.
    template <class X>
    static CompUnit& Find(CompUnit& u) {
        std::vector<CompUnit*> todo{&u};
        for (std::size_t i = 0; i < todo.size() && i < 10000; ++i) {
            if (todo[i]->Resolvent() && dynamic_cast<const X*>(todo[i]->Resolvent().get())) return *todo[i];
            for (CompUnit* x : todo[i]->Inputs()) todo.push_back(x);
        }
        throw std::logic_error("no such unit");
    }

    std::string Declared(const CompUnit& u, CompMethod method) {
        MemberList members;
        AddDeclaratorTo(context, Expr(u), members, method);
        return Print(members);
    }
    std::string Initiated(const CompUnit& u, CompMethod method) {
        StatementList statements;
        AddInitiatorTo(context, Expr(u), statements, method);
        return Print(statements);
    }
    std::string Iterated(const CompUnit& u, CompMethod method, std::int32_t phase) {
        StatementList statements;
        AddIteratorTo(context, Expr(u), statements, method, phase);
        return Print(statements);
    }
    std::string Validated(const CompUnit& u, CompMethod method) {
        StatementList statements;
        AddValidatorTo(context, Expr(u), statements, method);
        return Print(statements);
    }
    std::string Corrected(const CompUnit& u, CompMethod method) {
        StatementList statements;
        AddCorrectorTo(context, Expr(u), statements, method);
        return Print(statements);
    }
};

}  // namespace Tarnwell::Lang::Computations::Testing
