#pragma once
// A shown test host over a project with named diagrams, for the diagram table's and pages' tests.
#include <QStringList>
#include <QTabWidget>
#include <initializer_list>
#include <memory>

#include "support/TestHost.h"
#include "user-interface/DiagramPage.h"

namespace Tarnwell::UI::Testing::DiagramTables {

using Documents::DiagramPage;
using Documents::DiagramTable;

inline QStringList Titles(DiagramTable& t) {
    QStringList out;
    for (int i = 0; i < t.Count(); ++i) out << t.TabControl()->tabText(i);
    return out;
}

// A shown host over a project with the given diagrams.
struct Fixture {
    TestProject project;
    std::unique_ptr<TestHost> host;
    explicit Fixture(std::initializer_list<const char*> names) {
        for (const char* n : names) project.AddDiagram(n);
        host = std::make_unique<TestHost>(project);
        host->Window().show();
        project.log.Clear();
    }
    DiagramTable& table() { return host->Table(); }
    DiagramPage& page(int i) { return *table().DiagramPageAt(i); }
    template <class T>
    T* Overlay() { return dynamic_cast<T*>(host->Overlay().Child()); }
};

}  // namespace Tarnwell::UI::Testing::DiagramTables
