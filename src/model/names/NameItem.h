#pragma once
#include "model/names/INamed.h"
#include "model/names/NameChannels.h"

namespace Tarnwell::Names {

// The base of simple renamable items. A rename is probed (any handler may refuse it), then
// announced before and after it; a rename to an equal name does nothing at all.
class NameItem : public virtual INamed {
public:
    NameItem() = default;
    explicit NameItem(Name name) : name_(std::move(name)) {}
    NameItem(const NameItem&) = delete;
    NameItem& operator=(const NameItem&) = delete;

    NameContext& Context() override { return context_; }
    const Name& GetName() const override { return name_; }
    void SetName(const Name& name) override;

    void AddNameProbing(const NameProbeHandler& h) override { nameProbing_ += h; }
    void RemoveNameProbing(const NameProbeHandler& h) override { nameProbing_ -= h; }
    void AddNameChanging(const NameChangeHandler& h) override { nameChanging_ += h; }
    void RemoveNameChanging(const NameChangeHandler& h) override { nameChanging_ -= h; }
    void AddNameChanged(const NameChangeHandler& h) override { nameChanged_ += h; }
    void RemoveNameChanged(const NameChangeHandler& h) override { nameChanged_ -= h; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }

protected:
    virtual void OnNameProbing(NameProbeArgs& e) { nameProbing_.Invoke(e); }
    virtual void OnNameChanging(NameChangeArgs& e) { nameChanging_.Invoke(e); }
    virtual void OnNameChanged(NameChangeArgs& e) { nameChanged_.Invoke(e); }

private:
    NameContext context_;
    Name name_;
    Events::Multicast<NameProbeArgs> nameProbing_;
    NameChangeChannel nameChanging_;
    NameChangeChannel nameChanged_;
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Names
