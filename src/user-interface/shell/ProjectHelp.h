#pragma once
#include <QString>
#include <QUrl>
#include <memory>

namespace Tarnwell::UI::Projects {

class ProjectForm;

// Hands a file or a link to the desktop, which opens it with the user's program for it.
class IDesktopLauncher {
public:
    virtual ~IDesktopLauncher() = default;
    // False when the desktop offers no way to open it.
    virtual bool OpenUrl(const QUrl& url) = 0;
};

// The desktop's own opener.
class QtDesktopLauncher final : public IDesktopLauncher {
public:
    bool OpenUrl(const QUrl& url) override;
};

// Help of the main form: the manual, a feedback mail and the About text.
class ProjectHelp {
public:
    // launcher: the desktop's opener when none is given.
    explicit ProjectHelp(ProjectForm& form, std::unique_ptr<IDesktopLauncher> launcher = nullptr);
    ~ProjectHelp();
    ProjectHelp(const ProjectHelp&) = delete;
    ProjectHelp& operator=(const ProjectHelp&) = delete;

    static constexpr const char* SupportAddress = "feedback@example.org";

    // The manual's file name in the language of the texts.
    static QString DocFileName();
    // The program's version as four numbers separated by points.
    static QString Version();
    // "mailto:" with the support address and the subject naming the program and its version.
    static QString FeedbackLink();
    // The heading and the notices of the libraries the program ships with.
    static QString GetAboutText();

    // The manual lies in the parent of the program's directory.
    QString HelpPath(const QString& fileName) const;
    // Opens the manual; a missing file or a desktop that cannot open it is shown in a message.
    void ShowHelp(const QString& fileName);
    void SendFeedback();
    // The About text in the large message overlay, replacing any overlay open.
    void ShowAbout();

    // The folder the manual is looked for beside; the program's own folder by default.
    void SetBaseDirectory(const QString& directory) { baseDirectory_ = directory; }
    void SetLauncher(std::unique_ptr<IDesktopLauncher> launcher);

private:
    void Open(const QUrl& url, const QString& shown);

    ProjectForm& form_;
    std::unique_ptr<IDesktopLauncher> launcher_;
    QString baseDirectory_;
};

}  // namespace Tarnwell::UI::Projects
