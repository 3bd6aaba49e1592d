// Turns a manual written in Markdown into a PDF:
//   manual-pdf <source.md> <target.pdf> <pictures folder> [ru]
// A line "{{reference}}" of the source becomes the language reference, made from the reference
// table and the constructs list of the equation editor in the manual's language; images are read
// from the pictures folder. Beside the PDF it writes <target>.names, one line per reference entry
// (name, a tab, its example), for the check that every entry reached the PDF. Runs at build time
// on the offscreen platform; it needs no display and downloads nothing.
#include <QColor>
#include <QFile>
#include <QFont>
#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "user-interface/equations/LexemeTable.h"
#include "user-interface/equations/ReferenceTable.h"
#include "user-interface/shell/Startup.h"

namespace {

using namespace Tarnwell::UI::Equations;

QString Tr(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

// Plain text inside Markdown: the characters that would start emphasis, links or HTML are escaped.
QString Escaped(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (QStringLiteral("\\`*_[]<>#|").contains(c)) out += u'\\';
        out += c;
    }
    return out;
}

// A code span that may hold backticks of its own.
QString Code(const QString& text) { return QStringLiteral("`` ") + text + QStringLiteral(" ``"); }

QString Reference(bool russian) {
    const QString returns = russian ? QStringLiteral("Результат: ") : QStringLiteral("Returns: ");
    const QString example = russian ? QStringLiteral("Пример: ") : QStringLiteral("Example: ");
    QString md;
    int group = -1;
    for (const ReferenceRow& row : ReferenceRows()) {
        if (static_cast<int>(row.Group) != group) {
            group = static_cast<int>(row.Group);
            md += QStringLiteral("### ") + Tr("Reference", ReferenceGroupTitle(row.Group)) + QStringLiteral("\n\n");
        }
        md += QStringLiteral("#### ") + QString::fromUtf8(row.Name) + QStringLiteral("\n\n");
        const std::string name = row.Name;
        bool any = false;
        for (const LexemeRow& lexeme : LexemeRows()) {
            const std::string text = lexeme.Text;
            if (text != name && text.rfind(name + "(", 0) != 0) continue;
            any = true;
            QString description = Tr("Lexemes", lexeme.Description).trimmed();
            description.replace(QStringLiteral("\n\n"), QStringLiteral("\n\n    "));
            md += QStringLiteral("- ") + Code(QString::fromUtf8(lexeme.Text)) + QStringLiteral(": ") + Escaped(description) + QStringLiteral("\n");
        }
        if (!any && row.Form)
            md += QStringLiteral("- ") + Code(QString::fromUtf8(row.Form)) + QStringLiteral(": ") + Escaped(Tr("Reference", row.Description)) +
                  QStringLiteral("\n");
        md += QStringLiteral("\n") + returns + Escaped(Tr("Reference", ReferenceValueText(row.Value))) + QStringLiteral(".  \n");
        md += example + Code(QString::fromUtf8(row.Example)) + QStringLiteral("\n\n");
    }
    return md;
}

// Pictures wider than the text are shown at the text's width; each heading of the first level
// after the title starts a page. The lines of code blocks (one equation each) wrap, indented,
// so that a long block chain stays whole on the page.
void Arrange(QTextDocument& document, double textWidth) {
    QTextCursor cursor(&document);
    bool first = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().hasProperty(QTextFormat::BlockCodeFence) || block.blockFormat().nonBreakableLines()) {
            QTextBlockFormat format = block.blockFormat();
            format.setNonBreakableLines(false);
            format.setLeftMargin(format.leftMargin() + 12);
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format);
        }
        if (block.blockFormat().headingLevel() == 1) {
            if (!first) {
                QTextBlockFormat format = block.blockFormat();
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                cursor.setPosition(block.position());
                cursor.setBlockFormat(format);
            }
            first = false;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            // The document does not read files itself: each picture is loaded from the folder.
            const QImage picture(document.baseUrl().resolved(QUrl(image.name())).toLocalFile());
            if (picture.isNull()) throw std::runtime_error("cannot read the picture " + image.name().toStdString());
            document.addResource(QTextDocument::ImageResource, QUrl(image.name()), picture);
            const double width = std::min<double>(picture.width() * 0.5, textWidth);
            image.setWidth(width);
            image.setHeight(width * picture.height() / picture.width());
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
    // Tables with single rules and some room in their cells.
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table) continue;
        QTextTableFormat format = table->format();
        format.setBorderCollapse(true);
        format.setCellPadding(3);
        format.setBorderBrush(QColor(0x99, 0x99, 0x99));
        table->setFormat(format);
    }
}

bool Write(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(bytes);
    return file.commit();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4 || args.size() > 5) {
        std::fprintf(stderr, "usage: manual-pdf <source.md> <target.pdf> <pictures folder> [ru]\n");
        return 2;
    }
    const bool russian = args.size() == 5 && args[4] == QStringLiteral("ru");
    Tarnwell::UI::Projects::Startup::InstallTranslations(app, russian ? QLocale(QLocale::Russian, QLocale::Russia)
                                                                      : QLocale(QLocale::English));
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "manual-pdf: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    QString markdown = QString::fromUtf8(source.readAll());
    markdown.replace(QStringLiteral("{{reference}}"), Reference(russian));

    QTextDocument document;
    QFont font(QStringLiteral("Inter"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(10.5);
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setBaseUrl(QUrl::fromLocalFile(args[3] + QStringLiteral("/")));
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    QString title = markdown.section(u'\n', 0, 0);
    if (title.startsWith(QStringLiteral("# "))) title = title.mid(2);
    document.setMetaInformation(QTextDocument::DocumentTitle, title);

    QByteArray names;
    for (const ReferenceRow& row : ReferenceRows()) names += QByteArray(row.Name) + '\t' + row.Example + '\n';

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
        // The text is 170 mm wide; printing lays the document out in points of 72 to the inch.
        try {
            Arrange(document, 170 / 25.4 * 72);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "manual-pdf: %s\n", e.what());
            return 1;
        }
        // An unpaginated document is laid out for the writer's pages and numbered.
        document.print(&writer);
    }
    if (!target.commit() || !Write(args[2] + QStringLiteral(".names"), names)) {
        std::fprintf(stderr, "manual-pdf: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
