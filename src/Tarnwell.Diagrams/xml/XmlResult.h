#pragma once
#include <compare>
#include <concepts>
#include <optional>
#include <string>
#include <utility>

#include "platform/Format.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::Xml {

// The value of a reader that produces nothing.
struct Nothing {
    friend bool operator==(Nothing, Nothing) { return true; }
    friend std::strong_ordering operator<=>(Nothing, Nothing) { return std::strong_ordering::equal; }
};
inline std::string ToText(Nothing) { return "()"; }

enum class XmlResultTag { Skip = 0, Success = 1, SuccessWithEffect = 2 };

// g++ 12 takes the copy of an empty optional payload for a read of uninitialised memory.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// What a reader answers: it did not apply (Skip), it produced a value without moving the pull
// reader (Success), or it produced a value and moved the pull reader (SuccessWithEffect).
template <class A>
class XmlResult {
public:
    using ValueType = A;

    static XmlResult Skip() { return XmlResult(); }
    static XmlResult NewSuccess(A value) { return XmlResult(XmlResultTag::Success, std::move(value)); }
    static XmlResult NewSuccessWithEffect(A value) {
        return XmlResult(XmlResultTag::SuccessWithEffect, std::move(value));
    }

    XmlResultTag Tag() const { return tag_; }
    bool IsSkip() const { return tag_ == XmlResultTag::Skip; }
    bool IsSuccess() const { return tag_ == XmlResultTag::Success; }
    bool IsSuccessWithEffect() const { return tag_ == XmlResultTag::SuccessWithEffect; }

    // The value of a success; InvalidOperationException for Skip.
    const A& Value() const& {
        if (!value_) throw InvalidOperationException("A skipped reader has no value.");
        return *value_;
    }
    A&& Value() && {
        if (!value_) throw InvalidOperationException("A skipped reader has no value.");
        return std::move(*value_);
    }

    // The tag first, then the value.
    friend bool operator==(const XmlResult& a, const XmlResult& b)
        requires std::equality_comparable<A>
    {
        return a.tag_ == b.tag_ && a.value_ == b.value_;
    }
    friend auto operator<=>(const XmlResult& a, const XmlResult& b)
        requires std::three_way_comparable<A>
    {
        using R = std::compare_three_way_result_t<A>;
        if (auto c = a.tag_ <=> b.tag_; c != 0) return static_cast<R>(c);
        if (!a.value_) return static_cast<R>(std::strong_ordering::equal);
        return static_cast<R>(*a.value_ <=> *b.value_);
    }

    // "Skip", "Success 12", "SuccessWithEffect abc".
    std::string ToString() const {
        switch (tag_) {
            case XmlResultTag::Skip: return "Skip";
            case XmlResultTag::Success: return "Success " + ValueText();
            case XmlResultTag::SuccessWithEffect: return "SuccessWithEffect " + ValueText();
        }
        return "Skip";
    }

private:
    XmlResult() = default;
    XmlResult(XmlResultTag tag, A value) : tag_(tag), value_(std::move(value)) {}

    std::string ValueText() const {
        using ::Tarnwell::ToText;
        using ::Tarnwell::Diagrams::Xml::ToText;
        if constexpr (requires(const A& a) { ToText(a); }) return ToText(*value_);
        else if constexpr (requires(const A& a) { a.ToString(); }) return value_->ToString();
        else return "<value>";
    }

    XmlResultTag tag_ = XmlResultTag::Skip;
    std::optional<A> value_;
};

#pragma GCC diagnostic pop

}  // namespace Tarnwell::Diagrams::Xml
