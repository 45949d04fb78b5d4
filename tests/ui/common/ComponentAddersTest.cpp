// Components added by class name as their object is created: the order, the holder first, the
// message after adding, and the adder gone two frames after it started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/characters/PropertyHolder.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Logger.h"
#include "platform/engine/SceneFile.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "ui/common/ComponentAdders.h"
#include "ui/common/Notifications.h"
#include "ui/framework/Registration.h"

namespace ui::test {
namespace {

// Written by the components below as they wake and are told, so its order is the order of those
// calls. It outlives a test, which is why SetUp clears it.
std::vector<std::string> g_addLog;

// Logs two different entries, so that a case can tell waking from the later message that only an
// IAwakeAfterAutoAdd component can receive.
class AddedFirst final : public engine::Behaviour, public IAwakeAfterAutoAdd {
protected:
    void Awake() override { g_addLog.push_back("AddedFirst"); }
    void AwakeAfterAutoAdd() override { g_addLog.push_back("told AddedFirst"); }
};

class AddedSecond final : public engine::Behaviour {
protected:
    void Awake() override { g_addLog.push_back("AddedSecond"); }
};

class ComponentAdders : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUIComponents();
        RegisterCommonPopups();
        // The templates name these classes as text, so the registry has to know them before Build
        // is called.
        auto& r = engine::ComponentRegistry::Global();
        r.TypeOf<AddedFirst>();
        r.TypeOf<AddedSecond>();
        r.TypeOf<battle::PropertyHolder>();
        g_addLog.clear();
        world.AddScene("Adders");
    }
    // Takes the JSON of a single component and wraps it in a one-object scene. A root that comes
    // back as a template is instantiated, and otherwise the root itself is used, so the caller
    // gets a live object either way.
    engine::GameObject& Build(const std::string& component) {
        const std::string json = R"({"objects": [{"name": "Panel", "components": [)" + component + "]}]}";
        const auto roots = engine::BuildSceneObjects(world.World(), json, "Adders.scene");
        if (roots.size() != 1) throw std::runtime_error("one object expected");
        return roots[0]->IsTemplate() ? world.World().Instantiate(*roots[0]) : *roots[0];
    }
    template <class T>
    static int Position(engine::GameObject& o) {
        // The index of the first component that is a T or derives from it, or -1 when there is
        // none.
        const auto all = o.GetComponents<engine::Component>();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (dynamic_cast<T*>(all[i])) return static_cast<int>(i);
        }
        return -1;
    }
    sim::test::TestWorld world;
};

TEST_F(ComponentAdders, AutoAddPutsTheHolderFirstTellsTheObjectAndLeavesTwoFramesLater) {
    // PropertyHolder is second in the list yet must end up ahead of AddedSecond, while the other
    // two keep their listed order. The log shows the message coming after both have woken, not
    // between them.
    engine::GameObject& o = Build(
        R"({"type": "AutoAddComponent", "fields": {"componentNameList": ["AddedSecond", "PropertyHolder", "AddedFirst"]}})");
    EXPECT_LT(Position<battle::PropertyHolder>(o), Position<AddedSecond>(o));
    EXPECT_LT(Position<AddedSecond>(o), Position<AddedFirst>(o));
    EXPECT_EQ(g_addLog, (std::vector<std::string>{"AddedSecond", "AddedFirst", "told AddedFirst"}));
    // The adder is still there after one frame and gone by the end of the third; the state after
    // the second is not checked.
    world.Frame();
    EXPECT_NE(o.GetComponent<AutoAddComponent>(), nullptr);
    world.Frame();
    world.Frame();
    EXPECT_EQ(o.GetComponent<AutoAddComponent>(), nullptr);
    EXPECT_NE(o.GetComponent<AddedFirst>(), nullptr) << "what it added stays";
}

TEST_F(ComponentAdders, PanelInitAddsItsClassesInOrderAndAnUnknownNameFailsItsCreation) {
    engine::GameObject& o = Build(R"({"type": "PanelInit", "fields": {"initComponentName": ["AddedFirst", "AddedSecond"]}})");
    EXPECT_EQ(g_addLog, (std::vector<std::string>{"AddedFirst", "AddedSecond"})) << "no message from PanelInit";
    EXPECT_LT(Position<AddedFirst>(o), Position<AddedSecond>(o));
    std::vector<std::string> failures;
    // Everything except plain Log messages counts, warnings included. The hook refers to a local
    // vector, so it is removed as soon as the build is over.
    const auto hook = engine::Logger::AddHook([&failures](const std::string& message, const std::string&, engine::LogType type) {
        if (type != engine::LogType::Log) failures.push_back(message);
    });
    engine::GameObject& bad = Build(R"({"type": "PanelInit", "fields": {"initComponentName": ["AddedSecond", "NoSuchPart"]}})");
    engine::Logger::RemoveHook(hook);
    ASSERT_EQ(failures.size(), 1u) << "an unknown class fails the creation step";
    EXPECT_NE(failures[0].find("NoSuchPart"), std::string::npos) << failures[0];
    // The names are handled in turn, so the one before the unknown name was already added, and the
    // failure does not take it back.
    EXPECT_NE(bad.GetComponent<AddedSecond>(), nullptr);
}

}  // namespace
}  // namespace ui::test
