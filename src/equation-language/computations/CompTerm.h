#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Tarnwell.Lang.Translations/ITranslator.h"
#include "types/CompParameter.h"
#include "types/CompSignal.h"

namespace Tarnwell::Lang::Computations {

class CompUnit;
class CompTermVisitor;
class CompTerm;
using CompTermPtr = std::shared_ptr<const CompTerm>;
// The translation map of a run, as unit expressions see it (translation/CompTranslationMap.h).
class CompTranslationMap;
using CompTranslation = ::Simulation::Quendel::Simulation<Translations::TranslationOption>;

// The entry of unit in the translation map of a run: its memoised translation. Terms and
// expressions read other units only through it.
CompTranslation UnitEntry(const CompTranslationMap& env, const CompUnit& unit);
// The entry of unit, looked up only when the returned simulation runs: what reads a unit lazily
// (the inputs of integrals, delays and smoothings) lets feedback pass through it.
CompTranslation LazyEntry(const CompTranslationMap& env, const CompUnit& unit);

// A typed term of the equation language: an immutable value compared by identity. It resolves
// against the unit that holds it, gives its initial form, its signal and parameter, and its
// translation. Terms are held as shared_ptr<const CompTerm>.
class CompTerm : public std::enable_shared_from_this<CompTerm> {
public:
    virtual ~CompTerm() = default;

    // The term's form for the start of a run inside unit; it adds the inputs it reads to unit.
    virtual CompTermPtr GetInitial(CompUnit& unit) const = 0;
    // The term's form inside unit; it adds the inputs it reads and may create hidden units.
    virtual CompTermPtr GetResolvent(CompUnit& unit) const = 0;
    virtual std::optional<CompParameter> GetParameter() const = 0;
    virtual CompSignal GetSignal() const = 0;
    virtual CompTranslation GetTranslation(const CompTranslationMap& map) const = 0;
    // The result form of the term, as an equation's owner sets it on its unit: by default the term
    // wrapped in a ResultTerm.
    virtual CompTermPtr ToResultTerm() const;
    virtual bool IsNumber(std::int32_t n) const;
    virtual CompTermPtr Return(const CompTermPtr& x) const;
    virtual CompTermPtr Map(const std::function<CompTermPtr(const CompTermPtr&)>& f) const;
    virtual CompTermPtr Lift2(const std::function<CompTermPtr(const CompTermPtr&, const CompTermPtr&)>& f,
                              const CompTermPtr& y) const;
    virtual std::string ToString() const = 0;
    // Calls the visitor's case for the term's own class (the source generator's evaluators).
    virtual void Accept(CompTermVisitor& visitor) const = 0;

    CompTermPtr Self() const { return shared_from_this(); }

    // Shared terms of the language's bare built-in names, made on first use.
    static const CompTermPtr& StartTime();
    static const CompTermPtr& StopTime();
    static const CompTermPtr& Time();
    static const CompTermPtr& DTime();
    static const CompTermPtr& MinDTime();
    static const CompTermPtr& MaxDTime();
    static const CompTermPtr& Pi();
    static const CompTermPtr& True();
    static const CompTermPtr& False();
    static const CompTermPtr& RunIndex();
    static const CompTermPtr& RunCount();
    static const CompTermPtr& TerminateBlock();
    static const CompTermPtr& IdentityBlock();
    static const CompTermPtr& EmptyStream();

    // The built-in functions written as trees of simpler terms, over the compiled arguments in
    // the order the equation writes them. Each call builds a new tree.
    static std::vector<CompTermPtr> Init(const std::vector<CompTermPtr>& terms);
    static CompTermPtr Step(CompTermPtr height, CompTermPtr stepTime);
    static CompTermPtr Pulse(CompTermPtr start, CompTermPtr width);
    static CompTermPtr Pulse(CompTermPtr start, CompTermPtr width, CompTermPtr interval);
    static CompTermPtr Ramp(CompTermPtr slope, CompTermPtr start, CompTermPtr end);
    static CompTermPtr Forecast(CompTermPtr input, CompTermPtr averageTime, CompTermPtr horizon);
    static CompTermPtr Trend(CompTermPtr input, CompTermPtr averageTime, CompTermPtr initialTrend);
    static CompTermPtr SinWave(CompTermPtr amplitude, CompTermPtr period);
    static CompTermPtr CosWave(CompTermPtr amplitude, CompTermPtr period);
    static CompTermPtr SelectBlock(CompTermPtr condition, CompTermPtr thenChain, CompTermPtr elseChain);
    static CompTermPtr RandomStream(CompTermPtr a, CompTermPtr b);
    static CompTermPtr RandomIntStream(CompTermPtr a, CompTermPtr b);
    static CompTermPtr TriangularStream(CompTermPtr a, CompTermPtr b, CompTermPtr c);
    static CompTermPtr NormalStream(CompTermPtr a, CompTermPtr b);
    static CompTermPtr ErlangStream(CompTermPtr a, CompTermPtr b);
    static CompTermPtr BinomialStream(CompTermPtr a, CompTermPtr b);

protected:
    // Terms are made only through their classes' factories, which pass this key to the constructor.
    struct Key {
        explicit Key() = default;
    };
    template <typename T, typename... A>
    static std::shared_ptr<const T> New(A&&... args) {
        return std::make_shared<T>(Key{}, std::forward<A>(args)...);
    }
};

// The parts joined into one text (also keeps the compiler's overlap check quiet about chains of +).
inline std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view p : parts) text += p;
    return text;
}

// The text of an operand; an absent one prints as nothing.
inline std::string TextOf(const CompTermPtr& t) { return t ? t->ToString() : std::string(); }

}  // namespace Tarnwell::Lang::Computations
