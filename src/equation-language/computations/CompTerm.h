#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CompEvaluable.h"
#include "Tarnwell.Lang.Translations/ITranslator.h"
#include "types/CompParameter.h"
#include "types/CompSignal.h"

namespace Tarnwell::Lang::Computations {

class CompUnit;
class CompTerm;
using CompTermPtr = std::shared_ptr<const CompTerm>;
using CompTranslationMap = Translations::TranslationMap<CompUnit>;
using CompTranslation = ::Simulation::Quendel::Simulation<Translations::TranslationOption>;

// A typed term of the equation language: an immutable value compared by identity. It resolves
// against the unit that holds it, gives its initial form, its signal and parameter, and its
// translation. Terms are held as shared_ptr<const CompTerm>.
class CompTerm : public CompEvaluable, public std::enable_shared_from_this<CompTerm> {
public:
    ~CompTerm() override = default;

    // The term's form for the start of a run inside unit; it adds the inputs it reads to unit.
    virtual CompTermPtr GetInitial(CompUnit& unit) const = 0;
    // The term's form inside unit; it adds the inputs it reads and may create hidden units.
    virtual CompTermPtr GetResolvent(CompUnit& unit) const = 0;
    virtual std::optional<CompParameter> GetParameter() const = 0;
    virtual CompSignal GetSignal() const = 0;
    virtual CompTranslation GetTranslation(const CompTranslationMap& map) const = 0;
    // The result form of the term, as an equation's owner sets it on its unit.
    virtual CompTermPtr ToResultTerm() const;
    virtual bool IsNumber(std::int32_t n) const;
    virtual CompTermPtr Return(const CompTermPtr& x) const;
    virtual CompTermPtr Map(const std::function<CompTermPtr(const CompTermPtr&)>& f) const;
    virtual CompTermPtr Lift2(const std::function<CompTermPtr(const CompTermPtr&, const CompTermPtr&)>& f,
                              const CompTermPtr& y) const;
    virtual std::string ToString() const = 0;

    CompTermPtr Self() const { return shared_from_this(); }
};

}  // namespace Tarnwell::Lang::Computations
