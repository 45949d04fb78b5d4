// The HUD panel's developer labels (developer builds only): the debug button's dump of the local
// player's state, the level manager's stage and every player's money and cards, each in the
// framework's debug label popup.
#include "core/DevBuild.h"
#if GAME_DEV_BUILD

#include <memory>
#include <string>
#include <vector>

#include "HudCharacters.h"
#include "HudFixture.h"
#include "battle/level/LevelManager.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/TimeLevelConfig.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Text.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/physics/TDPhysics2D.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui::test {
namespace {

// Splits on "\r\n" and keeps the rest after the last break as its own entry. A text that ends with
// a break therefore gives a final empty string, and an empty text gives one empty entry.
std::vector<std::string> DebugLabelLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // `from` skips both characters of the break, so neither ends up in a line.
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) lines.push_back(text.substr(from, at - from));
    lines.push_back(text.substr(from));
    return lines;
}

// The labels are read back from the popup the HUD opened. The scene is loaded under the name
// BattleLevel because the dump prints it, and the characters are kept so that TearDown can take
// them out of the global registry.
class DeveloperLabelsHud : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        world.AddScene("BattleLevel");
        LoadScene("BattleLevel");
        MakeHud();
    }
    void TearDown() override {
        // The property manager outlives the test, so the characters and the local player are
        // removed before the world goes; the next test would otherwise list them among its
        // players.
        for (const HudCharacter& c : characters) battle::PropertyManager::Instance().Unregister(c.holder->index, *c.holder);
        battle::PropertyManager::Instance().localPlayer = nullptr;
        HudWorld::TearDown();
    }
    // Returns title and message of the cached label popup, or two empty strings when no popup or
    // text exists, so a label that never opened fails the comparison rather than crashing.
    static std::pair<std::string, std::string> Label() {
        engine::Popup* popup = UINotificationUtil::Cached(UINotificationUtil::LabelNotificationPath);
        if (popup == nullptr || !popup->title || !popup->message) return {};
        return {popup->title->text, popup->message->text};
    }
    std::vector<HudCharacter> characters;
};

TEST_F(DeveloperLabelsHud, TheDebugButtonDumpsTheLocalPlayersStateLineByLine) {
    characters.push_back(MakeHudCharacter(world.World(), 1, 10, 0, true));
    battle::PropertyManager::Instance().localPlayer = characters.back().holder;
    auto& room = match::RoomCustomDataManager::Instance();
    // The room data is a singleton, so the three values changed here are put back at the end.
    const auto savedLevel = room.level;
    const auto savedLight = room.lightFactor;
    const auto savedDark = room.darkFactor;
    room.level = 3;
    room.lightFactor = std::vector<int32_t>{3, 5};
    room.darkFactor = std::vector<int32_t>{7};
    engine::GameObject& debug = game().WidgetObject(UIGame::DebugBtn);
    debug.SetActive(true);
    // The click goes through the panel by path, so the button's wiring is tested as well as the
    // dump. The button has to be active first.
    UIDriver(game().GetGameObject()).Click("Common/DebugBtn");
    const auto [title, message] = Label();
    EXPECT_EQ(title, UIGame::kDebugHolderTitle);
    const std::vector<std::string> lines = DebugLabelLines(message);
    // That is 25 lines and the empty entry behind the last break. The count is fatal because the
    // checks below index up to 25.
    ASSERT_EQ(lines.size(), 26U) << message;
    EXPECT_EQ(lines[0], "角色当前武器：");
    EXPECT_EQ(lines[2], "角色金币：0");
    EXPECT_EQ(lines[4], "角色天赋卡牌：") << "a missing list gives the empty text";
    EXPECT_EQ(lines[7], "当前关卡：Level：3 Name：BattleLevel");
    const auto flag = [](bool on) { return std::string(on ? "True" : "False"); };
    // The flags are read from the running system instead of being written out, so the line holds
    // whatever mode earlier tests or the build left set.
    EXPECT_EQ(lines[9], "单机模式：" + flag(match::CustomTandemManager::IsSingleMode) + " 多线程：False 物理检测框架多线程：" +
                            flag(sim::TDPhysics2D::IsTandemAsync.load()) + "  双线程：" + flag(sim::MyDefaultLockstep::IsUseTwoThread))
        << "no lockstep runs here";
    // The factors {3, 5} become "3  5"; the single 7 on the next line gets no separator.
    EXPECT_EQ(lines[17], "光辉因子：3  5") << "id lists are joined with two spaces";
    EXPECT_EQ(lines[18], "恶魔因子：7");
    EXPECT_EQ(lines[25], "") << "every line ends with a break";
    room.level = savedLevel;
    room.lightFactor = savedLight;
    room.darkFactor = savedDark;
}

TEST_F(DeveloperLabelsHud, TheBossLabelShowsTheLevelManagersLevelAndCurrentStage) {
    auto& levels = battle::level::LevelManager::Instance();
    const auto savedRows = levels.TimeLevelRows;
    const int savedLevel = levels.level;
    const int savedIndex = levels.Index;
    for (const char* id : {"Stage_1", "Stage_2"}) {
        auto row = std::make_shared<config::TimeLevelConfig::Row>();
        row->ID = id;
        // The rows are appended, and Index then selects among them: 0 is Stage_1 and 1 is Stage_2.
        levels.TimeLevelRows.push_back(row);
    }
    struct Case {
        int level, index;
        const char* text;
    };
    for (const Case c : {Case{4, 1, "当前游戏等级:4,\n当前读取TimeLevelConfig:Stage_2"}, Case{2, 0, "当前游戏等级:2,\n当前读取TimeLevelConfig:Stage_1"}}) {
        levels.level = c.level;
        levels.Index = c.index;
        game().OnDebugBossBtnClick();
        EXPECT_EQ(Label(), (std::pair<std::string, std::string>{"LevelManagerInfo", c.text}));
    }
    // Level 2 and Index 0 remain from the second case. With no rows left, Index points at nothing
    // and the name must come out empty.
    levels.TimeLevelRows.clear();
    game().OnDebugBossBtnClick();
    EXPECT_EQ(Label().second, "当前游戏等级:2,\n当前读取TimeLevelConfig:") << "no stage read yet";
    levels.TimeLevelRows = savedRows;
    levels.level = savedLevel;
    levels.Index = savedIndex;
}

TEST_F(DeveloperLabelsHud, TheHolderLabelListsEveryPlayersMoneyAndCardsOneAfterAnother) {
    characters.push_back(MakeHudCharacter(world.World(), 1, 10, 0, true));
    // A second player who is not the local one, to show that the label covers everybody.
    characters.push_back(MakeHudCharacter(world.World(), 2, 10, 0));
    game().OnDebugHolderBtnClick();
    const std::string one = "角色名字：\r\n角色金币：0\r\n角色基础卡牌:\r\n角色拥有卡牌:\r\n角色奖励卡牌:";
    // The two blocks follow each other without a break, so the second name starts directly behind
    // the first player's last heading.
    EXPECT_EQ(Label(), (std::pair<std::string, std::string>{"所有玩家金币背包信息", one + one}));
}

}  // namespace
}  // namespace ui::test

#endif
