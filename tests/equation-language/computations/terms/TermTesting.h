#pragma once
#include <memory>
#include <string>
#include <vector>

#include "equation-language/computations/CompTerm.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/graph/CompSystems.h"
#include "equation-language/computations/spaces/AppendantSpace.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/units/CompUnit.h"

// Helpers for tests that set hand-built term trees on units.
namespace Tarnwell::Lang::Computations::Testing {

// A system with its built-in units.
struct TermSystem {
    std::shared_ptr<CompSystem> system = CompSystem::Make();
    TermSystem() { CompSystems::Initialize(*system); }

    CompSpace& RootSpace() const { return system->RootDomain().RootSpace(); }
    // The unit of that name in the root space (made when missing), kept alive by its counter.
    CompUnit& Unit(const std::string& name) const {
        CompUnit& u = *RootSpace().Units().Resolve(name);
        if (u.Counter() == 0) u.SetCounter(1);
        return u;
    }
    // Sets TermExpr(term) on unit and returns the resolved term.
    static CompTermPtr Set(CompUnit& unit, const CompTermPtr& term) {
        unit.SetRawExpr(Exprs::TermExpr::Make(nullptr, term));
        return unit.Resolvent() ? unit.Resolvent()->ToTerm() : nullptr;
    }
};

// A space with an index of its own.
class IndexedSpace final : public Spaces::AppendantSpace {
public:
    IndexedSpace(CompSpace& parent, std::string name, const CompIndex* index)
        : AppendantSpace(parent, std::move(name)), index_(index) {}
    const CompIndex* GetIndex() const override { return index_; }

private:
    const CompIndex* index_;
};

// The names of the units the unit reads, in input order.
inline std::vector<std::string> InputNames(CompUnit& u) {
    std::vector<std::string> names;
    for (CompUnit* x : u.Inputs()) names.push_back(x->ToString());
    return names;
}

// The prefix of a numbered space name and its number, as a text.
inline std::string Numbered(const std::string& prefix, std::int64_t n) { return prefix + std::to_string(n) + ")"; }

}  // namespace Tarnwell::Lang::Computations::Testing
