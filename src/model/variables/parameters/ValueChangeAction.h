#pragma once
#include <memory>
#include <string>
#include <typeinfo>

#include "model/actions/Action.h"
#include "model/actions/ActionScopes.h"

namespace Tarnwell::Names::Parameters {

// An undoable change of one value of an owner, logged in two halves: the old value before the
// change and the new value after it. The log merges the second half into the first, so one
// change becomes one action; equal halves make an empty action. Undo and redo set the value
// with the logger suspended.
template <class Owner, class Value>
class ValueChangeAction : public Actions::Action {
public:
    ValueChangeAction(std::shared_ptr<Owner> owner, Actions::IActionLogger* logger, bool hasOld, Value oldValue,
                      bool hasNew, Value newValue)
        : owner_(std::move(owner)),
          logger_(logger),
          hasOld_(hasOld),
          hasNew_(hasNew),
          old_(std::move(oldValue)),
          new_(std::move(newValue)) {}

    void Undo() override {
        Action::Undo();
        if (hasOld_) Apply(old_);
    }
    void Redo() override {
        Action::Redo();
        if (hasNew_) Apply(new_);
    }
    bool CanInclude(const Actions::IAction& next) const override {
        if (typeid(next) != typeid(*this) || hasNew_) return false;
        const auto& other = static_cast<const ValueChangeAction&>(next);
        return other.owner_ == owner_ && other.logger_ == logger_;
    }
    void Include(Actions::IAction& next) override {
        const auto& other = static_cast<const ValueChangeAction&>(next);
        hasNew_ = other.hasNew_;
        new_ = other.new_;
    }
    bool IsEmpty() const override { return hasOld_ && hasNew_ && Same(old_, new_); }

protected:
    virtual void Set(Owner& owner, const Value& value) = 0;
    virtual bool Same(const Value& a, const Value& b) const { return a == b; }
    const std::shared_ptr<Owner>& Target() const { return owner_; }

private:
    void Apply(const Value& value) {
        Actions::LoggingSuspension quiet(*logger_);
        Set(*owner_, value);
    }

    std::shared_ptr<Owner> owner_;
    Actions::IActionLogger* logger_;
    bool hasOld_, hasNew_;
    Value old_, new_;
};

}  // namespace Tarnwell::Names::Parameters
