#pragma once
// A model typed as equations, and its units' code printed with their field names replaced by the
// units' names, so that expected texts do not depend on creation numbers.
#include <map>
#include <cctype>
#include <string>
#include <vector>

#include "GeneratorTesting.h"
#include "equation-language/computations/exprs/ResultExpr.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"

namespace Tarnwell::Lang::Computations::Testing {

class TermCodeModel {
public:
    explicit TermCodeModel(const std::string& equations) : model_(GeneratorSpecs()) { model_.Load(equations); }

    Syntaxis::EquationModel& Model() { return model_; }
    Code::CodeArena& Arena() { return arena_; }
    CodeContext& Context() { return ctx_; }

    CompUnit& Unit(const std::string& name) {
        CompUnit* u = model_.Domain().RootSpace().Units().Item(name);
        if (!u) throw std::invalid_argument("no unit " + name);
        return *u;
    }
    // The unit that holds the resolved form of an equation's term: the result unit it reads.
    CompUnit& ResultUnit(const std::string& name) {
        auto* e = dynamic_cast<const Exprs::TermExpr*>(Unit(name).Resolvent().get());
        auto* r = e ? dynamic_cast<const Terms::ReferenceTerm*>(e->Term().get()) : nullptr;
        if (!r) throw std::invalid_argument("no result unit of " + name);
        return r->Unit();
    }
    // The resolved term of the equation of name.
    CompTermPtr Term(const std::string& name) {
        auto* e = dynamic_cast<const Exprs::ResultExpr*>(ResultUnit(name).Resolvent().get());
        if (!e) throw std::invalid_argument("no result expression of " + name);
        return e->Term();
    }

    // The text with every field name of a unit replaced: "var12" by the unit's name, "tableX12"
    // by "tableX<name>"; hidden units' names lose their counters ("(result).(poly).(value)").
    std::string Named(const std::string& text) {
        if (names_.empty())
            for (CompUnit* u : model_.Domain().Units()) names_[u->Number()] = WithoutCounters(u->ToString());
        static const char* const prefixes[] = {"var", "tableX", "tableY", "tableK", "res"};
        std::string out;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t matched = 0, digits = 0;
            bool value = false;
            const bool start = at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
            for (const char* p : prefixes) {
                const std::size_t n = std::char_traits<char>::length(p);
                if (!start || text.compare(at, n, p) != 0) continue;
                std::size_t d = 0;
                while (at + n + d < text.size() && std::isdigit(static_cast<unsigned char>(text[at + n + d]))) ++d;
                if (d > 0) matched = n, digits = d, value = p == prefixes[0];
            }
            auto found = matched ? names_.find(std::stoll(text.substr(at + matched, digits))) : names_.end();
            if (found == names_.end()) {
                out += text[at++];
                continue;
            }
            if (value) out += found->second;
            else out += text.substr(at, matched) + "<" + found->second + ">";
            at += matched + digits;
        }
        return out;
    }
    static std::string WithoutCounters(const std::string& name) {
        std::string out;
        for (std::size_t i = 0; i < name.size(); ++i) {
            std::size_t j = i + 1;
            while (name[i] == '-' && j < name.size() && std::isdigit(static_cast<unsigned char>(name[j]))) ++j;
            if (name[i] == '-' && j > i + 1 && j < name.size() && name[j] == ')') i = j - 1;
            else out += name[i];
        }
        return out;
    }
    std::string Print(const Code::Expr* e) { return Named(Testing::Print(e)); }
    std::string Print(const MemberList& members) { return Named(Testing::Print(members)); }
    std::string Print(const StatementList& statements) { return Named(Testing::Print(statements)); }

private:
    Syntaxis::EquationModel model_;
    Code::CodeArena arena_;
    CodeContext ctx_{arena_};
    std::map<std::int64_t, std::string> names_;
};

}  // namespace Tarnwell::Lang::Computations::Testing
