/*
 * Turns selection changes of a document table into later calls of Synch from the Qt event loop.
 * Changing the table or the monitoring switch also calls Synch, but at once. A shared flag ties
 * the posted calls to the monitor's life.
 */
#include "user-interface/DocumentTableMonitor.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cstdio>

#include "user-interface/DocumentTable.h"
#include "user-interface/UiGuard.h"

namespace Tarnwell::UI::Documents {

DocumentTableMonitor::DocumentTableMonitor()
    : selectionHandler_([this](Events::EventArgs&) { DocumentSelectedElementHandler(); }) {}

// The flag is cleared here directly, because a destructor no longer reaches a derived
// Dispose(bool).
DocumentTableMonitor::~DocumentTableMonitor() {
    *live_ = false;
    if (table_) table_->SelectedElementChanged() -= selectionHandler_;
}

// The order matters: the first step unsubscribes from the old table while table_ still names it,
// the second subscribes to the new one.
void DocumentTableMonitor::SetDocumentTable(Documents::DocumentTable* table) {
    if (table == table_) return;
    OnDocumentTableChanging(Events::EventArgs::Empty());
    table_ = table;
    OnDocumentTableChanged(Events::EventArgs::Empty());
}

void DocumentTableMonitor::SetMonitoring(bool value) {
    if (value == monitoring_) return;
    OnMonitoringChanging(Events::EventArgs::Empty());
    monitoring_ = value;
    OnMonitoringChanged(Events::EventArgs::Empty());
}

void DocumentTableMonitor::OnDocumentTableChanging(Events::EventArgs& e) {
    if (table_) table_->SelectedElementChanged() -= selectionHandler_;
    tableChanging_.Invoke(e);
}

void DocumentTableMonitor::OnDocumentTableChanged(Events::EventArgs& e) {
    if (table_) table_->SelectedElementChanged() += selectionHandler_;
    // This also runs when the new table is null, so Synch must cope with having none.
    SafeSynch();
    tableChanged_.Invoke(e);
}

void DocumentTableMonitor::OnMonitoringChanging(Events::EventArgs& e) { monitoringChanging_.Invoke(e); }

void DocumentTableMonitor::OnMonitoringChanged(Events::EventArgs& e) {
    SafeSynch();
    monitoringChanged_.Invoke(e);
}

void DocumentTableMonitor::Dispose() {
    if (disposed_) return;
    Dispose(true);
    disposed_ = true;
}

void DocumentTableMonitor::Dispose(bool disposing) {
    if (disposing) *live_ = false;
}

void DocumentTableMonitor::SafeSynch() {
    if (!*live_) return;
    try {
        Synch();
    } catch (...) {
        std::fputs(Utils::ErrorLines(std::current_exception()).c_str(), stderr);
        throw;
    }
}

void DocumentTableMonitor::DocumentSelectedElementHandler() {
    // Monitoring is checked when the selection changes, not when the post runs, so a call already
    // queued still synchronises after monitoring is switched off.
    if (!monitoring_ || !table_) return;
    std::weak_ptr<bool> live = live_;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, live] {
            // A destroyed monitor makes the lock fail and a disposed one leaves the flag false;
            // this is touched only after both checks.
            auto flag = live.lock();
            if (!flag || !*flag) return;
            // SafeSynch has reported the error already; the event loop must not see it.
            try {
                SafeSynch();
            } catch (...) {
            }
        },
        Qt::QueuedConnection);
}

}  // namespace Tarnwell::UI::Documents
