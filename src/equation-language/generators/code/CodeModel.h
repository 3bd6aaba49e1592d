#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory_resource>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The generated source as a tree of code nodes. A generation's nodes live in one arena: they are
// immutable once made and may be shared by several parents (the same expression can serve two
// places). Every node is trivially destructible; texts and lists are copied into the arena.
namespace Tarnwell::Lang::Computations::Code {

struct TypeRef {
    std::string_view Name;                       // full dotted name ("System.Double", "Simulation.Quendel.Point")
    std::span<const TypeRef* const> Arguments;   // generic arguments
    const TypeRef* Element = nullptr;            // set for an array type: the type of its elements
};

enum class ExprKind {
    Primitive,
    This,
    Field,
    Property,
    Variable,
    Argument,
    Type,
    Invoke,
    New,
    NewArray,
    Index,
    Cast,
    Binary,
    TypeOf,
    Snippet,
};

struct Expr {
    ExprKind Kind;
};

enum class PrimitiveKind { Int32, Int64, Double, Boolean, String, Null };

struct PrimitiveExpr : Expr {
    PrimitiveKind Primitive;
    std::int64_t Integer = 0;   // Int32, Int64
    double Number = 0;          // Double
    bool Flag = false;          // Boolean
    std::string_view Text;      // String
};

struct ThisExpr : Expr {};

// A field or property of Target (an expression or a type reference).
struct MemberExpr : Expr {
    const Expr* Target;
    std::string_view Name;
};

// A local variable or method argument.
struct NameExpr : Expr {
    std::string_view Name;
};

struct TypeExpr : Expr {
    const TypeRef* Type;
};

struct InvokeExpr : Expr {
    const Expr* Target;
    std::string_view Method;   // may carry a generic argument list: "Find<string, object>"
    std::span<const Expr* const> Arguments;
};

struct NewExpr : Expr {
    const TypeRef* Type;
    std::span<const Expr* const> Arguments;
};

// new T[] { items } or, with Size, new T[size].
struct NewArrayExpr : Expr {
    const TypeRef* ElementType;
    std::span<const Expr* const> Items;
    const Expr* Size = nullptr;
};

struct IndexExpr : Expr {
    const Expr* Target;
    std::span<const Expr* const> Indices;
};

struct CastExpr : Expr {
    const TypeRef* Type;
    const Expr* Operand;
};

enum class BinaryOp {
    Add,
    Subtract,
    Multiply,
    Divide,
    Modulus,
    IdentityInequality,
    IdentityEquality,
    ValueEquality,
    BitwiseOr,
    BitwiseAnd,
    BooleanOr,
    BooleanAnd,
    LessThan,
    LessThanOrEqual,
    GreaterThan,
    GreaterThanOrEqual,
};

struct BinaryExpr : Expr {
    const Expr* Left;
    BinaryOp Op;
    const Expr* Right;
};

struct TypeOfExpr : Expr {
    const TypeRef* Type;
};

// Literal C# text, printed verbatim.
struct SnippetExpr : Expr {
    std::string_view Text;
};

enum class StmtKind { Assign, Declare, Eval, Return, Throw, Comment, If, For, Snippet };

struct Stmt {
    StmtKind Kind;
};

using Stmts = std::span<const Stmt* const>;

struct AssignStmt : Stmt {
    const Expr* Target;
    const Expr* Value;
};

struct DeclareStmt : Stmt {
    const TypeRef* Type;
    std::string_view Name;
    const Expr* Value = nullptr;
};

// Eval, Return (Value may be null) and Throw.
struct ValueStmt : Stmt {
    const Expr* Value;
};

struct CommentStmt : Stmt {
    std::string_view Text;
};

struct IfStmt : Stmt {
    const Expr* Condition;
    Stmts Then;
    Stmts Else;
};

struct ForStmt : Stmt {
    const Stmt* Init;
    const Expr* Test;
    const Stmt* Increment;
    Stmts Body;
};

// Literal C# text as a line of its own; an empty one is a blank line.
struct SnippetStmt : Stmt {
    std::string_view Text;
};

enum class Access { Private, Public };

struct Parameter {
    const TypeRef* Type;
    std::string_view Name;
};

enum class MemberKind { Field, Property, Method, Constructor, Type };

struct Member {
    MemberKind Kind;
    Access Visibility;
};

struct FieldMember : Member {
    const TypeRef* Type;
    std::string_view Name;
    const Expr* Init = nullptr;
};

// A property with a getter only.
struct PropertyMember : Member {
    const TypeRef* Type;
    std::string_view Name;
    Stmts Getter;
};

// A method (ReturnType null: void) or a constructor (Name is then the class's).
struct MethodMember : Member {
    const TypeRef* ReturnType;
    std::string_view Name;
    std::span<const Parameter> Parameters;
    Stmts Body;
};

struct TypeDecl;

struct NestedTypeMember : Member {
    const TypeDecl* Type;
};

// A public class.
struct TypeDecl {
    std::string_view Name;
    std::span<const TypeRef* const> BaseTypes;
    std::span<const Member* const> Members;
};

struct Namespace {
    std::string_view Name;
    std::span<const TypeDecl* const> Types;
};

struct CompilationUnit {
    std::span<const Namespace* const> Namespaces;
};

// Owns every node of one generation and makes them.
class CodeArena {
public:
    CodeArena() = default;
    CodeArena(const CodeArena&) = delete;
    CodeArena& operator=(const CodeArena&) = delete;

    std::string_view Text(std::string_view text);
    template <class T>
    std::span<const T* const> List(std::span<const T* const> items) {
        return CopySpan<const T*>(items);
    }
    template <class T>
    std::span<const T* const> List(std::initializer_list<const T*> items) {
        return CopySpan<const T*>(std::span<const T* const>(items.begin(), items.size()));
    }
    template <class T>
    std::span<const T* const> List(const std::vector<const T*>& items) {
        return CopySpan<const T*>(std::span<const T* const>(items));
    }

    // Types
    const TypeRef* Type(std::string_view fullName, std::initializer_list<const TypeRef*> arguments = {});
    const TypeRef* ArrayOf(const TypeRef* element);

    // Expressions
    const Expr* Int(std::int32_t value);
    const Expr* Long(std::int64_t value);
    const Expr* Double(double value);
    const Expr* Bool(bool value);
    const Expr* String(std::string_view value);
    const Expr* Null();
    const Expr* This();
    const Expr* Field(const Expr* target, std::string_view name);
    const Expr* Property(const Expr* target, std::string_view name);
    const Expr* Variable(std::string_view name);
    const Expr* Argument(std::string_view name);
    const Expr* TypeReference(const TypeRef* type);
    const Expr* Invoke(const Expr* target, std::string_view method, std::span<const Expr* const> arguments);
    const Expr* Invoke(const Expr* target, std::string_view method, std::initializer_list<const Expr*> arguments);
    const Expr* New(const TypeRef* type, std::span<const Expr* const> arguments);
    const Expr* New(const TypeRef* type, std::initializer_list<const Expr*> arguments);
    const Expr* NewArray(const TypeRef* elementType, std::span<const Expr* const> items);
    const Expr* NewArraySized(const TypeRef* elementType, const Expr* size);
    const Expr* Index(const Expr* target, std::initializer_list<const Expr*> indices);
    const Expr* Cast(const TypeRef* type, const Expr* operand);
    const Expr* Binary(const Expr* left, BinaryOp op, const Expr* right);
    const Expr* TypeOf(const TypeRef* type);
    const Expr* Snippet(std::string_view text);

    // Statements
    const Stmt* Assign(const Expr* target, const Expr* value);
    const Stmt* Declare(const TypeRef* type, std::string_view name, const Expr* value);
    const Stmt* Eval(const Expr* value);
    const Stmt* Return(const Expr* value);
    const Stmt* Throw(const Expr* value);
    const Stmt* Comment(std::string_view text);
    const Stmt* If(const Expr* condition, Stmts then, Stmts otherwise = {});
    const Stmt* For(const Stmt* init, const Expr* test, const Stmt* increment, Stmts body);
    const Stmt* SnippetStatement(std::string_view text);

    // Members and declarations
    const Member* Field(Access access, const TypeRef* type, std::string_view name, const Expr* init = nullptr);
    const Member* Property(Access access, const TypeRef* type, std::string_view name, Stmts getter);
    const Member* Method(Access access, const TypeRef* returnType, std::string_view name,
                         std::initializer_list<Parameter> parameters, Stmts body);
    const Member* Constructor(Access access, std::string_view className, std::initializer_list<Parameter> parameters,
                              Stmts body);
    const Member* Nested(const TypeDecl* type);
    const TypeDecl* Class(std::string_view name, std::span<const TypeRef* const> baseTypes,
                          std::span<const Member* const> members);
    const Namespace* MakeNamespace(std::string_view name, std::span<const TypeDecl* const> types);
    const CompilationUnit* Unit(std::span<const Namespace* const> namespaces);

private:
    template <class T, class... A>
    T* Make(A&&... args) {
        static_assert(std::is_trivially_destructible_v<T>);
        void* p = memory_.allocate(sizeof(T), alignof(T));
        return ::new (p) T{std::forward<A>(args)...};
    }
    template <class T>
    std::span<const T> CopySpan(std::span<const T> items) {
        if (items.empty()) return {};
        T* p = static_cast<T*>(memory_.allocate(sizeof(T) * items.size(), alignof(T)));
        for (std::size_t i = 0; i < items.size(); ++i) ::new (p + i) T(items[i]);
        return {p, items.size()};
    }

    std::pmr::monotonic_buffer_resource memory_{16384};
};

}  // namespace Tarnwell::Lang::Computations::Code
