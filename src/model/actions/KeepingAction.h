#pragma once
#include <memory>
#include <string>
#include <utility>

#include "model/actions/IAction.h"

namespace Tarnwell::Actions {

// A record that also keeps an object alive while it stays in the history: the record of a list
// that added or removed an item keeps that item, so that undo and redo put the same item back.
class KeepingAction final : public IAction {
public:
    KeepingAction(ActionPtr inner, std::shared_ptr<const void> kept) : inner_(std::move(inner)), kept_(std::move(kept)) {}
    void Undo() override { inner_->Undo(); }
    void Redo() override { inner_->Redo(); }
    bool CanInclude(const IAction& next) const override { return inner_->CanInclude(next); }
    bool CanModify(const IAction& next) const override { return inner_->CanModify(next); }
    void Include(IAction& next) override { inner_->Include(next); }
    void Modify(IAction& next) override { inner_->Modify(next); }
    bool IsEmpty() const override { return inner_->IsEmpty(); }
    bool IsAppend() const override { return inner_->IsAppend(); }
    bool IsPrepend() const override { return inner_->IsPrepend(); }
    void Dispose() override {
        inner_->Dispose();
        kept_.reset();
    }
    std::string ToString() const override { return inner_->ToString(); }

private:
    ActionPtr inner_;
    std::shared_ptr<const void> kept_;
};

}  // namespace Tarnwell::Actions
