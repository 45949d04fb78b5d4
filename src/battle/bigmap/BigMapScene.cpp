/*
 * Computes what the map scene shows: path pieces, decorations, level objects, camera bounds,
 * clouds and the walking figure. The placement functions turn map data into lists of names and
 * world positions. The cloud manager keeps a logical state and a shown frame per cell, seeded by
 * GenerateCloud and advanced by Update. The walk player drives the rest during a move: as scene
 * time passes it colours path pieces, clears clouds around each step and interpolates the
 * position. Random draws happen in a fixed order, on which equal results from equal seeds depend.
 */
#include "battle/bigmap/BigMapScene.h"

#include <algorithm>
#include <cstdio>

namespace battle::bigmap {

// The returned reference points into the cell's list, so use it before adding another piece, which
// may move the elements.
PathPiece& BigMapPathPieces::CreatePathObj(const Cell& cell, const std::string& name) {
    auto& list = pathObjDic_[cell];
    list.push_back({name, false, 0, BigMapUtil::HexagonIndexPosToWorldPos(cell) + PathNormalOffset});
    return list.back();
}

void BigMapPathPieces::AddPathObj(const BigMapData& map, const std::vector<Cell>& moveNodeInfoList) {
    pathObjDic_.Clear();
    for (const auto& [cell, names] : map.pathObjNameDic.Entries()) {
        for (const auto& name : names) CreatePathObj(cell, name);
    }
    // A walk of fewer than two cells has no stretch to colour. Otherwise the first and last cells
    // pass a zero cell in place of the neighbour they lack.
    if (moveNodeInfoList.size() < 2) return;
    for (std::size_t i = 0; i < moveNodeInfoList.size(); ++i) {
        SetPathMovedSprite(i == 0 ? Cell{} : moveNodeInfoList[i - 1], moveNodeInfoList[i],
                           i + 1 == moveNodeInfoList.size() ? Cell{} : moveNodeInfoList[i + 1]);
    }
}

void BigMapPathPieces::SetPathMovedSprite(const Cell& lastNode, const Cell& node, const Cell& nextNode) {
    const std::string name = GetPathName(lastNode, node, nextNode);
    PathPiece* piece = nullptr;
    if (auto* list = pathObjDic_.Find(node)) {
        for (auto& p : *list) {
            if (p.name == name) piece = &p;
        }
    }
    // A walked shape that the map did not list is created on the spot, so the walk still shows
    // there.
    if (!piece) piece = &CreatePathObj(node, name);
    // A piece is raised once only; walking it again must not keep increasing its sorting order.
    if (piece->yellow) return;
    piece->yellow = true;
    piece->sortingOrder += 1;
}

std::vector<Placement> AddStaticObj(const BigMapData& map, const BigMapSerializeData& settings, int32_t firstRandomSeed,
                                    engine::Random& rng) {
    using B = BigMapBoard;
    // Reseeding here and scanning column by column from the top fix which object gets which random
    // value. Another order, or an extra draw, would change the variants that follow.
    rng.InitState(firstRandomSeed);
    std::vector<Placement> out;
    auto place = [&](const Cell& c, const std::vector<BigMapObject>& list, std::size_t index) {
        if (index >= list.size()) return;  // a list the scene does not fill: nothing to show
        Placement p{c, list[index].name, BigMapUtil::HexagonIndexPosToWorldPos(c), -1};
        // Only objects with a random sprite consume a draw; the others keep variant -1.
        if (list[index].hasSpriteRandom) p.variant = PathRandom(rng, 0, 100);
        out.push_back(std::move(p));
    };
    for (int x = B::MinX; x <= B::MaxX; ++x) {
        for (int y = B::PathMaxY; y >= -B::PathMaxY; --y) {
            const Cell c{x, y};
            const int code = map.staticDecorationMap[c];
            if (code == DecorationCode::Outside) {
                // The index is raised to at least 0 before the cast, since a negative value would
                // turn into a huge unsigned one.
                place(c, settings.outStaticObjList, static_cast<std::size_t>(std::max(0, map.outStaticObjIndex)));
            } else if (code >= DecorationCode::AreaBase && !map.IsPathCell(c)) {
                // Water is tested first because its codes also pass the area test. Each range
                // counts from zero in its own list: water code 103 takes waterObjList[3], area
                // code 12 takes areaStaticObjList[2].
                if (code >= DecorationCode::WaterBase) place(c, settings.waterObjList, static_cast<std::size_t>(code - 100));
                else place(c, settings.areaStaticObjList, static_cast<std::size_t>(code - 10));
            }
        }
    }
    return out;
}

std::vector<Placement> AddLevelObj(const BigMapData& map, const BigMapSerializeData& settings, std::vector<Cell>* portals) {
    std::vector<Placement> out;
    if (portals) portals->clear();
    for (const auto& [cell, index] : map.levelDic.Entries()) {
        // Indices from 10 up address the boss list, so 12 means bossObjList[2]. An index beyond
        // its list is skipped below and then yields no portal either.
        const bool boss = index >= 10;
        const auto& list = boss ? settings.bossObjList : settings.levelObjList;
        const auto k = static_cast<std::size_t>(boss ? index - 10 : index);
        if (k >= list.size()) continue;
        out.push_back({cell, list[k].name, BigMapUtil::HexagonIndexPosToWorldPos(cell), -1});
        if (boss && portals) portals->push_back(cell);
    }
    return out;
}

CameraBounds SetCamrigBounds(const BigMapData& map) {
    CameraBounds b;
    // Without a first cell there is nothing to measure from, and the default box is returned.
    if (map.pathList.empty() || map.pathList.front().empty()) return b;
    engine::Vector3 lo = BigMapUtil::HexagonIndexPosToWorldPos(map.pathList.front().front());
    engine::Vector3 hi = lo;
    for (const Path& p : map.pathList) {
        for (const Cell& c : p) {
            const engine::Vector3 w = BigMapUtil::HexagonIndexPosToWorldPos(c);
            lo.x = std::min(lo.x, w.x);
            lo.y = std::min(lo.y, w.y);
            hi.x = std::max(hi.x, w.x);
            hi.y = std::max(hi.y, w.y);
        }
    }
    b.min = lo - engine::Vector3{5.0f, 3.15f, 0.5f};
    b.max = hi + engine::Vector3{20.0f, 10.0f, 0.5f};
    // The margins have a floor and a ceiling in height. Paths between y = 2 and y = 10 give a
    // lower edge of 2 - 3.15 = -1.15, which stays, and an upper edge of 20, which is raised to
    // 25.3.
    b.min.y = std::min(b.min.y, 0.8f);
    b.max.y = std::max(b.max.y, 25.3f);
    return b;
}

// Frame lists are indexed by the frame a cell shows: clearing_ has one for each of 0 to 7,
// thinning_ one for each of 0 to 3. Running tasks keep pointers to these lists, so they must not
// be changed after construction.
BigMapCloudManager::BigMapCloudManager() : cloudDataMap_(MakeBoard()), shown_(MakeBoard()) {
    shown_.SetDefaultValue(kNone);
    for (int s = 0; s < 4; ++s) clearing_.push_back({s, s + 4, 8, 9, 10, 11});
    for (int s = 4; s < 8; ++s) clearing_.push_back({s, 8, 9, 10, 11});
    for (int s = 0; s < 4; ++s) thinning_.push_back({s, s + 4});
    // One task per cell of a 4-layer hexagon covers a walk's step; more are made on demand.
    pool_.resize(40);
    tasks_.reserve(40);
}

void BigMapCloudManager::GenerateCloud(const BigMapData& map, int32_t firstRandomSeed, engine::Random& rng) {
    using B = BigMapBoard;
    rng.InitState(firstRandomSeed);
    // Tasks of an earlier map are dropped first, or they would write their frames over the new
    // clouds.
    tasks_.clear();
    for (int x = B::MinX; x <= B::MaxX; ++x) {
        for (int y = B::PathMaxY; y >= -B::PathMaxY; --y) {
            const auto s = static_cast<std::uint8_t>(rng.Range(0, 4));
            cloudDataMap_(x, y) = s;
            shown_(x, y) = s;
        }
    }
    // The surroundings of path cells are opened at once, without animation. This follows the full
    // fill because the rim needs a state to replace and draws from the same sequence.
    for (const Path& p : map.pathList) {
        for (const Cell& c : p) RemoveCloud(c, false, rng);
    }
}

void BigMapCloudManager::Start(const Cell& c, const std::vector<int>& frames, double sceneTime) {
    AnimationTask t;
    if (!pool_.empty()) {
        t = pool_.back();
        pool_.pop_back();
    }
    t.cell = c;
    t.frames = &frames;
    t.nextSetTime = sceneTime;
    // The first frame is shown right away, so the next one due is index 1, one AnimationDeltaTime
    // after sceneTime.
    t.curIndex = 1;
    shown_[c] = static_cast<std::uint8_t>(frames.front());
    tasks_.push_back(t);
}

// Opens the cloud around a cell: the inside is cleared, the rim thinned. States 0 to 3 are
// untouched clouds, 100 to 107 are rim cells already handled, and Cleared is final. A cell in
// state 2 whose rim draw is nonzero plays frames 2 and 6 and becomes 106; when a later step clears
// it, 106 % 100 = 6 selects the sequence starting at frame 6.
void BigMapCloudManager::RemoveCloud(const Cell& cell, bool isNeedAnimation, engine::Random& rng, double sceneTime) {
    auto inside = [&](const Cell& c) {
        if (!cloudDataMap_.IsLegal(c)) return true;
        std::uint8_t& state = cloudDataMap_[c];
        if (!isNeedAnimation) {
            state = Cleared;
            shown_[c] = kNone;
            return true;
        }
        if (state == Cleared) return true;
        Start(c, clearing_[static_cast<std::size_t>(state % 100)], sceneTime);
        state = Cleared;
        return true;
    };
    auto rim = [&](const Cell& c) {
        if (!cloudDataMap_.IsLegal(c)) return true;
        std::uint8_t& state = cloudDataMap_[c];
        // Rim cells that are cleared or already handled are passed over without a draw, so
        // overlapping steps neither restore clouds nor thin them twice.
        if (state == Cleared || state > 99) return true;
        if (!isNeedAnimation) {
            const int s = rng.Range(0, 8);
            state = static_cast<std::uint8_t>(100 + s);
            shown_[c] = static_cast<std::uint8_t>(s);
            return true;
        }
        const int s = state;
        if (rng.Range(0, 2) != 0) {
            Start(c, thinning_[static_cast<std::size_t>(s)], sceneTime);
            state = static_cast<std::uint8_t>(s + 104);
        } else {
            // A draw of 0 leaves the cloud looking as it did, but still marks the cell so that
            // later rims do not draw for it again.
            state = static_cast<std::uint8_t>(s + 100);
        }
        return true;
    };
    BigMapUtil::SetHexagonByCenter(cell, 4, inside, rim);
}

void BigMapCloudManager::Update(double sceneTime) {
    for (auto& t : tasks_) {
        // A loop and not a single test: after a long frame it catches up and leaves the latest due
        // picture. Due times are counted from the task's start, so delays do not add up.
        while (t.curIndex < t.frames->size() &&
               sceneTime >= t.nextSetTime + static_cast<double>(t.curIndex) * AnimationDeltaTime) {
            const int frame = (*t.frames)[t.curIndex++];
            shown_[t.cell] = static_cast<std::uint8_t>(frame);
        }
    }
    // Walking backwards lets erase shift only elements already visited. The pool receives a blank
    // task, with nothing left over from the old one.
    for (std::size_t i = tasks_.size(); i-- > 0;) {
        if (tasks_[i].curIndex < tasks_[i].frames->size()) continue;
        pool_.push_back(AnimationTask{});
        tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Hashes state and shown frame of each cell in a fixed order, so two boards can be compared by a
// short text. As shown frames count, boards at different points of an animation normally differ.
// The buffer holds 16 hex digits and the terminator.
std::string BigMapCloudManager::Digest() const {
    std::uint64_t h = 1469598103934665603ull;
    for (int x = BigMapBoard::MinX; x <= BigMapBoard::MaxX; ++x) {
        for (int y = -BigMapBoard::PathMaxY; y <= BigMapBoard::PathMaxY; ++y) {
            h = (h ^ cloudDataMap_(x, y)) * 1099511628211ull;
            h = (h ^ shown_(x, y)) * 1099511628211ull;
        }
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// Drops a running walk without its remaining colourings and cloud clearings; Complete is the way
// to stop and keep them.
void BigMapWalkPlayer::Place(const Cell& cell) {
    playing_ = false;
    position_ = BigMapUtil::HexagonIndexPosToWorldPos(cell);
}

void BigMapWalkPlayer::Play(const WalkSequence& sequence, double sceneTime) {
    // The old walk is finished first, so its outstanding effects on clouds and path pieces are not
    // lost.
    if (playing_) Complete();
    sequence_ = sequence;
    start_ = sceneTime;
    movesBegun_ = 0;
    colouringsDone_ = 0;
    playing_ = true;
    position_ = BigMapUtil::HexagonIndexPosToWorldPos(sequence.from);
    // Starts the first move and any colouring due at time 0 now, without waiting for the next
    // Update.
    RunUntil(0.0);
}

void BigMapWalkPlayer::RunUntil(double t) {
    const auto& moves = sequence_.moves;
    // Callbacks in time order: a move's start and the colourings inserted before it.
    while (movesBegun_ < moves.size() || colouringsDone_ < sequence_.colourings.size()) {
        const bool moveLeft = movesBegun_ < moves.size();
        const bool colourLeft = colouringsDone_ < sequence_.colourings.size();
        const double nextMove = moveLeft ? static_cast<double>(movesBegun_) * kMoveSeconds : 0.0;
        const double nextColour = colourLeft ? sequence_.colourings[colouringsDone_].at : 0.0;
        // The strict comparison gives a tie to the move: a colouring timed exactly at the start of
        // move 1 runs after that move has begun.
        const bool colourFirst = colourLeft && (!moveLeft || nextColour < nextMove);
        if ((colourFirst ? nextColour : nextMove) > t) break;
        if (colourFirst) {
            const auto& c = sequence_.colourings[colouringsDone_++];
            pieces_.SetPathMovedSprite(c.last, c.node, c.next);
        } else {
            const auto& m = moves[movesBegun_++];
            // The cloud animation gets the move's planned start and not the current time, so a
            // late frame does not delay it.
            cloud_.RemoveCloud(m.to, true, random_, start_ + nextMove);
            facing_ = m.direction;
        }
    }
    const double total = static_cast<double>(moves.size()) * kMoveSeconds;
    if (moves.empty()) {
        position_ = BigMapUtil::HexagonIndexPosToWorldPos(sequence_.from);
    } else {
        const double clamped = std::min(t, total);
        // After 2.25 steps k is 2 and f is 0.25, a quarter of the way from moves[1].to to
        // moves[2].to. At the very end the division would give moves.size(), so k is held at the
        // last move and f becomes 1.
        const auto k = std::min(static_cast<std::size_t>(clamped / kMoveSeconds), moves.size() - 1);
        const Cell from = k == 0 ? sequence_.from : moves[k - 1].to;
        const auto f = static_cast<float>(std::min(1.0, (clamped - static_cast<double>(k) * kMoveSeconds) / kMoveSeconds));
        const engine::Vector3 a = BigMapUtil::HexagonIndexPosToWorldPos(from);
        const engine::Vector3 b = BigMapUtil::HexagonIndexPosToWorldPos(moves[k].to);
        position_ = a + (b - a) * f;
    }
    const double lastColour = sequence_.colourings.empty() ? 0.0 : sequence_.colourings.back().at;
    // A colouring may be timed after the last move, so the walk goes on until both lists are used
    // up and both end times have passed.
    if (t >= total && t >= lastColour && movesBegun_ == moves.size() && colouringsDone_ == sequence_.colourings.size()) playing_ = false;
}

void BigMapWalkPlayer::Update(double sceneTime) {
    if (playing_) RunUntil(sceneTime - start_);
}

void BigMapWalkPlayer::Complete() {
    if (!playing_) return;
    // A time beyond any walk runs all remaining callbacks in their usual order and puts the figure
    // on the last cell. Cloud animations keep their planned start times and play on through the
    // cloud manager's Update.
    RunUntil(1e300);
    playing_ = false;
}

}  // namespace battle::bigmap
