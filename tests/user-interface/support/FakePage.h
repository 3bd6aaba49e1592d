/*
 * Stands in for a document page and records what a document table announces. Tests put a page's
 * states straight into public fields, which the overrides return, and read back how often Cut and
 * Verify ran. A TableLog attached with Watch gathers event names in the order raised until Take
 * empties it.
 */
#pragma once
#include <string>
#include <vector>

#include "user-interface/DocumentTable.h"

namespace Tarnwell::UI::Testing {

// A page whose states the test sets; each setter raises the state's event.
class FakePage : public Documents::DocumentPageBase {
public:
    explicit FakePage(QString name = QStringLiteral("fake")) : name_(std::move(name)) {}
    bool CanScale() const override { return canScale; }
    bool CanCut() const override { return canCut; }
    double Scale() const override { return scale; }
    QString ExportName() const override { return name_; }
    QString PrintName() const override { return name_; }
    Documents::DocumentElement SelectedElement() const override { return selected; }
    Documents::DocumentElement HoverElement() const override { return {}; }
    QWidget* DisplayControl() const override { return nullptr; }
    void Cut() override { ++cuts; }
    void Verify() override { ++verifies; }

    // The field is set before the event goes out, so a handler that asks CanCut() sees the new
    // value; writing canCut directly raises nothing.
    void SetCanCut(bool v) {
        canCut = v;
        OnCanCutChanged(Events::EventArgs::Empty());
    }

    bool canScale = false, canCut = false;
    double scale = 1;
    Documents::DocumentElement selected;
    int cuts = 0, verifies = 0;

private:
    QString name_;
};

// Records the names of the events a table raises.
struct TableLog {
    std::vector<std::string> seen;
    // The handlers keep this log's address, so it must stay in place while the table can still
    // raise events.
    void Watch(Documents::DocumentTable& t) {
        auto on = [this](Events::Multicast<Events::EventArgs>& e, const char* name) {
            e += Events::Handler<Events::EventArgs>([this, name](Events::EventArgs&) { seen.push_back(name); });
        };
        on(t.CanScaleChanged(), "CanScale");
        on(t.ScaleChanged(), "Scale");
        on(t.CanCutChanged(), "CanCut");
        on(t.CanCopyChanged(), "CanCopy");
        on(t.BlocksRedoChanged(), "BlocksRedo");
        on(t.BlocksUndoChanged(), "BlocksUndo");
        on(t.ExportNameChanged(), "ExportName");
        on(t.SelectedElementChanged(), "SelectedElement");
        on(t.EditableChanged(), "Editable");
        on(t.DisplayedChanged(), "Displayed");
        on(t.Activated(), "Activated");
        on(t.Deactivate(), "Deactivate");
    }
    // Joins the names with single spaces and clears them: after CanCut and Scale it gives "CanCut
    // Scale", and a second call gives an empty string.
    std::string Take() {
        std::string s;
        for (auto& x : seen) s += (s.empty() ? "" : " ") + x;
        seen.clear();
        return s;
    }
};

}  // namespace Tarnwell::UI::Testing
