#include "ArrayOperandProblem.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "equation-language/computations/exprs/ComputationExpr.h"
#include "equation-language/computations/exprs/NumericPolyExpr.h"
#include "equation-language/computations/exprs/arrays/ArrayDescriptor.h"
#include "equation-language/computations/exprs/arrays/ArrayExpr.h"
#include "equation-language/computations/exprs/arrays/RangeExpr.h"
#include "equation-language/computations/exprs/sd/DelayNExpr.h"
#include "equation-language/computations/exprs/sd/IntegExpr.h"
#include "equation-language/computations/exprs/sd/SmoothNExpr.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/terms/arrays/ArrayTerm.h"
#include "equation-language/computations/terms/arrays/RangeTerm.h"
#include "equation-language/computations/terms/arrays/SubscriptTerm.h"
#include "equation-language/computations/terms/base/ResultTerm.h"
#include "equation-language/computations/terms/base/UnitTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/terms/numeric/InlineConditionTerm.h"
#include "equation-language/computations/terms/numeric/LogicalDiTerm.h"
#include "equation-language/computations/terms/numeric/LogicalMonoTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "equation-language/computations/terms/numeric/NumericMonoTerm.h"
#include "equation-language/computations/terms/numeric/RelationTerm.h"
#include "equation-language/computations/types/CompType.h"
#include "equation-language/computations/units/CompUnit.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Computations {

// ---- the sentence

const char* ArrayOperandProblem::Pattern() const {
    if (Arrays.size() > 1) return ArraysPattern;
    return Count > 1 ? OneArrayPattern : OneOperandPattern;
}

std::string ArrayOperandProblem::Names(const std::string& conjunction) const {
    std::string text;
    for (std::size_t k = 0; k < Arrays.size(); ++k) {
        if (k) text += k + 1 == Arrays.size() ? conjunction : ", ";
        text += Arrays[k];
    }
    return text;
}

std::string ArrayOperandProblem::Text() const {
    std::string pattern = Pattern(), text;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        if (pattern[k] == '%' && k + 1 < pattern.size() && (pattern[k + 1] == '1' || pattern[k + 1] == '2')) {
            text += pattern[k + 1] == '1' ? Names() : Example;
            ++k;
        } else {
            text += pattern[k];
        }
    }
    return text;
}

namespace {

using Exprs::BoundTermExpr;
using Computations::UnitTerm;

bool IsBad(const CompTypePtr& t) { return !t || CompType::IsInstruction(t.get()); }
bool IsArray(const CompTypePtr& t) { return CompType::IsArray(t.get()); }
CompTypePtr TypeOfTerm(const CompTermPtr& t) { return t ? t->GetSignal().Type : nullptr; }

CompUnit& OwnerOf(CompUnit& u) { return u.IsInitialUnit() && u.InitialOwner() ? *u.InitialOwner() : u; }

// The term of a unit's raw formula, as the equation wrote it; none for other formulas.
CompTermPtr RawTermOf(const CompUnit& u) {
    auto* e = dynamic_cast<const BoundTermExpr*>(u.RawExprField().get());
    if (!e) return nullptr;
    CompTermPtr t = e->Term();
    while (auto* r = dynamic_cast<const Terms::ResultTerm*>(t.get())) t = r->Term();
    return t;
}

const char* MonoName(std::int32_t code) {
    static const char* const names[] = {"-",    "abs",    "sqrt",   "int",    "round", "exp",  "log",  "sin",
                                        "cos",  "tan",    "arcsin", "arccos", "arctan", "sinh", "cosh", "tanh"};
    return code >= 0 && code < 16 ? names[code] : "";
}

const char* DiOperator(std::int32_t code) {
    static const char* const ops[] = {" + ", " - ", " * ", " / ", " ^ "};
    return code >= 0 && code < 5 ? ops[code] : nullptr;
}

const char* DiFunction(std::int32_t code) { return code == 5 ? "mod" : code == 6 ? "log" : "arctan"; }

const char* RelationOperator(std::int32_t code) {
    static const char* const ops[] = {" == ", " != ", " < ", " <= ", " > ", " >= "};
    return code >= 0 && code < 6 ? ops[code] : " ? ";
}

template <typename T>
const T* As(const CompTermPtr& t) {
    return dynamic_cast<const T*>(t.get());
}

// A term as the language writes it: operators in their own syntax, an operand with operators of
// its own in parentheses; units by the name they go by, or those under home (hidden units of a
// formula) by the term they compute; other terms in their own text form.
std::string Written(const CompTermPtr& t, const CompSpace* home = nullptr, int depth = 0);

bool IsUnder(const CompUnit& u, const CompSpace* home) {
    return home && (u.Space() == home || (u.Space() && u.Space()->IsDescendantOf(*home)));
}

// An operand's text in an operator's place: in parentheses when it has operators of its own,
// that is a space outside its brackets.
std::string Paren(const std::string& x) {
    int depth = 0;
    for (char c : x) {
        if (c == '(' || c == '[') ++depth;
        else if (c == ')' || c == ']') --depth;
        else if (c == ' ' && depth <= 0) return "(" + x + ")";
    }
    return x;
}

std::string MonoText(std::int32_t code, const std::string& x) {
    return code == 0 ? "-" + Paren(x) : std::string(MonoName(code)) + "(" + x + ")";
}

std::string DiText(std::int32_t code, const std::string& a, const std::string& b) {
    if (const char* op = DiOperator(code)) return Paren(a) + op + Paren(b);
    return std::string(DiFunction(code)) + "(" + a + ", " + b + ")";
}

std::string Written(const CompTermPtr& t, const CompSpace* home, int depth) {
    if (!t) return {};
    if (depth > 100) return t->ToString();
    auto w = [home, depth](const CompTermPtr& x) { return Written(x, home, depth + 1); };
    if (auto* r = As<UnitTerm>(t)) {
        CompUnit& u = OwnerOf(r->Unit());
        CompTermPtr raw = IsUnder(u, home) ? RawTermOf(u) : nullptr;
        return raw ? w(raw) : u.Name();
    }
    if (auto* m = As<Terms::NumericMonoTerm>(t)) return MonoText(m->Code(), w(m->Operand()));
    if (auto* m = As<Terms::LogicalMonoTerm>(t)) return "not " + Paren(w(m->Operand()));
    if (auto* b = As<Terms::NumericDiTerm>(t)) return DiText(b->Code(), w(b->Left()), w(b->Right()));
    if (auto* b = As<Terms::LogicalDiTerm>(t))
        return Paren(w(b->Left())) + (b->Code() == 0 ? " and " : " or ") + Paren(w(b->Right()));
    if (auto* b = As<Terms::RelationTerm>(t)) return Paren(w(b->Left())) + RelationOperator(b->Code()) + Paren(w(b->Right()));
    if (auto* c = As<Terms::InlineConditionTerm>(t))
        return "if " + w(c->Condition()) + " then " + w(c->Then()) + " else " + w(c->Else());
    if (auto* i = As<Terms::InitTerm>(t)) return "init(" + w(i->Operand()) + ")";
    if (auto* r = As<Terms::RangeTerm>(t)) return w(r->Low()) + " .. " + w(r->High());
    if (auto* x = As<Terms::SubscriptTerm>(t)) {
        std::string text = Paren(w(x->Array())) + "[";
        for (std::size_t k = 0; k < x->Indexes().size(); ++k) text += (k ? ", " : "") + w(x->Indexes()[k]);
        return text + "]";
    }
    if (auto* a = As<Terms::ArrayTerm>(t)) {
        std::string text = "[" + w(a->Element()) + " | ";
        for (std::size_t k = 0; k < a->Names().size() && k < a->Ranges().size(); ++k)
            text += (k ? ", " : "") + a->Names()[k] + " <- " + w(a->Ranges()[k]);
        return text + "]";
    }
    return t->ToString();
}

bool IsPlainName(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '.' || c >= 0x80;
    });
}

const char* const IndexNames[] = {"i", "j", "k", "l", "m"};

// The range of dimension k of an array, as its own equation writes it; empty when not known.
std::string RangeText(const CompUnit& index) {
    auto* e = dynamic_cast<const Exprs::ArrayIndexExpr*>(index.Resolvent().get());
    auto* t = e ? dynamic_cast<const UnitTerm*>(e->Term().get()) : nullptr;
    if (!t) return {};
    CompUnit& range = OwnerOf(t->Unit());
    auto* r = dynamic_cast<const Exprs::RangeExpr*>(range.Resolvent().get());
    if (!r) return range.Name();
    CompTermPtr start = RawTermOf(r->Descriptor().Start()), last = RawTermOf(r->Descriptor().Last());
    if (!start || !last) return {};
    return Written(start) + " .. " + Written(last);
}

// The binds "i <- 1 .. 3" of a comprehension over the dimensions of the array named name.
std::string Binds(const CompType& type, const std::string& name, std::size_t rank) {
    std::vector<CompUnit*> indices;
    if (auto* a = dynamic_cast<const Types::ArrayType*>(&type))
        if (auto* sub = dynamic_cast<const Descriptors::ArrayDescriptor::LowSpace::SubIndex*>(a->Index()))
            indices = sub->IndexUnits();
    const std::string argument = IsPlainName(name) ? name : "(" + name + ")";
    std::string text;
    for (std::size_t k = 0; k < rank; ++k) {
        std::string range = k < indices.size() ? RangeText(*indices[k]) : std::string();
        if (range.empty()) {
            const std::string d = rank > 1 ? ", " + NumberText::ToString(static_cast<std::int32_t>(k)) : std::string();
            range = "low(" + argument + d + ") .. high(" + argument + d + ")";
        }
        if (k) text += ", ";
        text += std::string(IndexNames[k]) + " <- " + range;
    }
    return text;
}

std::size_t RankOf(const CompType& type) {
    auto* a = dynamic_cast<const Types::ArrayType*>(&type);
    const CompIndex* index = a ? a->Index() : nullptr;
    const std::int32_t rank = index ? index->SubRank() : 1;
    return static_cast<std::size_t>(std::clamp(rank, 1, 5));
}

// One operand of a refused operation: its text as written, its type and its term as the
// equation wrote it (none when not known).
struct Operand {
    std::string Text;
    CompTypePtr Type;
    CompTermPtr Raw;
};

// The refusals found so far, gathered into one problem: the first shows the example, and every
// one adds its array operands, each term once.
struct Findings {
    // The space of the variable's unit: the units under it are hidden units of its formula.
    const CompSpace* Home;
    ArrayOperandProblem Problem;
    std::set<const CompTerm*> Terms;

    bool IsHidden(const CompUnit& u) const { return IsUnder(u, Home); }

    // An operand: as written where the raw term is known, else the term of the hidden unit it
    // reads, else the name of the variable it reads.
    Operand OperandOf(CompTermPtr raw, const CompTermPtr& resolved) const {
        // The start value of a variable is that variable where the text is concerned.
        while (auto* i = As<Terms::InitTerm>(raw)) raw = i->Operand();
        Operand o{{}, TypeOfTerm(resolved), raw && !As<UnitTerm>(raw) ? raw : nullptr};
        if (o.Raw) {
            o.Text = Written(o.Raw, Home);
        } else if (auto* r = As<UnitTerm>(raw ? raw : resolved)) {
            CompUnit& u = OwnerOf(r->Unit());
            o.Raw = IsHidden(u) ? RawTermOf(u) : nullptr;
            o.Text = o.Raw ? Written(o.Raw, Home) : u.Name();
        } else {
            o.Text = Written(resolved, Home);
        }
        return o;
    }

    bool Any() const { return !Problem.Example.empty(); }

    // An operation over operands, whose formula render gives from the operands' texts; nothing
    // unless an operand is an array. No operation here takes an array, so an operand that is not
    // resolved yet changes nothing.
    template <typename Render>
    void Refused(const std::vector<Operand>& operands, Render&& render) {
        const Operand* first = nullptr;
        for (const Operand& o : operands)
            if (IsArray(o.Type) && !first) first = &o;
        if (!first) return;
        ArrayOperandProblem& p = Problem;
        if (!Any()) {
            const std::size_t rank = RankOf(*first->Type);
            p.Subscript = "[";
            for (std::size_t k = 0; k < rank; ++k) p.Subscript += std::string(k ? ", " : "") + IndexNames[k];
            p.Subscript += "]";
            p.Binds = Binds(*first->Type, first->Text, rank);
            std::vector<std::string> texts;
            for (const Operand& o : operands)
                texts.push_back(!IsArray(o.Type) ? o.Text : (IsPlainName(o.Text) ? o.Text : "(" + o.Text + ")") + p.Subscript);
            p.Example = "[" + render(texts) + " | " + p.Binds + "]";
        }
        for (const Operand& o : operands) {
            if (!IsArray(o.Type) || (o.Raw && !Terms.insert(o.Raw.get()).second)) continue;
            ++p.Count;
            p.Operands.push_back(o.Raw);
            if (std::find(p.Arrays.begin(), p.Arrays.end(), o.Text) == p.Arrays.end()) p.Arrays.push_back(o.Text);
        }
    }

    // Every refused operation of a resolved term, innermost first, with raw the same term as the
    // equation wrote it (or none when the two forms differ).
    void InTerm(const CompTermPtr& raw, const CompTermPtr& resolved, int depth = 0) {
        if (!resolved || depth > 200) return;
        if (auto* r = As<Terms::ResultTerm>(resolved)) {
            auto* w = As<Terms::ResultTerm>(raw);
            return InTerm(w ? w->Term() : raw, r->Term(), depth + 1);
        }
        auto operand = [this](const CompTermPtr& w, const CompTermPtr& t) { return OperandOf(w, t); };
        const bool refused = IsBad(TypeOfTerm(resolved));
        if (auto* m = As<Terms::NumericMonoTerm>(resolved)) {
            auto* w = As<Terms::NumericMonoTerm>(raw);
            const CompTermPtr x = w ? w->Operand() : nullptr;
            InTerm(x, m->Operand(), depth + 1);
            const std::int32_t code = m->Code();
            if (refused)
                Refused({operand(x, m->Operand())},
                        [code](const std::vector<std::string>& s) { return MonoText(code, s[0]); });
            return;
        }
        if (auto* m = As<Terms::LogicalMonoTerm>(resolved)) {
            auto* w = As<Terms::LogicalMonoTerm>(raw);
            const CompTermPtr x = w ? w->Operand() : nullptr;
            InTerm(x, m->Operand(), depth + 1);
            if (refused)
                Refused({operand(x, m->Operand())}, [](const std::vector<std::string>& s) { return "not " + Paren(s[0]); });
            return;
        }
        auto binary = [&](const auto* b, const auto* w, auto&& render) {
            const CompTermPtr l = w ? w->Left() : nullptr, r = w ? w->Right() : nullptr;
            InTerm(l, b->Left(), depth + 1);
            InTerm(r, b->Right(), depth + 1);
            if (refused) Refused({operand(l, b->Left()), operand(r, b->Right())}, render);
        };
        if (auto* b = As<Terms::NumericDiTerm>(resolved)) {
            const std::int32_t code = b->Code();
            return binary(b, As<Terms::NumericDiTerm>(raw),
                          [code](const std::vector<std::string>& s) { return DiText(code, s[0], s[1]); });
        }
        if (auto* b = As<Terms::LogicalDiTerm>(resolved)) {
            const char* op = b->Code() == 0 ? " and " : " or ";
            return binary(b, As<Terms::LogicalDiTerm>(raw),
                          [op](const std::vector<std::string>& s) { return Paren(s[0]) + op + Paren(s[1]); });
        }
        if (auto* b = As<Terms::RelationTerm>(resolved)) {
            const char* op = RelationOperator(b->Code());
            return binary(b, As<Terms::RelationTerm>(raw),
                          [op](const std::vector<std::string>& s) { return Paren(s[0]) + op + Paren(s[1]); });
        }
        if (auto* c = As<Terms::InlineConditionTerm>(resolved)) {
            auto* w = As<Terms::InlineConditionTerm>(raw);
            const CompTermPtr wc = w ? w->Condition() : nullptr, wt = w ? w->Then() : nullptr,
                              we = w ? w->Else() : nullptr;
            InTerm(wc, c->Condition(), depth + 1);
            InTerm(wt, c->Then(), depth + 1);
            InTerm(we, c->Else(), depth + 1);
            if (refused)
                Refused({operand(wc, c->Condition()), operand(wt, c->Then()), operand(we, c->Else())},
                        [](const std::vector<std::string>& s) { return "if " + s[0] + " then " + s[1] + " else " + s[2]; });
        }
    }

    void InUnit(CompUnit& u);
};

// An argument of an integral, delay or smoothing held by a hidden unit.
Operand UnitOperand(const CompUnit& u, const CompSpace* home) {
    CompTermPtr raw = RawTermOf(u);
    return Operand{Written(raw, home), u.Signal().Type, raw && !As<UnitTerm>(raw) ? raw : nullptr};
}

// The initial value argument; none when the equation gave none (the input's own start).
Operand InitialOperand(const Exprs::SdValueExpr& e, const CompSpace* home) {
    const CompTermPtr& t = e.InitialTerm();
    if (!t || As<Terms::InitTerm>(t)) return Operand{};
    return Operand{Written(t, home), e.ValueInitial().Signal().Type, As<UnitTerm>(t) ? nullptr : t};
}

std::string Family(const char* name, std::int32_t order) {
    return order == 1 ? name : order == 3 ? std::string(name) + "3" : std::string(name) + "N";
}

void Findings::InUnit(CompUnit& u) {
    const CompExprPtr& e = u.Resolvent();
    if (!e) return;
    if (auto* b = dynamic_cast<const BoundTermExpr*>(e.get())) return InTerm(RawTermOf(u), b->Term());
    // min, max, mean, sum and prod take one array, or numbers.
    if (auto* n = dynamic_cast<const Exprs::NumericPolyExpr*>(e.get())) {
        auto* w = dynamic_cast<const Exprs::NumericPolyExpr*>(u.RawExprField().get());
        const auto& args = n->Arguments();
        std::vector<Operand> operands;
        for (std::size_t k = 0; k < args.size(); ++k) {
            const CompTermPtr raw = w && w->Arguments().size() == args.size() ? w->Arguments()[k] : nullptr;
            const int before = Problem.Count;
            InTerm(raw, args[k]);
            // A lone argument may be an array: the comprehension belongs inside it.
            if (args.size() == 1 && Problem.Count > before) Problem.Local = true;
            operands.push_back(OperandOf(raw, args[k]));
        }
        static const char* const names[] = {"min", "max", "mean", "sum", "prod"};
        const char* name = n->Op() >= 0 && n->Op() < 5 ? names[n->Op()] : "";
        if (args.size() > 1 && IsBad(n->GetSignal().Type))
            Refused(operands, [name](const std::vector<std::string>& s) {
                std::string text = std::string(name) + "(";
                for (std::size_t k = 0; k < s.size(); ++k) text += (k ? ", " : "") + s[k];
                return text + ")";
            });
        return;
    }
    // The initial value's own operations, in their start-of-run form beside the term written.
    if (auto* v = dynamic_cast<const Exprs::SdValueExpr*>(e.get()))
        if (auto* b = dynamic_cast<const BoundTermExpr*>(v->ValueInitial().Resolvent().get()))
            if (!As<Terms::InitTerm>(v->InitialTerm())) InTerm(v->InitialTerm(), b->Term());
    if (auto* i = dynamic_cast<const Exprs::IntegExpr*>(e.get()))
        return Refused({UnitOperand(i->Diff(), Home), InitialOperand(*i, Home)},
                       [](const std::vector<std::string>& s) { return "integ(" + s[0] + ", " + s[1] + ")"; });
    if (auto* d = dynamic_cast<const Exprs::DelayedValueExpr*>(e.get())) {
        const Operand initial = InitialOperand(*d, Home);
        const std::int32_t order = d->Order();
        const std::string name = Family(dynamic_cast<const Exprs::SmoothNExpr*>(d) ? "smooth" : "delay", order);
        Refused({UnitOperand(d->Input(), Home), UnitOperand(d->Delay(), Home), initial},
                [name, order, given = !initial.Text.empty()](const std::vector<std::string>& s) {
                    std::string text = name + "(" + s[0] + ", " + s[1];
                    if (order != 1 && order != 3) text += ", " + NumberText::ToString(order);
                    if (given) text += ", " + s[2];
                    return text + ")";
                });
    }
}

}  // namespace

std::optional<ArrayOperandProblem> FindArrayOperandProblem(CompUnit& unit) {
    CompSpace* home = unit.Space();
    // The formula the modeller wrote comes before the hidden units that it expands into. The
    // start-of-run companions repeat the same operations over other terms: they count only when
    // nothing else is refused.
    Findings findings{home, {}, {}}, initial{home, {}, {}};
    std::vector<CompUnit*> stack{&unit};
    std::set<const CompUnit*> seen{&unit};
    while (!stack.empty()) {
        CompUnit& u = *stack.back();
        stack.pop_back();
        (u.IsInitialUnit() ? initial : findings).InUnit(u);
        std::vector<CompUnit*> next;
        for (UnitSlot* s = u.FirstInputSlot(); s != u.InputEnd(); s = s->NextIn) next.push_back(s->Input);
        for (UnitRelation* r = u.FirstChildRelation(); r != u.ChildEnd(); r = r->Next) next.push_back(r->Child);
        for (auto it = next.rbegin(); it != next.rend(); ++it)
            if (*it && findings.IsHidden(**it) && seen.insert(*it).second) stack.push_back(*it);
    }
    if (findings.Any()) return std::move(findings.Problem);
    if (initial.Any()) return std::move(initial.Problem);
    return std::nullopt;
}

}  // namespace Tarnwell::Lang::Computations
