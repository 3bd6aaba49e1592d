/*
 * Pins the defaults of an experiment, how its format info passes on requests, and how file path
 * descriptions become real paths. The resolver tests work in a temporary directory of their own. A
 * function returned by Resolve remembers the names it has given out, so the order of calls on it
 * matters, while a new one starts without that memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Simulation.Quendel.Experiments/Experiment.h"
#include "Simulation.Quendel.Experiments/ExperimentWriter.h"
#include "Simulation.Quendel.Results/ResultSet.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Experiments;
namespace fs = std::filesystem;

TEST(Experiment, Defaults) {
    Experiment e;
    EXPECT_EQ(e.Specs.StartTime, 0.0);
    EXPECT_EQ(e.Specs.StopTime, 10.0);
    EXPECT_EQ(e.Specs.DT, 0.01);
    EXPECT_EQ(e.Specs.Method, Method::RungeKutta4);
    EXPECT_TRUE(std::holds_alternative<SimpleGenerator>(e.Specs.GeneratorType));
    EXPECT_EQ(e.RunCount, 1);
    EXPECT_TRUE(e.Verbose);
    EXPECT_EQ(e.Title, "Simulation Experiment");
    EXPECT_EQ(e.Description, "");
    EXPECT_EQ(e.Directory, ExperimentFilePath(UniqueFilePath{"experiment"}));
    // The default transform hands back the set it is given.
    auto set = Results::ResultSetModule::Create({});
    EXPECT_EQ(e.Transform(set), set);
}

TEST(ExperimentFormatInfo, AnswersTheExperimentKindAndPassesTheRestOn) {
    Experiment e;
    const ExperimentFormatInfo& info = *e.FormatInfo;
    // Addresses are compared, so the same object must come back: the info itself for its own kind,
    // and its inner result info for ResultId.
    EXPECT_EQ(Results::FormatProviderModule::ProviderOf(info, Results::FormatKind::Experiment), &info);
    EXPECT_EQ(Results::FormatProviderModule::ProviderOf(info, Results::FormatKind::ResultId), info.ResultFormatInfo().get());
    EXPECT_EQ(Results::ResultFormatInfo::From(info), info.ResultFormatInfo().get());
    // The experiment's info brings no number format of its own; the one of the current culture is
    // used.
    EXPECT_EQ(&Results::FormatProviderModule::NumberFormatOf(&info), &Results::CultureFormat::Current()->Number());
    EXPECT_EQ(Results::ResultFormatInfo::From(info)->GetDescription(Results::ResultIdCase::TimeId), "time");
}

TEST(ExperimentFilePath, EqualityAndOrdering) {
    EXPECT_EQ(ExperimentFilePath(UniqueFilePath{"a"}), ExperimentFilePath(UniqueFilePath{"a"}));
    EXPECT_NE(ExperimentFilePath(UniqueFilePath{"a"}), ExperimentFilePath(WritableFilePath{"a"}));
    // The kind is compared before the name: a writable "b" comes before a unique "a". Names decide
    // within one kind.
    EXPECT_LT(ExperimentFilePath(WritableFilePath{"b"}), ExperimentFilePath(UniqueFilePath{"a"}));
    EXPECT_LT(ExperimentFilePath(UniqueFilePath{"a"}), ExperimentFilePath(UniqueFilePath{"b"}));
    EXPECT_EQ(ExperimentWriter{}, ExperimentWriter{});
    // Writers compare equal, so they have to share one hash.
    EXPECT_EQ(std::hash<ExperimentWriter>{}(ExperimentWriter{}), 0u);
    EXPECT_EQ(ToText(ExperimentFilePath(UniqueFilePath{"x"})), "UniqueFilePath \"x\"");
}

// Gives each test an empty directory named after it and removes it afterwards.
class Resolver : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarnwell-resolver-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted earlier run may have left, since existing files would shift the
        // expected numbers.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string In(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(Resolver, NumbersUniqueNamesAndNeverRepeatsWithinOneResolver) {
    auto resolve = ExperimentFilePathModule::Resolve();
    std::string d = dir.string();
    EXPECT_EQ(resolve(d, UniqueFilePath{"experiment"}), In("experiment"));
    EXPECT_EQ(resolve(d, UniqueFilePath{"experiment"}), In("experiment(2)"));
    EXPECT_EQ(resolve(d, UniqueFilePath{"experiment"}), In("experiment(3)"));
    // A new resolver gives the plain name again, because the names handed out above exist only in
    // the first one's memory.
    EXPECT_EQ(ExperimentFilePathModule::Resolve()(d, UniqueFilePath{"experiment"}), In("experiment"));
    EXPECT_FALSE(fs::exists(In("experiment")));  // nothing is created
}

TEST_F(Resolver, SkipsWhatExistsOnDisk) {
    std::ofstream(In("experiment")) << "x";
    // A directory occupies a name just as a file does. Its number goes before the extension,
    // giving "table(2).csv".
    fs::create_directory(In("table.csv"));
    std::string d = dir.string();
    auto resolve = ExperimentFilePathModule::Resolve();
    EXPECT_EQ(resolve(d, UniqueFilePath{"experiment"}), In("experiment(2)"));
    EXPECT_EQ(resolve(d, UniqueFilePath{"table.csv"}), In("table(2).csv"));
}

TEST_F(Resolver, StemExtensionAndWritablePaths) {
    std::string d = dir.string();
    auto resolve = ExperimentFilePathModule::Resolve();
    struct Case {
        ExperimentFilePath path;
        std::string expected;
    };
    // All cases share one resolver, so their order matters: the second "out/run.txt" has to become
    // "run(2).txt". The folder part is dropped, and the extension starts at the last dot, so
    // "raw.data.csv" turns into "raw.data(2).csv". A writable path may repeat its name.
    const std::vector<Case> cases = {
        {UniqueFilePath{"out/run.txt"}, "run.txt"},          {UniqueFilePath{"out/run.txt"}, "run(2).txt"},
        {UniqueFilePath{"raw.data.csv"}, "raw.data.csv"},    {UniqueFilePath{"raw.data.csv"}, "raw.data(2).csv"},
        {UniqueFilePath{"raw.data.csv"}, "raw.data(3).csv"}, {WritableFilePath{"table.csv"}, "table.csv"},
        {WritableFilePath{"table.csv"}, "table.csv"},
    };
    for (const Case& c : cases) EXPECT_EQ(resolve(d, c.path), In(c.expected)) << ToText(c.path);
    std::ofstream(In("w.csv")) << "x";
    // A writable path is returned unchanged even though the file exists.
    EXPECT_EQ(resolve(d, WritableFilePath{"w.csv"}), In("w.csv"));
}
