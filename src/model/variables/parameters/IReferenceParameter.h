#pragma once
#include <memory>

#include "model/variables/parameters/IParameterCollection.h"

namespace Tarnwell::Names::Parameters {

class ReferenceParameter;

// A parameter that resolves its name as a path from an entry name space and follows the item
// found there.
class IReferenceParameter : public virtual IParameter, public IProxyParameter {
public:
    virtual void SetParameterName(const NamePathPtr& name) = 0;
    // Null without an entry.
    virtual INameSpace* ParameterEntry() const = 0;
    virtual void SetParameterEntry(INameSpace* entry) = 0;
    virtual void AddParameterReTargeted(const ParameterReTargetHandler& h) = 0;
    virtual void RemoveParameterReTargeted(const ParameterReTargetHandler& h) = 0;
    virtual void AddParameterEntryChanged(const ParameterEntryChangeHandler& h) = 0;
    virtual void RemoveParameterEntryChanged(const ParameterEntryChangeHandler& h) = 0;
    virtual void AddParameterReactivated(const ParameterEventHandler& h) = 0;
    virtual void RemoveParameterReactivated(const ParameterEventHandler& h) = 0;
    virtual void AddParameterInactivated(const ParameterEventHandler& h) = 0;
    virtual void RemoveParameterInactivated(const ParameterEventHandler& h) = 0;
};

class IReferenceParameterBuilder {
public:
    virtual ~IReferenceParameterBuilder() = default;
    // A new parameter without reference, name or target.
    virtual std::shared_ptr<ReferenceParameter> CreateParameter() = 0;
};

// An ordered list of reference parameters that share one entry.
class IReferenceParameterList : public virtual IParameterList {
public:
    virtual IReferenceParameterBuilder& ParameterBuilder() const = 0;
    virtual INameSpace* ParameterEntry() const = 0;
    virtual void SetParameterEntry(INameSpace* entry) = 0;
    virtual int Add(const NamePathPtr& name) = 0;
    virtual void Insert(int index, const NamePathPtr& name) = 0;
    using IParameterList::Insert;
    virtual void AddParameterReTargeted(const ParameterReTargetHandler& h) = 0;
    virtual void RemoveParameterReTargeted(const ParameterReTargetHandler& h) = 0;
};

}  // namespace Tarnwell::Names::Parameters
