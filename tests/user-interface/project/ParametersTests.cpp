// The simulation parameters and run settings of a project: their file element, their
// undo steps and the model's built-in constants that follow them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/units/CompUnit.h"
#include "model/variables/results/ResultTask.h"
#include "model/variables/whole/Computable.h"
#include "user-interface/project/ProjectFixture.h"

namespace Tarnwell::Projects {
namespace {

using Testing::Form;
namespace C = Lang::Computations;

// Sends the parameters and run settings through their XML text and through a project's undo log,
// and compares what comes out. Plain settings objects go through Written and Read, and two objects
// count as equal when their texts are equal; ReadError turns a refused text into its message. The
// logging objects belong to the project of a Form. There a change is checked from three sides: the
// property, the number of steps in the log, and the constant that BuiltIn finds in the model.
template <class Settings>
std::string Written(const Settings& settings) {
    Xml::XmlWriter writer;
    settings.WriteXml(writer);
    return writer.ToString();
}

// ASSERT_TRUE leaves only this helper, which must return void for it; the calling test runs on
// after a failure. An exception from ReadXml passes through to the test.
template <class Settings>
void Read(Settings& settings, const std::string& xml) {
    Xml::XmlReader reader(xml);
    ASSERT_TRUE(settings.ReadXml(reader));
}

// An empty result means that nothing was thrown. The return value of ReadXml is ignored, so an
// element that is merely not recognised gives "" as well.
template <class Settings>
std::string ReadError(const std::string& xml) {
    Settings settings;
    try {
        Xml::XmlReader reader(xml);
        settings.ReadXml(reader);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// The value of a built-in constant of the project's model.
double BuiltIn(Project& project, const std::string& name) {
    // The project needs a solution, so the Form must not be made with false. A variable system of
    // another type makes this reference cast throw std::bad_cast.
    auto& system = dynamic_cast<Names::Variables::ComputableSystem&>(project.Solution()->GetVariableSystem());
    C::CompUnit* unit = system.CompSystem().RootDomain().RootSpace().Units().Item(name);
    C::CompTermPtr term = unit->RawExpr()->ToTerm();
    // A constant may be a double or an integer term. Both come back as double, which is why the
    // run count is compared with 8.0.
    if (auto* d = dynamic_cast<const C::Terms::DoubleTerm*>(term.get())) return d->Value();
    if (auto* i = dynamic_cast<const C::Terms::IntegerTerm*>(term.get())) return i->Value();
    ADD_FAILURE() << name << " is no constant";
    // NaN equals nothing, so the caller's comparison fails too, next to the failure reported here.
    return std::nan("");
}

TEST(ProjectConverters, NamesAndCodes) {
    EXPECT_EQ(ProjectMethodConverter::ToString(ProjectMethod::RungeKutta2), "RungeKutta2");
    EXPECT_EQ(ProjectMethodConverter::FromString("Euler"), ProjectMethod::Euler);
    EXPECT_EQ(ProjectMethodConverter::ToSimulationMethod(ProjectMethod::RungeKutta4), 2);
    EXPECT_EQ(ProjectRandomnessConverter::ToString(ProjectRandomness::SimpleWithSeed), "SimpleWithSeed");
    EXPECT_EQ(ProjectRandomnessConverter::FromString("Strong"), ProjectRandomness::Strong);
    EXPECT_EQ(ProjectRandomnessConverter::ToSimulationRandomness(ProjectRandomness::Simple), 0);
    // Names must match exactly: other case, a leading blank, an unknown name and an empty text are
    // all refused. The message repeats the text untouched, so " Euler" gives two blanks after the
    // colon.
    for (const char* text : {"euler", " Euler", "RungeKutta3", ""}) {
        try {
            ProjectMethodConverter::FromString(text);
            // Reached only when FromString accepts the text; the loop then goes on with the next
            // one.
            ADD_FAILURE() << text;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Invalid argument: ") + text);
        }
    }
    // A cast can give the enum a value that has no name; it must throw instead of yielding some
    // text.
    EXPECT_THROW(ProjectRandomnessConverter::ToString(static_cast<ProjectRandomness>(7)), std::exception);
}

TEST(ProjectParameters, WritesOnlyWhatDiffersFromItsDefault) {
    ProjectParameters p;
    EXPECT_EQ(Written(p), "");
    // 10 is the default stop time. The value decides what is written, not whether the setter was
    // called.
    p.SetStopTime(10);
    EXPECT_EQ(Written(p), "");
    p.SetStopTime(20);
    EXPECT_EQ(Written(p), "<parameters>\n\t<stop-time>20</stop-time>\n</parameters>");
    // The setters take a negative count and an infinite step as they are. The order of the
    // elements does not follow the calls: the run count is set before the method but written last.
    p.SetRunCount(-3);
    p.SetDTime(std::numeric_limits<double>::infinity());
    p.SetStartTime(-0.0);
    p.SetRandomSeed(-7);
    p.SetRandomness(ProjectRandomness::SimpleWithSeed);
    p.SetMethod(ProjectMethod::Euler);
    // -0 equals the default 0: no change, nothing written.
    EXPECT_EQ(Written(p),
              "<parameters>\n\t<method>Euler</method>\n\t<randomness>SimpleWithSeed</randomness>\n"
              "\t<random-seed>-7</random-seed>\n\t<stop-time>20</stop-time>\n\t<dt>INF</dt>\n"
              "\t<run-count>-3</run-count>\n</parameters>");
    // Comparing the texts covers every written field at once, including INF, which has to be read
    // back as infinity.
    ProjectParameters back;
    Read(back, Written(p));
    EXPECT_EQ(Written(back), Written(p));

    RunSpecs r;
    EXPECT_EQ(Written(r), "");
    r.SetRunLive(true);
    // 2 to the power 40 is 1099511627776, more than 32 bits hold, so a tick cut to an int would
    // show here. The shift needs the 64-bit operand, as an int cannot be shifted that far.
    r.SetRunTick(std::int64_t{1} << 40);
    r.SetTaskMode(Results::ResultTaskMode::Batch);
    r.SetRunStep(0.1);
    EXPECT_EQ(Written(r),
              "<run-specs>\n\t<run-step>0.1</run-step>\n\t<run-tick>1099511627776</run-tick>\n"
              "\t<task-mode>Batch</task-mode>\n\t<run-live>true</run-live>\n</run-specs>");
    RunSpecs rback;
    Read(rback, Written(r));
    EXPECT_EQ(Written(rback), Written(r));
}

TEST(ProjectParameters, ReadsTheFirstOfEachKnownChildAndDefaultsTheRest) {
    ProjectParameters p;
    // Values other than the defaults come first; otherwise a read that left absent fields alone
    // would look the same as one that resets them.
    p.SetStopTime(99);
    p.SetRunCount(9);
    int events = 0;
    p.StopTimeChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++events; });
    // The unknown x is skipped, the blanks around 4 are dropped, and the second run-count is
    // ignored, so the count is 4 and not 5.
    Read(p, "<parameters>\n\t<method>Euler</method><x>1</x><run-count> 4 </run-count><run-count>5</run-count>"
            "<dt>NaN</dt></parameters>");
    EXPECT_EQ(p.Method(), ProjectMethod::Euler);
    EXPECT_EQ(p.RunCount(), 4);
    EXPECT_EQ(p.StopTime(), 10.0);  // absent: back to its default, without an event
    EXPECT_TRUE(std::isnan(p.DTime()));
    EXPECT_EQ(events, 0);
    // An element without children puts everything back: the method goes from Euler to its default
    // RungeKutta4.
    Read(p, "<parameters />");
    EXPECT_EQ(p.Method(), ProjectMethod::RungeKutta4);

    RunSpecs r;
    Read(r, "<run-specs><run-live> 1 </run-live><task-mode>Batch</task-mode></run-specs>");
    EXPECT_TRUE(r.RunLive());
    EXPECT_EQ(r.TaskMode(), Results::ResultTaskMode::Batch);
    // An element of another name is no error: ReadXml answers false and does not throw.
    Xml::XmlReader other("<parameters />");
    EXPECT_FALSE(r.ReadXml(other));
}

TEST(ProjectParameters, AValueThatDoesNotParseAbortsTheRead) {
    // For these the whole message is fixed, with the offending text in it. A decimal comma is no
    // valid number.
    const std::pair<std::string, std::string> cases[] = {
        {"<parameters><method>euler</method></parameters>", "Invalid argument: euler"},
        {"<parameters><randomness>Weak</randomness></parameters>", "Invalid argument: Weak"},
        {"<parameters><dt>0,25</dt></parameters>", "The string '0,25' is not a valid Double value."},
    };
    for (const auto& [xml, message] : cases) EXPECT_EQ(ReadError<ProjectParameters>(xml), message) << xml;
    // 3000000000 lies above 2147483647, the largest 32-bit int. For this and the other number and
    // boolean cases only the presence of a message is checked, not its wording.
    EXPECT_NE(ReadError<ProjectParameters>("<parameters><run-count>3000000000</run-count></parameters>"), "");
    EXPECT_NE(ReadError<ProjectParameters>("<parameters><random-seed>1.5</random-seed></parameters>"), "");
    EXPECT_EQ(ReadError<RunSpecs>("<run-specs><task-mode>batch</task-mode></run-specs>"), "Invalid argument: batch");
    EXPECT_NE(ReadError<RunSpecs>("<run-specs><run-live>yes</run-live></run-specs>"), "");
    // One more than 9223372036854775807, the largest 64-bit integer.
    EXPECT_NE(ReadError<RunSpecs>("<run-specs><run-tick>9223372036854775808</run-tick></run-specs>"), "");
}

TEST(ProjectParameters, ANumberThatIsNotANumberIsAlwaysAChange) {
    ProjectParameters p;
    int changes = 0;
    p.DTimeChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++changes; });
    // NaN differs even from itself, so the setter's comparison sees a change twice here. The step
    // from NaN to 0.25 is the third, and 0.25 to 0.25 is none.
    p.SetDTime(std::nan(""));
    p.SetDTime(std::nan(""));
    p.SetDTime(0.25);
    p.SetDTime(0.25);
    EXPECT_EQ(changes, 3);
}

// Each change is one undo step; the built-in constants of the model follow every change, every
// undo and every read.
TEST(LoggingProjectParameters, EachChangeIsOneStepAndTheModelFollows) {
    Form form;
    LoggingProjectParameters& p = form.project->Parameters();
    Project& project = *form.project;
    EXPECT_EQ(BuiltIn(project, "starttime"), 0.0);
    EXPECT_EQ(BuiltIn(project, "stoptime"), 10.0);
    EXPECT_EQ(BuiltIn(project, "dt"), 0.25);
    EXPECT_EQ(BuiltIn(project, "runCount"), 1.0);

    // Equal to the current value, so no step is logged.
    p.SetStartTime(0);
    EXPECT_EQ(form.Steps(), 0);
    p.SetStartTime(5);
    EXPECT_EQ(BuiltIn(project, "starttime"), 5.0);
    // Going back to the first value does not cancel the step before it: 0 to 5 and 5 to 0 are two
    // steps.
    p.SetStartTime(0);
    EXPECT_EQ(form.Steps(), 2);
    p.SetRunCount(8);
    p.SetRandomSeed(42);  // not recorded
    EXPECT_EQ(form.Steps(), 3);
    EXPECT_EQ(BuiltIn(project, "runCount"), 8.0);

    // Takes back the run count, the last recorded step. The seed was set later but has no step, so
    // it keeps 42.
    form.log.Undo();
    EXPECT_EQ(p.RunCount(), 1);
    EXPECT_EQ(BuiltIn(project, "runCount"), 1.0);
    EXPECT_EQ(p.RandomSeed(), 42);
    // Undoes the change from 5 to 0, so the start time is 5 again and not 0.
    form.log.Undo();
    EXPECT_EQ(BuiltIn(project, "starttime"), 5.0);
    // Two redos match the two undos: the start time goes to 0, then the run count to 8, and
    // nothing is left to redo.
    form.log.Redo();
    form.log.Redo();
    EXPECT_EQ(BuiltIn(project, "runCount"), 8.0);
    EXPECT_FALSE(form.log.CanRedo());

    // A group of changes with the seed: undoing it restores all but the seed.
    form.project->StartAction("Updating the parameters");
    // The setters between StartAction and CompleteAction share one step, so the single Undo below
    // brings back both the stop time and dt.
    p.SetStopTime(50);
    p.SetDTime(0.5);
    p.SetRandomSeed(7);
    form.project->CompleteAction();
    EXPECT_EQ(BuiltIn(project, "dt"), 0.5);
    form.log.Undo();
    EXPECT_EQ(p.StopTime(), 10.0);
    EXPECT_EQ(p.DTime(), 0.25);
    EXPECT_EQ(p.RandomSeed(), 7);
    EXPECT_EQ(BuiltIn(project, "stoptime"), 10.0);
    EXPECT_EQ(BuiltIn(project, "dt"), 0.25);

    // A reset is one step.
    p.SetMethod(ProjectMethod::Euler);
    p.SetStopTime(3);
    // Counted just before the reset, so that the check does not depend on how many steps the
    // earlier parts left.
    const int before = form.Steps();
    p.Reset();
    EXPECT_EQ(form.Steps(), before + 1);
    EXPECT_EQ(BuiltIn(project, "stoptime"), 10.0);
    // One undo must restore the method and the stop time together, since the reset changed both.
    form.log.Undo();
    EXPECT_EQ(p.Method(), ProjectMethod::Euler);
    EXPECT_EQ(p.StopTime(), 3.0);

    // Reading a file sets the constants as well, and logs nothing.
    form.Load(Testing::Document("<parameters><start-time>2</start-time><stop-time>4</stop-time><dt>0.125</dt>"
                                "<run-count>6</run-count></parameters>"));
    EXPECT_EQ(BuiltIn(project, "starttime"), 2.0);
    EXPECT_EQ(BuiltIn(project, "stoptime"), 4.0);
    EXPECT_EQ(BuiltIn(project, "dt"), 0.125);
    EXPECT_EQ(BuiltIn(project, "runCount"), 6.0);
    // Load clears the log first and reads with logging suspended, so neither old nor new steps
    // remain.
    EXPECT_FALSE(form.log.CanUndo());
    // A document without a parameters element resets as well: the stop time goes from 4 back to
    // 10.
    form.Load(Testing::Document(""));
    EXPECT_EQ(BuiltIn(project, "stoptime"), 10.0);
}

TEST(LoggingRunSpecs, EachChangeIsOneStep) {
    // Run settings are checked without a model, so BuiltIn cannot be used on this form.
    Form form(false);
    LoggingRunSpecs& r = form.project->RunSpecs();
    r.SetRunStep(1);
    r.SetRunTick(10);
    r.SetTaskMode(Results::ResultTaskMode::Batch);
    r.SetRunCount(3);
    r.SetRunLive(true);
    EXPECT_EQ(form.Steps(), 5);
    // Puts five changed values back in one step, the sixth; afterwards nothing differs from its
    // default and nothing is written.
    r.Reset();
    EXPECT_EQ(form.Steps(), 6);
    EXPECT_EQ(Written(r), "");
    form.log.Undo();
    EXPECT_TRUE(r.RunLive());
    EXPECT_EQ(r.RunTick(), 10);
    // The first undo took back the reset; this one takes back SetRunLive, the last setter called,
    // and leaves the run count at 3.
    form.log.Undo();
    EXPECT_FALSE(r.RunLive());
    EXPECT_EQ(r.RunCount(), 3);
}

}  // namespace
}  // namespace Tarnwell::Projects
