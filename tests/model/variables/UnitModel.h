/*
 * Gives tests a complete model on top of names held in memory. Making a diagram, item or sub-model
 * changes the name collections, and the active system follows with its own spaces, variables and
 * domains, which tests look up by the name object. Equations are compiled from text and set
 * straight on a variable's unit, with no equation object between. Teardown starts with the system
 * and ends with the names it refers to.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "equation-language/compiler/SyntacticCompiler.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/syntax/SyntacticParser.h"
#include "model/TestTree.h"
#include "model/names/NameList.h"
#include "model/names/NamePartition.h"
#include "model/names/NameSet.h"
#include "model/names/NameStorage.h"
#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/collections/VariableInteg.h"
#include "model/variables/graph/Construction.h"
#include "model/variables/submodels/Submodel.h"
#include "model/variables/whole/Resultant.h"

// A project of test names with its whole model: diagrams and items are made here, the model
// follows them, and equations are set on variables' units from text.
namespace Tarnwell::Names::Variables::UnitTesting {

using Names::Testing::TestItem;
using Names::Testing::TestSpace;

class Project : public TestItem, public INameSystem {
public:
    explicit Project(const std::string& name) : TestItem(name) {}
    INameCollection& Subnames() override { return subnames_; }
    INameCollection& Subdomains() override { return subdomains_; }
    NameSet& Names() { return subnames_; }
    NameList& Domains() { return subdomains_; }

private:
    NameSet subnames_;
    NameList subdomains_;
};

// A sub-model: the names its partition includes.
class Submodel : public TestItem, public INameDomain {
public:
    Submodel(const std::string& name, Project& project) : TestItem(name), partition_(&project, &storage_) {}
    NamePartition& GetNamePartition() override { return partition_; }
    NamePartition& Partition() { return partition_; }

private:
    // Declared before partition_, which takes its address, so it is built first and destroyed
    // last.
    NameStorage storage_;
    NamePartition partition_;
};

struct Model {
    Project project{"Model"};
    Names::Testing::Tree tree;
    std::vector<std::unique_ptr<Submodel>> submodels;
    std::unique_ptr<ResultantSystem> system;

    // The project is still empty here, so diagrams and variables appear only as the active system
    // follows later additions.
    Model() : system(New<ResultantSystem>(project)) { system->Activate(); }
    ~Model() {
        // The system goes first, so that it does not have to follow the emptying of the project
        // below.
        system.reset();
        for (auto& s : submodels) s->Partition().Dispose();
        while (project.Domains().Count() > 0) project.Domains().RemoveAt(project.Domains().Count() - 1);
        // Loops over a copy, since each step removes from the set itself. The tree is destroyed
        // before the project, so the project must let go of its names here.
        for (INamed* n : project.Subnames().ToVector()) {
            project.Names().Remove(n);
            dynamic_cast<TestItem*>(n)->SetParent(nullptr);
        }
    }

    TestSpace* Diagram(const std::string& name) {
        TestSpace* s = tree.Space(name);
        // The parent is set before the name is added, so the name is already in its place when the
        // system hears of it.
        s->SetParent(&project);
        project.Names().Add(s);
        return s;
    }
    TestItem* Item(const std::string& name, TestSpace* diagram) { return tree.Item(name, diagram); }
    // An item of the project itself (a variable of the root space).
    TestItem* RootItem(const std::string& name) {
        TestItem* i = tree.Item(name);
        i->SetParent(&project);
        project.Names().Add(i);
        return i;
    }
    Submodel& Sub(const std::string& name) {
        // Held by pointer, so the address given to the project stays valid when the vector grows.
        submodels.push_back(std::make_unique<Submodel>(name, project));
        project.Domains().Add(submodels.back().get());
        return *submodels.back();
    }

    // The item must have a variable: the lookup gives null for a nested diagram or a removed item,
    // and the result is dereferenced at once.
    ResultantVariable& Var(INamed* item) const {
        return dynamic_cast<ResultantVariable&>(*system->Variables().Item(item));
    }
    ResultantSpace& Space(INameSpace* item) const {
        return dynamic_cast<ResultantSpace&>(*system->Spaces().Item(item));
    }
    ResultantDomain& Domain(Submodel& s) const { return dynamic_cast<ResultantDomain&>(*system->Domains().Item(&s)); }
    ComputableDiagramSpace& Units(TestSpace* diagram) const { return Space(diagram).CompSpace(); }
    Lang::Computations::CompUnit& Unit(INamed* item) const { return *Var(item).CompUnit(); }

    // The equation of item's variable: its text compiled with the language's plain name terms.
    void Let(INamed* item, const std::string& text) const {
        using namespace Tarnwell::Lang::Syntaxis;
        // Parsing and compiling finish before the unit is touched, so text that throws here leaves
        // the earlier expression in place.
        auto term = Lang::Syntaxis::SyntacticCompiler().CompileExpr(
            SyntacticParser::ParseExpression(SyntacticTokenEnumeration(text)));
        Unit(item).SetRawExpr(Lang::Computations::Exprs::TermExpr::Make(nullptr, term->ToResultTerm()));
    }
    // A variable without an expression is undefined, and its readers become unresolved: with b = a
    // + 1, clearing a unresolves b too.
    void Clear(INamed* item) const { Unit(item).SetRawExpr(nullptr); }
    void Collect() const { system->CompSystem().ForceGC(); }
};

}  // namespace Tarnwell::Names::Variables::UnitTesting
