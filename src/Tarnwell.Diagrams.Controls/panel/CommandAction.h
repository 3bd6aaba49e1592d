#pragma once
#include "Tarnwell.Diagrams.Controls/editor/DiagramCommand.h"

class QAction;

namespace Tarnwell::Diagrams::Controls::Platform {

// Binds a menu or toolbar action to an edit command: triggering it runs the command, and it is
// enabled exactly while the command can execute. An error of the command is written to
// standard error and goes no further. Disposing the result undoes the binding.
[[nodiscard]] Events::Subscription BindCommand(QAction& action, DiagramCommand& command);

}  // namespace Tarnwell::Diagrams::Controls::Platform
