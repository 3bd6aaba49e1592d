#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "model/actions/IActionLogger.h"
#include "model/events/Event.h"
#include "user-interface/project/ProjectSpecs.h"

namespace Tarnwell::Xml {
class XmlReader;
class XmlWriter;
}  // namespace Tarnwell::Xml

namespace Tarnwell::Results {
enum class ResultTaskMode : std::int32_t;
}  // namespace Tarnwell::Results

namespace Tarnwell::Projects {

// The names of the methods in project files; anything else is "Invalid argument: " and the text.
namespace ProjectMethodConverter {
std::string ToString(ProjectMethod method);
ProjectMethod FromString(std::string_view text);
// The method code of the simulation context: 0, 1, 2.
std::int32_t ToSimulationMethod(ProjectMethod method);
}  // namespace ProjectMethodConverter

namespace ProjectRandomnessConverter {
std::string ToString(ProjectRandomness randomness);
ProjectRandomness FromString(std::string_view text);
std::int32_t ToSimulationRandomness(ProjectRandomness randomness);
}  // namespace ProjectRandomnessConverter

// One value of a project's settings with its default, its events and its change hooks. A change
// to an equal value does nothing; a double that is not a number always changes.
#define TARNWELL_PROJECT_VALUE(Type, Member)                                              \
public:                                                                                  \
    Type Member() const { return Member##_; }                                            \
    void Set##Member(Type value);                                                        \
    virtual Type Default##Member() const;                                                \
    Events::Multicast<Events::EventArgs>& Member##Changing() { return Member##Changing_; } \
    Events::Multicast<Events::EventArgs>& Member##Changed() { return Member##Changed_; }   \
                                                                                         \
protected:                                                                               \
    virtual void On##Member##Changing(Events::EventArgs& e) { Member##Changing_.Invoke(e); } \
    virtual void On##Member##Changed(Events::EventArgs& e) { Member##Changed_.Invoke(e); }   \
                                                                                         \
private:                                                                                 \
    Type Member##_ = Type();                                                             \
    Events::Multicast<Events::EventArgs> Member##Changing_, Member##Changed_;

// How a project's model is simulated: the "parameters" element of the project file. Values are
// not checked: any time, step, count or seed is kept as given.
class ProjectParameters {
public:
    ProjectParameters();
    virtual ~ProjectParameters() = default;
    ProjectParameters(const ProjectParameters&) = delete;
    ProjectParameters& operator=(const ProjectParameters&) = delete;

    TARNWELL_PROJECT_VALUE(ProjectMethod, Method)
    TARNWELL_PROJECT_VALUE(ProjectRandomness, Randomness)
    TARNWELL_PROJECT_VALUE(std::int32_t, RandomSeed)
    TARNWELL_PROJECT_VALUE(double, StartTime)
    TARNWELL_PROJECT_VALUE(double, StopTime)
    TARNWELL_PROJECT_VALUE(double, DTime)
    TARNWELL_PROJECT_VALUE(std::int32_t, RunCount)

public:
    // Every value back to its default through its setter, between OnResetting and OnReset.
    void Reset();
    // "parameters" with a child for each value that differs from its default; nothing when none does.
    void WriteXml(Xml::XmlWriter& writer) const;
    // False when the reader is not at "parameters". Values are taken without events; a value not
    // given takes its default; a value that does not parse aborts the read with its error.
    bool ReadXml(Xml::XmlReader& reader);

protected:
    virtual void OnResetting() {}
    virtual void OnReset() {}
};

// The run settings of a project: the "run-specs" element of the project file.
class RunSpecs {
public:
    RunSpecs();
    virtual ~RunSpecs() = default;
    RunSpecs(const RunSpecs&) = delete;
    RunSpecs& operator=(const RunSpecs&) = delete;

    TARNWELL_PROJECT_VALUE(double, RunStep)
    TARNWELL_PROJECT_VALUE(std::int64_t, RunTick)
    TARNWELL_PROJECT_VALUE(Results::ResultTaskMode, TaskMode)
    TARNWELL_PROJECT_VALUE(std::int32_t, RunCount)
    TARNWELL_PROJECT_VALUE(bool, RunLive)

public:
    void Reset();
    void WriteXml(Xml::XmlWriter& writer) const;
    bool ReadXml(Xml::XmlReader& reader);

protected:
    virtual void OnResetting() {}
    virtual void OnReset() {}
};

#undef TARNWELL_PROJECT_VALUE

// The parameters whose changes are undoable in the logger (the project, not owned): each change
// is one action, a reset one group. The random seed is not recorded and cannot be undone.
class LoggingProjectParameters : public ProjectParameters {
public:
    explicit LoggingProjectParameters(Actions::IActionLogger* logger) : logger_(logger) {}
    Actions::IActionLogger* Logger() const { return logger_; }

protected:
    void OnMethodChanging(Events::EventArgs& e) override;
    void OnMethodChanged(Events::EventArgs& e) override;
    void OnRandomnessChanging(Events::EventArgs& e) override;
    void OnRandomnessChanged(Events::EventArgs& e) override;
    void OnStartTimeChanging(Events::EventArgs& e) override;
    void OnStartTimeChanged(Events::EventArgs& e) override;
    void OnStopTimeChanging(Events::EventArgs& e) override;
    void OnStopTimeChanged(Events::EventArgs& e) override;
    void OnDTimeChanging(Events::EventArgs& e) override;
    void OnDTimeChanged(Events::EventArgs& e) override;
    void OnRunCountChanging(Events::EventArgs& e) override;
    void OnRunCountChanged(Events::EventArgs& e) override;
    void OnResetting() override;
    void OnReset() override;

private:
    bool Recording() const { return logger_ && logger_->IsRecording(); }
    Actions::IActionLogger* logger_;
};

class LoggingRunSpecs : public RunSpecs {
public:
    explicit LoggingRunSpecs(Actions::IActionLogger* logger) : logger_(logger) {}
    Actions::IActionLogger* Logger() const { return logger_; }

protected:
    void OnRunStepChanging(Events::EventArgs& e) override;
    void OnRunStepChanged(Events::EventArgs& e) override;
    void OnRunTickChanging(Events::EventArgs& e) override;
    void OnRunTickChanged(Events::EventArgs& e) override;
    void OnTaskModeChanging(Events::EventArgs& e) override;
    void OnTaskModeChanged(Events::EventArgs& e) override;
    void OnRunCountChanging(Events::EventArgs& e) override;
    void OnRunCountChanged(Events::EventArgs& e) override;
    void OnRunLiveChanging(Events::EventArgs& e) override;
    void OnRunLiveChanged(Events::EventArgs& e) override;
    void OnResetting() override;
    void OnReset() override;

private:
    bool Recording() const { return logger_ && logger_->IsRecording(); }
    Actions::IActionLogger* logger_;
};

}  // namespace Tarnwell::Projects
