#pragma once
#include <QWidget>
#include <array>
#include <utility>
#include <vector>

#include "model/events/Event.h"

class QLabel;
class QToolButton;

namespace Tarnwell::UI::Projects {

class ProjectForm;

// The row of picture buttons under the menu bar. Each button calls straight into the file
// commands, the selected document, the undo log, the help or the simulation commands, and its
// state follows theirs. It takes no part in the form's isolation: its buttons stay usable while
// an overlay is open.
class ProjectToolBar final : public QWidget {
public:
    // In the order the buttons are made; Print is made but never placed.
    enum class Button {
        New, Open, Save, Print, Cut, Copy, Paste, Delete, Undo, Redo, ZoomIn, ZoomOut, Feedback, Start, Stop
    };
    static constexpr int ButtonCount = 15;

    explicit ProjectToolBar(ProjectForm& form, QWidget* parent = nullptr);
    ~ProjectToolBar() override;

    QToolButton* ButtonOf(Button button) const { return buttons_[static_cast<std::size_t>(button)]; }
    // The file name of the button's pictures, in both picture sets.
    static const char* ImageFile(Button button);

    // Recomputes every button's state.
    void AdjustToDocuments();

    void NewClick();
    void OpenClick();
    void SaveAllClick();
    void PrintClick() {}
    void CutClick();
    void CopyClick();
    void PasteClick();
    void DeleteClick();
    void UndoClick();
    void RedoClick();
    void ZoomInClick();
    void ZoomOutClick();
    void FeedbackClick();
    void StartClick();
    void StopClick();

private:
    QToolButton* Make(Button button, const char* toolTip, void (ProjectToolBar::*click)());
    void Set(Button button, bool enabled);
    void Subscribe(Events::Multicast<Events::EventArgs>& source, void (ProjectToolBar::*handler)());

    void DocCanScaleUpChanged();
    void DocCanScaleDownChanged();
    void DocCanPrintChanged();
    void DocCanCutChanged();
    void DocCanCopyChanged();
    void DocCanPasteChanged();
    void DocCanDeleteChanged();
    void LogCanUndoChanged();
    void LogCanRedoChanged();
    void LogModifiedChanged();
    void SimCanStopChanged();

    ProjectForm& form_;
    std::array<QToolButton*, ButtonCount> buttons_{};
    std::vector<std::pair<Events::Multicast<Events::EventArgs>*, Events::Handler<Events::EventArgs>>> subscriptions_;
    Events::Handler<Events::EventArgs> canUndo_, canRedo_, modified_;
    Events::Subscription simulation_;
};

}  // namespace Tarnwell::UI::Projects
