#pragma once
#include <string>

#include "ResultId.h"
#include "ResultSet.h"
#include "ResultSignal.h"
#include "ResultSource.h"
#include "ResultTypeId.h"

namespace Simulation::Quendel::Results::ResultSourceModule {

const std::string& Name(const ResultSource& source);
ResultTypeId TypeId(const ResultSource& source);
// An item's signal; an object's or array's deferred signal, forced; nothing for a separator.
ResultSignal Signal(const ResultSource& source);
// An object source with no properties, kind EmptyId and a new deferred empty signal per request.
ResultSource Empty(std::string name, ResultId id);
ResultSource Rename(std::string name, const ResultSource& source);
// The source renamed by f, with its properties or elements renamed likewise (dropped where f gives
// none); none when f drops the source itself.
std::optional<ResultSource> TryRenameAll(const ResultRenaming& f, const ResultSource& source);

}  // namespace Simulation::Quendel::Results::ResultSourceModule
