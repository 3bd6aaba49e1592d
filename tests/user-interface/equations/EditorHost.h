#pragma once
#include <QApplication>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "equations/FakeVariableModel.h"
#include "support/FakePage.h"
#include "support/TestHost.h"
#include "user-interface/equations/EquationEditor.h"

namespace Tarnwell::UI::Testing {

// The test host with the equation editor in a 550-pixel side column, as the main form places
// it, and a page whose selected element the test sets. Models made through Make outlive the
// editor.
struct EditorHost {
    TestProject project;
    std::vector<std::unique_ptr<FakeVariableModel>> models;
    TestHost host{project};
    FakePage page{QStringLiteral("Model")};
    Equations::EquationEditorTool* tool = nullptr;

    EditorHost() {
        QWidget* central = host.Window().centralWidget();
        auto* column = static_cast<QVBoxLayout*>(central->layout());
        QTabWidget* tabs = host.Table().TabControl();
        column->removeWidget(tabs);
        auto* row = new QHBoxLayout();
        row->addWidget(tabs, 1);
        tool = new Equations::EquationEditorTool(central);
        tool->setFixedWidth(550);
        row->addSpacing(5);
        row->addWidget(tool);
        column->addLayout(row);
        tabs->addTab(page.TabItem(), page.ExportName());
        host.Table().Register(&page);
        tabs->setCurrentIndex(tabs->count() - 1);
        Editor().Monitor().SetMonitoring(true);
        Editor().SetProjectForm(&host);
        host.Isolation().Add(&Editor());
        host.Window().resize(1300, 860);
        host.Window().show();
        QApplication::processEvents();
    }
    ~EditorHost() {
        Editor().SetProjectForm(nullptr);
        host.Isolation().Remove(&Editor());
        delete tool;
        host.Table().Unregister(&page);
    }

    Equations::EquationEditor& Editor() const { return tool->Editor(); }

    template <class T, class... A>
    T& Make(A&&... a) {
        auto m = std::make_unique<T>(std::forward<A>(a)..., &project.log);
        T& r = *m;
        models.push_back(std::move(m));
        return r;
    }

    // Selects a model (or nothing) and lets the posted synchronisation run.
    void Select(V::VariableModel* m) {
        page.selected = m ? Documents::DocumentElement(m) : Documents::DocumentElement();
        page.OnSelectedElementChanged(Events::EventArgs::Empty());
        QApplication::processEvents();
    }
};

}  // namespace Tarnwell::UI::Testing
