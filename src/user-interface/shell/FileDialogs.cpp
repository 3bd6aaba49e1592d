#include "user-interface/shell/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>

namespace Tarnwell::UI::Projects {

namespace {

// The focus comes back to the main window while the picker's modal loop is still ending, and Qt
// then leaves the application with no active window: the form would keep its keys and edit
// commands off (Undo among them) until the user clicked into it. The picker gives the
// activation back as it goes.
void GiveBackActivation(QWidget* parent) {
    QWidget* window = parent ? parent->window() : nullptr;
    if (!window || !window->isVisible()) return;
    window->activateWindow();
    if (QApplication::activeWindow() != window) QApplication::setActiveWindow(window);
}

// Runs the dialog; the activation goes back to the main window however it ends.
bool Run(QFileDialog& dialog, QWidget* parent) {
    const bool accepted = dialog.exec() == QDialog::Accepted;
    GiveBackActivation(parent);
    return accepted && !dialog.selectedFiles().isEmpty();
}

}  // namespace

std::optional<QString> QtFileDialogs::OpenFile(QWidget* parent, const QString& title, const QString& filter) {
    QFileDialog dialog(parent, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    if (!Run(dialog, parent)) return std::nullopt;
    return dialog.selectedFiles().front();
}

std::optional<QString> QtFileDialogs::SaveFile(QWidget* parent, const QString& title, const QString& defaultSuffix) {
    QFileDialog dialog(parent, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!Run(dialog, parent)) return std::nullopt;
    return dialog.selectedFiles().front();
}

}  // namespace Tarnwell::UI::Projects
