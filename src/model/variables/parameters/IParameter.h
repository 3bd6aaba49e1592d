#pragma once
#include <any>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "model/events/Event.h"
#include "model/names/NamePath.h"
#include "model/variables/parameters/ParameterEvents.h"

namespace Tarnwell::Names::Parameters {

// Data that others attach to a parameter, keyed by the identity of an object of theirs.
using ParameterContext = std::unordered_map<const void*, std::any>;

// A named reference from a model element to a model item.
class IParameter {
public:
    virtual ~IParameter() = default;
    virtual ParameterContext& Context() = 0;
    virtual NamePathPtr ParameterName() const = 0;
    // The item referred to, or null.
    virtual INamed* ParameterTarget() const = 0;
    virtual void AddParameterRenamed(const ParameterRenameHandler& h) = 0;
    virtual void RemoveParameterRenamed(const ParameterRenameHandler& h) = 0;
    virtual const Events::Lifetime& Lifetime() const = 0;
};

// A parameter that an equation may use without declaring it.
class IFunctionalParameter : public virtual IParameter {
public:
    virtual bool IsParameterImplicit() const = 0;
};

// A parameter ordered by priority before its name.
class IPrioritizedParameter : public virtual IParameter {
public:
    virtual std::int32_t ParameterPriority() const = 0;
    virtual void AddParameterPriorityChanged(const ParameterReprioritizeHandler& h) = 0;
    virtual void RemoveParameterPriorityChanged(const ParameterReprioritizeHandler& h) = 0;
};

// Marks a parameter that stands for another one.
class IProxyParameter {
public:
    virtual ~IProxyParameter() = default;
};

}  // namespace Tarnwell::Names::Parameters
