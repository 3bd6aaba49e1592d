/*
 * Test doubles that stand in for variables, parameters and variable models, so that tests can
 * change them by hand and watch what reacts. The expression, description and flow direction
 * setters store the value, invoke the matching event and, if an operator is given and recording,
 * log a FakeChange. Undoing or redoing that change writes the field directly and invokes the event
 * again, so it adds no record. The rate and stock doubles build on the common model double and add
 * their own state and events. The closures in the log point back into the double, so it must
 * outlive every undo and redo of its changes.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "model/actions/Action.h"
#include "model/actions/ActionOperator.h"
#include "model/variables/facets/PhantomVariable.h"
#include "model/variables/models/VariableModel.h"
#include "model/variables/parameters/IParameterCollection.h"
#include "model/variables/units/VariableTranslator.h"
#include "model/variables/models/DiscriminantModels.h"

namespace Tarnwell::UI::Testing {

namespace V = Names::Variables;
namespace P = Names::Parameters;

// A named variable whose name the test changes.
class FakeVariable final : public V::PhantomVariable {
public:
    // The base class gets a path of its own from the same text; Name() answers from path_, the one
    // that Rename replaces.
    explicit FakeVariable(const std::string& name) : PhantomVariable(Path(name)), path_(Path(name)) {}
    const Names::NamePathPtr& Name() const override { return path_; }
    void Rename(const std::string& name) {
        // The path is replaced first, so that whatever OnNameChanged sets off already reads the
        // new name through Name().
        path_ = Path(name);
        OnNameChanged();
    }
    static Names::NamePathPtr Path(const std::string& name) {
        return Names::NamePath::FromName(Names::Name::FromText(name));
    }

private:
    Names::NamePathPtr path_;
};

// A parameter that only has a name.
class FakeParameter final : public P::IParameter {
public:
    explicit FakeParameter(const std::string& name) : name_(FakeVariable::Path(name)) {}
    P::ParameterContext& Context() override { return context_; }
    Names::NamePathPtr ParameterName() const override { return name_; }
    Names::INamed* ParameterTarget() const override { return nullptr; }
    // Handlers are dropped here: a rename is announced by the collection, in
    // FakeParameters::Rename, and not by the parameter itself.
    void AddParameterRenamed(const P::ParameterRenameHandler&) override {}
    void RemoveParameterRenamed(const P::ParameterRenameHandler&) override {}
    const Events::Lifetime& Lifetime() const override { return life_; }
    void SetName(const std::string& name) { name_ = FakeVariable::Path(name); }

private:
    Names::NamePathPtr name_;
    P::ParameterContext context_;
    Events::Lifetime life_;
};

// Input parameters kept in name order; the test adds and renames them.
class FakeParameters final : public P::IParameterCollection {
public:
    int Count() const override { return static_cast<int>(items_.size()); }
    // An index outside the list throws std::out_of_range; a negative one does too, since the cast
    // makes it huge. The reference points into the vector, so it must not be kept across Add or
    // Rename.
    const P::IParameterPtr& Item(int i) const override { return items_.at(static_cast<std::size_t>(i)); }
    // Lookup by path finds nothing, whatever the list holds; only the overload that takes a
    // pointer searches.
    int IndexOf(const Names::NamePathPtr&) const override { return -1; }
    int IndexOf(const P::IParameter* p) const override {
        for (int i = 0; i < Count(); ++i)
            if (items_[static_cast<std::size_t>(i)].get() == p) return i;
        return -1;
    }
    // The target must already be large enough, since at() throws instead of growing it: two items
    // copied from index 3 need a size of at least 5.
    void CopyTo(std::vector<P::IParameterPtr>& a, int index) const override {
        for (const auto& p : items_) a.at(static_cast<std::size_t>(index++)) = p;
    }
    const std::vector<P::IParameterPtr>& Items() const override { return items_; }
    void AddParameterAdded(const P::IndexedParameterEventHandler& h) override { added_ += h; }
    void RemoveParameterAdded(const P::IndexedParameterEventHandler& h) override { added_ -= h; }
    void AddParameterRemoved(const P::IndexedParameterEventHandler& h) override { removed_ += h; }
    void RemoveParameterRemoved(const P::IndexedParameterEventHandler& h) override { removed_ -= h; }
    void AddParameterRenamed(const P::IndexedParameterRenameHandler& h) override { renamed_ += h; }
    void RemoveParameterRenamed(const P::IndexedParameterRenameHandler& h) override { renamed_ -= h; }
    const Events::Lifetime& Lifetime() const override { return life_; }

    void Add(const std::string& name) {
        auto p = std::make_shared<FakeParameter>(name);
        // With a and c in the list, b gets position 1, which is both where it is inserted and the
        // index the event carries.
        int i = Position(name);
        items_.insert(items_.begin() + i, p);
        P::IndexedParameterEventArgs e(p.get(), i);
        // Invoked after the insertion, so a handler finds the parameter at the index it is told.
        added_.Invoke(e);
    }
    // Moves the parameter to the place its new name calls for. In a, b, c, renaming index 0 to bb
    // leaves b, c after the erase, gives j = 1 and ends as b, bb, c; the event then carries 0 as
    // the old index and 1 as the new.
    void Rename(int index, const std::string& name) {
        // The cast holds because Add, the one place that creates items, makes each a
        // FakeParameter. This pointer also keeps the parameter alive while it is out of the list,
        // and at() rejects a bad index before erase uses it.
        auto p = std::static_pointer_cast<FakeParameter>(items_.at(static_cast<std::size_t>(index)));
        // Taken before SetName, because the event needs both the old and the new path.
        auto old = p->ParameterName();
        // Erased before the search, so that Position compares with the other parameters only and j
        // is an index in the final list.
        items_.erase(items_.begin() + index);
        p->SetName(name);
        int j = Position(name);
        items_.insert(items_.begin() + j, p);
        P::IndexedParameterRenameArgs e(p.get(), old, p->ParameterName(), index, j);
        renamed_.Invoke(e);
    }

private:
    // Returns the index of the first item whose name is not less than the given one, from 0 to
    // Count(). The comparison is by bytes, so B comes before a, and a duplicate name goes in front
    // of the one already there. It relies on items_ being sorted, which Add and Rename maintain.
    int Position(const std::string& name) const {
        int i = 0;
        while (i < Count() && Names::NamePath::ToString(items_[static_cast<std::size_t>(i)]->ParameterName()) < name) ++i;
        return i;
    }
    std::vector<P::IParameterPtr> items_;
    Events::Multicast<P::IndexedParameterEventArgs> added_, removed_;
    Events::Multicast<P::IndexedParameterRenameArgs> renamed_;
    Events::Lifetime life_;
};

// An undoable assignment: the setter runs with the stored value and logs nothing again.
class FakeChange final : public Actions::Action {
public:
    FakeChange(std::function<void()> undo, std::function<void()> redo, std::string text)
        : undo_(std::move(undo)), redo_(std::move(redo)), text_(std::move(text)) {}
    void Undo() override {
        // The base runs first: if it throws, the closure does not run and the field keeps its
        // value.
        Action::Undo();
        undo_();
    }
    void Redo() override {
        Action::Redo();
        redo_();
    }
    std::string ToString() const override { return text_; }

private:
    std::function<void()> undo_, redo_;
    std::string text_;
};

// A variable model whose expression and description log undoable changes into a log.
class FakeVariableModel : public V::VariableModel {
public:
    // The operator is not owned and may be null, in which case changes are made and announced but
    // not recorded.
    FakeVariableModel(const std::string& name, Actions::ActionOperator* log, V::VariableType type = V::VariableType::Auxiliary)
        : log_(log), variable_(std::make_unique<FakeVariable>(name)), type_(type) {}

    V::Variable* GetVariable() const override { return variable_.get(); }
    FakeVariable& Variable() { return *variable_; }
    V::VariableType GetVariableType() const override { return type_; }
    std::optional<std::string> Description() const override { return description_; }
    void SetDescription(std::optional<std::string> text) override {
        Assign(description_, std::move(text), V::VariableModelEvent::DescriptionChanged, "description");
    }
    std::optional<std::string> Expression() const override { return expression_; }
    void SetExpression(std::optional<std::string> text) override {
        // Counts calls, not changes: setting an equal text counts too, while Load, undo and redo
        // do not.
        ++expressionSets;
        Assign(expression_, std::move(text), V::VariableModelEvent::ExpressionChanged, "expression");
    }
    std::exception_ptr ExpressionException() const override { return nullptr; }
    std::optional<std::string> ExpressionAlias() const override { return alias; }
    bool ExpressionInitial() const override { return initial; }
    std::shared_ptr<const Data::Table> ExpressionTable() const override { return table; }
    std::int32_t ConsistencyState() const override { return 0; }
    std::optional<std::string> ConsistencyIssue() const override { return std::nullopt; }
    P::IParameterCollection& InputParameters() override { return parameters; }
    // The event is created the first time its kind is asked for. A std::map does not move its
    // entries, so the reference stays valid when other kinds are added later.
    Events::Multicast<Events::EventArgs>& Event(V::VariableModelEvent kind) override { return events_[kind]; }
    void WriteModel(Xml::XmlWriter&) override {}

    void Raise(V::VariableModelEvent kind) { events_[kind].Invoke(Events::EventArgs::Empty()); }
    // Sets without logging, as the loading of a file does.
    void Load(std::optional<std::string> expression) { expression_ = std::move(expression); }

    std::optional<std::string> alias;
    bool initial = false;
    std::shared_ptr<const Data::Table> table;
    FakeParameters parameters;
    int expressionSets = 0;

protected:
    // An equal value logs nothing; otherwise the old and new values go into one record.
    template <class T>
    void Assign(T& field, T value, V::VariableModelEvent kind, const char* what) {
        // An absent text and an empty one are different values, so setting "" where there was
        // nothing counts as a change.
        if (field == value) return;
        T old = field;
        field = value;
        // Handlers run before the record below is logged, so a change that a handler logs stands
        // ahead of this one in the log.
        Raise(kind);
        // The closures copy the old and new values but hold the field by reference. After a change
        // from 1 to 2, undo writes 1 and redo writes 2, each raising the same kind of event
        // without passing through Assign.
        if (log_ && log_->IsRecording())
            log_->Log(std::make_shared<FakeChange>(
                [this, &field, old, kind] { field = old, Raise(kind); },
                [this, &field, value, kind] { field = value, Raise(kind); }, what));
    }
    Actions::ActionOperator* log_;

private:
    std::unique_ptr<FakeVariable> variable_;
    V::VariableType type_;
    std::optional<std::string> description_, expression_;
    std::map<V::VariableModelEvent, Events::Multicast<Events::EventArgs>> events_;
};

// A flow with an undo-logged direction and speciality.
class FakeFlow final : public ::Tarnwell::Names::Variables::IFlowDiscriminant {
public:
    explicit FakeFlow(Actions::ActionOperator* log) : log_(log) {}
    bool IsFlowBidirectional() const override { return bidirectional; }
    void SetFlowBidirectional(bool v) override {
        if (v == bidirectional) return;
        bool old = bidirectional;
        bidirectional = v;
        bidirectionalChanged_.Invoke(Events::EventArgs::Empty());
        // Both closures go through SetQuietly, because calling the setter again could log a second
        // record.
        if (log_ && log_->IsRecording())
            log_->Log(std::make_shared<FakeChange>([this, old] { SetQuietly(old); }, [this, v] { SetQuietly(v); }, "direction"));
    }
    bool IsOutflowSpecialized() const override { return specialized; }
    std::int32_t OutflowSpeciality() const override { return speciality; }
    void SetOutflowSpeciality(std::int32_t v) override {
        if (v == speciality) return;
        speciality = v;
        specialityChanged_.Invoke(Events::EventArgs::Empty());
    }
    Events::Multicast<Events::EventArgs>& FlowBidirectionalChanged() override { return bidirectionalChanged_; }
    Events::Multicast<Events::EventArgs>& OutflowSpecializedChanged() override { return specializedChanged_; }
    Events::Multicast<Events::EventArgs>& OutflowSpecialityChanged() override { return specialityChanged_; }
    // As another editor or an undo would.
    void Specialize(std::int32_t s) {
        // Both fields are set before the first event, so a handler of either event sees the
        // complete new state. The events are invoked even if nothing differs.
        specialized = true;
        speciality = s;
        specializedChanged_.Invoke(Events::EventArgs::Empty());
        specialityChanged_.Invoke(Events::EventArgs::Empty());
    }

    bool bidirectional = false, specialized = false;
    std::int32_t speciality = 0;

private:
    // Quiet towards the log only: the event is still invoked, so listeners follow an undo.
    void SetQuietly(bool v) {
        bidirectional = v;
        bidirectionalChanged_.Invoke(Events::EventArgs::Empty());
    }
    Actions::ActionOperator* log_;
    Events::Multicast<Events::EventArgs> bidirectionalChanged_, specializedChanged_, specialityChanged_;
};

// A rate model that owns its flow and gives it the same operator, so changes of both land in one
// log. Clearing hasFlow makes FlowModel() return null but announces nothing; a test invokes
// FlowModelChanged() itself.
class FakeRate final : public FakeVariableModel, public ::Tarnwell::Names::Variables::IRateDiscriminant {
public:
    FakeRate(const std::string& name, Actions::ActionOperator* log) : FakeVariableModel(name, log, V::VariableType::Rate), flow(log) {}
    ::Tarnwell::Names::Variables::IFlowDiscriminant* FlowModel() const override { return hasFlow ? const_cast<FakeFlow*>(&flow) : nullptr; }
    Events::Multicast<Events::EventArgs>& FlowModelChanged() override { return flowChanged_; }
    FakeFlow flow;
    bool hasFlow = true;

private:
    Events::Multicast<Events::EventArgs> flowChanged_;
};

// A stock model of the Integral type that reports its expression as the initial value. Its stock
// type changes are counted and announced but not logged.
class FakeStock final : public FakeVariableModel, public ::Tarnwell::Names::Variables::IStockDiscriminant {
public:
    FakeStock(const std::string& name, Actions::ActionOperator* log) : FakeStock(name, 0, log) {}
    FakeStock(const std::string& name, std::int32_t type, Actions::ActionOperator* log)
        : FakeVariableModel(name, log, V::VariableType::Integral), type_(type) {
        // Set in the body because a constructor's initializer list cannot name a member of the
        // base class.
        initial = true;
    }
    std::int32_t StockType() const override { return type_; }
    void SetStockType(std::int32_t t) override {
        // There is no test for an equal value: setting the same type again still counts and still
        // invokes the event.
        ++stockTypeSets;
        type_ = t;
        changed_.Invoke(Events::EventArgs::Empty());
    }
    Events::Multicast<Events::EventArgs>& StockTypeChanged() override { return changed_; }
    int stockTypeSets = 0;

private:
    std::int32_t type_;
    Events::Multicast<Events::EventArgs> changed_;
};

}  // namespace Tarnwell::UI::Testing
