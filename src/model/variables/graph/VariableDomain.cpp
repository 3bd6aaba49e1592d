/*
 * Relays changes in a domain's state to the system that owns it. Each override lets the graph
 * handle the change first, then passes the domain itself, so the system knows which one changed.
 */
#include "model/variables/graph/VariableDomain.h"

#include "model/variables/graph/VariableSystem.h"

namespace Tarnwell::Names::Variables {

// The constructor is private, so code outside the class can't build a tag from another name.
const VariableDomainTag VariableDomainTag::VariableDomain{"VariableDomain"};

VariableDomain::VariableDomain(VariableSystem& system, INameDomain& item) : VariableGraph(&system, item), domain_(&item) {}

void VariableDomain::OnDefinedChanged() {
    VariableGraph::OnDefinedChanged();
    // Tested after the base call, so a registration change made during it counts.
    if (IsRegistered()) System().OnDomainDefinedChanged(*this);
}
void VariableDomain::OnResolvedChanged() {
    VariableGraph::OnResolvedChanged();
    if (IsRegistered()) System().OnDomainResolvedChanged(*this);
}
void VariableDomain::OnReferencedChanged() {
    VariableGraph::OnReferencedChanged();
    if (IsRegistered()) System().OnDomainReferencedChanged(*this);
}
void VariableDomain::OnCompleteChanged() {
    VariableGraph::OnCompleteChanged();
    if (IsRegistered()) System().OnDomainCompleteChanged(*this);
}
void VariableDomain::OnDegeneratedChanged() {
    VariableGraph::OnDegeneratedChanged();
    if (IsRegistered()) System().OnDomainDegeneratedChanged(*this);
}

}  // namespace Tarnwell::Names::Variables
