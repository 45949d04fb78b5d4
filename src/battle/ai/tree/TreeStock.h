#pragma once
// What a stocked tree asset keeps (TreeAsset::Stock): its tree read once and never run, the
// places of that copy's editable fields, and trees read ahead for behaviours to take; and what a
// behaviour keeps with a tree it took, so that reading the same asset again resets its tasks in
// their own storage. Internal to the tree runtime.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/ai/tree/Behavior.h"
#include "battle/ai/tree/Task.h"

namespace battle::ai {

// One editable field of a task of the pristine copy, in the order its class declares them, with
// the value a read gave it (a copy: a class may declare a local that it turns into its field).
struct FieldSlot {
    enum class Kind : std::uint8_t { Int, Bool, Float, String, Enum, Ints, Refs, Curve, Strings, Inspected };
    Kind kind = Kind::Int;
    const char* name = "";
    int number = 0;  // Int and Enum
    bool flag = false;
    float real = 0.0f;
    std::string text;
    std::vector<int> ints;
    std::vector<std::string> texts;
    std::vector<std::size_t> refs;  // places of the referenced tasks in the walk
    AnimationCurve curve;
};

// Room for the storage of a tree's fields while its tasks are made anew.
struct TreeStash {
    std::vector<Task*> order;  // the tree's tasks, walked as the pristine copy's
    std::vector<std::vector<std::unique_ptr<Task>>> children;
    std::vector<std::string> strings;
    std::vector<std::vector<int>> ints;
    std::vector<std::vector<std::string>> stringLists;
    std::vector<std::vector<Task*>> refs;
    std::vector<AnimationCurve> curves;
};

struct TreeStock {
    BehaviorSource pristine;
    std::vector<Task*> order;           // pristine tasks: each owned slot walked depth first
    std::vector<FieldSlot> slots;       // every task's fields, task after task
    std::vector<std::size_t> slotStart;  // task i's fields are slots[slotStart[i], slotStart[i + 1])
    // What a stash needs room for.
    std::size_t strings = 0, ints = 0, stringLists = 0, refs = 0, curves = 0;

    struct Spare {
        BehaviorSource source;
        std::unique_ptr<TreeStash> stash;
    };
    std::vector<Spare> spares;

    [[nodiscard]] std::unique_ptr<TreeStash> MakeStash() const;
};

}  // namespace battle::ai
