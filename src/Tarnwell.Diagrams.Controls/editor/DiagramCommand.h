#pragma once
#include <functional>
#include <utility>

#include "model/events/Event.h"

namespace Tarnwell::Diagrams::Controls {

// One edit command as the host binds it to its menu items, buttons and keys: Execute runs it,
// CanExecute tells whether it is enabled now, CanExecuteChanged reports a change of that.
// Execute does not look at CanExecute; it raises what the operation raises.
class DiagramCommand {
public:
    DiagramCommand(std::function<void()> execute, std::function<bool()> canExecute,
                   Events::Multicast<Events::EventArgs>& canExecuteChanged, const Events::Lifetime& lifetime)
        : execute_(std::move(execute)),
          canExecute_(std::move(canExecute)),
          changed_(canExecuteChanged),
          lifetime_(lifetime) {}
    DiagramCommand(const DiagramCommand&) = delete;
    DiagramCommand& operator=(const DiagramCommand&) = delete;

    void Execute() const { execute_(); }
    bool CanExecute() const { return canExecute_(); }
    void AddCanExecuteChanged(const Events::Handler<Events::EventArgs>& h) { changed_ += h; }
    void RemoveCanExecuteChanged(const Events::Handler<Events::EventArgs>& h) { changed_ -= h; }
    const Events::Lifetime& Lifetime() const { return lifetime_; }

private:
    std::function<void()> execute_;
    std::function<bool()> canExecute_;
    Events::Multicast<Events::EventArgs>& changed_;
    const Events::Lifetime& lifetime_;
};

}  // namespace Tarnwell::Diagrams::Controls
