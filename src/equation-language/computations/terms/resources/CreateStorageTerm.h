/*
 * Represents the creation of a storage as a term that keeps its capacity operand and, when asked
 * for its initial or its resolvent form, answers both through the same GetFixedTerm expansion into
 * hidden units.
 */
#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// Storage.create(n): a hidden unit "(value)" fixed at its initial value, and beside it a unit
// "(capacity)" that computes n.
class CreateStorageTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    CreateStorageTerm(Key, CompTermPtr capacity) : capacity_(std::move(capacity)) {}
    static std::shared_ptr<const CreateStorageTerm> Make(CompTermPtr capacity) {
        return New<CreateStorageTerm>(std::move(capacity));
    }

    const CompTermPtr& Capacity() const { return capacity_; }
    static ExpansionClass& Expansion();
    CompTermPtr GetFixedTerm(CompUnit& u) const;

    CompTermPtr GetInitial(CompUnit& u) const override { return GetFixedTerm(u); }
    CompTermPtr GetResolvent(CompUnit& u) const override { return GetFixedTerm(u); }
    std::string ToString() const override { return "Storage.create(" + TextOf(capacity_) + ")"; }

private:
    // May be null: GetFixedTerm then still allocates the "(capacity)" unit but gives it no raw
    // expression.
    CompTermPtr capacity_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
