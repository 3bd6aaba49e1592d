#pragma once
#include <functional>
#include <optional>
#include <unordered_map>

#include "model/names/NameReference.h"
#include "user-interface/Overlays.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Tarnwell::UI::Pickers {

// The overlay in which the user chooses the item a reference refers to: a path box above the
// whole name tree. The tree is built while the control is visible and dropped when it hides.
class NameLocationControl : public Utils::OverlayControl {
public:
    explicit NameLocationControl(QWidget* parent = nullptr);
    ~NameLocationControl() override;

    const std::optional<Names::NameLocation>& NameLocation() const { return location_; }
    void SetNameLocation(const std::optional<Names::NameLocation>& location);

    // Which locations OK may confirm; while none is set, every path. OK is enabled only for a
    // path that the test accepts.
    using Acceptance = std::function<bool(const Names::NameLocation&)>;
    void SetAcceptance(Acceptance accept);

    Events::Multicast<Events::EventArgs>& OKClick() { return okClick_; }
    Events::Multicast<Events::EventArgs>& CancelClick() { return cancelClick_; }

    QLineEdit* PathBox() const { return text_; }
    QTreeWidget* ModelTree() const { return tree_; }
    QLabel* RemarkLabel() const { return remark_; }
    QPushButton* OKButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    // The named item a tree item stands for, or null.
    Names::INamed* GetNamed(const QTreeWidgetItem* item) const;

    // Builds the tree from the root above the location and locates the location in it while the
    // control is visible; clears it otherwise.
    void CalibrateModel();
    void FitWithin(const QSize& available) override;

protected:
    virtual void OnOKClick(Events::EventArgs& e) { okClick_.Invoke(e); }
    virtual void OnCancelClick(Events::EventArgs& e) { cancelClick_.Invoke(e); }
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ModelTreeDoubleTapped();
    void ModelTreeSelectionChanged();
    void TextHandler();
    void OkHandler();
    void CancelHandler();
    void CalibrateDialog();
    void CalibrateNameLocation(const Names::NamePathPtr& path);
    void LocateModel();
    // The index among parent's children (the top-level items for null) of the item of that name.
    int LocateIndex(QTreeWidgetItem* parent, const Names::Name& name) const;
    static Names::INamed* GetRoot(Names::INamed* item);
    QTreeWidgetItem* GetNode(Names::INamed* named);
    void ClearTree();
    void ShowRemark(const QString& text);
    // The path OK would confirm: the one chosen in the tree, else the typed text; none when the
    // text is not a path.
    std::optional<Names::NamePathPtr> CandidatePath() const;
    bool Accepts(const Names::NamePathPtr& path) const;
    void CalibrateOK();

    std::optional<Names::NameLocation> location_;
    QLineEdit* text_;
    // The path last chosen in the tree; dropped once the user types.
    Names::NamePathPtr chosenPath_;
    QLabel* remark_;
    QTreeWidget* tree_;
    // The root name space the tree shows, or null.
    Names::INamed* shownRoot_ = nullptr;
    std::unordered_map<const QTreeWidgetItem*, Names::INamed*> named_;
    QPushButton *ok_, *cancel_;
    bool calibrating_ = false;
    Acceptance accept_;
    Events::Multicast<Events::EventArgs> okClick_, cancelClick_;
};

}  // namespace Tarnwell::UI::Pickers
