/*
 * Turns a variable's description, lookup table and expression into pieces of model text. The
 * description is escaped before its length is measured, and that length picks the one-line or the
 * multi-line comment form. The table and the expression are read from the model on each call, so
 * nothing is cached.
 */
#include "model/variables/models/VariableModelExporter.h"

#include <cstddef>

#include "equation-language/computations/terms/tables/LookupTables.h"
#include "model/data/Table.h"

namespace Tarnwell::Names::Variables::VariableModelExporter {

namespace {

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    // The search resumes after each match in the source text, so inserted text is not scanned
    // again. An empty from would never advance.
    for (std::size_t found; (found = text.find(from, at)) != std::string::npos; at = found + from.size()) {
        out.append(text, at, found - at);
        out.append(to);
    }
    out.append(text, at, std::string::npos);
    return out;
}

// The length of UTF-8 text in UTF-16 code units: a four-byte sequence is a surrogate pair.
std::size_t Utf16Length(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) {
        // Continuation bytes add nothing: a two-byte letter counts 1, a four-byte sequence 2.
        if ((c & 0xC0) == 0x80) continue;
        n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

}  // namespace

std::optional<std::string> ExportDescription(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    const std::string escaped = ReplaceAll(ReplaceAll(*text, "*/", "* /"), "/*", "/ *");
    if (Utf16Length(escaped) <= 64) return "/* " + escaped + " */";
    return "/*\r\n" + escaped + "\r\n*/";
}

std::optional<std::string> ExportAttribute(const VariableModel& model) {
    const std::shared_ptr<const Data::Table> table = model.ExpressionTable();
    if (!table) return std::nullopt;
    return table->ToAttributeString();
}

std::string ExportShortExpression(const VariableModel& model) {
    const std::optional<std::string> text = model.Expression();
    const std::string expression = text && !text->empty() ? *text : "?";
    const std::shared_ptr<const Data::Table> table = model.ExpressionTable();
    if (!table || table->IsEmpty()) return expression;
    return Lang::Computations::Terms::LookupTables::ToShortString(*table) + " (" + expression + ")";
}

}  // namespace Tarnwell::Names::Variables::VariableModelExporter
