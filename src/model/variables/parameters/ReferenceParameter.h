/*
 * Declares a parameter that pairs a stored name and target with a name reference of its own. The
 * reference lives in the nested SubReference, which gets its entry at construction and holds a
 * link back to the parameter; its path and target news goes through one gate, Passes(), before it
 * may touch the parameter. Changes then surface twice: to derived classes through the protected
 * hooks, and to outside handlers through the multicast events. A small builder class lets a list
 * create such parameters without naming their concrete type.
 */
#pragma once
#include <memory>

#include "model/names/NameReference.h"
#include "model/variables/parameters/IReferenceParameter.h"

namespace Tarnwell::Names::Parameters {

// A reference parameter: while activated, its name follows renames of the item it names and
// its target follows what the path resolves to. Created through make_shared (its logging
// variant hands itself to the actions it logs).
class ReferenceParameter : public virtual IReferenceParameter,
                           public std::enable_shared_from_this<ReferenceParameter> {
public:
    // Incomplete until its definition below the class, so the destructor, which has to delete
    // reference_, cannot be written inline here.
    class SubReference;

    ReferenceParameter();
    // The SubReference points back at this very object, so a copy could not share or duplicate it
    // by member-wise copying. Deleting the copy also rules out moves.
    ReferenceParameter(const ReferenceParameter&) = delete;
    ReferenceParameter& operator=(const ReferenceParameter&) = delete;
    ~ReferenceParameter() override;

    ParameterContext& Context() override;
    NamePathPtr ParameterName() const override { return name_; }
    void SetParameterName(const NamePathPtr& name) override;
    // Reads the stored pointer and resolves nothing; it starts out null.
    INamed* ParameterTarget() const override { return target_; }
    INameSpace* ParameterEntry() const override;
    void SetParameterEntry(INameSpace* entry) override;
    bool IsActivated() const { return activation_ > 0; }
    // Counted: only the first SetActivated and the last UnsetActivated act.
    void SetActivated();
    // Calls must balance SetActivated: after two activations, one UnsetActivated leaves the count
    // at 1 and IsActivated() still returns true.
    void UnsetActivated();

    void AddParameterRenamed(const ParameterRenameHandler& h) override { renamed_ += h; }
    void RemoveParameterRenamed(const ParameterRenameHandler& h) override { renamed_ -= h; }
    void AddParameterReTargeted(const ParameterReTargetHandler& h) override { reTargeted_ += h; }
    void RemoveParameterReTargeted(const ParameterReTargetHandler& h) override { reTargeted_ -= h; }
    void AddParameterEntryChanged(const ParameterEntryChangeHandler& h) override { entryChanged_ += h; }
    void RemoveParameterEntryChanged(const ParameterEntryChangeHandler& h) override { entryChanged_ -= h; }
    void AddParameterReactivated(const ParameterEventHandler& h) override { reactivated_ += h; }
    void RemoveParameterReactivated(const ParameterEventHandler& h) override { reactivated_ -= h; }
    void AddParameterInactivated(const ParameterEventHandler& h) override { inactivated_ += h; }
    void RemoveParameterInactivated(const ParameterEventHandler& h) override { inactivated_ -= h; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }

protected:
    // The hooks with empty bodies can be overridden freely. OnParameterRenamed,
    // OnParameterReTargeted and OnParameterEntryChanged have base implementations, so an override
    // that does not call them drops that behaviour.
    virtual void OnActivating() {}
    virtual void OnActivated() {}
    virtual void OnDeactivating() {}
    virtual void OnDeactivated() {}
    virtual void OnParameterRenamed(const NamePathPtr& oldName, const NamePathPtr& newName);
    virtual void OnParameterReTargeted(INamed* oldTarget, INamed* newTarget);
    virtual void OnParameterEntryChanging(INameSpace*, INameSpace*) {}
    virtual void OnParameterEntryChanged(INameSpace* oldEntry, INameSpace* newEntry);
    virtual void OnParameterAssigning(const NamePathPtr&, const NamePathPtr&) {}
    virtual void OnParameterAssigned(const NamePathPtr&, const NamePathPtr&) {}
    // Around a rename that the reference sees coming; item is the reference's target then.
    virtual void SimulateParameterReactivated() {}
    virtual void SimulateParameterInactivated(INamed*) {}
    virtual void OnParameterReactivated();
    virtual void OnParameterInactivated();
    // The argument factories are virtual and return pointers, so a derived parameter can supply an
    // extended argument object without slicing it.
    virtual std::unique_ptr<ParameterEventArgs> GetParameterEventArgs();
    virtual std::unique_ptr<ParameterRenameArgs> GetParameterRenameArgs(const NamePathPtr& oldName,
                                                                       const NamePathPtr& newName);
    virtual std::unique_ptr<ParameterReTargetArgs> GetParameterReTargetArgs(INamed* oldTarget, INamed* newTarget);
    virtual std::unique_ptr<ParameterEntryChangeArgs> GetParameterEntryChangeArgs(INameSpace* oldEntry,
                                                                                 INameSpace* newEntry);

    // Null without an entry.
    NameReference* Reference() const;

private:
    void ReferencePathChanged();
    void ReferenceTargetChanged();
    void Retarget(INamed* target);

    // Members are destroyed in reverse order, so unless it is reset earlier the reference outlives
    // name_, the event lists and lifetime_. Keep that in mind when reordering members.
    std::unique_ptr<SubReference> reference_;
    NamePathPtr name_;
    INamed* target_ = nullptr;
    std::unique_ptr<ParameterContext> context_;
    int activation_ = 0;
    Events::Multicast<ParameterRenameArgs> renamed_;
    Events::Multicast<ParameterReTargetArgs> reTargeted_;
    Events::Multicast<ParameterEntryChangeArgs> entryChanged_;
    Events::Multicast<ParameterEventArgs> reactivated_, inactivated_;
    Events::Lifetime lifetime_;
};

// The parameter's name reference. It passes its news on only while the parameter is activated
// and the reference is bound (fully installed, not yet being dropped).
class ReferenceParameter::SubReference final : public NameReference {
public:
    SubReference(INameSpace* entry, ReferenceParameter& parameter) : NameReference(entry), parameter_(parameter) {}
    void Inactivate() override;
    void Reactivate() override;

private:
    // An enclosing class has no special access to a nested class's private members; friendship
    // lets the parameter reach bound_.
    friend class ReferenceParameter;
    // Both conditions count: an unbound reference stays silent even in an activated parameter, and
    // a bound one stays silent while the activation count is 0.
    bool Passes() const { return bound_ && parameter_.IsActivated(); }
    void OnPathChanged(EventArgs& e) override;
    void OnTargetChanged(EventArgs& e) override;
    void SimulateReactivation() override;
    void SimulateInactivation() override;

    ReferenceParameter& parameter_;
    bool bound_ = false;
};

// ReferenceParameterList falls back to this builder when it is given none. Override
// CreateParameter to make a list fill itself with a derived parameter type.
class ReferenceParameterBuilder : public IReferenceParameterBuilder {
public:
    std::shared_ptr<ReferenceParameter> CreateParameter() override {
        return std::make_shared<ReferenceParameter>();
    }
};

}  // namespace Tarnwell::Names::Parameters
