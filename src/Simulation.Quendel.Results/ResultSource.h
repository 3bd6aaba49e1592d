#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ResultId.h"

namespace Simulation::Quendel::Results {

class ResultItem;
class ResultObject;
class ResultArray;
class ResultSeparator;
class ResultSource;

namespace ResultSourceExtensions {
// How ResultSource::From makes the source of a value of type V: specialised for every kind of
// value that has a source (dynamics in ResultSourceExtensions.h, the block resources and their
// arrays in the block library). A kind without a specialisation does not compile.
template <typename V, typename = void>
struct SourceFrom;
}  // namespace ResultSourceExtensions

struct ResultItemSource {
    std::shared_ptr<const ResultItem> Item;
};
struct ResultObjectSource {
    std::shared_ptr<const ResultObject> Object;
};
struct ResultArraySource {
    std::shared_ptr<const ResultArray> Array;
};
struct ResultSeparatorSource {
    std::shared_ptr<const ResultSeparator> Separator;
};

// A named output of a model: an item, an object with properties, an array of sources or a
// separator. Immutable; copies share the payload.
class ResultSource {
public:
    using Case = std::variant<ResultItemSource, ResultObjectSource, ResultArraySource, ResultSeparatorSource>;

    ResultSource(ResultItemSource s) : case_(std::move(s)) {}            // NOLINT: the cases are sources
    ResultSource(ResultObjectSource s) : case_(std::move(s)) {}          // NOLINT
    ResultSource(ResultArraySource s) : case_(std::move(s)) {}           // NOLINT
    ResultSource(ResultSeparatorSource s) : case_(std::move(s)) {}       // NOLINT

    static ResultSource Of(std::shared_ptr<const ResultItem> item) { return ResultItemSource{std::move(item)}; }
    static ResultSource Of(std::shared_ptr<const ResultObject> object) { return ResultObjectSource{std::move(object)}; }
    static ResultSource Of(std::shared_ptr<const ResultArray> array) { return ResultArraySource{std::move(array)}; }
    static ResultSource Of(std::shared_ptr<const ResultSeparator> separator) {
        return ResultSeparatorSource{std::move(separator)};
    }

    // The source of a model value under the name and id.
    template <typename V>
    static ResultSource From(std::string name, const V& value, ResultId id) {
        return ResultSourceExtensions::SourceFrom<V>::Make(std::move(name), value, std::move(id));
    }
    // An array source of ready-made element sources with their subscript texts, taken as they come.
    static ResultSource From(std::string name, std::vector<ResultSource> items, std::vector<std::string> subscripts, ResultId id);

    const Case& Value() const noexcept { return case_; }
    // 0 item, 1 object, 2 array, 3 separator.
    std::int32_t Tag() const noexcept { return static_cast<std::int32_t>(case_.index()); }

    // The payload of the matching case, or nullptr.
    const ResultItem* Item() const noexcept {
        auto* s = std::get_if<ResultItemSource>(&case_);
        return s ? s->Item.get() : nullptr;
    }
    const ResultObject* Object() const noexcept {
        auto* s = std::get_if<ResultObjectSource>(&case_);
        return s ? s->Object.get() : nullptr;
    }
    const ResultArray* Array() const noexcept {
        auto* s = std::get_if<ResultArraySource>(&case_);
        return s ? s->Array.get() : nullptr;
    }
    const ResultSeparator* Separator() const noexcept {
        auto* s = std::get_if<ResultSeparatorSource>(&case_);
        return s ? s->Separator.get() : nullptr;
    }

private:
    Case case_;
};

}  // namespace Simulation::Quendel::Results
