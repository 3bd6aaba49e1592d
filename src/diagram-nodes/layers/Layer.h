#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Tarnwell.Diagrams/xml/XmlReaderModule.h"
#include "model/actions/IActionLogger.h"
#include "model/events/EmbeddedHandler.h"
#include "model/events/Event.h"
#include "platform/XmlWriter.h"

namespace Tarnwell::Layers {

using PullReader = Diagrams::Xml::PullReader;
using XmlWriter = ::Tarnwell::Xml::XmlWriter;

class LayerLogging;

// The farthest a node's corners may lie from the origin; the points of a route, which may pass
// beside the nodes it joins, may lie twice as far. A diagram that wide still fits the panel's view
// at the largest zoom, and it is far beyond any drawing. A file that goes further is refused.
inline constexpr double MaxReach = 4e7;

// How a node drives one of its property layers.
class ILayer {
public:
    virtual ~ILayer() = default;
    // Every property back to its class default, without events or records.
    virtual void UnsafeInitContents() = 0;
    // The properties of a layer of the same class, without events or records.
    virtual void UnsafeCopyContents(const ILayer& source) = 0;
    // Offered one child element of the node's element; true when the layer consumed it. The
    // reader is left on the element's end tag, or on the element itself when it is empty.
    virtual bool ReadInnerContents(PullReader& reader) = 0;
    // Writes only what differs from the class defaults.
    virtual void WriteContents(XmlWriter& writer) = 0;
    // The layer's logging, made on the first call.
    virtual LayerLogging& Log() = 0;
    // Whether every coordinate and size the layer holds is a finite number.
    virtual bool IsFinite() const { return true; }
    // Whether every position the layer holds lies within its reach (MaxReach).
    virtual bool IsReachable() const { return true; }
};

using LayerPtr = std::shared_ptr<ILayer>;

// The base of the property layers. A layer does not know its node: its changes reach the undo
// log only through the handlers that the node attaches to its logging. Layers are owned through
// std::shared_ptr (undo records keep them alive) and made by Make, which gives them the defaults
// of their class once they are fully constructed (the default getters are virtual).
class Layer : public ILayer, public std::enable_shared_from_this<Layer> {
public:
    Layer();
    ~Layer() override;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    template <class T, class... A>
    static std::shared_ptr<T> Make(A&&... args) {
        auto layer = std::make_shared<T>(std::forward<A>(args)...);
        layer->UnsafeInitContents();
        return layer;
    }

    LayerLogging& Log() final;
    // The logging once made; null before.
    LayerLogging* Logging() const { return logging_; }
    const Events::Lifetime& Lifetime() const { return lifetime_; }

protected:
    // The logging of the layer's kind, a member of the layer: a diagram logs every layer of its
    // nodes, and an allocation of its own for each would be made at open and freed at New.
    virtual LayerLogging& OwnLogging() = 0;

private:
    LayerLogging* logging_ = nullptr;
    Events::Lifetime lifetime_;
};

// Makes the layer of one kind with its default contents.
class ILayerBuilder {
public:
    virtual ~ILayerBuilder() = default;
    virtual LayerPtr CreateLayer() const = 0;
};

class LayerBuilder : public ILayerBuilder {};

// The arguments of a layer's changing and changed events: the layer and the member.
template <class L, class M>
struct LayerMemberEventArgs : Events::EventArgs {
    LayerMemberEventArgs(L& layer, M member) : Layer(layer), Member(member) {}
    L& Layer;
    M Member;
};

// The changing half of a property change of a layer whose logging is of type Logging: the
// layer's changing event, then the record of the old value (once the logging exists).
template <class Logging, class L, class M>
void NotifyChanging(L& layer, Events::Multicast<LayerMemberEventArgs<L, M>>& changing, M member) {
    LayerMemberEventArgs<L, M> args(layer, member);
    changing.Invoke(args);
    if (auto* log = static_cast<Logging*>(layer.Logging())) log->LogChanging(member);
}

// The changed half: the record of the new value, then the layer's changed event.
template <class Logging, class L, class M>
void NotifyChanged(L& layer, Events::Multicast<LayerMemberEventArgs<L, M>>& changed, M member) {
    if (auto* log = static_cast<Logging*>(layer.Logging())) log->LogChange(member);
    LayerMemberEventArgs<L, M> args(layer, member);
    changed.Invoke(args);
}

// Subscribes fn to an event of an object with the given lifetime; the token removes it again
// unless the object is gone. The handler's cell holds fn itself: every node listens to its
// layers, and a std::function inside would double the cell.
template <class A, class F>
Events::Subscription Listen(Events::Multicast<A>& event, const Events::Lifetime& owner, F&& fn) {
    static_assert(std::is_invocable_v<std::decay_t<F>&, A&>, "a listener takes the event's arguments");
    Events::Handler<A> handler(std::forward<F>(fn));
    event += handler;
    auto* target = &event;
    return Events::Subscription(owner.Watch(), [target, handler] { *target -= handler; });
}

// A node's listener to an event of one of its own layers: the method gets the event's arguments,
// or the member that changed. The node holds its layers from its construction to the end of its
// base's destruction, so the layer outlives the listener, which takes its handler back without
// watching the layer's lifetime. The handler's cell lies in the listener itself: every node of a
// large diagram listens to its layers, and a cell of their own would be a heap block apiece. No
// node goes while one of its layers raises an event, so no list being called holds the cell then.
template <class A, class Owner, auto Method>
class OwnLayerListener {
public:
    explicit OwnLayerListener(Owner& owner) : cell_(Call{&owner}) {}
    OwnLayerListener(const OwnLayerListener&) = delete;
    OwnLayerListener& operator=(const OwnLayerListener&) = delete;
    ~OwnLayerListener() { Reset(); }

    void Listen(Events::Multicast<A>& event) {
        Reset();
        event += cell_.Get();
        event_ = &event;
    }
    void Reset() {
        if (Events::Multicast<A>* event = std::exchange(event_, nullptr)) *event -= cell_.Get();
    }
    explicit operator bool() const { return event_ != nullptr; }

private:
    struct Call {
        Owner* owner;
        void operator()(A& e) const {
            if constexpr (std::is_invocable_v<decltype(Method), Owner&, A&>)
                (owner->*Method)(e);
            else
                (owner->*Method)(static_cast<std::int32_t>(e.Member));
        }
    };
    Events::Multicast<A>* event_ = nullptr;
    Events::EmbeddedHandler<A, Call> cell_;
};

// Announces the undo records of one layer to whoever is bound to it (the node's handler).
class LayerLogging : public Actions::IActor {
public:
    explicit LayerLogging(Layer& layer) : layer_(layer) {}
    ~LayerLogging() override = default;
    LayerLogging(const LayerLogging&) = delete;
    LayerLogging& operator=(const LayerLogging&) = delete;

    // The first handler binds, removing the last one unbinds.
    void AddActionHappened(const Actions::ActionEventHandler& h) override;
    void RemoveActionHappened(const Actions::ActionEventHandler& h) override;
    bool HasHandlers() const { return !handlers_.IsEmpty(); }

    Layer& GetLayer() const { return layer_; }
    // True while an undo record of this logging writes a value back into the layer.
    bool IsReplaying() const { return replaying_; }

    // Holds the replay flag while a record assigns through the layer's public setter.
    class Replay {
    public:
        explicit Replay(LayerLogging& logging) : logging_(logging), was_(logging.replaying_) {
            logging.replaying_ = true;
        }
        ~Replay() { logging_.replaying_ = was_; }
        Replay(const Replay&) = delete;
        Replay& operator=(const Replay&) = delete;

    private:
        LayerLogging& logging_;
        bool was_;
    };

protected:
    // Raises ActionHappened; with no handler the action is disposed instead.
    virtual void OnActionHappened(Actions::ActionEventArgs& args);
    virtual void Bind() {}
    virtual void Unbind() {}

    // A change is recorded only while a handler listens and no record replays.
    bool ShouldRecord() const { return HasHandlers() && !replaying_; }
    void Announce(Actions::ActionPtr action);
    // The argument error of a member number outside the layer's enumeration.
    [[noreturn]] static void FailMember(std::string_view prefix, int member);

private:
    Layer& layer_;
    Events::Multicast<Actions::ActionEventArgs> handlers_;
    bool replaying_ = false;
};

}  // namespace Tarnwell::Layers
