#pragma once
#include <functional>
#include <string>
#include <variant>

namespace Simulation::Quendel::Experiments {

// The name joined to the directory, whether or not such a file exists.
struct WritableFilePath {
    std::string Name;
    friend bool operator==(const WritableFilePath&, const WritableFilePath&) = default;
    friend auto operator<=>(const WritableFilePath&, const WritableFilePath&) = default;
};

// The first free numbered variant of the name inside the directory.
struct UniqueFilePath {
    std::string Name;
    friend bool operator==(const UniqueFilePath&, const UniqueFilePath&) = default;
    friend auto operator<=>(const UniqueFilePath&, const UniqueFilePath&) = default;
};

// Where an experiment's output would go; ordered by case, then by name.
using ExperimentFilePath = std::variant<WritableFilePath, UniqueFilePath>;

// Diagnostic text form, such as UniqueFilePath "experiment".
std::string ToText(const ExperimentFilePath& path);

// A resolver: the full path chosen for a path inside a directory.
using ExperimentFilePathResolver = std::function<std::string(const std::string& directory, const ExperimentFilePath& path)>;

namespace ExperimentFilePathModule {

// A new resolver with its own lock and its own set of handed-out paths: it never gives the same
// unique path twice, and skips names that exist on disk at the moment of the call. It creates
// nothing on disk.
ExperimentFilePathResolver Resolve();

}  // namespace ExperimentFilePathModule

}  // namespace Simulation::Quendel::Experiments
