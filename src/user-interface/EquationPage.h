#pragma once
#include <functional>
#include <memory>

#include "user-interface/DiagramPageState.h"
#include "user-interface/DocumentPage.h"

namespace Tarnwell::Names {
class AdapterServer;
class INamed;
class INameSpace;
}  // namespace Tarnwell::Names

namespace Tarnwell::UI::Documents {

class DiagramPage;

// What an equations page shows: the read-only model text of one graph, built by a navigator
// over the adapter server it is given. The program supplies the model control; until then a
// plain list of the module and its names stands in.
class IEquationContent {
public:
    virtual ~IEquationContent() = default;
    // The control shown in the tab; the page's tab becomes its parent.
    virtual QWidget* Widget() = 0;
    // The navigator's server; null empties the text.
    virtual void SetServer(Names::AdapterServer* server) = 0;
    // The selected text node, or nothing.
    virtual DocumentElement SelectedNode() const = 0;
    // The named item the selected node stands for, or null.
    virtual Names::INamed* SelectedTarget() const = 0;
    // Selects the node of the target; nothing when it is gone.
    virtual void SelectTarget(Names::INamed* target) = 0;
    virtual Events::Multicast<EventArgs>& SelectedNodeChanged() = 0;
};
using EquationContentFactory = std::function<std::unique_ptr<IEquationContent>()>;

// The stand-in content: "module" and the diagram's name, then the names of its items.
std::unique_ptr<IEquationContent> MakePlainEquationContent();

// The "Equations" tab of a diagram page: the model text of the diagram, whose selected node is
// the page's selected element.
class EquationPage : public DocumentPageBase {
public:
    EquationPage(DiagramPage& owner, const EquationContentFactory& factory);
    ~EquationPage() override;

    DiagramPage& Owner() const { return owner_; }
    // The content, showing the page's names.
    IEquationContent& Content() const;
    // The names whose text the page shows, or null. The text of a large model is large: it is
    // built when the page is first displayed or its content is asked for, not before.
    void SetNames(Names::INameSpace* names);

    QString ExportName() const override { return QStringLiteral("All Equations"); }
    QString PrintName() const override { return QStringLiteral("Equations"); }
    QWidget* DisplayControl() const override { return Content().Widget(); }
    DocumentElement SelectedElement() const override { return selected_; }
    DocumentElement HoverElement() const override { return {}; }
    DocumentPageStatePtr Save() override;
    void SetDisplayed(bool value) override;

private:
    void SetSelectedElement(const DocumentElement& e);
    // Gives the content the server of the page's names, made now if it is not there yet.
    void Serve() const;

    DiagramPage& owner_;
    std::unique_ptr<IEquationContent> content_;
    Names::INameSpace* names_ = nullptr;
    mutable std::unique_ptr<Names::AdapterServer> server_;
    DocumentElement selected_;
};

// The equations tab's view: whether it shows and which item's text is selected.
class EquationPageState final : public DiagramPageState {
public:
    explicit EquationPageState(DiagramPage& page);
    using DiagramPageState::Restore;
    void Restore(DiagramPage& page) override;
    bool CanInclude(const DocumentPageState& other) const override;
    std::string ToString() const override;
    bool Displayed() const { return displayed_; }
    Names::INamed* Target() const { return target_; }

private:
    bool displayed_;
    // The item may be gone when the state is restored: it is looked up again, never used.
    Names::INamed* target_;
    std::weak_ptr<const char> targetAlive_;
};

}  // namespace Tarnwell::UI::Documents
