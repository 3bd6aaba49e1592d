#pragma once
#include <memory>
#include <vector>

#include "model/names/INamed.h"
#include "model/names/NamePartition.h"
#include "model/variables/graph/VariableGraph.h"

namespace Tarnwell::Names::Variables {

class VariableDomain;
using VariableDomainInteg = KeyedCollection<VariableDomain>;

// The variables of a whole project: the principal spaces, variables and arguments, and one
// domain per sub-model. It also keeps removed elements alive until the outermost change
// that removed them is over (see ChangeScope).
class VariableSystem : public VariableGraph {
public:
    explicit VariableSystem(INameSystem& item);
    ~VariableSystem() override;
    void Construct() override;

    INameSystem& NameSystem() const { return *nameSystem_; }
    VariableDomainInteg& Domains() const;
    virtual std::unique_ptr<VariableDomainInteg> CreateDomains();

    // Once; the system offers no deactivation.
    void Activate();
    std::vector<std::unique_ptr<VariableDomain>> CreateDomainRange(std::span<INameDomain* const> names);
    std::vector<VariableDomain*> GetDomainRange(std::span<INameDomain* const> names) const;
    VariableDomain& AddDomain(std::unique_ptr<VariableDomain> domain);
    void RemoveDomain(VariableDomain& domain);
    std::vector<VariableDomain*> AddDomainRange(std::vector<std::unique_ptr<VariableDomain>> domains);
    void RemoveDomainRange(VariableDomainRange domains);

    virtual void OnDomainAdding(VariableDomain& d);
    virtual void OnDomainAdded(VariableDomain& d);
    virtual void OnDomainRemoving(VariableDomain& d);
    virtual void OnDomainRemoved(VariableDomain& d);
    virtual void OnDomainRangeAdding(VariableDomainRange r);
    virtual void OnDomainRangeAdded(VariableDomainRange r);
    virtual void OnDomainRangeRemoving(VariableDomainRange r);
    virtual void OnDomainRangeRemoved(VariableDomainRange r);
    virtual void OnDomainResolvedChanged(VariableDomain& d);
    virtual void OnDomainDefinedChanged(VariableDomain& d);
    virtual void OnDomainReferencedChanged(VariableDomain& d);
    virtual void OnDomainCompleteChanged(VariableDomain& d);
    virtual void OnDomainDegeneratedChanged(VariableDomain& d);
    virtual void OnDomainRenamed(VariableDomain& d);
    virtual std::unique_ptr<VariableDomain> CreateDomain(INameDomain& item) = 0;

    // Hands over a removed element; it is destroyed when the outermost change ends, or at
    // once when no change is in progress.
    template <class T>
    void Retire(std::unique_ptr<T> element) {
        if (!element) return;
        if (changeDepth_ == 0) return;  // destroyed here
        retired_.emplace_back(element.release(), [](void* p) { delete static_cast<T*>(p); });
    }
    int ChangeDepth() const { return changeDepth_; }

private:
    friend class ChangeScope;
    // A removed element, owned like the unique_ptr it came in, without the control block a
    // shared_ptr<void> would allocate for each of the many a large clear retires.
    using Retired = std::unique_ptr<void, void (*)(void*)>;
    void Flush();

    INameSystem* nameSystem_;
    std::unique_ptr<VariableDomainInteg> domains_;
    OwnedSet<VariableDomain> ownedDomains_;
    int changeDepth_ = 0;
    std::vector<Retired> retired_;
};

// One change of the variable system, entered by every operation that can remove elements
// through the hooks it runs. Elements removed inside the outermost change live until it ends,
// because hooks still run on them after their removal (a copy may remove itself from inside
// its own hook).
class ChangeScope {
public:
    explicit ChangeScope(VariableSystem* system) : system_(system) {
        if (system_) ++system_->changeDepth_;
    }
    explicit ChangeScope(VariableSystem& system) : ChangeScope(&system) {}
    ~ChangeScope() {
        if (system_ && --system_->changeDepth_ == 0 && !system_->retired_.empty()) system_->Flush();
    }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

private:
    VariableSystem* system_;
};

}  // namespace Tarnwell::Names::Variables
