#include "user-interface/shell/MainWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QScreen>

#include "user-interface/UiGuard.h"
#include "user-interface/shell/ProjectForm.h"

namespace Tarnwell::UI::Projects {

namespace {

// The program's own picture: a stock filled by a flow, drawn for each size so that it stays
// sharp.
QPixmap IconImage(int size) {
    QPixmap image(size, size);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x5f, 0xa8));
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(s * 0.52, s * 0.28, s * 0.34, s * 0.44));
    p.setBrush(QColor(0x9f, 0xd0, 0xff));
    p.drawRect(QRectF(s * 0.14, s * 0.45, s * 0.38, s * 0.10));
    QPolygonF head;
    head << QPointF(s * 0.40, s * 0.36) << QPointF(s * 0.52, s * 0.50) << QPointF(s * 0.40, s * 0.64);
    p.drawPolygon(head);
    return image;
}

}  // namespace

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 256}) icon.addPixmap(IconImage(size));
    return icon;
}

MainWindow::MainWindow(ProjectForm& form) : form_(form) {
    setWindowTitle(QStringLiteral("Tarnwell"));
    setWindowIcon(AppIcon());
    resize(FirstSize(QGuiApplication::primaryScreen()));
}

// Roomy on a large screen, and never larger than the screen it opens on (a laptop's 768 rows
// less its panel), with room left for the title bar and borders the window manager adds; the
// minimum size still holds on a smaller one.
QSize MainWindow::FirstSize(const QScreen* screen) {
    const QSize roomy(1280, 800), frame(16, 40);
    return screen ? roomy.boundedTo(screen->availableGeometry().size() - frame) : roomy;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    bool close = true;
    Utils::Guarded("MainWindow::closeEvent", [&] { close = form_.OnClosing(); });
    if (!close) {
        event->ignore();
        return;
    }
    event->accept();
    Utils::Guarded("MainWindow::closeEvent", [&] { form_.OnClosed(); });
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    Utils::Guarded("MainWindow::changeEvent", [&] {
        if (isActiveWindow()) form_.OnActivated();
        else form_.OnDeactivated();
    });
}

}  // namespace Tarnwell::UI::Projects
