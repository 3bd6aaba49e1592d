#pragma once
#include <QWidget>
#include <memory>

#include "user-interface/pickers/ParameterListBox.h"

class QPushButton;
class QTreeWidget;

namespace Tarnwell::Names {
class AdapterServer;
class INamed;
}  // namespace Tarnwell::Names

namespace Tarnwell::UI::Pickers {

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

    QTreeWidget* NamesTree() const;
    ParameterListBox* ListBox() const { return listBox_; }
    const NameNavigator& Navigator() const { return *navigator_; }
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

private:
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
    PickerTree* names_;
    ParameterListBox* listBox_;
    QPushButton *in_, *out_, *remove_, *down_, *up_;
    Event serverChanging_, serverChanged_, parametersChanging_, parametersChanged_, selectedIndexChanged_;
};

}  // namespace Tarnwell::UI::Pickers
