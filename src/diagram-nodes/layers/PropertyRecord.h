#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "diagram-nodes/layers/Layer.h"
#include "diagram-nodes/layers/SharedValues.h"
#include "model/actions/Action.h"

namespace Tarnwell::Layers {

// Which later records of the same member a record takes in.
enum class RecordMerging {
    // Only the completing half of its own change.
    CompletingHalf,
    // Every later change: a run of edits (typing, dragging) becomes one record.
    EveryChange
};

// When a merged record changes nothing.
enum class RecordEmptiness {
    // Both values recorded and equal.
    BothEqual,
    // The two values are the same object (strings by value), both absent included.
    SameObject
};

namespace RecordValues {
template <class T>
bool Same(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
    return a.get() == b.get();
}
template <class T>
bool Same(const T& a, const T& b) {
    return a == b;
}
}  // namespace RecordValues

// The undo record of one property of a layer L holding values of type T. It keeps the layer
// (and so its logging) alive, since the log may outlive the node; the logging's identity
// decides merging. A record made before a change holds only the old value, one made after it
// only the new one.
template <class L, class T>
class PropertyRecord final : public Actions::Action {
public:
    using Setter = void (L::*)(const T&);
    // One per property: the member number, the record's name and how it replays and merges.
    struct Kind {
        int Member;
        const char* Name;
        Setter Set;
        RecordMerging Merging = RecordMerging::CompletingHalf;
        RecordEmptiness Emptiness = RecordEmptiness::BothEqual;
    };

    PropertyRecord(std::shared_ptr<L> layer, LayerLogging& logging, const Kind& kind, std::optional<T> oldValue,
                   std::optional<T> newValue)
        : layer_(std::move(layer)),
          logging_(&logging),
          kind_(&kind),
          old_(std::move(oldValue)),
          new_(std::move(newValue)) {}

    bool CanInclude(const Actions::IAction& next) const override {
        const auto* n = dynamic_cast<const PropertyRecord*>(&next);
        return n && n->kind_ == kind_ && n->logging_ == logging_ &&
               (kind_->Merging == RecordMerging::EveryChange || !new_);
    }
    void Include(Actions::IAction& next) override { new_ = static_cast<PropertyRecord&>(next).new_; }
    bool IsEmpty() const override {
        if (old_ && new_) return RecordValues::Same(*old_, *new_);
        return kind_->Emptiness == RecordEmptiness::SameObject && !old_ && !new_;
    }
    void Undo() override {
        Action::Undo();
        if (old_) Write(*old_);
    }
    void Redo() override {
        Action::Redo();
        if (new_) Write(*new_);
    }
    std::string ToString() const override { return kind_->Name; }

    const std::optional<T>& OldValue() const { return old_; }
    const std::optional<T>& NewValue() const { return new_; }
    const LayerLogging& Logging() const { return *logging_; }

private:
    void Write(const T& value) {
        LayerLogging::Replay replay(*logging_);
        ((*layer_).*(kind_->Set))(value);
    }

    std::shared_ptr<L> layer_;
    LayerLogging* logging_;
    const Kind* kind_;
    std::optional<T> old_;
    std::optional<T> new_;
};

// Announces one half of a property change of layer through logging: before the change (old
// value) or after it (new value).
template <class L, class T>
Actions::ActionPtr MakeRecord(L& layer, LayerLogging& logging, const typename PropertyRecord<L, T>::Kind& kind,
                              const T& current, bool completing) {
    auto owner = std::static_pointer_cast<L>(layer.shared_from_this());
    std::optional<T> value(current);
    return std::make_shared<PropertyRecord<L, T>>(std::move(owner), logging, kind,
                                                  completing ? std::nullopt : value,
                                                  completing ? std::move(value) : std::nullopt);
}

}  // namespace Tarnwell::Layers
