// The developer room from its template, driven as a developer would: the scene list from the
// file and the long maps with the filter, the hero's level and skin entries from the tables, the
// weapon text, the record and replay toggles and the master's controls, the replay levels in
// number order, and the start writing the replay settings and the popup's factors.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/match/SaveRecordManager.h"
#include "common/TempFolder.h"
#include "core/events/EventDispatcher.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "sim/replay/ReplayRecord.h"
#include "ui/common/CommonFixture.h"
#include "ui/dev/DevPanels.h"
#include "ui/dev/UIEditorRoom.h"
#include "ui/framework/UIDriver.h"
#include "ui/hud/BattleHud.h"

namespace ui::dev::test {
namespace {

namespace fs = std::filesystem;

// Stands in for the network room behind the developer room. Each role write is appended to written
// and the newest one is handed back as the player's own record, so a change made through one
// dropdown builds on the previous write. Tests set services and files before Open, then drive the
// controls and read the recorded writes or the static replay settings.
class EditorRoom : public ui::test::CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterDevPanels();
        // Points the replay storage at a temporary folder; the replay tests create their
        // RecordReplay folder beneath it.
        match::SaveRecordManager::persistentFolder = [this] { return folder.Path().string(); };
        auto& s = UIEditorRoom::services;
        s = {};
        s.isMasterClient = [this] { return master; };
        s.playerCount = [this] { return players; };
        s.setGameSceneName = [this](const std::string& name) { scene = name; };
        s.enterGame = [this] { ++entered; };
        // Mixes line endings, a blank line and a last line that ends in a bare carriage return, so
        // each name must be stripped. Main, Lobby, Room and Login are screens and are dropped,
        // which leaves Level_1 and Demo_Forest.
        s.sceneListText = [] { return std::string("Main\r\nLevel_1\r\nLobby\r\n\nRoom\r\nDemo_Forest\r\nLogin\r"); };
        // Main is also the name of a dropped screen. As a long map it still appears in the first,
        // unfiltered list.
        s.longMapIds = [] { return std::vector<std::string>{"LongMap_1", "Main"}; };
        s.weaponNames = [] { return std::vector<std::string>{"Sword", "Bow"}; };
        s.petIds = [] { return std::vector<std::string>{"Cat"}; };
        // Rows are keyed by hero name and level number: BloodMage has levels 1 and 2, Bowman only
        // level 1.
        s.hasPropertyRow = [](const std::string& key) { return key == "BloodMage1" || key == "BloodMage2" || key == "Bowman1"; };
        // Bowman has no row 3, so the numbered search ends at 2 and never offers 4.
        s.hasSkinRow = [](const std::string& key) { return key == "Bowman1" || key == "Bowman2" || key == "Bowman4"; };
        // The room echoes every write of the own record at once.
        s.ownRole = [this] { return written.empty() ? nullptr : written.back().roleData; };
        s.writeRole = [this](match::RoleSetup setup) { written.push_back(std::move(setup)); };
        s.writePlayerName = [this] { ++names; };
        // Kept as a list rather than a map, so a test can also check how many settings were
        // written.
        s.writeEditorSetting = [this](match::EditorCustomSetting k, const std::vector<uint8_t>& b) {
            settings.emplace_back(static_cast<int>(k), b);
        };
        s.editorFactors = [this](std::vector<int32_t>& light, std::vector<int32_t>& dark) {
            // False means there is no popup to take factors from, and the start then writes none.
            if (!popupOpen) return false;
            light = {3, 1};
            dark = {9};
            return true;
        };
        s.writeFactors = [this](const std::vector<int32_t>& light, const std::vector<int32_t>& dark) {
            factors = {light, dark};
        };
        sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
    }
    void TearDown() override {
        // The services, the folder callback and the replay settings are all static. The callbacks
        // capture this fixture and the settings would carry over into the next test, so each is
        // put back here.
        UIEditorRoom::services = {};
        match::SaveRecordManager::persistentFolder = nullptr;
        sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
        sim::ReplayRecord::IsSaveRecord = false;
        sim::ReplayRecord::IsDeepLoadRecord = false;
        sim::ReplayRecord::ReplayPath.clear();
        sim::ReplayRecord::ReplayLevel = 1;
        CommonPopupWorld::TearDown();
    }
    // The room fills its lists from the services while it is being shown, so a test that replaces
    // a service does so before this call.
    UIDriver Open() {
        UIDriver room(OpenScreenTemplate(world.World(), UIEditorRoom::kTemplate, 960, 540, 10));
        Settle();
        return room;
    }
    static engine::Dropdown& DropdownAt(UIDriver& room, const std::string& path) {
        return *room.Get(path).GetComponent<engine::Dropdown>();
    }
    static std::vector<std::string> Options(UIDriver& room, const std::string& path) {
        std::vector<std::string> out;
        for (const auto& o : DropdownAt(room, path).options) out.push_back(o.text);
        return out;
    }
    static engine::Toggle& ToggleAt(UIDriver& room, const std::string& path) {
        return *room.Get(path).GetComponent<engine::Toggle>();
    }

    testcommon::TempFolder folder{"ui_dev_editor_room"};
    bool master = true, popupOpen = false;
    int players = 1, entered = 0, names = 0;
    std::string scene;
    std::vector<match::RoleSetup> written;
    std::vector<std::pair<int, std::vector<uint8_t>>> settings;
    std::pair<std::vector<int32_t>, std::vector<int32_t>> factors;
};

TEST_F(EditorRoom, TheSceneListTakesTheFileAndTheLongMapsAndItsFilterNarrowsIt) {
    UIDriver room = Open();
    EXPECT_EQ(Options(room, "SceneDropDown"),
              (std::vector<std::string>{"BigMap", "Level_1", "Demo_Forest", "LongMap_1", "Main"}))
        << "the template's entry, the file's scenes less the screens, then every long map unfiltered";
    EXPECT_EQ(scene, "BigMap");
    struct Case {
        std::string filter;
        std::vector<std::string> offered;
        std::string scene;
    };
    // The cases run in order on one room, so each starts from the scene the last one left. DEMO
    // shows that case is ignored. A filter without a match empties the list but keeps Level_1 as
    // the scene. Clearing the filter brings back neither the template's BigMap nor Main.
    const std::vector<Case> cases = {
        {"DEMO", {"Demo_Forest"}, "Demo_Forest"},
        {"_1", {"Level_1", "LongMap_1"}, "Level_1"},
        {"nothing", {}, "Level_1"},
        {"", {"Level_1", "Demo_Forest", "LongMap_1"}, "Level_1"},
    };
    for (const Case& c : cases) {
        room.Get("SceneNameInputField").GetComponent<engine::InputField>()->SetText(c.filter);
        EXPECT_EQ(Options(room, "SceneDropDown"), c.offered) << c.filter;
        EXPECT_EQ(scene, c.scene) << c.filter;
    }
    // Position 2 counts in the list as now filtered, Level_1, Demo_Forest, LongMap_1, and not in
    // the five entries first shown.
    DropdownAt(room, "SceneDropDown").SetValue(2);
    EXPECT_EQ(scene, "LongMap_1");
}

TEST_F(EditorRoom, TheListsFromTheTablesOfferEveryRowInTableOrder) {
    // The rows are deliberately out of alphabetical order, so a list that sorted them would fail.
    tables->Table("LongBigMapConfig", {{"LongMap_B", {}}, {"LongMap_A", {}}});
    tables->Table("WeaponConfig", {{"Staff", {}}, {"Axe", {}}});
    tables->Table("PetConfig", {{"Pet_2", {}}, {"Pet_1", {}}});
    tables->Load();
    auto& s = UIEditorRoom::services;
    // Replaces the fixture's fixed lists with the real table readers, before the room is opened.
    s.longMapIds = TableLongMapIds;
    s.weaponNames = TableWeaponNames;
    s.petIds = TablePetIds;
    UIDriver room = Open();
    EXPECT_EQ(Options(room, "SceneDropDown"), (std::vector<std::string>{"BigMap", "Level_1", "Demo_Forest", "LongMap_B", "LongMap_A"}));
    // The blank first entry means no weapon, so the first table row sits at position 1.
    EXPECT_EQ(Options(room, "WeaponDropDown"), (std::vector<std::string>{"", "Staff", "Axe"}));
    EXPECT_EQ(Options(room, "Weapon2DropDown"), (std::vector<std::string>{"", "Staff", "Axe"}));
    EXPECT_EQ(Options(room, "PetBtn"), (std::vector<std::string>{"", "Pet_2", "Pet_1"}));
}

TEST_F(EditorRoom, TheHeroLevelSkinAndWeaponsAreWrittenAsTheOwnRoleRecord) {
    UIDriver room = Open();
    EXPECT_EQ(names, 1);
    // Showing the room writes the player name once and exactly one setting, before any control is
    // touched.
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0], (std::pair<int, std::vector<uint8_t>>{3, {1}}));
    // Level 0 is offered without a row of its own; 1 and 2 come from the BloodMage rows.
    EXPECT_EQ(Options(room, "CharacterLevelDropDown"), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(Options(room, "CharacterSkinDropDown"), (std::vector<std::string>{"0"})) << "no numbered skin rows";
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(*written.back().roleData->role, "BloodMage");
    EXPECT_EQ(written.back().roleData->talentLevel, 1000);
    EXPECT_EQ(written.back().roleData->normalTalentLevel, 1000);
    EXPECT_EQ(written.back().weaponSerialize, "");

    // Changing the hero rebuilds both lists from the new hero's rows: one level and two skins for
    // Bowman, each after the 0 entry.
    DropdownAt(room, "CharacterDropDown").SetValue(1);
    EXPECT_EQ(Options(room, "CharacterLevelDropDown"), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(Options(room, "CharacterSkinDropDown"), (std::vector<std::string>{"0", "1", "2"})) << "stops at the first gap";
    EXPECT_EQ(*written.back().roleData->role, "Bowman");

    // Planted in the shared record so that the next step has something to clear: choosing a level
    // must leave this list empty.
    written.back().roleData->strengthenId = std::vector<int32_t>{7};
    DropdownAt(room, "CharacterLevelDropDown").SetValue(1);
    EXPECT_EQ(written.back().roleData->roleLevel, 1);
    EXPECT_EQ(written.back().roleData->strengthenId, std::vector<int32_t>{});
    DropdownAt(room, "CharacterSkinDropDown").SetValue(2);
    EXPECT_EQ(written.back().roleData->curSkin, 2);
    EXPECT_EQ(written.back().roleData->roleLevel, 1) << "the level stays";

    struct Case {
        int first, second;
        std::string text;
    };
    // Each slot's text ends in ^ and a $ parts the two. An empty slot is written as 1, so
    // positions 0 and 2 give 1^$Bow^, as Bow is the second weapon after the blank entry. Two empty
    // slots give an empty text, not a pair of 1s.
    for (const Case& c : std::vector<Case>{{0, 2, "1^$Bow^"}, {1, 0, "Sword^$1^"}, {2, 1, "Bow^$Sword^"}, {0, 0, ""}}) {
        // The two dropdowns are set one after the other, so a half-changed pair may be written in
        // between; only the last record is compared.
        DropdownAt(room, "WeaponDropDown").SetValue(c.first);
        DropdownAt(room, "Weapon2DropDown").SetValue(c.second);
        EXPECT_EQ(written.back().weaponSerialize, c.text) << c.first << "/" << c.second;
        EXPECT_EQ(*written.back().roleData->role, "Bowman");
    }
    // Taken just before the pet changes, so that a single extra role write would show.
    const std::size_t before = written.size();
    DropdownAt(room, "PetBtn").SetValue(1);
    EXPECT_EQ(written.size(), before) << "the pet only logs";
}

TEST_F(EditorRoom, TheTogglesExcludeEachOtherAndOnlyTheMasterPicksSceneReplayAndStart) {
    UIDriver room = Open();
    EXPECT_TRUE(ToggleAt(room, "RecordToggle").IsOn()) << "recording is on when shown";
    ToggleAt(room, "ReplayToggle").SetIsOn(true);
    EXPECT_FALSE(ToggleAt(room, "RecordToggle").IsOn());
    EXPECT_TRUE(room.State("ReplaySelect").active);
    EXPECT_TRUE(room.State("LoadRecordModeToggle").active);
    ToggleAt(room, "RecordToggle").SetIsOn(true);
    EXPECT_FALSE(ToggleAt(room, "ReplayToggle").IsOn());
    EXPECT_FALSE(room.State("ReplaySelect").active);
    EXPECT_FALSE(room.State("ReplayLevelSelect").active);

    // Replay is switched on again first, so that losing the master role has an active toggle to
    // turn off.
    ToggleAt(room, "ReplayToggle").SetIsOn(true);
    master = false;
    players = 3;
    // Changing master and players does nothing by itself; the room reads both again when this
    // event arrives. The text expected next says that the number of players is 3.
    core::EventDispatcher::Instance().Dispatcher("MainTutorialMenuEventOnPlayerConnect");
    EXPECT_EQ(room.ReadText("PlayerNumText"), "玩家人数：3");
    EXPECT_FALSE(room.State("EnterGameBtn").active);
    EXPECT_FALSE(room.State("SceneDropDown").active);
    EXPECT_FALSE(room.State("ReplayToggle").active);
    EXPECT_FALSE(ToggleAt(room, "ReplayToggle").IsOn()) << "hidden and off";
    EXPECT_TRUE(room.State("WeaponDropDown").active) << "every player picks a hero and weapons";
}

TEST_F(EditorRoom, AReplayStartsAtTheChosenLevelInNumberOrderAndTheFactorsGoWithTheStart) {
    const fs::path replays = folder.Path() / "RecordReplay";
    fs::create_directories(replays / "room-a");
    fs::create_directories(replays / "room-b");
    // Created out of number order. Sorted as text, Level10 would come before Level2, so the list
    // must compare the numbers. BaseData.data has no level in its name and is left out.
    for (const char* f : {"BaseData.data", "Demo_Level10.data", "Demo_Level2.data", "Demo_Level1.data"}) {
        std::ofstream(replays / "room-a" / f) << "x";
    }
    std::ofstream(replays / "room-b" / "Forest_Level3.data") << "x";
    UIDriver room = Open();

    // The first start runs with the defaults, recording on and replay off, and gives the second
    // one below a state to differ from.
    room.Click("EnterGameBtn");
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(sim::ReplayRecord::replayMode, sim::ReplayMode::NO_REPLAY);
    EXPECT_TRUE(sim::ReplayRecord::IsSaveRecord);
    EXPECT_EQ(sim::ReplayRecord::ReplayLevel, 1);
    EXPECT_TRUE(factors.first.empty()) << "no popup in this scene: no factors written";

    ToggleAt(room, "ReplayToggle").SetIsOn(true);
    EXPECT_EQ(Options(room, "ReplaySelect/ReplayDropdown"), (std::vector<std::string>{"room-a", "room-b"}));
    EXPECT_EQ(Options(room, "ReplayLevelSelect/ReplayLevelDropDown"),
              (std::vector<std::string>{"Demo_Level1.data", "Demo_Level2.data", "Demo_Level10.data"}));
    // Position 2 is Demo_Level10.data. The level expected later is 10, read from the file name,
    // and not the position.
    DropdownAt(room, "ReplayLevelSelect/ReplayLevelDropDown").SetValue(2);
    ToggleAt(room, "LoadRecordModeToggle").SetIsOn(true);
    // From here editorFactors answers true, so the second start passes on the light factors 3, 1
    // and the dark factor 9.
    popupOpen = true;
    room.Click("EnterGameBtn");
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(sim::ReplayRecord::replayMode, sim::ReplayMode::LOAD_REPLAY);
    EXPECT_EQ(sim::ReplayRecord::ReplayPath, (replays / "room-a").string());
    EXPECT_EQ(sim::ReplayRecord::ReplayLevel, 10);
    EXPECT_TRUE(sim::ReplayRecord::IsDeepLoadRecord);
    // The first start had set this flag, so the replay start has to clear it and not merely leave
    // it alone.
    EXPECT_FALSE(sim::ReplayRecord::IsSaveRecord);
    EXPECT_EQ(factors.first, (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(factors.second, (std::vector<int32_t>{9}));

    // Choosing another recorded room reads its levels anew: room-b holds just the one file.
    DropdownAt(room, "ReplaySelect/ReplayDropdown").SetValue(1);
    EXPECT_EQ(Options(room, "ReplayLevelSelect/ReplayLevelDropDown"), (std::vector<std::string>{"Forest_Level3.data"}));
}

// No RecordReplay folder is created here, so there is neither a room nor a level to choose. The
// start must then neither enter the game nor change the replay mode.
TEST_F(EditorRoom, WithNoRecordedRoomTheReplayStartWaits) {
    UIDriver room = Open();
    ToggleAt(room, "ReplayToggle").SetIsOn(true);
    EXPECT_TRUE(Options(room, "ReplayLevelSelect/ReplayLevelDropDown").empty());
    room.Click("EnterGameBtn");
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(sim::ReplayRecord::replayMode, sim::ReplayMode::NO_REPLAY);
}

}  // namespace
}  // namespace ui::dev::test

namespace ui::dev::test {
namespace {

TEST_F(EditorRoom, TheTalentWindowEditsACopyThatIsWrittenWhenItCloses) {
    std::function<void()> closeWindow;
    match::RolePtr shownCopy;
    // Keeps the copy and the close callback instead of showing a window, so the test can edit the
    // copy and decide when the window closes.
    UIEditorRoom::services.openHeroWindow = [&](match::RolePtr copy, std::function<void()> closed) {
        shownCopy = std::move(copy);
        closeWindow = std::move(closed);
    };
    UIDriver room = Open();
    // Bowman is chosen because the edit below uses skin 2, which BloodMage's list does not offer.
    DropdownAt(room, "CharacterDropDown").SetValue(1);
    const match::RolePtr own = written.back().roleData;
    room.Click("TalentBtn");
    ASSERT_TRUE(shownCopy);
    EXPECT_NE(shownCopy, own) << "a copy";
    shownCopy->roleLevel = 1;
    shownCopy->curSkin = 2;
    const std::size_t before = written.size();
    closeWindow();
    // One write only. Closing moves the level dropdown to 1 and the skin dropdown to 2, and if
    // those moves fired their change handlers, more role records would follow.
    ASSERT_EQ(written.size(), before + 1) << "the dropdowns follow without writing again";
    // The same pointer, so the edited copy itself becomes the room's record.
    EXPECT_EQ(written.back().roleData, shownCopy);
    EXPECT_EQ(DropdownAt(room, "CharacterLevelDropDown").Value(), 1);
    EXPECT_EQ(DropdownAt(room, "CharacterSkinDropDown").Value(), 2);

    // With no writes left ownRole returns null, so there is nothing to copy and the window service
    // must not be called. Clearing shownCopy first makes such a call visible.
    written.clear();
    shownCopy = nullptr;
    room.Click("TalentBtn");
    EXPECT_FALSE(shownCopy) << "no role record in the room: a toast only";
}

TEST_F(EditorRoom, AReplayFolderWithAFileThatIsNoLevelKeepsTheLevelList) {
    const fs::path replays = folder.Path() / "RecordReplay";
    fs::create_directories(replays / "room-a");
    fs::create_directories(replays / "room-b");
    std::ofstream(replays / "room-a" / "Demo_Level4.data") << "x";
    // Has the _Level part but no number after it. Choosing room-b therefore gives no usable list,
    // and the one read from room-a stays on show.
    std::ofstream(replays / "room-b" / "Demo_LevelX.data") << "x";
    UIDriver room = Open();
    ToggleAt(room, "ReplayToggle").SetIsOn(true);
    // Before this step the list holds room-a's Demo_Level4.data, since the first room is selected
    // when replay is turned on.
    DropdownAt(room, "ReplaySelect/ReplayDropdown").SetValue(1);
    EXPECT_EQ(Options(room, "ReplayLevelSelect/ReplayLevelDropDown"), (std::vector<std::string>{"Demo_Level4.data"}));
}

}  // namespace
}  // namespace ui::dev::test
