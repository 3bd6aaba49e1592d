/*
 * Binds an operand's evaluator to the one interface its role names and later asks it for code
 * through that interface. The constructor tries the cast but keeps only the general pointer;
 * Code() repeats the cast and calls the method that fits. The two switches therefore have to agree
 * on the interface of every role.
 */
#include "equation-language/generators/blocks/OperandEvaluators.h"

namespace Tarnwell::Lang::Computations::Generators {

using namespace Evaluators;

// The result of each cast is dropped, as only its failure matters here. The casts read evaluator_
// because the parameter has already been moved from.
RoleOperand::RoleOperand(CompEvaluatorPtr evaluator, Role role) : evaluator_(std::move(evaluator)), role_(role) {
    switch (role_) {
    case Role::Double:
    case Role::Integer:
    case Role::Boolean: EvaluatorAs<ScalarEvaluator>(evaluator_); break;
    case Role::Block: EvaluatorAs<BlockEvaluator>(evaluator_); break;
    case Role::GeneratorBlock: EvaluatorAs<GeneratorBlockEvaluator>(evaluator_); break;
    case Role::Stream: EvaluatorAs<StreamEvaluator>(evaluator_); break;
    case Role::Queue: EvaluatorAs<QueueEvaluator>(evaluator_); break;
    case Role::Facility: EvaluatorAs<FacilityEvaluator>(evaluator_); break;
    case Role::Storage: EvaluatorAs<StorageEvaluator>(evaluator_); break;
    case Role::MatchChain: EvaluatorAs<MatchChainEvaluator>(evaluator_); break;
    }
}

// A default constructed object has role Double and no evaluator, so a real one must be assigned
// before this is called.
const Code::Expr* RoleOperand::Code() const {
    switch (role_) {
    case Role::Double: return EvaluatorAs<ScalarEvaluator>(evaluator_).EvaluateDouble();
    case Role::Integer: return EvaluatorAs<ScalarEvaluator>(evaluator_).EvaluateInteger();
    case Role::Boolean: return EvaluatorAs<ScalarEvaluator>(evaluator_).EvaluateBoolean();
    case Role::Block: return EvaluatorAs<BlockEvaluator>(evaluator_).EvaluateBlock();
    case Role::GeneratorBlock: return EvaluatorAs<GeneratorBlockEvaluator>(evaluator_).EvaluateGeneratorBlock();
    case Role::Stream: return EvaluatorAs<StreamEvaluator>(evaluator_).EvaluateStream();
    case Role::Queue: return EvaluatorAs<QueueEvaluator>(evaluator_).EvaluateQueueRef();
    case Role::Facility: return EvaluatorAs<FacilityEvaluator>(evaluator_).EvaluateFacilityRef();
    case Role::Storage: return EvaluatorAs<StorageEvaluator>(evaluator_).EvaluateStorageRef();
    case Role::MatchChain: break;
    }
    // Match chains leave the switch by break, so that every path ends in a return.
    return EvaluatorAs<MatchChainEvaluator>(evaluator_).EvaluateMatchChainRef();
}

}  // namespace Tarnwell::Lang::Computations::Generators
