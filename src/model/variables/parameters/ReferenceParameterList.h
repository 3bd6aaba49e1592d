#pragma once
#include <memory>
#include <unordered_map>

#include "model/variables/parameters/ParameterList.h"
#include "model/variables/parameters/ReferenceParameter.h"

namespace Tarnwell::Names::Parameters {

// An ordered list of reference parameters that share the list's entry and are activated with
// it. Holds only ReferenceParameters; created through make_shared (its logging variant hands
// itself to the actions it logs).
class ReferenceParameterList : public ParameterList,
                               public virtual IReferenceParameterList,
                               public std::enable_shared_from_this<ReferenceParameterList> {
public:
    explicit ReferenceParameterList(std::shared_ptr<IReferenceParameterBuilder> builder);
    ~ReferenceParameterList() override;

    IReferenceParameterBuilder& ParameterBuilder() const override { return *builder_; }
    INameSpace* ParameterEntry() const override { return entry_; }
    void SetParameterEntry(INameSpace* entry) override;
    bool IsActivated() const { return activation_ > 0; }
    void SetActivated();
    void UnsetActivated();

    using ParameterList::Add;
    using ParameterList::Insert;
    // InvalidOperationException, and the list unchanged, for a parameter that is not a
    // ReferenceParameter of the list's entry.
    void Insert(int index, IParameterPtr parameter) override;
    // A new parameter of that name on the list's entry.
    int Add(const NamePathPtr& name) override;
    void Insert(int index, const NamePathPtr& name) override;
    // Every name reduced relative to its entry, as one group.
    void Reduce();
    // Adds the parameters' names, completed relative to their own entries, as one group.
    void Import(const std::vector<IParameterPtr>& parameters);

    void AddParameterReTargeted(const ParameterReTargetHandler& h) override { reTargeted_ += h; }
    void RemoveParameterReTargeted(const ParameterReTargetHandler& h) override { reTargeted_ -= h; }
    void AddParameterEntryChanged(const ParameterEntryChangeHandler& h) { entryChanged_ += h; }
    void RemoveParameterEntryChanged(const ParameterEntryChangeHandler& h) { entryChanged_ -= h; }

protected:
    void OnParameterAdded(const IParameterPtr& parameter, int index) override;
    void OnParameterRemoved(const IParameterPtr& parameter, int index) override;
    virtual void OnActivating() {}
    virtual void OnActivated() {}
    virtual void OnDeactivating() {}
    virtual void OnDeactivated() {}
    virtual void OnParameterReTargeted(ReferenceParameter* parameter, INamed* oldTarget, INamed* newTarget);
    virtual void OnParameterEntryChanging(INameSpace*, INameSpace*) {}
    virtual void OnParameterEntryChanged(INameSpace* oldEntry, INameSpace* newEntry);
    virtual std::unique_ptr<ParameterReTargetArgs> GetParameterReTargetArgs(ReferenceParameter* parameter,
                                                                           INamed* oldTarget, INamed* newTarget);
    virtual std::unique_ptr<ParameterEntryChangeArgs> GetParameterEntryChangeArgs(INameSpace* oldEntry,
                                                                                 INameSpace* newEntry);
    // Gives every parameter the list's new entry.
    virtual void SetParameterEntries(INameSpace* entry);
    // The parameter held at index.
    ReferenceParameter& At(int index) const;

private:
    struct Watch {
        Events::Subscription reTargeted, entryChanged;
    };
    std::shared_ptr<ReferenceParameter> Create(const NamePathPtr& name);
    void CheckEntry(const ReferenceParameter& parameter) const;

    std::shared_ptr<IReferenceParameterBuilder> builder_;
    INameSpace* entry_ = nullptr;
    int activation_ = 0;
    std::unordered_multimap<const IParameter*, Watch> watches_;
    Events::Multicast<ParameterReTargetArgs> reTargeted_;
    Events::Multicast<ParameterEntryChangeArgs> entryChanged_;
};

}  // namespace Tarnwell::Names::Parameters
