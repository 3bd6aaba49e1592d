#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "diagram-nodes/layers/Layer.h"
#include "platform/XmlReader.h"

// What the layers' readers and writers share.
namespace Tarnwell::Layers::LayerXml {

// Takes each expected child of an element at most once: a child is taken when its name matches
// and its slot (names that stand for one another share a slot) is still free.
class ChildSlots {
public:
    bool Take(PullReader& reader, std::string_view name, int slot) {
        const std::uint32_t bit = 1u << slot;
        if ((taken_ & bit) != 0 || !reader.IsAtElement(name)) return false;
        taken_ |= bit;
        return true;
    }

private:
    std::uint32_t taken_ = 0;
};

// Runs visit over the direct children of the element at the reader, once, and leaves the reader
// on the element's end tag; an empty element is left as it is and visit never runs.
template <class Visit>
void ScanChildren(PullReader& reader, Visit&& visit) {
    ::Tarnwell::Xml::VisitChildren(reader, [&visit](PullReader& r) {
        if (r.IsAtElement()) visit(r);
    });
}

// The text of the element at the reader, which is left on its end tag (on the element itself
// when it is empty).
std::string ReadText(PullReader& reader);
// The XML boolean forms "true", "false", "1", "0", surrounding white space allowed; anything
// else is a FormatException.
bool ToBoolean(std::string_view text);
inline const char* FromBoolean(bool value) { return value ? "true" : "false"; }

}  // namespace Tarnwell::Layers::LayerXml
