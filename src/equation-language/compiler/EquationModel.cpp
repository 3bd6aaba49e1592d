/*
 * Builds a runnable model from equation text. The constructor fills a fresh system with its
 * built-in units and writes the run's start, stop and step into them; Set parses and compiles one
 * equation into a unit of the root space; Load cuts a text into lines and calls Set for each
 * equation. Translate then hands the whole domain to the translator, so the equations have to be
 * set before it is called.
 */
#include "equation-language/compiler/EquationModel.h"

#include <string_view>

#include "equation-language/compiler/SyntacticCompiler.h"
#include "equation-language/computations/CompUnitNames.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystems.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/translation/CompTranslator.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/syntax/SyntacticException.h"
#include "equation-language/syntax/SyntacticParser.h"
#include "model/names/FormatException.h"
#include "model/names/NamePath.h"

namespace Tarnwell::Lang::Syntaxis {

using namespace Computations;

namespace {

void SetResult(CompUnit& unit, const CompTermPtr& term) {
    unit.SetRawExpr(Exprs::TermExpr::Make(nullptr, term->ToResultTerm()));
}

// The result is a view into the caller's text and must not outlive it. Dropping '\r' lets lines
// that end in "\r\n" load like the others.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

SyntacticLocation At(const std::string& text) { return SyntacticLocation{std::make_shared<const std::string>(text)}; }

}  // namespace

EquationModel::EquationModel(const ::Simulation::Quendel::Specs& specs) : system_(CompSystem::Make()) {
    // Initialize has to come first: the three units below are looked up and dereferenced without a
    // check.
    CompSystems::Initialize(*system_);
    CompUnitMap& units = Domain().RootSpace().Units();
    SetResult(*units.Item(CompUnitNames::StartTime()), Computations::Terms::DoubleTerm::Make(specs.StartTime));
    SetResult(*units.Item(CompUnitNames::StopTime()), Computations::Terms::DoubleTerm::Make(specs.StopTime));
    SetResult(*units.Item(CompUnitNames::DT()), Computations::Terms::DoubleTerm::Make(specs.DT));
}

CompDomain& EquationModel::Domain() const { return system_->RootDomain(); }

CompUnit& EquationModel::Set(const std::string& name, const std::string& text) {
    Names::NamePathPtr path;
    try {
        path = Names::NamePath::FromString(name);
    } catch (const Names::FormatException& e) {
        throw SyntacticException(e.what(), At(name));
    }
    // A blank text parses to no tree: an error, before the compiler sees it.
    SyntacticTermPtr tree = SyntacticParser::ParseExpression(SyntacticTokenEnumeration(text));
    if (!tree) throw SyntacticException("Incomplete expression", At(text));
    CompTermPtr term = SyntacticCompiler().CompileExpr(tree);
    if (!term) throw SyntacticException("Incomplete expression", At(text));
    // The unit is resolved only after the text has compiled, so a failing equation never gets as
    // far as touching it.
    CompUnit& unit = *Domain().RootSpace().Units().Resolve(*path);
    // A counter that is already set is kept, so setting a name again replaces just its expression.
    if (unit.Counter() == 0) unit.SetCounter(1);
    SetResult(unit, term);
    return unit;
}

// Equations are set as they are read, so those before a failing line stay in the model.
void EquationModel::Load(const std::string& lines) {
    std::string_view rest = lines;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = Trim(rest.substr(0, end));
        // A last line without '\n' leaves an empty rest, which ends the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty()) continue;
        // The first '=' splits the line: "x = a = b" gives the name "x" and the text "a = b",
        // which is left to the parser to judge.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) throw SyntacticException("Expected symbol =", At(std::string(line)));
        Set(std::string(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1))));
    }
}

::Simulation::Quendel::Simulation<::Simulation::Quendel::Results::ResultSetPtr> EquationModel::Translate() {
    return CompTranslator::Translate(Domain());
}

}  // namespace Tarnwell::Lang::Syntaxis
