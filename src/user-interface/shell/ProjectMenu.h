#pragma once
#include <QMenuBar>
#include <QPointer>
#include <vector>

#include "model/events/Event.h"

class QAction;
class QMenu;

namespace Tarnwell::UI::Documents {
class TableCommand;
}

namespace Tarnwell::UI::Projects {

class ProjectForm;

// The menu bar of the main form. Every item forwards to the file commands, the diagram table or
// the undo log; its enabled state follows their change events. The items show no shortcut: the
// keys are the form's.
class ProjectMenu {
public:
    explicit ProjectMenu(ProjectForm& form);
    ~ProjectMenu();
    ProjectMenu(const ProjectMenu&) = delete;
    ProjectMenu& operator=(const ProjectMenu&) = delete;

    QMenuBar* MenuControl() const { return bar_.data(); }

    QAction* NewModelItem() const { return newModel_; }
    QAction* NewDiagramItem() const { return newDiagram_; }
    QAction* OpenItem() const { return open_; }
    QAction* SaveItem() const { return save_; }
    QAction* SaveAsItem() const { return saveAs_; }
    QAction* UndoItem() const { return undo_; }
    QAction* RedoItem() const { return redo_; }
    QAction* ZoomOutItem() const { return zoomOut_; }
    QAction* ZoomInItem() const { return zoomIn_; }
    QAction* SpecsItem() const { return specs_; }
    QAction* StartItem() const { return start_; }
    QAction* StopItem() const { return stop_; }
    // Built for the developer commands, placed in no menu.
    QAction* GenerateItem() const { return generate_; }
    QAction* DescribeItem() const { return describe_; }

    // "_File" becomes "&File": the letter after the underscore is the access key.
    static QString AccessText(const QString& text);

private:
    QAction* Item(QMenu* menu, const char* text);
    // The item runs the command and is enabled while it can execute.
    QAction* CommandItem(QMenu* menu, const char* text, Documents::TableCommand& command);

    ProjectForm& form_;
    QPointer<QMenuBar> bar_;
    QAction *newModel_, *newDiagram_, *open_, *save_, *saveAs_, *undo_, *redo_, *zoomOut_, *zoomIn_;
    QAction *specs_, *start_, *stop_, *generate_, *describe_;
    std::vector<Events::Subscription> subscriptions_;
};

}  // namespace Tarnwell::UI::Projects
