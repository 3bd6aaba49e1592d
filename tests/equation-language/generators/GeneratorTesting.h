#pragma once
#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "Simulation.Quendel/Specs.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "support/ProgramFolder.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/code/CSharpWriter.h"
#include "equation-language/generators/contract/CompCode.h"

// A model typed as equations, and the hooks of its units printed as C#.
namespace Tarnwell::Lang::Computations::Testing {

// A hand-checked text file kept beside the generator tests.
inline std::string GoldenPath(const std::string& name) {
    return ::Tarnwell::Testing::FromProgramFolder(TARNWELL_GENERATOR_GOLDEN_DIR) + "/" + name;
}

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

// Replaces every "{name}" of text (a name of letters, digits, "_" and ":") by the number that number
// gives for it; other braces stay.
template <class Lookup>
std::string Numbered(std::string text, Lookup number) {
    static const std::regex placeholder(R"(\{([A-Za-z0-9_:]+)\})");
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator m(text.begin(), text.end(), placeholder), end; m != end; ++m) {
        out.append(last, (*m)[0].first);
        last = (*m)[0].second;
        out += std::to_string(number((*m)[1].str()));
    }
    out.append(last, text.cend());
    return out;
}

// The text with every unit creation number in generated names ("var12", "gen12", "start12D", "12L")
// replaced by its rank of first appearance, so that the text does not depend on how many units the
// process made before.
inline std::string Renumbered(const std::string& text) {
    static const std::regex number(R"(\b(?:(var|gen|start|last|res|tableX|tableY|tableK|entity)(\d+)|(\d+)L\b))");
    std::map<std::string, std::string> ranks;
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator m(text.begin(), text.end(), number), end; m != end; ++m) {
        out.append(last, (*m)[0].first);
        last = (*m)[0].second;
        const bool named = (*m)[1].matched;
        const std::string n = named ? (*m)[2].str() : (*m)[3].str();
        const std::string& rank = ranks.try_emplace(n, std::to_string(ranks.size() + 1)).first->second;
        out += named ? (*m)[1].str() + rank : rank + "L";
    }
    out.append(last, text.cend());
    return out;
}

struct GeneratorModel {
    Syntaxis::EquationModel model{GeneratorSpecs()};
    Code::CodeArena arena;
    CodeContext context{arena};

    CompUnit& Unit(const std::string& name) const {
        CompUnit* u = model.Domain().RootSpace().Units().Item(name);
        if (!u) throw std::logic_error("no unit " + name);
        return *u;
    }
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
