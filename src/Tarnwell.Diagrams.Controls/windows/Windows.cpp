/*
 * Turns a view's input events into streams. Nothing is attached until an observer subscribes; each
 * subscription then attaches its own handlers and passes the event on as a pointer. The streams
 * refer to the view or its event without owning them, so the view must outlive them. The cancel
 * stream merges two events, while moves, releases and keys share one adapter.
 */
#include "Tarnwell.Diagrams.Controls/windows/Windows.h"

#include <memory>

#include "Tarnwell.Diagrams.Controls/DiagramView.h"

namespace Tarnwell::Diagrams::Controls::Windows {

namespace {

// The routed event as a stream: each subscription is one handler.
template <class A>
IObservable<A*> FromRouted(RoutedEvent<A>& routed, bool includingHandled) {
    return [&routed, includingHandled](const IObserver<A*>& o) {
        auto next = o.OnNext;
        return routed.Subscribe(
            [next](A& e) {
                if (next) next(&e);
            },
            includingHandled);
    };
}

}  // namespace

IObservable<DiagramEventArgs*> PointerCancel(DiagramView& view) {
    return [&view](const IObserver<DiagramEventArgs*>& o) {
        auto next = o.OnNext;
        // Shared, because both handlers must stay attached after this lambda returns. The cleanup
        // function below keeps the pair and resets its two members, so ending the one returned
        // subscription ends both.
        auto both = std::make_shared<std::pair<Events::Subscription, Events::Subscription>>();
        both->first = view.PointerCaptureLost().Subscribe([next](DiagramEventArgs& e) {
            if (next) next(&e);
        });
        both->second = view.PointerPressed().Subscribe([next](DiagramMouseEventArgs& e) {
            if (e.IsRightButtonPressed() && next) next(&e);
        });
        std::shared_ptr<const char> anchor(both, reinterpret_cast<const char*>(both.get()));
        return Events::Subscription(anchor, [both] {
            both->first.Reset();
            both->second.Reset();
        });
    };
}

IObservable<DiagramMouseEventArgs*> PointerMoved(DiagramView& view) { return FromRouted(view.PointerMoved(), false); }
IObservable<DiagramMouseEventArgs*> PointerReleased(DiagramView& view) {
    return FromRouted(view.PointerReleased(), false);
}
IObservable<DiagramKeyEventArgs*> TunneledKeyDown(DiagramView& view) { return FromRouted(view.KeyDown(), true); }
IObservable<DiagramKeyEventArgs*> TunneledKeyUp(DiagramView& view) { return FromRouted(view.KeyUp(), true); }

}  // namespace Tarnwell::Diagrams::Controls::Windows
