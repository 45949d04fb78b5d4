// Console commands carried in a player's per-tick record and run by the match's input services
// on that player's character: once per command although the text comes every tick, the gold
// counted in the match's statistics, nothing at all outside developer builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/characters/EmptyInputRecord.h"
#include "battle/characters/BaseInputController.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/match/GameConsole.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/console/ConsoleInputServices.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDTransform2D.h"
#include "core/DevBuild.h"

namespace match {
namespace {

using battle::PlayerInputRecord;
using sim::FP;
using sim::TDVector2;

// These tests follow a console command from the text in a player's record to its effect on that
// player's character. Tick puts the text into an otherwise empty record, ApplyRecord hands it to
// the input controller, and OnSyncedUpdate runs it through the services installed in
// InputServices. The outcome is read in three places: the holder's money, the statistics row in
// ProcessManager and the controller's commandIndex. The room's developer mode is fixed to true
// here, which leaves GameConsole::developerBuild as the switch the tests turn.
class DeveloperRoomServices final : public ConsoleInputServices {
public:
    bool RoomDeveloperMode() override { return true; }
};

class ConsoleServices : public ::testing::Test {
protected:
    // The order matters: the services are installed before any character exists, the physics
    // controller is initialised once the holder has its index and money, and the holder is
    // registered before the input controller starts.
    void SetUp() override {
        battle::PropertyManager::ResetFallbackForTesting();
        battle::InputServices::Set(&services);
        engine::Scene& scene = world.AddScene("Console");
        engine::GameObject& processObject = world.World().CreateObject("Process", scene);
        process = &processObject.AddComponent<ProcessManager>();
        // Gold() reads this row with at(), which throws for an absent key, so player 1 needs an
        // entry before the first command.
        process->countDic[1] = {};
        engine::GameObject& o = world.World().CreateObject("Hero1", scene);
        o.AddComponent<sim::TDTransform2D>();
        o.AddComponent<battle::BaseStateManager>();
        holder = &o.AddComponent<battle::PropertyHolder>();
        // The same number is used for the statistics row and for the registration below; all three
        // must agree for a command to reach this character's money and count.
        holder->index = 1;
        holder->moneyData.emplace();
        auto& physics = o.AddComponent<battle::BasePhysicsController>();
        input = &o.AddComponent<battle::BaseInputController>();
        physics.InitAfterPropertyHolderStart();
        battle::PropertyManager::Instance().Register(1, *holder);
        input->OnSyncedStart();
        wasDeveloper = GameConsole::developerBuild;
    }
    // The developer flag, the pending command, the installed services and the fallback property
    // manager are static state, so each is put back for the next test. The services pointer must
    // go because it points into this fixture.
    void TearDown() override {
        GameConsole::developerBuild = wasDeveloper;
        GameConsole::GMCommand.clear();
        battle::InputServices::Set(nullptr);
        battle::PropertyManager::ResetFallbackForTesting();
    }
    // Plays one tick for the character. The record is built anew each time, so the command is its
    // only content.
    void Tick(const std::string& command) {
        PlayerInputRecord r = battle::test::EmptyInputRecord();
        r.gmCommand = command;
        input->ApplyRecord(r);
        input->OnSyncedUpdate();
    }
    int Gold() const { return process->countDic.at(1)[4]; }

    sim::test::LogRecorder log;
    DeveloperRoomServices services;
    // Declared after the log and the services, the world is destroyed before them, so objects
    // going down with it can still use both.
    sim::test::TestWorld world;
    ProcessManager* process = nullptr;
    battle::PropertyHolder* holder = nullptr;
    battle::BaseInputController* input = nullptr;
    bool wasDeveloper = false;
};

TEST_F(ConsoleServices, MoneyCommandRunsOnceAlthoughItsTextComesEveryTick) {
#if !GAME_DEV_BUILD
    GTEST_SKIP() << "console commands run only in developer builds";
#endif
    GameConsole::developerBuild = true;
    const int first = input->commandIndex;
    // A command reads type$argument$index. The first tick matches the controller's index, adds 100
    // and moves the index to first + 1; the second and third ticks carry the old index and add
    // nothing, so the gold is 100 and not 300.
    const std::string money = "3$100$" + std::to_string(first);
    for (int i = 0; i < 3; ++i) Tick(money);
    EXPECT_EQ(holder->money(), 100);
    EXPECT_EQ(Gold(), 100);
    EXPECT_EQ(input->commandIndex, first + 1);
    // An unknown type and a refused argument still take their index; a text that is not a
    // command takes nothing.
    Tick("30$x$" + std::to_string(first + 1));
    EXPECT_EQ(input->commandIndex, first + 2);
    Tick("3$lots$" + std::to_string(first + 2));
    EXPECT_EQ(input->commandIndex, first + 3);
    // Without an index part the text is not taken as a command, so the next one below still uses
    // first + 3.
    Tick("3$100");
    EXPECT_EQ(input->commandIndex, first + 3);
    EXPECT_EQ(holder->money(), 100);
    // A negative amount is accepted and lowers both money and statistics: 100 - 40 = 60.
    Tick("3$-40$" + std::to_string(first + 3));
    EXPECT_EQ(holder->money(), 60);
    EXPECT_EQ(Gold(), 60);
}

TEST_F(ConsoleServices, PendingCommandIsTheConsolesOwnAndAMissingIdStopsOnlyItsCommand) {
#if !GAME_DEV_BUILD
    GTEST_SKIP() << "console commands run only in developer builds";
#endif
    GameConsole::developerBuild = true;
    GameConsole::GMCommand = "3$5$9";
    EXPECT_EQ(services.PendingConsoleCommand(), "3$5$9");
    // No card table row: the command is logged and dropped, the tick goes on.
    const int index = input->commandIndex;
    // The failure is caught inside the tick. The index still advances, so the same text is not
    // tried again on the next tick.
    EXPECT_NO_THROW(Tick("2$NoSuchCard$" + std::to_string(index)));
    EXPECT_EQ(input->commandIndex, index + 1);
    EXPECT_TRUE(log.Contains("command '2$NoSuchCard$" + std::to_string(index) + "' failed"));
}

TEST_F(ConsoleServices, ReleaseBuildsNeitherSendNorRunCommands) {
    GameConsole::developerBuild = false;
    GameConsole::GMCommand = "3$100$1";
    EXPECT_EQ(services.PendingConsoleCommand(), "");
    const int index = input->commandIndex;
    // The index is the current one, so the command would be due; only the developer flag keeps it
    // from running. The index stays put as well, unlike for a refused command.
    Tick("3$100$" + std::to_string(index));
    EXPECT_EQ(holder->money(), 0);
    EXPECT_EQ(input->commandIndex, index);
}

TEST_F(ConsoleServices, RevivingAfterTheMatchIsOverDoesNothing) {
#if !GAME_DEV_BUILD
    GTEST_SKIP() << "console commands run only in developer builds";
#endif
    GameConsole::developerBuild = true;
    process->isGameOver = true;
    EXPECT_TRUE(services.IsMatchOver());
    const int index = input->commandIndex;
    // The argument between the two separators is empty. The command still uses up its index
    // although the match is over.
    Tick("8$$" + std::to_string(index));
    EXPECT_EQ(input->commandIndex, index + 1);
}

}  // namespace
}  // namespace match
