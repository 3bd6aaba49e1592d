#pragma once
#include <memory>
#include <string>
#include <vector>

#include "model/names/NameItem.h"
#include "model/names/NameList.h"
#include "model/names/NameSet.h"

namespace Tarnwell::Names::Testing {

// A named item of kind Base that can be put into and taken out of a name space.
template <class Base>
class ParentedItem : public Base {
public:
    using Base::Base;
    INameSpace* NameSpace() const override { return parent_; }
    void AddNameSpaceChanged(const EventHandler& h) override { nameSpaceChanged_ += h; }
    void RemoveNameSpaceChanged(const EventHandler& h) override { nameSpaceChanged_ -= h; }
    void SetParent(INameSpace* parent) {
        parent_ = parent;
        nameSpaceChanged_.Invoke(EventArgs::Empty());
    }
    void Rename(const std::string& text) { this->SetName(Name::FromText(text)); }

private:
    INameSpace* parent_ = nullptr;
    Events::Multicast<EventArgs> nameSpaceChanged_;
};

class TestItem : public ParentedItem<NameItem> {
public:
    explicit TestItem(const std::string& name) : ParentedItem(Name::FromText(name)) {}
};

// A name space whose subnames are a set (or a list). Adding and removing sets the member's
// parent first, as a diagram does with its nodes.
class TestSpace : public TestItem, public INameSpace {
public:
    explicit TestSpace(const std::string& name, bool list = false) : TestItem(name) {
        if (list) subnames_ = std::make_unique<NameList>();
        else subnames_ = std::make_unique<NameSet>();
    }
    INameCollection& Subnames() override { return *subnames_; }
    NameSet* Set() { return dynamic_cast<NameSet*>(subnames_.get()); }
    NameList* List() { return dynamic_cast<NameList*>(subnames_.get()); }

    void Add(TestItem* item) {
        item->SetParent(this);
        if (auto* s = Set()) s->Add(item);
        else List()->Add(item);
    }
    void AddRange(const std::vector<TestItem*>& items) {
        NameRange range;
        for (auto* i : items) {
            i->SetParent(this);
            range.push_back(i);
        }
        Set()->AddRange(range);
    }
    void Remove(TestItem* item) {
        if (auto* s = Set()) s->Remove(item);
        else List()->Remove(item);
        item->SetParent(nullptr);
    }

private:
    std::unique_ptr<INameCollection> subnames_;
};

// Owns the items of a test tree; the tree is torn down before the items are destroyed.
class Tree {
public:
    ~Tree() {
        for (auto it = items_.rbegin(); it != items_.rend(); ++it)
            if (auto* s = dynamic_cast<TestSpace*>(it->get())) {
                for (INamed* m : s->Subnames().ToVector()) {
                    if (auto* set = s->Set()) set->Remove(m);
                    else s->List()->Remove(m);
                }
            }
    }
    TestSpace* Space(const std::string& name, TestSpace* parent = nullptr, bool list = false) {
        auto s = std::make_unique<TestSpace>(name, list);
        TestSpace* p = s.get();
        items_.push_back(std::move(s));
        if (parent) parent->Add(p);
        return p;
    }
    TestItem* Item(const std::string& name, TestSpace* parent = nullptr) {
        auto i = std::make_unique<TestItem>(name);
        TestItem* p = i.get();
        items_.push_back(std::move(i));
        if (parent) parent->Add(p);
        return p;
    }

private:
    std::vector<std::unique_ptr<TestItem>> items_;
};

}  // namespace Tarnwell::Names::Testing
