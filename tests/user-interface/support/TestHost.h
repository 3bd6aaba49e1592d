#pragma once
#include <QMainWindow>
#include <QMenuBar>
#include <functional>
#include <memory>
#include <vector>

#include "TestProject.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/FormIsolation.h"
#include "user-interface/IProjectForm.h"
#include "user-interface/Overlays.h"

namespace Tarnwell::UI::Testing {

// The main form as far as the documents need it: a window with a menu bar, the diagram table
// over the project's graphs with its menu, the overlay popup centred over the central area, and
// the isolation of the tabs, the menu bar and the popup.
class TestHost final : public Designer::IProjectForm {
public:
    explicit TestHost(TestProject& project);
    ~TestHost() override;

    QMainWindow& Window() { return *window_; }
    Documents::DiagramTable& Table() { return *table_; }
    Documents::DiagramTableMenu& Menu() { return *menu_; }
    Utils::OverlayPopup& Overlay() { return *popup_; }
    QMenuBar& MenuBar() { return *window_->menuBar(); }

    Actions::ActionOperator& ActionLog() override { return project_.log; }
    Solutions::Solution& Solution() override { return *project_.solution; }
    Names::AdapterServer& NameServer() override { return project_.server; }
    Documents::DocumentTable& DocumentTable() override { return *table_; }
    Utils::FormIsolation& Isolation() override { return isolation_; }
    void Popup(PopupFiller filler) override;
    void PopupWithFinalization(PopupFiller filler, std::function<void()> finalization) override;
    Events::Multicast<Events::EventArgs>& PopupClosed() override { return popupClosed_; }
    QWidget& TopLevel() override { return *window_; }
    void AddIsolationClaimant(Designer::IIsolationClaimant& editor) override { claimants_.push_back(&editor); }
    void RemoveIsolationClaimant(Designer::IIsolationClaimant& editor) override;

private:
    void OnPopupClosed();

    TestProject& project_;
    // Declared first: the window goes last, after everything that refers into it.
    std::unique_ptr<QMainWindow> window_;
    std::unique_ptr<Documents::DiagramTable> table_;
    std::unique_ptr<Documents::DiagramTableMenu> menu_;
    Utils::FormIsolation isolation_;
    Utils::OverlayPopup* popup_;
    std::function<void()> finalization_;
    std::vector<Designer::IIsolationClaimant*> claimants_;
    Events::Multicast<Events::EventArgs> popupClosed_;
};

}  // namespace Tarnwell::UI::Testing
