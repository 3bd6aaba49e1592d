/*
 * Follows a list of flow parameters and reports the rate models behind them as they are added,
 * replaced, changed or removed. One entry per parameter ties the flow to its current rate and
 * holds the subscriptions on both. Changes of the list create and drop entries, while a flow's
 * changing and changed events swap the rate inside an entry. Events of a rate's variable model are
 * passed on together with the rate they belong to.
 */
#include "diagram-nodes/model/stocks/RateModelNotifier.h"

namespace Tarnwell::Diagrams::SFM::Variables {

namespace {

// The subscription keeps a raw pointer to the event, so the lifetime passed in must belong to the
// object that owns the event. Callers name A explicitly, since it cannot be deduced from a lambda.
template <class A>
Events::Subscription Listen(Events::Multicast<A>& event, const Events::Lifetime& lifetime, std::function<void(A&)> fn) {
    Events::Handler<A> h(std::move(fn));
    event += h;
    auto* e = &event;
    return Events::Subscription(lifetime.Watch(), [e, h] { *e -= h; });
}

}  // namespace

// The first two subscriptions last as long as the entry; the other three belong to the current
// rate and are replaced with it. The rateAlive watch tells whether the raw rate pointer may still
// be used.
struct RateModelNotifier::Entry {
    FlowModel* flow = nullptr;
    RateModel* rate = nullptr;
    std::weak_ptr<const char> rateAlive;
    Events::Subscription rateChanging, rateChanged;
    Events::Subscription variableChanged, expressionChanged, recompiled;
};

RateModelNotifier::RateModelNotifier() = default;

// The tokens go with the entries; the events raised while unregistering would reach a derived
// notifier that is already gone, so nothing is raised here.
RateModelNotifier::~RateModelNotifier() {
    parameterAdded_.Reset();
    parameterRemoved_.Reset();
    entries_.clear();
}

// Changing runs with the old pointer still set and Changed with the new one. The old list is read
// once more in between, so it must still exist at this call. Null detaches the notifier.
void RateModelNotifier::SetFlowParameters(FlowParameterList* parameters) {
    if (parameters == parameters_) return;
    OnFlowParametersChanging();
    parameters_ = parameters;
    OnFlowParametersChanged();
}

void RateModelNotifier::OnFlowParametersChanging() {
    if (parameters_) {
        // The list's events are cut off first, so changes made by removal handlers do not register
        // flows again through them.
        parameterAdded_.Reset();
        parameterRemoved_.Reset();
        for (const auto& p : parameters_->Items()) UnregisterFlow(p.get());
        // Whatever the list no longer holds (it may have let go without telling) goes too.
        while (!entries_.empty()) UnregisterFlow(entries_.begin()->first);
    }
    parametersChanging_.Invoke(Events::EventArgs::Empty());
}

void RateModelNotifier::OnFlowParametersChanged() {
    if (parameters_) {
        parameterAdded_ = Events::Subscribe<P::IndexedParameterEventArgs, P::IParameterCollection>(
            *parameters_, &P::IParameterCollection::AddParameterAdded, &P::IParameterCollection::RemoveParameterAdded,
            [this](P::IndexedParameterEventArgs& e) { RegisterFlow(e.Parameter); });
        parameterRemoved_ = Events::Subscribe<P::IndexedParameterEventArgs, P::IParameterCollection>(
            *parameters_, &P::IParameterCollection::AddParameterRemoved,
            &P::IParameterCollection::RemoveParameterRemoved,
            [this](P::IndexedParameterEventArgs& e) { UnregisterFlow(e.Parameter); });
        // Flows already in the list raise no added event, so they are registered by hand.
        // RegisterFlow ignores a parameter that has an entry, so one reported both ways counts
        // once.
        for (const auto& p : parameters_->Items()) RegisterFlow(p.get());
    }
    parametersChanged_.Invoke(Events::EventArgs::Empty());
}

// Parameters of another type, and those without a flow model at this moment, get no entry.
void RateModelNotifier::RegisterFlow(const P::IParameter* parameter) {
    const auto* flowParameter = dynamic_cast<const FlowParameter*>(parameter);
    FlowModel* flow = flowParameter ? flowParameter->ParentFlowModel() : nullptr;
    if (!flow || entries_.count(parameter)) return;
    // The entry lives on the heap and the handlers below capture its address; it stays valid when
    // the map changes and when UnregisterFlow moves the pointer out.
    auto& entry = *entries_.emplace(parameter, std::make_unique<Entry>()).first->second;
    entry.flow = flow;
    // A swap of the rate arrives as two events: the first drops the old rate, the second takes the
    // new one, both marked as replaced. If the flow ends up without a rate, just the removal is
    // reported.
    entry.rateChanging = Listen<Events::EventArgs>(flow->RateModelChanging(), flow->FlowLifetime(),
                                                   [this, &entry](Events::EventArgs&) { UnregisterRate(entry, true); });
    entry.rateChanged = Listen<Events::EventArgs>(flow->RateModelChanged(), flow->FlowLifetime(),
                                                  [this, &entry](Events::EventArgs&) {
                                                      if (entry.flow) RegisterRate(entry, entry.flow->GetRateModel(), true);
                                                  });
    RegisterRate(entry, flow->GetRateModel(), false);
}

// The pointer serves as a key and is not dereferenced, so a parameter the list has already let go
// can be passed.
void RateModelNotifier::UnregisterFlow(const P::IParameter* parameter) {
    auto it = entries_.find(parameter);
    if (it == entries_.end()) return;
    // Taken out first: a handler of the removal may register again.
    std::unique_ptr<Entry> entry = std::move(it->second);
    entries_.erase(it);
    // Detached before the removal is reported, so a handler that changes the flow's rate cannot
    // reach this entry, which ends with the method.
    entry->rateChanging.Reset();
    entry->rateChanged.Reset();
    UnregisterRate(*entry, false);
}

// A null or unchanged rate leaves the entry as it is. A different rate still present is removed
// and reported first.
void RateModelNotifier::RegisterRate(Entry& entry, RateModel* rate, bool replaced) {
    if (!rate || entry.rate == rate) return;
    if (entry.rate) UnregisterRate(entry, replaced);
    entry.rate = rate;
    entry.rateAlive = rate->RateLifetime().Watch();
    auto& model = rate->RateVariableModel();
    const Events::Lifetime& lifetime = rate->RateLifetime();
    using K = ::Tarnwell::Names::Variables::VariableModelEvent;
    // Builds a handler that drops the incoming arguments and calls the given method with this
    // rate. It captures by value, so it does not depend on this function's locals.
    auto forward = [this, rate](void (RateModelNotifier::*op)(RateModelEventArgs&)) {
        return [this, rate, op](Events::EventArgs&) {
            RateModelEventArgs args(rate, true);
            (this->*op)(args);
        };
    };
    entry.variableChanged =
        Listen<Events::EventArgs>(model.Event(K::VariableChanged), lifetime, forward(&RateModelNotifier::OnRateModelVariableChanged));
    entry.expressionChanged = Listen<Events::EventArgs>(model.Event(K::ExpressionChanged), lifetime,
                                                        forward(&RateModelNotifier::OnRateModelExpressionChanged));
    entry.recompiled = Listen<Events::EventArgs>(model.Event(K::ExpressionRecompiled), lifetime,
                                                 forward(&RateModelNotifier::OnRateModelExpressionRecompiled));
    // Reported last, when the entry already points to the rate and its events are connected.
    RateModelEventArgs args(rate, replaced);
    OnRateModelAdded(args);
}

void RateModelNotifier::UnregisterRate(Entry& entry, bool replaced) {
    RateModel* rate = entry.rate;
    if (!rate) return;
    // Cleared before anything is reported, so a nested call returns at the null check and the
    // removal is not reported twice.
    entry.rate = nullptr;
    entry.variableChanged.Reset();
    entry.expressionChanged.Reset();
    entry.recompiled.Reset();
    // A rate destroyed without leaving its flow first is not reported.
    if (entry.rateAlive.expired()) return;
    RateModelEventArgs args(rate, replaced);
    OnRateModelRemoved(args);
}

}  // namespace Tarnwell::Diagrams::SFM::Variables
