/*
 * Lets the user edit the description of the current variable model and writes it back only when
 * changes are applied. Model events and the base class's hooks refresh the label and the box,
 * while typing does no more than mark the page modified. The text last loaded or typed is
 * remembered, so a change signal without new text is ignored. The two model handlers are attached
 * once a model is set and have to come off before it is replaced.
 */
#include "user-interface/equations/DescriptionPanel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "model/variables/models/VariableModel.h"
#include "model/variables/units/VariableTranslator.h"
#include "user-interface/UiGuard.h"

namespace Tarnwell::UI::Equations {

using Names::Variables::VariableModelEvent;

DescriptionPanel::DescriptionPanel(QWidget* parent) : ModelPanel(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(8, 8, 8, 8);
    label_ = new QLabel(QStringLiteral("{Type} {Name}"), this);
    label_->setTextFormat(Qt::PlainText);
    stack->addWidget(label_);
    box_ = new QPlainTextEdit(this);
    box_->setMinimumHeight(75);
    box_->setMaximumHeight(200);
    box_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    stack->addWidget(box_, 1);
    stack->addStretch(1);
    connect(box_, &QPlainTextEdit::textChanged, this,
            [this] { Utils::Guarded("DescriptionPanel.TextChanged", [&] { BoxTextChanged(); }); });
    // A description changed in the model replaces unapplied typing, so the page then counts as
    // unmodified.
    descriptionChanged_ = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) {
        SyncDescrBox();
        SetModified(false);
    });
    typeChanged_ = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { SyncDescrLabel(); });
}

DescriptionPanel::~DescriptionPanel() { OnVariableModelChanging(); }

// Must run while GetVariableModel still returns the old model, since the handlers have to come off
// the object they were added to. The destructor calls it for the same reason.
void DescriptionPanel::OnVariableModelChanging() {
    if (VariableModel* m = GetVariableModel()) {
        m->Event(VariableModelEvent::DescriptionChanged) -= descriptionChanged_;
        m->Event(VariableModelEvent::VariableTypeChanged) -= typeChanged_;
    }
}

void DescriptionPanel::OnVariableModelChanged() {
    if (VariableModel* m = GetVariableModel()) {
        m->Event(VariableModelEvent::DescriptionChanged) += descriptionChanged_;
        m->Event(VariableModelEvent::VariableTypeChanged) += typeChanged_;
    }
    SyncDescrLabel();
    SyncDescrBox();
    SetActive(GetVariableModel() != nullptr);
    SetModified(false);
    RaiseVariableModelChanged();
}

void DescriptionPanel::OnVariableOutputChanged() {
    ModelPanel::OnVariableOutputChanged();
    SyncDescrLabel();
}

void DescriptionPanel::SyncDescrLabel() {
    VariableModel* m = GetVariableModel();
    if (!m) {
        label_->clear();
        return;
    }
    QString type;
    try {
        type = QString::fromStdString(Names::Variables::VariableTypeConverter::ToString(m->GetVariableType()));
    } catch (const std::exception&) {
        // A kind outside the enumeration shows no type text.
    }
    const auto& output = GetVariableOutput();
    label_->setText(type + u' ' + (output ? output->Name : QString()) + u':');
}

void DescriptionPanel::SyncDescrBox() {
    VariableModel* m = GetVariableModel();
    // Set before the box is filled: setPlainText emits textChanged at once, and BoxTextChanged
    // must find an equal text there, or loading a model would mark the page modified.
    kept_ = m ? QString::fromStdString(m->Description().value_or(std::string())) : QString();
    // An unchanged text keeps the caret where the user left it.
    if (box_->toPlainText() != kept_) box_->setPlainText(kept_);
}

void DescriptionPanel::BoxTextChanged() {
    const QString text = box_->toPlainText();
    if (text == kept_) return;
    kept_ = text;
    SetModified(true);
}

void DescriptionPanel::ApplyChanges() {
    if (VariableModel* m = GetVariableModel()) m->SetDescription(box_->toPlainText().toStdString());
    SetModified(false);
}

void DescriptionPanel::ResetChanges() {
    SyncDescrBox();
    SetModified(false);
}

}  // namespace Tarnwell::UI::Equations
