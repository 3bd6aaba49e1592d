#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "equation-language/compiler/SyntacticCompiler.h"
#include "equation-language/computations/report/ArrayOperandProblem.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "equation-language/syntax/SyntacticToken.h"
#include "model/names/NamePath.h"
#include "model/variables/equations/VariableEquationEvents.h"
#include "model/variables/equations/VariableParameterList.h"

namespace Tarnwell::Lang::Computations {
class CompUnit;
}

namespace Tarnwell::Names::Variables {

class Variable;
class VariableEquation;

// The undo snapshot of an equation.
class VariableEquationState {
public:
    virtual ~VariableEquationState() = default;
    virtual void Restore(VariableEquation& equation) = 0;
};

// The equation text of one variable, kept in step with the variable's computation unit. Setting
// the text tokenises, parses and compiles it and hands the result term to the unit; every free
// name becomes a name term that, when the unit resolves, finds the name unit of its space and
// registers the name as a parameter. Through the parameters the equation follows renames of the
// variables it reads and rewrites its own tokens in place. Errors of the text never escape: they
// become the text exception and leave the unit without an expression.
//
// Made in two phases (New<T> in graph/Construction.h): the constructor, then Construct, which
// calls the virtual CreateParameters. The owner variable and its unit must outlive the equation.
// Editing thread only.
class VariableEquation {
public:
    using CompUnit = Lang::Computations::CompUnit;
    using CompTermPtr = Lang::Computations::CompTermPtr;
    using TokenPtr = Lang::Syntaxis::Tokens::SyntacticTokenPtr;
    using TokenList = std::vector<TokenPtr>;

    class SubCompiler;
    class SubToken;
    class SubTerm;
    class SubParameter;
    class SubParameterList;
    class SubState;

    explicit VariableEquation(Variable& owner);
    VariableEquation(const VariableEquation&) = delete;
    VariableEquation& operator=(const VariableEquation&) = delete;
    virtual ~VariableEquation();
    // The second phase of construction.
    void Construct();

    Variable& Owner() const { return *owner_; }
    // The owner's computation unit, which receives the expression.
    CompUnit& Unit() const;
    VariableParameterList& Parameters() const { return *parameters_; }

    // The text as typed, or rebuilt from the tokens after a rename in place.
    const std::string& Text();
    // Compiles text unless it equals the current text.
    void SetText(const std::string& text);
    // The error of the last recognition: a VariableException, the scanner's FormatException or
    // std::overflow_error, or an error the unit raised while taking the expression; null when
    // the text was recognised.
    const std::exception_ptr& TextException() const { return textException_; }
    // The text exception's message; empty when there is none.
    std::string TextExceptionMessage() const;
    // Replaces the text exception; nothing when it is the same object.
    void SetTextException(std::exception_ptr error);
    // Why the unit is ill-typed where an array stands for a number (an operand of an operator,
    // an argument of an integral, delay or smoothing); empty when the text has an error, the unit
    // is resolved or the fault is another. Computed on each call from the unit's current formula.
    std::optional<Lang::Computations::ArrayOperandProblem> ArrayProblem() const;

    void Compile(const std::string& text);
    // The same, with the names of translation replaced; Text then shows the new names.
    void Compile(const std::string& text, const NamePathTranslation& translation);
    // Sets the current raw term on the unit again, without touching the text.
    void Recompile();
    // Renames the references to oldPath inside the text to newPath.
    void RenameParameter(const NamePathPtr& oldPath, const NamePathPtr& newPath);

    bool IsActive() const { return active_; }
    void Activate();
    void Deactivate();

    virtual std::unique_ptr<VariableEquationState> CreateState();

    // The complete token list of text, spacers included. The scanner's format and overflow
    // errors pass.
    static TokenList GetTokens(const std::string& text);
    const TokenList& Tokens() const { return tokens_; }
    const CompTermPtr& RawTerm() const { return rawTerm_; }

    VariableEquationEventChannel& Events() { return events_; }
    VariableEquationRenameChannel& RenameEvents() { return renameEvents_; }

protected:
    virtual CompTermPtr GetRawTerm() const { return rawTerm_; }
    virtual CompTermPtr GetCompileTerm() const { return GetRawTerm(); }
    virtual void PreRecompile();
    virtual void PostRecompile();
    virtual bool CompilesParameters() const { return true; }
    virtual std::unique_ptr<VariableParameterList> CreateParameters();
    virtual std::shared_ptr<SubParameter> CreateParameter(const std::shared_ptr<SubToken>& token, CompUnit& unit);

    virtual void OnTextAssigning() { Raise(VariableEquationEvent::TextAssigning); }
    virtual void OnTextAssigned() { Raise(VariableEquationEvent::TextAssigned); }
    virtual void OnTextChanging() { Raise(VariableEquationEvent::TextChanging); }
    virtual void OnTextChanged() { Raise(VariableEquationEvent::TextChanged); }
    virtual void OnTextExceptionChanging() { Raise(VariableEquationEvent::TextExceptionChanging); }
    virtual void OnTextExceptionChanged() { Raise(VariableEquationEvent::TextExceptionChanged); }
    virtual void OnActiveChanging() { Raise(VariableEquationEvent::ActiveChanging); }
    virtual void OnActiveChanged() { Raise(VariableEquationEvent::ActiveChanged); }
    virtual void OnParameterRenaming(const NamePathPtr& oldName, const NamePathPtr& newName);
    virtual void OnParameterRenamed(const NamePathPtr& oldName, const NamePathPtr& newName);
    virtual void OnRecompiled() { Raise(VariableEquationEvent::Recompiled); }

private:
    void Raise(VariableEquationEvent kind) { events_.Raise(kind, VariableEquationEventArgs{*this}); }
    // Tokenises, parses and compiles text; false when it failed and became the text exception.
    bool Recognize(const std::string& text, const NamePathTranslation* translation);
    void ClearTextException();
    // Cuts the compiled names of the last text loose from this equation.
    void DetachTerms();
    // The parameter of the list at index, as the equation's own kind.
    SubParameter& ParameterAt(std::int32_t index) const;
    // Records the name of term, resolved to the name unit found, as a parameter and gives the
    // term's place in the token list a token of that parameter's chain.
    void Register(const SubTerm& term, CompUnit& found, const NamePathPtr& path);
    void ReplaceToken(std::int32_t index, std::shared_ptr<SubToken> token);

    Variable* owner_;
    std::unique_ptr<VariableParameterList> parameters_;
    std::optional<std::string> textCache_;
    std::exception_ptr textException_;
    const NamePathTranslation* translation_ = nullptr;
    TokenList tokens_;
    CompTermPtr rawTerm_;
    // The name terms of the current raw term, and those of a compilation under way.
    std::vector<std::shared_ptr<const SubTerm>> terms_;
    std::vector<std::shared_ptr<const SubTerm>> pendingTerms_;
    std::unique_ptr<SubCompiler> compiler_;
    VariableEquationEventChannel events_;
    VariableEquationRenameChannel renameEvents_;
    bool active_ = false;
};

// Turns each free name into a name term of its equation.
class VariableEquation::SubCompiler : public Lang::Syntaxis::SyntacticCompiler {
public:
    explicit SubCompiler(VariableEquation& equation) : equation_(&equation) {}
    CompTermPtr CompileVariable(const Lang::Syntaxis::Terms::SyntacticName& name) const override;

private:
    VariableEquation* equation_;
};

// The word of a name in the equation's token list. The tokens of one parameter form a chain that
// starts at the parameter's own token, so that a rename rewrites every place at once.
class VariableEquation::SubToken final : public Lang::Syntaxis::Tokens::SyntacticWord {
public:
    SubToken(std::string text, std::shared_ptr<const SubTerm> term);
    Lang::Syntaxis::SyntacticTokenCode Code() const override { return Lang::Syntaxis::SyntacticTokenCode::Word; }

    const std::shared_ptr<const SubTerm>& Term() const { return term_; }
    const std::shared_ptr<SubToken>& Next() const { return next_; }
    void SetNext(std::shared_ptr<SubToken> next) { next_ = std::move(next); }
    // The last token of the chain that starts here.
    SubToken& Last();
    // Gives this token and every later one of its chain the new name, in one pair of text events.
    void SetName(const NamePathPtr& path, const std::string& text);

private:
    std::shared_ptr<const SubTerm> term_;
    std::shared_ptr<SubToken> next_;
};

// The term of a name of the equation. Its path and text change in place when the name is
// rewritten (on the editing thread; runs read only snapshots of resolved terms).
class VariableEquation::SubTerm final : public Lang::Computations::Terms::VariableTerm {
public:
    SubTerm(Key, VariableEquation* equation, std::int32_t tokenIndex, NamePathPtr path, std::string text,
            bool implicit);
    static std::shared_ptr<const SubTerm> Make(VariableEquation* equation, std::int32_t tokenIndex, NamePathPtr path,
                                               std::string text, bool implicit = false) {
        return New<SubTerm>(equation, tokenIndex, std::move(path), std::move(text), implicit);
    }

    VariableEquation* Equation() const { return equation_; }
    std::int32_t TokenIndex() const { return tokenIndex_; }
    bool IsImplicit() const { return implicit_; }
    const NamePathPtr& CurrentPath() const override { return path_; }
    std::string ToString() const override { return text_; }
    const std::string& Text() const { return text_; }

    // Registers the name as a parameter of the equation and gives the term that reads target.
    CompTermPtr GetInstance(CompUnit& found, CompUnit& target) const override;

    void SetName(NamePathPtr path, std::string text) const {
        path_ = std::move(path);
        text_ = std::move(text);
    }
    void Detach() const { equation_ = nullptr; }

private:
    mutable VariableEquation* equation_;
    std::int32_t tokenIndex_;
    mutable NamePathPtr path_;
    mutable std::string text_;
    bool implicit_;
};

// The parameter of one distinct name of the equation, with the head of its token chain.
class VariableEquation::SubParameter : public VariableParameter {
public:
    SubParameter(CompUnit& unit, std::shared_ptr<SubToken> head) : VariableParameter(unit), head_(std::move(head)) {}
    const std::shared_ptr<SubToken>& Head() const { return head_; }
    std::int32_t TokenCount() const;

protected:
    void OnParameterRenamed(const NamePathPtr& oldName, const NamePathPtr& newName) override;

private:
    std::shared_ptr<SubToken> head_;
};

// The parameters of the equation, merged when a rename gives two of them one name.
class VariableEquation::SubParameterList : public VariableParameterList {
public:
    explicit SubParameterList(VariableEquation& equation) : equation_(&equation) {}
    VariableEquation& Equation() const { return *equation_; }

protected:
    void OnParameterRenamed(const Parameters::IParameterPtr& parameter, const NamePathPtr& oldName,
                            const NamePathPtr& newName, int oldIndex, int newIndex) override;
    // Merges the renamed parameter into the one that has its new name already.
    void OnParameterConflicted(const Parameters::IParameterPtr& parameter, const Parameters::IParameterPtr& existing,
                               int index, int existingIndex) override;

private:
    VariableEquation* equation_;
};

// The text and the active flag of an equation at one moment.
class VariableEquation::SubState : public VariableEquationState {
public:
    explicit SubState(VariableEquation& equation) : active_(equation.IsActive()), text_(equation.Text()) {}
    void Restore(VariableEquation& equation) override;
    bool IsActive() const { return active_; }
    const std::string& Text() const { return text_; }

private:
    bool active_;
    std::string text_;
};

}  // namespace Tarnwell::Names::Variables
