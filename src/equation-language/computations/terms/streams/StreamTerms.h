#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// "Stream.empty": a hidden unit "(value)" of level Iterant in a space (empty-stream-N); its
// initial form is fixed at the start of a run. The shared instance is CompTerm::EmptyStream().
class EmptyStreamTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    explicit EmptyStreamTerm(Key) {}
    static std::shared_ptr<const EmptyStreamTerm> Make() { return New<EmptyStreamTerm>(); }

    static ExpansionClass& Expansion();

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return "Stream.empty"; }
};

// "Stream.take(s, n)": the first n arrivals of s, in a space (take-stream-N); empty at the start.
class TakeStreamTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    TakeStreamTerm(Key, CompTermPtr stream, CompTermPtr count) : stream_(std::move(stream)), count_(std::move(count)) {}
    static std::shared_ptr<const TakeStreamTerm> Make(CompTermPtr stream, CompTermPtr count) {
        return New<TakeStreamTerm>(std::move(stream), std::move(count));
    }

    const CompTermPtr& Stream() const { return stream_; }
    const CompTermPtr& Count() const { return count_; }
    static ExpansionClass& Expansion();

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return "Stream.take(" + TextOf(stream_) + ", " + TextOf(count_) + ")"; }

private:
    CompTermPtr stream_;
    CompTermPtr count_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
