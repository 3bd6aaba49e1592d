/*
 * Builds arrays of sources whose signal is merged from the elements only when first forced, while
 * the element type is fixed at construction from the first element.
 */
#include "ResultArray.h"

#include "ResultSourceModule.h"

namespace Simulation::Quendel::Results {

// Members initialise in declaration order, so items_ is filled before signal_ copies it and
// elementType_ reads it.
BasicResultArray::BasicResultArray(std::string name, std::vector<ResultSource> items, std::vector<std::string> subscript,
                                   ResultId id)
    : name_(std::move(name)),
      items_(std::move(items)),
      subscript_(std::move(subscript)),
      id_(std::move(id)),
      // The deferred signal must not keep the array alive: it reads the elements, which it copies.
      signal_([items = items_] {
          ResultSignal merged = ResultSignal::Empty();
          for (const ResultSource& item : items) merged = ResultSignalModule::Merge(merged, ResultSourceModule::Signal(item));
          return merged;
      }),
      elementType_(items_.empty() ? ResultTypeId(ResultTypeIdCase::EmptyId) : ResultSourceModule::TypeId(items_.front())) {}

std::shared_ptr<const ResultArray> BasicResultArray::Rename(std::string name) const {
    // The new array gets its own deferred signal, so a merge already computed here is computed
    // again there.
    return std::make_shared<const BasicResultArray>(std::move(name), items_, subscript_, id_);
}

}  // namespace Simulation::Quendel::Results
