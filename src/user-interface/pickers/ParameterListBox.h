/*
 * Presents a parameter list as a tree and reports its own state through pairs of events, one named
 * for before a change and one for after. The class has no Q_OBJECT macro and no Qt signals, so
 * listeners subscribe to the Multicast members through their accessors, and the protected virtual
 * methods invoke them. The selected index, the maximum index and the resolved flag are kept in
 * fields, and their getters return these without consulting the tree or the list.
 */
#pragma once
#include <QWidget>
#include <memory>
#include <vector>

#include "model/variables/parameters/IReferenceParameter.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace Tarnwell::UI::Pickers {

// Shows an ordered list of referenced variables, one row per parameter with its path (and
// " (absent)" while it has no target), follows the list's changes and keeps a selection.
class ParameterListBox : public QWidget {
public:
    using ParameterListPtr = std::shared_ptr<Names::Parameters::IReferenceParameterList>;

    explicit ParameterListBox(QWidget* parent = nullptr);
    ~ParameterListBox() override;

    // The reference is to the box's own pointer, not to a snapshot of it. Copy the shared_ptr to
    // hold on to the list independently of the box.
    const ParameterListPtr& Parameters() const { return parameters_; }
    void SetParameters(ParameterListPtr parameters);
    int SelectedIndex() const { return selectedIndex_; }
    // A negative index is ignored: the selection follows the tree.
    void SetSelectedIndex(int index);
    int MaximumIndex() const { return maximumIndex_; }
    bool SelectedParameterResolved() const { return resolved_; }
    QTreeWidget* ListTree() const { return tree_; }

    using Event = Events::Multicast<Events::EventArgs>;
    Event& SelectedIndexChanging() { return selectedIndexChanging_; }
    Event& SelectedIndexChanged() { return selectedIndexChanged_; }
    Event& MaximumIndexChanging() { return maximumIndexChanging_; }
    Event& MaximumIndexChanged() { return maximumIndexChanged_; }
    Event& SelectedParameterResolvedChanging() { return resolvedChanging_; }
    Event& SelectedParameterResolvedChanged() { return resolvedChanged_; }
    Event& ParametersChanging() { return parametersChanging_; }
    Event& ParametersChanged() { return parametersChanged_; }

protected:
    // This and the methods below are where the events are invoked. An override has to call the
    // base version, or the subscribers of that event hear nothing.
    virtual void OnSelectedIndexChanging(Events::EventArgs& e) { selectedIndexChanging_.Invoke(e); }
    virtual void OnSelectedIndexChanged(Events::EventArgs& e) { selectedIndexChanged_.Invoke(e); }
    virtual void OnMaximumIndexChanging(Events::EventArgs& e) { maximumIndexChanging_.Invoke(e); }
    virtual void OnMaximumIndexChanged(Events::EventArgs& e) { maximumIndexChanged_.Invoke(e); }
    virtual void OnSelectedParameterResolvedChanging(Events::EventArgs& e) { resolvedChanging_.Invoke(e); }
    virtual void OnSelectedParameterResolvedChanged(Events::EventArgs& e) { resolvedChanged_.Invoke(e); }
    virtual void OnParametersChanging(Events::EventArgs& e) { parametersChanging_.Invoke(e); }
    virtual void OnParametersChanged(Events::EventArgs& e) { parametersChanged_.Invoke(e); }

private:
    void ListTreeDoubleTapped();
    void ListTreeSelectionChanged();
    void ListParameterAdded(Names::Parameters::IndexedParameterEventArgs& e);
    void ListParameterRemoved(Names::Parameters::IndexedParameterEventArgs& e);
    void ListParameterMoved(Names::Parameters::IndexedParameterMoveArgs& e);
    void ListParameterRenamed(Names::Parameters::IndexedParameterRenameArgs& e);
    void ListParameterReTargeted(Names::Parameters::ParameterReTargetArgs& e);

    void Follow();
    void Rebuild();
    void Refresh(int from, int to);
    static QString ItemText(const Names::Parameters::IParameter& parameter);
    void UpdateSelectedIndex();
    void UpdateMaximumIndex();
    void UpdateResolved();

    ParameterListPtr parameters_;
    // Declared after parameters_ and so destroyed before it: the box still holds its list while
    // the subscriptions go away.
    std::vector<Events::Subscription> subscriptions_;
    // Starts at -1, below the first row's index 0, so a new box reports no selection.
    int selectedIndex_ = -1;
    int maximumIndex_ = -1;
    bool resolved_ = false;
    int updateDepth_ = 0;
    // Has no initializer here, so the constructor must set it before ListTree() can be used.
    QTreeWidget* tree_;
    Event selectedIndexChanging_, selectedIndexChanged_, maximumIndexChanging_, maximumIndexChanged_,
        resolvedChanging_, resolvedChanged_, parametersChanging_, parametersChanged_;
};

}  // namespace Tarnwell::UI::Pickers
