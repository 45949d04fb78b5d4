/*
 * Carries a client run from its start-up to an exit code by driving a ClientSession frame by
 * frame, and holds the helpers around it. One pair keeps a two-line note of the last settled run
 * in the data folder, and the rest load the config tables once and derive a room's seeds from its
 * name.
 */
#include "app/MatchClient.h"

#include <fstream>

#include "app/ClientSession.h"
#include "app/account/ClientStartupHooks.h"
#include "battle/match/RoomKeys.h"
#include "config/ConfigManager.h"
#include "core/treepaths/TreePaths.h"
#include "ui/cards/CardCollection.h"
#include "ui/common/Notifications.h"
#include "ui/common/Popups.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/Registration.h"
#include "ui/hud/UITeamShow.h"
#include "ui/login/AuthenticationNotification.h"
#include "ui/login/EmailNotifications.h"
#include "ui/login/UILogin.h"
#include "ui/settings/Settings.h"
#include "ui/shop/GiftPack.h"
#include "ui/shop/RechargeRewards.h"
#include "ui/social/Rename.h"
#include "core/DevBuild.h"
#if GAME_DEV_BUILD
#include "ui/dev/DevPanels.h"
#endif

namespace app {

namespace {
// "<data>/SettledRun.txt": the --room of the last run this account settled, and the room the run
// was played in.
constexpr const char* kSettledRunFile = "SettledRun.txt";
}  // namespace

void WriteSettledRun(const std::filesystem::path& dataDir, const std::string& run, const std::string& room) {
    std::ofstream(dataDir / kSettledRunFile, std::ios::trunc) << run << "\n" << room << "\n";
}

std::string SettledRun(const std::filesystem::path& dataDir, const std::string& run) {
    // A missing file, a file with fewer than two lines and a note about another run end alike in
    // the empty string, so a first start needs no special case.
    std::ifstream in(dataDir / kSettledRunFile);
    std::string settledRun, room;
    if (!std::getline(in, settledRun) || !std::getline(in, room) || settledRun != run) return {};
    return room;
}

bool LoadClientTables(std::string& tablesDir, std::string* error) {
    if (tablesDir.empty()) {
        const core::TreeLookup found = core::RunningTablesDir();
        if (!found) {
            if (error) *error = "cannot find the config tables (give --tables DIR): " + found.error;
            return false;
        }
        tablesDir = found.dir.string();
    }
    // Tables already loaded stay as they are, whatever folder this call names.
    if (!config::ConfigManager::isInit()) {
        FolderConfigSource tables(tablesDir);
        config::ConfigManager::Init(tables, false);
    }
    if (!config::ConfigManager::isInit()) {
        if (error) *error = "the config tables in " + tablesDir + " did not load";
        return false;
    }
    return true;
}

std::uint32_t SeedOfRoom(const std::string& room) {
    std::uint32_t h = 2166136261U;
    // The bytes are taken unsigned, so a character above 127 is not sign-extended and clients
    // agree on the seed. For "a" the result is (2166136261 ^ 97) * 16777619 modulo 2^32,
    // 0xE40C292C.
    for (unsigned char c : room) {
        h ^= c;
        h *= 16777619U;
    }
    return h == 0 ? 1 : h;
}

void SetRoomSeeds(room::Hashtable& properties, std::uint32_t seed) {
    // The property holds a signed number with the same bits: seed 2166136261 is stored as
    // -2128831035, and casting back to unsigned restores it.
    const auto value = static_cast<std::int32_t>(seed);
    properties.Set(std::string(match::keys::FirstRandomSeed), value);
    properties.Set(std::string(match::keys::randomSeed), value);
}

MatchClient::MatchClient(ClientOptions options, std::FILE* out, MatchView* view)
    : options_(std::move(options)), out_(out), view_(view) {}

int MatchClient::Run() {
    ClientSession session(options_, out_, view_);
    // A start that fails gives its own exit code and skips both the frames and Finish.
    if (!session.Start()) return session.result();
    while (session.Frame()) {
    }
    return session.Finish();
}

}  // namespace app
