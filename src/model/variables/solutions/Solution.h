#pragma once
#include <memory>

#include "model/events/Event.h"
#include "model/names/INamed.h"
#include "model/variables/graph/VariableSystem.h"

namespace Tarnwell::Names {
class INameTranslator;
}
namespace Tarnwell::Names::Variables {
class VariableSystem;
class VariableSystemProjector;
}  // namespace Tarnwell::Names::Variables
namespace Tarnwell::Results {
class ResultSystem;
class ResultSystemProjector;
struct ResultDomainChangeArgs;
}  // namespace Tarnwell::Results
namespace Tarnwell::Tasks {
class TaskServer;
class TaskList;
}  // namespace Tarnwell::Tasks

namespace Tarnwell::Solutions {

// The per-model bundle of a project: its variable system with its projector, its result system
// with its projector, and its task list; through it diagrams, editors and the shell reach the
// model. The two projectors show the same sub-model. The systems are not activated here: the
// shell activates the variable system, then the result system.
class Solution {
public:
    virtual ~Solution();
    Solution(const Solution&) = delete;
    Solution& operator=(const Solution&) = delete;

    // Makes the parts in order through the factories; a virtual call from the constructor would
    // not reach them.
    void Construct();

    Names::INameSystem& NameSystem() const { return *nameSystem_; }
    // The model's variables: one variable space per diagram.
    virtual Names::Variables::VariableSystem& GetVariableSystem() const { return *variableSystem_; }
    Names::Variables::VariableSystemProjector& VariableProjector() const { return *variableProjector_; }
    Names::INameTranslator& Translator() const { return *translator_; }
    Results::ResultSystem& ResultSystem() const { return *resultSystem_; }
    Results::ResultSystemProjector& ResultProjector() const { return *resultProjector_; }
    Tasks::TaskServer& TaskServer() const { return *taskServer_; }
    Tasks::TaskList& TaskList() const;

    // Once; a second call does nothing.
    void Dispose();
    bool IsDisposed() const { return disposed_; }

protected:
    explicit Solution(Names::INameSystem& nameSystem);

    virtual std::unique_ptr<Names::Variables::VariableSystem> CreateVariableSystem() = 0;
    virtual std::unique_ptr<Names::INameTranslator> CreateTranslator(Names::Variables::VariableSystem& system) = 0;
    virtual std::unique_ptr<Results::ResultSystem> CreateResultSystem(Names::INameTranslator& translator) = 0;
    // The explicit disposal; nothing here.
    virtual void Dispose(bool disposing);

private:
    void OnVariableDomainChanged();
    void OnResultDomainChanged();

    Names::INameSystem* nameSystem_;
    std::unique_ptr<Names::Variables::VariableSystem> variableSystem_;
    Names::Variables::VariableSystemProjector* variableProjector_ = nullptr;
    std::unique_ptr<Names::INameTranslator> translator_;
    std::unique_ptr<Results::ResultSystem> resultSystem_;
    Results::ResultSystemProjector* resultProjector_ = nullptr;
    std::unique_ptr<Tasks::TaskServer> taskServer_;
    Events::Subscription variableDomainChanged_;
    Events::Handler<Results::ResultDomainChangeArgs> resultDomainChanged_;
    bool disposed_ = false;
};

// The shell's solution: the whole model over the project's names, its name translator and the
// basic result system.
class BasicSolution : public Solution {
public:
    // Made and constructed.
    static std::unique_ptr<BasicSolution> Make(Names::INameSystem& nameSystem);

protected:
    using Solution::Solution;
    std::unique_ptr<Names::Variables::VariableSystem> CreateVariableSystem() override;
    std::unique_ptr<Names::INameTranslator> CreateTranslator(Names::Variables::VariableSystem& system) override;
    std::unique_ptr<Results::ResultSystem> CreateResultSystem(Names::INameTranslator& translator) override;
};

}  // namespace Tarnwell::Solutions
