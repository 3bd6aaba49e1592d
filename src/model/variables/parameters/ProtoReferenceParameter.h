#pragma once
#include <memory>

#include "model/variables/parameters/ReferenceParameter.h"

namespace Tarnwell::Names::Parameters {

// A parameter of a prototype list. It knows its counterpart in the list it mirrors and follows
// that counterpart's reactivation and inactivation, so that it never reacts to a rename on
// its own.
class ProtoReferenceParameter : public ReferenceParameter {
public:
    ProtoReferenceParameter() = default;
    ~ProtoReferenceParameter() override;

    const std::shared_ptr<IReferenceParameter>& SyncParameter() const { return sync_; }
    void SetSyncParameter(std::shared_ptr<IReferenceParameter> parameter);

    void AddSyncParameterChanging(const EventHandler& h) { syncChanging_ += h; }
    void RemoveSyncParameterChanging(const EventHandler& h) { syncChanging_ -= h; }
    void AddSyncParameterChanged(const EventHandler& h) { syncChanged_ += h; }
    void RemoveSyncParameterChanged(const EventHandler& h) { syncChanged_ -= h; }

protected:
    // InvalidOperationException without a counterpart; nothing with one.
    void SimulateParameterReactivated() override;
    void SimulateParameterInactivated(INamed* item) override;
    virtual void OnSyncParameterChanging();
    virtual void OnSyncParameterChanged();

private:
    std::shared_ptr<IReferenceParameter> sync_;
    Events::Subscription followReactivated_, followInactivated_;
    Events::Multicast<EventArgs> syncChanging_, syncChanged_;
};

class ProtoReferenceParameterBuilder : public ReferenceParameterBuilder {
public:
    std::shared_ptr<ReferenceParameter> CreateParameter() override {
        return std::make_shared<ProtoReferenceParameter>();
    }
};

}  // namespace Tarnwell::Names::Parameters
