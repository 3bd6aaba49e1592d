#pragma once
#include <memory>
#include <string>

#include "Tarnwell.Diagrams/operations/OperationActionRegister.h"
#include "Tarnwell.Diagrams/operations/OperationContext.h"
#include "Tarnwell.Diagrams/project/LoggingGraph.h"
#include "model/actions/ActionLogger.h"

namespace Tarnwell::Diagrams::Testing {

// The log, the context, the bridge and the register, in the order the project form makes them.
// The log is cleared before the context goes.
struct LogChain {
    Operations::OperationContext ctx{"9f0e7c1a-0000-4000-8000-000000000000"};
    Actions::ActionLogger log;
    Operations::OperationActionLogger logger{log, ctx};
    Operations::OperationActionRegister reg{logger};

    LogChain() { reg.SetActionLogger(&log); }
    ~LogChain() { log.Clear(); }

    // A graph in the context that logs through the register.
    std::shared_ptr<Graphs::LoggingGraph> Graph(const std::string& id = "g") {
        return Graphs::LoggingGraph::Create(id, reg, ctx);
    }
    // How many top-level steps the log can undo, leaving it as it was.
    int Steps() {
        int n = 0;
        while (log.CanUndo()) {
            log.Undo();
            ++n;
        }
        for (int i = 0; i < n; ++i) log.Redo();
        return n;
    }
};

}  // namespace Tarnwell::Diagrams::Testing
