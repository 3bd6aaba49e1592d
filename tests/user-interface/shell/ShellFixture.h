#pragma once
// The main form over a temporary folder with pickers answered by the test, shared by the shell's
// test files.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include "model/variables/solutions/Solution.h"
#include "support/OverlayProbe.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/Overlays.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/ProjectForm.h"

namespace Tarnwell::UI::Projects::ShellTesting {

// The pickers answered by the test: the next path each gives, or none for a cancel.
struct FakeDialogs final : IFileDialogs {
    std::optional<QString> open, save;
    int openCalls = 0, saveCalls = 0;
    std::optional<QString> OpenFile(QWidget*, const QString&, const QString& filter) override {
        ++openCalls;
        lastFilter = filter;
        return open;
    }
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString& suffix) override {
        ++saveCalls;
        lastSuffix = suffix;
        return save;
    }
    QString lastFilter, lastSuffix;
};

inline QByteArray Bytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class ShellTest : public ::testing::Test {
protected:
    ShellTest() {
        auto d = std::make_unique<FakeDialogs>();
        dialogs = d.get();
        form = std::make_unique<ProjectForm>(
            [](Tarnwell::Projects::Project& p) -> std::unique_ptr<Solutions::Solution> {
                return Solutions::BasicSolution::Make(p);
            },
            std::move(d));
    }

    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QStringList Tabs() {
        QStringList names;
        for (int i = 0; i < form->Diagrams().Count(); ++i) names << form->Diagrams().TabControl()->tabText(i);
        return names;
    }
    // The text of the overlay shown, or empty.
    QString OverlayText() { return Testing::OverlayText(*form); }
    template <class C>
    C* OverlayAs() {
        return Testing::OverlayAs<C>(*form);
    }
    void CloseMessage() {
        auto* message = OverlayAs<Utils::MessageControl>();
        ASSERT_NE(message, nullptr);
        QTest::mouseClick(message->OKButton(), Qt::LeftButton);
    }
    // A logged change: the model has something to save.
    void Modify() {
        form->Diagrams().CreateDiagram();
        ASSERT_TRUE(form->ActionLog().Modified());
    }
    // A project file written by the project model itself.
    QString WriteSample();

    QTemporaryDir dir;
    FakeDialogs* dialogs = nullptr;
    std::unique_ptr<ProjectForm> form;
};

}  // namespace Tarnwell::UI::Projects::ShellTesting
