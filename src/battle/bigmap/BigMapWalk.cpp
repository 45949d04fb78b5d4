/*
 * Runs the party's walk over the map as a state machine driven by timers and player messages.
 * Begin places the party and sets up the first walk; each walk goes to the next level or junction,
 * and a timer then calls Arrive. There the walk prepares a level entry or a set of path choices
 * and waits for a command through OnOtherMessage. A command must carry the current commandId_,
 * which rises after each one carried out, so repeats are dropped. The view is told what to play
 * through the services, while the walk's own state moves on by simulation time.
 */
#include "battle/bigmap/BigMapWalk.h"

#include <algorithm>
#include <sstream>

#include "battle/characters/InputMessages.h"
#include "config/level/AdventureMapTables.h"
#include "config/tables/BigMapConfig.h"
#include "core/utils/UtilsRandom.h"
#include "platform/log/Logger.h"
#include "platform/log/UnfilledHook.h"

namespace battle::bigmap {

// The map and the random generator are held by reference and must outlive the walk; the map is
// also changed when a level is entered.
BigMapWalk::BigMapWalk(BigMapData& map, BigMapWalkServices services, engine::Random& rng)
    : map_(map), s_(std::move(services)), rng_(rng) {}

int64_t BigMapWalk::SetTimer(int64_t delayMs, std::function<void()> fn) {
    const int64_t id = seq_++;
    // The delay counts from now_, the time of the latest Tick or Begin. A timer due at 1000 but
    // run by a tick at 1040 that sets another for 2000 ms later gets 3040.
    timers_.push_back({now_ + delayMs, id, std::move(fn)});
    return id;
}

void BigMapWalk::Tick(int64_t nowMs) {
    now_ = nowMs;
    // Due timers in the order they fall, those of one instant in the order they were set; a
    // timer may set others, which run in the same pass when they are due too.
    while (true) {
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->at > nowMs) continue;
            if (due == timers_.end() || it->at < due->at || (it->at == due->at && it->seq < due->seq)) due = it;
        }
        if (due == timers_.end()) return;
        // The function is moved out and its timer erased before the call, because the function may
        // add timers, which can reallocate the vector and invalidate the iterator.
        auto fn = std::move(due->fn);
        timers_.erase(due);
        fn();
    }
}

void BigMapWalk::Local(const std::string& message) const {
    if (engine::RequiredHook(s_.setLocalOtherMessage, "BigMapWalkServices.setLocalOtherMessage", "battle::bigmap::BigMapTandemWalk")) s_.setLocalOtherMessage(message);
}

// Compares rows only: 0 when y grows, 1 when it stays, 2 when it falls.
int BigMapWalk::CharacterDirection(const Cell& cur, const Cell& next) {
    if (cur.y < next.y) return 0;
    if (cur.y == next.y) return 1;
    return 2;
}

void BigMapWalk::Begin(const BigMapStart& start, int64_t nowMs) {
    now_ = nowMs;
    pathIndex_ = start.pathIndex;
    pathPosIndex_ = start.pathPosIndex;
    randomSeed_ = start.randomSeed;
    showAnimation = start.showAnimation;
    // The checked at() throws on a start position outside the path list, before anything is placed
    // or timed.
    party_ = map_.pathList.at(static_cast<std::size_t>(pathIndex_)).at(static_cast<std::size_t>(pathPosIndex_));
    if (s_.placeParty) s_.placeParty(party_);
    moveNodeInfoCopy_ = start.moveNodeInfo;
    const int64_t startMs = start.serverGameStartBeginMs + 500;
    auto walk = [this] { AutoMoveToNextImportantNode(pathIndex_, pathPosIndex_); };
    if (start.levelPassed || !showAnimation) {
        // A peer that begins after the start time gets a delay of 0 and walks on its next tick.
        SetTimer(std::max<int64_t>(0, startMs - now_), walk);
        return;
    }
    const double a = start.longMap ? start.longMapIntroSeconds : 0.0;
    const auto aMs = static_cast<int64_t>(a * 1000.0);
    if (start.newCardPackageChosen) {
        SetTimer(aMs + 1000, walk);
        return;
    }
    playerSelectSet_.clear();
    if (engine::RequiredHook(s_.showCardPackage, "BigMapWalkServices.showCardPackage", "the client's map phase (app::BigMapPhase)")) s_.showCardPackage(a);
    const std::vector<int> players = s_.lockstepPlayers ? s_.lockstepPlayers() : std::vector<int>{};
    // With fewer than two players no time limit is set, and the walk waits until PlayerSelect has
    // been called for the player.
    if (players.size() < 2) return;
    // The time limit selects for everyone still missing; those who already chose are ignored by
    // PlayerSelect. Beginning exactly at the server's start time with a 3 s intro gives 10000 +
    // 500 + 3000 = 13500 ms.
    SetTimer(std::max<int64_t>(0, 10000 + startMs + aMs - now_), [this, players] {
        for (int p : players) PlayerSelect(p);
    });
}

void BigMapWalk::PlayerSelect(int trueIndex) {
    // Each player counts once, so a repeated choice cannot set the closing timers a second time.
    if (!playerSelectSet_.insert(trueIndex).second) return;
    if (s_.onPlayerSelect) s_.onPlayerSelect(trueIndex);
    const std::size_t count = s_.lockstepPlayers ? s_.lockstepPlayers().size() : 1;
    // The player count is read anew at each choice; the one that completes the set hides the cards
    // after 8 s and starts the walk 2 s later.
    if (playerSelectSet_.size() != count) return;
    SetTimer(8000, [this] {
        if (engine::RequiredHook(s_.hideCardPackage, "BigMapWalkServices.hideCardPackage", "the client's map phase (app::BigMapPhase)")) s_.hideCardPackage();
        SetTimer(2000, [this] { AutoMoveToNextImportantNode(pathIndex_, pathPosIndex_); });
    });
}

void BigMapWalk::ResendOtherMessage() {
    // Names the next cell on the current path, which at a junction is the first of the offered
    // choices.
    Local(GetBigMapMoveOtherMessage(pathIndex_, pathPosIndex_ + 1, commandId_));
}

// Walks from the given path position to the first level or junction at or after it, or to the
// path's end. An index out of range leaves the state untouched.
void BigMapWalk::AutoMoveToNextImportantNode(int nextPathIndex, int nextPathPosIndex) {
    if (nextPathIndex < 0 || static_cast<std::size_t>(nextPathIndex) >= map_.pathList.size()) return;
    const Path& path = map_.pathList[static_cast<std::size_t>(nextPathIndex)];
    if (nextPathPosIndex < 0 || static_cast<std::size_t>(nextPathPosIndex) >= path.size()) return;
    if (s_.setCameraFree) s_.setCameraFree(false);
    // A sequence still playing is completed first, so the view stands at its final place before
    // the next one begins.
    if (walking_) {
        if (s_.completeSequence) s_.completeSequence();
        walking_ = false;
    } else {
        if (s_.placeParty) s_.placeParty(party_);
    }
    // The old choices and level entry are dropped, so no command can use them while the party is
    // on its way.
    offered_.clear();
    enterScene_ = nullptr;
    // The search includes the starting position itself. Starting at position 3 with the next level
    // at 6 stops at 6; starting on a junction stops there at once.
    auto i = static_cast<std::size_t>(nextPathPosIndex);
    while (i + 1 < path.size() && !map_.levelDic.Contains(path[i]) && !map_.nodeDic.Contains(path[i])) ++i;
    const int newPathPosIndex = static_cast<int>(i);
    const Cell cur = party_;
    const Cell moveToPos = path[i];
    const Cell first = path[static_cast<std::size_t>(nextPathPosIndex)];

    WalkSequence seq;
    seq.from = cur;
    int m = 0;
    // The party may stand one cell before the path position, as after a junction, so the step onto
    // the first cell is added separately.
    if (cur != first) {
        seq.moves.push_back({first, CharacterDirection(cur, first)});
        Cell last{};
        if (cur.x != BigMapBoard::PathStartOffsetX) {
            // The cell before the current one comes from the path the party arrived on, since the
            // newly chosen path may have reached the junction another way. On the start column it
            // stays the zero cell, meaning no neighbour.
            const Path& curPath = map_.pathList[static_cast<std::size_t>(pathIndex_)];
            if (pathPosIndex_ > 0 && static_cast<std::size_t>(pathPosIndex_) < curPath.size()) last = curPath[static_cast<std::size_t>(pathPosIndex_ - 1)];
        }
        seq.colourings.push_back({0.1, last, cur, first});
        m = 1;
        moveNodeInfoCopy_.push_back(first.x);
        moveNodeInfoCopy_.push_back(first.y);
    }
    // Each move colours the cell being left, as its piece depends on both neighbours. With the
    // party before position 3 and the stop at 5, the moves go to 3, 4 and 5, and the colourings
    // cover the old cell, 3 and 4.
    for (int j = nextPathPosIndex + 1; j <= newPathPosIndex; ++j) {
        const auto uj = static_cast<std::size_t>(j);
        seq.moves.push_back({path[uj], CharacterDirection(path[uj - 1], path[uj])});
        seq.colourings.push_back({CalculateSetMoveSpriteInsertTime(m), j - 2 < 0 ? Cell{} : path[uj - 2], path[uj - 1], path[uj]});
        ++m;
        moveNodeInfoCopy_.push_back(path[uj].x);
        moveNodeInfoCopy_.push_back(path[uj].y);
    }
    // The stop cell is coloured last, with the zero cell as its next neighbour because the way on
    // is not chosen yet.
    if (newPathPosIndex > 0) {
        seq.colourings.push_back({CalculateSetMoveSpriteInsertTime(m - 1), path[i - 1], moveToPos, Cell{}});
    }
    // The party's logical place jumps to the goal at once; the view only catches up, so later
    // decisions do not depend on the animation.
    party_ = moveToPos;
    walking_ = true;
    if (s_.playSequence) s_.playSequence(seq);
    // The arrival time follows from the number of moves alone: three moves take 3 * kCellMs +
    // kArrivalSlackMs.
    SetTimer(m * kCellMs + kArrivalSlackMs, [this, nextPathIndex, newPathPosIndex] { Arrive(nextPathIndex, newPathPosIndex); });
}

// Ends the view's sequence, then acts on the cell. A path end that is neither level nor junction
// offers nothing, and the party stays there.
void BigMapWalk::Arrive(int nextPathIndex, int newPathPosIndex) {
    if (s_.setCameraFree) s_.setCameraFree(true);
    if (walking_) {
        if (s_.completeSequence) s_.completeSequence();
        walking_ = false;
    }
    const Path& path = map_.pathList[static_cast<std::size_t>(nextPathIndex)];
    const Cell moveToPos = path[static_cast<std::size_t>(newPathPosIndex)];
    if (map_.levelDic.Contains(moveToPos)) {
        ArriveAtLevel(nextPathIndex, newPathPosIndex, moveToPos);
    } else if (map_.nodeDic.Contains(moveToPos)) {
        ArriveAtJunction(nextPathIndex, newPathPosIndex, moveToPos);
    }
}

std::string BigMapWalk::DrawScene(int type) {
    const std::string key = config::BigMapConfigKey(s_.activeSceneName ? s_.activeSceneName() : "", type);
    const auto row = config::BigMapConfig::Current().TryGet(key);
    // A missing row or one without scenes yields an empty name, which Enter later refuses to load.
    if (!row || !row->SceneName || row->SceneName->empty()) {
        engine::Logger::Error("big map: no scene for level " + key);
        return {};
    }
    const std::vector<std::string> entered = s_.enteredScenes ? s_.enteredScenes() : std::vector<std::string>{};
    const int players = s_.lockstepPlayers ? static_cast<int>(s_.lockstepPlayers().size()) : 1;
    const config::WeightedNames c = config::BigMapSceneCandidates(*row, entered, config::BigMapDrawer::HexMap, players);
    if (c.names.empty()) {
        // Every candidate was played or left out: the row's first scene, the same on every peer.
        engine::Logger::Error("big map: every scene of " + key + " is used up; " + row->SceneName->front() + " again");
        return row->SceneName->front();
    }
    const int k = core::Utils::CalculateProbability(c.weights, c.total, [this](int min, int max) { return rng_.Range(min, max); });
    // The clamp keeps the index inside the candidates whatever the draw returns.
    return c.names[static_cast<std::size_t>(std::clamp(k, 0, static_cast<int>(c.names.size()) - 1))];
}

void BigMapWalk::ArriveAtLevel(int nextPathIndex, int newPathPosIndex, const Cell& moveToPos) {
    // Reseeding before the draw makes the scene depend on the seed and the candidates, not on how
    // many numbers were drawn earlier.
    rng_.InitState(randomSeed_);
    const int* typeEntry = map_.levelDataDic.Find(moveToPos);
    const int type = typeEntry ? *typeEntry : 0;
    BigMapLevelEntry entry;
    entry.target = {nextPathIndex, newPathPosIndex};
    std::string sceneName;
    // A failed draw leaves the scene name empty but still shows the level, so the state goes on
    // the same way.
    try {
        sceneName = DrawScene(type);
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("big map: level draw failed: ") + e.what());
    }
    entry.sceneName = sceneName;
    if (type == 4) {
        entry.boss = true;
        // A boss level has no path position to continue from, which -1, -1 marks.
        entry.target = {-1, -1};
    }
    if (const std::string* reward = map_.levelRewardDic.Find(moveToPos)) entry.reward = *reward;
    // The entry is stored as a function and runs when the deciding player's enter command arrives.
    enterScene_ = [this, moveToPos, entry] { Enter(moveToPos, entry); };
    const int c = commandId_;
    const std::string message = GetBigMapEnterOtherMessage(c);
    // The message keeps the command number from this arrival, so if the timer falls after the
    // command was carried out, OnOtherMessage ignores it.
    if (isAutoSend) autoSendTimerIndex_ = SetTimer(kAutoSendMs, [this, message] { Local(message); });
    if (s_.onShowLevelInfo) s_.onShowLevelInfo(sceneName, message, moveToPos);
}

void BigMapWalk::ArriveAtJunction(int nextPathIndex, int newPathPosIndex, const Cell& moveToPos) {
    const Path& path = map_.pathList[static_cast<std::size_t>(nextPathIndex)];
    if (static_cast<std::size_t>(newPathPosIndex) + 1 >= path.size()) return;  // a path that ends on a junction goes nowhere
    const Cell next = path[static_cast<std::size_t>(newPathPosIndex) + 1];
    const int c = commandId_;
    // The party's place on its path is recorded here, for ResendOtherMessage and for the colouring
    // of the next walk.
    pathIndex_ = nextPathIndex;
    pathPosIndex_ = newPathPosIndex;
    std::vector<PathChoice> choices;
    auto add = [&](int p, int pos) {
        const Cell firstCell = map_.pathList[static_cast<std::size_t>(p)][static_cast<std::size_t>(pos)];
        choices.push_back({p, pos, GetBigMapMoveOtherMessage(p, pos, c), CellText(firstCell),
                           BigMapUtil::GetMoveDirection(moveToPos, firstCell)});
    };
    // Staying on the current path is the first choice, and so the one sent when nobody picks in
    // time.
    add(nextPathIndex, newPathPosIndex + 1);
    for (int p : *map_.nodeDic.Find(moveToPos)) {
        const Path& other = map_.pathList[static_cast<std::size_t>(p)];
        // A path that shares the next cell leads the same way and would repeat the first choice;
        // this also leaves out the current path itself.
        if (std::find(other.begin(), other.end(), next) != other.end()) continue;
        const auto at = std::find(other.begin(), other.end(), moveToPos);
        // Paths that end on the junction have no cell to offer. One that holds the junction at
        // position 6 is offered from position 7.
        if (at == other.end() || at + 1 == other.end()) continue;
        add(p, static_cast<int>(at - other.begin()) + 1);
    }
    offered_ = choices;
    const std::string keep = choices.front().message;
    if (isAutoSend) autoSendTimerIndex_ = SetTimer(kAutoSendMs, [this, keep] { Local(keep); });
    if (s_.onShowPathBtn) s_.onShowPathBtn(choices);
}

void BigMapWalk::Enter(const Cell& moveToPos, const BigMapLevelEntry& entry) {
    // The level is removed on each peer before anyone enters it, so a later walk from this cell
    // passes over it.
    map_.levelDic.Remove(moveToPos);
    auto goOn = [this, entry] {
        if (s_.replayNextLevel && s_.replayNextLevel()) return;
        // Every peer gets this far, but only the one with the arbitration role asks for the level
        // to be loaded.
        if (!(s_.isArbitrationPlayer && s_.isArbitrationPlayer())) return;
        if (entry.sceneName.empty()) {
            engine::Logger::Error("big map: the level has no scene to enter");
            return;
        }
        if (engine::RequiredHook(s_.enterLevel, "BigMapWalkServices.enterLevel", "the client's map phase (app::BigMapPhase)")) s_.enterLevel(entry);
    };
    if (!entry.boss) {
        goOn();
        return;
    }
    const bool animates = s_.portalAnimates && s_.portalAnimates(moveToPos);
    if (s_.hideParty) s_.hideParty();
    // An animated portal gets 1.2 s with the party hidden before the level is entered.
    if (animates) SetTimer(1200, goOn);
    else goOn();
}

void BigMapWalk::OnOtherMessage(int ownerId, int trueIndex, const std::string& text) {
    const auto parsed = GetOtherMessageKeyValue(text);
    if (!parsed) return;
    // Card choices count from any player, so they are handled before the check for the deciding
    // player.
    if (parsed->key == OtherMessageKeyValue::BigMapCardPackageBtn) {
        PlayerSelect(trueIndex);
        return;
    }
    if (parsed->key != OtherMessageKeyValue::BigMapEnter && parsed->key != OtherMessageKeyValue::BigMapMove) return;
    // Only the deciding player steers the party; anyone else's command changes nothing.
    if (!s_.smallestAndActiveId || ownerId != s_.smallestAndActiveId()) return;
    const std::string data = parsed->data.value_or("");
    if (parsed->key == OtherMessageKeyValue::BigMapEnter) {
        // An enter command without a readable number is taken as meant for the current command.
        const int c = ParseInputInt(data).value_or(commandId_);
        if (c != commandId_) return;
        if (!enterScene_) {
            engine::Logger::Error("big map: \"" + text + "\" while the party stands on no level");
            return;
        }
        // The entry is moved out and cleared before it runs, so one arrival can be entered once.
        auto enter = std::move(enterScene_);
        enterScene_ = nullptr;
        enter();
        ++commandId_;
        return;
    }
    // The data reads path, position, command number: "2_5_3" is path 2, position 5, command 3. At
    // least two separators are needed.
    const std::size_t lastSep = data.rfind('_');
    const std::size_t firstSep = data.find('_');
    if (lastSep == std::string::npos || firstSep == lastSep) {
        engine::Logger::Error("big map: broken move \"" + text + "\"");
        return;
    }
    const auto p = ParseInputInt(std::string_view(data).substr(0, firstSep));
    const auto pos = ParseInputInt(std::string_view(data).substr(firstSep + 1, lastSep - firstSep - 1));
    if (!p || !pos) {
        engine::Logger::Error("big map: broken move \"" + text + "\"");
        return;
    }
    int c = 0;
    if (const auto id = ParseInputInt(std::string_view(data).substr(lastSep + 1))) {
        c = *id;
    } else {
        ResendOtherMessage();
    }
    if (c != commandId_) return;
    const bool offered = std::any_of(offered_.begin(), offered_.end(),
                                     [&](const PathChoice& o) { return o.pathIndex == *p && o.pathPosIndex == *pos; });
    // Only a branch offered at this junction is accepted, so a command cannot send the party
    // elsewhere on the map.
    if (!offered) return;
    AutoMoveToNextImportantNode(*p, *pos);
    if (s_.onHidePathBtn) s_.onHidePathBtn();
    ++commandId_;
}

std::string BigMapWalk::StateText() const {
    std::ostringstream o;
    // The "moved" list is flat, x then y for each cell, and "level 1" means that an enter command
    // is awaited.
    o << "path " << pathIndex_ << " pos " << pathPosIndex_ << " cmd " << commandId_ << " at " << CellText(party_)
      << " walking " << walking_ << " levels " << map_.levelDic.Count() << " moved";
    for (int v : moveNodeInfoCopy_) o << ' ' << v;
    o << " offered";
    for (const auto& c : offered_) o << ' ' << c.message;
    o << " level " << (enterScene_ ? 1 : 0) << " selected";
    for (int i : playerSelectSet_) o << ' ' << i;
    return o.str();
}

void BigMapCharacter::Read(BigMapWalk& walk, int ownerId, int trueIndex, int tickKey, const std::string& text) {
    // The same message arrives on tick after tick; its stamp tells a new one from a repeat, so
    // equal text with a new stamp is read again.
    if (tickKey == kAbsentTick || tickKey == otherMessageTickKey) return;
    otherMessageTickKey = tickKey;
    walk.OnOtherMessage(ownerId, trueIndex, text);
}

engine::Vector3 BigMapCharacter::LocalPosition(int trueIndex) {
    switch (trueIndex) {
        case 1: return {-0.026f, 0.548f, 0.0f};
        case 2: return {-0.726f, 0.852f, 0.0f};
        case 3: return {0.681f, 0.251f, 0.0f};
        // Index 0 and any index above 3 share this place.
        default: return {-0.726f, 0.298f, 0.0f};
    }
}

}  // namespace battle::bigmap
