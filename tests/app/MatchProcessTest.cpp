// The match as ./run.sh plays it: the devserver and two client processes of this build, run by
// scripts/match.sh, which compares what the clients printed. A short match and the whole run
// with a client killed and started again in every run; the packet loss runs only when
// GAME_FAULT_TESTS=1 and where network namespaces and nftables are allowed, the whole run after a
// leaver only when GAME_FAULT_TESTS=1.

#include <gtest/gtest.h>

#include <cctype>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/characters/PlayerDataText.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/SaveRecordManager.h"
#include "platform/save/SaveFile.h"
#include "platform/window/Png.h"
#include "player/store/UserDataManager.h"
#include "server/devserver/gameserver/AccountStore.h"
#include "server/devserver/gameserver/AppearanceRecords.h"
#include "server/devserver/gameserver/HeroRecords.h"
#include "server/devserver/gameserver/PetRecords.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/SqlQuery.h"
#include "core/DevBuild.h"
#include "platform/engine/Sanitizers.h"
#include "common/TreePaths.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::string SourceDir() {
    const char* dir = std::getenv("GAME_SOURCE_DIR");
    return dir ? dir : ".";
}

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) out.push_back(line);
    return out;
}

class MatchProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // A parameterised case's name holds a slash: one folder of its own all the same.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        out = fs::temp_directory_path() / ("match_test_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(out);
        fs::create_directories(out);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(out);
    }

    // The script's exit code; its output lands in out/script.txt. The run's game time runs
    // kTimeScale times as fast as the wall clock, except where the case's subject is a wall-clock
    // span against the transport's own timers (a client away or held back for seconds, a lossy
    // link), a second server process, whose clock would start behind the first one's, or a client
    // restarted within the map's walk of a second or two: those keep the real pace.
    static constexpr int kTimeScale = 4;
    int Match(const std::string& args, int timeScale = kTimeScale) {
        bool realPace = timeScale == 1;
        for (const char* wall : {"--away", "--hold-at", "--restart-server-at", "--loss", "--kill-on-map"}) {
            realPace = realPace || args.find(wall) != std::string::npos;
        }
        const std::string scale = realPace ? std::string() : " --time-scale " + std::to_string(timeScale);
        const std::string command = "bash '" + SourceDir() + "/scripts/match.sh' --bin '" + tree_paths::BuildDir() + "' --out '" +
                                    out.string() + "' " + args + scale + " > '" + (out / "script.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Script() { return Read(out / "script.txt"); }
    // Each named client record (OUT/STEM.replay) plays back headless with every hash and checksum
    // its client computed, over the levels it names.
    void ExpectReplaysAgree(const std::vector<std::string>& stems, const std::string& levels = " levels, ") {
        for (const std::string& stem : stems) {
            const fs::path record = out / (stem + ".replay");
            const std::string command = "'" + tree_paths::BuildDir() + "/src/app/client' --replay '" + record.string() + "' > '" +
                                        (out / "replay.txt").string() + "' 2>&1";
            const int status = std::system(command.c_str());
            const std::string replay = Read(out / "replay.txt");
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << stem << ": " << replay;
            EXPECT_NE(replay.find(" hashes and "), std::string::npos) << replay;
            EXPECT_NE(replay.find(levels), std::string::npos) << replay;
        }
    }

    // The replay folder a client keeps of its room (OUT/client-NAME/RecordReplay/ROOM).
    fs::path ReplayFolder(const std::string& client, const std::string& room) const {
        return out / ("client-" + client) / "RecordReplay" / room;
    }
    // A level file of a client's replay folder holds the frames of every player.
    void ExpectLevelFileOfEveryPlayer(const std::string& client, const std::string& room, const std::string& level) {
        const fs::path file = ReplayFolder(client, room) / (level + ".data");
        ASSERT_TRUE(fs::exists(file)) << file;
        match::RoomCustomDataManager read;
        const match::ReplayLevelFile level_ = match::SaveRecordManager::ReadLevel(read, save::SaveFile::LoadRawBytes(file.string()));
        std::set<int> owners;
        for (const auto& frame : level_.frames) owners.insert(frame->OwnerId());
        EXPECT_EQ(owners.size(), 2u) << file;
        EXPECT_EQ(read.roomName, std::optional<std::string>(room));
    }

    // No hook the running game must fill was called unfilled by either client (the clients
    // log it as "unfilled hook: <hook> (filled by <filler>)").
    void ExpectNoUnfilledHook() {
        for (const auto& e : fs::directory_iterator(out)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("client", 0) == 0 || (e.path().extension() != ".err" && e.path().extension() != ".out")) continue;
            const std::string text = Read(e.path());
            const size_t at = text.find("unfilled hook: ");
            EXPECT_EQ(at, std::string::npos) << name << ": " << text.substr(at == std::string::npos ? 0 : at, 200);
        }
    }

    // No picture a screen or a look asked for was missing (it would have drawn as a plain white
    // box): the sprite manager logs a missing sprite by name, with or without its atlas, and an
    // atlas template the content lacks by its asset path.
    void ExpectNoMissingPicture() {
        for (const auto& e : fs::directory_iterator(out)) {
            if (e.path().extension() != ".err" || e.path().filename().string().rfind("client", 0) == 0) continue;
            std::istringstream err(Read(e.path()));
            for (std::string line; std::getline(err, line);) {
                const bool sprite = line.find("不存在全局图集") != std::string::npos || line.find("不存在克隆图片") != std::string::npos;
                const bool atlas = line.find("Assets.Resources.Prefab.Atlas.") != std::string::npos && line.find("找不到") != std::string::npos;
                if (sprite || atlas) ADD_FAILURE() << e.path().filename().string() << ": " << line;
            }
        }
    }

    fs::path out;
};

// The count after `what` on the summary's line of a battle family ("family NAME what N ..."); -1
// when the line or the count is missing.
int FamilyCount(const std::string& output, const std::string& family, const std::string& what) {
    for (const auto& l : Lines(output)) {
        if (l.rfind("family " + family + " ", 0) != 0) continue;
        std::stringstream fields(l);
        for (std::string w; fields >> w;) {
            if (w != what) continue;
            int n = -1;
            if (fields >> n) return n;
        }
    }
    return -1;
}

// What a line "HEAD a b ..." of a client's output says after the head, as words.
std::vector<std::string> Words(const std::string& output, const std::string& head) {
    for (const auto& l : Lines(output)) {
        if (l.rfind(head, 0) != 0) continue;
        std::vector<std::string> words;
        std::stringstream fields(l.substr(head.size()));
        for (std::string w; fields >> w;) words.push_back(w);
        return words;
    }
    return {};
}

// The heroes' data of the lines "HEAD LEVEL player N TEXT" of a client's output, by level and
// player.
std::map<std::pair<std::string, int>, battle::PlayerDataMap> HeroData(const std::string& output, const std::string& head) {
    std::map<std::pair<std::string, int>, battle::PlayerDataMap> found;
    for (const auto& l : Lines(output)) {
        if (l.rfind(head + " ", 0) != 0) continue;
        std::stringstream fields(l.substr(head.size() + 1));
        std::string level, word, text;
        int player = 0;
        fields >> level >> word >> player >> text;
        battle::PlayerDataMap& data = found[{level, player}];
        EXPECT_TRUE(battle::DeserializePlayerData(text, data)) << l;
    }
    return found;
}

// The player's actor number in the room as a client's "joined ROOM actor N" line gives it; empty
// when the line is missing. The players' ids are these numbers, in the order the game server
// matched them.
std::string ActorOf(const std::string& output) {
    const std::vector<std::string> w = Words(output, "joined ");
    return w.size() == 3 && w[1] == "actor" ? w[2] : std::string();
}

// A player's mind at every printed tick of a client's output ("skills TICK player ID mind TREE",
// "-" for none), by tick.
std::map<int, std::string> MindOf(const std::string& output, const std::string& player) {
    std::map<int, std::string> minds;
    for (const auto& l : Lines(output)) {
        const std::vector<std::string> w = Words(l, "skills ");
        if (w.size() == 5 && w[1] == "player" && w[2] == player && w[3] == "mind") minds[std::stoi(w[0])] = w[4];
    }
    return minds;
}

// The ticks a player's hero was played by the offline tree as a client's output shows it: the
// first and last printed tick under that tree and the first tick after with no tree (-1: none).
struct Takeover {
    int first = -1, last = -1, backAfter = -1;
};
Takeover TakeoverOf(const std::string& output, const std::string& player) {
    const std::string offlineTree = "Assets.Resources.AITree.PlayerAITree.OfflinePlayerAITree.asset";
    Takeover t;
    for (const auto& [tick, mind] : MindOf(output, player)) {
        if (mind == offlineTree) {
            if (t.first < 0) t.first = tick;
            t.last = tick;
        } else if (mind == "-" && t.last >= 0 && t.backAfter < 0) {
            t.backAfter = tick;
        }
    }
    return t;
}

// The mean colours of a picture's cells of 10x10 pixels, row by row.
std::vector<std::array<int, 3>> CellMeans(const engine::Texture& t) {
    constexpr int kCell = 10;
    std::vector<std::array<int, 3>> cells;
    for (int cy = 0; cy + kCell <= t.Height(); cy += kCell) {
        for (int cx = 0; cx + kCell <= t.Width(); cx += kCell) {
            std::array<int, 3> sum{0, 0, 0};
            for (int y = cy; y < cy + kCell; ++y) {
                for (int x = cx; x < cx + kCell; ++x) {
                    for (int c = 0; c < 3; ++c) sum[c] += static_cast<int>((t.Pixel(x, y) >> (24 - 8 * c)) & 0xFFu);
                }
            }
            for (int& v : sum) v /= kCell * kCell;
            cells.push_back(sum);
        }
    }
    return cells;
}

bool NearColours(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) <= 16 && std::abs(a[1] - b[1]) <= 16 && std::abs(a[2] - b[2]) <= 16;
}

// The cells whose mean colour differs by more than 16 in a channel from the same cell of the
// other picture: a tiled floor under a camera that moves a little shifts nearly every pixel but
// hardly any cell's mean, while a missing floor, panel or character changes its cells.
int DifferentCells(const engine::Texture& a, const engine::Texture& b) {
    const auto mine = CellMeans(a), theirs = CellMeans(b);
    int cells = 0;
    for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i) cells += !NearColours(mine[i], theirs[i]);
    return cells;
}

// The cells of one picture whose mean colour no cell of the other has, each cell of the other
// matched once, wherever they are: where the bots' steps (which depend on the wall clock) move
// the heroes and the camera that follows one, the arena sits elsewhere in the frame, while a
// missing floor, panel or character, or a blank picture, still leaves cells of a colour the
// other has not.
int UnmatchedCells(const engine::Texture& a, const engine::Texture& b) {
    // In order of brightness, so that a greedy match takes near colours first.
    const auto byBrightness = [](std::vector<std::array<int, 3>> cells) {
        std::sort(cells.begin(), cells.end(), [](const auto& l, const auto& r) { return l[0] + l[1] + l[2] < r[0] + r[1] + r[2]; });
        return cells;
    };
    const auto mine = byBrightness(CellMeans(a)), theirs = byBrightness(CellMeans(b));
    std::vector<bool> taken(theirs.size(), false);
    int unmatched = 0;
    for (const auto& m : mine) {
        size_t i = 0;
        while (i < theirs.size() && (taken[i] || !NearColours(m, theirs[i]))) ++i;
        if (i < theirs.size()) {
            taken[i] = true;
        } else {
            ++unmatched;
        }
    }
    return unmatched;
}

// A client's "final TICK HASH" line; empty when it has none.
std::string FinalLine(const std::string& output) {
    const size_t at = output.find("final ");
    return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
}

TEST_F(MatchProcess, TwoClientsAgreeOnEveryTick) {
    // At the real pace: the heroes' first steps in the waiting room come once each client has
    // built the room, work on the wall clock that a faster game time would spread over more of
    // the room's first hundred ticks on a loaded machine.
    ASSERT_EQ(Match("--ticks 250 --print-every 50 --record", 1), 0) << Script();
    const std::string alice = Read(out / "alice.out");
    const std::string bob = Read(out / "bob.out");
    EXPECT_NE(alice.find("final 250 "), std::string::npos) << alice;
    // The master counted down to the start and told the other, whose own countdown showed.
    EXPECT_NE((alice + bob).find("start countdown sent\n"), std::string::npos) << alice << bob;
    EXPECT_NE((alice + bob).find("start countdown heard\n"), std::string::npos) << alice << bob;
    const auto starting = [](const std::string& output, const std::string& prefix) {
        std::vector<std::string> found;
        for (const auto& l : Lines(output)) {
            if (l.rfind(prefix, 0) == 0) found.push_back(l);
        }
        return found;
    };
    // First the waiting room on a lockstep session of its own: the same checksums, tick by tick,
    // up to the tick the master started the battle at; the heroes walked about in it.
    const std::vector<std::string> roomA = starting(alice, "room "), roomB = starting(bob, "room ");
    // The master starts after the room's 100th tick; the other client may leave a print earlier.
    ASSERT_GE(roomA.size(), 4u) << alice;
    ASSERT_GE(roomB.size(), 4u) << bob;
    const std::size_t common = std::min(roomA.size(), roomB.size());
    EXPECT_EQ(std::vector<std::string>(roomA.begin(), roomA.begin() + common),
              std::vector<std::string>(roomB.begin(), roomB.begin() + common));
    const std::vector<std::string>& longer = roomA.size() >= roomB.size() ? roomA : roomB;
    ASSERT_GE(longer.size(), 5u) << alice << bob;
    EXPECT_NE(longer.front().substr(longer.front().rfind(' ')), longer[4].substr(longer[4].rfind(' ')));
    // Then the battle, on the battle's session: the same hashes, tick by tick.
    const std::vector<std::string> a = starting(alice, "hash "), b = starting(bob, "hash ");
    EXPECT_EQ(a.size(), 6u);
    EXPECT_EQ(a, b);
    // Only the battle's lines come after the waiting room's.
    EXPECT_LT(alice.rfind("room "), alice.find("hash "));
    EXPECT_NE(Script().find("the peers agree"), std::string::npos) << Script();
    ExpectNoUnfilledHook();

    // Each client's record plays back headless with every hash and checksum it computed.
    ExpectReplaysAgree({"alice", "bob"});
    // And each kept the room's replay level with the ticks of both players.
    const std::vector<std::string> settledAlice = Words(alice, "settled ");
    ASSERT_EQ(settledAlice.size(), 2u) << alice;
    ExpectLevelFileOfEveryPlayer("alice", settledAlice[0], "Demo_Level1_Level1");
    ExpectLevelFileOfEveryPlayer("bob", settledAlice[0], "Demo_Level1_Level1");

    // Each client's settlement of the run reached the game server, which counted it once.
    gameserver::AccountStore store((out / "devserver-data" / "accounts.db").string());
    std::string room;
    for (const std::string& output : {alice, bob}) {
        std::string uid;
        for (const auto& l : Lines(output)) {
            if (l.rfind("settled ", 0) != 0) continue;
            std::stringstream fields(l.substr(8));
            std::string matchRoom;
            fields >> matchRoom >> uid;
            if (room.empty()) room = matchRoom;
            EXPECT_EQ(matchRoom, room);
        }
        ASSERT_FALSE(uid.empty()) << output;
        EXPECT_EQ(store.SettlementCount(uid), 1) << uid;
        // The scene's match log sent the run's summary and its sigil gains once, at the
        // settlement, for this client's player.
        const std::string beacons = Read(out / "devserver-data" / "beacons.log");
        for (const char* event : {"40002", "50005"}) {
            int sent = 0;
            for (const auto& l : Lines(beacons)) {
                if (l.find(std::string("event=") + event + "&uid=" + uid + "&") != std::string::npos) ++sent;
            }
            EXPECT_EQ(sent, 1) << event << " of " << uid << ":\n" << beacons;
        }
    }
}

// The run on the client's own match services: no hook of a lower library is left unfilled, and
// the characters' skills and buffs act alike on both peers. Each hero's base card and its dash
// put speed buffs on it that raise its speed and run out again; the dash fires from the skill
// button.
TEST_F(MatchProcess, TheRunFillsEveryHookAndItsSkillsAndBuffsActAlikeOnBothPeers) {
    ASSERT_EQ(Match("--ticks 900 --print-every 100"), 0) << Script();
    ExpectNoMissingPicture();
    std::vector<std::vector<std::string>> skills;
    for (const char* stem : {"alice", "bob"}) {
        for (const char* ext : {".out", ".err"}) {
            const std::string text = Read(out / (std::string(stem) + ext));
            EXPECT_EQ(text.find("unfilled hook: "), std::string::npos) << stem << ext << ":\n" << text;
        }
        std::vector<std::string> lines;
        for (const auto& l : Lines(Read(out / (std::string(stem) + ".out")))) {
            if (l.rfind("skills ", 0) == 0) lines.push_back(l);
        }
        skills.push_back(lines);
    }
    EXPECT_EQ(skills[0], skills[1]);
    // "skills TICK player 1 speed raw R buffs ID,ID skills CONTAINER:USES"
    struct Hero {
        long long speed = 0;
        std::string buffs, uses;
    };
    std::vector<std::pair<int, Hero>> first;  // player 1, as printed
    int buffsAdded = 0;
    std::string monsterUses;
    for (const std::string& l : skills[0]) {
        std::stringstream words(l);
        std::string head, what, w;
        int tick = 0;
        words >> head >> tick >> what;
        if (what == "player") {
            int player = 0;
            Hero h;
            words >> player >> w;
            if (w == "mind") {
                // Both players play: no takeover mind plays for them.
                words >> w;
                EXPECT_EQ(w, "-") << l;
                continue;
            }
            words >> w >> h.speed >> w >> h.buffs >> w >> h.uses;
            if (player == 1) first.emplace_back(tick, h);
        } else if (what == "buffs") {
            words >> w >> buffsAdded;
        } else if (what == "monster") {
            words >> w >> monsterUses;  // "monster skills CONTAINER:USES,..."
        }
    }
    // The slimes and bats bite with their own holder's skill, which their trees use.
    ASSERT_EQ(monsterUses.rfind("Monster_Bite:", 0), 0u) << Read(out / "alice.out");
    EXPECT_GT(std::stoi(monsterUses.substr(std::string("Monster_Bite:").size())), 0) << monsterUses;
    ASSERT_GE(first.size(), 9u) << Read(out / "alice.out");
    ASSERT_EQ(first[0].first, 0);
    const long long base = first[0].second.speed;
    const auto count = [](const std::string& buffs) {
        return buffs == "-" ? 0 : static_cast<int>(std::count(buffs.begin(), buffs.end(), ',')) + 1;
    };
    // A buff raised the speed at some print; between two prints of one level a timed buff ran out
    // (nothing else takes buffs off in these levels).
    bool faster = false, expired = false;
    int dashes = 0;
    for (std::size_t k = 0; k < first.size(); ++k) {
        const Hero& h = first[k].second;
        faster = faster || (h.speed > base && h.buffs.find("Buff_SpeedUp") != std::string::npos);
        if (k > 0 && first[k].first > first[k - 1].first) expired = expired || count(h.buffs) < count(first[k - 1].second.buffs);
        // The dash of the first skill button (its count starts again with each level's battle).
        ASSERT_EQ(h.uses.rfind("Knight_Dash:", 0), 0u) << h.uses;
        dashes = std::max(dashes, std::stoi(h.uses.substr(std::string("Knight_Dash:").size())));
    }
    EXPECT_TRUE(faster) << Read(out / "alice.out");
    EXPECT_TRUE(expired) << Read(out / "alice.out");
    EXPECT_GT(dashes, 0);
    EXPECT_GE(buffsAdded, 2);

    // The first level's spawners aim at the arena's centre: everything they made faces it, its
    // templates were loaded as the scene started, the bats and the nest's slimes were moved into
    // their rows' camp, and the nest (a big spawner) made its group. Alike on both peers.
    std::vector<std::vector<std::string>> spawns;
    for (const char* stem : {"alice", "bob"}) {
        const std::string output = Read(out / (std::string(stem) + ".out"));
        const int made = FamilyCount(output, "spawns", "made");
        EXPECT_GT(made, 0) << output;
        EXPECT_EQ(FamilyCount(output, "spawns", "turned"), made) << output;
        EXPECT_EQ(FamilyCount(output, "spawns", "big"), 2) << output;
        EXPECT_GT(FamilyCount(output, "spawns", "camps"), 2) << output;
        EXPECT_GT(FamilyCount(output, "spawns", "preloaded"), 0) << output;
        // Each spawned character was dressed with its row's columns by the run's receiver.
        EXPECT_EQ(FamilyCount(output, "characters", "rows"), made) << output;
        spawns.push_back(Words(output, "family spawns "));
        spawns.push_back(Words(output, "family characters "));
    }
    EXPECT_EQ(spawns[0], spawns[2]);
    EXPECT_EQ(spawns[1], spawns[3]);

}

// A room of the adventure game type plays the adventure map before its level: both clients walk
// the same map on a lockstep session of its own, the deciding client's bot presses the map HUD's
// buttons, and both enter the level it chose and play it alike. The players' decks are in the
// room from their joins, so the walk begins a second after the map without the card-package step
// and is short: the map is printed every 10 ticks.
TEST_F(MatchProcess, AnAdventureRoomWalksTheMapOnBothPeersAndEntersTheSameLevel) {
    const fs::path screens = out / "screens";
    ASSERT_EQ(Match("--ticks 300 --print-every 10 --adventure --screens '" + screens.string() + "'"), 0) << Script();
    EXPECT_TRUE(fs::exists(screens / "map.png")) << "the map's picture is taken as its HUD shows";
    const std::string alice = Read(out / "alice.out");
    const std::string bob = Read(out / "bob.out");
    const auto starting = [](const std::string& output, const std::string& prefix) {
        std::vector<std::string> found;
        for (const auto& l : Lines(output)) {
            if (l.rfind(prefix, 0) == 0) found.push_back(l);
        }
        return found;
    };
    EXPECT_EQ(starting(alice, "map BigMapGrass").size(), 1u) << alice;
    EXPECT_EQ(starting(bob, "map BigMapGrass").size(), 1u) << bob;
    // The same walk, tick by tick, up to the tick the room moved on (one client may print once more).
    const auto mapTicks = [&starting](const std::string& output) {
        std::vector<std::string> ticks;
        for (const auto& l : starting(output, "map ")) {
            if (l.size() > 4 && std::isdigit(static_cast<unsigned char>(l[4]))) ticks.push_back(l);
        }
        return ticks;
    };
    const std::vector<std::string> mapA = mapTicks(alice), mapB = mapTicks(bob);
    ASSERT_GE(std::min(mapA.size(), mapB.size()), 3u) << alice << bob;
    const std::size_t common = std::min(mapA.size(), mapB.size());
    EXPECT_EQ(std::vector<std::string>(mapA.begin(), mapA.begin() + common), std::vector<std::string>(mapB.begin(), mapB.begin() + common));
    // Both enter the one level the map drew for the first node.
    const std::vector<std::string> enteredA = starting(alice, "map entered "), enteredB = starting(bob, "map entered ");
    ASSERT_EQ(enteredA.size(), 1u) << alice;
    EXPECT_EQ(enteredA, enteredB);
    EXPECT_TRUE(enteredA[0] == "map entered Grass_Level_1" || enteredA[0] == "map entered Grass_Level_2") << enteredA[0];
    // The run ends in the level at a tick both peers simulated from the relay's records (past
    // the level's warm-up, which each peer runs on its own): the same final line on both.
    const std::vector<std::string> finalA = starting(alice, "final "), finalB = starting(bob, "final ");
    ASSERT_EQ(finalA.size(), 1u) << alice;
    EXPECT_EQ(finalA, finalB) << alice << bob;
    // The walk's card step, level entry and local input were filled on both peers.
    ExpectNoUnfilledHook();
}

// New accounts begin the prologue from the game-type choice, the joiner too: the map is played on
// each client's frames, its souls let the bot activate a card of the prologue deck, its end
// reports the pass to the game server and leads back to the lobby, whose choice now opens past
// the prologue; the opener goes on to open the room, the joiner to join it by its code, and both
// peers agree as without it.
TEST_F(MatchProcess, NewAccountsPlayThePrologueFromTheChoiceAndGoOnToTheRun) {
    ASSERT_EQ(Match("--ticks 250 --print-every 50 --prologue"), 0) << Script();
    const std::string alice = Read(out / "alice.out");
    const std::string bob = Read(out / "bob.out");
    struct Client {
        const char* stem;
        // What the lobby's bot does once it is back from the prologue.
        const char* thenLine;
    };
    for (const Client& client : {Client{"alice", "the game-type choice opened; the adventure map chosen"},
                                 Client{"bob", "typed into the join popup"}}) {
        SCOPED_TRACE(client.stem);
        const std::string err = Read(out / (std::string(client.stem) + ".err"));
        const auto at = [&err](const std::string& line) { return err.find(line); };
        const std::size_t begun = at("the game-type choice opened on the prologue; its Begin pressed");
        const std::size_t passed = at("prologue: passed, back in the lobby");
        const std::size_t then = at(client.thenLine);
        ASSERT_NE(begun, std::string::npos) << err;
        ASSERT_NE(passed, std::string::npos) << err;
        ASSERT_NE(then, std::string::npos) << err;
        EXPECT_LT(begun, passed);
        EXPECT_LT(passed, then);
        // The bot's activation applied: one card of the prologue's deck is the hero's package at
        // the map's end.
        const std::size_t held = at("prologue: the hero's card packages: ");
        ASSERT_NE(held, std::string::npos) << err;
        EXPECT_LT(begun, held);
        EXPECT_LT(held, passed);
        const std::string packages = err.substr(held, err.find('\n', held) - held);
        int deckCards = 0;
        for (const char* card : {"Fire_AttackCollateralBurningCard", "Fire_FireBallCard", "Fire_FlameFlickerCard",
                                 "Fire_CriticalFireMatrixCard", "Fire_AcromionCard", "Fire_EternalFireCard", "Fire_AsFireBladeCard"}) {
            if (packages.find(std::string(" ") + card) != std::string::npos) ++deckCards;
        }
        EXPECT_EQ(deckCards, 1) << packages;
        // Once: the lobby made again has no prologue left to play.
        EXPECT_EQ(err.find("opened on the prologue", passed), std::string::npos) << err;
    }
    EXPECT_NE(alice.find("final 250 "), std::string::npos) << alice;
    EXPECT_NE(bob.find("final 250 "), std::string::npos) << bob;

    // The game server holds the pass of both accounts.
    std::vector<std::string> uids;
    for (const std::string& output : {alice, bob}) {
        for (const auto& l : Lines(output)) {
            if (l.rfind("settled ", 0) != 0) continue;
            std::stringstream fields(l.substr(8));
            std::string matchRoom, uid;
            fields >> matchRoom >> uid;
            uids.push_back(uid);
            break;
        }
    }
    ASSERT_EQ(uids.size(), 2u) << alice;
    gameserver::AccountStore store((out / "devserver-data" / "accounts.db").string());
    const auto passedOnServer = [&store](const std::string& uid) {
        gameserver::SqlQuery q(store.Handle(), "SELECT prologue_success FROM accounts WHERE uid = ?1;");
        q.Bind(1, uid);
        return q.Row() ? q.Int(0) : int64_t{-1};
    };
    for (const std::string& uid : uids) EXPECT_EQ(passedOnServer(uid), 1) << uid;
}

// The packages given in a client's run, as its lines "card TICK player N given ID" say, in order.
std::vector<std::string> PackagesGiven(const std::string& output) {
    std::vector<std::string> given;
    for (const auto& l : Lines(output)) {
        if (l.rfind("card ", 0) == 0 && l.find(" given ") != std::string::npos) given.push_back(l);
    }
    return given;
}

// New accounts that own three cards and wear them as their first page (the devserver's
// --deck-worn) publish that page on joining. In the adventure's first level the heroes pick up the
// big souls lying near their start, worth one activation each; a bot whose hero has the energy
// activates a card of its page from the activation popup, and both peers give the same card to the
// same player on the same tick (their checksums agree throughout: match.sh).
TEST_F(MatchProcess, CardsOfTheWornPageAreActivatedInTheRunOnBothPeersOnOneTick) {
    const std::vector<std::string> deck = {"Ice_Card1", "Guard_Card1", "Speed_Card1"};
    ASSERT_EQ(Match("--ticks 1500 --print-every 500 --levels Grass_Level_1 --deck-worn Ice_Card1,Guard_Card1,Speed_Card1"), 0)
        << Script();
    EXPECT_NE(Script().find("the peers agree"), std::string::npos) << Script();
    const std::string alice = Read(out / "alice.out"), bob = Read(out / "bob.out");
    const std::vector<std::string> given = PackagesGiven(alice);
    EXPECT_EQ(PackagesGiven(bob), given) << bob;
    const std::set<std::string> players = {ActorOf(alice), ActorOf(bob)};
    int fromDeck = 0;
    for (const std::string& g : given) {
        const std::vector<std::string> w = Words(g, "card ");  // TICK player N given ID
        ASSERT_EQ(w.size(), 5u) << g;
        EXPECT_TRUE(players.count(w[2])) << g;
        if (std::find(deck.begin(), deck.end(), w[4]) != deck.end()) ++fromDeck;
    }
    EXPECT_GE(fromDeck, 1) << alice;
}

// A factored run: accounts ready for the factor rooms (match.sh gives --factor-ready) choose the
// difficult long map, whose room waits in the factor waiting room. The master's bot walks its hero
// to the factor stand, presses the interaction (the pick-up button) there and, on the light factor
// popup that opens, installs the first factor of its bag and closes the popup; the room's start
// waits for that choice. In the run both peers open the dark factor panel with the chosen light factor and one
// dark factor for it, and when the panel's time runs out, the contract with the same factors.
TEST_F(MatchProcess, ALightFactorChosenAtTheStandOpensTheDarkFactorPanelAndTheContractOnBothPeers) {
    ASSERT_EQ(Match("--mode difficult --ticks 600 --print-every 100"), 0) << Script();
    EXPECT_NE(Script().find("the peers agree"), std::string::npos) << Script();
    const std::string alice = Read(out / "alice.out"), bob = Read(out / "bob.out");
    // The matched room's master is whoever the room server made it: only its bot chooses.
    const std::vector<std::string> byAlice = Words(alice, "factor stand chose "), byBob = Words(bob, "factor stand chose ");
    ASSERT_EQ(byAlice.size() + byBob.size(), 1u) << alice << bob;
    const std::string light = byAlice.empty() ? byBob[0] : byAlice[0];
    ASSERT_NE(light, "-") << alice;
    const auto panels = [](const std::string& output) {
        std::vector<std::vector<std::string>> found;  // PANEL light IDS dark IDS, in order
        for (const auto& l : Lines(output)) {
            if (l.rfind("factors ", 0) != 0) continue;
            std::vector<std::string> w = Words(l, "factors ");
            if (!w.empty()) w.erase(w.begin());  // the tick
            found.push_back(w);
        }
        return found;
    };
    const auto shown = panels(alice);
    EXPECT_EQ(panels(bob), shown) << bob;
    ASSERT_EQ(shown.size(), 2u) << alice;
    EXPECT_EQ(shown[0][0], "dark");
    EXPECT_EQ(shown[1][0], "contract");
    for (const auto& panel : shown) {
        ASSERT_EQ(panel.size(), 5u);
        EXPECT_EQ(panel[2], light) << "the chosen light factor";
        EXPECT_NE(panel[4], "-") << "a dark factor for it";
    }
    EXPECT_EQ(shown[0][4], shown[1][4]) << "the contract's dark factors are the panel's";
    // The bots start the game on the dark panel and skip the contract as a quick person would: the
    // level is played within the run's 600 ticks, which the panels' own time limits (30 and 15 s
    // of the synced clock) would have used up before it began.
    EXPECT_FALSE(Words(alice, "hash ").empty()) << alice;
    EXPECT_FALSE(Words(bob, "hash ").empty()) << bob;
    // The factored run is settled under a count row of the shipped table.
    for (const char* stem : {"alice", "bob"}) {
        const std::string err = Read(out / (std::string(stem) + ".err"));
        EXPECT_NE(Read(out / (std::string(stem) + ".out")).find("\nsettled "), std::string::npos) << stem;
        EXPECT_EQ(err.find("没有CountConfig"), std::string::npos) << err;
    }
}

// Each of the adventure's two levels has the families of play of the demo levels: its merchant
// talks with both heroes (their bots answer him), its moving trap goes along its points, its set
// piece plays and its big spawner makes its group, alike on both peers. Where a level's end leads
// depends on the room, so each is played first, and the run is cut once it is passed (a level
// begun before the cut adds its own counts).
TEST_F(MatchProcess, TheAdventuresLevelsTalkMoveTheirTrapsPlayTheirSetPiecesAndSpawnTheirGroups) {
    for (const char* level : {"Grass_Level_1", "Grass_Level_2"}) {
        SCOPED_TRACE(level);
        ASSERT_EQ(Match(std::string("--ticks 2000 --print-every 500 --levels ") + level), 0) << Script();
        EXPECT_NE(Script().find("the peers agree"), std::string::npos) << Script();
        ExpectNoUnfilledHook();
        std::vector<std::vector<std::string>> families;
        for (const char* stem : {"alice", "bob"}) {
            SCOPED_TRACE(stem);
            const std::string output = Read(out / (std::string(stem) + ".out"));
            ASSERT_NE(output.find(std::string("\nlevel ") + level + " passed "), std::string::npos) << output;
            EXPECT_GE(FamilyCount(output, "talk", "talks"), 2) << output;
            EXPECT_GE(FamilyCount(output, "objects", "traps"), 1) << output;
            EXPECT_GE(FamilyCount(output, "objects", "setpieces"), 1) << output;
            EXPECT_GE(FamilyCount(output, "spawns", "big"), 1) << output;
            families.push_back({});
            for (const char* family : {"family objects ", "family spawns ", "family talk "}) {
                const std::vector<std::string> w = Words(output, family);
                families.back().insert(families.back().end(), w.begin(), w.end());
            }
        }
        EXPECT_EQ(families[0], families[1]);
    }
}

// Each mode of the game-type choice, chosen on its page by the opener's bot and begun through the
// start panel of its game type in the matched room, by new accounts that pass the prologue first
// (every mode's page waits for it) and hold what the mode needs (match.sh: the tower's, endless
// mode's, puppet city's and phantom theatre's unlocks; for the difficult and abyss pages what
// --factor-ready gives, the rank and factors of the factor rooms): the long map and its abyss page to their settlement, and each other
// mode through its own scenes to the run's end (the phantom theatre, behind the islands tab's arrow,
// through its one wave-defence scene); the difficult and abyss pages' rooms of difficulty 1 and 2
// wait in the factor waiting room on both peers. Every run's matched room is of its mode on both peers, the peers agree on every checksum,
// each run is settled once, and each client's summary names the mode. One case a mode, each with
// a game server of its own, so that they run side by side.
struct ModeRun {
    const char* mode;
    const char* args;
    int gameType, difficulty;
    const char* summaryMode;
    int levels;  // played to the run's end, this many levels passed (0: cut short)
    int maps = 1;  // a long map's big maps crossed
    // The mode's levels may beat the bots' party even with its revives: a run the party lost
    // (match.sh's exit 3, both peers fallen at the same tick) is checked up to where it ended.
    bool mayLose = false;
};

// A case's parameter in gtest's messages: its mode.
void PrintTo(const ModeRun& run, std::ostream* os) { *os << run.mode; }

class MatchProcessModes : public MatchProcess, public ::testing::WithParamInterface<ModeRun> {};

TEST_P(MatchProcessModes, EachModeChosenOnTheChoiceIsPlayedAsItsModeAndSettledOnBothPeers) {
    const ModeRun& run = GetParam();
    const int status = Match(run.args);
    const bool lost = run.mayLose && status == 3;
    if (!lost) {
        ASSERT_EQ(status, 0) << Script();
    }
    EXPECT_NE(Script().find(lost ? "the party lost the run" : "the peers agree"), std::string::npos) << Script();
    for (const char* stem : {"alice", "bob"}) {
        SCOPED_TRACE(stem);
        const std::string output = Read(out / (std::string(stem) + ".out"));
        const std::string err = Read(out / (std::string(stem) + ".err"));
        const std::string matched = " for game type " + std::to_string(run.gameType) + " difficulty " +
                                    std::to_string(run.difficulty) + "\n";
        EXPECT_NE(err.find(matched), std::string::npos) << err;
        // Rooms of difficulty 1 and 2 wait where the light factors are chosen.
        const std::string waiting = std::string("waiting room ") + (run.difficulty > 0 ? "RoomFactor\n" : "Room\n");
        EXPECT_NE(err.find(waiting), std::string::npos) << err;
        const std::size_t at = output.find("\nsummary ");
        ASSERT_NE(at, std::string::npos) << output;
        const std::string summary = output.substr(at + 1, output.find('\n', at + 1) - at - 1);
        EXPECT_NE(summary.find(" settlement confirmed mode " + std::string(run.summaryMode)), std::string::npos) << output;
        if (run.levels > 0 && !lost) {
            EXPECT_EQ(summary.rfind("summary levels " + std::to_string(run.levels) + " ", 0), 0u) << summary;
        }
        if (lost) {
            EXPECT_EQ(Words(output, "game over ").size(), 1u) << output;
        }
        const std::vector<std::string> settled = Words(output, "settled ");
        ASSERT_EQ(settled.size(), 2u) << output;
        if (run.gameType == 2 && run.levels > 0) {
            // The long map walks its row: the levels are the scenes its steps drew, each once,
            // and the route popup's intro opens on the first, the first big map's first step, and
            // moves on at the first step of each later big map (every route as long as the others,
            // the scenes after the last one fewer).
            std::vector<std::string> passed;
            for (const auto& l : Lines(output)) {
                if (l.rfind("level ", 0) == 0) passed.push_back(Words(l, "level ").at(0));
            }
            if (lost) {
                ASSERT_LT(passed.size(), static_cast<std::size_t>(run.levels)) << output;
                if (passed.empty()) continue;
            } else {
                ASSERT_EQ(passed.size(), static_cast<std::size_t>(run.levels)) << output;
            }
            EXPECT_EQ(std::set<std::string>(passed.begin(), passed.end()).size(), passed.size()) << output;
            std::vector<std::string> intros;
            for (const auto& l : Lines(output)) {
                if (l.rfind("longmap intro ", 0) == 0) intros.push_back(l.substr(std::string("longmap intro ").size()));
            }
            std::vector<std::string> expected{"Begin " + passed.front()};
            const std::size_t perMap = static_cast<std::size_t>(run.levels / run.maps);
            for (std::size_t m = 1; m < static_cast<std::size_t>(run.maps); ++m) {
                // A lost run's intros stop at the big map it fell in (its first level unpassed).
                if (m * perMap < passed.size()) {
                    expected.push_back("Middle " + passed.at(m * perMap));
                } else if (lost && m * perMap == passed.size() && intros.size() > expected.size() &&
                           intros.at(expected.size()).rfind("Middle ", 0) == 0) {
                    expected.push_back(intros.at(expected.size()));
                }
            }
            EXPECT_EQ(intros, expected) << output;
            // A route panel holds its level's end only until the decider's choice moves the room
            // on, not for the panel's own time limit (60 s, 3000 ticks at 50 a second).
            std::vector<int> held;
            for (const auto& l : Lines(output)) {
                const std::vector<std::string> w = Words(l, "route ");
                if (w.size() == 4 && w[1] == "held") held.push_back(std::stoi(w[2]));
            }
            EXPECT_TRUE(lost || !held.empty()) << output;
            for (const int ticks : held) EXPECT_LT(ticks, 60 * 50) << output;
            if (run.difficulty > 0) {
                // The dark factors drawn in the first level go on with the run: the panel and its
                // contract open there only.
                std::vector<std::string> panels;
                for (const auto& l : Lines(output)) {
                    if (l.rfind("factors ", 0) == 0) panels.push_back(Words(l, "factors ").at(1));
                }
                EXPECT_EQ(panels, (std::vector<std::string>{"dark", "contract"})) << output;
            }
        }
    }
    const std::string alice = Read(out / "alice.err");
    EXPECT_NE(alice.find("lobby: the game-type choice opened; the " + std::string(run.mode) + " chosen, its Begin pressed"),
              std::string::npos)
        << alice;
    // (The script checked that each account was settled once in the run's room.)
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MatchProcessModes,
    ::testing::Values(
        // The shipped normal long map: one big map's route of five levels, then its final scene.
        ModeRun{"longmap", "--mode longmap --print-every 100", 2, 0, "longmap", 6},
        ModeRun{"tower", "--mode tower --print-every 100", 1, 0, "tower", 2},
        ModeRun{"endless", "--mode endless --print-every 100", 5, 0, "endless", 2},
        ModeRun{"puppet-city", "--mode puppet-city --print-every 100", 3, 0, "puppet-city", 2},
        ModeRun{"phantom-theater", "--mode phantom-theater --print-every 100", 4, 0, "phantom-theater", 1},
        // The rank row 6 of the shipped table unlocks the difficult long map.
        ModeRun{"difficult", "--mode difficult --ticks 300 --print-every 100", 2, 1, "longmap", 0},
        // The abyss page's whole run: two big maps of the nightmare route, six levels each, drawn
        // from the difficult grass map's rows, then the town after the routes. Its grass levels
        // are the abyss's harder ones: a fallen bot buys the revives its HUD offers, as a person
        // would, and the party may still fall for good (checked to where it fell).
        ModeRun{"abyss", "--mode abyss --print-every 100 --bots-revive", 2, 2, "longmap", 13, 2, true}),
    [](const ::testing::TestParamInfo<ModeRun>& param) {
        std::string name = param.param.mode;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// The first level's end leads back to the map, where the party chooses again from where it
// stopped: both peers pass the level, walk the map a second time alike and enter the same level.
TEST_F(MatchProcess, AnAdventureLevelPassedLeadsBackToTheMapAndTheNextChoiceAgrees) {
    ASSERT_EQ(Match("--ticks 2300 --print-every 10 --adventure --record"), 0) << Script();
    const std::string alice = Read(out / "alice.out");
    const std::string bob = Read(out / "bob.out");
    const auto starting = [](const std::string& output, const std::string& prefix) {
        std::vector<std::string> found;
        for (const auto& l : Lines(output)) {
            if (l.rfind(prefix, 0) == 0) found.push_back(l);
        }
        return found;
    };
    for (const std::string* output : {&alice, &bob}) {
        EXPECT_EQ(starting(*output, "map BigMapGrass").size(), 2u) << "the map, then the map again after the level: " << *output;
        ASSERT_EQ(starting(*output, "level ").size(), 1u) << *output;
        EXPECT_EQ(starting(*output, "level ")[0].rfind("level Grass_Level_", 0), 0u) << *output;
    }
    // The passed level offers the card reward the map drew for it, at the same tick on both peers,
    // from a set of the reward the map showed.
    const std::vector<std::string> rewardA = starting(alice, "reward "), rewardB = starting(bob, "reward ");
    ASSERT_EQ(rewardA.size(), 1u) << alice;
    ASSERT_EQ(rewardB.size(), 1u) << bob;
    const auto tickAndRow = [](const std::string& line) {
        const std::vector<std::string> w = Words(line, "reward ");
        return w.size() < 2 ? std::string() : w[0] + " " + w[1];
    };
    EXPECT_EQ(tickAndRow(rewardA[0]), tickAndRow(rewardB[0]));
    const std::string row = Words(rewardA[0], "reward ").at(1);
    EXPECT_TRUE(row == "Reward_Basic" || row == "Reward_Weapon" || row == "Reward_Collect") << rewardA[0];
    const std::vector<std::string> enteredA = starting(alice, "map entered "), enteredB = starting(bob, "map entered ");
    ASSERT_EQ(enteredA.size(), 2u) << alice;
    EXPECT_EQ(enteredA, enteredB);
    EXPECT_NE(enteredA[0], enteredA[1]) << "the second choice is a level further on";
    // Each visit's walk, tick by tick (a visit's last line may be printed by one client only).
    const auto visits = [](const std::string& output) {
        std::vector<std::vector<std::string>> found;
        for (const auto& l : Lines(output)) {
            if (l == "map BigMapGrass") found.emplace_back();
            if (!found.empty() && l.size() > 4 && l.rfind("map ", 0) == 0 && std::isdigit(static_cast<unsigned char>(l[4]))) {
                found.back().push_back(l);
            }
        }
        return found;
    };
    const auto walksA = visits(alice), walksB = visits(bob);
    ASSERT_GE(std::min(walksA.size(), walksB.size()), 2u);
    for (std::size_t v = 0; v < 2; ++v) {
        const std::size_t common = std::min(walksA[v].size(), walksB[v].size());
        ASSERT_GE(common, 2u) << "visit " << v << ": " << alice << bob;
        EXPECT_EQ(std::vector<std::string>(walksA[v].begin(), walksA[v].begin() + common),
                  std::vector<std::string>(walksB[v].begin(), walksB[v].begin() + common))
            << "visit " << v;
    }
    // Each client's record holds both walks of the map and the level between, and plays back alike.
    ExpectReplaysAgree({"alice", "bob"});
    const std::string replay = Read(out / "replay.txt");
    EXPECT_NE(replay.find("map BigMapGrass 0: "), std::string::npos) << replay;
    EXPECT_NE(replay.find("map BigMapGrass 2: "), std::string::npos) << replay;
    // The map's reward marks, the level's pick-ups and the card rewards all found their pictures.
    ExpectNoMissingPicture();
}

// A client killed as its map's walk begins comes back to the walk, not to a level: it builds the
// map from the room, catches up with the ticks walked meanwhile and enters the level the other chose.
TEST_F(MatchProcess, AClientKilledOnTheAdventureMapComesBackToTheWalk) {
    ASSERT_EQ(Match("--ticks 1000 --print-every 10 --adventure --kill-on-map"), 0) << Script();
    const std::string alice = Read(out / "alice.out");
    const std::string again = Read(out / "bob.2.out");
    EXPECT_NE(Read(out / "bob.2.err").find("back on the adventure map"), std::string::npos);
    std::map<std::string, std::string> walkA;
    std::vector<std::string> enteredA, enteredB;
    for (const auto& l : Lines(alice)) {
        if (l.rfind("map entered ", 0) == 0) enteredA.push_back(l);
        if (l.size() > 4 && l.rfind("map ", 0) == 0 && std::isdigit(static_cast<unsigned char>(l[4]))) walkA[l.substr(0, l.find(' ', 4))] = l;
    }
    int compared = 0;
    for (const auto& l : Lines(again)) {
        EXPECT_NE(l.rfind("arrived Demo_Level1", 0), 0u) << "the level the map left from is not built again";
        if (l.rfind("map entered ", 0) == 0) enteredB.push_back(l);
        if (l.size() <= 4 || l.rfind("map ", 0) != 0 || !std::isdigit(static_cast<unsigned char>(l[4]))) continue;
        const auto it = walkA.find(l.substr(0, l.find(' ', 4)));
        if (it == walkA.end()) continue;
        EXPECT_EQ(l, it->second);
        ++compared;
    }
    EXPECT_GE(compared, 3) << alice << again;
    ASSERT_EQ(enteredA.size(), 1u) << alice;
    EXPECT_EQ(enteredB, enteredA) << again;
}

// A client killed in the adventure's second level comes back to that level, the one the room is
// at, with the levels the map entered while it was away as the run's: both peers agree on every
// tick and each is settled once. The run goes on well past the second level's start, so that the
// first client is still playing when a slow machine brings the second one back.
TEST_F(MatchProcess, AClientKilledInTheAdventuresSecondLevelComesBackToThatLevel) {
    ASSERT_EQ(Match("--ticks 4500 --print-every 50 --adventure --kill-at first+100"), 0) << Script();
    const std::string alice = Read(out / "alice.out");
    const std::string again = Read(out / "bob.2.out");
    std::vector<std::string> entered;
    for (const auto& l : Lines(alice)) {
        if (l.rfind("map entered ", 0) == 0) entered.push_back(l.substr(12));
    }
    ASSERT_GE(entered.size(), 2u) << alice;
    EXPECT_NE(Read(out / "bob.out").find("level " + entered[0] + " passed "), std::string::npos);
    // Back in the level, not on the map: its first arrival is the second level's, before any walk.
    const std::size_t arrived = again.find("arrived ");
    ASSERT_NE(arrived, std::string::npos) << again;
    EXPECT_EQ(again.compare(arrived, 8 + entered[1].size() + 8, "arrived " + entered[1] + " player "), 0) << again;
    EXPECT_GT(again.find("map entered "), arrived) << "back in the level, not on the map: " << again;
    EXPECT_EQ(again.find("arrived " + entered[0] + " "), std::string::npos) << again;
    EXPECT_EQ(again.find("arrived Demo_Level1"), std::string::npos) << again;
    EXPECT_EQ(FinalLine(alice), FinalLine(again));
    EXPECT_FALSE(FinalLine(alice).empty()) << alice;
}

TEST_F(MatchProcess, FirstDisagreeingTickAndStateDumpsOnBothPeers) {
#if !GAME_DEV_BUILD
    GTEST_SKIP() << "breaking determinism on purpose is a developer-build aid";
#else
    // Early, while the heroes still stand in their seats: one value changes.
    ASSERT_EQ(Match("--ticks 100 --print-every 50 --perturb-tick 20"), 1) << Script();
    std::vector<fs::path> reports;
    for (const auto& e : fs::directory_iterator(out)) {
        if (e.path().filename().string().rfind("desync-", 0) == 0) reports.push_back(e.path());
    }
    ASSERT_EQ(reports.size(), 2u) << Script();
    const std::vector<std::string> x = Lines(Read(reports[0]));
    const std::vector<std::string> y = Lines(Read(reports[1]));
    ASSERT_FALSE(x.empty());
    EXPECT_EQ(x[0], "first disagreeing tick 21");
    EXPECT_EQ(y[0], "first disagreeing tick 21");
    ASSERT_EQ(x.size(), y.size());
    // The dumps differ exactly where the nudge went: the first hero's x (body 0).
    std::vector<std::string> differing;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] != y[i]) differing.push_back(x[i].substr(0, x[i].find(' ')));
    }
    EXPECT_EQ(differing, std::vector<std::string>{"body.0.x"}) << Script();
    EXPECT_NE(Script().find("desync 21 by per-tick hash"), std::string::npos) << Script();
#endif
}

[[maybe_unused]] std::vector<std::string> ConsoleLines(const std::string& output) {
    std::vector<std::string> found;
    for (const auto& l : Lines(output)) {
        if (l.rfind("console ", 0) == 0) found.push_back(l);
    }
    return found;
}

// A console command typed on the first client travels in its input records and runs once, on
// the same tick and with the same effect, on both peers, when the server hosts developer rooms;
// the record of that run replays it. On an ordinary server both peers refuse it.
TEST_F(MatchProcess, ConsoleCommandRunsOnBothPeersInADeveloperRoom) {
#if !GAME_DEV_BUILD
    GTEST_SKIP() << "the console is a developer-build tool";
#else
    ASSERT_EQ(Match("--ticks 120 --print-every 40 --record --developer-rooms --console 30:3:100"), 0) << Script();
    const std::vector<std::string> a = ConsoleLines(Read(out / "alice.out"));
    const std::vector<std::string> b = ConsoleLines(Read(out / "bob.out"));
    ASSERT_EQ(a.size(), 1u) << Read(out / "alice.out");
    EXPECT_EQ(a, b);
    EXPECT_NE(a[0].find(" player "), std::string::npos) << a[0];
    EXPECT_NE(a[0].find("'3$100$"), std::string::npos) << a[0];
    ExpectReplaysAgree({"alice", "bob"});
#endif
}

// Both heroes fall at once (each player types the console's die-at-once): the revive count-down
// of ten seconds runs out on the same tick on both peers, the match is lost there, the run ends
// without passing a level and each account's settlement reaches the game server once. The whole
// run was asked for (no tick limit): match.sh names it a run the party lost, not a stalled one.
TEST_F(MatchProcess, ARunWhoseHeroesAllDieEndsInAGameOverAfterTheReviveCountDownAndIsSettledOnce) {
#if !GAME_DEV_BUILD
    GTEST_SKIP() << "the console is a developer-build tool";
#else
    ASSERT_EQ(Match("--print-every 100 --developer-rooms --console-both 100:9:0"), 3) << Script();
    EXPECT_NE(Script().find("the party lost at tick "), std::string::npos) << Script();
    std::vector<std::string> ends;
    for (const std::string stem : {"alice", "bob"}) {
        const std::string output = Read(out / (stem + ".out"));
        const std::vector<std::string> revive = Words(output, "revive ");
        ASSERT_EQ(revive.size(), 2u) << output;
        EXPECT_EQ(revive[1], "10") << "seconds to revive";
        const std::vector<std::string> over = Words(output, "game over ");
        ASSERT_EQ(over.size(), 1u) << output;
        // The game over lands in the tick the count-down ends: the first state after it.
        EXPECT_EQ(std::stoi(over[0]), std::stoi(revive[0]) + 10 * 50 + 1) << output;
        const std::vector<std::string> final = Words(output, "final ");
        ASSERT_EQ(final.size(), 2u) << output;
        EXPECT_EQ(final[0], over[0]) << "the run ends with the match";
        EXPECT_TRUE(Words(output, "level ").empty()) << output;
        EXPECT_NE(output.find("settlement confirmed"), std::string::npos) << output;
        // Each fallen hero left its marker, where a teammate could save it; none was taken back.
        EXPECT_EQ(FamilyCount(output, "characters", "markers"), 2) << output;
        EXPECT_EQ(FamilyCount(output, "characters", "returned"), 0) << output;
        ends.push_back(revive[0] + " " + over[0] + " " + final[1]);
    }
    EXPECT_EQ(ends[0], ends[1]);
    ExpectNoUnfilledHook();
#endif
}

// The same fall with bots that revive: a second after its hero fell each bot opens the HUD's
// revive offer and confirms it; the game server counts the first revive of the run free, the
// bought revive enters each hero's record, both heroes stand again on both peers at one tick, and
// the count-down ends in no game over.
TEST_F(MatchProcess, BotsThatReviveBuyTheFreeReviveTheirHudOffersAndPlayOn) {
#if !GAME_DEV_BUILD
    GTEST_SKIP() << "the console is a developer-build tool";
#else
    ASSERT_EQ(Match("--ticks 1500 --print-every 100 --developer-rooms --console-both 100:9:0 --bots-revive"), 0) << Script();
    std::vector<std::string> ends;
    gameserver::AccountStore store((out / "devserver-data" / "accounts.db").string());
    for (const std::string stem : {"alice", "bob"}) {
        const std::string output = Read(out / (stem + ".out"));
        EXPECT_EQ(Words(output, "revive ").size(), 2u) << output;
        const std::vector<std::string> bought = Words(output, "bot ");
        ASSERT_EQ(bought.size(), 3u) << output;
        EXPECT_EQ(bought[1] + " " + bought[2], "revive bought");
        EXPECT_TRUE(Words(output, "game over ").empty()) << output;
        const std::vector<std::string> final = Words(output, "final ");
        ASSERT_EQ(final.size(), 2u) << output;
        EXPECT_EQ(final[0], "1500") << "played to the tick limit";
        // Both fallen heroes were taken back, one revive each.
        EXPECT_EQ(FamilyCount(output, "characters", "markers"), 2) << output;
        EXPECT_EQ(FamilyCount(output, "characters", "returned"), 2) << output;
        const std::vector<std::string> settled = Words(output, "settled ");
        ASSERT_EQ(settled.size(), 2u) << output;
        EXPECT_EQ(store.RevivesIn(settled[1], settled[0]), 1) << stem;
        ends.push_back(final[1]);
    }
    EXPECT_EQ(ends[0], ends[1]) << "the peers end alike";
    ExpectNoUnfilledHook();
#endif
}

// The accounts of a first run are given, on the game server, a strengthened speed star
// ("BloodMage_Speed", +500 thousandths of speed), a worn talent page (page 1001 with Tough at level
// 2: strength +1 at each level, shield +1 at the second) and a worn pet (the wolf at level 2,
// whose owner row lists no talent card, so it adds nothing); the next run's heroes are published
// with them into the room and both peers build the same hero row from them, in exact raw values,
// and agree on every hash. Each hero's pet skill brings its wolf into the level, which follows it.
TEST_F(MatchProcess, AStrengthenedHeroWithATalentPageAndAPetRunsWithItsStatsAlikeOnBothPeers) {
    // "TICK PLAYER speed-raw attack strength shield dodge" of each hero line of the skills summary.
    const auto heroStats = [this](const std::string& stem) {
        std::vector<std::string> stats;
        for (const auto& l : Lines(Read(out / (stem + ".out")))) {
            const std::vector<std::string> w = Words(l, "skills ");
            if (w.size() < 6 || w[1] != "player" || w[3] != "speed") continue;
            const auto row = std::find(w.begin(), w.end(), "row");
            EXPECT_EQ(w.end() - row, 9) << l;
            if (w.end() - row != 9) continue;
            stats.push_back(w[0] + " " + w[2] + " " + w[5] + " " + row[2] + " " + row[4] + " " + row[6] + " " + row[8]);
        }
        return stats;
    };
    ASSERT_EQ(Match("--ticks 150 --print-every 50"), 0) << Script();
    const std::vector<std::string> before = heroStats("alice");
    ASSERT_GE(before.size(), 2u) << Read(out / "alice.out");
    // BloodMage's own row: 7000 thousandths of speed, attack 0, strength 60, shield 5, dodge 60.
    EXPECT_EQ(before[0], "0 1 30064769000 0 60 5 60");
    {
        gameserver::AccountStore store((out / "devserver-data" / "accounts.db").string());
        gameserver::HeroRecords heroes(store);
        gameserver::PetRecords pets(store);
        for (const std::string stem : {"alice", "bob"}) {
            const std::vector<std::string> settled = Words(Read(out / (stem + ".out")), "settled ");
            ASSERT_EQ(settled.size(), 2u) << stem;
            const std::string& uid = settled[1];
            constexpr int kBloodMage = 0;
            heroes.AddPropertyPoint(uid, kBloodMage, 10003);
            heroes.EnsurePages(uid, kBloodMage, {1001});
            heroes.SetPageTalent(uid, kBloodMage, 1001, 101, 2);
            pets.Add(uid, "Wolf");
            std::optional<gameserver::Pet> wolf = pets.Find(uid, "Wolf");
            ASSERT_TRUE(wolf);
            wolf->level = 2;
            pets.Set(uid, *wolf);
            pets.Wear(uid, "Wolf", true);
        }
    }
    ASSERT_EQ(Match("--ticks 300 --print-every 100"), 0) << Script();
    const std::vector<std::string> alice = heroStats("alice");
    EXPECT_EQ(alice, heroStats("bob"));
    ASSERT_GE(alice.size(), 2u) << Read(out / "alice.out");
    // 7500 thousandths of speed as the buffs and skills convert them; strength 62, shield 6.
    EXPECT_EQ(alice[0], "0 1 32212252500 0 62 6 60");
    EXPECT_EQ(alice[1], "0 2 32212252500 0 62 6 60");
    // Each hero's wolf came into the level with it and walks behind it, at the same raw positions
    // on both peers: "skills TICK pet INDEX of OWNER ROW at X Y owner at X Y uses N bit M:HP,...".
    const auto pets = [this](const std::string& stem) {
        std::vector<std::vector<std::string>> lines;
        for (const auto& l : Lines(Read(out / (stem + ".out")))) {
            std::vector<std::string> w = Words(l, "skills ");
            if (w.size() == 17 && w[1] == "pet") lines.push_back(std::move(w));
        }
        return lines;
    };
    const std::vector<std::vector<std::string>> alicePets = pets("alice");
    EXPECT_EQ(alicePets, pets("bob"));
    std::map<std::string, std::vector<std::string>> firstOf, lastOf;  // by owner
    for (const std::vector<std::string>& w : alicePets) {
        EXPECT_EQ(w[5], "PetWolf");
        firstOf.try_emplace(w[4], w);
        lastOf[w[4]] = w;
    }
    ASSERT_EQ(lastOf.size(), 2u) << Read(out / "alice.out");
    for (const auto& [owner, w] : lastOf) {
        EXPECT_EQ(w[0], "300") << owner;
        // The wolf walks to a slot two units behind its hero at the hero's own speed, and fights
        // monsters while within seven units of it, so it trails by what the hero's last dash, turn
        // or the wolf's last fight put between them (the bots' timing decides that): a wolf left
        // behind would stand many units off by the last line, and would not have moved.
        constexpr long long kEightUnits = 8LL << 32;  // raw
        EXPECT_LT(std::llabs(std::stoll(w[7]) - std::stoll(w[11])), kEightUnits) << "the pet of " << owner << " keeps near its hero";
        EXPECT_LT(std::llabs(std::stoll(w[8]) - std::stoll(w[12])), kEightUnits) << "the pet of " << owner << " keeps near its hero";
        const std::vector<std::string>& first = firstOf.at(owner);
        EXPECT_NE(first[7] + " " + first[8], w[7] + " " + w[8]) << "the pet of " << owner << " walked with its hero";
    }
    // The wolves bite the monsters near their heroes: their bites count up and a print names the
    // monsters a wolf hurt last (which monsters, and when, follow the bots' timing; the exact
    // health a bite takes is the pet trees' own case).
    int bites = 0;
    bool named = false;
    for (const std::vector<std::string>& w : alicePets) {
        EXPECT_EQ(w[13], "uses");
        EXPECT_EQ(w[15], "bit");
        bites = std::max(bites, std::stoi(w[14]));
        named = named || w[16] != "-";
    }
    EXPECT_GT(bites, 0) << Read(out / "alice.out");
    EXPECT_TRUE(named) << Read(out / "alice.out");
    ExpectNoUnfilledHook();
}

// The waiting room's airship wears the ship effects of the room's arbiter, the first active player:
// dressed on both peers on one tick once the players are active, its default look without
// effects; with the arbiter's own effects only the parts they name change (a gold hull: the body;
// blue torches), the others keep the look they had (none yet: the scene's own).
TEST_F(MatchProcess, TheWaitingRoomsShipWearsItsArbitersShipEffectsAlikeOnBothPeers) {
    // The dressings of a client, each without its tick; both peers' lines, ticks included, agree.
    const auto dressings = [this]() {
        std::vector<std::string> a, b;
        for (const auto& [stem, into] : {std::pair{"alice", &a}, std::pair{"bob", &b}}) {
            for (const auto& l : Lines(Read(out / (std::string(stem) + ".out")))) {
                if (l.rfind("ship ", 0) == 0) into->push_back(l);
            }
        }
        EXPECT_EQ(a, b);
        for (std::string& l : a) l = l.substr(l.find(" arbiter "));
        return a;
    };
    const auto actor = [this](const std::string& stem) {
        const std::vector<std::string> joined = Words(Read(out / (stem + ".out")), "joined ");
        return joined.size() == 3 ? joined[2] : std::string("?");
    };
    const std::string torch = " torch Assets.Resources.Animation.Room.";
    ASSERT_EQ(Match("--ticks 50 --print-every 50"), 0) << Script();
    const std::string first = std::min(actor("alice"), actor("bob"));
    EXPECT_EQ(dressings(), std::vector<std::string>{" arbiter " + first + " body Room/newRoomShip deck Room/newRoomShip_deck hull "
                                                    "Room/newRoomShipLG_1" + torch + "ShipTorch.ShipTorch_Controller.controller"})
        << Read(out / "alice.out");
    {
        // Alice wears a gold hull and blue torches, Bob blue torches only.
        gameserver::AccountStore store((out / "devserver-data" / "accounts.db").string());
        gameserver::AppearanceRecords looks(store);
        for (const auto& [stem, effects] : {std::pair{"alice", std::vector<std::string>{"Hull_Gold", "Torch_Blue"}},
                                             std::pair{"bob", std::vector<std::string>{"Torch_Blue"}}}) {
            const std::vector<std::string> settled = Words(Read(out / (std::string(stem) + ".out")), "settled ");
            ASSERT_EQ(settled.size(), 2u) << stem;
            for (const std::string& effect : effects) looks.Add(settled[1], gameserver::Look::ShipEffect, effect);
            looks.SetShipSlots(settled[1], effects);
        }
    }
    ASSERT_EQ(Match("--ticks 50 --print-every 50"), 0) << Script();
    const bool aliceArbiter = actor("alice") < actor("bob");
    const std::string arbiter = std::min(actor("alice"), actor("bob"));
    EXPECT_EQ(dressings(), std::vector<std::string>{" arbiter " + arbiter + " body " + (aliceArbiter ? "Room/goldRoomShip" : "-") +
                                                    " deck - hull -" + torch + "BlueTorch.BlueTorch_Controller.controller"})
        << Read(out / "alice.out");
    ExpectNoUnfilledHook();
}

// The tower's first floor is a snow level with the merchant: a bot's hero that talks to him has its
// shop offer in the select popup with the snow theme's boxes, on its own client; the run goes on
// alike on both peers to its settlement.
TEST_F(MatchProcess, TheSnowFloorsMerchantOffersHisGoodsInTheSnowThemedSelectPopup) {
    ASSERT_EQ(Match("--mode tower --print-every 100"), 0) << Script();
    EXPECT_NE(Script().find("the peers agree"), std::string::npos) << Script();
    int offers = 0;
    for (const char* stem : {"alice", "bob"}) {
        for (const auto& l : Lines(Read(out / (std::string(stem) + ".out")))) {
            if (l.rfind("shop ", 0) != 0) continue;
            ++offers;
            EXPECT_EQ(l.substr(l.find(' ', 5)), " ShopSelectNotification/storeboxSnow ShopSelectNotification/storenameboxSnow "
                                                "ShopSelectNotification/priceboxSnow")
                << l;
        }
    }
    EXPECT_GE(offers, 1) << Read(out / "alice.out");
    ExpectNoUnfilledHook();
}

// Each hero picks up a card (each player's console lays one at its feet) and the gold of the
// level's drops: the run's task counters hear the equipment's events and the settlement carries
// their counts, so the pick-up-card and gold achievements move on the game server. In a second
// run the accounts wear one card, Ice_Card1, on their page (the devserver's --deck-worn): a hero
// that picks up one of the level's big souls activates it, and with a Fire_Card1 picked up (the
// master's hand, first to look, takes the two laid at the heroes' feet at the start) the master
// makes the fire-and-ice combo; those daily tasks move on the game server. Activations are
// counted on the acting player's own peer only, and at the level change every peer goes on from
// the master's counts: what the other player activated before it is lost, and its page's card,
// carried on, is given again in the next level with no activation. (The server lets a run add no
// more than one goal in two minutes of play, by the relay's ticks: a task of goal 10 needs 12 s
// of it for a count of 1 and 24 s for 2, one of goal 5 24 s for 1 and 48 s for 2; the first run's
// 1000 ticks are 20 s, the second's 2200 ticks 44 s, each with a little of the relay's before and
// after.)
TEST_F(MatchProcess, ARunWhoseHeroesPickUpCardsAndGoldLeavesThoseTasksProgressOnTheGameServer) {
#if !GAME_DEV_BUILD
    GTEST_SKIP() << "the console is a developer-build tool";
#else
    constexpr int kDaily = 0, kAchievement = 1;
    constexpr int kPickUpCardAchievement = 40000, kGoldAchievement = 40002;
    constexpr int kPickUpCardDaily = 20002, kActivateCardDaily = 20010, kCardComboDaily = 20012;
    struct Row {
        int kind, task, num;
    };
    struct Run {
        const char* what;
        std::string args;
        std::vector<Row> master, other;  // the rows of the master's account and of the other's
        bool activations = false;         // the activation task's row as the peers kept the count
    };
    const Run runs[] = {
        {"cards and gold picked up",
         "--ticks 1000 --print-every 200 --developer-rooms --console-both 60:2:Card_1 --levels Demo_Short1",
         {{kAchievement, kPickUpCardAchievement, 1}, {kAchievement, kGoldAchievement, 1}},
         {{kAchievement, kPickUpCardAchievement, 1}, {kAchievement, kGoldAchievement, 1}}},
        {"a worn card activated and a combo made",
         "--ticks 2200 --print-every 200 --developer-rooms --console-both 100:2:Fire_Card1 --deck-worn Ice_Card1 "
         "--levels Grass_Level_1",
         {{kDaily, kPickUpCardDaily, 1}, {kDaily, kCardComboDaily, 1}},
         {},
         true},
    };
    // Whether a player was given a card of its page in each level of a client's run ("card TICK
    // player N given ID"; a level ends at its "level NAME passed" line).
    const auto givenByLevel = [](const std::string& output, const std::string& player) {
        std::vector<bool> given{false};
        for (const auto& l : Lines(output)) {
            if (l.rfind("level ", 0) == 0 && l.find(" passed ") != std::string::npos) given.push_back(false);
            const std::vector<std::string> w = Words(l, "card ");
            if (w.size() == 5 && w[1] == "player" && w[2] == player && w[3] == "given") given.back() = true;
        }
        return given;
    };
    // Whether a player left a level with gold ("leaving LEVEL player N DATA", as both peers print).
    const auto pickedGold = [](const std::string& output, int player) {
        for (const auto& [at, data] : HeroData(output, "leaving")) {
            if (at.second != player) continue;
            const auto money = data.find(static_cast<int>(battle::SerializeKey::PropertyHolderMoney));
            if (money != data.end() && !money->second.empty() && money->second != "0") return true;
        }
        return false;
    };
    // Each run in a folder of its own, kept when a check fails.
    const fs::path base = out;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        out = base / std::to_string(&run - runs);
        fs::create_directories(out);
        ASSERT_EQ(Match(run.args), 0) << Script();
        gameserver::AccountStore store((out / "devserver-data" / "accounts.db").string());
        // The master is the room's first actor.
        std::map<int, std::string> byActor;
        for (const std::string stem : {"alice", "bob"}) byActor[std::stoi("0" + ActorOf(Read(out / (stem + ".out"))))] = stem;
        ASSERT_EQ(byActor.size(), 2u);
        ASSERT_EQ(byActor.begin()->first, 1);
        for (const auto& [actor, stem] : byActor) {
            const std::string output = Read(out / (stem + ".out"));
            const std::vector<std::string> settled = Words(output, "settled ");
            ASSERT_EQ(settled.size(), 2u) << output;
            std::map<std::pair<int, int>, int> rows;
            for (const int kind : {kDaily, kAchievement}) {
                for (const gameserver::TaskProgress& t : store.Tasks(settled[1], kind, gameserver::PlayerDay())) rows[{kind, t.taskId}] = t.num;
            }
            const bool master = actor == 1;
            std::vector<Row> wanted = master ? run.master : run.other;
            if (run.activations) {
                // The master's count goes on over the levels; the other's is what it activated in
                // the last level, which a card given in a level before leaves at none.
                const std::vector<bool> given = givenByLevel(output, std::to_string(actor));
                const bool before = std::find(given.begin(), given.end() - 1, true) != given.end() - 1;
                if (master) {
                    ASSERT_TRUE(before || given.back()) << "the master's hero activated no card:\n" << output;
                }
                wanted.push_back({kDaily, kActivateCardDaily, master ? 1 : (!before && given.back() ? 1 : 0)});
            }
            for (const Row& want : wanted) {
                const int got = rows[std::make_pair(want.kind, want.task)];
                if (want.task == kGoldAchievement && !pickedGold(output, actor)) {
                    // Which heroes walk over the drops is the bots' play, which a loaded machine
                    // changes: a hero seen with no gold at a level's end may still pick some after.
                    EXPECT_LE(got, want.num) << stem << ": task " << want.task << "\n" << output;
                    continue;
                }
                EXPECT_EQ(got, want.num) << stem << (master ? " (the master)" : "") << ": task " << want.task << "\n"
                                         << output;
            }
        }
        if (!run.master.empty() && run.master.back().task == kGoldAchievement) {
            const std::string output = Read(out / (byActor.begin()->second + ".out"));
            EXPECT_TRUE(pickedGold(output, 1) || pickedGold(output, 2)) << "no hero picked up gold:\n" << output;
        }
        ExpectNoUnfilledHook();
    }
    out = base;
#endif
}

// A level whose scene data names the "PKMode" game mode (the demo scene "Demo_PK"): the match
// process counts the deaths by the PK rules. Both heroes fall (each player types the console's
// die-at-once); the first fall leaves one hero alive, the second none, and the match is lost half
// a second after it with no revive count-down, on the same tick on both peers.
TEST_F(MatchProcess, APkSceneCountsItsDeathsByThePkRulesWithoutAReviveCountDown) {
#if !GAME_DEV_BUILD
    GTEST_SKIP() << "the console is a developer-build tool";
#else
    ASSERT_EQ(Match("--ticks 400 --print-every 100 --developer-rooms --console-both 100:9:0 --levels Demo_PK"), 0) << Script();
    std::vector<std::string> ends;
    for (const std::string stem : {"alice", "bob"}) {
        const std::string output = Read(out / (stem + ".out"));
        std::vector<int> falls;
        for (const auto& l : Lines(output)) {
            const std::vector<std::string> w = Words(l, "console ");
            if (w.size() >= 4 && w[1] == "player" && w[3].rfind("'9$", 0) == 0) falls.push_back(std::stoi(w[0]));
        }
        ASSERT_EQ(falls.size(), 2u) << output;
        EXPECT_TRUE(Words(output, "revive ").empty()) << "no revive count-down in PK:\n" << output;
        const std::vector<std::string> over = Words(output, "game over ");
        ASSERT_EQ(over.size(), 1u) << output;
        // Half a second (25 ticks) after the last fall (each command runs on the tick its
        // player's input carries it to), landing in the first state after it.
        EXPECT_EQ(std::stoi(over[0]), std::max(falls[0], falls[1]) + 25 + 1) << output;
        const std::vector<std::string> final = Words(output, "final ");
        ASSERT_EQ(final.size(), 2u) << output;
        EXPECT_EQ(final[0], over[0]) << "the run ends with the match";
        EXPECT_NE(output.find("settlement confirmed"), std::string::npos) << output;
        ends.push_back(over[0] + " " + final[1]);
    }
    EXPECT_EQ(ends[0], ends[1]);
    ExpectNoUnfilledHook();
#endif
}

// A skill holder laid at each hero's feet (each player's console lays one) is picked up: the
// client's hand takes it on the bot's press and the hero's skills are the holder's from then on,
// never swapped back (a second press would take up the one left lying), alike on both peers.
TEST_F(MatchProcess, ASkillHolderLaidAtEachHerosFeetIsPickedUpAlikeOnBothPeers) {
#if !GAME_DEV_BUILD
    GTEST_SKIP() << "the console is a developer-build tool";
#else
    ASSERT_EQ(Match("--ticks 300 --print-every 10 --developer-rooms --console-both 60:1:Rage_Holder --levels Demo_PK"), 0)
        << Script();
    // Each hero's first skill row at every print ("TICK PLAYER ROW"), and the rows it went
    // through.
    std::vector<std::vector<std::string>> prints;
    std::map<std::string, std::vector<std::string>> rows;
    for (const std::string stem : {"alice", "bob"}) {
        std::vector<std::string> lines;
        for (const auto& l : Lines(Read(out / (stem + ".out")))) {
            const std::vector<std::string> w = Words(l, "skills ");
            const auto skills = std::find(w.begin(), w.end(), "skills");
            if (w.size() < 4 || w[1] != "player" || w[3] != "speed" || skills == w.end() || skills + 1 == w.end()) continue;
            const std::string& uses = *(skills + 1);
            const std::string row = uses.substr(0, uses.find(':'));
            lines.push_back(w[0] + " " + w[2] + " " + row);
            if (stem == "alice" && (rows[w[2]].empty() || rows[w[2]].back() != row)) rows[w[2]].push_back(row);
        }
        prints.push_back(lines);
    }
    EXPECT_EQ(prints[0], prints[1]);
    ASSERT_GE(prints[0].size(), 2u) << Read(out / "alice.out");
    EXPECT_EQ(prints[0][0], "0 1 Knight_Dash");
    EXPECT_EQ(prints[0][1], "0 2 Knight_Dash");
    const std::vector<std::string> once{"Knight_Dash", "Rage_Attack"};
    EXPECT_EQ(rows, (std::map<std::string, std::vector<std::string>>{{"1", once}, {"2", once}})) << Read(out / "alice.out");
    ExpectNoUnfilledHook();
#endif
}

// "TICK VALUE" of each skills-summary line "skills TICK FIRST SECOND VALUE" of a client's output.
std::vector<std::string> SummaryOf(const std::string& output, const std::string& first, const std::string& second) {
    std::vector<std::string> found;
    for (const auto& l : Lines(output)) {
        const std::vector<std::string> w = Words(l, "skills ");
        if (w.size() == 4 && w[1] == first && w[2] == second) found.push_back(w[0] + " " + w[3]);
    }
    return found;
}

// Each hero drinks a bottle laid at its feet (each player's console lays one) whose skill puts an
// area bullet over its drinker: the circle follows the drinker and buffs whoever of its target
// kinds stands in it, here the drinker itself, once each, alike on both peers at every print.
TEST_F(MatchProcess, AnAreaBulletBuffsTheHeroStandingInItAlikeOnBothPeers) {
#if !GAME_DEV_BUILD
    GTEST_SKIP() << "the console is a developer-build tool";
#else
    ASSERT_EQ(Match("--ticks 400 --print-every 100 --developer-rooms --console-both 60:6:Bottle_Field --levels Demo_Bare"), 0)
        << Script();
    const std::vector<std::string> areas = SummaryOf(Read(out / "alice.out"), "area", "buffs");
    EXPECT_EQ(areas, SummaryOf(Read(out / "bob.out"), "area", "buffs"));
    ASSERT_FALSE(areas.empty()) << Read(out / "alice.out");
    // "TICK HOLDER:ROW:COUNT,...": none before the bottles; the players are holders 1 and 2.
    EXPECT_EQ(areas.front(), "0 -");
    EXPECT_EQ(areas.back().substr(areas.back().find(' ')), " 1:Buff_SpeedUp:1,2:Buff_SpeedUp:1") << Read(out / "alice.out");
    ExpectNoUnfilledHook();
#endif
}

// A weapon lies where the first player's console laid it; the second hero drinks a bottle laid at
// its feet whose skill is a target stab striking pick-ups: the weapon (rarity 3) turns into the
// drop "GoldFall_TransOrange" credited to the striker, alike on both peers at every print.
TEST_F(MatchProcess, AGroundStabTurnsAWeaponLyingInItsSquareIntoGoldAlikeOnBothPeers) {
#if !GAME_DEV_BUILD
    GTEST_SKIP() << "the console is a developer-build tool";
#else
    ASSERT_EQ(Match("--ticks 400 --print-every 100 --developer-rooms --console 60:0:Boss_Scepter "
                    "--console-second 120:6:Bottle_GoldStab --levels Demo_Bare"),
              0)
        << Script();
    const std::vector<std::string> gold = SummaryOf(Read(out / "alice.out"), "stab", "gold");
    EXPECT_EQ(gold, SummaryOf(Read(out / "bob.out"), "stab", "gold"));
    ASSERT_FALSE(gold.empty()) << Read(out / "alice.out");
    EXPECT_EQ(gold.front(), "0 -");
    // "TICK HOLDER:GOLDFALL:COUNT,...": one drop, by the second player's hero (the player who
    // typed the bottle's command; players are holders 1 and 2 in the order they joined).
    std::string striker = "?";
    for (const auto& l : Lines(Read(out / "bob.out"))) {
        const std::vector<std::string> w = Words(l, "console ");
        if (w.size() >= 4 && w[1] == "player" && w[3].rfind("'6$Bottle_GoldStab$", 0) == 0) striker = w[2];
    }
    EXPECT_EQ(gold.back(), "400 " + striker + ":GoldFall_TransOrange:1") << Read(out / "bob.out");
    ExpectNoUnfilledHook();
#endif
}

// The first client's hero falls; the other client's bot walks to it once no enemy is near,
// presses its hand's button there and stays while the revive runs: the fallen hero is back, its
// marker taken back, the rescue counted for the rescuer, alike on both peers.
TEST_F(MatchProcess, ATeamMateRevivesTheFallenHeroAndBothPeersAgree) {
#if !GAME_DEV_BUILD
    GTEST_SKIP() << "the console is a developer-build tool";
#elif defined(ENGINE_ADDRESS_SANITIZER)
    // The bots decide on what they see in real time: in the several times slower sanitizer build
    // the rescuer can fall to the monsters before it reaches the fallen hero.
    GTEST_SKIP() << "the rescuer's way depends on the bots' real-time pace";
#else
    ASSERT_EQ(Match("--ticks 3000 --print-every 100 --developer-rooms --console 100:9:0"), 0) << Script();
    std::vector<std::string> ends;
    for (const std::string stem : {"alice", "bob"}) {
        const std::string output = Read(out / (stem + ".out"));
        EXPECT_EQ(FamilyCount(output, "characters", "markers"), 1) << output;
        EXPECT_EQ(FamilyCount(output, "characters", "returned"), 1) << "taken back at the revive: " << output;
        EXPECT_EQ(FamilyCount(output, "characters", "rescues"), 1) << output;
        EXPECT_TRUE(Words(output, "game over ").empty()) << output;
        ends.push_back(FinalLine(output));
        EXPECT_FALSE(ends.back().empty()) << output;
    }
    EXPECT_EQ(ends[0], ends[1]);
    ExpectNoUnfilledHook();
#endif
}

TEST_F(MatchProcess, ConsoleCommandIsRefusedOnBothPeersOutsideADeveloperRoom) {
#if !GAME_DEV_BUILD
    GTEST_SKIP() << "the console is a developer-build tool";
#else
    ASSERT_EQ(Match("--ticks 120 --print-every 40 --console 30:3:100"), 0) << Script();
    EXPECT_TRUE(ConsoleLines(Read(out / "alice.out")).empty()) << Read(out / "alice.out");
    EXPECT_TRUE(ConsoleLines(Read(out / "bob.out")).empty()) << Read(out / "bob.out");
#endif
}

// A player giving up: the second client opens its settings window once past tick 300 and presses
// its leave button. It is settled once, as a forced exit (result 2), and ends there; the first
// plays its match on and is settled too.
TEST_F(MatchProcess, AClientLeavingThroughItsSettingsWindowIsSettledOnceAsAForcedExitWhileThePeerPlaysOn) {
    ASSERT_EQ(Match("--print-every 50 --leave-at 300 --ticks 800"), 0) << Script();
    const std::string alice = Read(out / "alice.out");
    const std::string bob = Read(out / "bob.out");
    std::vector<std::string> left;
    for (const auto& l : Lines(bob)) {
        if (l.rfind("left ", 0) == 0) left.push_back(l);
    }
    ASSERT_EQ(left.size(), 1u) << bob;
    const int at = std::stoi(left[0].substr(5));
    EXPECT_GE(at, 300);
    EXPECT_LT(at, 400);
    EXPECT_NE(left[0].find("through the settings window result 2"), std::string::npos) << left[0];
    EXPECT_EQ(bob.find("\nfinal "), std::string::npos) << bob;
    EXPECT_NE(alice.find("\nfinal 800 "), std::string::npos) << alice;
    // The script found one settlement row in the game server's database for each account.
    const std::string script = Script();
    EXPECT_NE(script.find("bob: settlement rows in the database for "), std::string::npos) << script;
    ExpectNoUnfilledHook();
}

// The first client's pictures of the screens it passed on a fixed seed, against the checked-in
// ones (GAME_UPDATE_GOLDEN=1 writes them anew), and the contact sheet of them all. The login and
// the waiting room's countdown are drawn before any frame of a battle and must match exactly;
// the battle and the end of the run show the arena as the frame it was taken in left it (which
// tick that is depends on the wall clock, and the floor moves under the following camera), so
// they are compared by their cells' mean colours, most of which must agree: the battle's wherever
// its cells are, as the bots' steps in it follow the wall clock too.
TEST_F(MatchProcess, TheScreensOfARunOnAFixedSeedLookAsTheCheckedInPictures) {
    const fs::path screens = out / "screens";
    ASSERT_EQ(Match("--ticks 250 --print-every 50 --seed 7 --screens '" + screens.string() + "'"), 0) << Script();
    EXPECT_NE(Script().find("the peers agree"), std::string::npos) << Script();
    const fs::path golden = fs::path(SourceDir()) / "tests/app/data/screens";
    // The pixels a screen may differ by: none but for what moves with the wall clock (the lobby's
    // loudspeaker line scrolls, under the mode choice too); where the battle goes on, a tenth of
    // the cells.
    enum class By { Pixels, CellsInPlace, CellsAnywhere };
    struct Screen {
        const char* name;
        int tolerance;
        By by;
    };
    constexpr int kTenthOfTheCells = 48 * 27 / 10;
    const Screen shown[] = {{"login", 0, By::Pixels},
                            {"lobby", 600, By::Pixels},
                            {"mode-choice", 600, By::Pixels},
                            {"room", 600, By::Pixels},
                            {"battle", kTenthOfTheCells, By::CellsAnywhere},
                            {"end-of-run", kTenthOfTheCells, By::CellsInPlace}};
    for (const Screen& screen : shown) {
        const fs::path taken = screens / (std::string(screen.name) + ".png");
        ASSERT_TRUE(fs::exists(taken)) << taken << "\n" << Read(out / "alice.err");
        const fs::path expected = golden / taken.filename();
        if (std::getenv("GAME_UPDATE_GOLDEN")) {
            fs::create_directories(golden);
            fs::copy_file(taken, expected, fs::copy_options::overwrite_existing);
        }
        ASSERT_TRUE(fs::exists(expected)) << expected << " is missing: run with GAME_UPDATE_GOLDEN=1";
        const auto picture = engine::LoadPng(taken.string());
        EXPECT_EQ(picture->Width(), 480);
        EXPECT_EQ(picture->Height(), 270);
        const auto reference = engine::LoadPng(expected.string());
        const engine::ImageDiff diff = engine::Compare(*picture, *reference);
        ASSERT_TRUE(diff.sameSize) << screen.name;
        if (screen.by != By::Pixels) {
            const int cells = screen.by == By::CellsInPlace ? DifferentCells(*picture, *reference) : UnmatchedCells(*picture, *reference);
            EXPECT_LE(cells, screen.tolerance) << screen.name << ": " << cells << " cells differ";
        } else {
            EXPECT_LE(diff.differentPixels, screen.tolerance) << screen.name << ": " << diff.differentPixels << " pixels differ";
        }
    }
    // The sheet holds the six pictures at half size, four to a row.
    const auto sheet = engine::LoadPng((screens / "contact-sheet.png").string());
    EXPECT_EQ(sheet->Width(), 8 + 4 * (240 + 8));
    EXPECT_EQ(sheet->Height(), 8 + 2 * (135 + 20 + 8));
    // Only the first client pictures its screens.
    EXPECT_EQ(Read(out / "bob.err").find("client: screen "), std::string::npos);
    ExpectNoMissingPicture();
    // No screen shows a picture as the blank white rectangle of an image without a sprite.
    for (const auto& line : Lines(Read(out / "alice.err"))) {
        if (line.find("client: blank picture ") != std::string::npos) ADD_FAILURE() << line;
    }
    // The drawing client's recording sound player heard the battle's hits, from the content's clips.
    const std::string said = Read(out / "alice.out");
    const auto sounds = said.find("sounds played ");
    ASSERT_NE(sounds, std::string::npos) << said;
    const std::string line = said.substr(sounds, said.find('\n', sounds) - sounds);
    EXPECT_NE(line.find(" Sound_SlimeHit "), std::string::npos) << line;
    EXPECT_EQ(Read(out / "alice.err").find("不是音效资源"), std::string::npos) << Read(out / "alice.err");
}

// A client killed while its card reward popup is open (the bot waits a few seconds before it
// chooses) comes back into the level, catches up and is shown the popup again with the same
// offer at the same tick; it chooses there, the peers agree and each account is settled once
// (the script's exit code says so).
TEST_F(MatchProcess, AClientKilledOnTheCardRewardPopupIsShownTheSameOfferAgainAndTheRunSettlesOnce) {
#if !GAME_DEV_BUILD
    GTEST_SKIP() << "the bot's wait on the popup is a developer-build option";
#endif
    ASSERT_EQ(Match("--print-every 50 --kill-on-reward --ticks 4000"), 0) << Script();
    const std::string before = Read(out / "bob.out");
    const std::string again = Read(out / "bob.2.out");
    const std::vector<std::string> offered = Words(before, "reward ");
    ASSERT_GE(offered.size(), 3u) << before;
    EXPECT_EQ(Words(again, "reward "), offered) << again;
    // Every choice's marker shows the chooser's head: the match manager names each seat's hero.
    for (const char* log : {"alice.err", "bob.err", "bob.2.err"}) {
        const std::string text = Read(out / log);
        EXPECT_EQ(text.find("no head icon"), std::string::npos) << log << ":\n" << text;
    }
    EXPECT_NE(Script().find("the peers agree"), std::string::npos) << Script();
    EXPECT_NE(FinalLine(again), "") << again;
}

bool FaultTestsWanted() {
    const char* v = std::getenv("GAME_FAULT_TESTS");
    return v && std::string(v) == "1";
}

// The whole run, with a fault: the second client is killed in the middle of the second level
// and started again; it rejoins the room in that level, plays on to the end, and the run is
// settled once for each account.
// A client killed in the first level plays it again from its start in one burst, many ticks a
// frame, through the potions the heroes took meanwhile (a heal drunk, then a pick-up pressed where
// it lay): the peers agree on every tick and both count the same potions used. The merchant's
// heal comes only once a hero's room is cleared, and when that is depends on the run's timing,
// so the run goes on past the level's end, where every run so far had bought and drunk some.
TEST_F(MatchProcess, AClientKilledInTheFirstLevelCatchesUpThroughItsPotionsAndThePeersAgree) {
    ASSERT_EQ(Match("--print-every 10 --kill-at 800 --ticks 3000"), 0) << Script();
    const std::string alice = Read(out / "alice.out");
    const std::string again = Read(out / "bob.2.out");
    EXPECT_EQ(Read(out / "bob.out").find("level Demo_Level1 passed "), std::string::npos) << "killed in the first level";
    ExpectNoUnfilledHook();
    const int bottles = FamilyCount(alice, "level", "bottles");
    EXPECT_GT(bottles, 0) << alice;
    EXPECT_EQ(FamilyCount(again, "level", "bottles"), bottles) << again;
}

// A client away for more than the takeover's five seconds: its hero is played by the offline
// tree meanwhile on the peer that stayed, the owner gets it back when it returns and catches up,
// and both peers end on the same state. The room server notices the killed client some seconds
// after its end, the takeover comes five seconds later, and the client comes back before the first
// level ends; the run goes on into the second level with both.
TEST_F(MatchProcess, AClientAwayLongerThanTheTakeoverTimeIsPlayedByItsTreeAndGetsItsHeroBack) {
    ASSERT_EQ(Match("--print-every 25 --kill-at 50 --away 16 --ticks 2000"), 0) << Script();
    const std::string alice = Read(out / "alice.out");
    const std::string again = Read(out / "bob.2.out");
    const std::string away = ActorOf(again), stayed = ActorOf(alice);
    ASSERT_FALSE(away.empty()) << again;
    ASSERT_FALSE(stayed.empty()) << alice;
    ASSERT_EQ(ActorOf(Read(out / "bob.out")), away) << "back in its own place";
    // Per printed tick: the away hero's mind as the peer that stayed saw it.
    const auto [firstTaken, lastTaken, backAfter] = TakeoverOf(alice, away);
    EXPECT_GT(firstTaken, 200) << alice;
    EXPECT_GT(lastTaken, firstTaken) << "taken over for the time it was away: " << alice;
    EXPECT_GT(backAfter, lastTaken) << "handed back after its return: " << alice;
    // Its own hero, never taken over on either peer.
    for (const std::string& output : {alice, again}) {
        for (const auto& [tick, mind] : MindOf(output, stayed)) EXPECT_EQ(mind, "-") << "tick " << tick;
    }
    EXPECT_FALSE(FinalLine(alice).empty()) << alice;
    EXPECT_EQ(FinalLine(alice), FinalLine(again));
    ExpectNoUnfilledHook();
}

// A client whose traffic is held back (the process stopped, as behind a stalled link) for longer
// than the connection's time-out, then let go on: the room marks it away, its hero is played by
// the offline tree from no sooner than five seconds after it went silent and before it comes back,
// and the same process, reconnected, is sent the ticks it missed, catches up, gets its hero back
// and ends on the same state as its peer.
TEST_F(MatchProcess, AClientWhoseTrafficIsHeldBackIsTakenOverMeanwhileAndCatchesUpInTheSameProcess) {
    constexpr int kHoldTick = 50, kHoldSeconds = 25, kTicksPerSecond = 50;
    ASSERT_EQ(Match("--print-every 25 --hold-at 50 --away 25 --ticks 2500"), 0) << Script();
    const std::string alice = Read(out / "alice.out");
    const std::string bob = Read(out / "bob.out");
    const std::string held = ActorOf(bob), stayed = ActorOf(alice);
    ASSERT_FALSE(held.empty()) << bob;
    const auto [firstTaken, lastTaken, backAfter] = TakeoverOf(alice, held);
    // Bob printed the hold's tick a little before it was stopped: the bounds allow two seconds.
    EXPECT_GE(firstTaken, kHoldTick + 5 * kTicksPerSecond) << alice;
    EXPECT_LE(firstTaken, kHoldTick + (kHoldSeconds + 2) * kTicksPerSecond) << "taken over while held: " << alice;
    EXPECT_GT(backAfter, lastTaken) << "handed back once it goes on: " << alice;
    for (const std::string& output : {alice, bob}) {
        for (const auto& [tick, mind] : MindOf(output, stayed)) EXPECT_EQ(mind, "-") << "tick " << tick;
    }
    EXPECT_FALSE(FinalLine(alice).empty()) << alice;
    EXPECT_EQ(FinalLine(alice), FinalLine(bob));
    ExpectNoUnfilledHook();
}

// A client killed in the first level and started again only once the second level has begun
// without it: there its hero never has its player, the takeover begins five seconds into that
// level, and the client comes back into the level after it, catches up through the takeover on
// its own hero and gets it back. Both peers see the same mind at every tick and agree on every
// state.
TEST_F(MatchProcess, AClientBackInTheSecondLevelAfterATakeoverBegunThereGetsItsHeroBackAndThePeersAgree) {
    ASSERT_EQ(Match("--print-every 10 --kill-at 200 --back-at Demo_Level1+300 --ticks 4200"), 0) << Script();
    const std::string alice = Read(out / "alice.out");
    const std::string again = Read(out / "bob.2.out");
    const std::string offlineTree = "Assets.Resources.AITree.PlayerAITree.OfflinePlayerAITree.asset";
    EXPECT_EQ(Read(out / "bob.out").find("level Demo_Level1 passed "), std::string::npos) << "killed in the first level";
    EXPECT_EQ(again.find("level Demo_Level1 passed "), std::string::npos) << "back in the second level: " << again;
    const std::vector<std::string> passed = Words(alice, "level Demo_Level1 passed ");
    ASSERT_FALSE(passed.empty()) << alice;
    const int second = std::stoi(passed[0]);
    const std::string away = ActorOf(again);
    ASSERT_FALSE(away.empty()) << again;
    ASSERT_EQ(ActorOf(Read(out / "bob.out")), away) << "back in its own place";
    // The second level as the peer that stayed saw the away hero's mind.
    const std::map<int, std::string> stayed = MindOf(alice, away);
    int firstTaken = -1, lastTaken = -1, backAfter = -1;
    bool freeAtStart = false;
    for (const auto& [tick, mind] : stayed) {
        if (tick <= second) continue;
        if (mind == offlineTree) {
            if (firstTaken < 0) firstTaken = tick;
            lastTaken = tick;
        } else if (mind == "-") {
            if (firstTaken < 0) freeAtStart = true;
            if (lastTaken >= 0 && backAfter < 0) backAfter = tick;
        }
    }
    EXPECT_TRUE(freeAtStart) << "the level begins with the hero's own mind: " << alice;
    // Offline after a second without its player, handed up five seconds after it left.
    EXPECT_GT(firstTaken, second + 200) << alice;
    EXPECT_GT(lastTaken, firstTaken) << "taken over until its return: " << alice;
    EXPECT_GT(backAfter, lastTaken) << "handed back after its return: " << alice;
    // The client that came back played the level from its start, its own hero taken over too.
    const std::map<int, std::string> own = MindOf(again, away);
    ASSERT_FALSE(own.empty()) << again;
    EXPECT_LE(own.begin()->first, second + 10) << again;
    int compared = 0;
    for (const auto& [tick, mind] : own) {
        const auto it = stayed.find(tick);
        if (it == stayed.end()) continue;
        EXPECT_EQ(mind, it->second) << "tick " << tick;
        ++compared;
    }
    EXPECT_GT(compared, 0) << again;
    EXPECT_EQ(own.count(firstTaken) ? own.at(firstTaken) : std::string(), offlineTree) << again;
    EXPECT_FALSE(FinalLine(alice).empty()) << alice;
    EXPECT_EQ(FinalLine(alice), FinalLine(again));
    ExpectNoUnfilledHook();
}

TEST_F(MatchProcess, AClientKilledInTheSecondLevelRejoinsAndTheRunSettlesOnce) {
    ASSERT_EQ(Match("--print-every 10 --kill-at Demo_Level1+600 --record"), 0) << Script();
    const std::string before = Read(out / "bob.out");
    const std::string again = Read(out / "bob.2.out");
    const std::string alice = Read(out / "alice.out");
    EXPECT_NE(before.find("level Demo_Level1 passed "), std::string::npos) << before;
    EXPECT_EQ(before.find("level Demo_Level2 passed "), std::string::npos) << "killed in the middle of the second level";
    EXPECT_EQ(again.find("level Demo_Level1 passed "), std::string::npos) << again;
    for (const std::string& output : {alice, again}) {
        EXPECT_NE(output.find("level Demo_Level2 passed "), std::string::npos) << output;
        EXPECT_NE(output.find("level Demo_Boss passed "), std::string::npos) << output;
        EXPECT_NE(output.find("summary levels "), std::string::npos) << output;
    }
    const auto line = [](const std::string& text, const std::string& head) {
        const size_t at = text.find(head);
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    // Ticks count over the whole run: each level's numbers follow the level before.
    int last = -1;
    for (const auto& l : Lines(alice)) {
        if (l.rfind("hash ", 0) != 0) continue;
        const int tick = std::stoi(l.substr(5));
        EXPECT_GT(tick, last) << l;
        last = tick;
    }
    EXPECT_FALSE(line(alice, "final ").empty());
    EXPECT_EQ(line(alice, "final "), line(again, "final "));
    EXPECT_EQ(line(alice, "level Demo_Boss "), line(again, "level Demo_Boss "));

    // The level flow and the level objects ran on the client's own services, none of their hooks
    // unfilled: the second level's end offered both players a reward, each bot chose its own
    // through its input and every peer applied both; monsters and chests dropped their items; the first level's
    // switch fired under the heroes' seats and its moving trap went along its points; the boss
    // level's opening set piece played and the boss set off its plate. The summary shows each family's count.
    ExpectNoUnfilledHook();
    for (const std::string& output : {alice, again}) {
        EXPECT_EQ(FamilyCount(output, "level", "rewards"), 2) << output;
        EXPECT_EQ(FamilyCount(output, "level", "chosen"), 2) << output;
        EXPECT_GT(FamilyCount(output, "level", "drops"), 0) << output;
        EXPECT_EQ(FamilyCount(output, "objects", "setpieces"), 1) << output;
        // The boss's hand set off the plate under its spawner (once: the plate goes with it).
        EXPECT_EQ(FamilyCount(output, "objects", "plates"), 1) << output;
        EXPECT_GT(FamilyCount(output, "level", "bottles"), 0) << output;
    }
    EXPECT_GT(FamilyCount(alice, "objects", "switches"), 0) << alice;
    EXPECT_GT(FamilyCount(alice, "objects", "traps"), 0) << alice;
    // The boss's death skill is a drop skill: its pick-ups come through the match's drop
    // services on every peer (the last count of the run's skills lines).
    for (const std::string& output : {alice, again}) {
        int skillDrops = -1;
        for (const auto& l : Lines(output)) {
            const size_t at = l.rfind(" skill drops ");
            if (l.rfind("skills ", 0) == 0 && at != std::string::npos) skillDrops = std::stoi(l.substr(at + 13));
        }
        EXPECT_GT(skillDrops, 0) << output;
    }
    // The boss fights with its weapon: the tree's volley fires the first container's orbs, its
    // smash the second container's chained stabs, alike on both peers (the last boss line of
    // the run's skills lines). Its tree draws its patterns at random and the bots' timing
    // decides how long it lives, so a short fight may draw only one of them: both containers are
    // on its weapon, and it fired at least one.
    const auto bossUses = [](const std::string& output) {
        std::map<std::string, int> uses;
        for (const auto& l : Lines(output)) {
            const size_t at = l.find(" boss weapon skills ");
            if (l.rfind("skills ", 0) != 0 || at == std::string::npos) continue;
            uses.clear();
            std::stringstream list(l.substr(at + 20));
            for (std::string entry; std::getline(list, entry, ',');) {
                const size_t colon = entry.find(':');
                if (colon != std::string::npos) uses[entry.substr(0, colon)] = std::stoi(entry.substr(colon + 1));
            }
        }
        return uses;
    };
    const std::map<std::string, int> bossFought = bossUses(alice);
    ASSERT_EQ(bossFought.count("Boss_Orbs") + bossFought.count("Boss_Stabs"), 2u) << alice;
    EXPECT_GT(bossFought.at("Boss_Orbs") + bossFought.at("Boss_Stabs"), 0) << alice;
    EXPECT_EQ(bossUses(again), bossFought) << again;
    EXPECT_NE(Script().find("alice: family level rewards 2 "), std::string::npos) << Script();
    // The first level's merchant: each hero's hand offers its talk, its bot answers through its
    // input, and every peer runs both talks and sells a hero at most one heal bottle, priced from
    // the shop's row inside the simulation (the peers' hashes agree throughout). A hero whose coins
    // fall short of the price buys nothing, and the coins a bot has picked up by then depend on
    // the run's timing, so one sale is the least.
    EXPECT_GE(FamilyCount(alice, "talk", "talks"), 2) << alice;
    EXPECT_GE(FamilyCount(alice, "talk", "purchases"), 1) << alice;
    EXPECT_LE(FamilyCount(alice, "talk", "purchases"), 2) << alice;

    // Every monster killed counts for its killer: the players' credited kills add up to the run's
    // kills, the boss to one of them. The caps are the settings' own (dodge 600 per mille, not the
    // built-in 500), and no hero's speed passes the speed cap at any print, though the buffed
    // ones reach it.
    const auto linesOf = [](const std::string& output, const std::string& head) {
        std::vector<std::string> found;
        for (const auto& l : Lines(output)) {
            if (l.rfind(head, 0) == 0) found.push_back(l);
        }
        return found;
    };
    int credited = 0, bosses = 0;
    long long speedCap = -1, fastest = 0;
    std::string finalTick;
    for (const std::string& l : linesOf(alice, "skills ")) {
        std::stringstream words(l);
        std::string head, tick, what, w;
        words >> head >> tick >> what;
        if (tick != finalTick) {
            finalTick = tick;
            credited = bosses = 0;
        }
        if (what == "player") {
            std::vector<std::string> rest;
            for (; words >> w;) rest.push_back(w);
            if (rest.size() < 12 || rest[1] != "speed") continue;
            fastest = std::max(fastest, std::stoll(rest[3]));
            credited += std::stoi(rest[9]);
            bosses += std::stoi(rest[11]);
        } else if (what == "limits") {
            words >> w >> w >> speedCap >> w >> w;
            EXPECT_EQ(w, "600") << l;
        }
    }
    const std::vector<std::string> summary = Words(alice, "summary ");
    ASSERT_GE(summary.size(), 4u) << alice;
    EXPECT_EQ(credited, std::stoi(summary[3])) << alice;
    EXPECT_EQ(bosses, 1) << alice;
    EXPECT_GT(speedCap, 0) << alice;
    EXPECT_LE(fastest, speedCap) << alice;
    // The demo's cap (8.8) lies between the speeds the heroes' buffs give (7 and up by 0.5): a
    // hero at exactly the cap was clipped there.
    EXPECT_EQ(fastest, speedCap) << "no buffed hero reached the speed cap: " << alice;

    // What each hero holds when a level passes is what the room carries into the next one, and
    // what it holds there once it has taken it up: weapons, cards, skill holder, money, every key
    // but the HP (a hero that left dead comes back with 1, and the start may heal) and the
    // potions, which are used again at the start and so carry one level fewer. The same on both peers and on the client that came back.
    const std::vector<std::string> levels{"Demo_Level1", "Demo_Level2", "Demo_Boss"};
    std::map<std::pair<std::string, int>, battle::PlayerDataMap> carriedSeen;
    for (const std::string* output : {&alice, &before, &again}) {
        const auto leaving = HeroData(*output, "leaving");
        const auto carried = HeroData(*output, "carried");
        const auto arrived = HeroData(*output, "arrived");
        for (const auto& [at, data] : carried) {
            const auto [seen, first] = carriedSeen.emplace(at, data);
            EXPECT_EQ(seen->second, data) << at.first << " player " << at.second << " differs between peers";
            EXPECT_FALSE(data.at(1).empty()) << "no weapon carried: " << *output;
            EXPECT_TRUE(data.contains(4)) << "no money carried: " << *output;
            const auto level = std::find(levels.begin(), levels.end(), at.first);
            ASSERT_NE(level, levels.begin()) << "nothing is carried into the first level";
            if (const auto left = leaving.find({*(level - 1), at.second}); left != leaving.end()) {
                EXPECT_EQ(left->second, data) << *(level - 1) << " player " << at.second;
            }
            const auto there = arrived.find(at);
            ASSERT_NE(there, arrived.end()) << at.first << " player " << at.second << ": " << *output;
            battle::PlayerDataMap expected = data, taken = there->second;
            expected.erase(0);
            taken.erase(0);
            std::string potions;
            for (std::stringstream entries(data.contains(15) ? data.at(15) : std::string()); entries.good();) {
                std::string entry;
                std::getline(entries, entry, '%');
                if (entry.empty()) continue;
                const int left = std::stoi(entry.substr(0, entry.find('^')));
                if (left > 0) potions += (potions.empty() ? "" : "%") + std::to_string(left - 1) + entry.substr(entry.find('^'));
            }
            expected[15] = potions;
            EXPECT_EQ(taken, expected) << at.first << " player " << at.second << ": " << *output;
        }
    }
    for (const auto& level : {"Demo_Level2", "Demo_Boss"}) {
        for (int player : {1, 2}) EXPECT_TRUE(carriedSeen.contains({level, player})) << level << " player " << player;
    }

    gameserver::AccountStore store((out / "devserver-data" / "accounts.db").string());
    for (const std::string& output : {alice, again}) {
        std::stringstream fields(line(output, "settled ").substr(8));
        std::string room, uid;
        fields >> room >> uid;
        ASSERT_FALSE(uid.empty()) << output;
        EXPECT_EQ(store.SettlementCount(uid), 1) << uid;
    }
    EXPECT_EQ(before.find("settled "), std::string::npos) << "the killed client never settled";

    // The whole run replays level after level, and so does the rejoined client's record, from the
    // level it came back to.
    ExpectReplaysAgree({"alice"}, "replay: 3 levels, ");
    ExpectReplaysAgree({"bob.2"}, "replay: 2 levels, ");

    // Both clients' replay folders name the room, the date, the asset version and every member's
    // user id, in the room's player order (by actor number).
    std::map<int, std::string> userIdByActor;
    std::string room;
    for (const std::string& output : {alice, again}) {
        const std::vector<std::string> joined = Words(output, "joined "), settled = Words(output, "settled ");
        ASSERT_EQ(joined.size(), 3u) << output;
        ASSERT_EQ(settled.size(), 2u) << output;
        userIdByActor[std::stoi(joined[2])] = settled[1];
        room = settled[0];
    }
    ASSERT_EQ(userIdByActor.size(), 2u);
    for (const std::string client : {"alice", "bob"}) {
        const fs::path file = ReplayFolder(client, room) / "BaseData.data";
        ASSERT_TRUE(fs::exists(file)) << file;
        const match::ReplayHeader header = match::ReplayHeader::Decode(save::SaveFile::LoadRawBytes(file.string()));
        EXPECT_EQ(header.roomName, room);
        ASSERT_EQ(header.date.size(), 19u) << header.date;
        EXPECT_EQ(std::count(header.date.begin(), header.date.end(), '.'), 5) << header.date;
        EXPECT_FALSE(header.version.empty());
        EXPECT_NE(header.version.find('.'), std::string::npos) << header.version;
        ASSERT_EQ(header.players.size(), 2u);
        auto expected = userIdByActor.begin();
        for (const auto& p : header.players) EXPECT_EQ(p.userId, (expected++)->second) << client;
        ExpectLevelFileOfEveryPlayer(client, room, "Demo_Boss_Level3");
    }
}

// A devserver killed in the second level and started again on its ports and data: the room is
// gone with it, so each client's reconnection logs in again as the same account, finds no room
// to go back to and settles the run as far as it went, in the room it played, once; the
// restarted game server still knows the room and the levels it entered.
TEST_F(MatchProcess, ADevserverKilledAndStartedAgainIsLoggedIntoAgainAndTheRunSettlesOnce) {
    ASSERT_EQ(Match("--print-every 10 --restart-server-at Demo_Level1+600 --ticks 4000"), 0) << Script();
    EXPECT_NE(Script().find("killed the devserver after tick Demo_Level1+600; starting it again"), std::string::npos) << Script();
    const std::string alice = Read(out / "alice.out"), bob = Read(out / "bob.out");
    gameserver::AccountStore store((out / "devserver-data" / "accounts.db").string());
    std::string room;
    for (const std::string& output : {alice, bob}) {
        EXPECT_NE(output.find("level Demo_Level1 passed "), std::string::npos) << output;
        EXPECT_EQ(output.find("level Demo_Level2 passed "), std::string::npos) << "cut in the second level";
        const std::vector<std::string> account = Words(output, "account "), settled = Words(output, "settled ");
        ASSERT_FALSE(account.empty()) << output;
        ASSERT_EQ(settled.size(), 2u) << output;
        EXPECT_EQ(settled[1], account[0]) << "the account it played as";
        if (room.empty()) room = settled[0];
        EXPECT_EQ(settled[0], room) << "the room it played in";
        EXPECT_NE(output.find("settlement confirmed"), std::string::npos) << output;
        EXPECT_EQ(store.SettlementCount(settled[1]), 1) << settled[1];
        EXPECT_EQ(store.MatchScenes(settled[1], room), 2) << "the first level and the second, across the restart";
    }
    // The server's death can cut the two clients a frame apart: the script compared every tick
    // both played; their last states match where they stopped on the same tick.
    const std::vector<std::string> aliceFinal = Words(alice, "final "), bobFinal = Words(bob, "final ");
    ASSERT_EQ(aliceFinal.size(), 2u) << alice;
    ASSERT_EQ(bobFinal.size(), 2u) << bob;
    if (aliceFinal[0] == bobFinal[0]) {
        EXPECT_EQ(aliceFinal[1], bobFinal[1]) << "tick " << aliceFinal[0];
    }
    ExpectNoUnfilledHook();
}

TEST_F(MatchProcess, FivePercentPacketLossStillAgrees) {
    if (!FaultTestsWanted()) GTEST_SKIP() << "set GAME_FAULT_TESTS=1 to run the fault tests";
    if (::geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
    if (std::system("command -v ip >/dev/null && command -v nft >/dev/null") != 0) GTEST_SKIP() << "needs ip and nft";
    const std::string probe = "rgl-probe-" + std::to_string(::getpid());
    if (std::system(("ip netns add " + probe + " 2>/dev/null && ip netns del " + probe).c_str()) != 0) {
        GTEST_SKIP() << "this machine does not allow network namespaces";
    }
    ASSERT_EQ(Match("--ticks 1500 --loss 5"), 0) << Script();
    EXPECT_NE(Script().find("the link dropped"), std::string::npos) << Script();
}

// Regression: a teammate who left in the first level stalled the other in the next one (its
// manager looked for the local player by the number of the room it had left) until the tick
// limit. The one who stays plays every level to the settlement; the leaver is settled once.
TEST_F(MatchProcess, ATeammateLeavingInTheFirstLevelLeavesThePeerToPlayEveryLevel) {
    if (!FaultTestsWanted()) GTEST_SKIP() << "set GAME_FAULT_TESTS=1 to run the fault tests";
    ASSERT_EQ(Match("--leave-at 800"), 0) << Script();
    const std::string alice = Read(out / "alice.out");
    EXPECT_NE(Read(out / "bob.out").find("through the settings window result 2"), std::string::npos);
    EXPECT_NE(alice.find("level Demo_Boss passed "), std::string::npos) << alice;
    EXPECT_NE(alice.find("\nsummary levels 3 "), std::string::npos) << alice;
    EXPECT_NE(alice.find(" settlement confirmed"), std::string::npos) << alice;
    EXPECT_NE(Script().find("the peers agree"), std::string::npos) << Script();
}

// Regression: at 10% loss the players' records came late and piled up in the relay until both
// were dropped, and the run stalled. The whole run is played to the settlement and agrees.
TEST_F(MatchProcess, TenPercentPacketLossPlaysTheWholeRunAndAgrees) {
    if (!FaultTestsWanted()) GTEST_SKIP() << "set GAME_FAULT_TESTS=1 to run the fault tests";
    if (::geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
    if (std::system("command -v ip >/dev/null && command -v nft >/dev/null") != 0) GTEST_SKIP() << "needs ip and nft";
    const std::string probe = "rgl-probe-" + std::to_string(::getpid());
    if (std::system(("ip netns add " + probe + " 2>/dev/null && ip netns del " + probe).c_str()) != 0) {
        GTEST_SKIP() << "this machine does not allow network namespaces";
    }
    ASSERT_EQ(Match("--loss 10"), 0) << Script();
    EXPECT_NE(Script().find("the peers agree"), std::string::npos) << Script();
}

}  // namespace
}  // namespace app
