#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "model/events/Event.h"
#include "platform/XmlWriter.h"

namespace Tarnwell::Data {
class Table;
}
namespace Tarnwell::Names::Parameters {
class IParameterCollection;
}

namespace Tarnwell::Names::Variables {

class Variable;
enum class VariableType;

// The changes a variable model announces.
enum class VariableModelEvent {
    VariableChanging,
    VariableChanged,
    VariableTypeChanged,
    DescriptionChanged,
    ExpressionChanged,
    ExpressionExceptionChanged,
    ExpressionAliasChanged,
    ExpressionRecompiled,
    ExpressionTableChanged,
    ConsistencyStateChanged,
    ConsistencyIssueChanged,
};

// The editable model of one variable of a stock-and-flow diagram, implemented by the model node
// kinds. Setting the description or the expression logs the change; a new expression goes to
// the variable's equation, which recompiles.
class VariableModel {
public:
    virtual ~VariableModel() = default;

    // The model variable, or null.
    virtual Variable* GetVariable() const = 0;
    virtual VariableType GetVariableType() const = 0;
    virtual std::optional<std::string> Description() const = 0;
    virtual void SetDescription(std::optional<std::string> text) = 0;
    // The equation text; none when missing.
    virtual std::optional<std::string> Expression() const = 0;
    virtual void SetExpression(std::optional<std::string> text) = 0;
    // The error of the expression's text (the equation's text exception), or null.
    virtual std::exception_ptr ExpressionException() const = 0;
    // The left-hand side to show instead of the name, or none.
    virtual std::optional<std::string> ExpressionAlias() const = 0;
    // True when the equation gives the initial value (a stock's).
    virtual bool ExpressionInitial() const = 0;
    // The lookup table applied to the equation, or none.
    virtual std::shared_ptr<const Data::Table> ExpressionTable() const = 0;
    // 0 while the declared and applied names agree.
    virtual std::int32_t ConsistencyState() const = 0;
    virtual std::optional<std::string> ConsistencyIssue() const = 0;
    // The names brought by the incoming links.
    virtual Parameters::IParameterCollection& InputParameters() = 0;
    virtual Events::Multicast<Events::EventArgs>& Event(VariableModelEvent kind) = 0;
    // Writes the variable's element of the generated model section.
    virtual void WriteModel(::Tarnwell::Xml::XmlWriter& writer) = 0;
};

}  // namespace Tarnwell::Names::Variables
