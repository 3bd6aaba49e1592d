#pragma once
#include <memory>

#include "user-interface/DocumentPage.h"

namespace Tarnwell::Diagrams::Graphs {
class Graph;
}
namespace Tarnwell::Diagrams::Controls {
class Diagram;
}

namespace Tarnwell::UI::Documents {

class DiagramPage;
class DiagramTable;

// The view of a diagram page, found again through its table by the page's graph, since the page
// itself may have been made anew (a deleted diagram restored by undo).
class DiagramPageState : public DocumentPageState {
public:
    explicit DiagramPageState(DiagramPage& page);
    void Restore() override;
    virtual void Restore(DiagramPage& page) = 0;

    // Not owned: the table lives as long as the form.
    DiagramTable* Table() const { return table_; }
    const Diagrams::Controls::Diagram* Diagram() const { return diagram_; }
    std::shared_ptr<Diagrams::Graphs::Graph> Graph() const { return graph_.lock(); }

protected:
    std::string GraphText() const;

private:
    DiagramTable* table_;
    const Diagrams::Controls::Diagram* diagram_;
    std::weak_ptr<Diagrams::Graphs::Graph> graph_;
};

}  // namespace Tarnwell::UI::Documents
