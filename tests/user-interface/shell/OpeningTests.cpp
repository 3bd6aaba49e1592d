// Opening: a file that holds no project leaves the open model as it was, whatever it is (a named
// pipe, a damaged archive, a document that is not a project); coordinates that are no numbers are
// refused naming their node; refusals say what is wrong and where, in English and in Russian.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "diagram-nodes/i18n/UiTranslations.h"
#include "model/utils/UiCulture.h"
#include "shell/SampleForm.h"
#include "shell/ShellFixture.h"
#include "user-interface/project/Project.h"
#include "user-interface/project/ProjectArchive.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/Startup.h"

namespace Tarnwell::UI::Projects {
namespace {

using ShellTesting::ShellTest;
using ShellTesting::WriteBytes;
namespace Archive = ProjectArchive;

// The sample as plain XML text, read out of its archive, so that a test can edit it as a string
// and pack it again with Document.
std::string PopulationXml() { return Archive::Read(SampleTesting::SamplePath("Population.quendel").toStdString()); }

// Changes the first occurrence only, so a pattern must hold enough text around it to pick the
// right place. A pattern that is not found fails the test through EXPECT, since gtest's ASSERT
// needs a function that returns void; the text then goes back unchanged and the test carries on.
std::string Replaced(std::string xml, const std::string& from, const std::string& to) {
    const std::size_t at = xml.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) xml.replace(at, from.size(), to);
    return xml;
}

class OpeningTest : public ShellTest {
protected:
    // gtest builds a new fixture for each test, so the node kinds are registered again before each
    // test body runs.
    OpeningTest() { Designer::Nodes::NodeRegistry::Register(); }
    // The Population sample open, with one more diagram as an unsaved, undoable step.
    void OpenAModel() {
        // The ASSERT leaves only this helper, not the test that calls it. After a failure here
        // model and tabs stay empty, and the later comparisons fail as well.
        ASSERT_TRUE(form->File().OpenPath(SampleTesting::SamplePath("Population.quendel")));
        Modify();
        // Taken after Modify, so the snapshot holds the unsaved diagram. A refused file that made
        // the form fall back to the sample on disk would lose that diagram and show up as a
        // difference.
        model = form->Project().SaveXml();
        tabs = Tabs();
    }
    // The model, its tabs and its undo step are as they were.
    void ExpectTheModelUntouched() {
        // Compares the whole model as saved text, so a change in a node, a relation or a setting
        // that is written to the file is noticed, and not only a change in the list of tabs.
        EXPECT_EQ(form->Project().SaveXml(), model);
        EXPECT_EQ(Tabs(), tabs);
        // The log is checked apart from the XML: an open that failed after clearing the log would
        // leave the same text but take away the user's undo step and the mark of unsaved work.
        EXPECT_TRUE(form->ActionLog().Modified());
        EXPECT_TRUE(form->UndoCommand().CanExecute());
    }
    // Puts the text into a real archive, so the refusal has to come from the XML and not from the
    // packing; files that must be wrong as archives go through WriteBytes. A second call with the
    // same name replaces the file, so a name may be used again only once the earlier file has been
    // opened.
    QString Document(const char* name, const std::string& xml) {
        const QString path = Path(name);
        Archive::Write(path.toStdString(), xml);
        return path;
    }

    // Filled by OpenAModel, which therefore has to run before ExpectTheModelUntouched.
    std::string model;
    QStringList tabs;
};

TEST_F(OpeningTest, AFileThatHoldsNoProjectLeavesTheOpenModelAsItWas) {
    const QString pipe = Path("pipe.quendel");
    // Nobody ever writes to this pipe, so a plain blocking open for reading would wait for ever.
    // The refusal must come from looking at the kind of file first, and a regression shows as a
    // test that hangs.
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    // Packed in memory so that the bytes can be cut. Half of them keep the gzip header but lose
    // the end of the stream, which tells "truncated" apart from "not in the gzip format".
    const QByteArray gz = QByteArray::fromStdString(Archive::Compress(PopulationXml()));
    WriteBytes(Path("plain.quendel"), "<project/>");
    WriteBytes(Path("empty.quendel"), "");
    WriteBytes(Path("truncated.quendel"), gz.left(gz.size() / 2));
    // An empty message means that the wording is the XML parser's own and is not fixed here; the
    // loop then looks for a line number instead.
    struct Case {
        const char* what;
        QString path;
        QString message;  // the start of the message
    };
    // The files are written while this array is built, so their names must differ. The case that
    // is not well-formed packs the first 2000 bytes of the XML into an intact archive: unpacking
    // succeeds and the parser is the one to complain.
    const Case cases[] = {
        {"a named pipe", pipe, "Could not read the file \"" + pipe + "\": it is not a regular file."},
        {"a device", "/dev/zero", "Could not read the file \"/dev/zero\": it is not a regular file."},
        {"a folder", dir.path(), "Could not read the file \"" + dir.path() + "\": Is a directory."},
        {"not gzip", Path("plain.quendel"), "The project file is not in the gzip format."},
        {"empty", Path("empty.quendel"), "The project file is empty."},
        {"truncated", Path("truncated.quendel"), "The project file is truncated."},
        {"not well-formed", Document("broken.quendel", PopulationXml().substr(0, 2000)), ""},
        {"no project", Document("model.quendel", "<?xml version=\"1.0\"?><model><graphs /></model>"),
         "Could not find the project"},
        {"a newer version", Document("newer.quendel", "<project version=\"6.0\" min-version=\"6.0\" text=\"Later\" />"),
         "Unfortunately, this file cannot be loaded, for it requires the application of version 6.0"},
    };
    // Opened after the case files are written and before the first refusal, so there is unsaved
    // work that each refusal could damage.
    OpenAModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // OpenPath goes straight to the file and the refusal is what the overlay shows; the
        // question about unsaved work belongs to Open, used further down.
        EXPECT_FALSE(form->File().OpenPath(c.path));
        // Any text starts with an empty one, so this check says nothing about the case without a
        // message, and the next one covers it.
        EXPECT_TRUE(OverlayText().startsWith(c.message)) << OverlayText().toStdString();
        // The parser's own word, and where.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(OverlayText().contains(" Line ")) << OverlayText().toStdString();
        }
        CloseMessage();
        // Checked after each file and not once at the end, so the trace names the file that did
        // the damage.
        ExpectTheModelUntouched();
    }
    // Through File > Open, after the question: the same.
    for (const QString& path : {pipe, Path("truncated.quendel")}) {
        // Set before Open is called, because the path is needed as soon as the question is
        // answered.
        dialogs->open = path;
        form->File().Open();
        auto* question = OverlayAs<Utils::YesNoControl>();
        ASSERT_NE(question, nullptr);
        // The question comes up because Modify left unsaved work. Answering No goes on without
        // saving, so the file is read and refused, and the model that the user agreed to give up
        // must still be there.
        QTest::mouseClick(question->NoButton(), Qt::LeftButton);
        EXPECT_FALSE(OverlayText().isEmpty());
        CloseMessage();
        ExpectTheModelUntouched();
    }
    // The undo step is still the one before.
    form->UndoCommand().Execute();
    // One undo takes away the diagram that Modify added and leaves the sample's single tab.
    // Together with the cleared mark below it shows that the refusals added no step of their own.
    EXPECT_EQ(Tabs(), (QStringList{"Growth"}));
    EXPECT_FALSE(form->ActionLog().Modified());
}

// Every coordinate that is no finite number, read or added up, is refused naming its node.
TEST_F(OpeningTest, CoordinatesThatAreNoFiniteNumbersAreRefusedNamingTheirNode) {
    // The first place that reads from is replaced by to, and node is the wording the message must
    // use for the element at that place.
    struct Case {
        const char* from;
        const char* to;
        const char* node;
    };
    // The cases keep pointers into these two strings, so the strings must be declared before the
    // array and outlive the loop.
    const std::string stock = "stock";
    const std::string flow = "flow";
    // Some cases hold only finite numbers and overflow in the sum. A double ends near 1.8e308, so
    // 1e308 + 1e308 is infinite. In the case that starts at -1e308, adding 1.7e308 gives 0.7e308,
    // still finite, and the second 1.7e308 takes it to 2.4e308, past the end. Checking the numbers
    // as they are read would miss these.
    const Case cases[] = {
        {"<p>300; 180</p>", "<p>NaN; 180</p>", stock.c_str()},
        {"<p>300; 180</p>", "<p>300; INF</p>", stock.c_str()},
        {"<dp>60; 40</dp>", "<dp>-INF; 40</dp>", stock.c_str()},
        {"<p>300; 180</p>", "<p>1e308; 180</p><dp>1e308; 40</dp>", stock.c_str()},
        {"<dp>123; 0</dp>", "<dp>1e308; 0</dp><dp>1e308; 0</dp>", flow.c_str()},
        {"<p>92.5; 200.5</p>", "<p>-1e308; 200.5</p><dp>1.7e308; 0</dp><dp>1.7e308; 0</dp>", flow.c_str()},
        {"<dp>35; 0</dp>", "<dp>NaN; 0</dp>", flow.c_str()},
        {"<size>65; 15</size>", "<size>NaN; 15</size>", "name label"},
        {"<alpha>0.5; -0.3</alpha>", "<alpha>INF; -0.3</alpha>", "link"},
    };
    OpenAModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        // The same file name serves for all the cases, because each file is opened before the next
        // one is written.
        EXPECT_FALSE(form->File().OpenPath(Document("numbers.quendel", Replaced(PopulationXml(), c.from, c.to))));
        // The kind in words, never the identifier or the kind's internal name.
        const std::string expected =
            "A position or a size is not a finite number. The element: " + std::string(c.node) + ". Line ";
        // Cuts the message to the expected length and compares for equality, so a failure prints
        // both texts. The line number after it is left out of the comparison.
        EXPECT_EQ(OverlayText().toStdString().substr(0, expected.size()), expected);
        CloseMessage();
    }
}

// A node so far out that the panel could not scroll to it is refused like a coordinate that is no
// number; one at the edge of the reach opens, and saves as it was read.
TEST_F(OpeningTest, PositionsTooFarOutToBeDrawnAreRefusedNamingTheirKind) {
    struct Case {
        const char* from;
        const char* to;
        const char* node;
    };
    const char* const stock = "stock";
    // These numbers are finite, so they must get the other message. The limit shows in the close
    // cases: -40000001 is one past -40000000, and 39999961 is itself within reach, but the stock
    // is 60 wide and its right side falls at 40000021. The far corner counts as well as the
    // position.
    const Case cases[] = {
        {"<p>300; 180</p>", "<p>1e308; 180</p>", stock},
        {"<p>300; 180</p>", "<p>1e300; 180</p>", stock},
        {"<p>300; 180</p>", "<p>300; -40000001</p>", stock},
        {"<p>300; 180</p>", "<p>39999961; 180</p>", stock},
        {"<dp>60; 40</dp>", "<dp>60; 1e9</dp>", stock},
        {"<p>130; 70</p>", "<p>130; 1e300</p>", "auxiliary"},
        {"<p>92.5; 200.5</p>", "<p>-1e300; 200.5</p>", "flow"},
        {"<dp>123; 0</dp>", "<dp>123; 1e300</dp>", "flow"},
    };
    OpenAModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        EXPECT_FALSE(form->File().OpenPath(Document("far.quendel", Replaced(PopulationXml(), c.from, c.to))));
        const std::string expected =
            "A position or a size is too far out to be drawn. The element: " + std::string(c.node) + ". Line ";
        EXPECT_EQ(OverlayText().toStdString().substr(0, expected.size()), expected);
        CloseMessage();
    }
    // The stock's corners at the reach; the flows that join it are routed out to it.
    const std::string edge = Replaced(Replaced(PopulationXml(), "<p>300; 180</p>", "<p>-40000000; 39999960</p>"),
                                      "<dp>60; 40</dp>", "<dp>80000000; 40</dp>");
    // The stock now runs from -40000000 to -40000000 + 80000000 = 40000000 across, and its lower
    // side is at 39999960 + 40 = 40000000. It touches the limit on three sides without passing it,
    // so the limit itself is allowed.
    ASSERT_TRUE(form->File().OpenPath(Document("edge.quendel", edge))) << OverlayText().toStdString();
    const QString saved = Path("edge-saved.quendel");
    ASSERT_TRUE(form->File().SaveTo(saved)) << OverlayText().toStdString();
    // Read before the second save, which writes to the same path and would otherwise replace the
    // text to compare with.
    const std::string first = Archive::Read(saved.toStdString());
    // Large coordinates must be written digit for digit; a form such as 4e+07 would fail here.
    EXPECT_NE(first.find("<p>-40000000; 39999960</p>"), std::string::npos);
    ASSERT_TRUE(form->File().OpenPath(saved)) << OverlayText().toStdString();
    ASSERT_TRUE(form->File().SaveTo(saved)) << OverlayText().toStdString();
    // Opening the saved file and saving it again must give the same text, so nothing drifts, the
    // flows routed out to the edge included.
    EXPECT_EQ(Archive::Read(saved.toStdString()), first);
}

// The refusals that said only what a library said now say what is wrong and where, in the
// user's language.
TEST_F(OpeningTest, RefusalsSayWhatIsWrongAndWhereInBothLanguages) {
    const QString pipe = Path("pipe.quendel");
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const std::string xml = PopulationXml();
    const QByteArray gz = QByteArray::fromStdString(Archive::Compress(xml));
    WriteBytes(Path("truncated.quendel"), gz.left(gz.size() / 2));
    // The guid makes this tag the only one of its kind to match, where the kind name alone could
    // match another auxiliary.
    const std::string aux = "<node guid=\"128beae8-f325-4d29-baae-84659ce12862\" name=\"Tarnwell.SFM.Auxiliary\">";
    struct Case {
        const char* what;
        // Both texts are beginnings of the message. Most stop where the place starts, so the
        // sample can shift a little without breaking them; the unknown kind spells out its line
        // and position too.
        QString path;
        QString english, russian;  // the place follows
    };
    // Points to keep when editing: the card attribute is part of the dangling pattern so that the
    // right relation is changed, the huge text has 10,000,001 characters, and ' seventy' keeps the
    // blank after the semicolon because the message quotes the value as it was split. That quoted
    // sentence stays in English in the Russian message.
    const Case cases[] = {
        {"a named pipe", pipe, "Could not read the file \"" + pipe + "\": it is not a regular file.",
         "Не удалось прочитать файл «" + pipe + "»: это не обычный файл."},
        {"a truncated archive", Path("truncated.quendel"), "The project file is truncated.", "Файл проекта обрезан."},
        {"an unknown kind",
         Document("kind.quendel", Replaced(xml, aux, "<node guid=\"x\" name=\"Tarnwell.SFM.Cloud\">")),
         "Not found node Tarnwell.SFM.Cloud Line 162, position 6.",
         "Не найден вид узла Tarnwell.SFM.Cloud Строка 162, позиция 6."},
        {"a guid taken twice",
         Document("twice.quendel",
                  Replaced(xml, aux,
                           "<node guid=\"308e3566-a70f-401c-868a-63a3ac7056d2\" name=\"Tarnwell.SFM.Auxiliary\">")),
         "The diagram \"Growth\" has two nodes with the guid \"308e3566-a70f-401c-868a-63a3ac7056d2\". Line ",
         "В диаграмме «Growth» два узла с идентификатором «308e3566-a70f-401c-868a-63a3ac7056d2». Строка "},
        {"a relation to no node",
         Document("dangling.quendel", Replaced(xml, "target-guid=\"13cfbe76-608a-4510-9074-f288ba2d73ee\" card=\"1:1\"",
                                               "target-guid=\"gone\" card=\"1:1\"")),
         "The relation \"Tarnwell.SFM.LevelWithName\" refers to the node \"gone\", which the diagram \"Growth\" does "
         "not "
         "hold before it. Line ",
         "Связь «Tarnwell.SFM.LevelWithName» ссылается на узел «gone», которого нет в диаграмме «Growth» до этой "
         "связи. "
         "Строка "},
        {"a huge text",
         Document("huge.quendel",
                  Replaced(xml, "<description>A population", "<description>" + std::string(10'000'001, 'x'))),
         "The XML document holds a text, a name or a value too long to be read. Line 3, position ",
         "Документ XML содержит текст, имя или значение, слишком длинные для чтения. Строка 3, позиция "},
        {"a value no number in a node",
         Document("value.quendel", Replaced(xml, "<p>130; 70</p>", "<p>130; seventy</p>")),
         "The string ' seventy' is not a valid Double value. The element: auxiliary. The value of <p> must be a "
         "number. "
         "Line ",
         "The string ' seventy' is not a valid Double value. Элемент: вспомогательная переменная. Значение <p> должно "
         "быть числом. Строка "},
        {"a node too far out", Document("far.quendel", Replaced(xml, "<p>300; 180</p>", "<p>1e308; 180</p>")),
         "A position or a size is too far out to be drawn. The element: stock. Line ",
         "Положение или размер слишком велики для рисования. Элемент: накопитель. Строка "},
    };
    // The English round runs while no translator is installed, and the same files are then opened
    // again in Russian.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(form->File().OpenPath(c.path));
        EXPECT_TRUE(OverlayText().startsWith(c.english)) << OverlayText().toStdString();
        CloseMessage();
    }
    // Messages are translated when they are made, so the files have to be opened afresh after this
    // call. With no translator found the test stops here, as the Russian round would only repeat
    // the English texts.
    ASSERT_GT(I18n::InstallTranslators(*qApp, QStringLiteral("ru")), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(form->File().OpenPath(c.path));
        EXPECT_TRUE(OverlayText().startsWith(c.russian)) << OverlayText().toStdString();
        CloseMessage();
    }
    // Translators belong to the application, which the tests in this process share; left
    // installed, they would turn the messages of later tests into Russian.
    I18n::RemoveTranslators(*qApp);
}

// A library's bare text stays first, as a sentence of its own; then which element of the model
// it is about, in words, and what is wrong with it; then the line.
TEST_F(OpeningTest, LibraryTextsSayWhichElementIsWrongAndWhat) {
    const std::string xml = PopulationXml();
    // Reaches over the line break and the five tabs to the first child of this node, so that the z
    // appended to it is this node's and not the first z in the file. The blanks must match the
    // sample exactly.
    const std::string aux = "<node guid=\"128beae8-f325-4d29-baae-84659ce12862\" name=\"Tarnwell.SFM.Auxiliary\">\n\t\t\t\t\t";
    // The patterns are strings because some are put together from aux; the messages are plain
    // literals.
    struct Case {
        const char* what;
        std::string from, to;
        const char* english;
        const char* russian;
    };
    const Case cases[] = {
        {"an infinite coordinate", "<p>130; 70</p>", "<p>Infinity; 70</p>",
         "The string 'Infinity' is not a valid Double value. The element: auxiliary. The value of <p> must be a number. "
         "Line ",
         "The string 'Infinity' is not a valid Double value. Элемент: вспомогательная переменная. Значение <p> должно "
         "быть числом. Строка "},
        {"a z that is no number", aux + "<z>2</z>", aux + "<z>two</z>",
         "Input string was not in a correct format. The element: auxiliary. The value of <z> must be a number. Line ",
         "Input string was not in a correct format. Элемент: вспомогательная переменная. Значение <z> должно быть "
         "числом. Строка "},
        {"a z beyond 32 bits", aux + "<z>2</z>", aux + "<z>99999999999</z>",
         "Value was either too large or too small for an Int32. The element: auxiliary. The value of <z> must be a whole "
         "number from -2147483648 to 2147483647. Line ",
         "Value was either too large or too small for an Int32. Элемент: вспомогательная переменная. Значение <z> "
         "должно быть целым числом от -2147483648 до 2147483647. Строка "},
        {"content after the project", "</graphs>\n</project>", "</graphs>\n</project><project/>",
         "Extra content at the end of the document. The file goes on after the end of the project: an element is closed "
         "too early, or there is more than one top element. Line ",
         "Extra content at the end of the document. Файл продолжается после конца проекта: какой-то элемент закрыт "
         "слишком рано или верхних элементов больше одного. Строка "},
        {"an element left open", "</relations>\n\t\t</graph>", "</relations>\n\t\t",
         "Opening and ending tag mismatch: graph line 38 and graphs. An element ends with the end tag of another one: "
         "the element named first is not closed. Line ",
         "Opening and ending tag mismatch: graph line 38 and graphs. Элемент завершается закрывающим тегом другого "
         "элемента: первый из названных элементов не закрыт. Строка "},
    };
    std::vector<QString> paths;
    // One file per case in the order of the array, since the loop below pairs them by index. The
    // pointer from c_str() stays valid because the joined string lives to the end of the whole
    // call.
    for (const Case& c : cases) paths.push_back(Document((std::string(c.what) + ".quendel").c_str(), Replaced(xml, c.from, c.to)));
    // A node under its diagram's identifier, everywhere the file names it.
    std::string same = xml;
    const std::string node = "128beae8-f325-4d29-baae-84659ce12862", diagram = "3c1e49e9-2e59-4f2f-b6d2-0d871f292ecd";
    // Replaced would change one place and leave relations pointing at the old identifier, a
    // different mistake. The search starts again at the place just changed, which ends because the
    // new identifier does not contain the old one.
    for (std::size_t at = same.find(node); at != std::string::npos; at = same.find(node, at))
        same.replace(at, node.size(), diagram);
    paths.push_back(Document("same.quendel", same));
    // Kept out of the array because one replacement cannot make its file; from and to are empty
    // and are not read.
    const Case sameId{"a node under its diagram's identifier", "", "",
                      "An element has the identifier of its diagram \"Growth\". The element: auxiliary. Line ",
                      "У элемента тот же идентификатор, что у его диаграммы «Growth». Элемент: вспомогательная "
                      "переменная. Строка "};
    // English has to come first, because the second round installs the translators and they stay
    // until the end of the test.
    for (bool russian : {false, true}) {
        if (russian) {
            ASSERT_GT(I18n::InstallTranslators(*qApp, QStringLiteral("ru")), 0);
        }
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // The array has five cases, so indexes 0 to 4 take their own case and index 5, the
            // file added last, takes sameId.
            const Case& c = i < std::size(cases) ? cases[i] : sameId;
            SCOPED_TRACE(std::string(c.what) + (russian ? " (ru)" : ""));
            EXPECT_FALSE(form->File().OpenPath(paths[i]));
            const QString said = OverlayText();
            EXPECT_TRUE(said.startsWith(QString::fromUtf8(russian ? c.russian : c.english)))
                << said.toStdString();
            // Never an identifier or an internal kind name.
            EXPECT_FALSE(said.contains(QStringLiteral("Tarnwell."))) << said.toStdString();
            // The first eight characters of the node's and the diagram's identifiers are enough to
            // find either one in the message, whole or cut short.
            EXPECT_FALSE(said.contains(QStringLiteral("128beae8"))) << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("3c1e49e9"))) << said.toStdString();
            CloseMessage();
        }
    }
    I18n::RemoveTranslators(*qApp);
}

// A queue, a conveyer and an oven read from a file report their own problem, and keep it when
// they compile again.
TEST_F(OpeningTest, StockTypesFromAFileReportTheirOwnProblem) {
    // The second text is the whole first task, with the variable's full name in brackets. A
    // conveyer is reported as not supported, a queue and an oven as not defined.
    const std::pair<const char*, const char*> cases[] = {
        {"Queue", "The stock element is not defined (Growth.Population)"},
        {"Conveyer", "The stock element of this type is not supported (Growth.Population)"},
        {"Oven", "The stock element is not defined (Growth.Population)"},
    };
    for (const auto& [type, task] : cases) {
        SCOPED_TRACE(type);
        // The pattern runs from the initial value 1000 to the end tag of its expression, so the
        // new stock element lands after that expression, inside the same node. Only the type
        // differs between the rounds.
        const std::string xml = Replaced(PopulationXml(), "<init-text>1000</init-text>\n\t\t\t\t\t</expression>",
                                         std::string("<init-text>1000</init-text>\n\t\t\t\t\t</expression>\n\t\t\t\t\t"
                                                     "<stock>\n\t\t\t\t\t\t<type>") + type + "</type>\n\t\t\t\t\t</stock>");
        // A fresh form for each type, so the tasks of the previous type cannot be taken for this
        // one's.
        SampleTesting::SampleForm f;
        ASSERT_TRUE(f.form->File().OpenPath(Document("stock.quendel", xml))) << f.OverlayText();
        // The first task; the flows' own problems follow from the stock's.
        const std::vector<std::string> tasks = f.Tasks();
        // Must stop the test when there are no tasks, since front() on an empty vector is
        // undefined.
        ASSERT_FALSE(tasks.empty());
        EXPECT_EQ(tasks.front(), task);
        for (const std::string& t : tasks) EXPECT_EQ(t.find("must be defined"), std::string::npos) << t;
    }
}

}  // namespace
}  // namespace Tarnwell::UI::Projects

