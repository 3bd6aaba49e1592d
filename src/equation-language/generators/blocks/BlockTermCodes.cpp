// The evaluators of the terms that a block computation reads besides resources: the block's time,
// the current transact's attributes, a required chain and the generator block of a stream.
#include "equation-language/generators/blocks/OperandEvaluators.h"
#include "equation-language/generators/blocks/TransactBlockGenerators.h"
#include "equation-language/generators/codes/BlockCodes.h"
#include "equation-language/generators/evaluators/ScalarConvert.h"

namespace Tarnwell::Lang::Computations::Generators {

namespace {

using namespace Evaluators;

// The time argument of the block lambda, a double.
class TimeBlockEvaluator final : public ScalarEvaluator {
public:
    explicit TimeBlockEvaluator(CodeContext& context) : context_(context) {}
    // Names the parameter of the enclosing block lambda, so the tree has a meaning only inside
    // that lambda's body.
    const Code::Expr* EvaluateDouble() const override { return context_.Arena().Argument("time"); }
    // The lambda offers the time only as a double, so the integer and boolean forms wrap a
    // conversion around the double's code.
    const Code::Expr* EvaluateInteger() const override {
        return ScalarConvert::ToInteger(context_.Arena(), EvaluateDouble());
    }
    const Code::Expr* EvaluateBoolean() const override {
        return ScalarConvert::ToBoolean(context_.Arena(), EvaluateDouble());
    }

private:
    CodeContext& context_;
};

// Unlike the time, an attribute is read through a separate generator call for each scalar type, so
// no conversion is added here. Which one runs depends on the role: an operand of role Integer asks
// EvaluateInteger.
class TransactAttributeEvaluator final : public ScalarEvaluator {
public:
    TransactAttributeEvaluator(CodeContext& context, std::string attribute)
        : context_(context), attribute_(std::move(attribute)) {}
    const Code::Expr* EvaluateDouble() const override {
        return TransactAttributeGenerator::EvaluateDouble(context_.Arena(), attribute_);
    }
    const Code::Expr* EvaluateInteger() const override {
        return TransactAttributeGenerator::EvaluateInteger(context_.Arena(), attribute_);
    }
    const Code::Expr* EvaluateBoolean() const override {
        return TransactAttributeGenerator::EvaluateBoolean(context_.Arena(), attribute_);
    }

private:
    CodeContext& context_;
    std::string attribute_;
};

// Adds no code of its own. The requirement is checked when MakeEvaluator builds the Held, whose
// cast refuses an inner term that is not a block or chain.
class RequiredChainEvaluator final : public BlockEvaluator {
public:
    explicit RequiredChainEvaluator(Held<BlockEvaluator> chain) : chain_(std::move(chain)) {}
    const Code::Expr* EvaluateBlock() const override { return chain_->EvaluateBlock(); }

private:
    Held<BlockEvaluator> chain_;
};

// Turns a stream into the operand that Run expects at index 0: the stream's code becomes the
// argument of GeneratorBlockModule.ByStream0, built anew on each request.
class StreamGeneratorBlockEvaluator final : public GeneratorBlockEvaluator {
public:
    StreamGeneratorBlockEvaluator(CodeContext& context, Held<StreamEvaluator> stream)
        : context_(context), stream_(std::move(stream)) {}
    const Code::Expr* EvaluateGeneratorBlock() const override {
        return StreamGeneratorBlockGenerator::EvaluateGeneratorBlock(context_.Arena(), stream_->EvaluateStream());
    }

private:
    CodeContext& context_;
    Held<StreamEvaluator> stream_;
};

// The last branch has no test of its own: of the terms instantiated below, only
// StreamGeneratorBlockTerm reaches it, and a further term type would land there too and need a
// Stream(). HoldOperand asks for the inner evaluator at once, so a wrong kind fails before the
// outer evaluator exists.
template <class T>
CompEvaluatorPtr MakeEvaluator(CodeContext& context, const T& term, const HeldIndexArguments& arguments) {
    if constexpr (std::is_same_v<T, Terms::TimeBlockTerm>) return std::make_shared<TimeBlockEvaluator>(context);
    else if constexpr (std::is_same_v<T, Terms::TransactAttributeTerm>)
        return std::make_shared<TransactAttributeEvaluator>(context, term.Attribute());
    else if constexpr (std::is_same_v<T, Terms::RequireBlockChainTerm>)
        return std::make_shared<RequiredChainEvaluator>(HoldOperand<BlockEvaluator>(context, *term.Inner(), arguments));
    else
        return std::make_shared<StreamGeneratorBlockEvaluator>(
            context, HoldOperand<StreamEvaluator>(context, *term.Stream(), arguments));
}

}  // namespace

template <class T>
CompEvaluatorPtr BlockReadTermCode<T>::GetEvaluator(CodeContext& context, const T& term) {
    return MakeEvaluator(context, term, std::nullopt);
}

// The time and an attribute are the same for every element; the others pass the index on.
template <class T>
CompEvaluatorPtr BlockReadTermCode<T>::GetEvaluator(CodeContext& context, const T& term, IndexArguments arguments) {
    return MakeEvaluator(context, term, HoldArguments(arguments));
}

// The member definitions stand in this source, so a term type must be listed here before other
// sources can link against its evaluator.
template struct BlockReadTermCode<Terms::TimeBlockTerm>;
template struct BlockReadTermCode<Terms::TransactAttributeTerm>;
template struct BlockReadTermCode<Terms::RequireBlockChainTerm>;
template struct BlockReadTermCode<Terms::StreamGeneratorBlockTerm>;

}  // namespace Tarnwell::Lang::Computations::Generators
