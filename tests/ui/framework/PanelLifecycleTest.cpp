// The panel base's life cycle: its table of bus handlers is attached exactly while the panel is
// shown, whatever drives it (enabling, an element, a popup), through hides, destruction and the
// pool; and the registry of live panels by name.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/events/EventDispatcher.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneFile.h"
#include "platform/ui/Popup.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/Registration.h"

namespace ui::test {
namespace {

// A small panel counts what reaches it, and the tests compare the totals after driving it through
// the world, its popup element, the pool and the event bus. The parameterised test runs a list of
// operations for one way of driving the panel, then destroys it and raises the events again to
// prove that nothing stayed attached. The other tests cover a duplicate handler, lookup of live
// panels by name, the scene load call and widgets by index. Counters live on the test's stack
// while the world belongs to the fixture, so the panels have to be destroyed before a test
// returns.
constexpr std::string_view kLifeEvent = "LifeCycleTestEvent";
constexpr std::string_view kLateEvent = "LifeCycleTestLateEvent";

struct LifeCounters {
    int heard = 0;
    int lateHeard = 0;
    int hides = 0;
    int reconnects = 0;
    int levelChanges = 0;
};

// Components are created through the registry, which passes no arguments, so the counters travel
// through this pointer. It is set only while Make builds a panel; a LifePanel created at another
// time would hold null counters.
LifeCounters* g_lifeCounters = nullptr;

class LifePanel : public BaseUIPanel {
public:
    LifeCounters* counters = g_lifeCounters;

    // The handlers capture the counters and not the panel, so one left on the bus after the
    // panel's destruction would show up as a wrong count instead of touching a dead object.
    void AddLate() { AddListener(kLateEvent, [c = counters] { ++c->lateHeard; }); }
    void AddLife() { AddListener(kLifeEvent, [c = counters] { ++c->heard; }); }
    // Another callable than the stored one.
    void RemoveLifeWithOtherCallable() { RemoveListener(kLifeEvent, [] {}); }
    void PoolStart() override {
        // A pooled panel's table was emptied on return: it registers again.
        if (ListenerNames().empty()) AddLife();
    }
    void OnLevelChange() override { ++counters->levelChanges; }

protected:
    void Awake() override {
        BaseUIPanel::Awake();
        AddLife();
    }
    void OnHide() override { ++counters->hides; }
    void UpdateByReconnect() override { ++counters->reconnects; }
};

// Registers under a key that differs from its class name, which separates lookup by name from
// lookup by class.
class RenamedPanel : public BaseUIPanel {
public:
    std::string GetSpecialName() const override { return "CustomKey"; }
};

// With Enable, the panel follows the active state of its object; with the others, an element on
// the same object shows and hides it, and ElementHidden starts out hidden.
enum class LifeDriver { Enable, Element, ElementHidden, Popup };
// Raise sends both life events and Login sends the reconnect event. PoolOut and PoolIn play the
// pool's steps by hand.
enum class Op { Frame, Show, Hide, Raise, Login, AddLate, RemoveOther, PoolOut, PoolIn, Destroy };

struct LifeCase {
    const char* name;
    LifeDriver driver;
    std::vector<Op> ops;
    // These four are the totals expected once the whole sequence has run.
    int heard;
    int lateHeard;
    int hides;
    int reconnects;
};

std::string LifeTemplate(LifeDriver d) {
    switch (d) {
        case LifeDriver::Enable: return R"({"name": "Life", "components": [{"type": "LifePanel"}]})";
        case LifeDriver::Element:
            return R"({"name": "Life", "components": [{"type": "PopupElement"}, {"type": "LifePanel"}]})";
        case LifeDriver::ElementHidden:
            return R"({"name": "Life", "components": [{"type": "PopupElement", "fields": {"startHidden": true}}, {"type": "LifePanel"}]})";
        case LifeDriver::Popup: return R"({"name": "Life", "components": [{"type": "Popup"}, {"type": "LifePanel"}]})";
    }
    return {};
}

class PanelWorld : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUIComponents();
        engine::ComponentRegistry::Global().Register<LifePanel>("LifePanel");
        engine::ComponentRegistry::Global().Register<RenamedPanel>("RenamedPanel");
        world.AddScene("LifeScene");
    }
    LifePanel& Make(LifeDriver d, LifeCounters& counters) {
        // Set before the template is built, because a panel reads the pointer in its field
        // initialiser.
        g_lifeCounters = &counters;
        engine::GameObject& t = engine::BuildTemplate(world.World(), LifeTemplate(d), "Life.prefab");
        engine::GameObject& o = world.World().Instantiate(t);
        g_lifeCounters = nullptr;
        return *o.GetComponent<LifePanel>();
    }
    sim::test::TestWorld world;
};

class PanelLifecycle : public PanelWorld, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(PanelLifecycle, HandlersAttachedOnlyWhileShown) {
    const LifeCase& c = GetParam();
    LifeCounters counters;
    LifePanel& panel = Make(c.driver, counters);
    // Destroy may come in mid-sequence, so this reference is tested before the object is used for
    // the lookup below and for the final cleanup.
    engine::Ref<engine::GameObject> object(&panel.GetGameObject());
    const bool byElement = c.driver != LifeDriver::Enable;
    // Null for the Enable driver, whose template has no element; byElement keeps it from being
    // used there.
    auto* element = object->GetComponent<engine::PopupElement>();
    for (Op op : c.ops) {
        // Looked up again for each operation and null after Destroy, so in a sequence the
        // operations that use the panel or its object have to come before Destroy.
        LifePanel* p = object ? object->GetComponent<LifePanel>() : nullptr;
        switch (op) {
            case Op::Frame: world.Frame(); break;
            case Op::Show:
                if (byElement) element->Show(true); else object->SetActive(true);
                break;
            case Op::Hide:
                if (byElement) element->Hide(true); else object->SetActive(false);
                break;
            case Op::Raise:
                core::EventDispatcher::Instance().Dispatcher(kLifeEvent);
                core::EventDispatcher::Instance().Dispatcher(kLateEvent);
                break;
            case Op::Login: core::EventDispatcher::Instance().Dispatcher(BaseUIPanel::kReconnectEvent); break;
            case Op::AddLate: p->AddLate(); break;
            case Op::RemoveOther: p->RemoveLifeWithOtherCallable(); break;
            case Op::PoolOut:
                // For an Enable panel, deactivation is what hides it, so it comes before the reset
                // that empties the table. PooledEnablePanelHidesOnReturnAndShowsOnReuse expects
                // one hide, a first raise nobody hears, and a second one heard after PoolIn has
                // registered the handler again.
                object->SetActive(false);
                p->ResetObj();
                break;
            case Op::PoolIn:
                object->SetActive(true);
                p->PoolStartImmediately();
                p->PoolStart();
                break;
            case Op::Destroy: world.World().DestroyImmediate(*object); break;
        }
    }
    EXPECT_EQ(counters.heard, c.heard);
    EXPECT_EQ(counters.lateHeard, c.lateHeard);
    // Compared before the cleanup below, since destroying a shown panel hides it once more; that
    // hide is not part of the expected numbers.
    EXPECT_EQ(counters.hides, c.hides);
    EXPECT_EQ(counters.reconnects, c.reconnects);
    if (object) world.World().DestroyImmediate(*object);
    // Nothing of the panel stays on the bus.
    core::EventDispatcher::Instance().Dispatcher(kLifeEvent);
    core::EventDispatcher::Instance().Dispatcher(kLateEvent);
    EXPECT_EQ(counters.heard, c.heard);
    EXPECT_EQ(counters.lateHeard, c.lateHeard);
}

using O = Op;
// The numbers stand for heard, lateHeard, hides and reconnects. In the first case three raises
// surround one hide and one show: the middle raise is missed, which gives 2 heard and 1 hide. In
// ShownPooledPopupReusedAttachesOnce only the raise after Show counts, as reactivating the object
// does not show an element's panel.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PanelLifecycle,
    ::testing::Values(
        LifeCase{"EnablePanelShowsOnEnableHidesOnDisable", LifeDriver::Enable,
                 {O::Raise, O::Hide, O::Raise, O::Show, O::Raise}, 2, 0, 1, 0},
        LifeCase{"EnablePanelStartDoesNothing", LifeDriver::Enable, {O::Frame, O::Raise}, 1, 0, 0, 0},
        LifeCase{"VisibleElementShowsAtStart", LifeDriver::Element, {O::Raise, O::Frame, O::Raise}, 1, 0, 0, 0},
        LifeCase{"HiddenElementHearsNothingUntilShown", LifeDriver::ElementHidden,
                 {O::Frame, O::Raise, O::Show, O::Raise}, 1, 0, 0, 0},
        LifeCase{"ShowingTwiceAttachesOnce", LifeDriver::Element, {O::Frame, O::Show, O::Show, O::Raise}, 1, 0, 0, 0},
        LifeCase{"HidingANeverShownPanelRunsNoOnHide", LifeDriver::ElementHidden, {O::Hide, O::Frame, O::Hide}, 0, 0, 0, 0},
        LifeCase{"HideAndShowAgain", LifeDriver::Popup, {O::Frame, O::Hide, O::Raise, O::Show, O::Raise}, 1, 0, 1, 0},
        LifeCase{"AddedWhileShownHeardAtOnce", LifeDriver::Element, {O::Frame, O::AddLate, O::Raise}, 1, 1, 0, 0},
        LifeCase{"AddedWhileHiddenHeardFromNextShow", LifeDriver::ElementHidden,
                 {O::AddLate, O::Raise, O::Show, O::Raise}, 1, 1, 0, 0},
        LifeCase{"RemovedWhileHiddenNotAttachedAtShow", LifeDriver::Element,
                 {O::Frame, O::Hide, O::RemoveOther, O::Show, O::Raise}, 0, 0, 1, 0},
        LifeCase{"RemoveWithAnotherCallableDetachesTheStoredOne", LifeDriver::Element,
                 {O::Frame, O::RemoveOther, O::Raise, O::Hide, O::Show, O::Raise}, 0, 0, 1, 0},
        LifeCase{"ShownPooledPopupReusedAttachesOnce", LifeDriver::Popup,
                 {O::Frame, O::PoolOut, O::Raise, O::PoolIn, O::Raise, O::Show, O::Raise}, 1, 0, 0, 0},
        LifeCase{"ShownPooledElementReusedTwice", LifeDriver::Element,
                 {O::Frame, O::PoolOut, O::PoolIn, O::Show, O::PoolOut, O::PoolIn, O::Show, O::Raise}, 1, 0, 0, 0},
        LifeCase{"PooledEnablePanelHidesOnReturnAndShowsOnReuse", LifeDriver::Enable,
                 {O::PoolOut, O::Raise, O::PoolIn, O::Raise}, 1, 0, 1, 0},
        LifeCase{"DestroyingAShownPanelHidesAndDetaches", LifeDriver::Element, {O::Frame, O::Destroy, O::Raise}, 0, 0, 1, 0},
        LifeCase{"DestroyingAHiddenPanelRunsNoOnHide", LifeDriver::ElementHidden, {O::Destroy, O::Raise}, 0, 0, 0, 0},
        LifeCase{"ReconnectReachesOnlyShownPanels", LifeDriver::ElementHidden, {O::Login, O::Show, O::Login}, 0, 0, 0, 1}),
    [](const ::testing::TestParamInfo<LifeCase>& p) { return std::string(p.param.name); });

TEST_F(PanelWorld, SecondHandlerForANameFailsAndKeepsTheFirst) {
    LifeCounters counters;
    LifePanel& panel = Make(LifeDriver::Enable, counters);
    // Caught by hand because the message is checked as well as the type.
    try {
        panel.AddLife();
        FAIL() << "a second handler under one name was taken";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "该事件已经被注册：" + std::string(kLifeEvent));
    }
    core::EventDispatcher::Instance().Dispatcher(kLifeEvent);
    // One dispatch counts once, so the rejected handler was not attached beside the first.
    EXPECT_EQ(counters.heard, 1);
    world.World().DestroyImmediate(panel.GetGameObject());
}

TEST_F(PanelWorld, RegistryByNameAndClass) {
    LifeCounters counters;
    LifePanel& first = Make(LifeDriver::Enable, counters);
    EXPECT_EQ(UIPanelManager::GetPanel<LifePanel>(), &first);
    LifePanel& second = Make(LifeDriver::Enable, counters);
    EXPECT_EQ(UIPanelManager::GetPanel<LifePanel>(), &second);  // the one made last
    world.World().DestroyImmediate(first.GetGameObject());
    // Destroying either removes the entry, though the other one lives.
    EXPECT_EQ(UIPanelManager::GetPanel<LifePanel>(), nullptr);
    EXPECT_EQ(UIPanelManager::GetPanel<RenamedPanel>(), nullptr);

    engine::GameObject& o = world.World().CreateObject("Renamed");
    RenamedPanel& renamed = o.AddComponent<RenamedPanel>();
    EXPECT_EQ(UIPanelManager::GetPanel("CustomKey"), &renamed);
    EXPECT_EQ(UIPanelManager::GetPanel<RenamedPanel>(), nullptr);
    // The second LifePanel is still alive here, yet its name finds nothing, and the renamed panel
    // has not taken that name either.
    EXPECT_EQ(UIPanelManager::GetPanel("LifePanel"), nullptr);
    world.World().DestroyImmediate(second.GetGameObject());
    world.World().DestroyImmediate(o);
}

TEST_F(PanelWorld, EveryRegisteredPanelHearsTheSceneLoad) {
    LifeCounters counters;
    LifePanel& kept = Make(LifeDriver::Enable, counters);
    // A Single load would otherwise destroy the panel with its scene before the count could be
    // read.
    world.World().KeepAcrossLoads(kept.GetGameObject());
    world.AddScene("NextScene");  // an additive load: heard too
    // Read after the additive load, so that the next check measures the Single load alone; the
    // check that it is at least 1 proves the additive load was heard.
    const int before = counters.levelChanges;
    world.World().LoadScene("NextScene", engine::LoadMode::Single);
    EXPECT_EQ(counters.levelChanges, before + 1);
    EXPECT_GE(before, 1);
    world.World().DestroyImmediate(kept.GetGameObject());
}

TEST_F(PanelWorld, BuilderWidgetsByIndex) {
    // The list names children by their id, and a widget's index is its position in that list: 0 is
    // "a", 1 is "b", and 2 is the first index out of range.
    const char* text = R"({"name": "Bound", "components": [{"type": "UIElementBuilder", "fields": {"gameobjectList": ["a", "b"]}}],
        "children": [{"name": "A", "id": "a"}, {"name": "B", "id": "b"}]})";
    engine::GameObject& t = engine::BuildTemplate(world.World(), text, "Bound.prefab");
    engine::GameObject& o = world.World().Instantiate(t);
    const auto* builder = o.GetComponent<UIElementBuilder>();
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->Widget(1).Name(), "B");
    // The parent is the instance and not the template, so the references were carried over to the
    // copied children.
    EXPECT_EQ(builder->Widget(0).Parent(), &o);
    EXPECT_THROW((void)builder->Widget(2), std::out_of_range);
    world.World().DestroyImmediate(o);
}

}  // namespace
}  // namespace ui::test
