#pragma once
#include <cstdint>

#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// A table turned into a function of another kind: code 0, the only one, is the stepwise table.
class TableFuncTerm final : public ComputationTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    TableFuncTerm(Key, CompTermPtr table, std::int32_t code) : table_(std::move(table)), code_(code) {}
    static std::shared_ptr<const TableFuncTerm> Make(CompTermPtr table, std::int32_t code = 0) {
        return New<TableFuncTerm>(std::move(table), code);
    }

    const CompTermPtr& Table() const { return table_; }
    std::int32_t Code() const { return code_; }

    CompTermPtr GetInitial(CompUnit& u) const override { return Make(InitialOf(table_, u), code_); }
    CompTermPtr GetResolvent(CompUnit& u) const override { return Make(ResolventOf(table_, u), code_); }
    // The function type over a table, else Error.
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    // "step (" table ")"; another code cannot print itself.
    std::string ToString() const override;

private:
    CompTermPtr table_;
    std::int32_t code_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
