// The sub-domains of a project: read from the file, written back, refused when the file is wrong.
// A diagram is in the project's name tree only while the project has its solution.
#include <gtest/gtest.h>

#include "model/names/NameContext.h"
#include "platform/UiCulture.h"
#include "user-interface/project/ProjectFixture.h"

namespace Tarnwell::Domains {
namespace {

using Projects::Testing::Document;
using Projects::Testing::Form;

// Loads documents with sub-domains into a Form and checks the names, the saved XML, the error
// messages and the undo steps that follow. Most documents are put together from this pair of
// diagrams, which the partitions select by name, and from the output of Element. Names gives the
// list as one string, so that content and order are compared together. Form::Load empties the
// sub-domains, the diagrams and the log before reading, so one form can load several documents in
// turn.
const char* const Diagrams =
    "<graphs><graph guid=\"a\" text=\"Stocks\" /><graph guid=\"b\" text=\"Flows\" /></graphs>";

// An empty text leaves out the attribute and an empty selection the whole partition. The texts go
// in unescaped, so they must hold no XML special characters. Model_1 stands for the form's
// project, named "Model 1".
std::string Element(int id, const std::string& text, const std::string& selected) {
    std::string s = "<subdomain id=\"" + std::to_string(id) + "\"";
    if (!text.empty()) s += " text=\"" + text + "\"";
    s += ">";
    if (!selected.empty())
        s += "<partition><activation text-id=\"Model_1\"><selection text-id=\"" + selected +
             "\" /></activation></partition>";
    return s + "</subdomain>";
}

// Shares its name with the namespace Names; both can be used here, because a name in front of ::
// is never looked up as a function.
std::string Names(Projects::Project& project) {
    std::string s;
    project.SubdomainList().ForEach([&](Names::INamed* n) { s += n->GetName().Text() + ";"; });
    return s;
}

TEST(Subdomains, AreReadAndWrittenInListOrder) {
    Form form;
    // The third one has neither text nor partition: it is named "Domain 3" and is saved with an
    // empty partition element.
    form.Load(Document(std::string(Diagrams) + "<subdomains>" + Element(1, "Inflow side", "Flows") +
                       Element(2, "Stocks only", "Stocks") + Element(3, "", "") + "</subdomains>"));
    EXPECT_EQ(Names(*form.project), "Inflow side;Stocks only;Domain 3;");
    auto* first = form.project->SubdomainList().SubdomainAt(0);
    EXPECT_EQ(first->Project(), form.project.get());
    const std::string xml = form.project->SaveXml();
    EXPECT_NE(xml.find("\t<!-- This section defines the subdomains -->\n"
                       "\t<subdomains>\n"
                       "\t\t<subdomain id=\"1\" text-id=\"Inflow_side\" text=\"Inflow side\">\n"
                       "\t\t\t<partition>\n"
                       "\t\t\t\t<activation text-id=\"Model_1\">\n"
                       "\t\t\t\t\t<selection text-id=\"Flows\" />\n"
                       "\t\t\t\t</activation>\n"
                       "\t\t\t</partition>\n"
                       "\t\t</subdomain>\n"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<subdomain id=\"3\" text-id=\"Domain_3\" text=\"Domain 3\">\n\t\t\t<partition />"),
              std::string::npos)
        << xml;
    // Loading the saved text into a fresh form and saving again must give the same text, so
    // nothing is lost or added on the way.
    Form again;
    again.Load(xml);
    EXPECT_EQ(again.project->SaveXml(), xml);

    // Without sub-domains neither the comment nor the element is written.
    form.Load(Document(Diagrams));
    // The word stands in the comment as well as in the element name, so one search rules out both.
    EXPECT_EQ(form.project->SaveXml().find("subdomains"), std::string::npos);
}

TEST(Subdomains, TheLastPartitionWins) {
    Form form;
    form.Load(Document(std::string(Diagrams) +
                       "<subdomains><subdomain id=\"1\" text=\"D\">"
                       "<partition><activation text-id=\"Model_1\"><selection text-id=\"Stocks\" /></activation></partition>"
                       "<partition><activation text-id=\"Model_1\"><selection text-id=\"Flows\" /></activation></partition>"
                       "</subdomain></subdomains>"));
    const std::string xml = form.project->SaveXml();
    // The later partition replaces the earlier one and is not merged with it: Flows is saved, and
    // the selection of Stocks is gone.
    EXPECT_NE(xml.find("<selection text-id=\"Flows\" />"), std::string::npos);
    EXPECT_EQ(xml.find("<selection text-id=\"Stocks\" />"), std::string::npos);
}

TEST(Subdomains, AWrongIdIsRefusedWithIt) {
    Form form;
    // An id must be the exact text expected at its place: a repeated 1, a leading zero, a leading
    // blank and a missing id are all refused. The message ends with the id as it was read, or with
    // nothing when there is none.
    const std::pair<std::string, std::string> cases[] = {
        {Element(1, "A", "") + Element(1, "B", ""), "1"},
        {"<subdomain id=\"01\" />", "01"},
        {"<subdomain id=\" 1\" />", " 1"},
        {"<subdomain />", ""},
    };
    for (const auto& [content, id] : cases)
        EXPECT_EQ(form.LoadError(Document("<subdomains>" + content + "</subdomains>")),
                  "The model file contains the following invalid subdomain id: " + id);
    // The first case is loaded again because each later load cleared what it had left behind.
    form.LoadError(Document("<subdomains>" + cases[0].first + "</subdomains>"));
    EXPECT_EQ(Names(*form.project), "A;");  // read before the error: kept
    // Under the Russian culture the message is Russian.
    SetUiCulture(UiCulture::Russian);
    // A first sub-domain with the id 7 is refused too, so being a plain number is not enough.
    const std::string russian = form.LoadError(Document("<subdomains><subdomain id=\"7\" /></subdomains>"));
    // Set back before the check, since other tests compare English messages.
    SetUiCulture(UiCulture::English);
    EXPECT_EQ(russian, "Файл модели содержит следующий недопустимый идентификатор поддомена: 7");
}

// A sub-domain refused for its name leaves no trace in the project's names.
TEST(Subdomains, ARepeatedNameIsRefusedAndTheRefusedOneIsSwitchedOff) {
    Form form;
    form.Load(Document(Diagrams));
    Names::NameStorage& storage = form.project->SubdomainBuilder().Storage();
    // Counts the names held in the project's context under the builder's storage, whose address is
    // the key. No entry counts as zero; an entry of another type would make any_cast throw.
    auto agents = [&] {
        const std::any* d = form.project->Context().Find(&storage);
        return d ? std::any_cast<std::shared_ptr<Names::NameContext>>(*d)->Count() : std::size_t{0};
    };
    EXPECT_EQ(agents(), 0u);
    // The texts differ by one blank, but both give the text-id Same_name, and that is what
    // clashes. The message shows the text-id, while the list keeps the text with its two blanks.
    EXPECT_EQ(form.LoadError(Document(std::string(Diagrams) + "<subdomains>" + Element(1, "Same  name", "Stocks") +
                                      Element(2, "Same name", "Flows") + "</subdomains>")),
              "Repeated subdomain name: Same_name");
    EXPECT_EQ(Names(*form.project), "Same  name;");
    EXPECT_EQ(agents(), 1u);  // the first one's only

    // New and Open switch the sub-domains off before they take them out.
    form.Load(Document(Diagrams));
    EXPECT_EQ(Names(*form.project), "");
    // Taking the sub-domains out of the list is not enough: the name of the first one must also
    // have left the context, or it would block that name in the next document.
    EXPECT_EQ(agents(), 0u);
}

TEST(Subdomains, RenamesAreUndoable) {
    Form form;
    form.Load(Document(std::string(Diagrams) + "<subdomains>" + Element(1, "A", "Stocks") + "</subdomains>"));
    // The pointer stays good through the undo, which renames this same object.
    Subdomain* domain = form.project->SubdomainList().SubdomainAt(0);
    domain->SetName(Names::Name::FromText("B"));
    // The load logged nothing, so the rename is the only step.
    EXPECT_EQ(form.Steps(), 1);
    form.log.Undo();
    EXPECT_EQ(domain->GetName().Text(), "A");
}

}  // namespace
}  // namespace Tarnwell::Domains
