/*
 * Reads and renames a source whatever its case, by visiting the variant and passing the call to
 * the payload. Renaming a whole tree is lazy: TryRenameAll settles the name of the source it is
 * given and wraps an object or array in a view. The view applies the same renaming to its children
 * each time they are requested, which leads back into TryRenameAll for every level below. The
 * inner objects and arrays are shared and not changed.
 */
#include "ResultSourceModule.h"

#include "ResultArray.h"
#include "ResultObject.h"
#include "ResultSeparator.h"

namespace Simulation::Quendel::Results {

namespace {

// An object without properties, so an item walk over it gives nothing. Its signal is a new
// deferred value per request, and that value is the empty signal.
class EmptyResultObject final : public ResultObject {
public:
    EmptyResultObject(std::string name, ResultId id) : name_(std::move(name)), id_(std::move(id)) {}
    const std::string& Name() const override { return name_; }
    ResultTypeId TypeId() const override { return ResultTypeIdCase::EmptyId; }
    std::vector<ResultPropertyPtr> Properties() const override { return {}; }
    DeferredResultSignal Signal() const override { return DeferredResultSignal([] { return ResultSignal::Empty(); }); }
    std::shared_ptr<const ResultObject> Rename(std::string name) const override {
        return std::make_shared<const EmptyResultObject>(std::move(name), id_);
    }

private:
    std::string name_;
    // Kept only so that Rename can pass the same id to the renamed object.
    ResultId id_;
};

// Wraps a ready-made source as a property, because a renamed object must return properties while
// TryRenameAll gives sources.
class SourceProperty final : public ResultProperty {
public:
    explicit SourceProperty(ResultSource source) : source_(std::move(source)) {}
    ResultSource Source() const override { return source_; }

private:
    ResultSource source_;
};

// An object seen through a renaming: its properties are renamed, or dropped, at each request.
class RenamedResultObject final : public ResultObject {
public:
    RenamedResultObject(std::shared_ptr<const ResultObject> inner, ResultRenaming f) : inner_(std::move(inner)), f_(std::move(f)) {}
    const std::string& Name() const override { return inner_->Name(); }
    ResultTypeId TypeId() const override { return inner_->TypeId(); }
    // Nothing is cached: each call asks the inner object again and makes new properties. The inner
    // order is kept, and a property for which the renaming gives none is left out.
    std::vector<ResultPropertyPtr> Properties() const override {
        std::vector<ResultPropertyPtr> out;
        for (const ResultPropertyPtr& p : inner_->Properties())
            if (auto s = ResultSourceModule::TryRenameAll(f_, p->Source())) out.push_back(std::make_shared<const SourceProperty>(std::move(*s)));
        return out;
    }
    // The signal is the inner object's own, so it still covers properties that the renaming drops.
    DeferredResultSignal Signal() const override { return inner_->Signal(); }
    std::shared_ptr<const ResultObject> Rename(std::string name) const override {
        // Only the object's own name changes here. The given name does not pass through f_, which
        // goes on applying to the properties.
        return std::make_shared<const RenamedResultObject>(inner_->Rename(std::move(name)), f_);
    }

private:
    std::shared_ptr<const ResultObject> inner_;
    // A copy that is called at each request, so whatever the function captures by reference must
    // live as long as this view.
    ResultRenaming f_;
};

// An array seen through a renaming: its elements are renamed, or dropped, at each request; the
// signal and kind stay those of the whole inner array.
class RenamedResultArray final : public ResultArray {
public:
    RenamedResultArray(std::shared_ptr<const ResultArray> inner, ResultRenaming f) : inner_(std::move(inner)), f_(std::move(f)) {}
    const std::string& Name() const override { return inner_->Name(); }
    ResultTypeId TypeId() const override { return inner_->TypeId(); }
    std::vector<ResultSource> Items() const override {
        std::vector<ResultSource> out;
        for (const ResultSource& item : inner_->Items())
            if (auto s = ResultSourceModule::TryRenameAll(f_, item)) out.push_back(std::move(*s));
        return out;
    }
    DeferredResultSignal Signal() const override { return inner_->Signal(); }
    std::shared_ptr<const ResultArray> Rename(std::string name) const override {
        // As with objects, the new name is taken as given and the elements stay under the same
        // renaming.
        return std::make_shared<const RenamedResultArray>(inner_->Rename(std::move(name)), f_);
    }

private:
    std::shared_ptr<const ResultArray> inner_;
    ResultRenaming f_;
};

// Joins several lambdas into one visitor. The using declaration brings their call operators into
// one overload set; without it a call would be ambiguous between the bases.
template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

namespace ResultSourceModule {

// The lambdas spell out a reference return type, since a deduced one would return a copy and leave
// this function with a dangling reference. The name belongs to the payload, so it is valid only
// while some source or other owner keeps that payload alive.
const std::string& Name(const ResultSource& source) {
    return std::visit(Overloaded{[](const ResultItemSource& s) -> const std::string& { return s.Item->Name(); },
                                 [](const ResultObjectSource& s) -> const std::string& { return s.Object->Name(); },
                                 [](const ResultArraySource& s) -> const std::string& { return s.Array->Name(); },
                                 [](const ResultSeparatorSource& s) -> const std::string& { return s.Separator->Name(); }},
                      source.Value());
}

ResultTypeId TypeId(const ResultSource& source) {
    return std::visit([](const auto& s) -> ResultTypeId {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, ResultItemSource>) return s.Item->TypeId();
        else if constexpr (std::is_same_v<S, ResultObjectSource>) return s.Object->TypeId();
        else if constexpr (std::is_same_v<S, ResultArraySource>) return s.Array->TypeId();
        else return s.Separator->TypeId();
    }, source.Value());
}

// Objects and arrays give a deferred signal, which is forced here, so calling this may start work
// that building the source had put off. Separators have no signal and count as never changing.
ResultSignal Signal(const ResultSource& source) {
    return std::visit(Overloaded{[](const ResultItemSource& s) { return s.Item->Signal(); },
                                 [](const ResultObjectSource& s) { return s.Object->Signal().Force(); },
                                 [](const ResultArraySource& s) { return s.Array->Signal().Force(); },
                                 [](const ResultSeparatorSource&) { return ResultSignal::Empty(); }},
                      source.Value());
}

ResultSource Empty(std::string name, ResultId id) {
    return ResultSource::Of(std::shared_ptr<const ResultObject>(std::make_shared<const EmptyResultObject>(std::move(name), std::move(id))));
}

// The lambdas capture name by reference and move from it, which works because a visit runs just
// one of them.
ResultSource Rename(std::string name, const ResultSource& source) {
    return std::visit(Overloaded{[&](const ResultItemSource& s) { return ResultSource::Of(s.Item->Rename(std::move(name))); },
                                 [&](const ResultObjectSource& s) { return ResultSource::Of(s.Object->Rename(std::move(name))); },
                                 [&](const ResultArraySource& s) { return ResultSource::Of(s.Array->Rename(std::move(name))); },
                                 [&](const ResultSeparatorSource& s) { return ResultSource::Of(s.Separator->Rename(std::move(name))); }},
                      source.Value());
}

// The renaming is asked about the source's present name first, and none drops the source with
// everything below it, without asking about the children. If f turns Q into R, an object Q becomes
// R at once, while its properties meet f under their own names when they are requested. Applied to
// a source that was already renamed this way, f sees the names given by the earlier renaming.
std::optional<ResultSource> TryRenameAll(const ResultRenaming& f, const ResultSource& source) {
    std::optional<std::string> name = f(Name(source));
    if (!name) return std::nullopt;
    ResultSource s = Rename(std::move(*name), source);
    if (auto* o = std::get_if<ResultObjectSource>(&s.Value()))
        return ResultSource::Of(std::shared_ptr<const ResultObject>(std::make_shared<const RenamedResultObject>(o->Object, f)));
    if (auto* a = std::get_if<ResultArraySource>(&s.Value()))
        return ResultSource::Of(std::shared_ptr<const ResultArray>(std::make_shared<const RenamedResultArray>(a->Array, f)));
    // Items and separators have no children to rename, so they need no view.
    return s;
}

}  // namespace ResultSourceModule

}  // namespace Simulation::Quendel::Results
