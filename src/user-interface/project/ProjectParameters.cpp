/*
 * Holds the settings of a project's simulation and runs, moves them to and from XML, and makes
 * changes to them undoable. A setter calls the changing hook, stores the value, then calls the
 * changed hook; the logging classes override these hooks to log one half of the change in each,
 * and the halves join into one action. Undo and redo go back through the same setter with logging
 * suspended. Writing leaves out values equal to their defaults and reading fills in the default
 * for what is absent, so both rest on the same Default methods. Reading stores into the fields
 * directly and raises no events.
 */
#include "user-interface/project/ProjectParameters.h"

#include <optional>
#include <typeinfo>

#include "model/actions/Action.h"
#include "model/actions/ActionScopes.h"
#include "model/variables/results/ResultTask.h"
#include "platform/ArgumentException.h"
#include "platform/FormatException.h"
#include "platform/NumberText.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"
#include "user-interface/project/ProjectXml.h"

namespace Tarnwell::Projects {

using Events::EventArgs;
using Results::ResultTaskMode;

// Converters

namespace ProjectMethodConverter {

// A number cast into the enumeration from outside its range matches no case and drops through to
// the throw, which reports it as a number, for example "Invalid argument: 7".
std::string ToString(ProjectMethod method) {
    switch (method) {
        case ProjectMethod::Euler: return "Euler";
        case ProjectMethod::RungeKutta2: return "RungeKutta2";
        case ProjectMethod::RungeKutta4: return "RungeKutta4";
    }
    throw ArgumentException("Invalid argument: " + NumberText::ToString(static_cast<std::int32_t>(method)));
}

// The match is exact and nothing is trimmed, so "euler" and " Euler" are both refused. The
// spellings must stay in step with ToString, or files already written no longer load.
ProjectMethod FromString(std::string_view text) {
    if (text == "Euler") return ProjectMethod::Euler;
    if (text == "RungeKutta2") return ProjectMethod::RungeKutta2;
    if (text == "RungeKutta4") return ProjectMethod::RungeKutta4;
    throw ArgumentException("Invalid argument: " + std::string(text));
}

std::int32_t ToSimulationMethod(ProjectMethod method) {
    ToString(method);  // refuses a value outside the enumeration
    // The enumerator's own number is the code, so RungeKutta4 gives 2; renumbering the enumeration
    // would change what the simulation receives.
    return static_cast<std::int32_t>(method);
}

}  // namespace ProjectMethodConverter

namespace ProjectRandomnessConverter {

std::string ToString(ProjectRandomness randomness) {
    switch (randomness) {
        case ProjectRandomness::Simple: return "Simple";
        case ProjectRandomness::SimpleWithSeed: return "SimpleWithSeed";
        case ProjectRandomness::Strong: return "Strong";
    }
    throw ArgumentException("Invalid argument: " + NumberText::ToString(static_cast<std::int32_t>(randomness)));
}

ProjectRandomness FromString(std::string_view text) {
    if (text == "Simple") return ProjectRandomness::Simple;
    if (text == "SimpleWithSeed") return ProjectRandomness::SimpleWithSeed;
    if (text == "Strong") return ProjectRandomness::Strong;
    throw ArgumentException("Invalid argument: " + std::string(text));
}

std::int32_t ToSimulationRandomness(ProjectRandomness randomness) {
    // Called for its exception alone: a value outside the enumeration throws here, before the cast
    // can pass it on.
    ToString(randomness);
    return static_cast<std::int32_t>(randomness);
}

}  // namespace ProjectRandomnessConverter

namespace {

// Value forms of the file, all culture-invariant.
std::string Text(ProjectMethod v) { return ProjectMethodConverter::ToString(v); }
std::string Text(ProjectRandomness v) { return ProjectRandomnessConverter::ToString(v); }
std::string Text(ResultTaskMode v) { return Results::ResultTaskModeConverter::ToString(v); }
std::string Text(std::int32_t v) { return NumberText::ToString(v); }
std::string Text(std::int64_t v) { return NumberText::ToString(v); }
// Doubles take the XML form, the counterpart of ToXmlDouble in Parse<double>; the two must be
// changed together.
std::string Text(double v) { return NumberText::ToXml(v); }
std::string Text(bool v) { return v ? "true" : "false"; }

// Returns a view into the caller's text, not a copy. For " true\n" the first non-blank is at 1 and
// the last at 4, so 4 characters from 1 are kept; text made of blanks alone gives an empty view.
std::string_view Trim(std::string_view s) {
    const char* blanks = " \t\r\n";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// The result type cannot be deduced from the text, so callers name it, as in Parse<double>(text).
// The general template has no body: a type without its own specialization fails at link time
// instead of being misread.
template <class T>
T Parse(std::string_view text);
template <>
ProjectMethod Parse(std::string_view text) { return ProjectMethodConverter::FromString(text); }
template <>
ProjectRandomness Parse(std::string_view text) { return ProjectRandomnessConverter::FromString(text); }
template <>
ResultTaskMode Parse(std::string_view text) { return Results::ResultTaskModeConverter::FromString(text); }
template <>
std::int32_t Parse(std::string_view text) { return NumberText::ToInt32(text); }
template <>
std::int64_t Parse(std::string_view text) { return NumberText::ToInt64(text); }
template <>
double Parse(std::string_view text) { return NumberText::ToXmlDouble(text); }
template <>
bool Parse(std::string_view text) {
    // Surrounding blanks are accepted but case matters: " true " and "1" pass, while "True" and
    // empty text throw. The message quotes the text untrimmed.
    const std::string_view t = Trim(text);
    if (t == "true" || t == "1") return true;
    if (t == "false" || t == "0") return false;
    throw FormatException("The string '" + std::string(text) + "' is not a valid Boolean value.");
}

// The children of a settings element: the first occurrence of each known name is handed to
// read(index, text); repeats and other names are skipped.
template <std::size_t N, class Read>
void ReadChildren(Xml::XmlReader& reader, const char* const (&names)[N], bool (&seen)[N], Read&& read) {
    Xml::VisitChildren(reader, [&](Xml::XmlReader& r) {
        if (r.NodeType() != Xml::XmlNodeType::Element) return;
        for (std::size_t i = 0; i < N; ++i) {
            // A name already seen is passed over, so a repeated element runs through the loop
            // without a match and its text is never parsed, even if it is invalid.
            if (seen[i] || !r.IsAtElement(names[i])) continue;
            seen[i] = true;
            // ReadText moves the reader to the end tag, so the loop must return right after it:
            // further comparisons would no longer look at the start of the element.
            read(i, ProjectXml::ReadText(r));
            return;
        }
    });
}

// One change of a value: the half logged before the change holds the old value, the half logged
// after it the new one, and the log merges the two.
template <class Owner, class T, void (Owner::*Set)(T)>
class ValueChangeAction : public Actions::Action {
public:
    // The hooks pass exactly one of the two values: the changing hook the old one, the changed
    // hook the new one. Target, logger and text are kept as bare pointers and must outlive the
    // action; the texts passed in are string literals.
    ValueChangeAction(Owner* target, Actions::IActionLogger* logger, std::optional<T> oldValue,
                      std::optional<T> newValue, const char* text)
        : target_(target), logger_(logger), old_(oldValue), new_(newValue), text_(text) {}

    void Undo() override {
        Action::Undo();
        Restore(old_);
    }
    void Redo() override {
        Action::Redo();
        Restore(new_);
    }
    bool CanInclude(const Actions::IAction& next) const override {
        // The setter is a template argument and so part of the type: a start time half cannot join
        // a stop time half, though both hold doubles.
        if (typeid(next) != typeid(*this)) return false;
        const auto& n = static_cast<const ValueChangeAction&>(next);
        // An action takes another only while its new value is missing. Once filled it refuses
        // more, so two successive changes of one value are not folded together here.
        return !new_ && n.target_ == target_ && n.logger_ == logger_;
    }
    // The old value stays and the new one is taken over: halves (0.25, none) and (none, 0.5)
    // become (0.25, 0.5), which Undo sets to 0.25 and Redo to 0.5.
    void Include(Actions::IAction& next) override { new_ = static_cast<const ValueChangeAction&>(next).new_; }
    // A lone half is not empty, since one value is missing. A change between two NaN values is not
    // empty either, because NaN never equals itself.
    bool IsEmpty() const override { return old_ && new_ && *old_ == *new_; }
    std::string ToString() const override { return text_; }

private:
    void Restore(const std::optional<T>& value) {
        if (!value) return;
        // The value goes back through the setter so that listeners are told, and the setter's
        // hooks would log it as a new change without this suspension, which lasts until the end of
        // the scope. The logger is not null here: the hooks create actions only while Recording()
        // holds, which requires one.
        Actions::LoggingSuspension suspend(*logger_);
        (target_->*Set)(*value);
    }
    Owner* target_;
    Actions::IActionLogger* logger_;
    std::optional<T> old_, new_;
    const char* text_;
};

}  // namespace

// The setter: nothing for an equal value (a double that is not a number is never equal).
#define TARNWELL_DEFINE_VALUE(Class, Type, Member, Initial)            \
    Type Class::Default##Member() const { return Initial; }          \
    void Class::Set##Member(Type value) {                            \
        if (value == Member##_) return;                              \
        On##Member##Changing(EventArgs::Empty());                    \
        Member##_ = value;                                           \
        On##Member##Changed(EventArgs::Empty());                     \
    }

// These values decide what a file may leave out: changing one changes the meaning of existing
// files that lack the element. In the generated setter, the changing handlers still read the old
// value, and an exception from them leaves it in place.
TARNWELL_DEFINE_VALUE(ProjectParameters, ProjectMethod, Method, ProjectMethod::RungeKutta4)
TARNWELL_DEFINE_VALUE(ProjectParameters, ProjectRandomness, Randomness, ProjectRandomness::Simple)
TARNWELL_DEFINE_VALUE(ProjectParameters, std::int32_t, RandomSeed, 0)
TARNWELL_DEFINE_VALUE(ProjectParameters, double, StartTime, 0.0)
TARNWELL_DEFINE_VALUE(ProjectParameters, double, StopTime, 10.0)
TARNWELL_DEFINE_VALUE(ProjectParameters, double, DTime, 0.25)
TARNWELL_DEFINE_VALUE(ProjectParameters, std::int32_t, RunCount, 1)
TARNWELL_DEFINE_VALUE(RunSpecs, double, RunStep, 0.25)
TARNWELL_DEFINE_VALUE(RunSpecs, std::int64_t, RunTick, 0)
TARNWELL_DEFINE_VALUE(RunSpecs, ResultTaskMode, TaskMode, ResultTaskMode::Interactive)
TARNWELL_DEFINE_VALUE(RunSpecs, std::int32_t, RunCount, 1)
TARNWELL_DEFINE_VALUE(RunSpecs, bool, RunLive, false)
#undef TARNWELL_DEFINE_VALUE

// ProjectParameters

namespace {
// The position in this array is the key: it must match the order of the pairs in WriteXml and the
// case numbers in ReadXml. Index 5, "dt", belongs to DTime in both.
const char* const ParameterNames[] = {"method", "randomness", "random-seed", "start-time",
                                      "stop-time", "dt", "run-count"};
// Bound by position to RunSpecs::WriteXml and RunSpecs::ReadXml in the same way.
const char* const RunSpecNames[] = {"run-step", "run-tick", "task-mode", "run-count", "run-live"};

// Writes the element with the children whose values differ from their defaults.
template <class... Pairs>
void WriteSettings(Xml::XmlWriter& writer, const char* element, const char* const* names, const Pairs&... pairs) {
    // Every pair is compared before anything is written, because the element itself must be left
    // out when no value differs. NaN equals nothing, so it counts as different and is written.
    // With a run count of 5 and the rest at their defaults, the element holds a single run-count
    // child.
    bool differs[] = {!(pairs.first == pairs.second)...};
    bool any = false;
    for (bool d : differs) any |= d;
    if (!any) return;
    writer.WriteStartElement(element);
    // The fold over the comma operator runs left to right, so i moves through names and differs in
    // step with the pairs. It must also advance for a skipped value, or later ones would be
    // written under the wrong name.
    std::size_t i = 0;
    (
        [&] {
            if (differs[i]) writer.WriteElementString(names[i], Text(pairs.first));
            ++i;
        }(),
        ...);
    writer.WriteEndElement();
}

// Both arguments share one T, so a value and a default of different types do not compile.
template <class T>
std::pair<T, T> Value(T value, T fallback) {
    return {value, fallback};
}

}  // namespace

// The fields are set directly, so no hook or event runs. The qualified calls skip virtual
// dispatch: a default overridden in a derived class has no effect on construction, though Reset,
// WriteXml and ReadXml do use it.
ProjectParameters::ProjectParameters() {
    Method_ = ProjectParameters::DefaultMethod();
    Randomness_ = ProjectParameters::DefaultRandomness();
    RandomSeed_ = ProjectParameters::DefaultRandomSeed();
    StartTime_ = ProjectParameters::DefaultStartTime();
    StopTime_ = ProjectParameters::DefaultStopTime();
    DTime_ = ProjectParameters::DefaultDTime();
    RunCount_ = ProjectParameters::DefaultRunCount();
}

// A value already at its default raises nothing, because its setter returns early. The two outer
// hooks let the logging class wrap the individual changes in one group.
void ProjectParameters::Reset() {
    OnResetting();
    SetMethod(DefaultMethod());
    SetRandomness(DefaultRandomness());
    SetRandomSeed(DefaultRandomSeed());
    SetStartTime(DefaultStartTime());
    SetStopTime(DefaultStopTime());
    SetDTime(DefaultDTime());
    SetRunCount(DefaultRunCount());
    OnReset();
}

void ProjectParameters::WriteXml(Xml::XmlWriter& writer) const {
    // The pairs must follow the order of ParameterNames, since they are matched to names by
    // position alone.
    WriteSettings(writer, "parameters", ParameterNames, Value(Method_, DefaultMethod()),
                  Value(Randomness_, DefaultRandomness()), Value(RandomSeed_, DefaultRandomSeed()),
                  Value(StartTime_, DefaultStartTime()), Value(StopTime_, DefaultStopTime()),
                  Value(DTime_, DefaultDTime()), Value(RunCount_, DefaultRunCount()));
}

bool ProjectParameters::ReadXml(Xml::XmlReader& reader) {
    if (!reader.IsStartElement("parameters")) return false;
    // ReadChildren takes the names and these flags with one shared size, so adding a name without
    // enlarging this array does not compile. A missing case below would compile, and the value
    // would be silently dropped.
    bool seen[7] = {};
    ReadChildren(reader, ParameterNames, seen, [&](std::size_t i, const std::string& text) {
        switch (i) {
            case 0: Method_ = Parse<ProjectMethod>(text); break;
            case 1: Randomness_ = Parse<ProjectRandomness>(text); break;
            case 2: RandomSeed_ = Parse<std::int32_t>(text); break;
            case 3: StartTime_ = Parse<double>(text); break;
            case 4: StopTime_ = Parse<double>(text); break;
            case 5: DTime_ = Parse<double>(text); break;
            case 6: RunCount_ = Parse<std::int32_t>(text); break;
        }
    });
    // An absent element means the default, as WriteXml leaves such values out. Resetting them here
    // also keeps a value the object held before the read from surviving it.
    if (!seen[0]) Method_ = DefaultMethod();
    if (!seen[1]) Randomness_ = DefaultRandomness();
    if (!seen[2]) RandomSeed_ = DefaultRandomSeed();
    if (!seen[3]) StartTime_ = DefaultStartTime();
    if (!seen[4]) StopTime_ = DefaultStopTime();
    if (!seen[5]) DTime_ = DefaultDTime();
    if (!seen[6]) RunCount_ = DefaultRunCount();
    return true;
}

// RunSpecs

RunSpecs::RunSpecs() {
    // Direct stores with qualified calls, as in the ProjectParameters constructor: no events, and
    // no defaults from a derived class.
    RunStep_ = RunSpecs::DefaultRunStep();
    RunTick_ = RunSpecs::DefaultRunTick();
    TaskMode_ = RunSpecs::DefaultTaskMode();
    RunCount_ = RunSpecs::DefaultRunCount();
    RunLive_ = RunSpecs::DefaultRunLive();
}

void RunSpecs::Reset() {
    // Same bracket as in ProjectParameters::Reset: hooks outside, setters inside.
    OnResetting();
    SetRunStep(DefaultRunStep());
    SetRunTick(DefaultRunTick());
    SetTaskMode(DefaultTaskMode());
    SetRunCount(DefaultRunCount());
    SetRunLive(DefaultRunLive());
    OnReset();
}

void RunSpecs::WriteXml(Xml::XmlWriter& writer) const {
    // The order must follow RunSpecNames.
    WriteSettings(writer, "run-specs", RunSpecNames, Value(RunStep_, DefaultRunStep()),
                  Value(RunTick_, DefaultRunTick()), Value(TaskMode_, DefaultTaskMode()),
                  Value(RunCount_, DefaultRunCount()), Value(RunLive_, DefaultRunLive()));
}

bool RunSpecs::ReadXml(Xml::XmlReader& reader) {
    if (!reader.IsStartElement("run-specs")) return false;
    bool seen[5] = {};
    // Values are stored as they are parsed, so when a later child throws, the earlier ones have
    // already replaced their fields.
    ReadChildren(reader, RunSpecNames, seen, [&](std::size_t i, const std::string& text) {
        switch (i) {
            case 0: RunStep_ = Parse<double>(text); break;
            case 1: RunTick_ = Parse<std::int64_t>(text); break;
            case 2: TaskMode_ = Parse<ResultTaskMode>(text); break;
            case 3: RunCount_ = Parse<std::int32_t>(text); break;
            case 4: RunLive_ = Parse<bool>(text); break;
        }
    });
    // Absent children fall back to their defaults, which undoes whatever the object held before.
    if (!seen[0]) RunStep_ = DefaultRunStep();
    if (!seen[1]) RunTick_ = DefaultRunTick();
    if (!seen[2]) TaskMode_ = DefaultTaskMode();
    if (!seen[3]) RunCount_ = DefaultRunCount();
    if (!seen[4]) RunLive_ = DefaultRunLive();
    return true;
}

// Logging variants: the changing hook raises its event, then logs the old value; the changed hook
// logs the new value, then raises its event.
#define TARNWELL_LOG_VALUE(Class, Base, Type, Member, Text)                                                   \
    void Class::On##Member##Changing(EventArgs& e) {                                                        \
        Base::On##Member##Changing(e);                                                                      \
        if (Recording())                                                                                    \
            logger_->Log(std::make_shared<ValueChangeAction<Base, Type, &Base::Set##Member>>(                \
                this, logger_, Member(), std::nullopt, Text));                                              \
    }                                                                                                       \
    void Class::On##Member##Changed(EventArgs& e) {                                                         \
        if (Recording())                                                                                    \
            logger_->Log(std::make_shared<ValueChangeAction<Base, Type, &Base::Set##Member>>(                \
                this, logger_, std::nullopt, Member(), Text));                                              \
        Base::On##Member##Changed(e);                                                                       \
    }

// The old half is logged after the changing handlers and the new half before the changed handlers.
// Changes that handlers make to other values therefore land outside the pair, and the halves stay
// next to each other for merging. In the changing hook Member() still returns the old value, as
// the setter has not stored yet.
TARNWELL_LOG_VALUE(LoggingProjectParameters, ProjectParameters, ProjectMethod, Method, "Changing the method")
TARNWELL_LOG_VALUE(LoggingProjectParameters, ProjectParameters, ProjectRandomness, Randomness,
                   "Changing the randomness")
TARNWELL_LOG_VALUE(LoggingProjectParameters, ProjectParameters, double, StartTime, "Changing the start time")
TARNWELL_LOG_VALUE(LoggingProjectParameters, ProjectParameters, double, StopTime, "Changing the stop time")
TARNWELL_LOG_VALUE(LoggingProjectParameters, ProjectParameters, double, DTime, "Changing the time step")
TARNWELL_LOG_VALUE(LoggingProjectParameters, ProjectParameters, std::int32_t, RunCount, "Changing the run count")
TARNWELL_LOG_VALUE(LoggingRunSpecs, RunSpecs, double, RunStep, "Changing the run step")
TARNWELL_LOG_VALUE(LoggingRunSpecs, RunSpecs, std::int64_t, RunTick, "Changing the run tick")
TARNWELL_LOG_VALUE(LoggingRunSpecs, RunSpecs, ResultTaskMode, TaskMode, "Changing the task mode")
TARNWELL_LOG_VALUE(LoggingRunSpecs, RunSpecs, std::int32_t, RunCount, "Changing the run count")
TARNWELL_LOG_VALUE(LoggingRunSpecs, RunSpecs, bool, RunLive, "Changing the live run")
#undef TARNWELL_LOG_VALUE

void LoggingProjectParameters::OnResetting() {
    // The group is opened after the base hook and before the first setter runs, so the changes of
    // the reset fall inside it.
    ProjectParameters::OnResetting();
    if (Recording()) logger_->Log(std::make_shared<Actions::OpenAction>("Resetting the project parameters"));
}

void LoggingProjectParameters::OnReset() {
    // Closes the group opened in OnResetting, after the last setter.
    if (Recording()) logger_->Log(std::make_shared<Actions::CloseAction>());
    ProjectParameters::OnReset();
}

void LoggingRunSpecs::OnResetting() {
    RunSpecs::OnResetting();
    if (Recording()) logger_->Log(std::make_shared<Actions::OpenAction>("Resetting the run specs"));
}

void LoggingRunSpecs::OnReset() {
    // The close must pair with the open in OnResetting, so both hooks test the same Recording()
    // condition.
    if (Recording()) logger_->Log(std::make_shared<Actions::CloseAction>());
    RunSpecs::OnReset();
}

}  // namespace Tarnwell::Projects
