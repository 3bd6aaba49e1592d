#pragma once
#include "user-interface/Overlays.h"
#include "user-interface/project/ProjectSpecs.h"

class QButtonGroup;
class QRadioButton;

namespace Tarnwell::UI::Utils {

// The simulation settings dialog ("Simulation Specs..."): times, integration method, random number generator
// with its seed, and the run count. It only presents and collects; the host parses the texts.
class SelectParameterControl : public OverlayControl {
public:
    explicit SelectParameterControl(QWidget* parent = nullptr);

    QLineEdit* StartTimeBox() const { return startTime_; }
    QLineEdit* StopTimeBox() const { return stopTime_; }
    QLineEdit* TimeStepBox() const { return timeStep_; }
    QLineEdit* SeedBox() const { return seed_; }
    QLineEdit* RunCountBox() const { return runCount_; }
    QPushButton* OKButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QScrollArea* Scroller() const { return scroll_; }

    ::Tarnwell::Projects::ProjectMethod Method() const;
    // Any value but Euler and RungeKutta2 selects the fourth-order method.
    void SetMethod(::Tarnwell::Projects::ProjectMethod method);
    ::Tarnwell::Projects::ProjectRandomness Randomness() const;
    // Any value but Simple and SimpleWithSeed selects the strong generator.
    void SetRandomness(::Tarnwell::Projects::ProjectRandomness randomness);

    Events::Multicast<Events::EventArgs>& OKClick() { return okClick_; }
    Events::Multicast<Events::EventArgs>& CancelClick() { return cancelClick_; }
    void FitWithin(const QSize& available) override;

protected:
    virtual void OnOKClick(Events::EventArgs& e) { okClick_.Invoke(e); }
    virtual void OnCancelClick(Events::EventArgs& e) { cancelClick_.Invoke(e); }

private:
    QScrollArea* scroll_;
    QLineEdit *startTime_, *stopTime_, *timeStep_, *seed_, *runCount_;
    QRadioButton *euler_, *rk2_, *rk4_, *strong_, *simple_, *seeded_;
    QButtonGroup *methodGroup_, *randomGroup_;
    QPushButton *ok_, *cancel_;
    Events::Multicast<Events::EventArgs> okClick_, cancelClick_;
};

}  // namespace Tarnwell::UI::Utils
