#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/events/Event.h"
#include "model/names/NameEvents.h"


namespace Tarnwell::UI::Documents {
class TableCommand;
}

namespace Tarnwell::UI::Projects {

class IFileDialogs;
class ProjectForm;

// The file commands of the main form: New, Open, Save and Save As, and the command line. A
// model keeps no file name, so every save asks for one. Unsaved changes are never dropped
// without the question, and every failure is shown in a message overlay.
class ProjectFile {
public:
    ProjectFile(ProjectForm& form, std::unique_ptr<IFileDialogs> dialogs);
    ~ProjectFile();
    ProjectFile(const ProjectFile&) = delete;
    ProjectFile& operator=(const ProjectFile&) = delete;

    // Gets the answer true once a save has gone through.
    using SaveContinuation = std::function<void(bool saved)>;

    void New();
    void Open();
    void Save(SaveContinuation then = nullptr);
    void SaveAs(SaveContinuation then = nullptr) { Save(std::move(then)); }
    // The command line: no argument makes three diagrams, one opens that file, more are refused.
    // The arguments are the bytes the program was given: a name need not be UTF-8.
    void OpenCommandLine(const std::vector<std::string>& arguments);
    void OpenMany(const QStringList& arguments);
    // Reads the file into the cleared model. A file that is no project (not a regular file, not
    // gzip, not well-formed XML, no project, a newer version) is refused before the model is
    // cleared; after that, what was read before an error stays. False on an error, which the
    // message overlay shows.
    bool OpenPath(const QString& path);
    // The same for a path in the system's bytes, kept as they are.
    bool OpenLocal(const std::string& path);
    // Writes the model to the file, replacing it only once the whole file is ready. A symbolic
    // link is followed: its target gets the content and the link stays.
    bool SaveTo(const QString& path);
    bool SaveToLocal(const std::string& path);

    // Ctrl+S: while the model has unsaved changes.
    Documents::TableCommand& SaveCommand() { return *saveCommand_; }
    // Ctrl+O: always.
    Documents::TableCommand& OpenCommand() { return *openCommand_; }

    // The model's name, " - " and the product name.
    QString ProjectTitle() const;
    // The save question, then cont(true) to go on, or cont(false) when a save was asked for and
    // did not go through.
    void IsSaved(const std::function<void(bool)>& cont);

private:
    // A save to a file with other hard links parts them from it (the save replaces the file as
    // one step): the user is asked first, and No saves nothing.
    void SaveAfterAsking(const std::string& path, SaveContinuation then);
    void NewImpl();
    void CloseOverlay();
    void EndGestures();
    void ClearModel();
    // After the model is cleared and its history dropped: the computations of the model gone
    // free what they held.
    void ReleaseClearedModel();
    void InitializeModel();
    void SelectFirstTab();
    void UpdateTitle();

    ProjectForm& form_;
    std::unique_ptr<IFileDialogs> dialogs_;
    Events::Multicast<Events::EventArgs> saveChanged_, openChanged_;
    std::unique_ptr<Documents::TableCommand> saveCommand_, openCommand_;
    Events::Handler<Events::EventArgs> modifiedChanged_;
    Names::NameChangeHandler renamed_;
};

}  // namespace Tarnwell::UI::Projects
