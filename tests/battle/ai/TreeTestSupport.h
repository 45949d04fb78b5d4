/*
 * Builds small behaviour trees from JSON text, fills them with tasks whose results the test
 * dictates, and records what finishes. RegisterTestTasks makes those tasks known by name to the
 * shared registry, T strings nest into a tree, and a Host ties one behaviour to the test's manager
 * and context. Recorder turns each pop into a line of text, while FindTask reaches a live task so
 * that a test can set or read its fields.
 */
#pragma once
// A headless scene for tree tests: a manual clock, a private Normal stream, an observer that
// records "name:status" for every pop per tick, and scripted test tasks.

#include <deque>
#include <string>
#include <vector>

#include "battle/ai/tree/BehaviorManager.h"
#include "battle/ai/tree/TaskRegistry.h"
#include "battle/ai/tree/TreeAsset.h"
#include "sim/math/TDRandom.h"

namespace aitest {

using namespace battle::ai;

using ManualContext = StreamTreeContext;

class Recorder final : public ITreeObserver {
public:
    void OnPop(const Behavior&, const Task& task, int, TaskStatus status) override {
        log.push_back(task.friendlyName + ":" + TaskStatusName(status));
    }
    std::vector<std::string> Take() {
        // A moved-from vector has unspecified content; the clear guarantees that the next Take
        // returns just the later pops.
        auto out = std::move(log);
        log.clear();
        return out;
    }
    std::vector<std::string> log;
};

// Returns the scripted statuses in turn, then the last one forever.
class ScriptAction final : public Action {
public:
    TaskStatus OnUpdate() override {
        ++updates;
        if (script.empty()) return TaskStatus::Success;
        // With Running, Success queued, the first update drops Running and the second returns
        // Success, which stays as the last entry and is repeated from then on.
        TaskStatus s = script.front();
        if (script.size() > 1) script.pop_front();
        return s;
    }
    void VisitFields(FieldVisitor& v) override {
        // The visitor sees the statuses as ints and may replace them; the deque is rebuilt from
        // whatever comes back, so an untouched list leaves the script as it was.
        std::vector<int> codes;
        for (TaskStatus t : script) codes.push_back(static_cast<int>(t));
        v.IntList("script", codes);
        script.clear();
        for (int c : codes) script.push_back(static_cast<TaskStatus>(c));
    }
    float GetUtility() override { return utility; }
    std::deque<TaskStatus> script;
    int updates = 0;
    float utility = 0.0f;
};

class FlagConditional final : public Conditional {
public:
    TaskStatus OnUpdate() override { return (flag && *flag) ? TaskStatus::Success : TaskStatus::Failure; }
    bool* flag = nullptr;
};

class CurveAction final : public Action {
public:
    void VisitFields(FieldVisitor& v) override { v.Curve("curve", curve); }
    AnimationCurve curve;
};

inline void RegisterTestTasks() {
    TaskRegistry::Instance().Register<CurveAction>("CurveAction");
    TaskRegistry::Instance().Register<ScriptAction>("ScriptAction");
    TaskRegistry::Instance().Register<FlagConditional>("FlagConditional");
}

// A JSON task object: type, name (friendly name, used in the log) and extra members.
inline std::string T(const std::string& type, const std::string& name, const std::string& extra = "",
                     const std::string& children = "") {
    std::string s = "{\"Type\":\"" + type + "\",\"Name\":\"" + name + "\"";
    // Both strings are pasted in unescaped: extra holds members without braces, children holds
    // comma-separated objects.
    if (!extra.empty()) s += "," + extra;
    if (!children.empty()) s += ",\"Children\":[" + children + "]";
    return s + "}";
}
inline std::string RT(const std::string& shortName) { return "TreeWright.Runtime.Tasks." + shortName; }

struct Host {
    explicit Host(BehaviorManager& m, ITreeContext& ctx) {
        behavior.manager = &m;
        behavior.context = &ctx;
        behavior.startWhenEnabled = false;
        behavior.restartWhenComplete = true;
        behavior.objectName = "Monster";
    }
    Behavior behavior;
    TreeAsset asset;
};

template <class T>
T* FindTask(BehaviorManager& m, const Behavior& b, const std::string& name) {
    for (Task* t : m.GetTaskList(b)) {
        // The first task with the name decides: if it is not a T the result is null, even when a
        // later task would match.
        if (t->friendlyName == name) return dynamic_cast<T*>(t);
    }
    return nullptr;
}

}  // namespace aitest
