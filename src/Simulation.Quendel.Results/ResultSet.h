#pragma once
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FormatProvider.h"
#include "ResultItem.h"
#include "ResultSource.h"

namespace Simulation::Quendel::Results {

// The named outputs of one run, in model order.
class ResultSet {
public:
    virtual ~ResultSet() = default;
    virtual const std::vector<ResultSource>& Sources() const = 0;
};

using ResultSetPtr = std::shared_ptr<const ResultSet>;

// Every item of a set, depth first: the items of objects' properties and of array elements in
// order; separators give nothing. Each enumeration walks the set afresh.
class ResultItemSequence {
public:
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ResultItemPtr;
        using difference_type = std::ptrdiff_t;
        using reference = const ResultItemPtr&;
        using pointer = void;

        iterator() = default;
        explicit iterator(const ResultSet& set);
        reference operator*() const { return current_; }
        iterator& operator++() {
            Advance();
            return *this;
        }
        void operator++(int) { Advance(); }
        bool operator==(std::default_sentinel_t) const { return !current_; }

    private:
        struct Frame {
            std::vector<ResultSource> sources;
            std::size_t next = 0;
        };
        void Advance();
        std::shared_ptr<std::vector<Frame>> stack_;
        ResultItemPtr current_;
    };

    explicit ResultItemSequence(ResultSetPtr set) : set_(std::move(set)) {}
    iterator begin() const { return iterator(*set_); }
    std::default_sentinel_t end() const { return {}; }
    std::vector<ResultItemPtr> ToVector() const;

private:
    ResultSetPtr set_;
};

// The values of a set's items in item order, each converted as it is reached; the first item that
// cannot be converted ends the enumeration with the conversion's error.
template <typename T>
class ResultValueSequence {
public:
    using Convert = std::function<ResultValue<T>(const ResultItem&)>;

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ResultValue<T>;
        using difference_type = std::ptrdiff_t;
        using reference = ResultValue<T>;
        using pointer = void;

        iterator() = default;
        iterator(ResultItemSequence::iterator it, std::shared_ptr<const Convert> convert) : it_(std::move(it)), convert_(std::move(convert)) {}
        ResultValue<T> operator*() const { return (*convert_)(**it_); }
        iterator& operator++() {
            ++it_;
            return *this;
        }
        void operator++(int) { ++it_; }
        bool operator==(std::default_sentinel_t s) const { return it_ == s; }

    private:
        ResultItemSequence::iterator it_;
        std::shared_ptr<const Convert> convert_;  // shared, so that an iterator may outlive its sequence
    };

    ResultValueSequence(ResultItemSequence items, Convert convert)
        : items_(std::move(items)), convert_(std::make_shared<const Convert>(std::move(convert))) {}
    iterator begin() const { return iterator(items_.begin(), convert_); }
    std::default_sentinel_t end() const { return {}; }
    std::vector<ResultValue<T>> ToVector() const {
        std::vector<ResultValue<T>> out;
        for (auto it = begin(); it != end(); ++it) out.push_back(*it);
        return out;
    }

private:
    ResultItemSequence items_;
    std::shared_ptr<const Convert> convert_;
};

extern template class ResultValueSequence<double>;
extern template class ResultValueSequence<DoubleStatsChoice>;
extern template class ResultValueSequence<std::string>;

using ResultSourcePredicate = std::function<bool(const ResultSource&)>;
// A renaming: the new name of a result, or none to drop it.
using ResultRenaming = std::function<std::optional<std::string>(const std::string&)>;

namespace ResultSetModule {

ResultSetPtr Create(std::vector<ResultSource> sources);
// The one shared empty set.
const ResultSetPtr& Empty();
// The matching sources; an unmatched object offers its direct properties, an unmatched array its
// elements (recursively).
ResultSetPtr Find(const ResultSourcePredicate& pred, const ResultSetPtr& set);
// Sources named name, or whose name starts with name followed by "[".
ResultSetPtr FindByName(const std::string& name, const ResultSetPtr& set);
ResultSetPtr FindByNames(const std::vector<std::string>& names, const ResultSetPtr& set);
ResultSetPtr TryRenameAll(const ResultRenaming& f, const ResultSetPtr& set);
ResultItemSequence Items(const ResultSetPtr& set);
ResultValueSequence<double> DoubleValues(const ResultSetPtr& set);
ResultValueSequence<DoubleStatsChoice> DoubleStatsChoiceValues(const ResultSetPtr& set);
// The provider must outlive the enumeration; the values themselves keep what they need.
ResultValueSequence<std::string> FormatStringValues(const IFormatProvider* provider, const ResultSetPtr& set);

// The name rule of FindByName.
bool NameMatches(const std::string& wanted, const std::string& name);

}  // namespace ResultSetModule

}  // namespace Simulation::Quendel::Results
