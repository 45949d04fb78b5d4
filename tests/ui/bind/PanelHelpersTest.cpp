// What the panel base writes for every panel: replies heard exactly while shown (or for the
// panel's life, or from a request until hiding) on the front-end it attached to, clicks and callbacks that stop with the panel,
// and the child lookup's one error text.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneFile.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "ui/bind/RenameFixture.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/FindChild.h"
#include "ui/framework/Registration.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

class ReplyPanel : public BaseUIPanel {
public:
    int whileShown = 0;
    int forLife = 0;
    int clicks = 0;
    int answers = 0;

    void OnName(const net::S2C_ChangeName&) { ++whileShown; }
    void OnAnswer(const net::S2C_Assoc&) { ++answers; }
    // A request of the panel's own: its answer is awaited until hiding.
    void Ask() { ListenForReply(&ReplyPanel::OnAnswer); }
    void Answered() { EndReply<net::S2C_Assoc>(); }
    using BaseUIPanel::AwaitsReply;
    void OnSpeaker(const net::S2C_ServerSpeaker&) { ++forLife; }
    void Click() { ++clicks; }
    // The base's helpers, for the test.
    using BaseUIPanel::FindChild;

protected:
    void Awake() override {
        BaseUIPanel::Awake();
        ListenReply(&ReplyPanel::OnName);
        ListenReplyForLife(&ReplyPanel::OnSpeaker);
        OnClick(FindChild<engine::Button>(GetGameObject(), "Inner/Btn"), &ReplyPanel::Click);
    }
};

class PanelHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUIComponents();
        engine::ComponentRegistry::Global().Register<ReplyPanel>("ReplyPanel");
        world.AddScene("HelperScene");
        BaseUIPanel::SetReplySource(&replies);
    }
    void TearDown() override { BaseUIPanel::SetReplySource(nullptr); }

    ReplyPanel& Make(bool popup) {
        const std::string driver = popup ? R"({"type": "PopupElement", "fields": {"startHidden": true}}, )" : "";
        const std::string text = R"({"name": "Helper", "components": [)" + driver + R"({"type": "ReplyPanel"}],
            "children": [{"name": "Inner", "children": [{"name": "Btn", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]}]})";
        engine::GameObject& t = engine::BuildTemplate(world.World(), text, "Helper.prefab");
        return *world.World().Instantiate(t).GetComponent<ReplyPanel>();
    }
    void Deliver() {
        replies.protocolMap.Dispatch(net::S2C_ChangeName{});
        replies.protocolMap.Dispatch(net::S2C_ServerSpeaker{});
    }
    std::size_t Listeners() const {
        return replies.protocolMap.ListenerCount<net::S2C_ChangeName>() + replies.protocolMap.ListenerCount<net::S2C_ServerSpeaker>();
    }

    net::NetSystemManager replies;
    sim::test::TestWorld world;
};

TEST_F(PanelHelpers, RepliesWhileShownAndForLife) {
    ReplyPanel& panel = Make(true);
    auto* element = panel.GetComponent<engine::PopupElement>();
    world.Frame();
    Deliver();  // hidden: only the life-long listener hears
    EXPECT_EQ(panel.whileShown, 0);
    EXPECT_EQ(panel.forLife, 1);
    element->Show(true);
    Deliver();
    EXPECT_EQ(panel.whileShown, 1);
    EXPECT_EQ(panel.forLife, 2);
    element->Show(true);  // shown twice: attached once
    EXPECT_EQ(Listeners(), 2u);
    element->Hide(true);
    Deliver();
    EXPECT_EQ(panel.whileShown, 1);
    EXPECT_EQ(panel.forLife, 3);
    EXPECT_EQ(panel.AttachedReplies(), 1u);
    world.World().DestroyImmediate(panel.GetGameObject());
    EXPECT_EQ(Listeners(), 0u) << "destruction takes every reply listener off";
}

TEST_F(PanelHelpers, RepliesComeOffTheFrontEndTheyWentOn) {
    ReplyPanel& panel = Make(false);  // shown by enabling
    world.Frame();
    EXPECT_EQ(Listeners(), 2u);
    net::NetSystemManager other;
    BaseUIPanel::SetReplySource(&other);  // another account while shown
    panel.GetGameObject().SetActive(false);
    EXPECT_EQ(replies.protocolMap.ListenerCount<net::S2C_ChangeName>(), 0u);
    panel.GetGameObject().SetActive(true);
    EXPECT_EQ(other.protocolMap.ListenerCount<net::S2C_ChangeName>(), 1u);
    world.World().DestroyImmediate(panel.GetGameObject());
    EXPECT_EQ(other.protocolMap.ListenerCount<net::S2C_ChangeName>(), 0u);
    EXPECT_EQ(Listeners(), 0u);
}

TEST_F(PanelHelpers, ARequestsAnswerIsHeardFromTheRequestUntilHiding) {
    ReplyPanel& panel = Make(true);
    auto* element = panel.GetComponent<engine::PopupElement>();
    world.Frame();
    const auto answer = [&] { replies.protocolMap.Dispatch(net::S2C_Assoc{}); };
    // Asked for just before showing, twice: one registration.
    panel.Ask();
    panel.Ask();
    EXPECT_EQ(replies.protocolMap.ListenerCount<net::S2C_Assoc>(), 1u);
    element->Show(true);
    answer();
    EXPECT_EQ(panel.answers, 1);
    // Ended by the panel once answered.
    panel.Answered();
    EXPECT_FALSE(panel.AwaitsReply<net::S2C_Assoc>());
    answer();
    EXPECT_EQ(panel.answers, 1);
    // Asked again, then the panel hides: nothing after the hide is heard, nor on the next show.
    panel.Ask();
    EXPECT_TRUE(panel.AwaitsReply<net::S2C_Assoc>());
    element->Hide(true);
    answer();
    element->Show(true);
    answer();
    EXPECT_EQ(panel.answers, 1);
    EXPECT_EQ(replies.protocolMap.ListenerCount<net::S2C_Assoc>(), 0u);
    panel.Ask();
    world.World().DestroyImmediate(panel.GetGameObject());
    EXPECT_EQ(replies.protocolMap.ListenerCount<net::S2C_Assoc>(), 0u) << "destruction ends an awaited answer";
}

TEST_F(PanelHelpers, ClicksStopWithThePanel) {
    ReplyPanel& panel = Make(false);
    world.Frame();
    engine::GameObject& btnObject = *panel.GetGameObject().Find("Inner/Btn");
    auto* button = btnObject.GetComponent<engine::Button>();
    button->onClick.Emit();
    EXPECT_EQ(panel.clicks, 1);
    int late = 0;
    std::function<void()> callback = panel.WhileAlive([&late] { ++late; });
    callback();
    // The button outlives the panel's component: its click no longer reaches it.
    world.World().DestroyImmediate(panel);
    button->onClick.Emit();
    callback();
    EXPECT_EQ(late, 1);
    world.World().DestroyImmediate(btnObject.Parent()->Parent() ? *btnObject.Parent()->Parent() : btnObject);
}

// A hook asked for a value hears the panel's answer, and the fallback once the panel is gone. A
// guarded callable takes the arguments its callable takes and no others, so an API that picks its
// overload by what a handler can be called with (the event bus) picks the same one as unguarded.
TEST_F(PanelHelpers, AnAnswerWhileAliveAndTheFallbackAfter) {
    ReplyPanel& panel = Make(false);
    int answer = 7;
    std::function<int(int)> asked = panel.WhileAliveOr(-1, [&answer](int add) { return answer + add; });
    EXPECT_EQ(asked(1), 8);
    auto unit = panel.WhileAlive([](const std::string&) {});
    static_assert(std::is_invocable_v<decltype(unit)&, const std::string&>);
    static_assert(!std::is_invocable_v<decltype(unit)&>);
    static_assert(!std::is_invocable_v<decltype(unit)&, int>);
    world.World().DestroyImmediate(panel.GetGameObject());
    EXPECT_EQ(asked(1), -1);
}

TEST_F(PanelHelpers, ChildLookupNamesPanelPathAndParent) {
    ReplyPanel& panel = Make(false);
    try {
        (void)panel.FindChild(panel.GetGameObject(), "Inner/Nothing");
        ADD_FAILURE() << "found a missing child";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ReplyPanel: no \"Inner/Nothing\" under \"Helper(Clone)\"");
    }
    try {
        (void)panel.FindChild<engine::Toggle>(panel.GetGameObject(), "Inner/Btn");
        ADD_FAILURE() << "found a missing component";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ReplyPanel: \"Inner/Btn\" under \"Helper(Clone)\" has no Toggle");
    }
    // A cell or part that is no panel names its owner the same way.
    EXPECT_EQ(&ui::FindChild<engine::Button>("RowView", panel.GetGameObject(), "Inner/Btn"),
              &panel.FindChild<engine::Button>(panel.GetGameObject(), "Inner/Btn"));
    try {
        (void)ui::FindChild("RowView", panel.GetGameObject(), "Inner/Nothing");
        ADD_FAILURE() << "found a missing child";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "RowView: no \"Inner/Nothing\" under \"Helper(Clone)\"");
    }
    world.World().DestroyImmediate(panel.GetGameObject());
}

std::string CellFixtureText() {
    std::ifstream in(tree_paths::SourceDir() + "/tests/ui/bind/fixtures/RenameFixture.prefab");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(PanelHelpers, ACellIsBoundOnceAndAFaultyOneEveryTime) {
    ReplyPanel& panel = Make(false);
    engine::GameObject& t = engine::BuildTemplate(world.World(), CellFixtureText(), "RenameFixture.prefab");
    engine::GameObject& cell = world.World().Instantiate(t);
    bind::RenameFixture& first = panel.CellWidgets<bind::RenameFixture>(cell);
    world.Frame();
    EXPECT_EQ(cell.GetComponent<UIElementBuilder>(), nullptr) << "the cell's list is dropped once bound";
    bind::RenameFixture& again = panel.CellWidgets<bind::RenameFixture>(cell);
    EXPECT_EQ(&first, &again) << "kept on the cell";
    EXPECT_EQ(again.rnClose->GetGameObject().Name(), "CloseBtn");

    std::string faulty = CellFixtureText();
    faulty.replace(faulty.find("\"rnIcon\""), 8, "\"rnIkon\"");
    faulty.replace(faulty.find("\"rnIcon\""), 8, "\"rnIkon\"");
    engine::GameObject& bad = world.World().Instantiate(engine::BuildTemplate(world.World(), faulty, "Faulty.prefab"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_THROW((void)panel.CellWidgets<bind::RenameFixture>(bad), WidgetBindError) << "try " << i;
    }
    world.World().DestroyImmediate(bad);
    world.World().DestroyImmediate(cell);
    world.World().DestroyImmediate(panel.GetGameObject());
}

}  // namespace
}  // namespace ui::test
