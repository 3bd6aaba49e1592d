// The project file: its exact layout, what its reader accepts and refuses, and a save that
// replaces the file only when the whole file is written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/Gzip.h"
#include "platform/XmlException.h"
#include "user-interface/project/ProjectArchive.h"
#include "user-interface/project/ProjectFixture.h"

namespace Tarnwell::Projects {
namespace {

using Names::Name;
using Testing::Document;
using Testing::Form;
namespace Archive = UI::Projects::ProjectArchive;

TEST(ProjectFile, ANewProjectWithThreeEmptyDiagrams) {
    Form form(false);
    for (int i = 1; i <= 3; ++i) form.AddDiagram("g" + std::to_string(i), "Diagram " + std::to_string(i));
    EXPECT_EQ(form.project->SaveXml(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<project version=\"5.0\" min-version=\"1.0\" text-id=\"Model_1\" text=\"Model 1\">\n"
              "\t<!-- The following section is auto-generated. Do not edit this! -->\n"
              "\t<model>\n"
              "\t\t<module text-id=\"Diagram_1\" />\n"
              "\t\t<module text-id=\"Diagram_2\" />\n"
              "\t\t<module text-id=\"Diagram_3\" />\n"
              "\t</model>\n"
              "\t<graphs>\n"
              "\t\t<graph guid=\"g1\" text-id=\"Diagram_1\" text=\"Diagram 1\" presentable=\"true\">\n"
              "\t\t\t<description />\n"
              "\t\t</graph>\n"
              "\t\t<graph guid=\"g2\" text-id=\"Diagram_2\" text=\"Diagram 2\" presentable=\"true\">\n"
              "\t\t\t<description />\n"
              "\t\t</graph>\n"
              "\t\t<graph guid=\"g3\" text-id=\"Diagram_3\" text=\"Diagram 3\" presentable=\"true\">\n"
              "\t\t\t<description />\n"
              "\t\t</graph>\n"
              "\t</graphs>\n"
              "</project>");
    Form empty(false);
    EXPECT_EQ(empty.project->SaveXml(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<project version=\"5.0\" min-version=\"1.0\" text-id=\"Model_1\" text=\"Model 1\" />");
}

// Everything the file holds, written, read and written again: the same bytes.
TEST(ProjectFile, WrittenReadAndWrittenAgainGivesTheSameBytes) {
    Form form;
    form.project->SetName(Name::FromText("Growth & decay"));
    form.project->SetDescription("Line 1\r\nLine 2 <\"quoted\">\tend");
    form.AddDiagram("a1", "Stocks");
    form.AddDiagram("b2", "Notes");
    form.project->Parameters().SetStopTime(40);
    form.project->Parameters().SetMethod(ProjectMethod::Euler);
    form.project->RunSpecs().SetRunLive(true);
    const std::string first = form.project->SaveXml();
    EXPECT_NE(first.find("<description>Line 1&#13;\nLine 2 &lt;&quot;quoted&quot;&gt;\tend</description>"),
              std::string::npos);

    Form other;
    other.Load(first);
    EXPECT_EQ(other.project->GetName().Text(), "Growth & decay");
    EXPECT_EQ(other.project->Description(), "Line 1\r\nLine 2 <\"quoted\">\tend");
    EXPECT_EQ(other.project->Graphs().Count(), 2);
    EXPECT_EQ(other.project->Parameters().StopTime(), 40.0);
    EXPECT_TRUE(other.project->RunSpecs().RunLive());
    EXPECT_EQ(other.project->SaveXml(), first);

    // Through the compressed file, replaced as a whole.
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("tarnwell-project-" + std::to_string(::getpid()) + ".quendel"))
                                 .string();
    Archive::Write(file, first);
    const std::string bytes = Gzip::Compress(first);
    EXPECT_EQ(Archive::Compress(first), bytes);
    Form third(false);
    third.Load(Archive::Read(file));
    EXPECT_EQ(third.project->SaveXml(), first);
    std::filesystem::remove(file);
}

TEST(ProjectFile, ReadingRules) {
    Form form(false);
    // The name: "Model 1" when there is none.
    form.Load(Document("", " min-version=\"1.0\""));
    EXPECT_EQ(form.project->GetName().Text(), "Model 1");
    form.Load(Document("", " text=\"\""));
    EXPECT_EQ(form.project->GetName().Text(), "Model 1");
    // A nested project is found; what follows it is not examined.
    form.Load("<?xml version=\"1.0\"?><!-- c --><outer><project text=\"Inner\"><description>d</description>"
              "</project><project text=\"Second\" /></outer>");
    EXPECT_EQ(form.project->GetName().Text(), "Inner");
    EXPECT_EQ(form.project->Description(), "d");
    // The first of "graphs" and "diagrams" is read, the other skipped; children in any order.
    form.Load(Document("<subdomains /><diagrams><diagram text=\"Legacy\" /></diagrams>"
                       "<graphs><graph guid=\"g\" text=\"New\" /></graphs><description>x</description>"
                       "<description>y</description><model><module /></model><unknown><graphs /></unknown>"));
    ASSERT_EQ(form.project->Graphs().Count(), 1);
    EXPECT_EQ(form.project->Graphs().GraphAt(0)->GetName().Text(), "Legacy");
    EXPECT_EQ(form.project->Description(), "x");
    form.Load(Document("<graphs><graph guid=\"g\" text=\"New\" /></graphs><diagrams><diagram text=\"L\" /></diagrams>"));
    EXPECT_EQ(form.project->Graphs().GraphAt(0)->GetName().Text(), "New");
    // Reading starts from a reset project.
    form.project->Parameters().SetStopTime(3);
    form.Load(Document(""));
    EXPECT_EQ(form.project->Graphs().Count(), 0);
    EXPECT_EQ(form.project->Description(), "");
    EXPECT_EQ(form.project->Parameters().StopTime(), 10.0);
    // Old tables are read and dropped.
    form.Load(Document("<fonts /><images /><templates /><description>t</description>"));
    EXPECT_EQ(form.project->Description(), "t");
}

TEST(ProjectFile, TheVersionCheck) {
    Form form(false);
    for (const char* accepted : {"5", "5.0", " 4.9 ", "", "NaN"})
        EXPECT_EQ(form.LoadError(Document("", std::string(" min-version=\"") + accepted + "\"")), "") << accepted;
    EXPECT_EQ(form.LoadError(Document("", " min-version=\"5.1\"")),
              "Unfortunately, this file cannot be loaded, for it requires the application of version 5.1");
    EXPECT_EQ(form.LoadError(Document("", " min-version=\"INF\"")),
              "Unfortunately, this file cannot be loaded, for it requires the application of version INF");
    EXPECT_EQ(form.LoadError(Document("", " min-version=\"five\"")), "The string 'five' is not a valid Double value.");
}

// Every error of the file with its text; what was read before an error stays.
TEST(ProjectFile, ErrorsAbortTheRead) {
    Form form(false);
    const std::pair<std::string, std::string> cases[] = {
        {"<?xml version=\"1.0\"?><model />", "Could not find the project"},
        {Document("<graphs><graph guid=\"a\" text=\"D\" /><graph guid=\"b\" text=\"D\" /></graphs>"),
         "The repeated graph name: D"},
        {Document("<parameters><method>euler</method></parameters>"), "Invalid argument: euler"},
        {Document("<subdomains><subdomain id=\"2\" /></subdomains>"),
         "The model file contains the following invalid subdomain id: 2"},
        {Document("<subdomains><subdomain id=\"1\" text=\"A\" /><subdomain id=\"2\" text=\"A\" /></subdomains>"),
         "Repeated subdomain name: A"},
        {Document("<fonts><font id=\"2\" /></fonts>"), "Invalid font id: 2"},
    };
    for (const auto& [xml, message] : cases) EXPECT_EQ(form.LoadError(xml).substr(0, message.size()), message) << xml;

    EXPECT_NE(form.LoadError(""), "");  // the XML reader's own error
    EXPECT_NE(form.LoadError("<project><description>open</project>"), "");
    form.Load(Document(""));
    EXPECT_NE(form.LoadError(Document("<description>kept</description><graphs><graph guid=\"a\" text=\"D\" />"
                                      "<graph guid=\"b\" text=\"D\" /></graphs>")),
              "");
    EXPECT_EQ(form.project->Description(), "kept");
    EXPECT_EQ(form.project->Graphs().Count(), 1);
}

// Hostile files give an error: no crash, no hang, no unbounded memory.
TEST(ProjectFile, HostileFilesAreRefused) {
    Form form(false);
    std::string attributes = "<project";
    for (int i = 0; i < 100000; ++i) attributes += " a" + std::to_string(i) + "=\"1\"";
    attributes += " />";
    std::string deep = "<project>";
    for (int i = 0; i < 100000; ++i) deep += "<x>";
    const std::string entities =
        "<?xml version=\"1.0\"?><!DOCTYPE project [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><project><description>&c;&c;&c;</description></project>";
    for (const std::string& xml : {attributes, deep, entities, Document("<description>&c;</description>")}) {
        const std::string error = form.LoadError(xml);
        EXPECT_NE(error, "") << xml.substr(0, 60);
    }
    EXPECT_NE(form.LoadError(entities).find("DTD is prohibited"), std::string::npos);
    EXPECT_EQ(form.LoadError(Document("<description><b />c</description>")).rfind(
                  "The element \"description\" holds an element where only text belongs. Line 2", 0),
              0u);

    const std::string packed = Archive::Compress(Document("<description>d</description>"));
    const std::pair<std::string, std::string> archives[] = {
        {packed.substr(0, packed.size() - 3), "The project file is truncated."},
        {Document(""), "The project file is not in the gzip format."},
    };
    for (const auto& [bytes, message] : archives) {
        try {
            Archive::Decompress(bytes);
            ADD_FAILURE() << message;
        } catch (const Gzip::GzipException& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    // A bomb: a few hundred kilobytes that would inflate to 320 MiB.
    const std::string member = Gzip::Compress(std::string(std::size_t{8} << 20, ' '));
    std::string bomb = Gzip::Compress("<project>");
    for (int i = 0; i < 40; ++i) bomb += member;
    EXPECT_THROW(Archive::Decompress(bomb), Gzip::GzipException);
}

TEST(ProjectFile, ACharacterXmlCannotHoldIsNamedAndNothingIsWritten) {
    Form form(false);
    form.project->SetDescription(std::string("bell \x07"));
    try {
        form.project->SaveXml();
        ADD_FAILURE();
    } catch (const Xml::XmlException& e) {
        EXPECT_STREQ(e.what(), "The text holds a character that XML cannot hold: U+0007.");
    }
}

}  // namespace
}  // namespace Tarnwell::Projects
