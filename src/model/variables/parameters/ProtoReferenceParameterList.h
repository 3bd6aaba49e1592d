#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/variables/parameters/ProtoReferenceParameter.h"
#include "model/variables/parameters/ReferenceParameterList.h"

namespace Tarnwell::Names::Parameters {

// A prototype list that mirrors its sync list until the user edits it. Once modified it refuses
// changes of the sync list; ResetUnmodified drops the edits and Synchronize writes them back.
class ProtoReferenceParameterList : public ReferenceParameterList {
public:
    explicit ProtoReferenceParameterList(std::shared_ptr<ProtoReferenceParameterBuilder> builder);
    ~ProtoReferenceParameterList() override;

    const std::shared_ptr<IReferenceParameterList>& SyncParameters() const { return sync_; }
    void SetSyncParameters(std::shared_ptr<IReferenceParameterList> list);
    bool IsModified() const { return modified_; }
    void ResetUnmodified();
    void Synchronize();

    using ReferenceParameterList::Insert;
    // A new prototype parameter of that name on the list's entry, mirroring syncParameter.
    void Insert(int index, const NamePathPtr& name, std::shared_ptr<IReferenceParameter> syncParameter);

    void AddSyncParametersChanging(const EventHandler& h) { syncChanging_ += h; }
    void RemoveSyncParametersChanging(const EventHandler& h) { syncChanging_ -= h; }
    void AddSyncParametersChanged(const EventHandler& h) { syncChanged_ += h; }
    void RemoveSyncParametersChanged(const EventHandler& h) { syncChanged_ -= h; }
    void AddModifiedChanged(const EventHandler& h) { modifiedChanged_ += h; }
    void RemoveModifiedChanged(const EventHandler& h) { modifiedChanged_ -= h; }

protected:
    void OnParameterAdded(const IParameterPtr& parameter, int index) override;
    void OnParameterRemoved(const IParameterPtr& parameter, int index) override;
    void OnParameterRenamed(const IParameterPtr& parameter, const NamePathPtr& oldName, const NamePathPtr& newName,
                            int oldIndex, int newIndex) override;
    void OnParameterMoved(const IParameterPtr& parameter, int oldIndex, int newIndex) override;
    virtual void OnSyncParametersChanging();
    virtual void OnSyncParametersChanged();
    virtual void OnModifiedChanged() { modifiedChanged_.Invoke(EventArgs::Empty()); }
    // True while changes do not mark the list modified: detached, or replaying its sync list.
    bool IsModificationSuppressed() const { return suppression_ != 0; }

private:
    class Suppression;
    ProtoReferenceParameter& Proto(int index) const;
    void MakeModified();
    void ClearModified();
    void CopySync();
    void Attach();
    void Detach();
    // Throws while modified; otherwise runs the change with modification suppressed.
    void Follow(const std::function<void()>& change);

    std::shared_ptr<ProtoReferenceParameterBuilder> protoBuilder_;
    std::shared_ptr<IReferenceParameterList> sync_;
    int suppression_ = 1;
    const char key_ = 0;
    bool modified_ = false;
    std::vector<Events::Subscription> attached_;
    std::unordered_multimap<const IParameter*, Events::Subscription> syncWatches_;
    Events::Multicast<EventArgs> syncChanging_, syncChanged_, modifiedChanged_;
};

}  // namespace Tarnwell::Names::Parameters
