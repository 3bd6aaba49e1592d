/*
 * Walks two name-sorted parameter collections side by side and stops at the first problem. Walk
 * serves both public operations: Compare returns just the state, while Analyse also needs the text
 * key and the parameter, from which GetConsistencyIssue builds the message in the chosen language.
 * The walk depends on the sort order, because equal names must be neighbours and the smaller of
 * two differing names must be the one lacking on the other side.
 */
#include "model/variables/parameters/ParameterConsistencyCheck.h"

#include "platform/PerClass.h"

namespace Tarnwell::Names::Parameters::ParameterConsistencyCheck {

namespace {

// Walk refers to these fields by member pointer, so it picks a message without knowing the
// language. The tables below are filled by position and must keep this field order.
struct Texts {
    const char* ambiguousName;
    const char* duplicateName;
    const char* unappliedName;
    const char* undeclaredName;
};

const Texts English{"Parameter {0} is ambiguous", "Parameter {0} is declared more than once",
                    "Parameter {0} is declared but that one is not applied",
                    "Parameter {0} is applied but that one is not declared"};
const Texts Russian{"Параметр {0} неоднозначен", "Параметр {0} объявлен более одного раза",
                    "Параметр {0} объявлен, но не применен", "Параметр {0} применен, но не объявлен"};

// Every culture other than Russian gets the English texts.
const Texts& TextsFor(UiCulture culture) { return culture == UiCulture::Russian ? Russian : English; }

// The first problem: its state, the text key and the parameter it names.
struct Issue {
    std::int32_t state = Consistent;
    // Null when consistent, which is how Analyse recognises that there is nothing to report; some
    // results of Compare leave it null too.
    const char* Texts::*text = nullptr;
    const IParameter* parameter = nullptr;
};

bool SameName(const IParameter* a, const IParameter* b) {
    return NamePath::Equals(a->ParameterName(), b->ParameterName());
}

// One walk serves both operations: Compare stops at the first name or target that differs,
// Analyse says which side lacks what.
Issue Walk(const IParameter* owner, const IParameterCollection& declared, const IParameterCollection& applied,
           bool analyse) {
    const int nd = declared.Count(), na = applied.Count();
    auto D = [&](int i) { return declared.Item(i).get(); };
    auto A = [&](int i) { return applied.Item(i).get(); };
    int d = 0, a = 0;
    for (;;) {
        if (d < nd && IsParameterImplicit(D(d))) {
            ++d;
            continue;
        }
        while (a < na && IsParameterImplicit(A(a))) ++a;
        if (owner) {
            const int d0 = d, a0 = a;
            // Entries named like the owner are passed over on each side separately, so they need
            // no counterpart and may repeat, as long as they share the owner's target.
            for (; d < nd && SameName(D(d), owner); ++d)
                if (D(d)->ParameterTarget() != owner->ParameterTarget()) return {Ambiguous, &Texts::ambiguousName, owner};
            for (; a < na && SameName(A(a), owner); ++a)
                if (A(a)->ParameterTarget() != owner->ParameterTarget()) return {Ambiguous, &Texts::ambiguousName, owner};
            // Implicit parameters right behind the owner's name are skipped as well.
            if (d != d0 || a != a0) continue;
        }
        if (d == nd && a == na) return {};
        // Must come before the tests for an exhausted side. With x, x declared and x applied, the
        // first pair matches and the second x is then a Duplicate; tested later, it would be
        // reported as a Mismatch.
        if (d < nd && d > 0 && SameName(D(d - 1), D(d))) return {Duplicate, &Texts::duplicateName, D(d)};
        if (a < na && a > 0 && SameName(A(a - 1), A(a))) return {Duplicate, &Texts::duplicateName, A(a)};
        if (!analyse) {
            if (d == nd || a == na || !SameName(D(d), A(a))) return {Mismatch};
            if (D(d)->ParameterTarget() != A(a)->ParameterTarget()) return {Ambiguous};
        } else {
            if (d == nd) return {Mismatch, &Texts::undeclaredName, A(a)};
            if (a == na) return {Mismatch, &Texts::unappliedName, D(d)};
            // The smaller name cannot turn up later on the other side. With a, c declared and a,
            // b, c applied, the second round compares c with b, so b is the undeclared one.
            int order = NamePath::Compare(D(d)->ParameterName(), A(a)->ParameterName());
            if (order < 0) return {Mismatch, &Texts::unappliedName, D(d)};
            if (order > 0) return {Mismatch, &Texts::undeclaredName, A(a)};
            if (D(d)->ParameterTarget() != A(a)->ParameterTarget()) return {Ambiguous, &Texts::ambiguousName, A(a)};
        }
        ++d;
        ++a;
    }
}

}  // namespace

bool IsParameterImplicit(const IParameter* parameter) {
    // A parameter that does not offer the functional interface counts as explicit.
    auto* functional = PerClass::CrossCast<const IFunctionalParameter>(parameter);
    return functional && functional->IsParameterImplicit();
}

std::string GetConsistencyIssue(const std::string& text, const IParameter* parameter) {
    const std::string name = parameter ? NamePath::ToString(parameter->ParameterName()) : std::string();
    std::string result;
    std::size_t from = 0;
    // The search resumes behind the placeholder in the source text, so a name that itself contains
    // "{0}" is not expanded again. A null parameter puts an empty name in each place.
    for (std::size_t at; (at = text.find("{0}", from)) != std::string::npos; from = at + 3) {
        result.append(text, from, at - from);
        result += name;
    }
    result.append(text, from, std::string::npos);
    return result;
}

std::int32_t Compare(const IParameter* owner, const IParameterSortedCollection& declared,
                     const IParameterSortedCollection& applied) {
    return Walk(owner, declared, applied, false).state;
}

std::optional<std::string> Analyse(const IParameter* owner, const IParameterSortedCollection& declared,
                                   const IParameterSortedCollection& applied, UiCulture culture) {
    Issue issue = Walk(owner, declared, applied, true);
    // With analyse set, every problem Walk returns carries a text, so a missing one means
    // consistent.
    if (!issue.text) return std::nullopt;
    return GetConsistencyIssue(TextsFor(culture).*issue.text, issue.parameter);
}

std::optional<std::string> Analyse(const IParameter* owner, const IParameterSortedCollection& declared,
                                   const IParameterSortedCollection& applied) {
    static const UiCulture culture = GetUiCulture();
    return Analyse(owner, declared, applied, culture);
}

}  // namespace Tarnwell::Names::Parameters::ParameterConsistencyCheck
