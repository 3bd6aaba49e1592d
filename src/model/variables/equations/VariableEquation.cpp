/*
 * Turns an equation's text into tokens and a term, hands the term to the owner's computation unit
 * and gathers the parameters that its names refer to. Compile runs Recognize, which parses and
 * swaps in the new state, and then Recompile, which sets the unit's expression. When a name is
 * instantiated for a unit, SubTerm::GetInstance calls back into Register, which files a parameter
 * and puts a renamable token in the token list. Tokens of one parameter form a chain, so a rename
 * changes every linked use and the text can be rebuilt from the tokens. Errors in the text are
 * kept as the equation's exception.
 */
#include "model/variables/equations/VariableEquation.h"

#include <set>
#include <stdexcept>

#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/syntax/SyntacticParser.h"
#include "equation-language/syntax/SyntacticTokenEnumeration.h"
#include "model/names/FormatException.h"
#include "model/variables/equations/VariableException.h"
#include "model/variables/graph/Check.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/units/UnitVariable.h"
#include "model/variables/units/VariableTag.h"
#include "platform/PerClass.h"

namespace Tarnwell::Names::Variables {

using Lang::Computations::CompExprPtr;
using Lang::Syntaxis::SyntacticException;
using Lang::Syntaxis::SyntacticParser;
using Lang::Syntaxis::SyntacticTokenEnumeration;

// ---- VariableException

namespace {

// An error at offset 7 has " (position: 7)" added to its message.
std::string PositionMessage(const SyntacticException& error) {
    return std::string(error.what()) + " (position: " + std::to_string(error.Location().Offset) + ")";
}

}  // namespace

VariableException::VariableException(const SyntacticException& error)
    : std::runtime_error(PositionMessage(error)), error_(error), inner_(std::make_exception_ptr(error)) {}

// ---- VariableEquation

VariableEquation::VariableEquation(Variable& owner) : owner_(&owner), compiler_(std::make_unique<SubCompiler>(*this)) {}

// Terms are shared and may outlive the equation they point back to, so they are detached before it
// goes.
VariableEquation::~VariableEquation() { DetachTerms(); }

// The constructor leaves parameters_ empty, so this must run before anything that uses the
// parameters, such as Activate or RenameParameter.
void VariableEquation::Construct() { parameters_ = CreateParameters(); }

VariableEquation::CompUnit& VariableEquation::Unit() const {
    auto* v = PerClass::CrossCast<IUnitVariable>(owner_);
    Check(v != nullptr);
    CompUnit* unit = v->GetCompUnit();
    Check(unit != nullptr);
    return *unit;
}

const std::string& VariableEquation::Text() {
    // The cache is filled on demand; whatever renames a token must reset it, as SubToken::SetName
    // does.
    if (!textCache_) textCache_ = Lang::Syntaxis::SyntacticTokenConvert::ToString(tokens_);
    return *textCache_;
}

void VariableEquation::SetText(const std::string& text) {
    // Assigning the same text raises no events and does not recompile; a caller that needs a fresh
    // compilation calls Recompile.
    if (Text() == text) return;
    Compile(text);
}

std::string VariableEquation::TextExceptionMessage() const {
    if (!textException_) return {};
    try {
        // An exception_ptr can only be read by throwing it again; one that is not a std::exception
        // gives an empty message.
        std::rethrow_exception(textException_);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

std::optional<Lang::Computations::ArrayOperandProblem> VariableEquation::ArrayProblem() const {
    // The explanation is sought only for a text that was recognised and whose variable is still
    // unresolved.
    if (textException_ || !rawTerm_) return std::nullopt;
    if (owner_->IsResolved()) return std::nullopt;
    std::optional<Lang::Computations::ArrayOperandProblem> problem;
    try {
        problem = Lang::Computations::FindArrayOperandProblem(Unit());
    } catch (const std::exception&) {
        // An explanation is a help only: a formula it cannot read leaves the task's own text.
        return std::nullopt;
    }
    if (!problem || problem->Operands.empty() || problem->Local) return problem;
    // The example is best the modeller's own text with the arrays subscripted, when each array
    // is a name of it and no comprehension of it binds an index already.
    std::set<std::size_t> names;
    for (const CompTermPtr& t : problem->Operands) {
        auto* name = dynamic_cast<const SubTerm*>(t.get());
        // An operand that is not a name in this equation's current tokens cannot be subscripted in
        // the text, so the problem keeps the example it came with.
        if (!name || name->Equation() != this || name->TokenIndex() < 0 ||
            static_cast<std::size_t>(name->TokenIndex()) >= tokens_.size())
            return problem;
        // The set holds token positions, so a token reached through several operands gets its
        // subscript once.
        names.insert(static_cast<std::size_t>(name->TokenIndex()));
    }
    std::string text;
    for (std::size_t k = 0; k < tokens_.size(); ++k) {
        if (tokens_[k]->Code() == Lang::Syntaxis::SyntacticTokenCode::LeftArrow) return problem;
        text += tokens_[k]->Text();
        if (names.count(k)) text += problem->Subscript;
    }
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    const std::size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    if (first == std::string::npos) return problem;
    // With the text "a*b", operand a, subscript "[i]" and binding "i <- I", the example reads
    // "[a[i]*b | i <- I]".
    problem->Example = "[" + text.substr(first, last - first + 1) + " | " + problem->Binds + "]";
    return problem;
}

void VariableEquation::SetTextException(std::exception_ptr error) {
    // Pointers are compared, not messages: a new exception with the same wording still raises both
    // events.
    if (error == textException_) return;
    OnTextExceptionChanging();
    textException_ = std::move(error);
    OnTextExceptionChanged();
}

void VariableEquation::ClearTextException() {
    if (!textException_) return;
    OnTextExceptionChanging();
    textException_ = nullptr;
    OnTextExceptionChanged();
}

VariableEquation::TokenList VariableEquation::GetTokens(const std::string& text) {
    return SyntacticTokenEnumeration(text).ToList();
}

void VariableEquation::DetachTerms() {
    for (const auto& t : terms_) t->Detach();
    terms_.clear();
}

bool VariableEquation::Recognize(const std::string& text, const NamePathTranslation* translation) {
    translation_ = translation;
    struct Reset {
        VariableEquation& e;
        // Runs on every way out, including exceptions that are not caught below, so translation_
        // never outlasts the call that lent it.
        ~Reset() {
            e.translation_ = nullptr;
            // Terms of a failed compilation never reach the unit.
            for (const auto& t : e.pendingTerms_) t->Detach();
            e.pendingTerms_.clear();
        }
    } reset{*this};
    std::exception_ptr error;
    try {
        TokenList tokens = GetTokens(text);
        auto shared = std::make_shared<const std::string>(text);
        Lang::Syntaxis::SyntacticTermPtr expression = SyntacticParser::ParseExpression(shared, tokens);
        // An empty expression gives a null term, which still counts as recognised.
        CompTermPtr term = expression ? compiler_->CompileExpr(expression) : nullptr;
        // The old terms go only once the new text has fully compiled. Clearing terms_ first also
        // means the swap leaves pendingTerms_ empty, so the guard does not detach the terms just
        // accepted.
        DetachTerms();
        terms_.swap(pendingTerms_);
        tokens_ = std::move(tokens);
        rawTerm_ = std::move(term);
        ClearTextException();
        return true;
    } catch (const SyntacticException& e) {
        // Syntax errors are wrapped so that their message carries the position; the other two
        // kinds are kept as thrown.
        error = std::make_exception_ptr(VariableException(e));
    } catch (const FormatException&) {
        error = std::current_exception();
    } catch (const std::overflow_error&) {
        error = std::current_exception();
    }
    // A failed text leaves nothing of the previous one behind, neither tokens nor raw term.
    DetachTerms();
    tokens_.clear();
    rawTerm_ = nullptr;
    SetTextException(std::move(error));
    return false;
}

void VariableEquation::Compile(const std::string& text) {
    OnTextAssigning();
    OnTextChanging();
    Recognize(text, nullptr);
    Recompile();
    // After a failure the token list is empty, so the cache is what keeps the rejected text
    // readable.
    textCache_ = text;
    OnTextChanged();
    OnTextAssigned();
}

void VariableEquation::Compile(const std::string& text, const NamePathTranslation& translation) {
    OnTextAssigning();
    OnTextChanging();
    bool recognized = Recognize(text, &translation);
    Recompile();
    // A recognised text is shown as rebuilt from its tokens, with the translated names.
    if (recognized) textCache_.reset();
    else textCache_ = text;
    OnTextChanged();
    OnTextAssigned();
}

void VariableEquation::PreRecompile() {
    if (CompilesParameters()) parameters_->Clear();
}

void VariableEquation::PostRecompile() {
    if (CompilesParameters()) parameters_->Validate();
}

void VariableEquation::Recompile() {
    // Parameters are cleared first because resolving the new expression registers them again
    // through Register.
    PreRecompile();
    CompUnit& unit = Unit();
    try {
        CompTermPtr term = GetCompileTerm();
        if (term) term = term->ToResultTerm();
        unit.SetRawExpr(term ? Lang::Computations::Exprs::TermExpr::Make(nullptr, std::move(term)) : nullptr);
    } catch (const ConsistencyException&) {
        throw;
    } catch (const std::exception&) {
        // Whatever the text made the graph refuse leaves the unit without an expression and
        // shows as the equation's error instead of escaping to the editor.
        std::exception_ptr error = std::current_exception();
        if (unit.RawExprField()) unit.SetRawExpr(nullptr);
        // Drops parameters that names registered before the failure, so the list does not describe
        // a half-built expression.
        PreRecompile();
        SetTextException(std::move(error));
    }
    PostRecompile();
    OnRecompiled();
}

VariableEquation::SubParameter& VariableEquation::ParameterAt(std::int32_t index) const {
    auto* p = dynamic_cast<SubParameter*>(parameters_->Item(index).get());
    Check(p != nullptr);
    return *p;
}

void VariableEquation::RenameParameter(const NamePathPtr& oldPath, const NamePathPtr& newPath) {
    std::int32_t a = parameters_->IndexOf(oldPath);
    if (a < 0) {
        // With the old name absent, a parameter already under the new name means there is nothing
        // left to rename, only the list to validate.
        if (parameters_->IndexOf(newPath) >= 0) parameters_->Validate();
        return;
    }
    // The shared pointer keeps the chain alive while Recompile clears the parameters.
    std::shared_ptr<SubToken> head = ParameterAt(a).Head();
    std::int32_t b = parameters_->IndexOf(newPath);
    if (b < 0) {
        OnParameterRenaming(oldPath, newPath);
        head->SetName(newPath, NamePath::ToString(newPath));
        Recompile();
        OnParameterRenamed(oldPath, newPath);
    } else if (b != a) {
        OnTextAssigning();
        head->SetName(newPath, NamePath::ToString(newPath));
        ParameterAt(b).Head()->Last().SetNext(head);
        Recompile();
        OnTextAssigned();
    }
}

void VariableEquation::Activate() {
    if (active_) return;
    OnActiveChanging();
    // The flag changes before the parameters are activated, so code they run sees the new state; a
    // repeated call returns above without events.
    active_ = true;
    parameters_->Activate();
    OnActiveChanged();
}

void VariableEquation::Deactivate() {
    if (!active_) return;
    OnActiveChanging();
    active_ = false;
    parameters_->Deactivate();
    OnActiveChanged();
}

std::unique_ptr<VariableEquationState> VariableEquation::CreateState() { return std::make_unique<SubState>(*this); }

std::unique_ptr<VariableParameterList> VariableEquation::CreateParameters() {
    return std::make_unique<SubParameterList>(*this);
}

std::shared_ptr<VariableEquation::SubParameter> VariableEquation::CreateParameter(const std::shared_ptr<SubToken>& token,
                                                                                  CompUnit& unit) {
    return std::make_shared<SubParameter>(unit, token);
}

void VariableEquation::OnParameterRenaming(const NamePathPtr& oldName, const NamePathPtr& newName) {
    renameEvents_.Raise(VariableEquationRenameEvent::ParameterRenaming, VariableEquationEventArgs{*this}, oldName,
                        newName);
}

void VariableEquation::OnParameterRenamed(const NamePathPtr& oldName, const NamePathPtr& newName) {
    renameEvents_.Raise(VariableEquationRenameEvent::ParameterRenamed, VariableEquationEventArgs{*this}, oldName,
                        newName);
}

void VariableEquation::ReplaceToken(std::int32_t index, std::shared_ptr<SubToken> token) {
    // A term without a place in the token list, such as one with a negative index, changes
    // nothing.
    if (index >= 0 && static_cast<std::size_t>(index) < tokens_.size()) tokens_[static_cast<std::size_t>(index)] = std::move(token);
}

// Files one use of a name. The first use creates the parameter with its head token; later uses add
// a token to the chain. An implicit use marks the parameter, and no later explicit use clears the
// mark.
void VariableEquation::Register(const SubTerm& term, CompUnit& found, const NamePathPtr& path) {
    auto self = std::static_pointer_cast<const SubTerm>(term.Self());
    std::int32_t index = parameters_->IndexOf(path);
    if (index < 0) {
        auto token = std::make_shared<SubToken>(found.Name(), self);
        std::shared_ptr<SubParameter> p = CreateParameter(token, found);
        Check(p->ParameterState() == 0);
        if (term.IsImplicit()) p->MarkImplicit();
        ReplaceToken(term.TokenIndex(), token);
        // A missing path comes back as the complement of its insertion point: -3 means insert at
        // 2, which keeps the list in order.
        parameters_->Insert(~index, p);
        return;
    }
    SubParameter& p = ParameterAt(index);
    if (term.IsImplicit()) p.MarkImplicit();
    // The graph may resolve the same expression again without a recompilation: the name keeps
    // its token then, so chains do not grow with every resolution.
    if (term.TokenIndex() >= 0 && static_cast<std::size_t>(term.TokenIndex()) < tokens_.size()) {
        auto* current = dynamic_cast<SubToken*>(tokens_[static_cast<std::size_t>(term.TokenIndex())].get());
        if (current && current->Term() == self)
            for (SubToken* t = p.Head().get(); t; t = t->Next().get())
                if (t == current) return;
    }
    const std::shared_ptr<SubToken>& head = p.Head();
    // The new token takes the head's spelling, so every use of the parameter reads alike.
    auto token = std::make_shared<SubToken>(head->Text(), self);
    // Links in directly behind the head without walking the chain. After three uses the order is
    // first, third, second, so the chain does not follow the text.
    token->SetNext(head->Next());
    head->SetNext(token);
    ReplaceToken(term.TokenIndex(), std::move(token));
}

// ---- SubCompiler

VariableEquation::CompTermPtr VariableEquation::SubCompiler::CompileVariable(
    const Lang::Syntaxis::Terms::SyntacticName& name) const {
    NamePathPtr path = NamePath::FromString(name.Name);
    std::string text = name.Name;
    if (const NamePathTranslation* translation = equation_->translation_) {
        // The whole path is looked up; a name the translation does not list keeps its path and
        // spelling.
        auto it = translation->find(path);
        if (it != translation->end()) {
            path = it->second;
            text = NamePath::ToString(path);
        }
    }
    auto term = SubTerm::Make(equation_, name.Location.TokenIndex, std::move(path), std::move(text));
    // The term waits here until the whole text has compiled; Recognize then either adopts it or
    // detaches it.
    equation_->pendingTerms_.push_back(term);
    return term;
}

// ---- SubToken

VariableEquation::SubToken::SubToken(std::string text, std::shared_ptr<const SubTerm> term)
    : SyntacticWord(std::move(text)), term_(std::move(term)) {}

VariableEquation::SubToken& VariableEquation::SubToken::Last() {
    SubToken* t = this;
    while (t->next_) t = t->next_.get();
    return *t;
}

// Renames from this token to the end of the chain, so callers start at the head to reach every
// use.
void VariableEquation::SubToken::SetName(const NamePathPtr& path, const std::string& text) {
    if (Text() == text) return;
    VariableEquation* equation = term_->Equation();
    if (equation) equation->OnTextChanging();
    for (SubToken* t = this; t; t = t->next_.get()) {
        t->SetText(text);
        // Token and term change together; otherwise the text would show the new name while a
        // recompilation still looked for the old one.
        t->term_->SetName(path, text);
    }
    if (equation) {
        equation->textCache_.reset();
        equation->OnTextChanged();
    }
}

// ---- SubTerm

VariableEquation::SubTerm::SubTerm(Key, VariableEquation* equation, std::int32_t tokenIndex, NamePathPtr path,
                                   std::string text, bool implicit)
    : VariableTerm(Key{}, path, text),
      equation_(equation),
      tokenIndex_(tokenIndex),
      path_(std::move(path)),
      text_(std::move(text)),
      implicit_(implicit) {}

VariableEquation::CompTermPtr VariableEquation::SubTerm::GetInstance(CompUnit& found, CompUnit& target) const {
    // Names found in an index space, and names without a parameter path, register nothing but are
    // instantiated all the same, as is a term that has lost its equation.
    if (equation_ && !found.Space()->IsIndexSpace())
        if (NamePathPtr path = GetParameterName(found)) equation_->Register(*this, found, path);
    return VariableTerm::GetInstance(found, target);
}

// ---- SubParameter

std::int32_t VariableEquation::SubParameter::TokenCount() const {
    std::int32_t n = 0;
    for (const SubToken* t = head_.get(); t; t = t->Next().get()) ++n;
    return n;
}

void VariableEquation::SubParameter::OnParameterRenamed(const NamePathPtr& oldName, const NamePathPtr& newName) {
    // The tokens are renamed before the base class handles the rename, so the equation's text
    // already has the new name by then.
    head_->SetName(newName, NamePath::ToString(newName));
    VariableParameter::OnParameterRenamed(oldName, newName);
}

// ---- SubParameterList

void VariableEquation::SubParameterList::OnParameterRenamed(const Parameters::IParameterPtr& parameter,
                                                            const NamePathPtr& oldName, const NamePathPtr& newName,
                                                            int oldIndex, int newIndex) {
    VariableParameterList::OnParameterRenamed(parameter, oldName, newName, oldIndex, newIndex);
    Invalidate();
}

void VariableEquation::SubParameterList::OnParameterConflicted(const Parameters::IParameterPtr& parameter,
                                                               const Parameters::IParameterPtr& existing, int index,
                                                               int) {
    // The renamed parameter is removed below while its own notification is still running.
    Parameters::IParameterPtr keep = parameter, keepExisting = existing;
    auto* renamed = dynamic_cast<SubParameter*>(keep.get());
    auto* kept = dynamic_cast<SubParameter*>(keepExisting.get());
    Check(renamed && kept);
    bool implicit = renamed->IsParameterImplicit() || kept->IsParameterImplicit();
    OnParameterResolving(*kept);
    // The kept parameter takes over the whole chain before the other is removed: two uses and one
    // use become a chain of three, and no token loses its parameter.
    kept->Head()->Last().SetNext(renamed->Head());
    RemoveAt(index);
    OnParameterResolved(*kept);
    // With an implicit parameter on either side the parameters are built anew from the expression;
    // two explicit ones only need the list invalidated.
    if (implicit) equation_->Recompile();
    else Invalidate();
}

// ---- SubState

void VariableEquation::SubState::Restore(VariableEquation& equation) {
    // The active state is restored before the text, so the compilation below already runs in that
    // state.
    if (active_ != equation.IsActive()) {
        if (active_) equation.Activate();
        else equation.Deactivate();
    }
    // Equal text is still recompiled, whereas SetText would return without doing anything.
    if (equation.Text() == text_) equation.Recompile();
    else equation.Compile(text_);
}

}  // namespace Tarnwell::Names::Variables
