#pragma once
#include <memory>

#include "model/events/Event.h"

namespace Tarnwell::UI::Documents {

class DocumentTable;

// Lets a side editor follow the selection of a document table: each change of the table's
// selected element posts one synchronisation to the user interface thread. A post that runs
// after Dispose does nothing.
class DocumentTableMonitor {
public:
    DocumentTableMonitor();
    virtual ~DocumentTableMonitor();
    DocumentTableMonitor(const DocumentTableMonitor&) = delete;
    DocumentTableMonitor& operator=(const DocumentTableMonitor&) = delete;

    // Not owned; the table must outlive its monitoring, or be set to null before it goes.
    Documents::DocumentTable* DocumentTable() const { return table_; }
    void SetDocumentTable(Documents::DocumentTable* table);
    bool IsMonitoring() const { return monitoring_; }
    void SetMonitoring(bool value);

    Events::Multicast<Events::EventArgs>& MonitoringChanging() { return monitoringChanging_; }
    Events::Multicast<Events::EventArgs>& MonitoringChanged() { return monitoringChanged_; }

    void Dispose();
    bool IsDisposed() const { return disposed_; }

    // Synch inside a guard while the monitor is live: an error is written to standard error
    // (an empty line, the message, the error's type) and thrown again to the caller. Posted
    // calls swallow it after the report.
    void SafeSynch();

protected:
    virtual void OnDocumentTableChanging(Events::EventArgs& e);
    virtual void OnDocumentTableChanged(Events::EventArgs& e);
    virtual void OnMonitoringChanging(Events::EventArgs& e);
    virtual void OnMonitoringChanged(Events::EventArgs& e);
    virtual void Dispose(bool disposing);
    // Brings the editor in line with the table's selected element.
    virtual void Synch() = 0;

private:
    void DocumentSelectedElementHandler();

    Documents::DocumentTable* table_ = nullptr;
    bool monitoring_ = true;
    // Shared with posted calls, which may run after the monitor is gone.
    std::shared_ptr<bool> live_ = std::make_shared<bool>(true);
    bool disposed_ = false;
    Events::Handler<Events::EventArgs> selectionHandler_;
    Events::Multicast<Events::EventArgs> tableChanging_, tableChanged_, monitoringChanging_, monitoringChanged_;
};

}  // namespace Tarnwell::UI::Documents
