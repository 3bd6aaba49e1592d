/*
 * Wires a Qt action and an edit command together in both directions, with lifetime checks on each
 * side because neither owns the other.
 */
#include "Tarnwell.Diagrams.Controls/panel/CommandAction.h"

#include <QAction>
#include <QPointer>
#include <memory>

#include "Tarnwell.Diagrams.Controls/panel/DiagramPanel.h"

namespace Tarnwell::Diagrams::Controls::Platform {

Events::Subscription BindCommand(QAction& action, DiagramCommand& command) {
    QPointer<QAction> guard(&action);
    DiagramCommand* c = &command;
    std::weak_ptr<const char> commandAlive = command.Lifetime().Watch();
    auto triggered = std::make_shared<QMetaObject::Connection>(
        QObject::connect(&action, &QAction::triggered, [c, commandAlive] {
            // The connection can outlast the command, so the raw pointer is used only after this
            // check.
            if (commandAlive.expired()) return;
            try {
                c->Execute();
            } catch (...) {
                // An exception must not unwind into Qt's signal dispatch.
                DiagramPanel::Report("edit command", std::current_exception());
            }
        }));
    Events::Handler<Events::EventArgs> changed([guard, c](Events::EventArgs&) {
        if (guard) guard->setEnabled(c->CanExecute());
    });
    command.AddCanExecuteChanged(changed);
    // The handler runs only on later changes, so the initial state is set here.
    action.setEnabled(command.CanExecute());
    // Shares ownership of the connection under the pointer type the subscription takes.
    std::shared_ptr<const char> anchor(triggered, reinterpret_cast<const char*>(triggered.get()));
    return Events::Subscription(anchor, [triggered, changed, c, commandAlive] {
        QObject::disconnect(*triggered);
        if (!commandAlive.expired()) c->RemoveCanExecuteChanged(changed);
    });
}

}  // namespace Tarnwell::Diagrams::Controls::Platform
