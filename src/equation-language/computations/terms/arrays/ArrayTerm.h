#pragma once
#include <string>
#include <vector>

#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// An array [i, j -> element] over one range term per dimension: it expands into an array's
// spaces and stands for a reference to the array's "(result)" unit.
class ArrayTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    ArrayTerm(Key, CompTermPtr element, std::vector<CompTermPtr> ranges, std::vector<std::string> names)
        : element_(std::move(element)), ranges_(std::move(ranges)), names_(std::move(names)) {}
    static std::shared_ptr<const ArrayTerm> Make(CompTermPtr element, std::vector<CompTermPtr> ranges,
                                                 std::vector<std::string> names) {
        return New<ArrayTerm>(std::move(element), std::move(ranges), std::move(names));
    }

    const CompTermPtr& Element() const { return element_; }
    const std::vector<CompTermPtr>& Ranges() const { return ranges_; }
    const std::vector<std::string>& Names() const { return names_; }

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    // The array of the element's result form.
    CompTermPtr ToResultTerm() const override;
    // The array over f(element).
    CompTermPtr Map(const std::function<CompTermPtr(const CompTermPtr&)>& f) const override;
    // An array of the same ranges filled with x.
    CompTermPtr Return(const CompTermPtr& x) const override;
    // An array of the same ranges whose element is f(element, y[i, j]).
    CompTermPtr Lift2(const std::function<CompTermPtr(const CompTermPtr&, const CompTermPtr&)>& f,
                      const CompTermPtr& y) const override;
    // "[i, j -> element]"; the ranges are not printed.
    std::string ToString() const override;

private:
    CompTermPtr element_;
    std::vector<CompTermPtr> ranges_;
    std::vector<std::string> names_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
