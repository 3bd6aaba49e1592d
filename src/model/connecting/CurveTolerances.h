#pragma once

// The tolerances shared by the connecting curves.
namespace Tarnwell::Geometric::Connecting {

// Lengths, distances and cross products at most this large count as zero.
inline constexpr double Tolerance = 1e-6;
// Squared lengths at most this large count as zero (the doubled stub points of a pipe).
inline constexpr double SquaredTolerance = 1e-12;
// An arc wider than this is drawn as a straight segment instead.
inline constexpr double MaximumRadius = 10000;

}  // namespace Tarnwell::Geometric::Connecting
