#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "model/events/Event.h"

namespace Tarnwell::UI::Utils {

struct FormEventArgs : Events::EventArgs {
    explicit FormEventArgs(QWidget* form) : Form(form) {}
    QWidget* Form;
};

// Keeps the user inside one part of the main window: while an isolator is set, every member
// but the isolator is disabled; clearing it enables them all again. A member window that closes
// leaves the set, as does a member widget that is destroyed. User interface thread only.
class FormIsolation {
public:
    FormIsolation();
    virtual ~FormIsolation();
    FormIsolation(const FormIsolation&) = delete;
    FormIsolation& operator=(const FormIsolation&) = delete;

    int Count() const { return static_cast<int>(members_.size()); }
    // The members in the order they were added.
    std::vector<QWidget*> Members() const;
    bool Contains(const QWidget* form) const { return IndexOf(form) >= 0; }
    // The member's index; an existing member is not added again.
    int Add(QWidget* form);
    // Leaves the removed member enabled; a non-member is ignored.
    void Remove(QWidget* form);

    QWidget* Isolator() const { return isolator_; }
    void SetIsolator(QWidget* isolator);
    // A side editor with changes not yet applied isolates the form, and lets go once it has none;
    // while another control (an open overlay) isolates the form, the editor takes the isolation
    // back when that control lets go. what names the editor in the note on standard error.
    void FollowEditor(QWidget* editor, bool modified, const char* what);

    Events::Multicast<Events::EventArgs>& IsolatorChanged() { return isolatorChanged_; }
    Events::Multicast<Events::EventArgs>& IsolatorChanging() { return isolatorChanging_; }
    Events::Multicast<FormEventArgs>& FormAdded() { return formAdded_; }
    Events::Multicast<FormEventArgs>& FormRemoved() { return formRemoved_; }

protected:
    virtual void OnFormAdded(QWidget* form);
    virtual void OnFormRemoved(QWidget* form);
    virtual void OnIsolatorChanging(Events::EventArgs& e) { isolatorChanging_.Invoke(e); }
    virtual void OnIsolatorChanged(Events::EventArgs& e);

private:
    class Watcher;
    int IndexOf(const QWidget* form) const;
    bool EnabledFor(const QWidget* form) const { return !isolator_ || form == isolator_; }

    std::vector<QPointer<QWidget>> members_;
    QPointer<QWidget> isolator_;
    std::unique_ptr<Watcher> watcher_;
    Events::Multicast<Events::EventArgs> isolatorChanged_, isolatorChanging_;
    Events::Multicast<FormEventArgs> formAdded_, formRemoved_;
};

}  // namespace Tarnwell::UI::Utils
