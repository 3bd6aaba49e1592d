// The person-like check of the equation editor: the test host with a diagram of three labelled
// boxes that stand for fake variable models (the model node kinds are not there yet), the editor
// in its 550-pixel side column and, under the diagram, a strip with the variables' model text.
// Saves: a selected auxiliary, a pending edit with the form greyed out, the view after Apply, a
// selected rate, and the rate in Russian.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>
#include <cstdio>

#include "equations/EditorHost.h"
#include "equations/VariableBox.h"
#include "model/actions/ActionScopes.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/equations/EquationPanel.h"

using namespace Tarnwell;
using namespace Tarnwell::UI;

namespace {

bool Save(QWidget& window, const QString& path) {
    QCoreApplication::processEvents();
    bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

// Runs the scenes once; suffix names the language.
int Scenes(const QString& dir, bool russian) {
    int failures = 0;
    UI::Testing::EditorHost h;
    auto& aux = h.Make<UI::Testing::FakeVariableModel>("growth_rate");
    aux.Load("0.05 * population");
    aux.SetDescription(std::string("The share of the population added each year."));
    aux.parameters.Add("population");
    aux.parameters.Add("birth_fraction");
    auto& rate = h.Make<UI::Testing::FakeRate>("births");
    rate.Load("population * growth_rate");
    rate.parameters.Add("population");
    rate.parameters.Add("growth_rate");
    auto& stock = h.Make<UI::Testing::FakeStock>("population");
    stock.Load("1000");

    auto g = h.project.AddDiagram("Population");
    std::shared_ptr<UI::Testing::VariableBox> boxes[3];
    {
        Actions::LoggingSuspension quiet(static_cast<Actions::IActionLogger&>(*g));
        boxes[0] = UI::Testing::AddVariableBox(*g, stock, "s", "population", 60, 60);
        boxes[1] = UI::Testing::AddVariableBox(*g, rate, "r", "births", 300, 60);
        boxes[2] = UI::Testing::AddVariableBox(*g, aux, "a", "growth_rate", 300, 200);
    }
    QTabWidget* tabs = h.host.Table().TabControl();
    tabs->setCurrentIndex(tabs->indexOf(h.host.Table().GetDiagramTab(*g)->TabItem()));
    auto* text = new QPlainTextEdit(h.host.Window().centralWidget());
    text->setReadOnly(true);
    text->setFixedHeight(90);
    h.host.Window().centralWidget()->layout()->addWidget(text);
    auto select = [&](int i) {
        g->SelectedNodes().Clear();
        g->SelectedNodes().Add(boxes[i]);
        QApplication::processEvents();
        h.Editor().Activate();
    };
    auto refresh = [&] {
        QString t;
        for (UI::Testing::FakeVariableModel* m : {static_cast<UI::Testing::FakeVariableModel*>(&stock),
                                              static_cast<UI::Testing::FakeVariableModel*>(&rate), &aux}) {
            const QString name = QString::fromStdString(Names::NamePath::ToString(m->GetVariable()->Name()));
            t += (m->ExpressionInitial() ? QStringLiteral("init (") + name + u')' : name) + QStringLiteral(" = ") +
                 QString::fromStdString(m->Expression().value_or("?")) + u'\n';
        }
        text->setPlainText(t);
    };
    for (UI::Testing::FakeVariableModel* m : {static_cast<UI::Testing::FakeVariableModel*>(&stock),
                                          static_cast<UI::Testing::FakeVariableModel*>(&rate), &aux})
        m->Event(Names::Variables::VariableModelEvent::ExpressionChanged) +=
            Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { refresh(); });
    refresh();
    QWidget& window = h.host.Window();
    const QString sfx = russian ? QStringLiteral("-ru") : QString();

    if (!russian) {
        select(2);
        failures += !Save(window, dir + QStringLiteral("/equation-auxiliary.png"));
        QTest::keyClicks(&h.Editor().EquationPage().EquationBox(), QStringLiteral(" + 0.01"));
        failures += !Save(window, dir + QStringLiteral("/equation-pending.png"));
        h.Editor().ApplyButton().click();
        failures += !Save(window, dir + QStringLiteral("/equation-applied.png"));
    }
    select(1);
    // A construct with its description beside the list.
    auto& constructs = h.Editor().EquationPage().Assistant().Panel().List();
    constructs.setCurrentRow(47);
    constructs.scrollToItem(constructs.currentItem());
    failures += !Save(window, dir + QStringLiteral("/equation-rate") + sfx + QStringLiteral(".png"));
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // The constructs' descriptions are built once, in the language installed first: one
    // language per run.
    const bool russian = argc > 2 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("ru");
    QTranslator ui, equations;
    if (russian && ui.load(QStringLiteral(":/i18n/user-interface_ru.qm"))) app.installTranslator(&ui);
    if (russian && equations.load(QStringLiteral(":/i18n/equations_ru.qm"))) app.installTranslator(&equations);
    const int failures = Scenes(dir, russian);
    return failures == 0 ? 0 : 1;
}
