#pragma once
#include "model/variables/graph/VariableSystem.h"

namespace Tarnwell::Solutions {

// The per-model bundle of a project: its variable system, result system and task list, through
// which diagrams, editors and the shell reach the model. Only what the diagrams use is declared
// so far.
class Solution {
public:
    virtual ~Solution() = default;
    Solution(const Solution&) = delete;
    Solution& operator=(const Solution&) = delete;

    // The model's variables: one variable space per diagram.
    virtual Names::Variables::VariableSystem& GetVariableSystem() const = 0;

protected:
    Solution() = default;
};

}  // namespace Tarnwell::Solutions
