/*
 * Shows the names of an adapter server in a model control and translates between its selected text
 * nodes and the named items behind them. SetServer hands the server to the control's navigator;
 * SelectedTarget leads from the selection to an item, and SelectTarget goes the other way. The
 * control's selection event is passed on through selectedNodeChanged_. The control is held by a
 * QPointer, since a parent widget may delete it first.
 */
#include "user-interface/ModelEquationContent.h"

#include <QPointer>

#include "diagram-nodes/text/view/ModelControl.h"
#include "model/names/AdapterServer.h"
#include "model/names/INamed.h"
#include "model/variables/models/VariableModelProvider.h"

namespace Tarnwell::UI::Documents {

namespace {

class ModelEquationContent final : public IEquationContent {
public:
    ModelEquationContent() : control_(new Models::ModelControl) {
        control_->SelectedNodeChanged() += selection_;
    }
    // A control without a parent is deleted here, while one with a parent is left to that parent.
    // The handler is taken off first, or a control that lives on would call into this destroyed
    // object.
    ~ModelEquationContent() override {
        if (!control_) return;
        control_->SelectedNodeChanged() -= selection_;
        control_->Navigator().SetAdapterServer(nullptr);
        if (!control_->parent()) delete control_.data();
    }
    QWidget* Widget() override { return control_.data(); }
    void SetServer(Names::AdapterServer* server) override {
        if (control_) control_->Navigator().SetAdapterServer(server);
    }
    DocumentElement SelectedNode() const override {
        // As its variable model's provider, so that the side editors find what they edit.
        Names::INamed* target = SelectedTarget();
        if (auto* provider = dynamic_cast<Names::Variables::VariableModelProvider*>(target))
            return DocumentElement(provider);
        // A null target also fails the cast above and gives a default element.
        return target ? DocumentElement(target) : DocumentElement();
    }
    Names::INamed* SelectedTarget() const override {
        if (!control_) return nullptr;
        Models::ModelNode* selected = control_->SelectedNode();
        Names::AdapterServer* server = control_->Navigator().GetAdapterServer();
        auto* space = server ? dynamic_cast<Names::INameSpace*>(server->Root()) : nullptr;
        if (!selected || !space) return nullptr;
        // The item whose node holds the selection: the text tree keeps no way back to it.
        Names::INamed* found = nullptr;
        // Climbs from the selection through its parents until it meets the item's node: with the
        // selection two levels below the node of an item, the third n matches. An item without a
        // node is skipped, and once found is set the remaining items return at once.
        space->Subnames().ForEach([&](Names::INamed* item) {
            if (found) return;
            Models::ModelNode* node = control_->Navigator().GetNodeByTarget(item);
            for (Models::ModelNode* n = selected; n && node; n = n->Parent())
                if (n == node) {
                    found = item;
                    break;
                }
        });
        return found;
    }
    void SelectTarget(Names::INamed* target) override {
        if (!control_) return;
        control_->SetSelectedNode(target ? control_->Navigator().GetNodeByTarget(target) : nullptr);
    }
    Events::Multicast<EventArgs>& SelectedNodeChanged() override { return selectedNodeChanged_; }

private:
    QPointer<Models::ModelControl> control_;
    Events::Handler<Events::EventArgs> selection_{[this](Events::EventArgs&) { selectedNodeChanged_.Invoke(EventArgs::Empty()); }};
    Events::Multicast<EventArgs> selectedNodeChanged_;
};

}  // namespace

std::unique_ptr<IEquationContent> MakeModelEquationContent() { return std::make_unique<ModelEquationContent>(); }

}  // namespace Tarnwell::UI::Documents
