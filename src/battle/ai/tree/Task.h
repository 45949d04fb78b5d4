#pragma once
// The task classes of a behaviour tree. A tree is a plain hierarchy of task objects owned by its
// BehaviorSource; the manager flattens it into index lists and runs it by index, so tasks never
// hold pointers to each other except through `children` (owned by the source).
//
// Editable fields are declared once in VisitFields: the JSON and binary readers fill them from
// the same declaration (type short name + field name is the key of both forms).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace battle::ai {

enum class TaskStatus : int { Inactive = 0, Failure = 1, Success = 2, Running = 3 };
enum class AbortType : int { None = 0, Self = 1, LowerPriority = 2, Both = 3 };

const char* TaskStatusName(TaskStatus status);

class Behavior;
class Task;

// An engine animation curve as tree assets store it.
struct AnimationCurve {
    struct Keyframe {
        float time = 0, value = 0, inTangent = 0, outTangent = 0;
        bool operator==(const Keyframe&) const = default;
    };
    std::vector<Keyframe> keys;
    int preWrapMode = 0;
    int postWrapMode = 0;
    bool operator==(const AnimationCurve&) const = default;
};

// Whether a referenced task's class fits the field (a reference that does not fit is dropped).
using TaskFits = bool (*)(const Task&);

// One declaration per editable field. typeName is the short name of the field's declared type
// ("Int32", "Boolean", an enum's own name).
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Int(const char* name, int& value) = 0;
    virtual void Bool(const char* name, bool& value) = 0;
    virtual void Float(const char* name, float& value) = 0;
    virtual void String(const char* name, std::string& value) = 0;
    // An enumeration stored by member name (JSON) or number (binary).
    virtual void Enum(const char* typeName, const char* name, int& value, std::span<const char* const> members) = 0;
    // A list of ints ("List`1" + name).
    virtual void IntList(const char* name, std::vector<int>& value) = 0;
    // A list of enumeration members ("List`1" + name): names in JSON, numbers in binary.
    virtual void EnumList(const char* typeName, const char* name, std::vector<int>& value,
                          std::span<const char* const> members) = 0;
    // A reference to another task of the tree (by id in JSON, by task index in binary), resolved
    // after the whole tree is read; an array of such references ("Interrupt[]").
    virtual void TaskRefList(const char* arrayTypeName, const char* elementTypeName, const char* name,
                             std::vector<Task*>& value, TaskFits fits) = 0;
    // One reference to another task (typeName + name: an id in JSON, a task index in binary),
    // kept in value as a list of at most one.
    virtual void TaskRef(const char* /*typeName*/, const char* /*name*/, std::vector<Task*>& /*value*/,
                         TaskFits /*fits*/) {}
    // An animation curve ("AnimationCurve" + name).
    virtual void Curve(const char* name, AnimationCurve& value) = 0;
    // Arrays of strings ("String[]" + name) and of ints ("Int32[]" + name), laid out in binary
    // as lists under the array type.
    virtual void StringArray(const char* /*name*/, std::vector<std::string>& /*value*/) {}
    virtual void IntArray(const char* /*name*/, std::vector<int>& /*value*/) {}
    // A task owned by the field (an inspected task): its class name and its own fields.
    virtual void InspectedTask(const char* typeName, const char* name, std::unique_ptr<Task>& value) = 0;
};

struct NodeData {
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    std::string friendlyName;
    std::string comment;
    bool isBreakpoint = false;
    bool collapsed = false;
    int colorIndex = 0;
    std::vector<std::string> watchedFieldNames;
    bool isReevaluating = false;
    TaskStatus executionStatus = TaskStatus::Inactive;
};

class Task {
public:
    Task() = default;
    virtual ~Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    NodeData nodeData;
    Behavior* owner = nullptr;
    int id = -1;
    std::string friendlyName;
    bool instant = true;
    int referenceID = -1;
    bool disabled = false;
    // The full class name the task was created under (kept for logs and placeholders).
    std::string typeName;

    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual TaskStatus OnUpdate() { return TaskStatus::Success; }
    virtual void OnEnd() {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnConditionalAbort() {}
    [[nodiscard]] virtual float GetPriority() { return 0.0f; }
    [[nodiscard]] virtual float GetUtility() { return 0.0f; }
    virtual void OnBehaviorRestart() {}
    virtual void OnBehaviorComplete() {}
    virtual void OnReset() {}

    virtual void VisitFields(FieldVisitor& /*visitor*/) {}

    [[nodiscard]] virtual bool IsParent() const { return false; }
    [[nodiscard]] virtual bool IsComposite() const { return false; }
    [[nodiscard]] virtual bool IsConditional() const { return false; }
};

class ParentTask : public Task {
public:
    std::vector<std::unique_ptr<Task>> children;

    [[nodiscard]] bool IsParent() const final { return true; }
    [[nodiscard]] virtual int MaxChildren() const { return 0x7FFFFFFF; }
    [[nodiscard]] virtual bool CanRunParallelChildren() const { return false; }
    [[nodiscard]] virtual int CurrentChildIndex() const { return 0; }
    [[nodiscard]] virtual bool CanExecute() const { return true; }
    virtual TaskStatus Decorate(TaskStatus status) { return status; }
    [[nodiscard]] virtual bool CanReevaluate() const { return false; }
    virtual bool OnReevaluationStarted() { return false; }
    virtual void OnReevaluationEnded(TaskStatus /*status*/) {}
    virtual void OnChildExecuted(TaskStatus /*status*/) {}
    virtual void OnChildExecutedAt(int /*childIndex*/, TaskStatus /*status*/) {}
    virtual void OnChildStarted() {}
    virtual void OnChildStartedAt(int /*childIndex*/) {}
    virtual TaskStatus OverrideStatus(TaskStatus status) { return status; }
    virtual TaskStatus OverrideStatusOnInterrupt() { return TaskStatus::Running; }
    virtual void OnConditionalAbortAt(int /*childIndex*/) {}

    void AddChild(std::unique_ptr<Task> child, int index);
};

class Composite : public ParentTask {
public:
    AbortType abortType = AbortType::None;
    [[nodiscard]] bool IsComposite() const final { return true; }
    void VisitFields(FieldVisitor& visitor) override;
};

class Decorator : public ParentTask {
public:
    [[nodiscard]] int MaxChildren() const override { return 1; }
};

class Action : public Task {};

class Conditional : public Task {
public:
    [[nodiscard]] bool IsConditional() const final { return true; }
};

// The editor's entry node: never run.
class EntryTask : public ParentTask {
public:
    [[nodiscard]] int MaxChildren() const override { return 1; }
};

// Placeholders for classes the program does not know: the tree still loads, and the task does
// nothing but succeed.
class UnknownTask : public Task {
public:
    std::string jsonText;  // the task's own JSON text, kept as read
};
class UnknownParentTask : public ParentTask {};

}  // namespace battle::ai
