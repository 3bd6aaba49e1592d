#pragma once
#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "NodePool.h"
#include "Point.h"
#include "Run.h"
#include "Unit.h"

namespace Simulation::Quendel {

namespace Detail {

// The shared, immutable node behind every computation value: one virtual call per evaluation.
template <typename Arg, typename T>
class Node {
public:
    virtual ~Node() = default;
    virtual T Eval(const Arg& arg) const = 0;
};

// Where a table's readable slots start and how many there are, in its view or shared by the views
// of a block of integrals that step together: one store then shows a slot of every column.
struct GridCount {
    // The first slot held: 0 for a table of the whole grid, later for a window that keeps only the
    // latest steps (older slots go to the node).
    std::uint64_t Lo = 0;
    std::uint64_t Held = 0;  // slots Lo .. Lo + Held - 1 are computed
};

// The grid values a memoised node has computed in its run, read inline by every evaluation
// before the virtual call. The node's table belongs to one run; a point of another run, or one
// not computed yet, goes to the node's own evaluation. Only the run's thread writes the fields.
// A point of another run, on another thread, reads the run's id alone, which is atomic for it;
// the other fields are read only once the id is the reader's own run, whose thread wrote them,
// so they are plain and a read compares and multiplies with them straight from memory.
template <typename T>
struct GridView {
    GridView() = default;
    GridView(const GridView&) = delete;
    GridView& operator=(const GridView&) = delete;

    std::atomic<std::int64_t> RunId{0};  // the unique id of the table's run; 0 before it has one
    const T* Values = nullptr;           // the value of slot Count->Lo
    // What is computed: Own, or a count its owner keeps for several views. It may show fewer
    // slots than are computed (those go to the node), never more.
    const GridCount* Count = &Own;
    // Values from one slot to the next: 1 for a table of one node; for the integrals of a run,
    // whose values at one slot lie side by side, the width of the row. A multiplier rather than a
    // shift: the read multiplies by it straight from memory.
    std::uint64_t Width = 1;
    // Where in a point its place in the table lies: its slot with every phase kept; its iteration
    // with phase 0 only, which every phase of the iteration and its events share.
    std::uint32_t KeyOffset = offsetof(Point, Slot);
    std::uint32_t Stride = 1;  // slots per iteration
    std::uint32_t PhaseStep = 0;  // slots per phase: 1 with every phase kept, 0 with phase 0 only
    GridCount Own;                // the count of this view alone

    // Shows the view's own count from now on.
    void ShowOwn(std::uint64_t lo, std::uint64_t held) noexcept {
        Own.Lo = lo;
        Own.Held = held;
        Count = &Own;
    }

    // Whether the value at p is computed already, when p carries its slot: the inline read. Its
    // value is At(index).
    bool Index(const Point& p, std::uint64_t& index) const noexcept {
        if (RunId.load(std::memory_order_relaxed) != p.Run->UniqueId) [[unlikely]]
            return false;
        // NoSlot and negative iterations stay past any table: a run has fewer than 2^31 grid
        // slots. Unsigned: a slot before Lo wraps round past Held.
        std::uint32_t key;
        std::memcpy(&key, reinterpret_cast<const char*>(&p) + KeyOffset, sizeof key);
        const GridCount& count = *Count;
        index = key - count.Lo;
        return index < count.Held;
    }

    // The value of an index Index accepted.
    const T& At(std::uint64_t index) const noexcept { return Values[index * Width]; }

    // The value at p when it is computed already, else null.
    const T* Find(const Point& p) const noexcept {
        std::uint64_t index;
        if (Index(p, index)) [[likely]]
            return &At(index);
        return p.Slot == Point::NoSlot ? FindOffGrid(p) : nullptr;
    }

    // A point that does not carry its slot: an event point (phase -1) reads phase 0 of its
    // iteration; negative iterations fall outside. A phase the table does not have goes to the
    // node, which refuses it.
    const T* FindOffGrid(const Point& p) const noexcept {
        if (RunId.load(std::memory_order_relaxed) != p.Run->UniqueId) return nullptr;
        const std::uint32_t k = static_cast<std::uint32_t>(p.Phase < 0 ? 0 : p.Phase) * PhaseStep;
        const std::uint64_t slot = static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.Iteration)) * Stride + k;
        const std::uint64_t held = slot - Count->Lo;
        if ((k >= Stride) | (held >= Count->Held)) return nullptr;
        return &At(held);
    }
};

template <typename Arg, typename T>
class Computation;

template <typename T>
class Node<Point, T> {
public:
    virtual ~Node() = default;
    virtual T Eval(const Point& arg) const = 0;
    // The computation this node does nothing but evaluate in run, made now if need be: a caller
    // that evaluates the node at every grid point calls that instead. Null for other nodes. It
    // lives as long as the node and is read by the run's thread only.
    virtual const Computation<Point, T>* Forwarded(const Run&) const { return nullptr; }

    // Null for nodes that keep no grid values.
    const GridView<T>* Memo() const noexcept { return memo_; }

protected:
    const GridView<T>* memo_ = nullptr;
};

template <typename Arg, typename T, typename F>
class FnNode final : public Node<Arg, T> {
public:
    template <typename G>
    explicit FnNode(G&& f) : f_(std::forward<G>(f)) {}
    T Eval(const Arg& arg) const override { return f_(arg); }

private:
    F f_;
};

// A computation value: a handle on a shared node. Copies share the node; composing never copies
// an operand's state.
template <typename Arg, typename T>
class Computation {
public:
    using ValueType = T;
    using ArgumentType = Arg;
    using NodeType = Node<Arg, T>;

    Computation() = default;
    explicit Computation(std::shared_ptr<const NodeType> node) : node_(std::move(node)) {}

    T Invoke(const Arg& arg) const { return InvokeInline(arg); }
    // The same, inline at the call: for the nodes that compose other computations point by point.
    [[gnu::always_inline]] T InvokeInline(const Arg& arg) const {
        if constexpr (std::is_same_v<Arg, Point>) {
            const NodeType* node = node_.get();
            if (const GridView<T>* memo = node->Memo()) {
                std::uint64_t index;
                if (memo->Index(arg, index)) [[likely]]
                    return memo->At(index);
                if (arg.Slot == Point::NoSlot) [[unlikely]]
                    return OffGrid(*node, *memo, arg);
            }
            return node->Eval(arg);
        } else {
            return node_->Eval(arg);
        }
    }
    T operator()(const Arg& arg) const { return Invoke(arg); }

    const std::shared_ptr<const NodeType>& GetNode() const { return node_; }
    explicit operator bool() const { return node_ != nullptr; }

protected:
    // A memoised node read at a point without its slot, out of line so that every read stays small
    // enough to inline.
    [[gnu::noinline]] static T OffGrid(const NodeType& node, const GridView<T>& memo, const Point& p) {
        if (const T* v = memo.FindOffGrid(p)) return *v;
        return node.Eval(p);
    }

    template <typename F>
    static std::shared_ptr<const NodeType> MakeNode(F&& f) {
        return NodePool::MakeShared<const FnNode<Arg, T, std::decay_t<F>>>(std::forward<F>(f));
    }

    std::shared_ptr<const NodeType> node_;
};

template <typename F, typename Arg, typename T, typename Self>
concept NodeCallable = !std::is_same_v<std::decay_t<F>, Self> && std::is_invocable_r_v<T, const std::decay_t<F>&, const Arg&>;

}  // namespace Detail

// A value that depends only on the run: its specs, index, count, id and generator.
template <typename T>
class Parameter : public Detail::Computation<Run, T> {
    using Base = Detail::Computation<Run, T>;

public:
    Parameter() = default;
    explicit Parameter(std::shared_ptr<const typename Base::NodeType> node) : Base(std::move(node)) {}
    template <typename F>
        requires Detail::NodeCallable<F, Run, T, Parameter>
    explicit Parameter(F&& f) : Base(Base::MakeNode(std::forward<F>(f))) {}

    static Parameter From(const Parameter& p) { return p; }
};

// A computation over a whole run; it may build per-run state and schedule events.
template <typename T>
class Simulation : public Detail::Computation<Run, T> {
    using Base = Detail::Computation<Run, T>;

public:
    Simulation() = default;
    explicit Simulation(std::shared_ptr<const typename Base::NodeType> node) : Base(std::move(node)) {}
    template <typename F>
        requires Detail::NodeCallable<F, Run, T, Simulation>
    explicit Simulation(F&& f) : Base(Base::MakeNode(std::forward<F>(f))) {}

    static Simulation From(const Simulation& s) { return s; }
    static Simulation From(const Parameter<T>& p) {
        return Simulation([p](const Run& r) { return p.Invoke(r); });
    }
};

// A time-varying value, asked for at any point of a run.
template <typename T>
class Dynamics : public Detail::Computation<Point, T> {
    using Base = Detail::Computation<Point, T>;

public:
    Dynamics() = default;
    explicit Dynamics(std::shared_ptr<const typename Base::NodeType> node) : Base(std::move(node)) {}
    template <typename F>
        requires Detail::NodeCallable<F, Point, T, Dynamics>
    explicit Dynamics(F&& f) : Base(Base::MakeNode(std::forward<F>(f))) {}

    static Dynamics From(const Dynamics& d) { return d; }
    static Dynamics From(const Parameter<T>& p) {
        return Dynamics([p](const Point& pt) { return p.Invoke(*pt.Run); });
    }
    static Dynamics From(const Simulation<T>& s) {
        return Dynamics([s](const Point& pt) { return s.Invoke(*pt.Run); });
    }
};

// An action or query carried out inside the event queue of the point's run.
template <typename T>
class Eventive : public Detail::Computation<Point, T> {
    using Base = Detail::Computation<Point, T>;

public:
    Eventive() = default;
    explicit Eventive(std::shared_ptr<const typename Base::NodeType> node) : Base(std::move(node)) {}
    template <typename F>
        requires Detail::NodeCallable<F, Point, T, Eventive>
    explicit Eventive(F&& f) : Base(Base::MakeNode(std::forward<F>(f))) {}

    static Eventive From(const Eventive& e) { return e; }
    static Eventive From(const Parameter<T>& p) {
        return Eventive([p](const Point& pt) { return p.Invoke(*pt.Run); });
    }
    static Eventive From(const Simulation<T>& s) {
        return Eventive([s](const Point& pt) { return s.Invoke(*pt.Run); });
    }
    static Eventive From(const Dynamics<T>& d) {
        return Eventive([d](const Point& pt) { return d.Invoke(pt); });
    }
};

namespace Detail {

// The combinators every kind shares; each module names them for its own kind.
template <template <typename> class K, typename F, typename T,
          typename U = std::decay_t<std::invoke_result_t<const F&, T>>>
K<U> MapKind(F f, K<T> m) {
    using Arg = typename K<T>::ArgumentType;
    return K<U>([f = std::move(f), m = std::move(m)](const Arg& a) { return f(m.InvokeInline(a)); });
}

// m1, then m2, then f of both.
template <template <typename> class K, typename F, typename A, typename B,
          typename C = std::decay_t<std::invoke_result_t<const F&, A, B>>>
K<C> Lift2Kind(F f, K<A> m1, K<B> m2) {
    using Arg = typename K<A>::ArgumentType;
    return K<C>([f = std::move(f), m1 = std::move(m1), m2 = std::move(m2)](const Arg& a) {
        A x = m1.InvokeInline(a);
        B y = m2.InvokeInline(a);
        return f(std::move(x), std::move(y));
    });
}

// Each element in order; a new vector of their values.
template <template <typename> class K, typename T>
K<std::vector<T>> OfArrayKind(std::vector<K<T>> ms) {
    using Arg = typename K<T>::ArgumentType;
    return K<std::vector<T>>([ms = std::move(ms)](const Arg& a) {
        std::vector<T> out;
        out.reserve(ms.size());
        for (const auto& m : ms) out.push_back(m.Invoke(a));
        return out;
    });
}

}  // namespace Detail

}  // namespace Simulation::Quendel
