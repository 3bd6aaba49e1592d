/*
 * Builds a small project on demand: asking for an equation by diagram and item name makes the
 * names that are missing, and the active system supplies the variable it is attached to. Items and
 * diagrams share one undo log, so a rename can be undone and redone while equations rewrite their
 * text to match. The fixture owns the names, the system and the equations.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "model/TestTree.h"
#include "model/actions/ActionLogger.h"
#include "model/names/LoggingNameItem.h"
#include "model/names/NameList.h"
#include "model/names/NameSet.h"
#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/collections/VariableInteg.h"
#include "model/variables/equations/VariableEquation.h"
#include "model/variables/graph/Check.h"
#include "model/variables/graph/Construction.h"
#include "model/variables/whole/Resultant.h"

// A project of diagrams whose items rename through the undo log, mirrored by the whole model,
// with equations on its variables.
namespace Tarnwell::Names::Variables::Testing {

// An item whose renames are logged.
class LoggedItem : public Names::Testing::ParentedItem<LoggingNameItem> {
public:
    LoggedItem(Actions::IActionLogger* logger, const std::string& name)
        : ParentedItem(logger, Name::FromText(name)) {}
};

class Diagram : public LoggedItem, public INameSpace {
public:
    using LoggedItem::LoggedItem;
    INameCollection& Subnames() override { return subnames_; }
    void Add(LoggedItem& item) {
        // The parent is in place before the system hears of the addition; Remove takes the two
        // steps back in reverse.
        item.SetParent(this);
        subnames_.Add(&item);
    }
    void Remove(LoggedItem& item) {
        subnames_.Remove(&item);
        item.SetParent(nullptr);
    }
    void Clear() {
        // Loops over a copy because the set shrinks, and leaves each item's parent as it was,
        // unlike Remove.
        for (INamed* m : subnames_.ToVector()) subnames_.Remove(m);
    }

private:
    NameSet subnames_;
};

class Project : public LoggedItem, public INameSystem {
public:
    using LoggedItem::LoggedItem;
    INameCollection& Subnames() override { return subnames_; }
    INameCollection& Subdomains() override { return subdomains_; }
    void Add(Diagram& d) {
        d.SetParent(this);
        subnames_.Add(&d);
    }
    void Clear() {
        for (INamed* m : subnames_.ToVector()) subnames_.Remove(m);
    }

private:
    NameSet subnames_;
    NameList subdomains_;
};

struct EquationFixture {
    Actions::ActionLogger logger;
    Project project{nullptr, "Project"};
    std::vector<std::unique_ptr<Diagram>> diagrams;
    std::vector<std::unique_ptr<LoggedItem>> items;
    std::unique_ptr<ResultantSystem> system;
    std::vector<std::unique_ptr<VariableEquation>> equations;

    EquationFixture() {
        system = New<ResultantSystem>(project);
        system->Activate();
    }
    ~EquationFixture() {
        // Equations stand on variables of the system, so they go before it, and the system goes
        // before the names it mirrors. The sets are emptied while items and diagrams still exist,
        // since the members are destroyed only after this body.
        equations.clear();
        system.reset();
        for (auto& d : diagrams) d->Clear();
        project.Clear();
    }

    Diagram& DiagramOf(const std::string& name) {
        for (auto& d : diagrams)
            if (d->GetName().Text() == name) return *d;
        diagrams.push_back(std::make_unique<Diagram>(&logger, name));
        project.Add(*diagrams.back());
        return *diagrams.back();
    }
    LoggedItem& Item(const std::string& diagram, const std::string& name) {
        Diagram& d = DiagramOf(diagram);
        // Searches the names now in the diagram, so asking for x after x was renamed or removed
        // makes a new item.
        for (INamed* m : d.Subnames().ToVector())
            if (m->GetName().Text() == name) return dynamic_cast<LoggedItem&>(*m);
        items.push_back(std::make_unique<LoggedItem>(&logger, name));
        d.Add(*items.back());
        return *items.back();
    }
    Variable& VariableOf(LoggedItem& item) {
        Variable* v = system->Variables().Item(&item);
        // The active system makes the variable when the item joins a diagram of the project; an
        // item outside it has none.
        Check(v != nullptr);
        return *v;
    }
    // The active equation of the variable of the item (made when missing).
    template <class E = VariableEquation>
    E& Equation(const std::string& diagram, const std::string& name) {
        Variable& v = VariableOf(Item(diagram, name));
        // Each call makes another equation, even for an item that has one, so tests keep the
        // returned reference.
        auto e = New<E>(v);
        e->Activate();
        // Taken before the move, which empties e; the equation itself stays at the same address.
        E& result = *e;
        equations.push_back(std::move(e));
        return result;
    }
    void Rename(LoggedItem& item, const std::string& name) { item.SetName(Name::FromText(name)); }
};

}  // namespace Tarnwell::Names::Variables::Testing
