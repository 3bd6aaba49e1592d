/*
 * Add stores a member as a QPointer, connects it to the watcher and sets its enabled state from
 * the current isolator; Remove takes all of this back. The watcher turns a window's Close event
 * into Remove, and as the context of the destroyed connections it lets dead entries be dropped.
 * SetIsolator updates the members between its changing and changed events, and FollowEditor
 * decides when a side editor takes or releases the isolation.
 */
#include "user-interface/FormIsolation.h"

#include <QEvent>
#include <cstdio>
#include <string>

#include "user-interface/UiGuard.h"

namespace Tarnwell::UI::Utils {

// Hears a member window close and a member widget go.
class FormIsolation::Watcher final : public QObject {
public:
    explicit Watcher(FormIsolation& owner) : owner_(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && w->isWindow())
                Guarded("FormIsolation window closed", [&] { owner_.Remove(w); });
        }
        return false;
    }
    FormIsolation& owner_;
};

// The watcher is declared after members_ and so is destroyed before it, which cuts the destroyed
// connections while the list they edit still exists.
FormIsolation::FormIsolation() : watcher_(std::make_unique<Watcher>(*this)) {}

FormIsolation::~FormIsolation() {
    for (const auto& m : members_)
        if (m) m->removeEventFilter(watcher_.get());
}

std::vector<QWidget*> FormIsolation::Members() const {
    std::vector<QWidget*> out;
    for (const auto& m : members_)
        if (m) out.push_back(m.data());
    return out;
}

int FormIsolation::IndexOf(const QWidget* form) const {
    for (std::size_t i = 0; i < members_.size(); ++i)
        if (members_[i] && members_[i].data() == form) return static_cast<int>(i);
    return -1;
}

int FormIsolation::Add(QWidget* form) {
    if (!form) return -1;
    // A destroyed member leaves no hole behind.
    std::erase_if(members_, [](const QPointer<QWidget>& m) { return m.isNull(); });
    if (int i = IndexOf(form); i >= 0) return i;
    members_.emplace_back(form);
    // A dying widget is only compared by address here: OnFormRemoved, which calls methods on the
    // form, does not run and FormRemoved is not raised.
    QObject::connect(form, &QObject::destroyed, watcher_.get(), [this](QObject* gone) {
        std::erase_if(members_, [gone](const QPointer<QWidget>& m) { return m.isNull() || m.data() == gone; });
    });
    OnFormAdded(form);
    // Looked up again, because a FormAdded handler may have changed the set; the result is -1 if
    // it removed the form.
    return IndexOf(form);
}

void FormIsolation::Remove(QWidget* form) {
    int i = IndexOf(form);
    if (i < 0) return;
    members_.erase(members_.begin() + i);
    QObject::disconnect(form, &QObject::destroyed, watcher_.get(), nullptr);
    OnFormRemoved(form);
}

void FormIsolation::OnFormAdded(QWidget* form) {
    if (form->isWindow()) form->installEventFilter(watcher_.get());
    // A form added while another control isolates is disabled at once.
    form->setEnabled(EnabledFor(form));
    FormEventArgs e(form);
    formAdded_.Invoke(e);
}

void FormIsolation::OnFormRemoved(QWidget* form) {
    form->removeEventFilter(watcher_.get());
    form->setEnabled(true);
    FormEventArgs e(form);
    formRemoved_.Invoke(e);
}

void FormIsolation::FollowEditor(QWidget* editor, bool modified, const char* what) {
    if (modified) {
        if (!isolator_) {
            SetIsolator(editor);
        } else if (isolator_ != editor) {
            const std::string note = std::string("\nThe ") + what + " was modified while another control isolates the form.\n";
            std::fputs(note.c_str(), stderr);
        }
    } else if (isolator_ == editor) {
        // Only the editor that holds the isolation gives it up here, so an unmodified editor
        // leaves an overlay's isolation alone.
        SetIsolator(nullptr);
    }
}

void FormIsolation::SetIsolator(QWidget* isolator) {
    if (isolator == isolator_.data()) return;
    OnIsolatorChanging(Events::EventArgs::Empty());
    // Handlers of the changing event still read the old isolator; from here on EnabledFor answers
    // for the new one.
    isolator_ = isolator;
    OnIsolatorChanged(Events::EventArgs::Empty());
}

void FormIsolation::OnIsolatorChanged(Events::EventArgs& e) {
    for (QWidget* m : Members()) m->setEnabled(EnabledFor(m));
    isolatorChanged_.Invoke(e);
}

}  // namespace Tarnwell::UI::Utils
