/*
 * Supplies the pages of the chart editor and the boxes for result type and title. The setters of
 * PlotPanel share one pattern: ignore an equal value, announce the change, store, then announce
 * the result. Each box is bound to a model in both directions, with a counter that keeps its own
 * updates from being taken for user input. ParameterPanel is active while it has both a chart and
 * a prototype, and the stub page is shown otherwise.
 */
#include "user-interface/charts/PlotPanels.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "diagram-nodes/charts/PlotProtoModel.h"
#include "diagram-nodes/charts/PlotModel.h"
#include "diagram-nodes/charts/PlotType.h"
#include "platform/InvalidOperationException.h"
#include "user-interface/UiGuard.h"
#include "user-interface/pickers/ParameterEditBox.h"

namespace Tarnwell::UI::Graphs {

using Events::EventArgs;

namespace {

QLabel* MakeLabel(const QString& text) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return l;
}

}  // namespace

// ---- PlotPanel

void PlotPanel::SetProjectForm(Designer::IProjectForm* form) {
    if (form_ == form) return;
    OnProjectFormChanging(EventArgs::Empty());
    form_ = form;
    OnProjectFormChanged(EventArgs::Empty());
}

// The pointer is stored between the two calls, so an override of the second one, as in
// ParameterPanel, already reads the new chart.
void PlotPanel::SetPlotModel(Plots::PlotModel* model) {
    if (model_ == model) return;
    OnPlotModelChanging(EventArgs::Empty());
    model_ = model;
    OnPlotModelChanged(EventArgs::Empty());
}

void PlotPanel::SetPlotProtoModel(Plots::GraphProtoModel* proto) {
    if (proto_ == proto) return;
    OnPlotProtoModelChanging(EventArgs::Empty());
    proto_ = proto;
    OnPlotProtoModelChanged(EventArgs::Empty());
}

void PlotPanel::SetModified(bool value) {
    if (modified_ == value) return;
    OnModifiedChanging(EventArgs::Empty());
    modified_ = value;
    OnModifiedChanged(EventArgs::Empty());
}

// PlotEditor chooses the page to show by reading Active() when the change is announced, so the
// value must be stored before that.
void PlotPanel::SetActive(bool value) {
    if (active_ == value) return;
    OnActiveChanging(EventArgs::Empty());
    active_ = value;
    OnActiveChanged(EventArgs::Empty());
}

// ---- PlotTypeBox

PlotTypeBox::PlotTypeBox(QWidget* parent)
    : QWidget(parent),
      label_(MakeLabel(QCoreApplication::translate("PlotTypeBox", "Result Type"))),
      box_(new QComboBox) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label_);
    row->addWidget(box_);
    row->addStretch(1);
    // Items are added in the order of GetStandardValues(), so a box index is also an index into
    // that list. Synchronize and BoxIndexChanged both depend on this.
    for (Plots::PlotType kind : Plots::PlotTypeConverter::GetStandardValues())
        box_->addItem(QString::fromStdString(Plots::PlotTypeConverter::ToDisplayText(kind)));
    // Adding the first item selects it, so the selection is cleared again. The signal is connected
    // only afterwards, which keeps these steps away from the slot.
    box_->setCurrentIndex(-1);
    connect(box_, &QComboBox::currentIndexChanged, this,
            [this](int index) { Utils::Guarded("PlotTypeBox.SelectionChanged", [&] { BoxIndexChanged(index); }); });
}

// Ends the subscription while the box it would update still exists.
PlotTypeBox::~PlotTypeBox() { SetPlotModel(nullptr); }

void PlotTypeBox::SetPlotModel(Plots::PlotModel* model) {
    if (model_ == model) return;
    // The old subscription ends before the pointer changes, so a late event of the old model
    // cannot be answered with the new one's type.
    listening_.Reset();
    model_ = model;
    if (model_) listening_ = Plots::Listen(*model_, model_->PlotTypeChanged(), [this](EventArgs&) { Synchronize(); });
    Synchronize();
}

// With no model, or with a type that is not in the standard list, the box keeps what it shows.
void PlotTypeBox::Synchronize() {
    if (!model_) return;
    const auto& kinds = Plots::PlotTypeConverter::GetStandardValues();
    const Plots::PlotType type = model_->PlotType();
    for (int i = 0; i < static_cast<int>(kinds.size()); ++i)
        if (kinds[i] == type) {
            // setCurrentIndex emits its signal before it returns. The raised count makes
            // BoxIndexChanged ignore it, so showing the model's type does not write it back.
            ++updating_;
            box_->setCurrentIndex(i);
            --updating_;
            return;
        }
}

void PlotTypeBox::BoxIndexChanged(int index) {
    if (updating_ > 0 || !model_) return;
    const auto& kinds = Plots::PlotTypeConverter::GetStandardValues();
    // The range check also covers -1, which the box reports when nothing is selected. Index 2 sets
    // the third standard value.
    if (index >= 0 && index < static_cast<int>(kinds.size())) model_->SetPlotType(kinds[index]);
}

// ---- PlotTitleBox

PlotTitleBox::PlotTitleBox(QWidget* parent)
    : QWidget(parent), label_(MakeLabel(QCoreApplication::translate("PlotTitleBox", "Title"))), box_(new QLineEdit) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label_);
    // 300 wide where the side column has room, narrower in a small window.
    box_->setMinimumWidth(120);
    box_->setMaximumWidth(300);
    // The box, not the space after it, takes the width the row has to spare.
    row->addWidget(box_, 1);
    row->addStretch(0);
    connect(box_, &QLineEdit::textChanged, this,
            [this](const QString& text) { Utils::Guarded("PlotTitleBox.TextChanged", [&] { BoxTextChanged(text); }); });
}

PlotTitleBox::~PlotTitleBox() { SetPlotModel(nullptr); }

void PlotTitleBox::SetPlotModel(Plots::PlotModel* model) {
    if (model_ == model) return;
    listening_.Reset();
    model_ = model;
    if (model_) listening_ = Plots::Listen(*model_, model_->PlotTitleChanged(), [this](EventArgs&) { Synchronize(); });
    Synchronize();
}

// A missing model or a missing title both show as empty text, so unbinding clears this box, unlike
// the type box.
void PlotTitleBox::Synchronize() {
    QString text;
    if (model_)
        if (auto title = model_->PlotTitle()) text = QString::fromStdString(*title);
    // Rewriting the same text would move the cursor of a user who is typing.
    if (box_->text() == text) return;
    // As in the type box, the count stops textChanged from writing this text back to the model.
    ++updating_;
    box_->setText(text);
    --updating_;
}

// If the model answers with PlotTitleChanged, Synchronize finds the same text in the box and stops
// there. Emptying the box sets an empty title, not a missing one.
void PlotTitleBox::BoxTextChanged(const QString& text) {
    if (updating_ > 0 || !model_) return;
    model_->SetPlotTitle(text.toStdString());
}

// ---- ParameterPanel

ParameterPanel::ParameterPanel(QWidget* parent)
    : PlotPanel(parent), typeBox_(new PlotTypeBox), titleBox_(new PlotTitleBox), editBox_(new Pickers::ParameterEditBox) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(8, 8, 8, 8);
    stack->setSpacing(0);
    auto* settings = new QVBoxLayout;
    settings->setSpacing(0);
    settings->addWidget(typeBox_);
    settings->addSpacing(8);
    settings->addWidget(titleBox_);
    settings->addSpacing(8);
    stack->addLayout(settings);
    stack->addWidget(editBox_);
    stack->addStretch(1);
}

// Runs again for either pointer, so chart and prototype may be set in any order. The active state
// is settled before the base handler runs.
void ParameterPanel::OnPlotModelChanged(EventArgs& e) {
    SetActive(PlotModel() && PlotProtoModel());
    PlotPanel::OnPlotModelChanged(e);
}

void ParameterPanel::OnPlotProtoModelChanged(EventArgs& e) {
    SetActive(PlotModel() && PlotProtoModel());
    PlotPanel::OnPlotProtoModelChanged(e);
}

// ---- stubs

void PlotPanelStub::ApplyChanges() { throw InvalidOperationException(""); }

// PlotEditor applies and resets through panel_ only; a stub page has no edit, so a call here is a
// caller's mistake.
void PlotPanelStub::ResetChanges() { throw InvalidOperationException(""); }

ParameterPanelStub::ParameterPanelStub(QWidget* parent)
    : PlotPanelStub(parent), label_(MakeLabel(QCoreApplication::translate("ParameterPanelStub", "No selected result chart"))) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch(1);
}

}  // namespace Tarnwell::UI::Graphs
