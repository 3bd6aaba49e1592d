/*
 * Builds dynamics whose values are read from the point, drawn at random or computed from other
 * dynamics. The random ones capture their argument dynamics by copy and pass a drawing function to
 * MemoDraw, whose per-run table calls it once per iteration, in grid order, at phase 0. Later
 * reads in that iteration get the stored number. The arithmetic operators keep no table and
 * evaluate their operands again at each call.
 */
#include "DynamicsModule.h"

namespace Simulation::Quendel {

namespace Detail {

bool IsMemoDraw(const Node<Point, double>* node) noexcept { return AsMemoDraw(node) != nullptr; }

// A plain Memo0 of doubles has this same node type, so the cast alone is not enough and the draw
// flag decides. A null node gives null.
const MemoNode<double, false>* AsMemoDraw(const Node<Point, double>* node) noexcept {
    const auto* memo = dynamic_cast<const MemoNode<double, false>*>(node);
    return memo && memo->Draws() ? memo : nullptr;
}

}  // namespace Detail

namespace DynamicsModule {

// The static is built on the first call and shared by later callers, so the returned reference
// stays valid between runs.
const Dynamics<double>& Time() {
    static const Dynamics<double> d([](const Point& p) { return p.Time; });
    return d;
}
const Dynamics<std::int32_t>& IntegIteration() {
    static const Dynamics<std::int32_t> d([](const Point& p) { return p.Iteration; });
    return d;
}
// Event points made by the event queue carry phase -1, so this gives -1 there.
const Dynamics<std::int32_t>& IntegPhase() {
    static const Dynamics<std::int32_t> d([](const Point& p) { return p.Phase; });
    return d;
}

// With iterations 0 and 1 filled, a read from an event in iteration 3 draws for 2 and then 3, each
// with bounds taken at its own grid point.
Dynamics<double> MemoRandomUniform(Dynamics<double> minimum, Dynamics<double> maximum) {
    return Detail::MemoDraw(Dynamics<double>([=](const Point& p) {
        // Separate statements fix the order: C++ leaves the order of call arguments open, and a
        // bound that itself draws would otherwise change which numbers follow.
        double a = minimum.Invoke(p);
        double b = maximum.Invoke(p);
        return p.Run->Generator->NextUniform(a, b);
    }));
}
Dynamics<std::int32_t> MemoRandomUniformInt(Dynamics<std::int32_t> minimum, Dynamics<std::int32_t> maximum) {
    return Detail::MemoDraw(Dynamics<std::int32_t>([=](const Point& p) {
        std::int32_t a = minimum.Invoke(p);
        std::int32_t b = maximum.Invoke(p);
        return p.Run->Generator->NextUniformInt(a, b);
    }));
}
Dynamics<double> MemoRandomTriangular(Dynamics<double> minimum, Dynamics<double> median, Dynamics<double> maximum) {
    return Detail::MemoDraw(Dynamics<double>([=](const Point& p) {
        double a = minimum.Invoke(p);
        double m = median.Invoke(p);
        double b = maximum.Invoke(p);
        return p.Run->Generator->NextTriangular(a, m, b);
    }));
}
Dynamics<double> MemoRandomNormal(Dynamics<double> mean, Dynamics<double> deviation) {
    return Detail::MemoDraw(Dynamics<double>([=](const Point& p) {
        double mu = mean.Invoke(p);
        double nu = deviation.Invoke(p);
        return p.Run->Generator->NextNormal(mu, nu);
    }));
}
Dynamics<double> MemoRandomExponential(Dynamics<double> mean) {
    return Detail::MemoDraw(
        Dynamics<double>([=](const Point& p) { return p.Run->Generator->NextExponential(mean.Invoke(p)); }));
}
Dynamics<double> MemoRandomErlang(Dynamics<double> beta, Dynamics<std::int32_t> m) {
    return Detail::MemoDraw(Dynamics<double>([=](const Point& p) {
        double b = beta.Invoke(p);
        std::int32_t k = m.Invoke(p);
        return p.Run->Generator->NextErlang(b, k);
    }));
}
Dynamics<std::int32_t> MemoRandomPoisson(Dynamics<double> mean) {
    return Detail::MemoDraw(
        Dynamics<std::int32_t>([=](const Point& p) { return p.Run->Generator->NextPoisson(mean.Invoke(p)); }));
}
Dynamics<std::int32_t> MemoRandomBinomial(Dynamics<double> probability, Dynamics<std::int32_t> trials) {
    return Detail::MemoDraw(Dynamics<std::int32_t>([=](const Point& p) {
        double q = probability.Invoke(p);
        std::int32_t n = trials.Invoke(p);
        return p.Run->Generator->NextBinomial(q, n);
    }));
}

}  // namespace DynamicsModule

Dynamics<double> operator-(const Dynamics<double>& a, const Dynamics<double>& b) {
    return Dynamics<double>([a, b](const Point& p) {
        // Read first in its own statement, since the operands of a minus sign have no set order
        // and either may fill a table or draw.
        double x = a.Invoke(p);
        return x - b.Invoke(p);
    });
}
Dynamics<double> operator*(const Dynamics<double>& a, const Dynamics<double>& b) {
    return Dynamics<double>([a, b](const Point& p) {
        double x = a.Invoke(p);
        return x * b.Invoke(p);
    });
}
Dynamics<double> operator/(const Dynamics<double>& a, const Dynamics<double>& b) {
    return Dynamics<double>([a, b](const Point& p) {
        double x = a.Invoke(p);
        return x / b.Invoke(p);
    });
}
Dynamics<double> operator/(const Dynamics<double>& a, double b) {
    return Dynamics<double>([a, b](const Point& p) { return a.Invoke(p) / b; });
}

}  // namespace Simulation::Quendel
