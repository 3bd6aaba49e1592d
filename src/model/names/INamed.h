#pragma once
#include <functional>
#include <vector>

#include "model/events/Event.h"
#include "model/names/Name.h"
#include "model/names/NameContext.h"
#include "model/names/NameEvents.h"

namespace Tarnwell::Names {

class INameCollection;

// A named item: its attached data, its name, its enclosing name space and its rename events.
class INamed {
public:
    virtual ~INamed() = default;
    virtual NameContext& Context() = 0;
    virtual const Name& GetName() const = 0;
    virtual void SetName(const Name& name) = 0;
    // The enclosing name space; null at the root.
    virtual INameSpace* NameSpace() const = 0;
    virtual void AddNameProbing(const NameProbeHandler& h) = 0;
    virtual void RemoveNameProbing(const NameProbeHandler& h) = 0;
    virtual void AddNameChanging(const NameChangeHandler& h) = 0;
    virtual void RemoveNameChanging(const NameChangeHandler& h) = 0;
    virtual void AddNameChanged(const NameChangeHandler& h) = 0;
    virtual void RemoveNameChanged(const NameChangeHandler& h) = 0;
    // Raised when the item is put into a name space, taken out of it or moved to another.
    virtual void AddNameSpaceChanged(const EventHandler& h) = 0;
    virtual void RemoveNameSpaceChanged(const EventHandler& h) = 0;
    virtual const Events::Lifetime& Lifetime() const = 0;
    // The text of the item in messages and action texts.
    virtual std::string ToString() const { return GetName().ToString(); }
};

// A named item that holds named items.
class INameSpace : public virtual INamed {
public:
    virtual INameCollection& Subnames() = 0;
};

// The root of a project's names, with its sub-models.
class INameSystem : public virtual INameSpace {
public:
    virtual INameCollection& Subdomains() = 0;
};

// Anything that stands for a name (a view node, a task source).
class INameProvider {
public:
    virtual ~INameProvider() = default;
    virtual Name GetName() const = 0;
};

// Named items found by name; enumerated in the collection's order.
class INameCollection {
public:
    virtual ~INameCollection() = default;
    virtual int Count() const = 0;
    // The member with an equal name, or null.
    virtual INamed* Find(const Name& name) const = 0;
    virtual void ForEach(const std::function<void(INamed*)>& fn) const = 0;
    virtual const Events::Lifetime& Lifetime() const = 0;
    std::vector<INamed*> ToVector() const {
        std::vector<INamed*> v;
        v.reserve(static_cast<std::size_t>(Count()));
        ForEach([&](INamed* n) { v.push_back(n); });
        return v;
    }
};

class INameList : public virtual INameCollection {
public:
    virtual void AddNameAdded(const IndexedNameEventHandler& h) = 0;
    virtual void RemoveNameAdded(const IndexedNameEventHandler& h) = 0;
    virtual void AddNameRemoved(const IndexedNameEventHandler& h) = 0;
    virtual void RemoveNameRemoved(const IndexedNameEventHandler& h) = 0;
    virtual void AddNameMoved(const IndexedNameMoveHandler& h) = 0;
    virtual void RemoveNameMoved(const IndexedNameMoveHandler& h) = 0;
    virtual void AddNameProbing(const IndexedNameProbeHandler& h) = 0;
    virtual void RemoveNameProbing(const IndexedNameProbeHandler& h) = 0;
    virtual void AddNameChanging(const IndexedNameChangeHandler& h) = 0;
    virtual void RemoveNameChanging(const IndexedNameChangeHandler& h) = 0;
    virtual void AddNameChanged(const IndexedNameChangeHandler& h) = 0;
    virtual void RemoveNameChanged(const IndexedNameChangeHandler& h) = 0;
};

class INameSet : public virtual INameCollection {
public:
    virtual void AddNameProbing(const NameProbeHandler& h) = 0;
    virtual void RemoveNameProbing(const NameProbeHandler& h) = 0;
    virtual void AddNameChanging(const NameChangeHandler& h) = 0;
    virtual void RemoveNameChanging(const NameChangeHandler& h) = 0;
    virtual void AddNameChanged(const NameChangeHandler& h) = 0;
    virtual void RemoveNameChanged(const NameChangeHandler& h) = 0;
    virtual void AddNameAdded(const NameEventHandler& h) = 0;
    virtual void RemoveNameAdded(const NameEventHandler& h) = 0;
    virtual void AddNameRemoved(const NameEventHandler& h) = 0;
    virtual void RemoveNameRemoved(const NameEventHandler& h) = 0;
    virtual void AddRangeAdded(const NameRangeEventHandler& h) = 0;
    virtual void RemoveRangeAdded(const NameRangeEventHandler& h) = 0;
    virtual void AddRangeRemoved(const NameRangeEventHandler& h) = 0;
    virtual void RemoveRangeRemoved(const NameRangeEventHandler& h) = 0;
};

}  // namespace Tarnwell::Names
