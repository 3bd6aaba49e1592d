/*
 * Base for the parts that make up a node. By default the contents hooks write nothing, take no
 * element and report equivalence, so a component kind overrides only what it stores. Both logger
 * interfaces are met by forwarding to the node, so a component keeps no logging state of its own.
 * It holds its node by reference, and as an object it cannot be copied; contents pass between
 * components through UnsafeCopyContents.
 */
#pragma once
#include "Tarnwell.Diagrams/operations/ISourceOperationLogger.h"
#include "Tarnwell.Diagrams/xml/XmlReaderModule.h"
#include "model/actions/IActionLogger.h"
#include "platform/XmlWriter.h"

namespace Tarnwell::Diagrams::Components {

class ComponentNode;

// A part of a component node with contents of its own. It logs into its node's graph through
// its node, which owns it.
class Component : public Operations::ISourceOperationLogger, public Actions::IActionLogger {
public:
    explicit Component(ComponentNode& node) : node_(node) {}
    ~Component() override = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    ComponentNode& Node() const { return node_; }

    virtual void WriteContents(::Tarnwell::Xml::XmlWriter& writer) { (void)writer; }
    virtual bool ReadInnerContents(Xml::PullReader& reader) {
        (void)reader;
        return false;
    }
    // Success when ReadInnerContents took the element, else a skip.
    virtual Xml::XmlReaderOf<Xml::Nothing> InnerContentsReader();
    virtual void UnsafeInitContents() {}
    virtual void UnsafeCopyContents(const Component& source) { (void)source; }
    // Asked once the nodes themselves have compared equal. A kind that does not override this
    // never makes two nodes differ.
    virtual bool EquivalentContents(const Component& other) const {
        (void)other;
        return true;
    }
    virtual void Activate() {}
    virtual void Deactivate() {}

    bool IsLogging(Operations::OperationLevel level) const override;
    bool IsInteractive() const override;
    void SuspendLogging(Operations::OperationLevel level) override;
    void ResumeLogging(Operations::OperationLevel level) override;
    void Log(Operations::SourceOperationPtr operation) override;
    Actions::IActionLogger* RootLogger() override;
    bool IsLogging() const override;
    bool IsRecording() const override;
    void Log(Actions::ActionPtr action) override;
    void SuspendLogging() override;
    void ResumeLogging() override;

private:
    ComponentNode& node_;
};

}  // namespace Tarnwell::Diagrams::Components
