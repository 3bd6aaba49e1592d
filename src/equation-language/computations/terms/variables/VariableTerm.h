#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"
#include "model/names/NamePath.h"

namespace Tarnwell::Lang::Computations {
class CompSpace;
}

namespace Tarnwell::Lang::Computations::Terms {

// A name in an equation: resolved in the unit's space, it becomes an instance term of the unit of
// that name (a substitute term when that unit stands in a substitute space). An error of the
// space's unit map becomes an error-message term.
class VariableTerm : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    VariableTerm(Key, Names::NamePathPtr path, std::string name) : path_(std::move(path)), name_(std::move(name)) {}
    static std::shared_ptr<const VariableTerm> Make(Names::NamePathPtr path) { return New<VariableTerm>(std::move(path), std::string()); }
    static std::shared_ptr<const VariableTerm> Make(std::string name) { return New<VariableTerm>(nullptr, std::move(name)); }

    const Names::NamePathPtr& Path() const { return path_; }
    const std::string& Name() const { return name_; }

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    // The path's dotted text, or the name.
    std::string ToString() const override;

    // The term that reads chosen, a unit standing for target.
    virtual CompTermPtr GetInstance(CompUnit& target, CompUnit& chosen) const;
    // The space whose unit map resolves the name, given the resolving unit's space.
    virtual CompSpace& GetSpace(CompSpace& space) const { return space; }
    // The path resolved now; a derived name term may change it in place between resolutions.
    virtual const Names::NamePathPtr& CurrentPath() const { return path_; }

private:
    // The unit of the name, or the map's invalid-operation error as a term.
    CompUnit* Target(CompUnit& u, CompTermPtr& error) const;

    Names::NamePathPtr path_;
    std::string name_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
