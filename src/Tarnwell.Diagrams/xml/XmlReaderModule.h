#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Tarnwell.Diagrams/xml/XmlResult.h"
#include "platform/XmlReader.h"

// Composable readers over the forward-only pull reader. A reader looks at the current position
// and answers an XmlResult; readers hold no state between runs, so one that needs accumulators
// creates them inside its own body on every run.
namespace Tarnwell::Diagrams::Xml {

using PullReader = ::Tarnwell::Xml::XmlReader;

template <class A>
using XmlReaderOf = std::function<XmlResult<A>(PullReader&)>;

// The value type of a reader callable.
template <class M>
using ReaderValue = typename std::invoke_result_t<M&, PullReader&>::ValueType;

namespace XmlReaderModule {

// Raises the XmlException "Invalid input data".
[[noreturn]] void FailInvalidInput(const PullReader& reader);
// Raises the XmlException "Not found".
[[noreturn]] void FailNotFound(const PullReader& reader);

// Runs the reader once and gives its value; a skip is the error "Invalid input data".
template <class M>
ReaderValue<M> Run(PullReader& reader, M&& m) {
    auto r = m(reader);
    if (r.IsSkip()) FailInvalidInput(reader);
    return std::move(r).Value();
}

// Always a success with the value, nothing read.
template <class A>
XmlReaderOf<std::decay_t<A>> Return(A value) {
    return [value = std::move(value)](PullReader&) { return XmlResult<std::decay_t<A>>::NewSuccess(value); };
}

// Always a success with nothing.
XmlReaderOf<Nothing> Zero();

template <class A>
XmlReaderOf<A> Skip() {
    return [](PullReader&) { return XmlResult<A>::Skip(); };
}

// The value mapped by f, the mark of the result kept.
template <class F, class M>
auto Map(F f, M m) -> XmlReaderOf<std::decay_t<std::invoke_result_t<F&, ReaderValue<M>>>> {
    using B = std::decay_t<std::invoke_result_t<F&, ReaderValue<M>>>;
    return [f = std::move(f), m = std::move(m)](PullReader& reader) mutable -> XmlResult<B> {
        auto r = m(reader);
        if (r.IsSkip()) return XmlResult<B>::Skip();
        bool effect = r.IsSuccessWithEffect();
        B b = f(std::move(r).Value());
        return effect ? XmlResult<B>::NewSuccessWithEffect(std::move(b)) : XmlResult<B>::NewSuccess(std::move(b));
    };
}

// Sequencing: runs m, then the reader f(value) at the position m left. A skip of either is a
// skip (even when m had read); an effect of m marks the result as an effect.
template <class M, class F>
auto Bind(M m, F f) -> XmlReaderOf<ReaderValue<std::invoke_result_t<F&, ReaderValue<M>>>> {
    using Next = std::invoke_result_t<F&, ReaderValue<M>>;
    using B = ReaderValue<Next>;
    return [m = std::move(m), f = std::move(f)](PullReader& reader) mutable -> XmlResult<B> {
        auto r = m(reader);
        if (r.IsSkip()) return XmlResult<B>::Skip();
        bool effect = r.IsSuccessWithEffect();
        auto next = f(std::move(r).Value());
        auto s = next(reader);
        if (effect && s.IsSuccess()) return XmlResult<B>::NewSuccessWithEffect(std::move(s).Value());
        return s;
    };
}

// m1, then m2, the value of m1 dropped.
template <class M1, class M2>
XmlReaderOf<ReaderValue<M2>> Combine(M1 m1, M2 m2) {
    XmlReaderOf<ReaderValue<M2>> second = std::move(m2);
    return Bind(std::move(m1), [second](auto&&) { return second; });
}

// Alternation: m1's result unless it skips, else m2 at the same position.
template <class M1, class M2>
XmlReaderOf<ReaderValue<M1>> OrElse(M1 m1, M2 m2) {
    static_assert(std::is_same_v<ReaderValue<M1>, ReaderValue<M2>>, "alternatives read the same type");
    return [m1 = std::move(m1), m2 = std::move(m2)](PullReader& reader) mutable {
        auto r = m1(reader);
        return r.IsSkip() ? m2(reader) : r;
    };
}

// The pull reader itself, so that a reader can drive it by hand.
XmlReaderOf<PullReader*> Reader();
// The attribute of the current element, none when missing; never skips, never moves.
XmlReaderOf<std::optional<std::string>> Attr(std::string name);
// The text of the element at the next content node: its content up to the first tag, the
// reader left on that tag; the empty text for an empty element, the reader left on it. Skips
// when the next content node is no element.
const XmlReaderOf<std::string>& Text();
const XmlReaderOf<std::string>& InnerXml();
const XmlReaderOf<std::string>& OuterXml();

// m, when the next content node is a start element of that name; otherwise a skip.
template <class M>
XmlReaderOf<ReaderValue<M>> Elem(std::string name, M m) {
    return [name = std::move(name), m = std::move(m)](PullReader& reader) mutable {
        return reader.IsStartElement(name) ? m(reader) : XmlResult<ReaderValue<M>>::Skip();
    };
}

// Offers every direct child node of the current element to m, ignoring its results.
template <class M>
XmlReaderOf<Nothing> Contents(M m) {
    return [m = std::move(m)](PullReader& reader) mutable {
        ::Tarnwell::Xml::VisitChildren(reader, [&m](PullReader& r) { m(r); });
        return XmlResult<Nothing>::NewSuccessWithEffect({});
    };
}

// The values of every success of m over the direct child nodes, in document order.
template <class M>
XmlReaderOf<std::vector<ReaderValue<M>>> SelectContents(M m) {
    using A = ReaderValue<M>;
    return [m = std::move(m)](PullReader& reader) mutable {
        std::vector<A> values;
        ::Tarnwell::Xml::VisitChildren(reader, [&](PullReader& r) {
            auto v = m(r);
            if (!v.IsSkip()) values.push_back(std::move(v).Value());
        });
        return XmlResult<std::vector<A>>::NewSuccessWithEffect(std::move(values));
    };
}

// The value of the first child on which m succeeds; later children are walked, not offered.
template <class M>
XmlReaderOf<std::optional<ReaderValue<M>>> TryFindContents(M m) {
    using A = ReaderValue<M>;
    return [m = std::move(m)](PullReader& reader) mutable {
        std::optional<A> found;
        ::Tarnwell::Xml::VisitChildren(reader, [&](PullReader& r) {
            if (found) return;
            auto v = m(r);
            if (!v.IsSkip()) found = std::move(v).Value();
        });
        return XmlResult<std::optional<A>>::NewSuccessWithEffect(std::move(found));
    };
}

// TryFindContents, a missing value being the error "Not found".
template <class M>
XmlReaderOf<ReaderValue<M>> FindContents(M m) {
    using A = ReaderValue<M>;
    auto find = TryFindContents(std::move(m));
    return [find = std::move(find)](PullReader& reader) -> XmlResult<A> {
        auto r = find(reader);
        std::optional<A> found = std::move(r).Value();
        if (!found) FailNotFound(reader);
        return XmlResult<A>::NewSuccessWithEffect(std::move(*found));
    };
}

}  // namespace XmlReaderModule

}  // namespace Tarnwell::Diagrams::Xml
