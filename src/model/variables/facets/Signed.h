#pragma once
#include "model/variables/facets/Generated.h"

// The name facet: the NamePath of spaces and variables, and its propagation when a name of
// the project changes. A rename renames the variable or space, its copies and everything
// below it, each with its own NameChanged.
namespace Tarnwell::Names::Variables {

class SignedArgument : public GeneratedArgument {
public:
    using GeneratedArgument::GeneratedArgument;
};

class SignedVariable : public GeneratedVariable {
public:
    SignedVariable(VariableSpace* space, INamed* item);
    const NamePathPtr& Name() const override { return name_; }
    // The path of the variable's space followed by the name of its item.
    NamePathPtr CalculateName() const;
    // Recomputes the name of this variable and of its copies.
    void PropagateName();
    // Stores a different name and raises OnNameChanged; false when the name is equal.
    bool SetName(NamePathPtr name);

private:
    NamePathPtr name_;
};

class SignedSpace : public GeneratedSpace {
public:
    SignedSpace(VariableGraph& graph, INameSpace& item);
    const NamePathPtr& Name() const override { return name_; }
    // None for the space of the project itself; otherwise the path of the space that holds
    // the item followed by the item's name.
    NamePathPtr CalculateName() const;
    // Recomputes the names of this space, its copies and every space and variable below it.
    void PropagateName();
    bool SetName(NamePathPtr name);

private:
    // This space and its copies.
    void RenameWithCopies();
    NamePathPtr name_;
};

class SignedDomain : public GeneratedDomain {
public:
    using GeneratedDomain::GeneratedDomain;
};

class SignedSystem : public GeneratedSystem {
public:
    using GeneratedSystem::GeneratedSystem;
    // Both keep the indexes first and then propagate the new name.
    void OnVariableRenamed(Variable& v) override;
    void OnSpaceRenamed(VariableSpace& s) override;
};

}  // namespace Tarnwell::Names::Variables
