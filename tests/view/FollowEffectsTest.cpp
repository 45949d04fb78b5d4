/*
 * Checks how an object attaches to a character and lets go again: effects that ride as children,
 * markers that copy a position each frame, chat bubbles that also take a text, and worn armour.
 * Init receives a clone record and acts when it is of the expected kind, and ResetObj undoes the
 * attachment as the pool would. Most tests call both directly, so the result can be read without
 * running a frame. The final test covers the mecha's press latch and run relay, which need no
 * world at all.
 */
#include "view/effects/FollowEffects.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "battle/characters/FollowPlayerHolder.h"
#include "battle/characters/PropertyHolder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Logger.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace view {
namespace {

class FollowEffectsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Logger::SetConsoleOutput(false); }
    engine::ManualClock clock;
    engine::World world{clock};
};

TEST_F(FollowEffectsTest, RidesWithItsCharacterUntilReturned) {
    engine::GameObject& hero = world.CreateObject("Hero");
    hero.GetTransform().SetPosition({4, 5, 0});
    auto& holder = hero.AddComponent<battle::PropertyHolder>();
    engine::GameObject& aura = world.CreateObject("Aura");
    aura.GetTransform().SetLocalScale({2, 2, 1});
    auto& follow = aura.AddComponent<FollowEffect>();
    // Called by hand so that the scale of 2 is noted as the effect's own before it is changed to
    // 5. Init must then restore 2.
    follow.Awake();
    aura.GetTransform().SetLocalScale({5, 5, 1});  // a spawner scaled it

    follow.Init(battle::HitCloneData{});  // not a character's record: ignored
    EXPECT_EQ(aura.GetTransform().Parent(), nullptr);

    battle::PropertyHolderCloneData record;
    record.holder = engine::Ref<battle::PropertyHolder>(&holder);
    follow.Init(record);
    EXPECT_EQ(aura.GetTransform().Parent(), &hero.GetTransform());
    // The aura was created at the origin, so x = 4 shows that Init moves it onto the character as
    // well as parenting it.
    EXPECT_EQ(aura.GetTransform().Position().x, 4.0f);
    EXPECT_EQ(aura.GetTransform().LocalScale().x, 2.0f);
    ASSERT_EQ(holder.followObjSet.size(), 1u);
    hero.GetTransform().SetPosition({9, 5, 0});
    // No frame has run since the hero moved: the parent link alone carries the aura along.
    EXPECT_EQ(aura.GetTransform().Position().x, 9.0f);

    follow.ResetObj();
    EXPECT_EQ(aura.GetTransform().Parent(), nullptr);
    EXPECT_TRUE(holder.followObjSet.empty());
    // Detaching keeps the world position, so the aura stays where it was last seen and does not
    // jump back to the origin.
    EXPECT_EQ(aura.GetTransform().Position().x, 9.0f);
}

TEST_F(FollowEffectsTest, MarkerCopiesPositionPlusOffset) {
    engine::GameObject& user = world.CreateObject("User");
    user.GetTransform().SetPosition({1, 2, 0});
    engine::GameObject& marker = world.CreateObject("Marker");
    auto& follow = marker.AddComponent<FollowEffect2>();
    FollowEffect2CloneData record;
    record.followTra = engine::Ref<engine::Transform>(&user.GetTransform());
    record.offset = {0.5f, 1.0f, 0};
    follow.Init(record);
    // Moved after Init, so the marker has to read the position during the frame: 3 + 0.5 = 3.5 and
    // 3 + 1 = 4. A position copied at Init would give 1.5 and 3.
    user.GetTransform().SetPosition({3, 3, 0});
    clock.Advance(0.02);
    world.RunFrame();
    EXPECT_EQ(marker.GetTransform().Position().x, 3.5f);
    EXPECT_EQ(marker.GetTransform().Position().y, 4.0f);
    EXPECT_EQ(marker.GetTransform().Parent(), nullptr);
    follow.ResetObj();
    user.GetTransform().SetPosition({8, 8, 0});
    world.RunFrame();
    // After the reset the marker no longer follows: it stays at 3.5, where a live link would have
    // put it at 8.5.
    EXPECT_EQ(marker.GetTransform().Position().x, 3.5f);
}

// The pointers refer to objects owned by the world and are good only as long as that world and the
// bubble live.
struct LoveChatBubble {
    engine::GameObject* root = nullptr;
    FollowEffect* follow = nullptr;
    engine::SpriteRenderer* bubble = nullptr;
    engine::MeshRenderer* textRenderer = nullptr;
    engine::TextMesh* text = nullptr;
};

LoveChatBubble MakeLoveChatBubble(engine::World& world, const std::string& name) {
    LoveChatBubble b;
    b.root = &world.CreateObject(name);
    b.follow = &b.root->AddComponent<FollowEffect>();
    engine::GameObject& bubble = world.CreateObject("Bubble");
    bubble.SetParent(b.root, false);
    b.bubble = &bubble.AddComponent<engine::SpriteRenderer>();
    engine::GameObject& text = world.CreateObject("Text");
    text.SetParent(b.root, false);
    b.textRenderer = &text.AddComponent<engine::MeshRenderer>();
    b.text = &text.AddComponent<engine::TextMesh>();
    // A known text to start with, so a case can tell "left alone" from "set to something else".
    b.text->text = "template";
    return b;
}

class LoveChatTest : public FollowEffectsTest {
protected:
    void SetUp() override {
        FollowEffectsTest::SetUp();
        // The layers must be defined before a renderer can be given one by name. They are shared
        // by the process, so TearDown clears them together with the stored chat lines.
        engine::SortingLayers::Define({"Character", "Top"});
        // The object's name is the key under which the speaker's line is looked up in loveChat.
        holder = &world.CreateObject("Player_2").AddComponent<battle::PropertyHolder>();
        record.holder = engine::Ref<battle::PropertyHolder>(holder);
    }
    void TearDown() override {
        FollowEffect::loveChat.clear();
        engine::SortingLayers::Define({});
    }
    battle::PropertyHolder* holder = nullptr;
    battle::PropertyHolderCloneData record;
};

TEST_F(LoveChatTest, TheBubbleShowsTheSpeakersTextOverItsBubble) {
    struct Case {
        const char* objectName;
        const char* stored;  // nullptr: no entry
        int bubbleOrder;
        const char* text;
        int textOrder;
        // True when the text is expected to be taken over as plain text, with rich text off and
        // the bubble's sorting layer copied. False means the text object keeps its defaults.
        bool plain;
    };
    // The text normally sorts one above its bubble, so 5 gives 6. Adding one to the largest int
    // would overflow, so there the text stays at the same order.
    const int top = std::numeric_limits<int>::max();
    const Case cases[] = {
        {"Effect_lovechat", "hi there", 5, "hi there", 6, true},
        {"Effect_lovechat", "hi", top, "hi", top, true},                       // no wrap past the largest order
        {"Effect_lovechat", nullptr, 5, "template", 0, false},                 // nothing stored: template kept
        {"Effect_lovechat", "", 5, "template", 0, false},                      // empty entry: template kept
        {"Effect_heart", "hi", 5, "template", 0, false},                       // not a chat bubble
        {"Effect_lovechat", "<color=red>big</color>", 5, "<color=red>big</color>", 6, true},  // tags stay text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.objectName) + " / " + (c.stored ? c.stored : "(none)"));
        FollowEffect::loveChat.clear();
        if (c.stored) FollowEffect::loveChat["Player_2"] = c.stored;
        // A new bubble for each case, because a successful Init overwrites the template text and
        // the sorting values.
        LoveChatBubble b = MakeLoveChatBubble(world, c.objectName);
        b.bubble->SetSortingLayerName("Top");
        b.bubble->sortingOrder = c.bubbleOrder;
        b.follow->Init(record);
        EXPECT_EQ(b.text->text, c.text);
        EXPECT_EQ(b.textRenderer->sortingOrder, c.textOrder);
        EXPECT_EQ(b.text->richText, !c.plain);
        EXPECT_EQ(b.textRenderer->SortingLayerName(), c.plain ? "Top" : "Default");
        // All the bubbles follow the same holder, so this one is taken off its list before the
        // next case adds another.
        b.follow->ResetObj();
    }
}

TEST_F(LoveChatTest, LongOrBrokenTextIsCutAtACharacterBoundary) {
    const std::string thirtyFive(35, 'a');
    // The input is longer than the limit, and the result is exactly kLoveChatMaxChars long, with
    // no ellipsis or other mark added.
    EXPECT_EQ(FollowEffect::LoveChatShown(thirtyFive), std::string(FollowEffect::kLoveChatMaxChars, 'a'));
    // Three-byte characters count as one each and are never cut in half.
    std::string wide;
    for (int i = 0; i < 40; ++i) wide += "\xE4\xBD\xA0";
    const std::string shown = FollowEffect::LoveChatShown(wide);
    // The size is in bytes while the limit counts characters, hence the factor of 3. A cut by
    // bytes would give a string a third as long.
    EXPECT_EQ(shown.size(), 3 * FollowEffect::kLoveChatMaxChars);
    EXPECT_EQ(shown, wide.substr(0, shown.size()));
    // A line break or tab becomes one space, so the text stays on a single line and its words stay
    // apart.
    EXPECT_EQ(FollowEffect::LoveChatShown("one\ntwo\tthree"), "one two three");
    EXPECT_EQ(FollowEffect::LoveChatShown("cut\xE4\xBD"), "cut\xE4\xBD");  // a torn last character stays as sent
}

TEST_F(FollowEffectsTest, AnArmourLinksItselfToItsWearerOnEveryPeer) {
    // Without this hook there is no render root to attach to, and the armour is parented to the
    // pilot's own transform, as checked below.
    battle::FollowPlayerHolder::renderRootOf = nullptr;  // a headless peer
    engine::GameObject& pilot = world.CreateObject("Pilot");
    pilot.GetTransform().SetPosition({2, 1, 0});
    auto& wearer = pilot.AddComponent<battle::PropertyHolder>();
    engine::GameObject& suit = world.CreateObject("Armour");
    auto& armour = suit.AddComponent<battle::PropertyHolder>();
    auto& follow = suit.AddComponent<battle::FollowPlayerHolder>();
    follow.IsArmour = true;

    follow.Init(battle::HitCloneData{});  // not a character's record: nothing linked
    EXPECT_FALSE(wearer.IsHaveArmour);
    EXPECT_EQ(suit.GetTransform().Parent(), nullptr);

    battle::PropertyHolderCloneData record;
    record.holder = engine::Ref<battle::PropertyHolder>(&wearer);
    follow.Init(record);
    EXPECT_EQ(suit.GetTransform().Parent(), &pilot.GetTransform());
    EXPECT_EQ(suit.GetTransform().Position().x, 2.0f);
    EXPECT_TRUE(armour._isarmourholdr);
    // The link runs both ways: the armour names its wearer, and the wearer names the armour and
    // sets its flag. Code that breaks one side has to deal with the other.
    EXPECT_EQ(armour.ArmourtargetHolder.Get(), &wearer);
    EXPECT_TRUE(wearer.IsHaveArmour);
    EXPECT_EQ(wearer.ArmourHolder.Get(), &armour);
    ASSERT_EQ(wearer.followObjSet.size(), 1u);
    EXPECT_EQ(wearer.followObjSet[0].Get(), &suit);

    follow.ResetObj();  // unlisted and detached; the wearer's side undoes the link
    EXPECT_TRUE(wearer.followObjSet.empty());
    EXPECT_EQ(suit.GetTransform().Parent(), nullptr);
    // The flag is still set after the armour has gone back, so it does not prove that armour is
    // attached; the follow set does.
    EXPECT_TRUE(wearer.IsHaveArmour);
    EXPECT_EQ(follow.Followholder(), nullptr);
}

TEST_F(FollowEffectsTest, AWornObjectWithoutItsOwnCharacterOnlyFollows) {
    engine::GameObject& pilot = world.CreateObject("Pilot");
    auto& wearer = pilot.AddComponent<battle::PropertyHolder>();
    engine::GameObject& cape = world.CreateObject("Cape");
    // The cape has no PropertyHolder and IsArmour is left alone, so Init parents it and leaves the
    // wearer's armour fields as they were.
    auto& follow = cape.AddComponent<battle::FollowPlayerHolder>();
    battle::PropertyHolderCloneData record;
    record.holder = engine::Ref<battle::PropertyHolder>(&wearer);
    follow.Init(record);
    EXPECT_EQ(cape.GetTransform().Parent(), &pilot.GetTransform());
    EXPECT_EQ(follow.ArmourHolder(), nullptr);
    EXPECT_FALSE(wearer.IsHaveArmour);
    follow.ResetObj();
    follow.ResetObj();  // a second return finds no holder: reported, nothing changes
    EXPECT_EQ(cape.GetTransform().Parent(), nullptr);
}

TEST(FollowPlayerHolderRelay, TheMechaRunsOnlyWhileItsPilotRunsFreely) {
    using Press = battle::FollowPlayerHolder::Press;
    using Run = battle::FollowPlayerHolder::RunView;
    // In order: a run clip exists, the pilot is running, the mecha is in its first skill, the
    // stick is in use. The relay needs the first, second and fourth to be true and the third to be
    // false.
    const Run running{true, true, false, true};
    struct Case {
        const char* name;
        // The flags of a Press are, in order: mouse held, mouse released, button 3, J went down, J
        // went up.
        std::vector<Press> presses;  // one a frame, before the relay
        Run run;
        bool latched;
        bool relays;
    };
    // The latch remembers a press across frames. J going down sets it and an empty frame leaves it
    // set, so the run is still held back; J going up clears it. When one frame carries both, the
    // clear is applied last and the run is relayed.
    const Case cases[] = {
        {"running freely", {Press{}}, running, false, true},
        {"no stick", {Press{}}, Run{true, true, false, false}, false, false},
        {"no clip", {Press{}}, Run{false, true, false, true}, false, false},
        {"not running", {Press{}}, Run{true, false, false, true}, false, false},
        {"mecha in its first skill", {Press{}}, Run{true, true, true, true}, false, false},
        {"mouse held", {Press{true}}, running, true, false},
        {"J went down, then nothing", {Press{false, false, false, true}, Press{}}, running, true, false},
        {"J down then J up", {Press{false, false, false, true}, Press{false, false, false, false, true}}, running, false, true},
        {"mouse held then released", {Press{true}, Press{false, true}}, running, false, true},
        {"button 3", {Press{false, false, true}}, running, true, false},
        {"set and cleared in one frame: the clear wins", {Press{true, false, false, false, true}}, running, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, since the latch would otherwise carry over. It belongs to
        // no world, so the two calls below may depend on nothing but the latch and their
        // arguments.
        battle::FollowPlayerHolder mecha;
        for (const Press& p : c.presses) mecha.LatchPress(p);
        EXPECT_EQ(mecha.isOnClick(), c.latched);
        // The relay looks at the latch and the run state together, so a pilot running freely is
        // still refused while a press is latched.
        EXPECT_EQ(mecha.RelaysRun(c.run), c.relays);
    }
}

}  // namespace
}  // namespace view
