#pragma once
#include <memory>
#include <optional>
#include <string>

#include "FormatProvider.h"
#include "ResultId.h"

namespace Simulation::Quendel::Results {

// The format provider that knows the descriptions of result ids; every other request goes on to
// the inner provider (the culture).
class ResultFormatInfo : public IFormatProvider {
public:
    explicit ResultFormatInfo(std::shared_ptr<const IFormatProvider> inner);

    // Itself for the ResultId and ResultTypeId kinds, else what the inner provider gives.
    FormatObject GetFormat(FormatKind kind) const override;
    virtual std::optional<std::string> GetDescription(const ResultId& id) const = 0;

    const std::shared_ptr<const IFormatProvider>& Inner() const { return inner_; }

    // The standard provider over an inner provider.
    static std::shared_ptr<const ResultFormatInfo> CreateInfo(std::shared_ptr<const IFormatProvider> inner);
    // The standard provider over the current culture.
    static std::shared_ptr<const ResultFormatInfo> CurrentInfo();
    // The result format information that a provider gives for the ResultId kind, or nullptr.
    static const ResultFormatInfo* From(const IFormatProvider& provider);

private:
    std::shared_ptr<const IFormatProvider> inner_;
};

}  // namespace Simulation::Quendel::Results
