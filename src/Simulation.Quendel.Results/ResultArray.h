#pragma once
#include <memory>
#include <string>
#include <vector>

#include "DeferredResultSignal.h"
#include "ResultId.h"
#include "ResultSource.h"
#include "ResultTypeId.h"

namespace Simulation::Quendel::Results {

// An array of result sources.
class ResultArray {
public:
    virtual ~ResultArray() = default;
    virtual const std::string& Name() const = 0;
    virtual ResultTypeId TypeId() const = 0;
    virtual std::vector<ResultSource> Items() const = 0;
    virtual DeferredResultSignal Signal() const = 0;
    virtual std::shared_ptr<const ResultArray> Rename(std::string name) const = 0;
};

// An array of ready-made element sources in row-major order, each with its subscript text ("[1, 2]").
// Its signal, the merge of the elements' signals, is one deferred value for the array's life.
class BasicResultArray final : public ResultArray {
public:
    BasicResultArray(std::string name, std::vector<ResultSource> items, std::vector<std::string> subscript, ResultId id);

    const std::string& Name() const override { return name_; }
    // ArrayId of the first element's kind, or of EmptyId for no elements.
    ResultTypeId TypeId() const override { return ResultTypeId::ArrayId(elementType_); }
    std::vector<ResultSource> Items() const override { return items_; }
    DeferredResultSignal Signal() const override { return signal_; }
    // The same elements, subscripts and id under the new name; the elements keep their names.
    std::shared_ptr<const ResultArray> Rename(std::string name) const override;

    const std::vector<std::string>& Subscript() const { return subscript_; }
    const ResultId& Id() const { return id_; }

private:
    std::string name_;
    std::vector<ResultSource> items_;
    std::vector<std::string> subscript_;
    ResultId id_;
    DeferredResultSignal signal_;
    ResultTypeId elementType_;
};

}  // namespace Simulation::Quendel::Results
