#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "model/TestTree.h"
#include "model/variables/parameters/IParameter.h"

namespace Tarnwell::Names::Parameters::Testing {

inline NamePathPtr Path(std::string_view text) { return NamePath::FromString(text); }

// A plain parameter: a name, a target and an implicit flag, set directly.
class TestParameter : public IFunctionalParameter {
public:
    // The target is taken as given and not looked up from the name. It is a raw pointer, not
    // owned, and may be null; a later Rename leaves it as it is.
    explicit TestParameter(std::string_view name, INamed* target = nullptr, bool implicit = false)
        : name_(Path(name)), target_(target), implicit_(implicit) {}

    ParameterContext& Context() override { return context_; }
    NamePathPtr ParameterName() const override { return name_; }
    INamed* ParameterTarget() const override { return target_; }
    bool IsParameterImplicit() const override { return implicit_; }
    void AddParameterRenamed(const ParameterRenameHandler& h) override { renamed_ += h; }
    void RemoveParameterRenamed(const ParameterRenameHandler& h) override { renamed_ -= h; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }

    // The new name is stored before the event is raised, so a handler that asks the parameter sees
    // the new name and finds the old one in the arguments. An unchanged name raises the event too.
    void Rename(std::string_view name) {
        NamePathPtr old = name_;
        name_ = Path(name);
        ParameterRenameArgs e(this, old, name_);
        renamed_.Invoke(e);
    }
    // A count that returns to its earlier value shows that a watcher has unsubscribed its handler.
    std::size_t Watchers() const { return renamed_.Count(); }

private:
    ParameterContext context_;
    NamePathPtr name_;
    INamed* target_;
    bool implicit_;
    Events::Multicast<ParameterRenameArgs> renamed_;
    Events::Lifetime lifetime_;
};

// A plain parameter with a priority.
class TestPrioritizedParameter : public TestParameter, public IPrioritizedParameter {
public:
    TestPrioritizedParameter(std::int32_t priority, std::string_view name) : TestParameter(name), priority_(priority) {}
    std::int32_t ParameterPriority() const override { return priority_; }
    void AddParameterPriorityChanged(const ParameterReprioritizeHandler& h) override { reprioritized_ += h; }
    void RemoveParameterPriorityChanged(const ParameterReprioritizeHandler& h) override { reprioritized_ -= h; }
    // Works like Rename: store first, then notify. Setting 3 on a parameter that already has 3
    // still raises the event, with 3 as both old and new value.
    void SetPriority(std::int32_t priority) {
        std::int32_t old = priority_;
        priority_ = priority;
        ParameterReprioritizeArgs e(this, old, priority);
        reprioritized_.Invoke(e);
    }
    std::size_t PriorityWatchers() const { return reprioritized_.Count(); }

private:
    std::int32_t priority_;
    Events::Multicast<ParameterReprioritizeArgs> reprioritized_;
};

// Two spaces s and t in m: x and z in s, another x in t. A path of n names is read from the
// entry's ancestor n - 1 levels up.
struct TestModel {
    // Members are initialized in the order they are declared, so the tree must come first and each
    // space before the items placed in it.
    Names::Testing::Tree tree;
    Names::Testing::TestSpace* root = tree.Space("m");
    Names::Testing::TestSpace* s = tree.Space("s", root);
    Names::Testing::TestItem* x = tree.Item("x", s);
    Names::Testing::TestItem* z = tree.Item("z", s);
    Names::Testing::TestSpace* t = tree.Space("t", root);
    // The same name as in s on purpose: x read from s and x read from t are different items. From
    // entry s, the path t.x starts at m and also ends here.
    Names::Testing::TestItem* tx = tree.Item("x", t);
};

// Returns shared ownership, the form in which the parameter lists take their items.
inline std::shared_ptr<TestParameter> MakeParameter(std::string_view name, INamed* target = nullptr,
                                                    bool implicit = false) {
    return std::make_shared<TestParameter>(name, target, implicit);
}

}  // namespace Tarnwell::Names::Parameters::Testing
