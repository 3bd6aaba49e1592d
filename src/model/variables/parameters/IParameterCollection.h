#pragma once
#include <string>
#include <vector>

#include "model/variables/parameters/IParameter.h"

namespace Tarnwell::Names::Parameters {

// A collection of parameters that follows their renames. IndexOf gives a negative value for
// "absent"; where it is the complement of an index, that index is where the item would go.
class IParameterCollection {
public:
    virtual ~IParameterCollection() = default;
    virtual int Count() const = 0;
    // std::out_of_range outside [0, Count).
    virtual const IParameterPtr& Item(int index) const = 0;
    virtual int IndexOf(const NamePathPtr& name) const = 0;
    virtual int IndexOf(const IParameter* parameter) const = 0;
    // Copies every parameter into array from index on.
    virtual void CopyTo(std::vector<IParameterPtr>& array, int index) const = 0;
    // The storage, in order.
    virtual const std::vector<IParameterPtr>& Items() const = 0;

    virtual void AddParameterAdded(const IndexedParameterEventHandler& h) = 0;
    virtual void RemoveParameterAdded(const IndexedParameterEventHandler& h) = 0;
    virtual void AddParameterRemoved(const IndexedParameterEventHandler& h) = 0;
    virtual void RemoveParameterRemoved(const IndexedParameterEventHandler& h) = 0;
    virtual void AddParameterRenamed(const IndexedParameterRenameHandler& h) = 0;
    virtual void RemoveParameterRenamed(const IndexedParameterRenameHandler& h) = 0;
    virtual const Events::Lifetime& Lifetime() const = 0;
};

// A collection in the order of insertions and moves.
class IParameterList : public virtual IParameterCollection {
public:
    virtual void Insert(int index, IParameterPtr parameter) = 0;
    virtual void Move(int oldIndex, int newIndex) = 0;
    virtual void RemoveAt(int index) = 0;
    virtual void AddParameterMoved(const IndexedParameterMoveHandler& h) = 0;
    virtual void RemoveParameterMoved(const IndexedParameterMoveHandler& h) = 0;
};

// A collection kept sorted by parameter name, a missing name first.
class IParameterSortedCollection : public virtual IParameterCollection {};

class IParameterSortedList : public virtual IParameterSortedCollection {
public:
    virtual int Add(IParameterPtr parameter) = 0;
    // The caller guarantees the order.
    virtual void Insert(int index, IParameterPtr parameter) = 0;
    virtual void Remove(const IParameter* parameter) = 0;
    virtual void RemoveAt(int index) = 0;
    virtual void Clear() = 0;
};

// A collection kept sorted by priority, then by name.
class IPrioritizedParameterCollection : public virtual IParameterCollection {
public:
    virtual void AddParameterPriorityChanged(const IndexedParameterReprioritizeHandler& h) = 0;
    virtual void RemoveParameterPriorityChanged(const IndexedParameterReprioritizeHandler& h) = 0;
};

class IPrioritizedParameterList : public virtual IPrioritizedParameterCollection {
public:
    virtual int Add(std::shared_ptr<IPrioritizedParameter> parameter) = 0;
    virtual void Remove(const IParameter* parameter) = 0;
};

}  // namespace Tarnwell::Names::Parameters
