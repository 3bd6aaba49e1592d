/*
 * Builds the tree of generated source, one node per call, in memory that the arena releases only
 * when it is destroyed. Factories copy their texts with Text and their child lists with List, then
 * Make constructs the node from a tagged base followed by its fields in declaration order. Child
 * nodes are kept as pointers and not copied, so they must be made before their parent and live as
 * long as it does. Building therefore runs bottom up, from types and expressions through
 * statements and members to classes and namespaces, and ends in Unit.
 */
#include "equation-language/generators/code/CodeModel.h"

#include <cstring>

namespace Tarnwell::Lang::Computations::Code {

// Copies the characters so that a node may outlive the string the caller passed, such as a
// temporary. The result has no terminating zero, so it must be read by its size. Empty input
// allocates nothing and gives a view whose data pointer is null.
std::string_view CodeArena::Text(std::string_view text) {
    if (text.empty()) return {};
    char* p = static_cast<char*>(memory_.allocate(text.size(), 1));
    std::memcpy(p, text.data(), text.size());
    return {p, text.size()};
}

// A null Element marks a type that is not an array, so a reader must test Element before it uses
// Name.
const TypeRef* CodeArena::Type(std::string_view fullName, std::initializer_list<const TypeRef*> arguments) {
    return Make<TypeRef>(Text(fullName), List<TypeRef>(arguments), nullptr);
}

// An array type has no name or arguments of its own; everything comes from the element. Nesting
// works the same way: ArrayOf(ArrayOf(t)) has an Element that is itself an array type.
const TypeRef* CodeArena::ArrayOf(const TypeRef* element) {
    return Make<TypeRef>(std::string_view{}, std::span<const TypeRef* const>{}, element);
}

// The literal factories fill every field of PrimitiveExpr by position, and only the field that
// matches PrimitiveKind carries the value. Int(7) sets Integer to 7 and leaves Number 0, Flag
// false and Text empty. Make uses braces, so an int passed for Number would be a narrowing
// conversion; hence 0.0.
const Expr* CodeArena::Int(std::int32_t value) {
    return Make<PrimitiveExpr>(Expr{ExprKind::Primitive}, PrimitiveKind::Int32, std::int64_t{value}, 0.0, false,
                               std::string_view{});
}

const Expr* CodeArena::Long(std::int64_t value) {
    return Make<PrimitiveExpr>(Expr{ExprKind::Primitive}, PrimitiveKind::Int64, value, 0.0, false, std::string_view{});
}

const Expr* CodeArena::Double(double value) {
    return Make<PrimitiveExpr>(Expr{ExprKind::Primitive}, PrimitiveKind::Double, std::int64_t{0}, value, false,
                               std::string_view{});
}

const Expr* CodeArena::Bool(bool value) {
    return Make<PrimitiveExpr>(Expr{ExprKind::Primitive}, PrimitiveKind::Boolean, std::int64_t{0}, 0.0, value,
                               std::string_view{});
}

// An empty value gives the same empty Text as the other literals have, so PrimitiveKind is what
// tells an empty string from Null().
const Expr* CodeArena::String(std::string_view value) {
    return Make<PrimitiveExpr>(Expr{ExprKind::Primitive}, PrimitiveKind::String, std::int64_t{0}, 0.0, false,
                               Text(value));
}

// Makes a node for the null literal. It is not the same as a null Expr pointer, which stands for a
// missing part, such as the value of a bare return.
const Expr* CodeArena::Null() {
    return Make<PrimitiveExpr>(Expr{ExprKind::Primitive}, PrimitiveKind::Null, std::int64_t{0}, 0.0, false,
                              std::string_view{});
}

const Expr* CodeArena::This() { return Make<ThisExpr>(Expr{ExprKind::This}); }

// Shares MemberExpr with Property, so only Kind keeps the two apart after construction.
const Expr* CodeArena::Field(const Expr* target, std::string_view name) {
    return Make<MemberExpr>(Expr{ExprKind::Field}, target, Text(name));
}

const Expr* CodeArena::Property(const Expr* target, std::string_view name) {
    return Make<MemberExpr>(Expr{ExprKind::Property}, target, Text(name));
}

const Expr* CodeArena::Variable(std::string_view name) { return Make<NameExpr>(Expr{ExprKind::Variable}, Text(name)); }

const Expr* CodeArena::Argument(std::string_view name) { return Make<NameExpr>(Expr{ExprKind::Argument}, Text(name)); }

const Expr* CodeArena::TypeReference(const TypeRef* type) { return Make<TypeExpr>(Expr{ExprKind::Type}, type); }

// The two overloads build the same node. The second is there because a braced list of arguments
// does not convert to a span.
const Expr* CodeArena::Invoke(const Expr* target, std::string_view method, std::span<const Expr* const> arguments) {
    return Make<InvokeExpr>(Expr{ExprKind::Invoke}, target, Text(method), List<Expr>(arguments));
}

const Expr* CodeArena::Invoke(const Expr* target, std::string_view method,
                              std::initializer_list<const Expr*> arguments) {
    return Make<InvokeExpr>(Expr{ExprKind::Invoke}, target, Text(method), List<Expr>(arguments));
}

const Expr* CodeArena::New(const TypeRef* type, std::span<const Expr* const> arguments) {
    return Make<NewExpr>(Expr{ExprKind::New}, type, List<Expr>(arguments));
}

const Expr* CodeArena::New(const TypeRef* type, std::initializer_list<const Expr*> arguments) {
    return Make<NewExpr>(Expr{ExprKind::New}, type, List<Expr>(arguments));
}

// Size stays null here even when items is empty, so a reader tells the two array forms apart by
// Size and not by the number of items.
const Expr* CodeArena::NewArray(const TypeRef* elementType, std::span<const Expr* const> items) {
    return Make<NewArrayExpr>(Expr{ExprKind::NewArray}, elementType, List<Expr>(items), nullptr);
}

const Expr* CodeArena::NewArraySized(const TypeRef* elementType, const Expr* size) {
    return Make<NewArrayExpr>(Expr{ExprKind::NewArray}, elementType, std::span<const Expr* const>{}, size);
}

// All indices belong to one access: {i, j} gives one node with two Indices in that order, while
// a[i][j] needs one Index call inside another.
const Expr* CodeArena::Index(const Expr* target, std::initializer_list<const Expr*> indices) {
    return Make<IndexExpr>(Expr{ExprKind::Index}, target, List<Expr>(indices));
}

const Expr* CodeArena::Cast(const TypeRef* type, const Expr* operand) {
    return Make<CastExpr>(Expr{ExprKind::Cast}, type, operand);
}

// Grouping is held by the shape of the tree alone: Binary(Binary(a, Add, b), Multiply, c) means (a
// + b) * c, and no parentheses are recorded.
const Expr* CodeArena::Binary(const Expr* left, BinaryOp op, const Expr* right) {
    return Make<BinaryExpr>(Expr{ExprKind::Binary}, left, op, right);
}

const Expr* CodeArena::TypeOf(const TypeRef* type) { return Make<TypeOfExpr>(Expr{ExprKind::TypeOf}, type); }

const Expr* CodeArena::Snippet(std::string_view text) { return Make<SnippetExpr>(Expr{ExprKind::Snippet}, Text(text)); }

const Stmt* CodeArena::Assign(const Expr* target, const Expr* value) {
    return Make<AssignStmt>(Stmt{StmtKind::Assign}, target, value);
}

const Stmt* CodeArena::Declare(const TypeRef* type, std::string_view name, const Expr* value) {
    return Make<DeclareStmt>(Stmt{StmtKind::Declare}, type, Text(name), value);
}

const Stmt* CodeArena::Eval(const Expr* value) { return Make<ValueStmt>(Stmt{StmtKind::Eval}, value); }

const Stmt* CodeArena::Return(const Expr* value) { return Make<ValueStmt>(Stmt{StmtKind::Return}, value); }

const Stmt* CodeArena::Throw(const Expr* value) { return Make<ValueStmt>(Stmt{StmtKind::Throw}, value); }

const Stmt* CodeArena::Comment(std::string_view text) { return Make<CommentStmt>(Stmt{StmtKind::Comment}, Text(text)); }

// Both branches are copied, so the caller's spans may be temporary. A missing else and an empty
// one both end as an empty Else.
const Stmt* CodeArena::If(const Expr* condition, Stmts then, Stmts otherwise) {
    return Make<IfStmt>(Stmt{StmtKind::If}, condition, List<Stmt>(then), List<Stmt>(otherwise));
}

const Stmt* CodeArena::For(const Stmt* init, const Expr* test, const Stmt* increment, Stmts body) {
    return Make<ForStmt>(Stmt{StmtKind::For}, init, test, increment, List<Stmt>(body));
}

const Stmt* CodeArena::SnippetStatement(std::string_view text) {
    return Make<SnippetStmt>(Stmt{StmtKind::Snippet}, Text(text));
}

const Member* CodeArena::Field(Access access, const TypeRef* type, std::string_view name, const Expr* init) {
    return Make<FieldMember>(Member{MemberKind::Field, access}, type, Text(name), init);
}

const Member* CodeArena::Property(Access access, const TypeRef* type, std::string_view name, Stmts getter) {
    return Make<PropertyMember>(Member{MemberKind::Property, access}, type, Text(name), List<Stmt>(getter));
}

namespace {
// Copies each parameter's name as well as the array, which CopySpan would not do: it would leave
// Name pointing at the caller's text. The resource is passed in because memory_ is private to
// CodeArena.
template <class Arena>
std::span<const Parameter> CopyParameters(Arena& arena, std::pmr::memory_resource& memory,
                                          std::initializer_list<Parameter> parameters) {
    if (parameters.size() == 0) return {};
    // The whole block is reserved before the loop. Text allocates from the same resource inside
    // the loop, but a monotonic resource never moves a block it has handed out, so p stays valid.
    auto* p = static_cast<Parameter*>(memory.allocate(sizeof(Parameter) * parameters.size(), alignof(Parameter)));
    std::size_t i = 0;
    for (const Parameter& parameter : parameters) ::new (p + i++) Parameter{parameter.Type, arena.Text(parameter.Name)};
    return {p, parameters.size()};
}
}  // namespace

const Member* CodeArena::Method(Access access, const TypeRef* returnType, std::string_view name,
                                std::initializer_list<Parameter> parameters, Stmts body) {
    return Make<MethodMember>(Member{MemberKind::Method, access}, returnType, Text(name),
                              CopyParameters(*this, memory_, parameters), List<Stmt>(body));
}

// Reuses MethodMember with a null ReturnType. A void method has a null ReturnType too, so Kind
// must be checked before null is read as void.
const Member* CodeArena::Constructor(Access access, std::string_view className,
                                     std::initializer_list<Parameter> parameters, Stmts body) {
    return Make<MethodMember>(Member{MemberKind::Constructor, access}, static_cast<const TypeRef*>(nullptr),
                              Text(className), CopyParameters(*this, memory_, parameters), List<Stmt>(body));
}

// Visibility is fixed to Public, as there is no access parameter to choose another.
const Member* CodeArena::Nested(const TypeDecl* type) {
    return Make<NestedTypeMember>(Member{MemberKind::Type, Access::Public}, type);
}

const TypeDecl* CodeArena::Class(std::string_view name, std::span<const TypeRef* const> baseTypes,
                                 std::span<const Member* const> members) {
    return Make<TypeDecl>(Text(name), List<TypeRef>(baseTypes), List<Member>(members));
}

const Namespace* CodeArena::MakeNamespace(std::string_view name, std::span<const TypeDecl* const> types) {
    return Make<Namespace>(Text(name), List<TypeDecl>(types));
}

// Makes the root of the tree. The pointer, like those of all nodes below it, is valid only while
// the arena exists.
const CompilationUnit* CodeArena::Unit(std::span<const Namespace* const> namespaces) {
    return Make<CompilationUnit>(List<Namespace>(namespaces));
}

}  // namespace Tarnwell::Lang::Computations::Code
