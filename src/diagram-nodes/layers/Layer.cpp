/*
 * Passes the actions of a layer on to its handlers, binding the logging when the first handler
 * arrives and unbinding it when the last one leaves.
 */
#include "diagram-nodes/layers/Layer.h"

#include <stdexcept>
#include <string>

#include "platform/NumberText.h"

namespace Tarnwell::Layers {

Layer::Layer() = default;
Layer::~Layer() = default;

LayerLogging& Layer::Log() {
    // OwnLogging is virtual, so it is asked on first use rather than in the constructor, and the
    // answer is kept.
    if (!logging_) logging_ = &OwnLogging();
    return *logging_;
}

void LayerLogging::AddActionHappened(const Actions::ActionEventHandler& h) {
    if (!h) return;
    const bool first = handlers_.IsEmpty();
    if (first) Bind();
    handlers_ += h;
}

void LayerLogging::RemoveActionHappened(const Actions::ActionEventHandler& h) {
    if (handlers_.IsEmpty()) return;
    handlers_ -= h;
    if (handlers_.IsEmpty()) Unbind();
}

void LayerLogging::OnActionHappened(Actions::ActionEventArgs& args) {
    if (handlers_.IsEmpty()) {
        // With no handler to take the action over, it is disposed of here.
        if (args.Action) args.Action->Dispose();
        return;
    }
    handlers_.Invoke(args);
}

void LayerLogging::Announce(Actions::ActionPtr action) {
    Actions::ActionEventArgs args(std::move(action));
    OnActionHappened(args);
}

void LayerLogging::FailMember(std::string_view prefix, int member) {
    throw std::invalid_argument(std::string(prefix) + NumberText::ToString(static_cast<std::int32_t>(member)));
}

}  // namespace Tarnwell::Layers
