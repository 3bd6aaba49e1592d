#pragma once
#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>
#include <string>
#include <vector>

#include "model/TestTree.h"
#include "model/names/AdapterServer.h"
#include "model/names/NamePath.h"

namespace Tarnwell::UI::Pickers::Testing {

using Names::Testing::TestItem;
using Names::Testing::TestSpace;

// A model of names: two diagrams, a sub-model with a diagram inside, every space a set kept in
// name order; and an active adapter server over it.
struct PickerModel {
    Names::Testing::Tree tree;
    TestSpace* model = tree.Space("Model");
    TestSpace* d1 = tree.Space("D1", model);
    TestItem* alpha = tree.Item("alpha", d1);
    TestItem* beta = tree.Item("beta", d1);
    TestItem* gamma = tree.Item("gamma", d1);
    TestSpace* d2 = tree.Space("D2", model);
    TestItem* x = tree.Item("x", d2);
    TestItem* y = tree.Item("y", d2);
    TestSpace* sub = tree.Space("Sub", model);
    TestSpace* inner = tree.Space("Inner", sub);
    TestItem* z = tree.Item("z", inner);
    std::unique_ptr<Names::AdapterServer> server;

    PickerModel() {
        server = std::make_unique<Names::AdapterServer>(model);
        server->Activate();
    }
    ~PickerModel() {
        server->Deactivate();
        server.reset();
    }
};

inline Names::NamePathPtr Path(const char* text) { return Names::NamePath::FromString(text); }

// The item reached by a slash-separated chain of headers from the top, or null.
inline QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& chain) {
    QTreeWidgetItem* found = nullptr;
    for (const QString& part : chain.split('/')) {
        QTreeWidgetItem* next = nullptr;
        int n = found ? found->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < n && !next; ++i) {
            QTreeWidgetItem* c = found ? found->child(i) : tree->topLevelItem(i);
            if (c->text(0) == part) next = c;
        }
        if (!next) return nullptr;
        found = next;
    }
    return found;
}

// A double tap as a user makes it: a click, then the double click on the same spot.
inline void DoubleTap(QTreeWidget* tree, QTreeWidgetItem* item) {
    QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// The headers of an item's children (the top-level items for null), joined by spaces.
inline std::string Children(QTreeWidget* tree, QTreeWidgetItem* item = nullptr) {
    std::string out;
    int n = item ? item->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        if (i) out += ' ';
        out += (item ? item->child(i) : tree->topLevelItem(i))->text(0).toStdString();
    }
    return out;
}

// A names tree as a user sees it, item by item in order: depth, text, and "+" for a parent that
// shows its items.
inline std::vector<std::string> TreeLines(QTreeWidget* tree) {
    std::vector<std::string> out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        std::string line;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) line += "  ";
        line += (*it)->text(0).toStdString();
        if ((*it)->childCount() > 0 && (*it)->isExpanded()) line += " +";
        if ((*it)->isHidden()) line += " (hidden)";
        out.push_back(std::move(line));
    }
    return out;
}

// The pickers' Russian texts for the length of a scope.
class RussianPickers {
public:
    RussianPickers() {
        loaded_ = translator_.load(QStringLiteral(":/i18n/pickers_ru.qm"));
        if (loaded_) QCoreApplication::installTranslator(&translator_);
    }
    ~RussianPickers() {
        if (loaded_) QCoreApplication::removeTranslator(&translator_);
    }
    bool Loaded() const { return loaded_; }

private:
    QTranslator translator_;
    bool loaded_ = false;
};

}  // namespace Tarnwell::UI::Pickers::Testing
