/*
 * Ties a domain to its system: a new branch is filed in the list of its level and leaves it on
 * removal, and the graph's resolved, defined and modified changes are passed on to the system. A
 * removal needs an earlier filing in the same list, or it ends in an internal error.
 */
#include "CompDomain.h"

#include <atomic>

#include "CompSystem.h"
#include "equation-language/computations/spaces/SimpleSpace.h"
#include "equation-language/computations/units/UnitInternals.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Computations {

namespace {
// Domains are numbered from 0, process-wide.
std::atomic<std::int64_t> domainCounter{0};
}  // namespace

CompDomain::CompDomain(CompSystem& system, CompDomain* parent)
    : number_(domainCounter++), system_(&system), parent_(parent) {}

CompDomain::~CompDomain() = default;

void CompDomain::ToStringBuilder(std::string& builder) const {
    if (!parent_) return;
    parent_->ToStringBuilder(builder);
    // Domain 2 under domain 1 under the root gives "(domain-1).(domain-2)": the root adds nothing,
    // so domain 1 finds an empty text and gets no dot.
    if (!builder.empty()) builder += '.';
    builder += "(domain-" + NumberText::ToString(number_) + ")";
}

std::string CompDomain::ToString() const {
    std::string text;
    ToStringBuilder(text);
    return text;
}

std::unique_ptr<CompSpace> CompDomain::CreateSpace() { return std::make_unique<Spaces::SimpleSpace>(*this); }

DomainBranchList& CompDomain::ListOf(const DomainBranch& b) {
    // Any other level ends here as an internal error, before the splitter could answer it with
    // std::invalid_argument.
    switch (b.Level()) {
    case 1:
    case 2:
    case 4: return branches_[b.Level()];
    default: ThrowInvalidState();
    }
}

void CompDomain::BeforeBranchCreated(DomainBranch& b) { ListOf(b).Add(b); }

void CompDomain::BeforeBranchRemoved(DomainBranch& b) { ListOf(b).Remove(b); }

// The base call raises the domain's own event first, so its handlers run before the system hears
// of g.
void CompDomain::OnGraphResolvedChanged(CompGraph& g) {
    CompGraph::OnGraphResolvedChanged(g);
    system_->OnGraphResolvedChanged(g);
}

void CompDomain::OnGraphDefinedChanged(CompGraph& g) {
    CompGraph::OnGraphDefinedChanged(g);
    system_->OnGraphDefinedChanged(g);
}

void CompDomain::OnGraphModifiedChanged(CompGraph& g) {
    CompGraph::OnGraphModifiedChanged(g);
    system_->OnGraphModifiedChanged(g);
}

}  // namespace Tarnwell::Lang::Computations
