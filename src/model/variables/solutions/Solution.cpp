/*
 * Builds a model's variable and result systems, takes them down again and keeps their projectors
 * on the same sub-model. Construct follows the dependencies: the translator is made from the
 * variable system and the result system from the translator, so the destructor releases them in
 * the opposite order. A domain change on one projector is looked up by name domain in the other
 * system and set there.
 */
#include "model/variables/solutions/Solution.h"

#include "model/names/INameTranslator.h"
#include "model/tasks/TaskServer.h"
#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/graph/Construction.h"
#include "model/variables/graph/VariableDomain.h"
#include "model/variables/graph/VariableSystem.h"
#include "model/variables/projection/VariableSystemProjector.h"
#include "model/variables/results/ResultGraph.h"
#include "model/variables/results/ResultSystemProjector.h"
#include "model/variables/units/VariableTranslator.h"
#include "model/variables/whole/Resultant.h"

namespace Tarnwell::Solutions {

Solution::Solution(Names::INameSystem& nameSystem) : nameSystem_(&nameSystem) {}

// The accessors dereference what is made here, so none of the parts may be asked for earlier.
void Solution::Construct() {
    variableSystem_ = CreateVariableSystem();
    variableProjector_ = variableSystem_->Projector();
    variableDomainChanged_ = variableProjector_->Subscribe(Names::Variables::SystemProjectorEvent::ProjectedDomainChanged,
                                                           [this](Events::EventArgs&) { OnVariableDomainChanged(); });
    translator_ = CreateTranslator(*variableSystem_);
    resultSystem_ = CreateResultSystem(*translator_);
    resultProjector_ = &resultSystem_->Projector();
    // Kept in a field because the destructor has to remove this same handler.
    resultDomainChanged_ = Events::Handler<Results::ResultDomainChangeArgs>([this](Results::ResultDomainChangeArgs&) { OnResultDomainChanged(); });
    resultProjector_->ProjectedDomainChanged += resultDomainChanged_;
    taskServer_ = std::make_unique<Tasks::TaskServer>();
}

Solution::~Solution() {
    // The result side goes first: it stops its runs and leaves the name domains.
    if (resultSystem_) {
        // The projector belongs to the result system, so the handler comes off before the reset,
        // and before Deactivate can raise a change into a half-destroyed solution.
        resultProjector_->ProjectedDomainChanged -= resultDomainChanged_;
        resultSystem_->Deactivate();
        resultSystem_.reset();
    }
    translator_.reset();
    // Released while the variable system, and with it the projector subscribed to, still exists.
    variableDomainChanged_.Reset();
    variableSystem_.reset();
    taskServer_.reset();
}

Tasks::TaskList& Solution::TaskList() const { return taskServer_->List(); }

void Solution::Dispose() {
    // The parts stay alive until the destructor; this only runs the hook and sets the flag.
    if (disposed_) return;
    Dispose(true);
    disposed_ = true;
}

void Solution::Dispose(bool) {}

// Each projector ignores the domain it already shows, so the exchange stops after one round.
void Solution::OnVariableDomainChanged() {
    Names::Variables::VariableDomain* domain = variableProjector_->ProjectedDomain();
    // No domain is passed on as null, so both projectors return to the whole model together.
    resultProjector_->SetProjectedDomain(domain ? resultSystem_->Domains().Item(&domain->NameDomain()) : nullptr);
}

void Solution::OnResultDomainChanged() {
    Results::ResultDomain* domain = resultProjector_->ProjectedDomain();
    variableProjector_->SetProjectedDomain(domain ? variableSystem_->Domains().Item(&domain->NameDomain()) : nullptr);
}

std::unique_ptr<BasicSolution> BasicSolution::Make(Names::INameSystem& nameSystem) {
    // The inherited constructor is protected, so make_unique could not call it.
    std::unique_ptr<BasicSolution> solution(new BasicSolution(nameSystem));
    solution->Construct();
    return solution;
}

std::unique_ptr<Names::Variables::VariableSystem> BasicSolution::CreateVariableSystem() {
    return Names::Variables::New<Names::Variables::ResultantSystem>(NameSystem());
}

std::unique_ptr<Names::INameTranslator> BasicSolution::CreateTranslator(Names::Variables::VariableSystem& system) {
    // The cast is to a reference, so a system that is not computable throws std::bad_cast here.
    return std::make_unique<Names::Variables::VariableTranslator>(dynamic_cast<Names::Variables::ComputableSystem&>(system));
}

std::unique_ptr<Results::ResultSystem> BasicSolution::CreateResultSystem(Names::INameTranslator& translator) {
    return std::make_unique<Results::BasicResultSystem>(translator);
}

}  // namespace Tarnwell::Solutions
