#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/data/TableDescriptor.h"
#include "model/data/TableType.h"
#include "model/environments/Template.h"
#include "model/utils/RectangleD.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

namespace Tarnwell::Data {

// A lookup table as a model stores it: points with their ids, in the order of the file, and the
// settings of its graph. Immutable once read; only ReadXml creates one. Its equation term and
// its text forms belong to the equation language, which builds them from these fields.
class Table {
public:
    virtual ~Table() = default;

    // The table in the element of that name at the reader's position; none when the reader is
    // not at such an element or the element is empty. The reader is left on its end tag.
    // Errors: "Invalid table type: " (InvalidOperationException), a bad integer (FormatException
    // or std::overflow_error), a point without id (std::invalid_argument), a bad point or number
    // text (FormatException).
    static std::shared_ptr<const Table> ReadXml(Xml::XmlReader& reader, std::string_view elementName);

    // Writes the table as an element of that name, leaving out every part that has its default
    // and writing nothing at all when all have it.
    virtual void WriteXml(Xml::XmlWriter& writer, std::string_view elementName) const;

    bool IsEmpty() const { return x_.empty(); }
    const std::vector<double>& X() const { return x_; }
    const std::vector<double>& Y() const { return y_; }
    const std::vector<std::int32_t>& Ids() const { return ids_; }
    const std::optional<Environments::Template>& Template() const { return template_; }
    double Epsilon() const { return epsilon_; }
    TableType Type() const { return type_; }
    std::int32_t Card() const { return card_; }
    const Utils::RectangleD& Bounds() const { return bounds_; }

    // "[graph (range=[x0, x1]x[y0, y1], type=…, card=…, epsilon=…)]" with only the settings that
    // differ from their defaults; none when all of them have their defaults.
    const std::optional<std::string>& ToAttributeString() const { return attributeText_; }

    // The values that the layers above derive from the table (its equation term and texts), kept
    // with it: made once, default-constructed, on the first call. One type per table: every caller
    // must ask for the same T.
    template <typename T>
    T& Derived() const {
        std::call_once(derivedOnce_, [this] { derived_ = std::make_shared<T>(); });
        return *static_cast<T*>(derived_.get());
    }

protected:
    Table(const TableDescriptor& descriptor, std::vector<double> x, std::vector<double> y,
          std::vector<std::int32_t> ids);

private:
    std::vector<double> x_;
    std::vector<double> y_;
    std::vector<std::int32_t> ids_;
    std::optional<Environments::Template> template_;
    // The table never changes, so its attribute text is made once, with the table.
    std::optional<std::string> attributeText_;
    mutable std::once_flag derivedOnce_;
    mutable std::shared_ptr<void> derived_;
    double epsilon_;
    TableType type_;
    std::int32_t card_;
    Utils::RectangleD bounds_;
};

}  // namespace Tarnwell::Data
