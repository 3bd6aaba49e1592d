/*
 * Checks that the texts a model diagram shows follow the interface language, using a diagram with
 * one variable and an inner scope that switches the whole process to Russian. Inside that scope
 * task texts are looked up by key, then read from the diagram after its equation is broken, then
 * read as a text line of a control fed by an adapter server. One lookup after the scope shows that
 * English is back.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "ModelTesting.h"
#include "diagram-nodes/i18n/UiTranslations.h"
#include "diagram-nodes/text/ModelNavigator.h"
#include "diagram-nodes/text/ModelTextNodes.h"
#include "model/names/AdapterServer.h"
#include "model/utils/UiCulture.h"

namespace Tarnwell::Testing {
namespace {

// Russian while it lives, English again after.
struct Russian {
    Russian() {
        SetUiCulture(UiCulture::Russian);
        installed = I18n::InstallTranslators(*QCoreApplication::instance(), "ru");
    }
    // Also runs when the ASSERT_GE below leaves the test early, so Russian does not leak into the
    // tests that follow.
    ~Russian() {
        I18n::RemoveTranslators(*QCoreApplication::instance());
        SetUiCulture(UiCulture::English);
    }
    int installed = 0;
};

TEST(TranslationTest, TasksAndErrorLinesComeFromTheRussianTables) {
    ModelDiagram d;
    auto a = d.Aux("a", "1 +");
    {
        Russian ru;
        ASSERT_GE(ru.installed, 1);
        using C = Diagrams::Equations::Nodes::ComputationalNode;
        struct Row {
            const char* key;
            const char* text;
        };
        const Row rows[] = {
            {"undefinedVariable", "Уравнение переменной должно быть определено"},
            {"mistakenVariable", "В уравнении переменной есть синтаксическая ошибка"},
            {"unresolvedVariable", "Переменную невозможно вычислить"},
            {"disconnectedVariable", "Переменная ссылается на несуществующую переменную"},
            {"duplicatedNames", "Есть повторяющиеся аргументы"},
            {"mismatchedNames", "Уравнение переменной не согласовано со связями"},
        };
        for (const Row& row : rows) EXPECT_EQ(C::TaskText(row.key), row.text) << row.key;
        a->SetExpressionText("2 +");
        EXPECT_EQ(d.TaskTexts(), (std::vector<std::string>{"0/1 В уравнении переменной есть синтаксическая ошибка (Model.a)"}));
        Names::AdapterServer server(static_cast<Names::INameSpace*>(d.g.get()));
        server.Activate();
        UI::Models::ModelControlBase control;
        control.Navigator().SetAdapterServer(&server);
        // The carets stand under the error's column, and the language's message is Russian too.
        QCoreApplication::processEvents();
        // "2 +" has three characters, so its end is column 4: the column counts within the
        // expression, not within the lead, which also holds "a = ".
        EXPECT_EQ(control.Lines()[2].Node->Text(),
                  "^^^ переменная не определена. Незавершённое выражение (строка 1, столбец 4, в конце уравнения)");
        EXPECT_EQ(control.Lines()[2].Node->Lead(), "a = 2 +");
        // Detaches the navigator while both the server and the control are still alive.
        control.Navigator().SetAdapterServer(nullptr);
    }
    EXPECT_EQ(Diagrams::Equations::Nodes::ComputationalNode::TaskText("undefinedVariable"),
              "The variable equation must be defined");
}

}  // namespace
}  // namespace Tarnwell::Testing
