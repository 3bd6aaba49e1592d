#pragma once
#include <cstdint>
#include <vector>

#include "equation-language/generators/contract/CompCode.h"

namespace Tarnwell::Lang::Computations {
class CompIndex;
}

// The shared emitters of the units that draw random numbers: a generator object "gen"+N and, for
// the per-step and per-run forms, the current value "var"+N; and of the units that follow a
// property of a resource over time. The unit expressions supply only what differs, through an
// adapter; a unit whose space has an index gets arrays over it, created and visited by its loops.
namespace Tarnwell::Lang::Computations::Generators {

// The index of the unit's space (initialised first), or null.
const CompIndex* SpaceIndexOf(const CompUnit& unit);

struct GeneratorGenerator {
    class Adapter {
    public:
        virtual ~Adapter() = default;
        // The type of the generator object.
        virtual const Code::TypeRef* TypeGenerator() const = 0;
        // The creation of a generator object.
        virtual const Code::Expr* CreateGenerator() const = 0;
        // The next draw from the unit's generator field at the unit's own index position.
        virtual const Code::Expr* NextGenerator() const = 0;
    };

    // "var"+N; the first form asserts a scalar unit, the second an arrayed one.
    static const Code::Expr* EvaluateDouble(CodeContext& context, const CompUnit& unit);
    static const Code::Expr* EvaluateDouble(CodeContext& context, IndexArguments arguments, const CompUnit& unit);
    // "gen"+N likewise.
    static const Code::Expr* EvaluateRandomizer(CodeContext& context, const CompUnit& unit);
    static const Code::Expr* EvaluateRandomizer(CodeContext& context, IndexArguments arguments, const CompUnit& unit);

    // "gen"+N, then "var"+N.
    static void AddDeclaratorTo(CodeContext& context, MemberList& members, CompMethod method, const CompUnit& unit,
                                const Adapter& adapter);
    static void AddInitiatorTo(CodeContext& context, StatementList& statements, CompMethod method,
                               const CompUnit& unit, const Adapter& adapter);
    // A new draw in phase 0 only.
    static void AddIteratorTo(CodeContext& context, StatementList& statements, CompMethod method,
                              std::int32_t phase, const CompUnit& unit, const Adapter& adapter);
    // NotSupportedException.
    [[noreturn]] static void AddCorrectorTo(CodeContext& context, StatementList& statements, CompMethod method,
                                            const CompUnit& unit);
    static void InnerValidator(CodeContext& context, StatementList& statements, CompMethod method,
                               const CompUnit& unit);

    // "var"+N, then "gen"+N, with their element types.
    static std::vector<const Code::Expr*> GetFields(CodeContext& context, const CompUnit& unit);
    static std::vector<const Code::TypeRef*> GetPrototypes(CodeContext& context, const Adapter& adapter);
    // The statements of one element, at index (empty for a scalar unit).
    static void InnerInitiator(CodeContext& context, StatementList& statements, const CompUnit& unit,
                               const Adapter& adapter, IndexArguments index);
    static void InnerIterator(CodeContext& context, StatementList& statements, const CompUnit& unit,
                              const Adapter& adapter, IndexArguments index);
};

struct GeneratorBlockGenerator {
    class Adapter {
    public:
        virtual ~Adapter() = default;
        virtual const Code::TypeRef* TypeGenerator() const = 0;
        virtual const Code::Expr* CreateGenerator() const = 0;
        virtual const Code::Expr* NextGenerator() const = 0;
    };

    // A fresh draw, converted by the unit's type; InvalidOperationException for a unit that is not
    // a scalar.
    static const Code::Expr* EvaluateDouble(CodeContext& context, const CompUnit& unit, const Adapter& adapter);
    static const Code::Expr* EvaluateInteger(CodeContext& context, const CompUnit& unit, const Adapter& adapter);
    static const Code::Expr* EvaluateBoolean(CodeContext& context, const CompUnit& unit, const Adapter& adapter);
    static const Code::Expr* EvaluateRandomizer(CodeContext& context, const CompUnit& unit);
    static const Code::Expr* EvaluateRandomizer(CodeContext& context, IndexArguments arguments, const CompUnit& unit);

    static void AddDeclaratorTo(CodeContext& context, MemberList& members, CompMethod method, const CompUnit& unit,
                                const Adapter& adapter);
    static void AddInitiatorTo(CodeContext& context, StatementList& statements, CompMethod method,
                               const CompUnit& unit, const Adapter& adapter);
    // An arrayed unit gets, in phase 0, a loop nest with an empty body; nothing else.
    static void AddIteratorTo(CodeContext& context, StatementList& statements, CompMethod method,
                              std::int32_t phase, const CompUnit& unit, const Adapter& adapter);
    [[noreturn]] static void AddCorrectorTo(CodeContext& context, StatementList& statements, CompMethod method,
                                            const CompUnit& unit);
    static void InnerValidator(CodeContext& context, StatementList& statements, CompMethod method,
                               const CompUnit& unit);
    static std::vector<const Code::Expr*> GetFields(CodeContext& context, const CompUnit& unit);
    static void InnerInitiator(CodeContext& context, StatementList& statements, const CompUnit& unit,
                               const Adapter& adapter, IndexArguments index);
};

struct EntityPropertyDynamicsGenerator {
    class Adapter {
    public:
        virtual ~Adapter() = default;
        virtual const Code::TypeRef* GetTypeReference() const = 0;
        // The initial value.
        virtual const Code::Expr* GetInitialExpresson() const = 0;
        // The current value.
        virtual const Code::Expr* EvaluateExpression() const = 0;
    };

    static const Code::Expr* GetReference(CodeContext& context, const CompUnit& unit);
    // The field, at the current loop position for an arrayed unit.
    static const Code::Expr* EvaluateReference(CodeContext& context, const CompUnit& unit);
    static void AddDeclaratorTo(CodeContext& context, MemberList& members, CompMethod method, const CompUnit& unit,
                                const Adapter& adapter);
    static void AddInitiatorTo(CodeContext& context, StatementList& statements, CompMethod method,
                               const CompUnit& unit, const Adapter& adapter);
    static void AddIteratorTo(CodeContext& context, StatementList& statements, CompMethod method,
                              std::int32_t phase, const CompUnit& unit, const Adapter& adapter);
    [[noreturn]] static void AddCorrectorTo(CodeContext& context, StatementList& statements, CompMethod method,
                                            const CompUnit& unit);
    static void InnerValidator(CodeContext& context, StatementList& statements, CompMethod method,
                               const CompUnit& unit, const Adapter& adapter);
    static void InnerInitiator(CodeContext& context, StatementList& statements, const CompUnit& unit,
                               const Adapter& adapter);
    static void InnerIterator(CodeContext& context, StatementList& statements, const CompUnit& unit,
                              const Adapter& adapter);
};

}  // namespace Tarnwell::Lang::Computations::Generators
