#pragma once
#include <QWidget>
#include <memory>

#include "user-interface/pickers/ParameterListBox.h"

class QPushButton;
class QShowEvent;
class QTreeWidget;

namespace Tarnwell::Names {
class AdapterServer;
class INamed;
}  // namespace Tarnwell::Names

namespace Tarnwell::UI::Pickers {

class NameExpansion;
class NameNavigator;
class PickerTree;

// The model's names beside a list of chosen variables, with the buttons that move variables
// into and out of the list and reorder it. Every change goes straight into the list.
class ParameterEditBox : public QWidget {
public:
    explicit ParameterEditBox(QWidget* parent = nullptr);
    ~ParameterEditBox() override;

    Names::AdapterServer* AdapterServer() const { return server_; }
    void SetAdapterServer(Names::AdapterServer* server);
    const ParameterListBox::ParameterListPtr& Parameters() const { return parameters_; }
    void SetParameters(ParameterListBox::ParameterListPtr parameters);

    // The names of a large model make a large tree: it is built when the box first shows or the
    // tree or its navigator is asked for, and follows the server from then on.
    QTreeWidget* NamesTree() const;
    ParameterListBox* ListBox() const { return listBox_; }
    const NameNavigator& Navigator() const;
    QPushButton* InButton() const { return in_; }
    QPushButton* OutButton() const { return out_; }
    QPushButton* RemoveButton() const { return remove_; }
    QPushButton* DownButton() const { return down_; }
    QPushButton* UpButton() const { return up_; }

    using Event = Events::Multicast<Events::EventArgs>;
    Event& AdapterServerChanging() { return serverChanging_; }
    Event& AdapterServerChanged() { return serverChanged_; }
    Event& ParametersChanging() { return parametersChanging_; }
    Event& ParametersChanged() { return parametersChanged_; }
    Event& SelectedParameterIndexChanged() { return selectedIndexChanged_; }

protected:
    virtual void OnAdapterServerChanging(Events::EventArgs& e) { serverChanging_.Invoke(e); }
    virtual void OnAdapterServerChanged(Events::EventArgs& e) { serverChanged_.Invoke(e); }
    virtual void OnParametersChanging(Events::EventArgs& e) { parametersChanging_.Invoke(e); }
    virtual void OnParametersChanged(Events::EventArgs& e) { parametersChanged_.Invoke(e); }
    virtual void OnSelectedParameterIndexChanged(Events::EventArgs& e) { selectedIndexChanged_.Invoke(e); }
    void showEvent(QShowEvent* e) override;

private:
    // Hands the server to the navigator, which replays its whole mirror, unless it has it.
    void Navigate() const;
    void NavigatorEntryChanging();
    void NavigatorEntryChanged();
    void NavigationDoubleTapped();
    void NavigationSelectionChanged();
    void ListSelectedIndexChanged();
    void ListMaximumIndexChanged();
    void ListSelectedParameterResolvedChanged();
    void InButtonClick();
    void OutButtonClick();
    void RemoveButtonClick();
    void UpButtonClick();
    void DownButtonClick();

    // The named item of the selected name, when it is a variable.
    Names::INamed* SelectedVariable() const;
    // Adds it after the selected parameter (at the end without one); false when nothing was added.
    bool AddSelected();
    void UpdateInButton();
    void UpdateListButtons();

    Names::AdapterServer* server_ = nullptr;
    ParameterListBox::ParameterListPtr parameters_;
    std::unique_ptr<NameNavigator> navigator_;
    // Follows the server until the tree is built, so that it is built as it would have grown.
    std::unique_ptr<NameExpansion> expansion_;
    mutable bool navigating_ = false;
    PickerTree* names_;
    ParameterListBox* listBox_;
    QPushButton *in_, *out_, *remove_, *down_, *up_;
    Event serverChanging_, serverChanged_, parametersChanging_, parametersChanged_, selectedIndexChanged_;
};

}  // namespace Tarnwell::UI::Pickers
