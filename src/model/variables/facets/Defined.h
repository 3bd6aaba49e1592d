#pragma once
#include <cstdint>

#include "model/variables/facets/Resolvent.h"

// The definition facet: a variable is defined when its unit has an expression; a space counts
// its variables and its defined variables, a graph its spaces and its defined spaces, and a
// container is defined when the two counts are equal (an empty one is).
namespace Tarnwell::Names::Variables {

// The two counts of a container; each step tells whether the container's defined state moved.
class DefinedCount {
public:
    bool IsDefined() const { return children_ == defined_; }
    bool Added(bool childDefined) { return Step(1, childDefined ? 1 : 0); }
    bool Removed(bool childDefined) { return Step(-1, childDefined ? -1 : 0); }
    bool Changed(bool nowDefined) { return Step(0, nowDefined ? 1 : -1); }

private:
    bool Step(std::int32_t children, std::int32_t defined) {
        const bool was = IsDefined();
        children_ += children;
        defined_ += defined;
        return was != IsDefined();
    }
    std::int32_t children_ = 0;
    std::int32_t defined_ = 0;
};

class DefinedArgument : public ResolventArgument {
public:
    using ResolventArgument::ResolventArgument;
};

class DefinedVariable : public ResolventVariable {
public:
    using ResolventVariable::ResolventVariable;
    bool IsDefined() const override { return defined_; }
    void SetDefined(bool value);

private:
    bool defined_ = false;
};

class DefinedSpace : public ResolventSpace {
public:
    using ResolventSpace::ResolventSpace;
    bool IsDefined() const override { return count_.IsDefined(); }
    void OnVariableAdded(Variable& v) override;
    void OnVariableRemoved(Variable& v) override;
    void OnVariableRangeAdded(VariableRange r) override;
    void OnVariableRangeRemoved(VariableRange r) override;
    void OnVariableDefinedChanged(Variable& v) override;

private:
    DefinedCount count_;
};

// The same over the spaces of a domain or of the system.
template <class Base>
class DefinedGraph : public Base {
public:
    using Base::Base;
    bool IsDefined() const override { return count_.IsDefined(); }
    void OnSpaceAdded(VariableSpace& s) override;
    void OnSpaceRemoved(VariableSpace& s) override;
    void OnSpaceRangeAdded(VariableSpaceRange r) override;
    void OnSpaceRangeRemoved(VariableSpaceRange r) override;
    void OnSpaceDefinedChanged(VariableSpace& s) override;

private:
    DefinedCount count_;
};
extern template class DefinedGraph<ResolventDomain>;
extern template class DefinedGraph<ResolventSystem>;

class DefinedDomain : public DefinedGraph<ResolventDomain> {
public:
    using DefinedGraph::DefinedGraph;
};

class DefinedSystem : public DefinedGraph<ResolventSystem> {
public:
    using DefinedGraph::DefinedGraph;
};

}  // namespace Tarnwell::Names::Variables
