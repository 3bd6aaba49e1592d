#include "equation-language/generators/code/CSharpWriter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <limits>

#include "model/names/Unicode.h"
#include "platform/ArgumentException.h"
#include "platform/InvalidOperationException.h"
#include "platform/NumberText.h"
#include "platform/RoundTrip.h"

namespace Tarnwell::Lang::Computations::Code {
namespace {

constexpr std::array<std::string_view, 77> keywords = {
    "abstract", "as",       "base",     "bool",      "break",     "byte",     "case",       "catch",
    "char",     "checked",  "class",    "const",     "continue",  "decimal",  "default",    "delegate",
    "do",       "double",   "else",     "enum",      "event",     "explicit", "extern",     "false",
    "finally",  "fixed",    "float",    "for",       "foreach",   "goto",     "if",         "implicit",
    "in",       "int",      "interface", "internal", "is",        "lock",     "long",       "namespace",
    "new",      "null",     "object",   "operator",  "out",       "override", "params",     "private",
    "protected", "public",  "readonly", "ref",       "return",    "sbyte",    "sealed",     "short",
    "sizeof",   "stackalloc", "static", "string",    "struct",    "switch",   "this",       "throw",
    "true",     "try",      "typeof",   "uint",      "ulong",     "unchecked", "unsafe",    "ushort",
    "using",    "virtual",  "void",     "volatile",  "while"};

// The platform types that C# names with a keyword.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> aliases = {{
    {"System.Boolean", "bool"},
    {"System.Int32", "int"},
    {"System.Int64", "long"},
    {"System.Double", "double"},
    {"System.String", "string"},
    {"System.Object", "object"},
    {"System.Void", "void"},
}};

bool IsAlias(std::string_view word) {
    return std::any_of(aliases.begin(), aliases.end(), [&](const auto& a) { return a.second == word; });
}

std::string Quote(std::string_view name) {
    constexpr std::size_t limit = 64;
    std::string out;
    for (char c : name.substr(0, limit)) out += (static_cast<unsigned char>(c) < 0x20 ? '?' : c);
    return "\"" + out + (name.size() > limit ? "...\"" : "\"");
}

[[noreturn]] void NotIdentifier(std::string_view name) {
    throw ArgumentException("The name " + Quote(name) + " is not a valid C# identifier.");
}

std::string_view BinaryOperator(BinaryOp op) {
    switch (op) {
    case BinaryOp::Add: return "+";
    case BinaryOp::Subtract: return "-";
    case BinaryOp::Multiply: return "*";
    case BinaryOp::Divide: return "/";
    case BinaryOp::Modulus: return "%";
    case BinaryOp::IdentityInequality: return "!=";
    case BinaryOp::IdentityEquality: return "==";
    case BinaryOp::ValueEquality: return "==";
    case BinaryOp::BitwiseOr: return "|";
    case BinaryOp::BitwiseAnd: return "&";
    case BinaryOp::BooleanOr: return "||";
    case BinaryOp::BooleanAnd: return "&&";
    case BinaryOp::LessThan: return "<";
    case BinaryOp::LessThanOrEqual: return "<=";
    case BinaryOp::GreaterThan: return ">";
    case BinaryOp::GreaterThanOrEqual: return ">=";
    }
    throw InvalidOperationException("unknown binary operator");
}

// The bytes of one decoded code point; a broken sequence becomes U+FFFD so the output stays UTF-8.
std::string_view CodePointText(std::string_view text, std::size_t at, ::Tarnwell::Names::Unicode::Decoded decoded) {
    if (decoded.cp == 0xFFFD) return "\xEF\xBF\xBD";
    return text.substr(at, decoded.size);
}

bool IsLineBreak(char32_t cp) { return cp == '\n' || cp == '\r' || cp == 0x85 || cp == 0x2028 || cp == 0x2029; }

// A C# type name with an optional generic list and array ranks, as composed into a method name.
class TypeNameReader {
public:
    TypeNameReader(std::string_view text, std::string& out) : text_(text), out_(out) {}

    bool TypeName(int depth) {
        if (depth > 16) return false;
        for (bool first = true;; first = false) {
            std::size_t start = pos_;
            while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
                ++pos_;
            std::string_view word = text_.substr(start, pos_ - start);
            if (!CSharpWriter::IsIdentifier(word)) return false;
            if (CSharpWriter::IsKeyword(word)) {
                if (!first || !IsAlias(word) || (pos_ < text_.size() && text_[pos_] == '.')) out_ += '@';
            }
            out_ += word;
            if (pos_ < text_.size() && text_[pos_] == '.') {
                out_ += '.';
                ++pos_;
                continue;
            }
            break;
        }
        if (pos_ < text_.size() && text_[pos_] == '<') {
            ++pos_;
            out_ += '<';
            if (!List(depth)) return false;
        }
        while (text_.substr(pos_, 2) == "[]") {
            out_ += "[]";
            pos_ += 2;
        }
        return true;
    }

    bool List(int depth) {
        for (bool first = true;; first = false) {
            if (!first) out_ += ", ";
            Spaces();
            if (!TypeName(depth + 1)) return false;
            Spaces();
            if (pos_ >= text_.size()) return false;
            if (text_[pos_] == '>') {
                out_ += '>';
                ++pos_;
                return true;
            }
            if (text_[pos_] != ',') return false;
            ++pos_;
        }
    }

    bool AtEnd() const { return pos_ == text_.size(); }

private:
    void Spaces() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }

    std::string_view text_;
    std::string& out_;
    std::size_t pos_ = 0;
};

}  // namespace

// Every identifier printed is looked up here, so the table is searched by halves.
static_assert(std::is_sorted(keywords.begin(), keywords.end()));

bool CSharpWriter::IsKeyword(std::string_view word) {
    return std::binary_search(keywords.begin(), keywords.end(), word);
}

bool CSharpWriter::IsIdentifier(std::string_view word) {
    if (word.empty()) return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!letter(word.front())) return false;
    return std::all_of(word.begin(), word.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

void CSharpWriter::Indent() { out_.append(static_cast<std::size_t>(indent_), '\t'); }

void CSharpWriter::Line(std::string_view text) {
    Indent();
    out_ += text;
    out_ += '\n';
}

void CSharpWriter::Identifier(std::string_view name) {
    if (!IsIdentifier(name)) NotIdentifier(name);
    if (IsKeyword(name)) out_ += '@';
    out_ += name;
}

void CSharpWriter::DottedName(std::string_view name) {
    if (name.empty()) NotIdentifier(name);
    for (std::size_t start = 0;;) {
        std::size_t dot = name.find('.', start);
        Identifier(name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return;
        out_ += '.';
        start = dot + 1;
    }
}

void CSharpWriter::MethodName(std::string_view name) {
    std::size_t open = name.find('<');
    if (open == std::string_view::npos) return Identifier(name);
    Identifier(name.substr(0, open));
    std::string list = "<";
    TypeNameReader reader(name.substr(open + 1), list);
    if (!reader.List(0) || !reader.AtEnd()) NotIdentifier(name);
    out_ += list;
}

void CSharpWriter::StringLiteral(std::string_view text) {
    out_ += '"';
    for (std::size_t i = 0; i < text.size();) {
        const ::Tarnwell::Names::Unicode::Decoded decoded = ::Tarnwell::Names::Unicode::DecodeAt(text, i);
        const std::size_t at = i;
        const char32_t cp = decoded.cp;
        i += decoded.size;
        switch (cp) {
        case '"': out_ += "\\\""; continue;
        case '\\': out_ += "\\\\"; continue;
        case 0: out_ += "\\0"; continue;
        case '\a': out_ += "\\a"; continue;
        case '\b': out_ += "\\b"; continue;
        case '\f': out_ += "\\f"; continue;
        case '\n': out_ += "\\n"; continue;
        case '\r': out_ += "\\r"; continue;
        case '\t': out_ += "\\t"; continue;
        case '\v': out_ += "\\v"; continue;
        default: break;
        }
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || cp == 0xFFFD) {
            constexpr char hex[] = "0123456789ABCDEF";
            out_ += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out_ += hex[(cp >> shift) & 0xF];
        } else {
            out_ += CodePointText(text, at, decoded);
        }
    }
    out_ += '"';
}

void CSharpWriter::Comment(std::string_view text) {
    std::string line;
    auto flush = [&] {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        Indent();
        out_ += line.empty() ? "//" : "// ";
        out_ += line;
        out_ += '\n';
        line.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        const ::Tarnwell::Names::Unicode::Decoded decoded = ::Tarnwell::Names::Unicode::DecodeAt(text, i);
        const std::size_t at = i;
        const char32_t cp = decoded.cp;
        i += decoded.size;
        if (IsLineBreak(cp)) {
            if (cp == '\r' && i < text.size() && text[i] == '\n') ++i;
            flush();
        } else {
            line += CodePointText(text, at, decoded);
        }
    }
    flush();
}

void CSharpWriter::Type(const TypeRef* type) {
    if (type == nullptr) throw InvalidOperationException("missing type");
    if (type->Element != nullptr) {
        Type(type->Element);
        out_ += "[]";
        return;
    }
    for (const auto& [full, alias] : aliases)
        if (type->Name == full && type->Arguments.empty()) {
            out_ += alias;
            return;
        }
    DottedName(type->Name);
    if (type->Arguments.empty()) return;
    out_ += '<';
    for (std::size_t i = 0; i < type->Arguments.size(); ++i) {
        if (i > 0) out_ += ", ";
        Type(type->Arguments[i]);
    }
    out_ += '>';
}

void CSharpWriter::Write(const TypeRef& type) { Type(&type); }

void CSharpWriter::Arguments(std::span<const Expr* const> arguments) {
    out_ += '(';
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) out_ += ", ";
        Expression(arguments[i]);
    }
    out_ += ')';
}

void CSharpWriter::Write(const Expr& expression) { Expression(&expression); }

void CSharpWriter::Expression(const Expr* e) {
    if (e == nullptr) throw InvalidOperationException("missing expression");
    switch (e->Kind) {
    case ExprKind::Primitive: {
        const auto& p = static_cast<const PrimitiveExpr&>(*e);
        switch (p.Primitive) {
        case PrimitiveKind::Int32: out_ += NumberText::ToString(static_cast<std::int32_t>(p.Integer)); return;
        case PrimitiveKind::Int64:
            out_ += NumberText::ToString(p.Integer);
            out_ += 'L';
            return;
        case PrimitiveKind::Double: {
            if (p.Number != p.Number) {
                out_ += "double.NaN";
            } else if (p.Number == std::numeric_limits<double>::infinity()) {
                out_ += "double.PositiveInfinity";
            } else if (p.Number == -std::numeric_limits<double>::infinity()) {
                out_ += "double.NegativeInfinity";
            } else {
                std::string text = NumberText::ToRoundTrip(p.Number);
                out_ += text;
                if (text.find_first_of(".e") == std::string::npos) out_ += ".0";
            }
            return;
        }
        case PrimitiveKind::Boolean: out_ += p.Flag ? "true" : "false"; return;
        case PrimitiveKind::String: StringLiteral(p.Text); return;
        case PrimitiveKind::Null: out_ += "null"; return;
        }
        break;
    }
    case ExprKind::This: out_ += "this"; return;
    case ExprKind::Field:
    case ExprKind::Property: {
        const auto& m = static_cast<const MemberExpr&>(*e);
        Expression(m.Target);
        out_ += '.';
        Identifier(m.Name);
        return;
    }
    case ExprKind::Variable:
    case ExprKind::Argument: Identifier(static_cast<const NameExpr&>(*e).Name); return;
    case ExprKind::Type: Type(static_cast<const TypeExpr&>(*e).Type); return;
    case ExprKind::Invoke: {
        const auto& m = static_cast<const InvokeExpr&>(*e);
        if (m.Target != nullptr) {
            Expression(m.Target);
            out_ += '.';
        }
        MethodName(m.Method);
        Arguments(m.Arguments);
        return;
    }
    case ExprKind::New: {
        const auto& n = static_cast<const NewExpr&>(*e);
        out_ += "new ";
        Type(n.Type);
        Arguments(n.Arguments);
        return;
    }
    case ExprKind::NewArray: {
        const auto& n = static_cast<const NewArrayExpr&>(*e);
        out_ += "new ";
        if (n.Size != nullptr) {
            // The size goes to the outermost level: new double[n][] for an array of double[].
            int rank = 0;
            const TypeRef* element = n.ElementType;
            while (element != nullptr && element->Element != nullptr) {
                element = element->Element;
                ++rank;
            }
            Type(element);
            out_ += '[';
            Expression(n.Size);
            out_ += ']';
            for (int i = 0; i < rank; ++i) out_ += "[]";
            return;
        }
        Type(n.ElementType);
        if (n.Items.empty()) {
            out_ += "[0]";
            return;
        }
        out_ += "[] { ";
        for (std::size_t i = 0; i < n.Items.size(); ++i) {
            if (i > 0) out_ += ", ";
            Expression(n.Items[i]);
        }
        out_ += " }";
        return;
    }
    case ExprKind::Index: {
        const auto& x = static_cast<const IndexExpr&>(*e);
        Expression(x.Target);
        out_ += '[';
        for (std::size_t i = 0; i < x.Indices.size(); ++i) {
            if (i > 0) out_ += ", ";
            Expression(x.Indices[i]);
        }
        out_ += ']';
        return;
    }
    case ExprKind::Cast: {
        const auto& c = static_cast<const CastExpr&>(*e);
        out_ += "((";
        Type(c.Type);
        out_ += ")(";
        Expression(c.Operand);
        out_ += "))";
        return;
    }
    case ExprKind::Binary: {
        const auto& b = static_cast<const BinaryExpr&>(*e);
        out_ += '(';
        Expression(b.Left);
        out_ += ' ';
        out_ += BinaryOperator(b.Op);
        out_ += ' ';
        Expression(b.Right);
        out_ += ')';
        return;
    }
    case ExprKind::TypeOf:
        out_ += "typeof(";
        Type(static_cast<const TypeOfExpr&>(*e).Type);
        out_ += ')';
        return;
    case ExprKind::Snippet: out_ += static_cast<const SnippetExpr&>(*e).Text; return;
    }
    throw InvalidOperationException("unknown expression kind");
}

// The statements a for header holds, without their semicolon.
void CSharpWriter::InlineStatement(const Stmt& s) {
    switch (s.Kind) {
    case StmtKind::Assign: {
        const auto& a = static_cast<const AssignStmt&>(s);
        Expression(a.Target);
        out_ += " = ";
        Expression(a.Value);
        return;
    }
    case StmtKind::Declare: {
        const auto& d = static_cast<const DeclareStmt&>(s);
        Type(d.Type);
        out_ += ' ';
        Identifier(d.Name);
        if (d.Value != nullptr) {
            out_ += " = ";
            Expression(d.Value);
        }
        return;
    }
    case StmtKind::Eval: Expression(static_cast<const ValueStmt&>(s).Value); return;
    default: throw InvalidOperationException("statement cannot stand in a loop header");
    }
}

void CSharpWriter::Block(const Stmts& statements) {
    ++indent_;
    for (const Stmt* s : statements) {
        if (s == nullptr) throw InvalidOperationException("missing statement");
        Write(*s);
    }
    --indent_;
}

void CSharpWriter::Write(const Stmt& s) {
    switch (s.Kind) {
    case StmtKind::Assign:
    case StmtKind::Declare:
    case StmtKind::Eval:
        Indent();
        InlineStatement(s);
        out_ += ";\n";
        return;
    case StmtKind::Return: {
        const Expr* value = static_cast<const ValueStmt&>(s).Value;
        Indent();
        out_ += "return";
        if (value != nullptr) {
            out_ += ' ';
            Expression(value);
        }
        out_ += ";\n";
        return;
    }
    case StmtKind::Throw:
        Indent();
        out_ += "throw ";
        Expression(static_cast<const ValueStmt&>(s).Value);
        out_ += ";\n";
        return;
    case StmtKind::Comment: Comment(static_cast<const CommentStmt&>(s).Text); return;
    case StmtKind::If: {
        const auto& c = static_cast<const IfStmt&>(s);
        Indent();
        out_ += "if (";
        Expression(c.Condition);
        out_ += ") {\n";
        Block(c.Then);
        if (!c.Else.empty()) {
            Line("} else {");
            Block(c.Else);
        }
        Line("}");
        return;
    }
    case StmtKind::For: {
        const auto& f = static_cast<const ForStmt&>(s);
        if (f.Init == nullptr || f.Increment == nullptr) throw InvalidOperationException("incomplete loop");
        Indent();
        out_ += "for (";
        InlineStatement(*f.Init);
        out_ += "; ";
        Expression(f.Test);
        out_ += "; ";
        InlineStatement(*f.Increment);
        out_ += ") {\n";
        Block(f.Body);
        Line("}");
        return;
    }
    case StmtKind::Snippet: {
        std::string_view text = static_cast<const SnippetStmt&>(s).Text;
        if (!text.empty()) Indent();
        out_ += text;
        out_ += '\n';
        return;
    }
    }
    throw InvalidOperationException("unknown statement kind");
}

void CSharpWriter::Access(Code::Access access) { out_ += access == Code::Access::Public ? "public " : "private "; }

void CSharpWriter::Parameters(std::span<const Parameter> parameters) {
    out_ += '(';
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) out_ += ", ";
        Type(parameters[i].Type);
        out_ += ' ';
        Identifier(parameters[i].Name);
    }
    out_ += ')';
}

void CSharpWriter::Write(const Member& m) {
    switch (m.Kind) {
    case MemberKind::Field: {
        const auto& f = static_cast<const FieldMember&>(m);
        Indent();
        Access(m.Visibility);
        Type(f.Type);
        out_ += ' ';
        Identifier(f.Name);
        if (f.Init != nullptr) {
            out_ += " = ";
            Expression(f.Init);
        }
        out_ += ";\n";
        return;
    }
    case MemberKind::Property: {
        const auto& p = static_cast<const PropertyMember&>(m);
        Indent();
        Access(m.Visibility);
        Type(p.Type);
        out_ += ' ';
        Identifier(p.Name);
        out_ += " {\n";
        ++indent_;
        Line("get {");
        Block(p.Getter);
        Line("}");
        --indent_;
        Line("}");
        return;
    }
    case MemberKind::Method:
    case MemberKind::Constructor: {
        const auto& method = static_cast<const MethodMember&>(m);
        Indent();
        Access(m.Visibility);
        if (m.Kind == MemberKind::Method) {
            if (method.ReturnType == nullptr)
                out_ += "void";
            else
                Type(method.ReturnType);
            out_ += ' ';
        }
        Identifier(method.Name);
        Parameters(method.Parameters);
        out_ += " {\n";
        Block(method.Body);
        Line("}");
        return;
    }
    case MemberKind::Type:
        if (static_cast<const NestedTypeMember&>(m).Type == nullptr) throw InvalidOperationException("missing type");
        Write(*static_cast<const NestedTypeMember&>(m).Type);
        return;
    }
    throw InvalidOperationException("unknown member kind");
}

void CSharpWriter::Members(std::span<const Member* const> members) {
    ++indent_;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i] == nullptr) throw InvalidOperationException("missing member");
        if (i > 0) out_ += '\n';
        Write(*members[i]);
    }
    --indent_;
}

void CSharpWriter::Write(const TypeDecl& type) {
    Indent();
    out_ += "public class ";
    Identifier(type.Name);
    for (std::size_t i = 0; i < type.BaseTypes.size(); ++i) {
        out_ += i == 0 ? " : " : ", ";
        Type(type.BaseTypes[i]);
    }
    out_ += " {\n";
    Members(type.Members);
    Line("}");
}

void CSharpWriter::Write(const Namespace& space) {
    Indent();
    out_ += "namespace ";
    DottedName(space.Name);
    out_ += " {\n";
    ++indent_;
    for (std::size_t i = 0; i < space.Types.size(); ++i) {
        if (i > 0) out_ += '\n';
        Write(*space.Types[i]);
    }
    --indent_;
    Line("}");
}

void CSharpWriter::Write(const CompilationUnit& unit) {
    for (std::size_t i = 0; i < unit.Namespaces.size(); ++i) {
        if (i > 0) out_ += '\n';
        Write(*unit.Namespaces[i]);
    }
}

}  // namespace Tarnwell::Lang::Computations::Code
