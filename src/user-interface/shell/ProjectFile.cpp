#include "user-interface/shell/ProjectFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTabWidget>
#include <QWidget>
#include <exception>

#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "model/actions/ActionScopes.h"
#include "model/names/Name.h"
#include "model/variables/solutions/Solution.h"
#include "model/variables/whole/Computable.h"
#include "platform/Files.h"
#include "platform/TextError.h"
#include "platform/XmlException.h"
#include "platform/XmlReader.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/Overlays.h"
#include "user-interface/project/Project.h"
#include "user-interface/project/ProjectArchive.h"
#include "user-interface/project/Subdomain.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/ProjectSimulation.h"

namespace Tarnwell::UI::Projects {

namespace {

QString Text(const char* text) { return QCoreApplication::translate("ProjectFile", text); }

// The wait cursor for the length of a file operation.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The messages below the user interface that come kept apart from their language, listed for the
// translation tables.
[[maybe_unused]] const char* const LowerMessages[] = {
    QT_TRANSLATE_NOOP("ProjectFile", " Line %1, position %2."),
    QT_TRANSLATE_NOOP("ProjectFile", "Could not read the file \"%1\": it is not a regular file."),
    QT_TRANSLATE_NOOP("ProjectFile", "The XML document holds a text, a name or a value too long to be read."),
    QT_TRANSLATE_NOOP("ProjectFile", "Not found node %1"),
    QT_TRANSLATE_NOOP("ProjectFile", "The diagram \"%1\" has two nodes with the guid \"%2\"."),
    QT_TRANSLATE_NOOP("ProjectFile",
                      "The relation \"%1\" refers to the node \"%2\", which the diagram \"%3\" does not hold before it."),
    QT_TRANSLATE_NOOP("ProjectFile", "Illegal relation %1 from the node \"%2\" (%3) to the node \"%4\" (%5)."),
    QT_TRANSLATE_NOOP("ProjectFile",
                      "Illegal relation %1 from the node \"%2\" (%3) to the node \"%4\" (%5): the node \"%6\" has one already."),
    QT_TRANSLATE_NOOP("ProjectFile", "A position or a size is not a finite number."),
    QT_TRANSLATE_NOOP("ProjectFile", "A position or a size is too far out to be drawn."),
    QT_TRANSLATE_NOOP("ProjectFile", "An element has the identifier of its diagram \"%1\"."),
    QT_TRANSLATE_NOOP("ProjectFile", "The element: %1."),
    QT_TRANSLATE_NOOP("ProjectFile", "The element: %1 \"%2\"."),
    QT_TRANSLATE_NOOP("ProjectFile", "The value of <%1> must be a number."),
    QT_TRANSLATE_NOOP("ProjectFile", "The value of <%1> must be a whole number from -2147483648 to 2147483647."),
    // The kinds of element in words.
    QT_TRANSLATE_NOOP("ProjectFile", "auxiliary"),
    QT_TRANSLATE_NOOP("ProjectFile", "stock"),
    QT_TRANSLATE_NOOP("ProjectFile", "flow"),
    QT_TRANSLATE_NOOP("ProjectFile", "rate"),
    QT_TRANSLATE_NOOP("ProjectFile", "cloud"),
    QT_TRANSLATE_NOOP("ProjectFile", "link"),
    QT_TRANSLATE_NOOP("ProjectFile", "name label"),
    QT_TRANSLATE_NOOP("ProjectFile", "polarity"),
    QT_TRANSLATE_NOOP("ProjectFile", "reference"),
    QT_TRANSLATE_NOOP("ProjectFile", "reflection"),
    QT_TRANSLATE_NOOP("ProjectFile", "chart"),
    QT_TRANSLATE_NOOP("ProjectFile", "text"),
    QT_TRANSLATE_NOOP("ProjectFile", "arrow"),
    QT_TRANSLATE_NOOP("ProjectFile", "element"),
    QT_TRANSLATE_NOOP("ProjectFile", "The diagram cannot be read while the undo history holds steps of it or of its "
                                     "elements under other identifiers than the file gives them."),
    QT_TRANSLATE_NOOP("ProjectFile", "The project file is empty."),
    QT_TRANSLATE_NOOP("ProjectFile", "The project file is not in the gzip format."),
    QT_TRANSLATE_NOOP("ProjectFile", "The project file is truncated."),
    QT_TRANSLATE_NOOP("ProjectFile", "The project file is damaged."),
    QT_TRANSLATE_NOOP("ProjectFile", "The project file is damaged: its checksum does not match."),
    QT_TRANSLATE_NOOP("ProjectFile", "The project file is damaged: it holds data after its end."),
    QT_TRANSLATE_NOOP("ProjectFile", "The project file is too large."),
};

// A message kept apart from its language, said in the user's: its pattern, its own words among
// the arguments and the sentences that follow.
QString Said(const MessageText& m) {
    std::vector<std::string> arguments = m.arguments;
    for (std::size_t i : m.words)
        if (i < arguments.size())
            arguments[i] = QCoreApplication::translate("ProjectFile", arguments[i].c_str()).toStdString();
    const QString pattern = QCoreApplication::translate("ProjectFile", m.pattern.c_str());
    QString text = QString::fromStdString(FillPattern(pattern.toStdString(), arguments));
    for (const MessageText& s : m.sentences) text += QLatin1Char(' ') + Said(s);
    return text;
}

// What the XML parser's own texts mean for a project file.
QString ParserHint(const std::string& message) {
    if (message.rfind("Extra content at the end of the document", 0) == 0)
        return Text("The file goes on after the end of the project: an element is closed too early, or there is "
                    "more than one top element.");
    if (message.rfind("Opening and ending tag mismatch", 0) == 0)
        return Text("An element ends with the end tag of another one: the element named first is not closed.");
    if (message.rfind("Premature end of data", 0) == 0 || message.rfind("EndTag: '</' not found", 0) == 0)
        return Text("The file ends before its elements are closed.");
    return {};
}

// An error's message in the user's language: a message kept apart from its language is
// translated, with its place; any other is shown as it came.
QString MessageOf(const std::exception& e) {
    const auto* error = dynamic_cast<const TextError*>(&e);
    if (!error) return QString::fromStdString(e.what());
    const MessageText& m = error->Text();
    QString text = Said(m);
    if (m.sentences.empty()) {
        if (const QString hint = ParserHint(m.pattern); !hint.isEmpty()) {
            // The parser's text keeps its place, said in the user's language, after what it means.
            const auto* xml = dynamic_cast<const Xml::XmlException*>(&e);
            const int cut = text.indexOf(QStringLiteral(" Line "));
            if (cut >= 0 && xml && xml->LineNumber() > 0 && m.line == 0) {
                text.truncate(cut);
                return text + QStringLiteral(". ") + hint +
                       Text(" Line %1, position %2.").arg(xml->LineNumber()).arg(xml->LinePosition());
            }
            text += QStringLiteral(". ") + hint;
        }
    }
    if (m.line > 0) text += Text(" Line %1, position %2.").arg(m.line).arg(m.position);
    return text;
}

}  // namespace

ProjectFile::ProjectFile(ProjectForm& form, std::unique_ptr<IFileDialogs> dialogs)
    : form_(form), dialogs_(dialogs ? std::move(dialogs) : std::make_unique<QtFileDialogs>()) {
    auto& log = form_.ActionLog();
    saveCommand_ = std::make_unique<Documents::TableCommand>(
        [this] { Save(); }, [this] { return form_.ActionLog().Modified(); }, saveChanged_);
    openCommand_ = std::make_unique<Documents::TableCommand>([this] { Open(); }, [] { return true; }, openChanged_);
    modifiedChanged_ = Events::Handler<Events::EventArgs>([this](Events::EventArgs& e) { saveChanged_.Invoke(e); });
    log.AddModifiedChanged(modifiedChanged_);
    renamed_ = Names::NameChangeHandler([this](Names::NameChangeArgs&) { UpdateTitle(); });
    form_.Project().AddNameChanged(renamed_);
}

ProjectFile::~ProjectFile() {
    form_.ActionLog().RemoveModifiedChanged(modifiedChanged_);
    form_.Project().RemoveNameChanged(renamed_);
}

QString ProjectFile::ProjectTitle() const {
    return QString::fromStdString(form_.Project().GetName().Text()) + QStringLiteral(" - Tarnwell");
}

void ProjectFile::UpdateTitle() { form_.TopLevel().setWindowTitle(ProjectTitle()); }

void ProjectFile::SelectFirstTab() {
    auto& table = form_.Diagrams();
    table.TabControl()->setCurrentIndex(table.Count() == 0 ? -1 : 0);
}

void ProjectFile::IsSaved(const std::function<void(bool)>& cont) {
    if (!form_.ActionLog().Modified()) {
        cont(true);
        return;
    }
    form_.Popup([this, cont](Utils::OverlayPopup& popup) {
        auto* question = new Utils::YesNoControl(Text("Would you like to save changes to the current model?"));
        question->InitBackground(&form_.RootPanel());
        Utils::OverlayPopup* p = &popup;
        question->NoClick() += Events::Handler<Events::EventArgs>([this, p, cont](Events::EventArgs&) {
            form_.Guarded([&] {
                p->Close();
                cont(true);
            });
        });
        question->YesClick() += Events::Handler<Events::EventArgs>([this, p, cont](Events::EventArgs&) {
            form_.Guarded([&] {
                p->Close();
                Save([this, cont](bool saved) { cont(saved && !form_.ActionLog().Modified()); });
            });
        });
        popup.SetChild(question);
    });
}

void ProjectFile::New() {
    IsSaved([this](bool go) {
        if (go) form_.Guarded([this] { NewImpl(); });
    });
}

void ProjectFile::NewImpl() {
    CloseOverlay();
    EndGestures();
    auto& log = form_.ActionLog();
    {
        Actions::LoggingSuspension quietLog(log), quiet(form_.Project());
        ClearModel();
        log.Clear();
        form_.OperationContext().Clear();
        ReleaseClearedModel();
        InitializeModel();
    }
    log.Clear();
    form_.Diagrams().Verify();
    SelectFirstTab();
    UpdateTitle();
}

void ProjectFile::InitializeModel() {
    for (int i = 0; i < 3; ++i) form_.Diagrams().CreateDiagram();
    form_.Project().SetName(Names::Name::FromText(
        QCoreApplication::translate("ProjectForm", "Model 1").toStdString()));
}

void ProjectFile::ReleaseClearedModel() {
    auto* solution = form_.Project().Solution();
    if (!solution) return;
    if (auto* system = Names::Variables::ComputableSystemOf(&solution->GetVariableSystem()))
        system->CompSystem().ReclaimAll();
}

void ProjectFile::CloseOverlay() {
    // An overlay still open (the toolbar works under it) finishes, with its pending action, on
    // the model it was opened for, while the log still records.
    if (form_.Overlay().IsOpen()) form_.Overlay().Close();
}

void ProjectFile::EndGestures() {
    // A drag or a placing that the pointer still holds (the keys and the toolbar work meanwhile)
    // ends while the log still records. Ended by the clearing, under its suspension, its end
    // would be dropped and the log would keep its group open: nothing after it could be undone,
    // and no change would count as unsaved.
    form_.Diagrams().CancelGestures();
}

void ProjectFile::ClearModel() {
    auto& table = form_.Diagrams();
    if (table.Count() > 0) table.TabControl()->setCurrentIndex(0);
    auto& project = form_.Project();
    Actions::LoggingSuspension quietLog(form_.ActionLog()), quiet(project);
    // The model recomputes once, when everything is gone.
    project.SetOccupied();
    try {
        ProjectSimulation& simulation = form_.Simulation();
        if (simulation.CanStop()) simulation.Stop();
        simulation.Clear();
        project.SubdomainList().Clear();
        project.Graphs().Clear();
        project.Parameters().Reset();
        project.RunSpecs().Reset();
    } catch (...) {
        project.UnsetOccupied();
        throw;
    }
    project.UnsetOccupied();
}

void ProjectFile::Open() {
    IsSaved([this](bool go) {
        if (!go) return;
        std::optional<QString> path = dialogs_->OpenFile(&form_.TopLevel(), Text("Open"),
                                                         Text("Tarnwell file") + QStringLiteral(" (*.quendel)"));
        if (path) OpenPath(*path);
    });
}

bool ProjectFile::OpenPath(const QString& path) { return OpenLocal(LocalPath(path)); }

bool ProjectFile::OpenLocal(const std::string& path) {
    WaitCursor wait;
    auto& log = form_.ActionLog();
    auto& project = form_.Project();
    bool suspended = false;
    try {
        CloseOverlay();
        // A file that cannot hold a project (not a regular file, not gzip, truncated, not
        // well-formed, no project, a newer version) leaves the open model and its undo steps as
        // they are: it is read and checked before anything is cleared.
        const std::string xml = ProjectArchive::Read(path);
        const Tarnwell::Xml::CheckedXml checked = Tarnwell::Projects::Project::CheckXml(xml);
        EndGestures();
        log.SuspendLogging();
        project.SuspendLogging();
        suspended = true;
        ClearModel();
        log.Clear();
        form_.OperationContext().Clear();
        ReleaseClearedModel();
        project.LoadXml(checked);
        suspended = false;
        project.ResumeLogging();
        log.ResumeLogging();
        log.Clear();
        form_.Diagrams().Verify();
        SelectFirstTab();
        UpdateTitle();
        return true;
    } catch (const std::exception& e) {
        if (suspended) {
            project.ResumeLogging();
            log.ResumeLogging();
        }
        form_.ShowMessage(MessageOf(e));
    }
    return false;
}

void ProjectFile::OpenMany(const QStringList& arguments) {
    std::vector<std::string> local;
    local.reserve(static_cast<std::size_t>(arguments.size()));
    for (const QString& argument : arguments) local.push_back(LocalPath(argument));
    OpenCommandLine(local);
}

void ProjectFile::OpenCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        for (int i = 0; i < 3; ++i) form_.Diagrams().CreateDiagram();
        form_.ActionLog().Clear();
    } else if (arguments.size() == 1) {
        OpenLocal(arguments.front());
    } else {
        form_.ShowMessage(Text("There are too many input files.\r\nIt was expected only one file."));
    }
}

void ProjectFile::Save(SaveContinuation then) {
    std::optional<QString> path = dialogs_->SaveFile(&form_.TopLevel(), Text("Save"), QStringLiteral("quendel"));
    if (!path) {
        if (then) then(false);
        return;
    }
    SaveAfterAsking(LocalPath(*path), std::move(then));
}

void ProjectFile::SaveAfterAsking(const std::string& path, SaveContinuation then) {
    // Writing into the shared file in place would keep its links but could leave it half written;
    // the save stays one step, and the user decides whether the other names may keep the old file.
    if (Files::OtherLinks(path) == 0) {
        const bool saved = SaveToLocal(path);
        if (then) then(saved);
        return;
    }
    form_.Popup([this, path, then](Utils::OverlayPopup& popup) {
        auto* question = new Utils::YesNoControl(
            Text("The file \"%1\" has other names (hard links). Saving makes it a new file, and those names keep "
                 "the old content. Save anyway?")
                .arg(QFile::decodeName(QByteArray::fromStdString(path))));
        question->InitBackground(&form_.RootPanel());
        Utils::OverlayPopup* p = &popup;
        question->NoClick() += Events::Handler<Events::EventArgs>([this, p, then](Events::EventArgs&) {
            form_.Guarded([&] {
                const SaveContinuation done = then;
                p->Close();
                if (done) done(false);
            });
        });
        question->YesClick() += Events::Handler<Events::EventArgs>([this, p, path, then](Events::EventArgs&) {
            form_.Guarded([&] {
                // Closing drops the question and this handler with it.
                const std::string target = path;
                const SaveContinuation done = then;
                p->Close();
                const bool saved = SaveToLocal(target);
                if (done) done(saved);
            });
        });
        popup.SetChild(question);
    });
}

bool ProjectFile::SaveTo(const QString& path) { return SaveToLocal(LocalPath(path)); }

bool ProjectFile::SaveToLocal(const std::string& path) {
    WaitCursor wait;
    try {
        form_.Diagrams().Regulate();
        // The whole file is built in memory; the target is replaced only once it is complete.
        std::string xml = form_.Project().SaveXml();
        ProjectArchive::Write(path, xml);
        form_.ActionLog().MarkSaved();
        UpdateTitle();
        return true;
    } catch (const std::exception& e) {
        form_.ShowMessage(MessageOf(e));
    }
    return false;
}

}  // namespace Tarnwell::UI::Projects
