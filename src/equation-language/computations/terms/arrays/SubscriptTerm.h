#pragma once
#include <vector>

#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// An element of an array: "a [i, j]", one index per dimension.
class SubscriptTerm final : public ComputationTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    SubscriptTerm(Key, CompTermPtr array, std::vector<CompTermPtr> indexes)
        : array_(std::move(array)), indexes_(std::move(indexes)) {}
    static std::shared_ptr<const SubscriptTerm> Make(CompTermPtr array, std::vector<CompTermPtr> indexes) {
        return New<SubscriptTerm>(std::move(array), std::move(indexes));
    }

    const CompTermPtr& Array() const { return array_; }
    const std::vector<CompTermPtr>& Indexes() const { return indexes_; }

    // The indexes' forms first, in order, then the array's.
    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    // The array's item type, continuous when an index is; Error unless the array's dimensions
    // match the integer indexes.
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;

private:
    CompTermPtr array_;
    std::vector<CompTermPtr> indexes_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
