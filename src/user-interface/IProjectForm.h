#pragma once
#include <functional>

#include "model/events/Event.h"

class QWidget;

namespace Tarnwell::Actions {
class ActionOperator;
}
namespace Tarnwell::Names {
class AdapterServer;
}
namespace Tarnwell::Solutions {
class Solution;
}
namespace Tarnwell::UI::Documents {
class DocumentTable;
}
namespace Tarnwell::UI::Utils {
class FormIsolation;
class OverlayPopup;
}  // namespace Tarnwell::UI::Utils

namespace Tarnwell::Designer {

// A side editor that holds an unapplied edit asks for the isolation back after an overlay
// closes.
class IIsolationClaimant {
public:
    virtual ~IIsolationClaimant() = default;
    // Called after a popup has closed and the isolation is clear: the editor takes the
    // isolation again when it is still modified.
    virtual void ReclaimIsolation() = 0;
};

// The main form as the documents, the side editors and the program see it.
class IProjectForm {
public:
    using PopupFiller = std::function<void(UI::Utils::OverlayPopup&)>;

    virtual ~IProjectForm() = default;

    // The project's undo log.
    virtual Actions::ActionOperator& ActionLog() = 0;
    // The project's solution; the chart editor hands on its result system.
    virtual Solutions::Solution& Solution() = 0;
    // The same, or null for a project made without one.
    virtual Solutions::Solution* SolutionOrNull() { return &Solution(); }
    // The adapter server of the project's names.
    virtual Names::AdapterServer& NameServer() = 0;
    virtual UI::Documents::DocumentTable& DocumentTable() = 0;
    virtual UI::Utils::FormIsolation& Isolation() = 0;

    // Closes the overlay popup, lets filler put an overlay into it, opens it in the centre and
    // makes it the isolator.
    virtual void Popup(PopupFiller filler) = 0;
    // The same, with a finalisation run when the popup closes (a different pending one runs
    // first and is dropped).
    virtual void PopupWithFinalization(PopupFiller filler, std::function<void()> finalization) = 0;
    // Raised after the popup has closed, its finalisation has run and the isolation is clear.
    virtual Events::Multicast<Events::EventArgs>& PopupClosed() = 0;

    // The main window, whose background the overlays take.
    virtual QWidget& TopLevel() = 0;

    // The side editors asked to take the isolation back after a popup closes.
    virtual void AddIsolationClaimant(IIsolationClaimant& editor) = 0;
    virtual void RemoveIsolationClaimant(IIsolationClaimant& editor) = 0;
};

}  // namespace Tarnwell::Designer
