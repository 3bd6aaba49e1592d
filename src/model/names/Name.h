#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Tarnwell::Names {

// An immutable identifier: the text as typed and its identifier form, each with and without the
// trailing number. Copies share one immutable record. Two names are equal when their base
// identifier and number are equal.
class Name {
public:
    // The empty name: every text empty, no number.
    Name();

    static const Name& Empty();
    static Name FromText(std::string_view text);
    static Name FromSample(const Name& sample, std::int64_t number);
    static std::string EncodeText(std::string_view text);
    // Byte position where the trailing number begins, or the text's size when there is none.
    static std::size_t IndexOfNumber(std::string_view text);
    static const std::string& ToCanonicalText(const Name& name) { return name.Code(); }
    static std::string ToCanonicalText(const Name* name) { return name ? name->Code() : std::string(); }
    // Nulls first, then by base identifier in culture order, then by number (-1 first).
    static int Compare(const Name* a, const Name* b);
    static int Compare(const Name& a, const Name& b);

    const std::string& Text() const { return data_->text; }
    const std::string& Code() const { return data_->code; }
    const std::string& BaseText() const { return data_->baseText; }
    const std::string& BaseCode() const { return data_->baseCode; }
    std::int64_t Number() const { return data_->number; }

    int CompareTo(const Name& other) const { return Compare(*this, other); }
    const std::string& ToString() const { return Code(); }
    std::size_t Hash() const;

    friend bool operator==(const Name& a, const Name& b) {
        return a.data_ == b.data_ || (a.data_->number == b.data_->number && a.data_->baseCode == b.data_->baseCode);
    }
    friend bool operator<(const Name& a, const Name& b) { return Compare(a, b) < 0; }

private:
    struct Data {
        std::string text, code, baseText, baseCode;
        std::int64_t number;
    };
    explicit Name(std::shared_ptr<const Data> d) : data_(std::move(d)) {}
    std::shared_ptr<const Data> data_;
};

struct NameHash {
    std::size_t operator()(const Name& n) const { return n.Hash(); }
};

}  // namespace Tarnwell::Names
