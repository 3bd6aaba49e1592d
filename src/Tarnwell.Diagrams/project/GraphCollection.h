#pragma once
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Tarnwell.Diagrams/project/GraphBuilder.h"
#include "Tarnwell.Diagrams/project/GraphEventArgs.h"
#include "Tarnwell.Diagrams/xml/XmlReaderModule.h"
#include "model/actions/ActionScopes.h"
#include "model/names/LoggingCollection.h"
#include "model/names/NameList.h"
#include "platform/XmlWriter.h"

namespace Tarnwell::Diagrams::Graphs {

namespace Detail {
// The graphs a list holds. A base before the name list, so that the list lets go of its members'
// events before the members go.
struct GraphOwnership {
    std::unordered_map<const Graph*, GraphPtr> owned;
};
}  // namespace Detail

// The project's graphs: an ordered list whose names are unique. The list holds the graphs it
// lists; a graph renamed to the name of another is refused by the name probe. It writes the graph
// list and the generated model section of the project file and reads the graph list back.
class GraphCollection : private Detail::GraphOwnership, public Names::NameList {
public:
    explicit GraphCollection(std::shared_ptr<GraphBuilder> builder);
    ~GraphCollection() override;

    GraphBuilder& Builder() const { return *builder_; }
    // An argument error when the name is taken.
    using Names::NameList::Add;
    using Names::NameList::Insert;
    int Add(const GraphPtr& graph) { return Names::NameList::Add(graph.get()); }
    void Insert(int index, const GraphPtr& graph) { Names::NameList::Insert(index, graph.get()); }
    // By identity.
    bool Contains(const Graph& graph) const;
    int IndexOf(const Graph& graph) const;
    using Names::NameList::Contains;
    using Names::NameList::IndexOf;
    Graph* GraphAt(int index) const;
    std::vector<GraphPtr> Graphs() const;
    // Names::NameList::Clear, with what a derived list does when a clear fails half-way.
    void Clear();

    // "graphs" with the graph element of every graph; nothing without graphs.
    void WriteXml(::Tarnwell::Xml::XmlWriter& writer);
    // The comment and "model" with the module element of every modeling graph; nothing without
    // graphs.
    void WriteModel(::Tarnwell::Xml::XmlWriter& writer);
    // On a "graphs" element: clears the list and reads it again; false, with nothing read, on any
    // other element. Two graphs of one name: "The repeated graph name: " and the name, the graphs
    // read before staying in the list.
    bool ReadXml(Xml::PullReader& reader);
    // The same for the older "diagrams" element; every graph gets a new id.
    bool ReadLegacyXml(Xml::PullReader& reader);

    Events::Multicast<GraphEventArgs>& GraphAdded() { return graphAdded_; }
    Events::Multicast<GraphEventArgs>& GraphRemoved() { return graphRemoved_; }
    Events::Multicast<GraphMoveArgs>& GraphMoved() { return graphMoved_; }
    Events::Multicast<GraphRenameArgs>& GraphRenamed() { return graphRenamed_; }

protected:
    std::unique_ptr<Names::IndexedNameEventArgs> GetNameEventArgs(Names::INamed* item, int index) override;
    std::unique_ptr<Names::IndexedNameChangeArgs> GetNameChangeArgs(Names::INamed* item, int index,
                                                                    const Names::Name& oldName,
                                                                    const Names::Name& newName) override;
    std::unique_ptr<Names::IndexedNameProbeArgs> GetNameProbeArgs(Names::INamed* item, int index,
                                                                  const Names::Name& oldName,
                                                                  const Names::Name& newName) override;
    std::unique_ptr<Names::IndexedNameMoveArgs> GetNameMoveArgs(Names::INamed* item, int oldIndex,
                                                                int newIndex) override;
    void OnNameChanged(Names::IndexedNameChangeArgs& e) override;
    void OnNameMoved(Names::IndexedNameMoveArgs& e) override;
    void OnNameAdded(Names::IndexedNameEventArgs& e) override;
    void OnNameRemoved(Names::IndexedNameEventArgs& e) override;
    // A clear stopped by an error, after the graphs it removed.
    virtual void OnClearFailed() {}

private:
    bool Read(Xml::PullReader& reader, bool legacy);

    std::shared_ptr<GraphBuilder> builder_;
    Events::Multicast<GraphEventArgs> graphAdded_, graphRemoved_;
    Events::Multicast<GraphMoveArgs> graphMoved_;
    Events::Multicast<GraphRenameArgs> graphRenamed_;
};

// A graph list whose additions, removals, moves and clears are undoable in the project's log,
// which it does not own. A clear is one group, "Clearing the graphs".
class LoggingGraphCollection : public Names::LoggingCollection<GraphCollection> {
public:
    LoggingGraphCollection(std::shared_ptr<GraphBuilder> builder, Actions::IActionLogger* logger)
        : LoggingCollection(logger, "Clearing the graphs", std::move(builder)) {}

protected:
    // The record keeps the graph it names alive.
    std::shared_ptr<const void> Kept(Names::INamed* item) override;
};

}  // namespace Tarnwell::Diagrams::Graphs
