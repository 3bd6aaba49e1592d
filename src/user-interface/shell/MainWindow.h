#pragma once
#include <QIcon>
#include <QWidget>

class QScreen;

namespace Tarnwell::UI::Projects {

class ProjectForm;

// The window icon in every size the desktops ask for.
QIcon AppIcon();

// The program's one window: its content is the form's root panel, and it hands its closing and
// activation to the form.
class MainWindow final : public QWidget {
public:
    explicit MainWindow(ProjectForm& form);

    // The size the window opens at on the given screen (none: no screen known).
    static QSize FirstSize(const QScreen* screen);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ProjectForm& form_;
};

}  // namespace Tarnwell::UI::Projects
