#pragma once
#include <QString>
#include <optional>

class QWidget;

namespace Tarnwell::UI::Projects {

// The pickers of the file commands; tests answer them without a dialog.
class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // The picked file, or none when the user cancels.
    virtual std::optional<QString> OpenFile(QWidget* parent, const QString& title, const QString& filter) = 0;
    // defaultSuffix is appended to a name typed without one.
    virtual std::optional<QString> SaveFile(QWidget* parent, const QString& title, const QString& defaultSuffix) = 0;
};

// Qt's own (non-native) file dialogs: the same look on every desktop.
class QtFileDialogs final : public IFileDialogs {
public:
    std::optional<QString> OpenFile(QWidget* parent, const QString& title, const QString& filter) override;
    std::optional<QString> SaveFile(QWidget* parent, const QString& title, const QString& defaultSuffix) override;
};

}  // namespace Tarnwell::UI::Projects
