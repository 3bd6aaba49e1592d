/*
 * Raises the translator's errors, adds a variable's name to a failure, guards array size,
 * cancellation and stack depth, and reads or performs finished options, all without knowing the
 * unit type. NamesItsVariable picks the failures that ThrowNamed can rethrow under their own type,
 * so it is the test to make first. The stack check keeps one record per thread, filled at that
 * thread's first check and only read afterwards; the other functions keep no state.
 */
#include "TranslatorSupport.h"

#include <pthread.h>

#include <cstdint>
#include <stdexcept>
#include <typeinfo>
#include <variant>

#include "Simulation.Quendel/Run.h"
#include "Simulation.Quendel/RunLimits.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/ActionTranslationModule.h"
#include "Tarnwell.Lang.Translations/TranslationException.h"
#include "Tarnwell.Lang.Translations/TranslationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "Tarnwell.Lang.Translations/TranslationValueModule.h"
#include "platform/InvalidOperationException.h"
#include "platform/UiCulture.h"

namespace Tarnwell::Lang::Translations::Detail::Translator {

void ThrowCyclic(const std::string& unitText) {
    throw TranslationException("Unit " + unitText + " is translated cyclically.");
}

void ThrowNotFound(const std::string& unitText) {
    throw std::out_of_range("The unit " + unitText + " is not in the translation table.");
}

void ThrowAfterRun() { throw InvalidOperationException("The translation map was used after the end of its run."); }

void ThrowTooDeep(const std::string& unitText) {
    throw TranslationException("Unit " + unitText + " is translated too deeply.");
}

namespace {

// The failure of a unit with its variable named: still caught where its type was, and never named
// twice, since its type is no longer the plain one.
template <typename Base>
class NamedFailure final : public Base {
public:
    explicit NamedFailure(const std::string& message) : Base(message) {}
};

}  // namespace

// typeid compares the exact dynamic type, so a class derived from one of these three, such as
// std::range_error, gives false, as NamedFailure does.
bool NamesItsVariable(const std::exception& e) noexcept {
    return typeid(e) == typeid(TranslationException) || typeid(e) == typeid(std::runtime_error) ||
           typeid(e) == typeid(std::out_of_range);
}

// The message "Bad index." for variable x becomes "Bad index. The variable: x." outside the
// Russian culture.
void ThrowNamed(const std::exception& e, const std::string& variable) {
    std::string text = e.what();
    text += ::Tarnwell::GetUiCulture() == ::Tarnwell::UiCulture::Russian ? " Переменная: " : " The variable: ";
    text += variable;
    text += '.';
    if (typeid(e) == typeid(TranslationException)) throw NamedFailure<TranslationException>(text);
    if (typeid(e) == typeid(std::out_of_range)) throw NamedFailure<std::out_of_range>(text);
    // Whatever is neither of the two types above leaves as a std::runtime_error, so another type
    // passed in would lose its own.
    throw NamedFailure<std::runtime_error>(text);
}

// Exactly ElementLimit elements pass. count is also tested alone because an outer of 0 makes the
// product 0 however large count is.
void CheckArraySize(std::int64_t outer, std::int64_t count) {
    using ::Simulation::Quendel::ElementLimit;
    // outer never exceeds the limit, so the product cannot overflow.
    if (count > ElementLimit || outer * count > ElementLimit)
        throw TranslationException(::Simulation::Quendel::ArrayTooLargeMessage(outer * count));
}

void CheckStop(const ::Simulation::Quendel::Run& run) {
    if (run.StopRequested()) throw ::Simulation::Quendel::RunCancelledException();
}

namespace {

// Stack left for the nested translations below the deepest one started: far more than any one
// translation needs, sanitizer builds included.
constexpr std::uintptr_t StackReserve = 256 * 1024;

struct StackBounds {
    bool Known = false;
    std::uintptr_t Low = 0;  // 0 when the thread's stack could not be found
};
thread_local StackBounds stack;

void LearnStack() noexcept {
    // Set before the queries, so a thread whose bounds cannot be found does not ask again at every
    // check.
    stack.Known = true;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
    void* address = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attributes, &address, &size) == 0) stack.Low = reinterpret_cast<std::uintptr_t>(address);
    // Releases what pthread_getattr_np filled in, whether or not the bounds could be read from it.
    pthread_attr_destroy(&attributes);
}

}  // namespace

bool StackNearlyExhausted() noexcept {
    if (!stack.Known) LearnStack();
    // With no known bounds the check is off for this thread.
    if (!stack.Low) return false;
    // The stack grows down towards Low: with Low at 0x10000000 the answer turns true once this
    // frame lies below 0x10040000.
    auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    return here < stack.Low + StackReserve;
}

// An enumeration of another kind makes std::get throw std::bad_variant_access.
IndexRange RangeBounds(const TranslationOption& range) {
    const EnumTranslation enumeration = TranslationModule::ToEnum(TranslationOptionModule::ToIndex(range));
    return TranslationValueModule::toItem(std::get<RangeTranslation>(enumeration).Value);
}

SimulationOf<TranslationOption> ConstantIndex(std::int32_t i) {
    return ::Simulation::Quendel::SimulationBuilder::Return(TranslationOptionModule::FromInt(i));
}

// An empty option, a translation that is no action and an action without a do-action each return
// quietly, so a caller may pass any unit's option.
void PerformDoAction(const TranslationOption& x, const ::Simulation::Quendel::Run& run) {
    const auto* some = std::get_if<SomeTranslation>(&x);
    if (!some) return;
    const auto* action = std::get_if<ActionTranslation>(&some->Value);
    if (!action) return;
    if (auto act = ActionTranslationModule::tryGetDoAction(*action)) act->Invoke(run);
}

}  // namespace Tarnwell::Lang::Translations::Detail::Translator
