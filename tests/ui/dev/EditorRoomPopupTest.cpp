// The developer room's "more settings" popup from its template: the master's AI players added
// in id order with their trees written as room properties, the card-package overrides and their
// encodings, the new-style card list and its size rule, the factor picks the room takes at the
// start, and what a player who is not the master keeps.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "sim/replay/ReplayRecord.h"
#include "ui/common/CommonFixture.h"
#include "ui/dev/DevPanels.h"
#include "ui/dev/EditorRoomNotification.h"
#include "ui/dev/UIEditorRoom.h"
#include "ui/hud/BattleHud.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui::dev::test {
namespace {

using Bytes = std::vector<uint8_t>;

// The popup reaches the room only through its services, and this fixture backs them with plain
// members, so each test acts on the popup and then asserts on trees, added, settings, randomRows,
// newRows or factorWindows. The lambdas capture this, which is why TearDown empties the services
// before the fixture goes.
class EditorRoomPopup : public ui::test::CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterDevPanels();
        auto& s = EditorRoomNotification::services;
        // The services are static and outlive a test, so they are emptied before being filled; no
        // callback of an earlier test can remain.
        s = {};
        // Read at each call, so a test changes the role by setting master before it opens the
        // popup.
        s.isMasterClient = [this] { return master; };
        // The text is split at the bar and not trimmed: the blank before Spaced has to survive
        // into the list.
        s.aiListText = [] { return std::string("NormalPlayerAITree|OfflinePlayerAITree| Spaced"); };
        // The keys of trees double as the room's player list: an id is taken exactly when it has a
        // tree. addAiPlayer must therefore insert one, or the same id would look free on the next
        // add.
        s.hasPlayerName = [this](int id) { return trees.contains(id); };
        s.aiTree = [this](int id) { return trees.at(id); };
        s.addAiPlayer = [this](int id) {
            added.push_back(id);
            trees[id] = "NormalPlayerAITree";
        };
        s.setAiTree = [this](int id, const std::string& tree) { trees[id] = tree; };
        // The last write per setting wins. A removal arrives as an empty byte vector and keeps its
        // key, so at() still finds it and can tell it from a written zero.
        s.writeEditorSetting = [this](match::EditorCustomSetting k, const Bytes& b) { settings[static_cast<int>(k)] = b; };
        s.writeRandomCardPackage = [this](const std::vector<int32_t>& rows) { randomRows = rows; };
        s.writeNewCardPackage = [this](const std::vector<int32_t>& rows) { newRows = rows; };
        s.cardPackageIds = [] { return std::vector<std::string>{"P1", "P2", "P3"}; };
        // The number is how many higher levels follow the base card: A with 0 gives just A, while
        // B with 2 gives B, B1 and B2.
        s.newCardPackageRows = [] { return std::vector<std::pair<std::string, int>>{{"A", 0}, {"B", 2}}; };
        // The second value is the side, 0 for light and 1 for dark. The light list thus becomes
        // 11, 12, 13 and the dark one 21, 22, and picks index those filtered lists, not these
        // rows.
        s.factorRows = [] { return std::vector<std::pair<int32_t, int>>{{11, 0}, {21, 1}, {12, 0}, {13, 0}, {22, 1}}; };
        s.cardRowPosition = [](const std::string& id) { return id == "A" ? 4 : id == "B2" ? 9 : -1; };
        // For the new-style cards this is an exact count, so one card is refused; the factor limit
        // below is only an upper bound.
        s.maxPageCardNum = [] { return 2; };
        s.factorMaxNum = [] { return 2; };
        s.openFactorWindow = [this] { ++factorWindows; };
    }
    void TearDown() override {
        EditorRoomNotification::services = {};
        CommonPopupWorld::TearDown();
    }
    UIDriver Open() {
        UINotificationUtil::ShowEditorRoomNotification();
        Settle();
        return UIDriver::ForPopup(UINotificationUtil::EditorRoomNotification);
    }
    // Dereferences the cached popup, so Open must have run first.
    EditorRoomNotification& Panel() {
        return *UINotificationUtil::Cached(UINotificationUtil::EditorRoomNotification)->GetComponent<EditorRoomNotification>();
    }
    // Picks the entries of the shared list popup, in order, then confirms.
    void Pick(const std::vector<std::size_t>& entries) {
        UIDriver list = UIDriver::ForPopup(UINotificationUtil::BaseSelectListNotificationPath);
        engine::GameObject& content = list.Get("Background/Scroll View/Viewport/Content");
        // Entries are counted from zero, but the first child of the content is not one of them, so
        // entry e is child e + 1. A click adds to what the open list already holds, which lets a
        // second Pick complete a refused one.
        for (std::size_t e : entries) content.Child(e + 1).GetComponent<engine::Button>()->onClick.Emit();
        list.Click("Background/ConfirmBtn");
        Settle();
    }
    // False both for a popup that was never created and for one that is cached but hidden, because
    // hiding keeps the cached object.
    static bool Shown(std::string_view path) {
        engine::Popup* popup = UINotificationUtil::Cached(path);
        return popup != nullptr && UIDriver::ForPopup(path).State("").visible;
    }
    static constexpr const char* kContent = "Background/Scroll View/Content/";

    bool master = true;
    std::map<int, std::string> trees;
    std::vector<int> added;
    std::map<int, Bytes> settings;
    std::vector<int32_t> randomRows, newRows;
    int factorWindows = 0;
};

TEST_F(EditorRoomPopup, TheMasterAddsAiPlayersInIdOrderAndTheirTreesAreWrittenForEveryPeer) {
    UIDriver popup = Open();
    EXPECT_EQ(Panel().aiList(), (std::vector<std::string>{"NormalPlayerAITree", "OfflinePlayerAITree", " Spaced"}));
    const std::string ai = std::string(kContent) + "AddAIObj/";
    EXPECT_TRUE(popup.State(ai + "AddAIBtn").active);
    EXPECT_FALSE(popup.State(ai + "AISelect1").active);
    // Set after opening and before the clicks: the first click takes 50, the second finds 51 taken
    // and goes on to 52.
    trees[51] = "OfflinePlayerAITree";  // a player name for 51 already in the room
    popup.Click(ai + "AddAIBtn");
    popup.Click(ai + "AddAIBtn");
    EXPECT_EQ(added, (std::vector<int>{50, 52})) << "the lowest free id each time";
    EXPECT_FALSE(popup.State(ai + "AddAIBtn").active) << "hidden once 52 is taken";
    // The button is hidden by now, so the handler is called directly to show that it refuses by
    // itself once 50, 51 and 52 are taken.
    Panel().OnAddAIBtnClick();
    EXPECT_EQ(added.size(), 2u) << "a fourth AI is ignored";
    for (const char* slot : {"AISelect1", "AISelect2", "AISelect3"}) EXPECT_TRUE(popup.State(ai + slot).active) << slot;
    auto& second = *popup.Get(ai + "AISelect2/Dropdown").GetComponent<engine::Dropdown>();
    // Position 1 in the AI list is OfflinePlayerAITree, the tree planted above, so the slot shows
    // the room's value and not a default.
    EXPECT_EQ(second.Value(), 1) << "the room's tree of 51";
    second.SetValue(0);
    EXPECT_EQ(trees.at(51), "NormalPlayerAITree") << "written through the room";
    popup.Get(ai + "AISelect1/Dropdown").GetComponent<engine::Dropdown>()->SetValue(1);
    EXPECT_EQ(trees.at(50), "OfflinePlayerAITree");
}

TEST_F(EditorRoomPopup, TheCardPackageOverridesWriteTheirSettingsAndTurningOffRemovesThem) {
    UIDriver popup = Open();
    const std::string c = kContent;
    auto& baseToggle = *popup.Get(c + "UseBaseSettingCardPackageToggle").GetComponent<engine::Toggle>();
    EXPECT_FALSE(popup.State(c + "ChooseBaseCardPackageBtn").active);
    baseToggle.SetIsOn(true);
    // Turning the override on writes at once, before anything is picked. The four bytes are a
    // count of zero, which differs from the empty vector that stands for no override.
    EXPECT_EQ(settings.at(0), (Bytes{0, 0, 0, 0})) << "an empty list: no base card packages at all";
    popup.Click(c + "ChooseBaseCardPackageBtn");
    Settle();
    Pick({2, 0});
    // Big-endian 32-bit numbers: the count 2, then the picked positions 2 and 0 in click order,
    // not sorted.
    EXPECT_EQ(settings.at(0), (Bytes{0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0}));
    EXPECT_FALSE(Shown(UINotificationUtil::BaseSelectListNotificationPath));
    baseToggle.SetIsOn(false);
    EXPECT_EQ(settings.at(0), Bytes{}) << "removed: the base setting applies again";
    baseToggle.SetIsOn(true);
    EXPECT_EQ(settings.at(0), (Bytes{0, 0, 0, 0})) << "the selection went with the override";

    struct Case {
        const char* toggle;
        const char* dropdown;
        int setting;
        int position;
        Bytes written;
    };
    // The random type is written as the position less one, so position 0 gives -1 (four FF bytes)
    // and position 2 gives 1. The package number is written as the position itself, 3 as 3.
    for (const Case& k : std::vector<Case>{{"UseBaseSettingCardPackageRandomToggle", "CardTypeRandomTypeDropdown", 1, 0, {0xFF, 0xFF, 0xFF, 0xFF}},
                                           {"UseBaseSettingCardPackageRandomToggle", "CardTypeRandomTypeDropdown", 1, 2, {0, 0, 0, 1}},
                                           {"UseBaseSettingRandomCardPackageNumToggle", "RandomCardPackageNumDropdown", 2, 0, {0, 0, 0, 0}},
                                           {"UseBaseSettingRandomCardPackageNumToggle", "RandomCardPackageNumDropdown", 2, 3, {0, 0, 0, 3}}}) {
        auto& toggle = *popup.Get(c + k.toggle).GetComponent<engine::Toggle>();
        auto& dropdown = *popup.Get(c + k.dropdown).GetComponent<engine::Dropdown>();
        toggle.SetIsOn(true);
        EXPECT_TRUE(popup.State(c + k.dropdown).active) << k.dropdown;
        dropdown.SetValue(k.position);
        EXPECT_EQ(settings.at(k.setting), k.written) << k.dropdown << " " << k.position;
        toggle.SetIsOn(false);
        EXPECT_EQ(settings.at(k.setting), Bytes{}) << k.dropdown;
        EXPECT_EQ(dropdown.Value(), 0) << "back to its first entry";
        EXPECT_FALSE(popup.State(c + k.dropdown).active);
    }
}

TEST_F(EditorRoomPopup, CardsAndFactorsArePickedFromTheirListsAndTheFactorsWaitForTheStart) {
    UIDriver popup = Open();
    const std::string c = kContent;
    popup.Click(c + "ChooseRandomCardPackageBtn");
    Settle();
    // The rows are written as plain zero-based positions in the list, without a leading count.
    Pick({1, 2});
    EXPECT_EQ(randomRows, (std::vector<int32_t>{1, 2}));

    EXPECT_EQ(Panel().addNewCardPackageCardList(), (std::vector<std::string>{"A", "B", "B1", "B2"}));
    popup.Click(c + "ChooseNewCardPackageBtn");
    Settle();
    // Picks only A, one short of the exact two. The expected message says that two cards must be
    // chosen.
    Pick({0});
    EXPECT_TRUE(Shown(UINotificationUtil::BaseNotificationPath)) << "one card of two: the warning";
    EXPECT_EQ(UIDriver::ForPopup(UINotificationUtil::BaseNotificationPath).ReadText("Background/Scroll/Message"), "必须选择2张卡牌");
    EXPECT_TRUE(Shown(UINotificationUtil::BaseSelectListNotificationPath)) << "kept open to be corrected";
    EXPECT_TRUE(newRows.empty());
    UINotificationUtil::HideNotification(UINotificationUtil::BaseNotificationPath);
    // Adds B2, the fourth entry, to the A still selected; cardRowPosition turns the pair into 4
    // and 9.
    Pick({3});
    EXPECT_EQ(newRows, (std::vector<int32_t>{4, 9})) << "A's card row, then B's level-2 card row";

    popup.Click(c + "LightFactorEditorBtn");
    Settle();
    // Positions 2 and 0 of the light list 11, 12, 13 give 13 and then 11, so click order is kept.
    Pick({2, 0});
    popup.Click(c + "DarkFactorEditorBtn");
    Settle();
    Pick({1});
    EXPECT_EQ(Panel().GetLightFactor(), (std::vector<int32_t>{13, 11}));
    EXPECT_EQ(Panel().GetDarkFactor(), (std::vector<int32_t>{22})) << "fewer than the limit is kept too";
    EXPECT_FALSE(Shown(UINotificationUtil::BaseSelectListNotificationPath));
    popup.Click(c + "LightFactorBtn");
    EXPECT_EQ(factorWindows, 1);

    // The developer room's start writes the popup's picks.
    std::vector<int32_t> light, dark;
    UIEditorRoom::services = {};
    // Captures two locals by reference, so these services are emptied again before the test ends;
    // the fixture's TearDown resets only the popup's own.
    UIEditorRoom::services.writeFactors = [&](const std::vector<int32_t>& l, const std::vector<int32_t>& d) {
        light = l;
        dark = d;
    };
    UIDriver room(OpenScreenTemplate(world.World(), UIEditorRoom::kTemplate, 960, 540, 10));
    // The popup is modal: it is closed before the room's own start is pressed; its picks stay.
    UINotificationUtil::HideNotification(UINotificationUtil::EditorRoomNotification);
    Settle();
    // Forced active so the click does not depend on the room's rule for showing the button, which
    // hides it from a player who is not the master.
    room.Get("EnterGameBtn").SetActive(true);
    room.Click("EnterGameBtn");
    UIEditorRoom::services = {};
    // Starting with recording on sets this static flag, and the fixture's TearDown does not
    // restore it.
    sim::ReplayRecord::IsSaveRecord = false;
    EXPECT_EQ(light, (std::vector<int32_t>{13, 11}));
    EXPECT_EQ(dark, (std::vector<int32_t>{22}));
}

TEST_F(EditorRoomPopup, APlayerWhoIsNotTheMasterKeepsOnlyItsOwnCardsAndTheFactorWindow) {
    master = false;
    UIDriver popup = Open();
    const std::string c = kContent;
    for (const char* hidden : {"UseBaseSettingCardPackageToggle", "ChooseBaseCardPackageBtn", "UseBaseSettingCardPackageRandomToggle",
                               "CardTypeRandomTypeDropdown", "UseBaseSettingRandomCardPackageNumToggle",
                               "RandomCardPackageNumDropdown", "AddAIObj", "LightFactorEditorBtn", "DarkFactorEditorBtn"}) {
        EXPECT_FALSE(popup.State(c + hidden).active) << hidden;
    }
    for (const char* shown : {"ChooseRandomCardPackageBtn", "ChooseNewCardPackageBtn", "LightFactorBtn"}) {
        EXPECT_TRUE(popup.State(c + shown).active) << shown;
    }
    // Called directly because the button is hidden: the handler itself has to refuse a player who
    // is not the master.
    Panel().OnAddAIBtnClick();
    EXPECT_TRUE(added.empty());
}

}  // namespace
}  // namespace ui::dev::test
