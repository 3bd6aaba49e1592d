#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The chain of a split or transfer as its "(block)" unit holds it: the inner term's value when
// that is a block chain, else the Error type.
class RequireBlockChainTerm final : public ComputationTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    RequireBlockChainTerm(Key, CompTermPtr inner) : inner_(std::move(inner)) {}
    static std::shared_ptr<const RequireBlockChainTerm> Make(CompTermPtr inner) {
        return New<RequireBlockChainTerm>(std::move(inner));
    }

    const CompTermPtr& Inner() const { return inner_; }

    CompTermPtr GetInitial(CompUnit& u) const override { return Make(InitialOf(inner_, u)); }
    CompTermPtr GetResolvent(CompUnit& u) const override { return Make(ResolventOf(inner_, u)); }
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override { return "requireBlockChain(" + TextOf(inner_) + ")"; }

private:
    CompTermPtr inner_;
};

// The generator block that makes a transact of every arrival of a stream.
class StreamGeneratorBlockTerm final : public ComputationTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    StreamGeneratorBlockTerm(Key, CompUnit* unit, CompTermPtr stream) : unit_(unit), stream_(std::move(stream)) {}
    static std::shared_ptr<const StreamGeneratorBlockTerm> Make(CompUnit* unit, CompTermPtr stream) {
        return New<StreamGeneratorBlockTerm>(unit, std::move(stream));
    }

    CompUnit* Unit() const { return unit_; }
    const CompTermPtr& Stream() const { return stream_; }

    CompTermPtr GetInitial(CompUnit& u) const override { return Make(&u, InitialOf(stream_, u)); }
    CompTermPtr GetResolvent(CompUnit& u) const override { return Make(&u, ResolventOf(stream_, u)); }
    // The generator block over the stream's payload; Error for anything but a stream.
    static CompTypePtr GetType(const CompType* stream);
    static CompTypePtr GetGeneratorBlockType(const CompTypeParameter* parameter);
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override { return "BlockGenerator.byStream (" + TextOf(stream_) + ")"; }

private:
    CompUnit* unit_;
    CompTermPtr stream_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
