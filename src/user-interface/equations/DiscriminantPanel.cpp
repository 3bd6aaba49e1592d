/*
 * Shows one row of controls that depends on the kind of variable model: a general label, a stock's
 * type, or the direction and speciality of a rate's flow. A new model is cast to its stock and
 * rate interfaces, and a rate leads on to its flow; each setter moves the event handlers from the
 * old object to the new one and then reloads its controls. Selections made by the code are told
 * apart from the user's by a counter, so only the latter mark the panel modified. Choices reach
 * the model in ApplyChanges, and until then a chosen speciality is merely offered as a left-hand
 * side.
 */
#include "user-interface/equations/DiscriminantPanel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

#include "Tarnwell.Diagrams/graphs/Node.h"
#include "model/variables/models/VariableModel.h"
#include "user-interface/UiGuard.h"

namespace Tarnwell::UI::Equations {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("DiscriminantPanel", text); }

QString StockItem(std::int32_t type) {
    switch (type) {
        case 0: return QStringLiteral("integral");
        case 1: return QStringLiteral("conveyor");
        case 2: return QStringLiteral("queue");
        case 3: return QStringLiteral("oven");
        default: return QStringLiteral("unknown_stock");
    }
}

QString SpecialityItem(std::int32_t speciality) {
    switch (speciality) {
        case 1: return QStringLiteral("outflow");
        case 2: return QStringLiteral("overflow");
        case 3: return QStringLiteral("leakflow");
        default: return QStringLiteral("unknownflow");
    }
}

// Reverses SpecialityItem for 1 to 3. Other texts give 0, so a speciality of 7, shown as
// "unknownflow", is read back as 0.
int SpecialityValue(const QString& item) {
    if (item == QLatin1String("outflow")) return 1;
    if (item == QLatin1String("overflow")) return 2;
    if (item == QLatin1String("leakflow")) return 3;
    return 0;
}

// The selected item, or the placeholder that stands for a value outside the list.
QString Current(const QComboBox& box) { return box.currentIndex() >= 0 ? box.currentText() : box.placeholderText(); }

}  // namespace

DiscriminantPanel::DiscriminantPanel(QWidget* parent) : ModelPanel(parent) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->hide();
        return l;
    };
    auto selector = [this](std::initializer_list<const char*> items) {
        auto* c = new QComboBox(this);
        for (const char* i : items) c->addItem(QString::fromLatin1(i));
        // Adding the first item to an empty combo box selects it, so the selection is cleared to
        // start with nothing chosen.
        c->setCurrentIndex(-1);
        c->hide();
        return c;
    };
    generalLabel_ = label(Tr("The Auxiliary Variable"));
    generalLabel_->setContentsMargins(0, 0, 0, 8);
    generalLabel_->show();
    directionLabel_ = label(Tr("Flow Direction: "));
    direction_ = selector({"uniflow", "biflow"});
    specialityLabel_ = label(Tr("Specialty: "));
    speciality_ = selector({"outflow", "overflow", "leakflow", "unknownflow"});
    stockLabel_ = label(Tr("Stock Type: "));
    stock_ = selector({"integral", "conveyor"});
    row_->addWidget(generalLabel_, 0, Qt::AlignLeft);

    // Select raises syncing_ while it changes a box, so what passes the check below is a choice by
    // the user. A new speciality also changes the left-hand side on offer, before anything is
    // applied.
    auto userChange = [this](QComboBox* box, bool speciality) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, speciality](int) {
            Utils::Guarded("DiscriminantPanel.SelectionChanged", [&] {
                if (syncing_ > 0) return;
                SetModified(true);
                if (speciality) SyncVariableDiscriminant();
            });
        });
    };
    userChange(direction_, false);
    userChange(stock_, false);
    userChange(speciality_, true);

    stockTypeChanged_ = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) {
        SyncStockType();
        SetModified(false);
    });
    flowModelChanged_ = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) {
        SyncFlowModel();
        SetModified(false);
    });
    bidirectionalChanged_ = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) {
        SyncFlowDirection();
        SetModified(false);
    });
    specialityChanged_ = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) {
        SyncFlowSpeciality();
        SetModified(false);
    });
}

// Passing null takes the handlers off the models. SetRateModel also reaches the flow through
// SyncFlowModel, so its three subscriptions end here as well, while the child widgets still exist.
DiscriminantPanel::~DiscriminantPanel() {
    SetStockModel(nullptr);
    SetRateModel(nullptr);
}

QString DiscriminantPanel::ExpressionAlias(int speciality) {
    switch (speciality) {
        case 1: return QStringLiteral("transit_time");
        case 2: return QStringLiteral("capacity");
        case 3: return QStringLiteral("decay_rate");
        default: return QStringLiteral("unknown_parameter");
    }
}

bool DiscriminantPanel::InRow(const QWidget* w) const { return row_->indexOf(w) >= 0; }

// Puts w into the row if it is not there yet. The argument at is the position of w in the order
// array, not its index in the row.
void DiscriminantPanel::Place(QWidget* w, int at) {
    if (InRow(w)) return;
    int index = 0;
    // Keep the row's order: general, stock, direction, speciality.
    const QWidget* order[] = {generalLabel_, stockLabel_, stock_, directionLabel_, direction_, specialityLabel_, speciality_};
    // Counts the placed widgets that come before w. With the general label and both direction
    // widgets in the row, a call with at 5 counts three, so the speciality label goes in at index
    // 3.
    for (int i = 0; i < at; ++i)
        if (InRow(order[i])) ++index;
    row_->insertWidget(index, w, 0, Qt::AlignLeft);
    SyncShown();
}

void DiscriminantPanel::Unplace(QWidget* w) {
    if (InRow(w)) row_->removeWidget(w);
    SyncShown();
}

// A control out of the row would still paint where it was: only placed controls of the current
// mode are shown.
void DiscriminantPanel::SyncShown() {
    generalLabel_->setVisible(mode_ == 0 && InRow(generalLabel_));
    for (QWidget* w : {static_cast<QWidget*>(directionLabel_), static_cast<QWidget*>(direction_),
                       static_cast<QWidget*>(specialityLabel_), static_cast<QWidget*>(speciality_)})
        w->setVisible(mode_ == 1 && InRow(w));
    stockLabel_->setVisible(mode_ == 2 && InRow(stockLabel_));
    stock_->setVisible(mode_ == 2 && InRow(stock_));
}

// Shows item without counting it as an edit. A text missing from the list, such as "oven" in the
// stock box, becomes the placeholder with index -1, and Current reads it back from there. An empty
// item clears both.
void DiscriminantPanel::Select(QComboBox* box, const QString& item) {
    ++syncing_;
    const int index = item.isEmpty() ? -1 : box->findText(item);
    box->setPlaceholderText(index < 0 ? item : QString());
    box->setCurrentIndex(index);
    --syncing_;
}

void DiscriminantPanel::OnVariableModelChanged() {
    RaiseVariableModelChanged();
    VariableModel* m = GetVariableModel();
    SetStockModel(dynamic_cast<IStockDiscriminant*>(m));
    SetRateModel(dynamic_cast<IRateDiscriminant*>(m));
    // Worked out after both setters because it reads the pointers they store. A null model fails
    // both casts and gives mode 0; a model that passed both would be shown as a stock.
    SetMode(stockModel_ ? 2 : rateModel_ ? 1 : 0);
    // Loading a specialised flow above has already offered its alias. It is withdrawn here, so
    // that a left-hand side is offered after the user picks a speciality, not merely because a
    // model was selected.
    SetVariableDiscriminant(std::nullopt);
    SetModified(false);
}

// The early return for an unchanged pointer keeps the handler from being added twice to one model.
void DiscriminantPanel::SetStockModel(IStockDiscriminant* model) {
    if (stockModel_ == model) return;
    if (stockModel_) stockModel_->StockTypeChanged() -= stockTypeChanged_;
    stockModel_ = model;
    if (stockModel_) stockModel_->StockTypeChanged() += stockTypeChanged_;
    SyncStockType();
}

void DiscriminantPanel::SetRateModel(IRateDiscriminant* model) {
    if (rateModel_ == model) return;
    if (rateModel_) rateModel_->FlowModelChanged() -= flowModelChanged_;
    rateModel_ = model;
    if (rateModel_) rateModel_->FlowModelChanged() += flowModelChanged_;
    SyncFlowModel();
}

void DiscriminantPanel::SyncFlowModel() { SetFlowModel(rateModel_ ? rateModel_->FlowModel() : nullptr); }

void DiscriminantPanel::SetFlowModel(IFlowDiscriminant* model) {
    if (flowModel_ == model) return;
    if (flowModel_) {
        flowModel_->FlowBidirectionalChanged() -= bidirectionalChanged_;
        // One handler serves both events, because SyncFlowSpeciality rereads the flag and the
        // value together.
        flowModel_->OutflowSpecializedChanged() -= specialityChanged_;
        flowModel_->OutflowSpecialityChanged() -= specialityChanged_;
    }
    flowModel_ = model;
    // The flow is another node than the rate: held while the panel listens to it, so that
    // letting go of it later is safe even when it has left its diagram meanwhile.
    auto* node = dynamic_cast<Diagrams::Graphs::Node*>(model);
    // Assigned after the handlers have left the old flow, since replacing the pointer may release
    // the old node. The result is empty when the model is no node or no shared pointer owns it.
    flowOwner_ = node ? std::shared_ptr<const void>(node->weak_from_this().lock()) : nullptr;
    if (flowModel_) {
        flowModel_->FlowBidirectionalChanged() += bidirectionalChanged_;
        flowModel_->OutflowSpecializedChanged() += specialityChanged_;
        flowModel_->OutflowSpecialityChanged() += specialityChanged_;
    }
    SyncFlowDirection();
    SyncFlowSpeciality();
}

void DiscriminantPanel::SetMode(int mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    SyncMode();
    SyncGeneralType();
}

void DiscriminantPanel::SyncMode() { SyncShown(); }

void DiscriminantPanel::SyncGeneralType() {
    generalLabel_->setEnabled(mode_ == 0);
    // Place and Unplace both end in SyncShown, so visibility follows from the row and the mode.
    if (mode_ == 0) Place(generalLabel_, 0);
    else Unplace(generalLabel_);
}

void DiscriminantPanel::SyncStockType() {
    if (stockModel_) {
        Select(stock_, StockItem(stockModel_->StockType()));
        stock_->setEnabled(false);
        stockLabel_->setEnabled(true);
        Place(stockLabel_, 1);
        Place(stock_, 2);
    } else {
        Select(stock_, QString());
        stock_->setEnabled(false);
        stockLabel_->setEnabled(false);
        Unplace(stockLabel_);
        Unplace(stock_);
    }
}

void DiscriminantPanel::SyncFlowDirection() {
    if (flowModel_) {
        Select(direction_, flowModel_->IsFlowBidirectional() ? QStringLiteral("biflow") : QStringLiteral("uniflow"));
        directionLabel_->setEnabled(true);
        direction_->setEnabled(true);
        Place(directionLabel_, 3);
        Place(direction_, 4);
    } else {
        Select(direction_, QString());
        directionLabel_->setEnabled(false);
        Unplace(directionLabel_);
        Unplace(direction_);
    }
}

// A flow without a speciality keeps these controls in the row, but empty and disabled; without a
// flow they leave it.
void DiscriminantPanel::SyncFlowSpeciality() {
    const bool on = flowModel_ && flowModel_->IsOutflowSpecialized();
    Select(speciality_, on ? SpecialityItem(flowModel_->OutflowSpeciality()) : QString());
    specialityLabel_->setEnabled(on);
    speciality_->setEnabled(on);
    // Shown after the direction controls while the rate has a flow.
    if (flowModel_) {
        Place(specialityLabel_, 5);
        Place(speciality_, 6);
    } else {
        Unplace(specialityLabel_);
        Unplace(speciality_);
    }
    SyncVariableDiscriminant();
}

// The enabled state of the selector stands for "this flow is specialised". Choosing "overflow"
// gives 2, which offers "capacity"; a disabled selector offers nothing.
void DiscriminantPanel::SyncVariableDiscriminant() {
    if (speciality_->isEnabled()) SetVariableDiscriminant(ExpressionAlias(SpecialityValue(Current(*speciality_))));
    else SetVariableDiscriminant(std::nullopt);
}

void DiscriminantPanel::ApplyChanges() {
    if (stock_->isEnabled() && stockModel_) {
        const QString item = Current(*stock_);
        for (int type = 0; type < 4; ++type)
            if (item == StockItem(type)) {
                stockModel_->SetStockType(type);
                break;
            }
    }
    // If this raises the direction event, the handler reloads the direction selector alone, so a
    // pending speciality choice is still there for the next step.
    if (direction_->isEnabled() && flowModel_)
        flowModel_->SetFlowBidirectional(Current(*direction_) == QLatin1String("biflow"));
    if (speciality_->isEnabled() && flowModel_) flowModel_->SetOutflowSpeciality(SpecialityValue(Current(*speciality_)));
    SetVariableDiscriminant(std::nullopt);
    SetModified(false);
}

// Rereads the models and drops the user's choices. The left-hand side is cleared last, because
// SyncFlowSpeciality may have just offered one again.
void DiscriminantPanel::ResetChanges() {
    SyncStockType();
    SyncFlowDirection();
    SyncFlowSpeciality();
    SetVariableDiscriminant(std::nullopt);
    SetModified(false);
}

}  // namespace Tarnwell::UI::Equations
