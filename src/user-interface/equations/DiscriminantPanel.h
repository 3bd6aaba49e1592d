#pragma once
#include <memory>

#include "model/variables/models/DiscriminantModels.h"
#include "user-interface/equations/ModelPanel.h"

class QComboBox;
class QHBoxLayout;

namespace Tarnwell::UI::Equations {

using Names::Variables::IFlowDiscriminant;
using Names::Variables::IRateDiscriminant;
using Names::Variables::IStockDiscriminant;

// The top of the Equation tab: "The Auxiliary Variable", a stock's type (read only), or a rate's
// flow direction, which the user may change. It follows the outflow speciality of the rate's
// flow and offers the matching left-hand side ("transit_time", "capacity", ...).
class DiscriminantPanel final : public ModelPanel {
public:
    explicit DiscriminantPanel(QWidget* parent = nullptr);
    ~DiscriminantPanel() override;

    // 0 general, 1 flow, 2 stock.
    int Mode() const { return mode_; }
    QLabel& GeneralLabel() const { return *generalLabel_; }
    QLabel& DirectionLabel() const { return *directionLabel_; }
    QComboBox& DirectionSelector() const { return *direction_; }
    QLabel& SpecialityLabel() const { return *specialityLabel_; }
    QComboBox& SpecialitySelector() const { return *speciality_; }
    QLabel& StockLabel() const { return *stockLabel_; }
    QComboBox& StockSelector() const { return *stock_; }
    // Whether w is placed in the panel's row.
    bool InRow(const QWidget* w) const;

    void ApplyChanges() override;
    void ResetChanges() override;

    // The left-hand side that a flow speciality gives its rate.
    static QString ExpressionAlias(int speciality);

protected:
    void OnVariableModelChanged() override;

private:
    void SetStockModel(IStockDiscriminant* model);
    void SetRateModel(IRateDiscriminant* model);
    void SetFlowModel(IFlowDiscriminant* model);
    void SyncFlowModel();
    void SetMode(int mode);
    void SyncMode();
    void SyncShown();
    void SyncGeneralType();
    void SyncStockType();
    void SyncFlowDirection();
    void SyncFlowSpeciality();
    void SyncVariableDiscriminant();
    void Place(QWidget* w, int at);
    void Unplace(QWidget* w);
    void Select(QComboBox* box, const QString& item);

    int mode_ = 0;
    int syncing_ = 0;
    IStockDiscriminant* stockModel_ = nullptr;
    IRateDiscriminant* rateModel_ = nullptr;
    IFlowDiscriminant* flowModel_ = nullptr;
    std::shared_ptr<const void> flowOwner_;
    QLabel *generalLabel_, *directionLabel_, *specialityLabel_, *stockLabel_;
    QComboBox *direction_, *speciality_, *stock_;
    QHBoxLayout* row_;
    Events::Handler<Events::EventArgs> stockTypeChanged_, flowModelChanged_, bidirectionalChanged_,
        specialityChanged_;
};

}  // namespace Tarnwell::UI::Equations
