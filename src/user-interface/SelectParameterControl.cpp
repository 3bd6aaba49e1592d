/*
 * Lays out the simulation settings in a scrolling column above a row of OK and Cancel buttons, and
 * translates between the radio buttons and two enum values. The constructor builds and wires every
 * widget. The check states are the only record of the chosen method and generator: the getters
 * read them and the setters change them. A click on OK or Cancel goes through Guarded to a virtual
 * handler, which raises the matching event; the texts in the boxes are neither parsed nor checked
 * here.
 */
#include "user-interface/SelectParameterControl.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "user-interface/UiGuard.h"

namespace Tarnwell::UI::Utils {

using Projects::ProjectMethod;
using Projects::ProjectRandomness;

namespace {

QString Text(const char* text) { return QCoreApplication::translate("SelectParameterControl", text); }

QLabel* Section(const QString& text) {
    auto* l = new QLabel(text);
    // Without this, QLabel guesses the format and would render a text that looks like HTML as rich
    // text.
    l->setTextFormat(Qt::PlainText);
    l->setContentsMargins(15, 15, 15, 15);
    QFont f = l->font();
    f.setWeight(QFont::Bold);
    l->setFont(f);
    return l;
}

QLabel* PlainLabel(const QString& text) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

// Most widgets are made without a parent. They get one when their layout belongs to a widget, or
// is added to a layout that does, so a new widget must be placed in a layout or it is never shown
// or deleted.
SelectParameterControl::SelectParameterControl(QWidget* parent) : OverlayControl(parent) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(15, 15, 15, 15);
    // The section labels' own margins space the parts.
    column->setSpacing(0);
    column->addWidget(Section(Text("Initial Conditions")));

    auto* grid = new QGridLayout;
    grid->setColumnMinimumWidth(1, 100);
    auto box = [] {
        auto* b = new QLineEdit;
        b->setFixedWidth(100);
        return b;
    };
    startTime_ = box();
    stopTime_ = box();
    timeStep_ = box();
    // The two arrays run in parallel and their index is the grid row: row 1 puts "stoptime = "
    // beside stopTime_. A further row needs an entry in both and a higher loop bound.
    const char* formulas[] = {"starttime = ", "stoptime = ", "dt = "};
    QLineEdit* boxes[] = {startTime_, stopTime_, timeStep_};
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(PlainLabel(Text(formulas[row])), row, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(boxes[row], row, 1, Qt::AlignVCenter);
    }
    // Column 1 holds the fixed boxes and takes no spare width. The other four columns share it
    // equally, one on the left and three on the right, so the boxes stand left of the middle.
    for (int c = 0; c < 5; ++c) grid->setColumnStretch(c, c == 1 ? 0 : 1);
    column->addLayout(grid);

    column->addWidget(Section(Text("Integration Method")));
    euler_ = new QRadioButton(Text("Euler's Method"));
    rk2_ = new QRadioButton(Text("2nd Order Runge-Kutta"));
    rk4_ = new QRadioButton(Text("4th Order Runge-Kutta"));
    // One group per choice: Qt would otherwise make all six radio buttons of the panel exclusive.
    methodGroup_ = new QButtonGroup(this);
    for (QRadioButton* r : {euler_, rk2_, rk4_}) {
        methodGroup_->addButton(r);
        column->addWidget(r);
    }
    // The default is also what Method() falls back to.
    rk4_->setChecked(true);

    column->addWidget(Section(Text("Random Number Generator")));
    strong_ = new QRadioButton(Text("Strong Pseudo-Randomness"));
    simple_ = new QRadioButton(Text("Simple Pseudo-Randomness"));
    seeded_ = new QRadioButton(Text("Simple with Seed"));
    seed_ = new QLineEdit;
    seed_->setFixedWidth(100);
    seed_->setEnabled(false);
    randomGroup_ = new QButtonGroup(this);
    for (QRadioButton* r : {strong_, simple_, seeded_}) randomGroup_->addButton(r);
    column->addWidget(strong_);
    column->addWidget(simple_);
    auto* seedRow = new QHBoxLayout;
    seedRow->addWidget(seeded_);
    seedRow->addWidget(PlainLabel(QString()));
    seedRow->addWidget(seed_, 0, Qt::AlignVCenter);
    seedRow->addStretch(1);
    column->addLayout(seedRow);
    simple_->setChecked(true);
    // The signal toggled fires for clicks and for SetRandomness alike, and also when another
    // button of the group unchecks this one. The box is then disabled but keeps its text.
    connect(seeded_, &QRadioButton::toggled, this, [this](bool on) { seed_->setEnabled(on); });

    column->addWidget(Section(Text("Monte-Carlo Simulation")));
    auto* runRow = new QHBoxLayout;
    runCount_ = new QLineEdit;
    runCount_->setFixedWidth(100);
    runRow->addWidget(PlainLabel(Text("Runs")));
    runRow->addWidget(PlainLabel(QString()));
    runRow->addWidget(runCount_, 0, Qt::AlignVCenter);
    runRow->addStretch(1);
    column->addLayout(runRow);
    column->addStretch(1);

    scroll_ = new QScrollArea;
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scroll area takes ownership of content, whose layout must be in place by now for it to
    // be sized and shown properly.
    scroll_->setWidget(content);
    scroll_->setWidgetResizable(true);
    // The same 500 by 300 is passed on in FitWithin; the two must be changed together.
    scroll_->setFixedSize(500, 300);
    Stack().addWidget(scroll_);

    ok_ = MakeButton(QCoreApplication::translate("Overlays", "OK"));
    cancel_ = MakeButton(QCoreApplication::translate("Overlays", "Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(5, 5, 5, 5);
    buttons->setSpacing(10);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    Stack().addLayout(buttons);
    // The click arrives from the Qt event loop, which an exception must not cross, hence Guarded.
    // The virtual handler lets a subclass act before or instead of the event.
    connect(ok_, &QPushButton::clicked, this,
            [this] { Guarded("simulation settings OK", [this] { OnOKClick(Events::EventArgs::Empty()); }); });
    connect(cancel_, &QPushButton::clicked, this,
            [this] { Guarded("simulation settings Cancel", [this] { OnCancelClick(Events::EventArgs::Empty()); }); });
}

// Tests two buttons and takes the third for granted, so there is a result whatever the check
// states are. It mirrors the default case of SetMethod.
ProjectMethod SelectParameterControl::Method() const {
    if (euler_->isChecked()) return ProjectMethod::Euler;
    if (rk2_->isChecked()) return ProjectMethod::RungeKutta2;
    return ProjectMethod::RungeKutta4;
}

void SelectParameterControl::SetMethod(ProjectMethod method) {
    switch (method) {
        case ProjectMethod::Euler: euler_->setChecked(true); break;
        case ProjectMethod::RungeKutta2: rk2_->setChecked(true); break;
        default: rk4_->setChecked(true); break;
    }
}

ProjectRandomness SelectParameterControl::Randomness() const {
    if (simple_->isChecked()) return ProjectRandomness::Simple;
    if (seeded_->isChecked()) return ProjectRandomness::SimpleWithSeed;
    return ProjectRandomness::Strong;
}

// Checking seeded_ also enables the seed box through its toggled signal, so callers need not do
// that themselves.
void SelectParameterControl::SetRandomness(ProjectRandomness randomness) {
    switch (randomness) {
        case ProjectRandomness::Simple: simple_->setChecked(true); break;
        case ProjectRandomness::SimpleWithSeed: seeded_->setChecked(true); break;
        default: strong_->setChecked(true); break;
    }
}

void SelectParameterControl::FitWithin(const QSize& available) {
    OverlayControl::FitWithin(available);
    FitScrollToContent(*scroll_, QSize(500, 300), available);
}

}  // namespace Tarnwell::UI::Utils
