/*
 * Builds result sets from source lists and derives new sets or item streams from them. Searching
 * and renaming put what they keep into a new set and leave the input set as it was. Reading values
 * takes two layers: the item walk opens objects and arrays depth first, and a value sequence
 * converts the item it stands on. Nested sources are read only when an enumeration reaches their
 * parent.
 */
#include "ResultSet.h"

#include "ResultArray.h"
#include "ResultObject.h"
#include "ResultSourceModule.h"

namespace Simulation::Quendel::Results {

namespace {

class ListResultSet final : public ResultSet {
public:
    explicit ListResultSet(std::vector<ResultSource> sources) : sources_(std::move(sources)) {}
    const std::vector<ResultSource>& Sources() const override { return sources_; }

private:
    std::vector<ResultSource> sources_;
};

// A match is taken whole and not opened. An object's properties are tested directly instead of by
// recursion, so a property that is itself an unmatched object or array is not searched further.
void FindInto(const ResultSourcePredicate& pred, const ResultSource& source, std::vector<ResultSource>& out) {
    if (pred(source)) {
        out.push_back(source);
        return;
    }
    if (const ResultObject* o = source.Object()) {
        for (const ResultPropertyPtr& p : o->Properties()) {
            ResultSource s = p->Source();
            if (pred(s)) out.push_back(std::move(s));
        }
    } else if (const ResultArray* a = source.Array()) {
        for (const ResultSource& item : a->Items()) FindInto(pred, item, out);
    }
}

}  // namespace

// The frame copies the top-level sources, and the first Advance puts the iterator on the first
// item or at the end. Copies of an iterator share one stack, so advancing one also moves the walk
// of the others on.
ResultItemSequence::iterator::iterator(const ResultSet& set) : stack_(std::make_shared<std::vector<Frame>>()) {
    stack_->push_back(Frame{set.Sources(), 0});
    Advance();
}

void ResultItemSequence::iterator::Advance() {
    // A null current_ is the end mark, so it is cleared before the search and stays null when the
    // stack runs out.
    current_.reset();
    if (!stack_) return;
    while (!stack_->empty()) {
        Frame& top = stack_->back();
        if (top.next >= top.sources.size()) {
            stack_->pop_back();
            continue;
        }
        // The cursor moves before anything is pushed, because growing the stack may invalidate
        // top. For sources a, an object with x and y, then b, the walk gives a, x, y, b: the outer
        // frame waits at b meanwhile.
        ResultSource source = top.sources[top.next++];
        if (auto* item = std::get_if<ResultItemSource>(&source.Value())) {
            current_ = item->Item;
            return;
        }
        if (const ResultObject* o = source.Object()) {
            Frame frame;
            for (const ResultPropertyPtr& p : o->Properties()) frame.sources.push_back(p->Source());
            stack_->push_back(std::move(frame));
        } else if (const ResultArray* a = source.Array()) {
            stack_->push_back(Frame{a->Items(), 0});
        }
    }
}

std::vector<ResultItemPtr> ResultItemSequence::ToVector() const {
    std::vector<ResultItemPtr> out;
    for (auto it = begin(); it != end(); ++it) out.push_back(*it);
    return out;
}

template class ResultValueSequence<double>;
template class ResultValueSequence<DoubleStatsChoice>;
template class ResultValueSequence<std::string>;

namespace ResultSetModule {

ResultSetPtr Create(std::vector<ResultSource> sources) { return std::make_shared<const ListResultSet>(std::move(sources)); }

const ResultSetPtr& Empty() {
    static const ResultSetPtr empty = std::make_shared<const ListResultSet>(std::vector<ResultSource>{});
    return empty;
}

ResultSetPtr Find(const ResultSourcePredicate& pred, const ResultSetPtr& set) {
    std::vector<ResultSource> out;
    for (const ResultSource& source : set->Sources()) FindInto(pred, source, out);
    return Create(std::move(out));
}

bool NameMatches(const std::string& wanted, const std::string& name) {
    if (name == wanted) return true;
    // The size test comes first to keep the index in range. Wanted Q accepts Q[1], whose character
    // at index 1 is the bracket, but not Q2.
    return name.size() > wanted.size() && name[wanted.size()] == '[' && name.compare(0, wanted.size(), wanted) == 0;
}

ResultSetPtr FindByName(const std::string& name, const ResultSetPtr& set) {
    return Find([&](const ResultSource& s) { return NameMatches(name, ResultSourceModule::Name(s)); }, set);
}

ResultSetPtr FindByNames(const std::vector<std::string>& names, const ResultSetPtr& set) {
    return Find(
        [&](const ResultSource& s) {
            const std::string& n = ResultSourceModule::Name(s);
            // The result follows the order of the set, not of names, and a source that matches
            // several names is added once.
            for (const std::string& wanted : names)
                if (NameMatches(wanted, n)) return true;
            return false;
        },
        set);
}

ResultSetPtr TryRenameAll(const ResultRenaming& f, const ResultSetPtr& set) {
    std::vector<ResultSource> out;
    for (const ResultSource& source : set->Sources())
        if (auto s = ResultSourceModule::TryRenameAll(f, source)) out.push_back(std::move(*s));
    return Create(std::move(out));
}

ResultItemSequence Items(const ResultSetPtr& set) { return ResultItemSequence(set); }

ResultValueSequence<double> DoubleValues(const ResultSetPtr& set) {
    return {Items(set), [](const ResultItem& item) { return item.GetDoubleValue(); }};
}

ResultValueSequence<DoubleStatsChoice> DoubleStatsChoiceValues(const ResultSetPtr& set) {
    return {Items(set), [](const ResultItem& item) { return item.GetDoubleStatsChoiceValue(); }};
}

ResultValueSequence<std::string> FormatStringValues(const IFormatProvider* provider, const ResultSetPtr& set) {
    return {Items(set), [provider](const ResultItem& item) { return item.GetStringValue(provider); }};
}

}  // namespace ResultSetModule

}  // namespace Simulation::Quendel::Results
