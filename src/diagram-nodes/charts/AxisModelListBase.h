#pragma once
#include <memory>
#include <vector>

#include "diagram-nodes/charts/AxisModel.h"
#include "model/actions/Action.h"
#include "model/actions/IActionLogger.h"

namespace Tarnwell::Diagrams::Charts::Plots {

// An ordered list of axes that logs each insertion, removal and move as an undoable action
// when it has a logger and the change is interactive. Make it through std::make_shared so that
// its actions keep it alive; a list held otherwise must outlive the actions it logs.
class AxisModelListBase : public AxisModelList, public std::enable_shared_from_this<AxisModelListBase> {
public:
    // logger: records the changes, not owned; none logs nothing.
    AxisModelListBase(Actions::IActionLogger* logger, std::shared_ptr<AxisModelBuilder> builder)
        : logger_(logger), builder_(std::move(builder)) {}
    ~AxisModelListBase() override = default;
    AxisModelListBase(const AxisModelListBase&) = delete;
    AxisModelListBase& operator=(const AxisModelListBase&) = delete;

    Actions::IActionLogger* Logger() const { return logger_; }

    std::int32_t Count() const override { return static_cast<std::int32_t>(items_.size()); }
    const std::vector<AxisModelPtr>& Items() const override { return items_; }
    AxisModelBuilder& Builder() override { return *builder_; }
    const AxisModelPtr& Item(std::int32_t index) const override { return items_.at(Checked(index)); }
    std::int32_t IndexOf(const AxisModel* item) const override;
    void CopyTo(std::vector<AxisModelPtr>& array, std::int32_t index) const;

    // Returns the new item's index.
    std::int32_t Add(AxisModelPtr item);
    void Insert(std::int32_t index, AxisModelPtr item) override;
    void RemoveAt(std::int32_t index) override;
    // Removes every item from the last to the first, in one group "Clearing".
    void Clear();
    // Equal indexes change nothing, but still log and raise ItemMoved.
    void Move(std::int32_t from, std::int32_t to) override;
    // Appends copies of the source's items, made by this list's builder, in one group "Importing".
    void Import(const AxisModelList& source);

    Events::Multicast<IndexedAxisModelEventArgs>& ItemAdded() override { return itemAdded_; }
    Events::Multicast<IndexedAxisModelEventArgs>& ItemRemoved() override { return itemRemoved_; }
    Events::Multicast<IndexedAxisModelMoveArgs>& ItemMoved() override { return itemMoved_; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }

    class AddAction;
    class RemoveAction;
    class MoveAction;

protected:
    virtual void OnItemAdded(IndexedAxisModelEventArgs& e) { itemAdded_.Invoke(e); }
    virtual void OnItemRemoved(IndexedAxisModelEventArgs& e) { itemRemoved_.Invoke(e); }
    virtual void OnItemMoved(IndexedAxisModelMoveArgs& e) { itemMoved_.Invoke(e); }

private:
    bool IsLogging() const { return logger_ && logger_->IsInteractive(); }
    std::size_t Checked(std::int32_t index) const;
    std::shared_ptr<AxisModelListBase> Self();

    Actions::IActionLogger* logger_;
    std::shared_ptr<AxisModelBuilder> builder_;
    std::vector<AxisModelPtr> items_;
    Events::Multicast<IndexedAxisModelEventArgs> itemAdded_, itemRemoved_;
    Events::Multicast<IndexedAxisModelMoveArgs> itemMoved_;
    Events::Lifetime lifetime_;
};

// The base of the list's actions: each replays with the list's logger suspended.
class AxisListAction : public Actions::Action {
public:
    AxisListAction(std::shared_ptr<AxisModelListBase> list, AxisModelPtr item)
        : list_(std::move(list)), item_(std::move(item)) {}
    const std::shared_ptr<AxisModelListBase>& List() const { return list_; }
    const AxisModelPtr& Item() const { return item_; }

protected:
    template <class F>
    void Replay(F&& change) {
        if (Actions::IActionLogger* logger = list_->Logger()) logger->SuspendLogging();
        struct Resume {
            Actions::IActionLogger* logger;
            ~Resume() {
                if (logger) logger->ResumeLogging();
            }
        } resume{list_->Logger()};
        change(*list_);
    }

private:
    std::shared_ptr<AxisModelListBase> list_;
    AxisModelPtr item_;
};

class AxisModelListBase::AddAction final : public AxisListAction {
public:
    AddAction(std::shared_ptr<AxisModelListBase> list, AxisModelPtr item, std::int32_t index)
        : AxisListAction(std::move(list), std::move(item)), index_(index) {}
    std::int32_t Index() const { return index_; }
    void Undo() override;
    void Redo() override;
    std::string ToString() const override { return "AddAction"; }

private:
    std::int32_t index_;
};

class AxisModelListBase::RemoveAction final : public AxisListAction {
public:
    RemoveAction(std::shared_ptr<AxisModelListBase> list, AxisModelPtr item, std::int32_t index)
        : AxisListAction(std::move(list), std::move(item)), index_(index) {}
    std::int32_t Index() const { return index_; }
    void Undo() override;
    void Redo() override;
    std::string ToString() const override { return "RemoveAction"; }

private:
    std::int32_t index_;
};

class AxisModelListBase::MoveAction final : public AxisListAction {
public:
    MoveAction(std::shared_ptr<AxisModelListBase> list, AxisModelPtr item, std::int32_t oldIndex, std::int32_t newIndex)
        : AxisListAction(std::move(list), std::move(item)), oldIndex_(oldIndex), newIndex_(newIndex) {}
    std::int32_t OldIndex() const { return oldIndex_; }
    std::int32_t NewIndex() const { return newIndex_; }
    void Undo() override;
    void Redo() override;
    std::string ToString() const override { return "MoveAction"; }

private:
    std::int32_t oldIndex_, newIndex_;
};

}  // namespace Tarnwell::Diagrams::Charts::Plots
