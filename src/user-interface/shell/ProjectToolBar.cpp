/*
 * Builds the row of picture buttons, places them in groups and keeps their enabled state in step
 * with the diagrams, the undo log and the simulation. The constructor makes every button first,
 * then lays them out, subscribes to the change events and finally reads all states once through
 * AdjustToDocuments. A change event carries no value used here: its handler asks the source again
 * and passes the answer to Set. A click runs the other way, through the form's Guarded into a
 * click method that calls the matching command. The destructor takes the handlers off their
 * sources again.
 */
#include "user-interface/shell/ProjectToolBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

#include "user-interface/DiagramTable.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/ProjectHelp.h"
#include "user-interface/shell/ProjectSimulation.h"

namespace Tarnwell::UI::Projects {

namespace {

// Every tool tip, for the translation tools.
[[maybe_unused]] const char* const texts[] = {
    QT_TRANSLATE_NOOP("ProjectToolBar", "New"),       QT_TRANSLATE_NOOP("ProjectToolBar", "Open"),
    QT_TRANSLATE_NOOP("ProjectToolBar", "Save All"),  QT_TRANSLATE_NOOP("ProjectToolBar", "Cut"),
    QT_TRANSLATE_NOOP("ProjectToolBar", "Copy"),      QT_TRANSLATE_NOOP("ProjectToolBar", "Paste"),
    QT_TRANSLATE_NOOP("ProjectToolBar", "Delete"),    QT_TRANSLATE_NOOP("ProjectToolBar", "Undo"),
    QT_TRANSLATE_NOOP("ProjectToolBar", "Redo"),      QT_TRANSLATE_NOOP("ProjectToolBar", "Zoom In"),
    QT_TRANSLATE_NOOP("ProjectToolBar", "Zoom Out"),  QT_TRANSLATE_NOOP("ProjectToolBar", "Print"),
    QT_TRANSLATE_NOOP("ProjectToolBar", "Feedback"),  QT_TRANSLATE_NOOP("ProjectToolBar", "Start Simulation"),
    QT_TRANSLATE_NOOP("ProjectToolBar", "Stop Simulation"),
};

// Indexed by the Button value, so the order must follow the enum and not the order on screen:
// Button::Print is 3 and gives Print.png. An entry left out would still compile and leave a null
// name at the end.
constexpr const char* imageFiles[ProjectToolBar::ButtonCount] = {
    "New.png",  "Open.png", "SaveAll.png", "Print.png", "Cut.png",     "Copy.png",     "Paste.png", "Delete.png",
    "Undo.png", "Redo.png", "ZoomIn.png",  "ZoomOut.png", "Feedback.png", "Start.png", "Stop.png",
};

// The normal picture, and the disabled one for the icon's Disabled mode.
QIcon ButtonIcon(const char* file) {
    QIcon icon;
    const QString name = QString::fromLatin1(file);
    // Both folders use the same file name. With a Disabled picture in the icon, Qt swaps pictures
    // by itself when the button's enabled state changes; without one it would derive a greyed
    // picture from the normal one.
    icon.addFile(QStringLiteral(":/icons/toolbar/") + name, QSize(24, 24), QIcon::Normal);
    icon.addFile(QStringLiteral(":/icons/toolbar-disabled/") + name, QSize(24, 24), QIcon::Disabled);
    return icon;
}

}  // namespace

const char* ProjectToolBar::ImageFile(Button button) { return imageFiles[static_cast<std::size_t>(button)]; }

// Creates one button as a child of the tool bar, which deletes it, and stores it in buttons_ under
// its enum value. The button is not in the layout yet; the constructor places it later through
// ButtonOf.
QToolButton* ProjectToolBar::Make(Button button, const char* toolTip, void (ProjectToolBar::*click)()) {
    auto* b = new QToolButton(this);
    b->setIcon(ButtonIcon(ImageFile(button)));
    b->setIconSize(QSize(24, 24));
    // A click leaves the keyboard focus where it was, for instance in the diagram being edited.
    b->setFocusPolicy(Qt::NoFocus);
    // The text arrives in a variable, which the translation tools can't extract, so a text passed
    // to Make must also stand in the texts table above.
    b->setToolTip(QCoreApplication::translate("ProjectToolBar", toolTip));
    // Drops the four characters of ".png", so SaveAll.png names the button "SaveAll". A picture
    // with a longer extension would leave part of it in the name.
    b->setObjectName(QString::fromLatin1(ImageFile(button)).chopped(4));
    connect(b, &QToolButton::clicked, this, [this, click] { form_.Guarded([this, click] { (this->*click)(); }); });
    buttons_[static_cast<std::size_t>(button)] = b;
    return b;
}

ProjectToolBar::ProjectToolBar(ProjectForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName(QStringLiteral("projectToolBar"));
    // White buttons with a margin of 3 around the picture; a frame shows under the pointer.
    setStyleSheet(QStringLiteral(
        "QToolButton { background: white; padding: 3px; border: 1px solid transparent; border-radius: 2px; }"
        "QToolButton:hover { background: #eef4fc; border-color: #9fb8d8; }"
        "QToolButton:pressed { background: #dbe7f7; }"));
    // All fifteen are made before anything else uses them: ButtonOf gives null for a button not
    // made yet, and Set calls through that pointer without a check.
    Make(Button::New, "New", &ProjectToolBar::NewClick);
    Make(Button::Open, "Open", &ProjectToolBar::OpenClick);
    Make(Button::Save, "Save All", &ProjectToolBar::SaveAllClick);
    // Made although it is never placed, because DocCanPrintChanged sets its state. It has to be
    // hidden, as a child outside the layout would otherwise show in the corner on top of the other
    // buttons.
    Make(Button::Print, "Print", &ProjectToolBar::PrintClick)->hide();
    Make(Button::Cut, "Cut", &ProjectToolBar::CutClick);
    Make(Button::Copy, "Copy", &ProjectToolBar::CopyClick);
    Make(Button::Paste, "Paste", &ProjectToolBar::PasteClick);
    Make(Button::Delete, "Delete", &ProjectToolBar::DeleteClick);
    Make(Button::Undo, "Undo", &ProjectToolBar::UndoClick);
    Make(Button::Redo, "Redo", &ProjectToolBar::RedoClick);
    Make(Button::ZoomIn, "Zoom In", &ProjectToolBar::ZoomInClick);
    Make(Button::ZoomOut, "Zoom Out", &ProjectToolBar::ZoomOutClick);
    Make(Button::Feedback, "Feedback", &ProjectToolBar::FeedbackClick);
    Make(Button::Start, "Start Simulation", &ProjectToolBar::StartClick);
    Make(Button::Stop, "Stop Simulation", &ProjectToolBar::StopClick);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(1);
    // A separator is a disabled blank label: a small gap between groups.
    auto separator = [this, row] {
        auto* gap = new QLabel(QStringLiteral(" "), this);
        gap->setObjectName(QStringLiteral("separator"));
        gap->setEnabled(false);
        row->addWidget(gap);
    };
    // The order of these calls is the order on screen, and it may differ from the enum: Zoom Out
    // stands before Zoom In here.
    auto add = [this, row](Button b) { row->addWidget(ButtonOf(b)); };
    add(Button::New);
    add(Button::Open);
    add(Button::Save);
    separator();
    add(Button::Cut);
    add(Button::Copy);
    add(Button::Paste);
    add(Button::Delete);
    separator();
    add(Button::Undo);
    add(Button::Redo);
    separator();
    add(Button::Start);
    add(Button::Stop);
    separator();
    add(Button::ZoomOut);
    add(Button::ZoomIn);
    separator();
    add(Button::Feedback);
    // Takes up the spare width, so the buttons stay packed at the left when the window grows.
    row->addStretch(1);

    auto& table = form_.Diagrams();
    Subscribe(table.CanScaleUpChanged(), &ProjectToolBar::DocCanScaleUpChanged);
    Subscribe(table.CanScaleDownChanged(), &ProjectToolBar::DocCanScaleDownChanged);
    Subscribe(table.CanPrintChanged(), &ProjectToolBar::DocCanPrintChanged);
    Subscribe(table.CanCutChanged(), &ProjectToolBar::DocCanCutChanged);
    Subscribe(table.CanCopyChanged(), &ProjectToolBar::DocCanCopyChanged);
    Subscribe(table.CanPasteChanged(), &ProjectToolBar::DocCanPasteChanged);
    Subscribe(table.CanDeleteChanged(), &ProjectToolBar::DocCanDeleteChanged);
    Subscribe(table.BlocksUndoChanged(), &ProjectToolBar::LogCanUndoChanged);
    Subscribe(table.BlocksRedoChanged(), &ProjectToolBar::LogCanRedoChanged);
    auto& log = form_.ActionLog();
    // The log has its own add and remove methods, so these handlers bypass Subscribe and are kept
    // as members for the destructor to hand back.
    canUndo_ = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { LogCanUndoChanged(); });
    canRedo_ = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { LogCanRedoChanged(); });
    modified_ = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { LogModifiedChanged(); });
    log.AddCanUndoChanged(canUndo_);
    log.AddCanRedoChanged(canRedo_);
    log.AddModifiedChanged(modified_);
    // One event is enough for two buttons, since Start and Stop are both derived from CanStop.
    simulation_ = form_.Simulation().Subscribe(&ProjectSimulation::CanStopChanged, [this] { SimCanStopChanged(); });
    // The events report only later changes, so the first state is read here, once every button
    // exists.
    AdjustToDocuments();
}

// Runs before the base class deletes the buttons, so no handler can reach a button that is gone.
// The diagram table and the log are both used here and must outlive the tool bar.
ProjectToolBar::~ProjectToolBar() {
    simulation_.Reset();
    for (auto& [source, handler] : subscriptions_) *source -= handler;
    auto& log = form_.ActionLog();
    log.RemoveCanUndoChanged(canUndo_);
    log.RemoveCanRedoChanged(canRedo_);
    log.RemoveModifiedChanged(modified_);
}

// Keeps the source's address together with the handler, because the destructor needs both to undo
// the subscription. The source must therefore stay at the same address for the life of the tool
// bar.
void ProjectToolBar::Subscribe(Events::Multicast<Events::EventArgs>& source, void (ProjectToolBar::*handler)()) {
    Events::Handler<Events::EventArgs> h([this, handler](Events::EventArgs&) { (this->*handler)(); });
    source += h;
    subscriptions_.emplace_back(&source, h);
}

// A disabled button ignores the pointer and shows its disabled picture through the icon.
void ProjectToolBar::Set(Button button, bool enabled) { ButtonOf(button)->setEnabled(enabled); }

void ProjectToolBar::AdjustToDocuments() {
    // These three depend on no state, and nothing else here changes them. The rest reuse the event
    // handlers, which can be called at any time because they read the current value.
    Set(Button::New, true);
    Set(Button::Open, true);
    Set(Button::Feedback, true);
    LogModifiedChanged();
    DocCanPrintChanged();
    DocCanCutChanged();
    DocCanCopyChanged();
    DocCanPasteChanged();
    DocCanDeleteChanged();
    LogCanUndoChanged();
    LogCanRedoChanged();
    DocCanScaleUpChanged();
    DocCanScaleDownChanged();
    SimCanStopChanged();
}

void ProjectToolBar::DocCanScaleUpChanged() { Set(Button::ZoomIn, form_.Diagrams().CanScaleUp()); }
void ProjectToolBar::DocCanScaleDownChanged() { Set(Button::ZoomOut, form_.Diagrams().CanScaleDown()); }
void ProjectToolBar::DocCanPrintChanged() { Set(Button::Print, form_.Diagrams().CanPrint()); }
void ProjectToolBar::DocCanCutChanged() { Set(Button::Cut, form_.Diagrams().CanCut()); }
void ProjectToolBar::DocCanCopyChanged() { Set(Button::Copy, form_.Diagrams().CanCopy()); }
void ProjectToolBar::DocCanPasteChanged() { Set(Button::Paste, form_.Diagrams().CanPaste()); }
void ProjectToolBar::DocCanDeleteChanged() { Set(Button::Delete, form_.Diagrams().CanDelete()); }

// Answers to two events, the log's CanUndoChanged and the table's BlocksUndoChanged, and needs
// both conditions. With an action to undo but the table blocking, the button is off; when the
// block ends, the table's event turns it on again.
void ProjectToolBar::LogCanUndoChanged() {
    Set(Button::Undo, form_.ActionLog().CanUndo() && !form_.Diagrams().BlocksUndo());
}

void ProjectToolBar::LogCanRedoChanged() {
    Set(Button::Redo, form_.ActionLog().CanRedo() && !form_.Diagrams().BlocksRedo());
}

// Unlike the menu's Save, the button shows whether there is anything unsaved.
void ProjectToolBar::LogModifiedChanged() { Set(Button::Save, form_.ActionLog().Modified()); }

// Exactly one of the two is enabled at a time. Start doesn't follow CanStart, so it stays usable
// for an unresolved model, where Launch answers with a message.
void ProjectToolBar::SimCanStopChanged() {
    const bool canStop = form_.Simulation().CanStop();
    Set(Button::Start, !canStop);
    Set(Button::Stop, canStop);
}

void ProjectToolBar::NewClick() { form_.File().New(); }
void ProjectToolBar::OpenClick() { form_.File().Open(); }
void ProjectToolBar::SaveAllClick() { form_.File().Save(); }

// The edit and zoom clicks act on the selected document, and do nothing when there is none.
void ProjectToolBar::CutClick() {
    if (auto* d = form_.Diagrams().SelectedDocument()) d->Cut();
}
void ProjectToolBar::CopyClick() {
    if (auto* d = form_.Diagrams().SelectedDocument()) d->Copy();
}
void ProjectToolBar::PasteClick() {
    if (auto* d = form_.Diagrams().SelectedDocument()) d->Paste();
}
void ProjectToolBar::DeleteClick() {
    if (auto* d = form_.Diagrams().SelectedDocument()) d->Delete();
}
void ProjectToolBar::ZoomInClick() {
    if (auto* d = form_.Diagrams().SelectedDocument()) d->ScaleUp();
}
void ProjectToolBar::ZoomOutClick() {
    if (auto* d = form_.Diagrams().SelectedDocument()) d->ScaleDown();
}

// Asks the log again at the click, so a call with nothing to undo has no effect. RedoClick does
// the same.
void ProjectToolBar::UndoClick() {
    if (form_.ActionLog().CanUndo()) form_.ActionLog().Undo();
}
void ProjectToolBar::RedoClick() {
    if (form_.ActionLog().CanRedo()) form_.ActionLog().Redo();
}

void ProjectToolBar::FeedbackClick() { form_.Help().SendFeedback(); }

// Launch rather than Start, since Launch is the one that deals with an unresolved model.
void ProjectToolBar::StartClick() { form_.Simulation().Launch(); }

void ProjectToolBar::StopClick() {
    if (form_.Simulation().CanStop()) form_.Simulation().Stop();
}

}  // namespace Tarnwell::UI::Projects
