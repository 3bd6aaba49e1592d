#include "ExperimentFilePath.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <set>

#include "platform/NumberText.h"

namespace Simulation::Quendel::Experiments {

std::string ToText(const ExperimentFilePath& path) {
    if (auto* w = std::get_if<WritableFilePath>(&path)) return "WritableFilePath \"" + w->Name + "\"";
    return "UniqueFilePath \"" + std::get<UniqueFilePath>(path).Name + "\"";
}

namespace ExperimentFilePathModule {

namespace {

namespace fs = std::filesystem;

// Only a confirmed file or directory blocks a candidate: a path whose status cannot be read is
// taken as free, so an unreadable directory never makes the search endless.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::status(p, ec));
}

struct HandedOut {
    std::mutex lock;
    std::set<std::string> paths;
};

}  // namespace

ExperimentFilePathResolver Resolve() {
    auto handed = std::make_shared<HandedOut>();
    return [handed](const std::string& directory, const ExperimentFilePath& path) -> std::string {
        if (auto* w = std::get_if<WritableFilePath>(&path)) return (fs::path(directory) / w->Name).string();
        fs::path name(std::get<UniqueFilePath>(path).Name);
        std::string stem = name.stem().string();
        std::string ext = name.extension().string();
        for (std::int64_t n = 1;; ++n) {
            std::string candidate = n == 1 ? stem + ext : stem + "(" + Tarnwell::NumberText::ToString(n) + ")" + ext;
            std::string full = (fs::path(directory) / candidate).string();
            if (Exists(full)) continue;
            std::lock_guard guard(handed->lock);
            if (handed->paths.insert(full).second) return full;
        }
    };
}

}  // namespace ExperimentFilePathModule

}  // namespace Simulation::Quendel::Experiments
