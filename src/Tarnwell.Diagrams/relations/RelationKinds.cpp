/*
 * Maps a relation descriptor to the tests for its two ends; Joins copies the pair out under the
 * lock, then applies it.
 */
#include "Tarnwell.Diagrams/relations/RelationKinds.h"

#include <mutex>
#include <unordered_map>
#include <utility>

namespace Tarnwell::Diagrams::Graphs::RelationKinds {

namespace {

struct Hash {
    std::size_t operator()(const RelationDescriptor& d) const { return d.Hash(); }
};

std::mutex lock;

std::unordered_map<RelationDescriptor, std::pair<EndTest, EndTest>, Hash>& Table() {
    // Built on first use, so Add also works during the static initialisation of other files.
    static std::unordered_map<RelationDescriptor, std::pair<EndTest, EndTest>, Hash> table;
    return table;
}

}  // namespace

void Add(const RelationDescriptor& descriptor, EndTest source, EndTest target) {
    std::lock_guard guard(lock);
    Table().emplace(descriptor, std::make_pair(source, target));
}

bool Joins(const RelationDescriptor& descriptor, const Node& source, const Node& target) {
    // A copy lets the tests run unlocked; one that called back into Add or Joins would otherwise
    // deadlock.
    std::pair<EndTest, EndTest> tests;
    {
        std::lock_guard guard(lock);
        auto it = Table().find(descriptor);
        if (it == Table().end()) return true;
        tests = it->second;
    }
    // A null test accepts any node.
    return (!tests.first || tests.first(source)) && (!tests.second || tests.second(target));
}

}  // namespace Tarnwell::Diagrams::Graphs::RelationKinds
