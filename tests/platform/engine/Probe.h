/*
 * Callbacks from all probes go into one shared list, so its lines show the order in which they ran
 * across objects. The fixture empties that list around each test and drives a World by hand: a
 * frame first advances the clock, then runs.
 */
#pragma once
// A behaviour that records its callbacks as "<object>.<callback>", for order tables.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace engine::test {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class Probe : public Behaviour {
public:
    std::string label;  // defaults to the object's name
    std::function<void(Probe&, const char*)> hook;

    static void DescribeFields(FieldList<Probe>& f) { f.Add("label", &Probe::label); }

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    // The line is recorded before the hook runs, so callbacks triggered by the hook appear after
    // it.
    void Note(const char* what) {
        Journal().push_back((label.empty() ? GetGameObject().Name() : label) + "." + what);
        if (hook) hook(*this, what);
    }
};

// Fresh journal, a manual clock and a World per test.
class WorldTest : public ::testing::Test {
protected:
    WorldTest() { Journal().clear(); }
    ~WorldTest() override { Journal().clear(); }

    void Frame(double seconds = 0.02) {
        clock.Advance(seconds);
        world.RunFrame();
    }
    // Swapping leaves the journal empty, so the next call returns only newer lines.
    std::vector<std::string> TakeJournal() {
        std::vector<std::string> out;
        out.swap(Journal());
        return out;
    }

    // Must stay declared before world, which is constructed from it; members are initialised in
    // declaration order.
    ManualClock clock;
    World world{clock};
};

using Lines = std::vector<std::string>;

}  // namespace engine::test
