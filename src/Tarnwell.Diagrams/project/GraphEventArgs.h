/*
 * Extends the name list's event arguments with a typed graph pointer, so that handlers of
 * additions, removals, moves and renames need not cast the named item. Each type passes the item,
 * indexes and names to its base and adds only the pointer.
 */
#pragma once
#include "model/events/Event.h"
#include "model/names/NameEvents.h"

// The arguments of the graph list's events: the indexed name arguments with the graph itself.
namespace Tarnwell::Diagrams::Graphs {

class Graph;

struct GraphEventArgs : Names::IndexedNameEventArgs {
    // The item and the graph arrive separately and are not compared here; the caller must pass the
    // same object as both.
    GraphEventArgs(Names::INamed* item, std::int32_t index, Graphs::Graph* graph)
        : IndexedNameEventArgs(item, index), Graph(graph) {}
    // Not owned. The member shares its name with the class, so the type has to be written as
    // Graphs::Graph.
    Graphs::Graph* Graph;
};

struct GraphMoveArgs : Names::IndexedNameMoveArgs {
    GraphMoveArgs(Names::INamed* item, std::int32_t oldIndex, std::int32_t newIndex, Graphs::Graph* graph)
        : IndexedNameMoveArgs(item, oldIndex, newIndex), Graph(graph) {}
    Graphs::Graph* Graph;
};

struct GraphRenameArgs : Names::IndexedNameChangeArgs {
    // The names are taken by value and moved into the base, so the arguments hold their own
    // copies.
    GraphRenameArgs(Names::INamed* item, std::int32_t index, Names::Name oldName, Names::Name newName,
                    Graphs::Graph* graph)
        : IndexedNameChangeArgs(item, index, std::move(oldName), std::move(newName)), Graph(graph) {}
    Graphs::Graph* Graph;
};

struct GraphProbeArgs : Names::IndexedNameProbeArgs {
    GraphProbeArgs(Names::INamed* item, std::int32_t index, Names::Name oldName, Names::Name newName,
                   Graphs::Graph* graph)
        : IndexedNameProbeArgs(item, index, std::move(oldName), std::move(newName)), Graph(graph) {}
    Graphs::Graph* Graph;
};

using GraphEventHandler = Events::Handler<GraphEventArgs>;
using GraphMoveHandler = Events::Handler<GraphMoveArgs>;
using GraphRenameHandler = Events::Handler<GraphRenameArgs>;

}  // namespace Tarnwell::Diagrams::Graphs
