// Turns a manual written in Markdown into a PDF: manual-pdf <source.md> <target.pdf>.
// Runs at build time on the offscreen platform; it needs no display and downloads nothing.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: manual-pdf <source.md> <target.pdf>\n");
        return 2;
    }
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "manual-pdf: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QString markdown = QString::fromUtf8(source.readAll());

    QTextDocument document;
    QFont font(QStringLiteral("Inter"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(10.5);
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    QString title = markdown.section(u'\n', 0, 0);
    if (title.startsWith(QStringLiteral("# "))) title = title.mid(2);
    document.setMetaInformation(QTextDocument::DocumentTitle, title);

    // Written beside the target first: a failed run leaves no half-made manual.
    QSaveFile target(args[2]);
    if (!target.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "manual-pdf: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    {
        QPdfWriter writer(&target);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tarnwell"));
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter));
        // An unpaginated document is laid out for the writer's pages and numbered.
        document.print(&writer);
    }
    if (!target.commit()) {
        std::fprintf(stderr, "manual-pdf: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
