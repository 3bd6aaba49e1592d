// Initial companions: the unit "(init)" of a unit's initial space computes the unit's value at
// the start of a run. Making one for a unit makes them for everything the unit reaches, in three
// passes (create, resolve, define branches), each an iterative walk over inputs, parents and
// children in the unit's domain.
#include <vector>

#include "UnitInternals.h"
#include "equation-language/computations/spaces/CompSubSpace.h"

namespace Tarnwell::Lang::Computations {

struct InitializationWalk {
    // Runs step on every unit reachable from u (u excluded) through inputs, and through parents and
    // children in u's domain, that needs it. A unit is entered at most once per walk.
    // The units stepped are appended to stepped, when given.
    template <typename Needs, typename Step>
    static void Run(CompUnit& u, Needs&& needs, Step&& step, std::vector<CompUnit*>* stepped = nullptr) {
        std::vector<CompUnit*> entered;
        struct Clear {
            std::vector<CompUnit*>& units;
            CompUnit& start;
            ~Clear() {
                for (CompUnit* x : units) x->initMark_ = false;
                start.initMark_ = false;
            }
        } clear{entered, u};
        u.initMark_ = true;
        CompDomain* domain = u.domain_;
        UnitWalk::Run(
            u,
            [&](CompUnit& y, bool viaInput) { return (viaInput || y.domain_ == domain) && !y.initMark_ && needs(y); },
            [&](CompUnit& y) {
                y.initMark_ = true;
                entered.push_back(&y);
                step(y);
            });
        if (stepped) stepped->insert(stepped->end(), entered.begin(), entered.end());
    }
};

CompUnit& Initialization::TakeUnit(CompSpace& space, const std::string& name) {
    CompUnit* unit = nullptr;
    if (auto* sub = dynamic_cast<CompSubSpace*>(&space)) unit = sub->HiddenUnits().Resolve(name);
    else unit = space.Units().Resolve(name);
    if (!unit) ThrowInvalidState();
    return *unit;
}

void Initialization::AddIndexUnits(CompUnit& u) {
    if (const CompIndex* index = u.space_->Index()) u.Inputs().AddRange(index->SubUnits());
}

bool Initialization::IsInitializable(const CompUnit& u) {
    return u.initial_ && u.initial_ != &u && !u.initial_->resolvent_ && u.IsDefined() && !u.initializing_;
}

bool Initialization::IsPostInitializable(const CompUnit& u) {
    return u.initial_ && u.initial_ != &u && !u.initial_->postInitializable_ && u.postInitializable_;
}

void Initialization::PreInitialize(CompUnit& u) {
    CompSpace* space = u.space_->GetInitial(u);
    CompUnit& i = TakeUnit(*space, "(init)");
    i.initial_ = &i;
    i.initialOwner_ = &u;
    i.postInitializable_ = false;
    i.SetLevel(CompLevel::Constant);
    u.initial_ = &i;
    UnlockScope open(u);
    u.Children().Add(i);
}

void Initialization::Initialize(CompUnit& u) {
    if (!u.IsDefined()) return;
    CompUnit& i = *u.initial_;
    {
        UnlockScope open(u);
        u.Inputs().Add(i);
    }
    i.OnExprChanging();
    UnlockScope open(i);
    i.Inputs().Clear();
    i.rawExpr_ = nullptr;
    i.resolvent_ = nullptr;
    u.initializing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{u.initializing_};
    i.resolvent_ = u.resolvent_->GetInitial(i);
    if (i.resolvent_ && u.space_->Index()) AddIndexUnits(i);
    i.OnExprChanged();
}

void Initialization::PostInitialize(CompUnit& u) {
    CompUnit& i = *u.initial_;
    i.postInitializable_ = u.postInitializable_;
    if (u.postInitializable_ && u.IsDefined()) {
        Resolution::DefineBranch(u);
        Resolution::DefineBranch(i);
    }
    if (u.IsDefined() && !u.space_->Index()) {
        u.SetParameter(u.resolvent_->GetParameter());
        i.SetParameter(i.resolvent_ ? i.resolvent_->GetParameter() : std::nullopt);
    } else {
        u.SetParameter(std::nullopt);
        i.SetParameter(std::nullopt);
    }
}

void Initialization::CreateInitial(CompUnit& u) {
    BackgroundScope computing(u);
    PreInitialize(u);
    std::vector<CompUnit*> made;
    InitializationWalk::Run(u, [](CompUnit& y) { return y.initial_ == nullptr; }, &PreInitialize, &made);
    Initialize(u);
    InitializationWalk::Run(u, &IsInitializable, &Initialize);
    // The first walk passes through a unit that is being resolved (it has inputs but no formula
    // yet) to the inputs it has so far; the second stops at it. A companion made behind it would
    // stay without a formula, and everything reading it unresolved.
    for (CompUnit* y : made)
        if (IsInitializable(*y)) Initialize(*y);
    PostInitialize(u);
    InitializationWalk::Run(u, &IsPostInitializable, &PostInitialize);
    for (CompUnit* y : made)
        if (IsPostInitializable(*y)) PostInitialize(*y);
    computing.Leave();
}

}  // namespace Tarnwell::Lang::Computations
