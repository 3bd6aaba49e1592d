/*
 * Turns the events of projectors and projections into lines of text, added in the order they
 * arrive, so a test can compare whole sequences. The Watch overloads subscribe to every kind by
 * counting through the enum, and the handlers all append to the same list. KindName and NameOf
 * supply the words; WatchAll applies the overloads to a system and everything it currently holds.
 */
#include "model/variables/Trace.h"

namespace Tarnwell::Names::Variables::Testing {

// The enum value is the index, so the names must stay in enum order: value 0 gives
// ProjectedChanged and 8 gives DegeneratedChanged, the last valid one.
const char* KindName(ProjectorEvent k) {
    static const char* names[] = {"ProjectedChanged", "EnabledChanged",    "IncludedChanged",
                                  "ResolvedChanged",  "DefinedChanged",    "ConnectedChanged",
                                  "ReferencedChanged", "CompleteChanged", "DegeneratedChanged"};
    return names[static_cast<int>(k)];
}

// Two-step events sit in pairs, the announcing step first: 4 is ProjectorEnabling and 5 is
// ProjectorEnabled. From 12 on there are single changes only.
const char* KindName(ProjectionEvent k) {
    static const char* names[] = {"ProjectorAdding",           "ProjectorAdded",
                                  "ProjectorRemoving",         "ProjectorRemoved",
                                  "ProjectorEnabling",         "ProjectorEnabled",
                                  "ProjectorDisabling",        "ProjectorDisabled",
                                  "ProjectorIncluding",        "ProjectorIncluded",
                                  "ProjectorExcluding",        "ProjectorExcluded",
                                  "ProjectorResolvedChanged",  "ProjectorDefinedChanged",
                                  "ProjectorConnectedChanged", "ProjectorReferencedChanged",
                                  "ProjectorCompleteChanged",  "ProjectorDegeneratedChanged"};
    return names[static_cast<int>(k)];
}

const char* KindName(ProjectionRangeEvent k) {
    static const char* names[] = {"ProjectorRangeAdding",    "ProjectorRangeAdded",    "ProjectorRangeRemoving",
                                  "ProjectorRangeRemoved",   "ProjectorRangeEnabling", "ProjectorRangeEnabled",
                                  "ProjectorRangeDisabling", "ProjectorRangeDisabled", "ProjectorRangeIncluding",
                                  "ProjectorRangeIncluded",  "ProjectorRangeExcluding", "ProjectorRangeExcluded"};
    return names[static_cast<int>(k)];
}

// Needs its own table because positions differ from ProjectorEvent: ResolvedChanged is 1 here and
// 3 there.
const char* KindName(SystemProjectorEvent k) {
    static const char* names[] = {"ProjectedDomainChanged", "ResolvedChanged", "DefinedChanged",
                                  "ReferencedChanged",      "CompleteChanged", "DegeneratedChanged"};
    return names[static_cast<int>(k)];
}

// The root's text is empty, so it is written as S:<root>. The prefixes keep a space, a variable
// and an argument with the same text apart.
std::string NameOf(const VariableSpaceProjector& p) {
    const std::string n = p.Principal().ToString();
    return "S:" + (n.empty() ? std::string("<root>") : n);
}
std::string NameOf(const VariableProjector& p) { return "V:" + p.Principal().ToString(); }
std::string NameOf(const VariableArgumentProjector& p) { return "A:" + p.Principal().ToString(); }

template <class P>
void Trace::WatchProjector(P& p) {
    // The bound names the last enumerator; one added after it would go unwatched until the bound
    // moves.
    for (int k = 0; k <= static_cast<int>(ProjectorEvent::DegeneratedChanged); ++k) {
        const auto kind = static_cast<ProjectorEvent>(k);
        // The handler refers to the projector and to this trace, so both must stay in place while
        // the subscription lasts. The name is read when the event fires, giving lines such as
        // "V:D.a IncludedChanged".
        subscriptions_.push_back(p.Subscribe(kind, [this, &p, kind](Events::EventArgs&) {
            lines.push_back(NameOf(p) + " " + KindName(kind));
        }));
    }
}

template <class T, class P>
void Trace::Watch(Projection<T, P>& projection, const std::string& name) {
    for (int k = 0; k <= static_cast<int>(ProjectionEvent::ProjectorDegeneratedChanged); ++k) {
        const auto kind = static_cast<ProjectionEvent>(k);
        // The name is captured by value because callers pass temporaries, such as NameOf(p) +
        // ".Variables".
        subscriptions_.push_back(projection.Subscribe(kind, [this, name, kind](ProjectorEventArgs<P>& e) {
            lines.push_back(name + " " + KindName(kind) + " " + NameOf(*e.Projector));
        }));
    }
    for (int k = 0; k <= static_cast<int>(ProjectionRangeEvent::ProjectorRangeExcluded); ++k) {
        const auto kind = static_cast<ProjectionRangeEvent>(k);
        subscriptions_.push_back(
            projection.Subscribe(kind, [this, name, kind](ProjectorRangeEventArgs<ProjectorRange<T, P>>& e) {
                // A range becomes a single line, for example "sys.Variables ProjectorRangeAdding
                // [V:D.a, V:D.b]"; an empty range ends in "[]".
                std::string line = name + " " + KindName(kind) + " [";
                bool first = true;
                for (P* p : e.Range) {
                    line += (first ? "" : ", ") + NameOf(*p);
                    first = false;
                }
                lines.push_back(line + "]");
            }));
    }
}

void Trace::Watch(VariableSystemProjector& system) {
    for (int k = 0; k <= static_cast<int>(SystemProjectorEvent::DegeneratedChanged); ++k) {
        const auto kind = static_cast<SystemProjectorEvent>(k);
        subscriptions_.push_back(system.Subscribe(
            kind, [this, kind](Events::EventArgs&) { lines.push_back(std::string("sys ") + KindName(kind)); }));
    }
    Watch(system.SpaceProjection(), "sys.Spaces");
    Watch(system.VariableProjection(), "sys.Variables");
    Watch(system.ArgumentProjection(), "sys.Arguments");
}

void Trace::Watch(VariableSpaceProjector& p) {
    WatchProjector(p);
    // The prefix is built once, at the time of watching, unlike the projector's own lines.
    Watch(p.VariableProjection(), NameOf(p) + ".Variables");
    Watch(p.ArgumentProjection(), NameOf(p) + ".Arguments");
}

void Trace::Watch(VariableProjector& p) { WatchProjector(p); }
void Trace::Watch(VariableArgumentProjector& p) { WatchProjector(p); }

// Reaches only the projectors present at the call. Later arrivals show up in the projections'
// lines, but their own events need a separate Watch. Nothing checks for an earlier watch, so a
// second call would record events twice.
void Trace::WatchAll(VariableSystemProjector& system) {
    Watch(system);
    system.SpaceProjection().ForEach([this](VariableSpaceProjector& s) {
        Watch(s);
        s.VariableProjection().ForEach([this](VariableProjector& v) { Watch(v); });
        s.ArgumentProjection().ForEach([this](VariableArgumentProjector& a) { Watch(a); });
    });
}

// The template's body lives in this source, so callers elsewhere link against these
// instantiations; a further projection type needs its own line.
template void Trace::Watch(Projection<VariableSpace, VariableSpaceProjector>&, const std::string&);
template void Trace::Watch(Projection<Variable, VariableProjector>&, const std::string&);
template void Trace::Watch(Projection<VariableArgument, VariableArgumentProjector>&, const std::string&);

}  // namespace Tarnwell::Names::Variables::Testing
