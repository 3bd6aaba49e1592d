// Removed hidden units are freed once nothing can reach them, so that long editing sessions hold
// no more memory than the model; a frozen snapshot keeps every unit removed after its freezing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "Simulation.Quendel/SpecsModule.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/computations/units/CompUnit.h"
#include "translation/TranslatedTesting.h"

namespace Tarnwell::Lang::Computations {
namespace {

namespace Q = ::Simulation::Quendel;
namespace T = Translations;
namespace O = Translations::TranslationOptionModule;
using Syntaxis::EquationModel;

Q::Specs ShortRun() {
    Q::Specs specs;
    specs.StartTime = 0;
    specs.StopTime = 2;
    specs.DT = 1;
    specs.Method = Q::Method::Euler;
    return specs;
}

// x at the start of a run of the snapshot.
double StartValue(const std::shared_ptr<const CompSnapshot>& snapshot, CompUnit& x) {
    return Testing::RunSnapshot(snapshot, ShortRun(), [&](const Q::Run& r, const auto& at) {
        const Q::Point p{&r, &r.Specs, Q::SpecsModule::integTime(r.Specs, 0, 0), 0, 0, 0};
        return T::Detail::DynamicsItemAt(std::get<T::DoubleTranslation>(O::Get(at(x))).Value, p);
    });
}

std::string Plus(int n) {
    std::string text = "k + ";
    text += std::to_string(n);
    return text;
}

TEST(TombstoneTest, EditsFreeTheHiddenUnitsAndSpacesTheyReplace) {
    EquationModel model(ShortRun());
    model.Load("k = 1.5\n x = k + 0\n y = x * 2\n");
    CompSystem& system = model.System();
    for (int i = 1; i <= 3; ++i) model.Set("x", Plus(i));
    const std::size_t units = system.HeldUnitCount();
    const std::size_t spaces = system.HeldSpaceCount();
    for (int i = 4; i <= 300; ++i) model.Set("x", Plus(i % 7));
    EXPECT_LE(system.HeldUnitCount(), units);
    EXPECT_LE(system.HeldSpaceCount(), spaces);
    // What is left computes as before.
    CompUnit& x = model.Set("x", "k + 6");
    EXPECT_DOUBLE_EQ(StartValue(CompSnapshot::Freeze(model.Domain()), x), 7.5);
}

TEST(TombstoneTest, AFrozenSnapshotKeepsWhatItReadsUntilItGoes) {
    EquationModel model(ShortRun());
    model.Load("k = 1.5\n");
    CompUnit& x = model.Set("x", "k + 1");
    auto snapshot = CompSnapshot::Freeze(model.Domain());
    CompSystem& system = model.System();
    const std::size_t held = system.HeldUnitCount();
    for (int i = 2; i <= 50; ++i) model.Set("x", Plus(i));
    // Every hidden unit removed after the freezing is still there, the frozen one among them.
    EXPECT_GE(system.TombstoneCount(), 49u);
    EXPECT_DOUBLE_EQ(StartValue(snapshot, x), 2.5);

    // The last run lets the snapshot go on its own thread; the next collections free the rest.
    std::thread([s = std::move(snapshot)]() mutable { s.reset(); }).join();
    model.Set("x", Plus(51));
    model.Set("x", Plus(52));
    EXPECT_LT(system.TombstoneCount(), 10u);
    EXPECT_LE(system.HeldUnitCount(), held);
    EXPECT_DOUBLE_EQ(StartValue(CompSnapshot::Freeze(model.Domain()), x), 53.5);
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
