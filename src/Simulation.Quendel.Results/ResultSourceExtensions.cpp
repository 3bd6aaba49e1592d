/*
 * Defines the array form of ResultSource::From outside ResultSource.h, which only forward-declares
 * ResultArray; the arguments are moved into the new array.
 */
#include "ResultSourceExtensions.h"

#include "ResultArray.h"

namespace Simulation::Quendel::Results {

ResultSource ResultSource::From(std::string name, std::vector<ResultSource> items, std::vector<std::string> subscripts, ResultId id) {
    return ResultSource::Of(std::shared_ptr<const ResultArray>(
        std::make_shared<const BasicResultArray>(std::move(name), std::move(items), std::move(subscripts), std::move(id))));
}

}  // namespace Simulation::Quendel::Results
