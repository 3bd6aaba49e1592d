#pragma once
#include <memory>
#include <utility>

namespace Tarnwell::Names::Variables {

// Makes a space or a graph in two phases: the constructor, then Construct, which calls the
// factories of the collections (CreateSpaces, CreateVariables, CreateArguments,
// CreateDomains). A virtual call from a constructor would not reach the derived factory.
template <class T, class... A>
std::unique_ptr<T> New(A&&... args) {
    auto p = std::make_unique<T>(std::forward<A>(args)...);
    if constexpr (requires { p->Construct(); }) p->Construct();
    return p;
}

}  // namespace Tarnwell::Names::Variables
