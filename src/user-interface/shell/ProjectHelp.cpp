/*
 * Builds the manual's path, the feedback link and the About text, and hands files and links to a
 * replaceable desktop launcher. ShowHelp and SendFeedback both end in Open, which turns a refusal
 * by the launcher into a message on the form. ShowAbout needs no launcher: its text goes into an
 * overlay of the form.
 */
#include "user-interface/shell/ProjectHelp.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "user-interface/Overlays.h"
#include "user-interface/shell/ProjectForm.h"

#ifndef TARNWELL_VERSION
// Stands in when the build defines no version. It has to be a string literal, since Version()
// passes it to QStringLiteral.
#define TARNWELL_VERSION "0.0.0.0"
#endif

namespace Tarnwell::UI::Projects {

namespace {

QString Text(const char* text) { return QCoreApplication::translate("ProjectHelp", text); }

}  // namespace

bool QtDesktopLauncher::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

ProjectHelp::ProjectHelp(ProjectForm& form, std::unique_ptr<IDesktopLauncher> launcher)
    : form_(form), launcher_(launcher ? std::move(launcher) : std::make_unique<QtDesktopLauncher>()) {}

ProjectHelp::~ProjectHelp() = default;

void ProjectHelp::SetLauncher(std::unique_ptr<IDesktopLauncher> launcher) {
    // A null argument brings the desktop's opener back, as in the constructor, so launcher_ is
    // never null and Open can call it unchecked.
    launcher_ = launcher ? std::move(launcher) : std::make_unique<QtDesktopLauncher>();
}

QString ProjectHelp::DocFileName() { return Text("Tarnwell.pdf"); }

QString ProjectHelp::Version() { return QStringLiteral(TARNWELL_VERSION); }

QString ProjectHelp::FeedbackLink() {
    return QStringLiteral("mailto:") + QLatin1String(SupportAddress) + QStringLiteral("?subject=Tarnwell v") +
           Version();
}

QString ProjectHelp::GetAboutText() {
    QString notice;
    QFile file(QStringLiteral(":/legal/LegalNotices.txt"));
    // If the resource does not open, notice stays empty and the heading is shown alone.
    if (file.open(QIODevice::ReadOnly)) notice = QString::fromUtf8(file.readAll());
    return QStringLiteral("\n\n====== ") + Text("Legal Notices") + QStringLiteral(" =====\n\n") + notice;
}

QString ProjectHelp::HelpPath(const QString& fileName) const {
    // With "/opt/app/bin/" the slash is cut and the result is "/opt/app/bin/../" plus the file
    // name. The size test keeps a base of "/" from becoming empty.
    QString base = baseDirectory_.isEmpty() ? QCoreApplication::applicationDirPath() : baseDirectory_;
    while (base.size() > 1 && base.endsWith(u'/')) base.chop(1);
    return base + QStringLiteral("/../") + fileName;
}

void ProjectHelp::ShowHelp(const QString& fileName) {
    const QString path = HelpPath(fileName);
    // The desktop's viewer would fail on its own, out of sight; say so here instead.
    if (!QFileInfo(path).isFile()) {
        form_.ShowMessage(Text("The help file was not found: ") + path);
        return;
    }
    // The launcher gets the path with ".." folded away, while a failure message shows it as
    // HelpPath built it.
    Open(QUrl::fromLocalFile(QDir::cleanPath(path)), path);
}

void ProjectHelp::SendFeedback() {
    const QString link = FeedbackLink();
    Open(QUrl(link), link);
}

void ProjectHelp::Open(const QUrl& url, const QString& shown) {
    if (!launcher_->OpenUrl(url)) form_.ShowMessage(Text("The file or link could not be opened: ") + shown);
}

void ProjectHelp::ShowAbout() {
    const QString text = GetAboutText();
    form_.Popup([this, text](Utils::OverlayPopup& popup) {
        auto* message = new Utils::LargeMessageControl(text);
        message->InitBackground(&form_.RootPanel());
        Utils::OverlayPopup* p = &popup;
        message->OKClick() += Events::Handler<Events::EventArgs>([this, p](Events::EventArgs&) {
            form_.Guarded([p] { p->Close(); });
        });
        popup.SetChild(message);
    });
}

}  // namespace Tarnwell::UI::Projects
