#pragma once
#include <cstdint>
#include <vector>

#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// A lookup table: its points sorted by x and the slopes between them. It expands into a hidden
// unit "(value)" of a space (table-N) whose table expression is the function-typed value.
class TableTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    TableTerm(Key, std::vector<double> x, std::vector<double> y, std::vector<double> k)
        : x_(std::move(x)), y_(std::move(y)), k_(std::move(k)) {}

    // The table of the points (x[i], y[i]), sorted by x stably; the arrays are copied. Different
    // lengths give std::invalid_argument "Vectors x and y must be of the same size".
    static std::shared_ptr<const TableTerm> FromXY(const std::vector<double>& x, const std::vector<double>& y);

    const std::vector<double>& X() const { return x_; }
    const std::vector<double>& Y() const { return y_; }
    const std::vector<double>& K() const { return k_; }
    static ExpansionClass& Expansion();

    CompTermPtr GetInitial(CompUnit& u) const override { return GetResolvent(u); }
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return ToString(x_, y_); }

    // "table ((x0, y0), (x1, y1), ...)" with the shortest round-trip numbers.
    static std::string ToString(const std::vector<double>& x, const std::vector<double>& y);
    // The same, shortened when 0 < count < the number of points: the first count - 1 points,
    // ", ..." and the last point.
    static std::string ToString(const std::vector<double>& x, const std::vector<double>& y, std::int32_t count);

private:
    std::vector<double> x_;
    std::vector<double> y_;
    std::vector<double> k_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
