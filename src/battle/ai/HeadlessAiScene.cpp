/*
 * Runs a small deterministic battle in which AI trees act on simple units through the unit and
 * world interfaces. Tasks queue box casts and path requests during one tick, and Tick answers them
 * at the start of the next, before the controllers run. Attacks go through Hit, which takes health
 * from the attacker's current target and tells the victim's tree who struck it. Units, trees and
 * controllers refer to each other by pointer or by one-based index, so units stay in the list once
 * added.
 */
#include "battle/ai/HeadlessAiScene.h"

#include <algorithm>
#include <filesystem>

#include "battle/ai/JobPathRequests.h"
#include "battle/ai/tasks/AiTasks.h"
#include "battle/ai/tree/TaskRegistry.h"
#include "core/events/EventDispatcher.h"
#include "core/utils/UtilsMath.h"
#include "sim/pathfinding/JobPathFindManager.h"

namespace battle::ai {

void HeadlessAiUnit::EndWeaponAccumlate(int skillIndex) {
    // The attack is counted even when Hit finds no target in range.
    weaponCharging = -1;
    lastSkillIndex = skillIndex;
    ++attacks;
    if (scene) scene->Hit(*this);
}

// The charged skill fires: raised as the skill controller raises it, named after the object.
// It strikes like the weapon does (the demo monsters attack with their own skills).
void HeadlessAiUnit::EndSkillAccumlate(int container) {
    charging = false;
    ++attacks;
    if (scene) scene->Hit(*this);
    // The event goes out after the hit, so listeners already see the target's reduced health.
    core::EventDispatcher::Instance().Dispatcher("GameEventOnSkillContainerUse" + name + skillRowId, true,
                                                 container);
}

HeadlessAiScene::HeadlessAiScene(int seed) : context(seed) {
    RegisterAiTasks(TaskRegistry::Instance());
    manager.externalTreeSource = [this](const std::string& path) { return LoadTree(path); };
}

HeadlessAiScene::~HeadlessAiScene() {
    // Trees go before the manager that runs them; tearing down the scene is not reported.
    manager.observer = nullptr;
    // Cleared by hand because trees_, timers_ and the queues are declared after controllers and
    // would otherwise be destroyed first, while ending trees may still call into the scene.
    controllers.clear();
}

void HeadlessAiScene::AddTreeAsset(const std::string& path, TreeAsset asset) { trees_.insert_or_assign(path, std::move(asset)); }

bool HeadlessAiScene::LoadTreeDirectory(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    }
    // Directory iteration has no guaranteed order; sorting makes the load order, and so the first
    // file reported as failing, repeatable. Trees loaded before a failure stay registered.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        auto asset = TreeAsset::LoadFile(f.string(), error);
        if (!asset) return false;
        // With dir as the root, monster/wolf.json becomes monster.wolf and is registered as
        // Assets.Resources.AITree.monster.wolf.asset.
        std::string rel = fs::relative(f, dir).replace_extension().generic_string();
        std::replace(rel.begin(), rel.end(), '/', '.');
        AddTreeAsset(kTreePrefix + rel + ".asset", std::move(*asset));
    }
    return true;
}

// The pointer leads into the map's own node, so adding other trees leaves it valid, while
// registering the same path again changes the asset behind it.
const TreeAsset* HeadlessAiScene::LoadTree(const std::string& path) {
    auto it = trees_.find(path);
    return it == trees_.end() ? nullptr : &it->second;
}

HeadlessAiUnit& HeadlessAiScene::AddUnit(const std::string& name, sim::TDVector2 pos, int layer) {
    auto unit = std::make_unique<HeadlessAiUnit>();
    // Indices start at 1 because 0 means no holder; Holder subtracts the 1 again.
    unit->index = static_cast<int>(units.size()) + 1;
    unit->name = name;
    unit->pos = pos;
    unit->layer = layer;
    unit->scene = this;
    units.push_back(std::move(unit));
    return *units.back();
}

BaseAIController& HeadlessAiScene::AddController(HeadlessAiUnit& unit, const std::string& treePath) {
    return AdoptController(unit, std::make_unique<BaseAIController>(unit, *this, *this, context, manager), treePath);
}

BaseAIController& HeadlessAiScene::AdoptController(HeadlessAiUnit& unit, std::unique_ptr<BaseAIController> controller,
                                                   const std::string& treePath) {
    controllers.push_back(std::move(controller));
    BaseAIController& c = *controllers.back();
    // The controller lives on the heap, so this pointer survives growth of the controllers vector.
    // It is set before the start call and the tree load, so both find the unit linked to its tree.
    unit.tree = &c.behaviorTree;
    c.behaviorTree.tickTime = tickTime;
    c.OnSyncedStart(0, context.now - sim::FP::EN1);
    c.SetAITree(treePath);
    return c;
}

IAiUnit* HeadlessAiScene::Holder(int index) {
    if (index <= 0 || index > static_cast<int>(units.size())) return nullptr;
    return units[static_cast<std::size_t>(index - 1)].get();
}

void HeadlessAiScene::Answer(Query& q) {
    scratch_.clear();
    const sim::TDVector2 half = q.size / sim::FP(2);
    for (const auto& u : units) {
        if (!((static_cast<std::uint32_t>(q.mask) >> static_cast<unsigned>(u->layer)) & 1U)) continue;
        const sim::TDVector2 d = u->pos - q.centre;
        // Only the unit's position is tested, not its collider width, and the border counts. A box
        // of size 4 by 2 at the origin takes x from -2 to 2 and y from -1 to 1. Dead units are
        // reported too.
        if (sim::FP::Abs(d.x) <= half.x && sim::FP::Abs(d.y) <= half.y) scratch_.push_back(u.get());
    }
    q.answer(scratch_);
}

void HeadlessAiScene::BoxCastAll(sim::TDVector2 centre, sim::TDVector2 size, std::int32_t layerMask, BoxAnswer answer,
                                 bool forceSync) {
    Query q{centre, size, layerMask, std::move(answer)};
    if (forceSync) Answer(q);
    else queries_.push_back(std::move(q));
}

bool HeadlessAiUnit::IsPlayer() const {
    return scene && std::find(scene->players.begin(), scene->players.end(), index) != scene->players.end();
}

sim::FP HeadlessAiUnit::Speed() const {
    if (useFollowSpeed && tree && scene) {
        // The check against this keeps a unit that follows itself from asking for its own speed
        // without end.
        if (IAiUnit* followed = scene->Holder(tree->followTargetIndex); followed && followed != this) return followed->Speed();
    }
    return speed;
}

void HeadlessAiScene::RequestPath(const AiPathRequest& request, PathAnswer answer) {
    // Logged before the finder is chosen, so the list covers both kinds of path finding.
    pathRequests.push_back(request);
    if (useJobPathFinder) {
        JobPathRequests::Request(request, std::move(answer));
        return;
    }
    PathQuery q{request, std::move(answer)};
    if (request.isSync) AnswerPath(q);
    else paths_.push_back(std::move(q));
}

void HeadlessAiScene::AnswerPath(const PathQuery& q) const {
    const AiPathRequest& r = q.request;
    // A scripted answer takes precedence over the flight and straight-line rules.
    if (pathAnswerer) {
        q.answer(pathAnswerer(r));
        return;
    }
    if (r.kind == AiPathKind::Flee) {
        // A flight from (3, 0) away from (1, 0) with searchLength 5000 ends at (8, 0). When both
        // points coincide there is no direction to flee in, so the answer is no path.
        const sim::TDVector2 away = (r.start - r.end).normalized();
        if (away == sim::TDVector2::zero) {
            q.answer(std::nullopt);
            return;
        }
        q.answer(std::vector<sim::TDVector2>{r.start, r.start + away * core::Utils::ToMilliFP(r.searchLength)});
        return;
    }
    q.answer(std::vector<sim::TDVector2>{r.start, r.end});
}

std::uint32_t HeadlessAiScene::GetPosArea(sim::TDVector2 pos) const {
    if (useJobPathFinder) return JobPathRequests::PosArea(pos);
    // Floor rounds towards minus infinity, so (-0.5, 2.7) lies in cell (-1, 2).
    const std::pair<int, int> cell{sim::FP::Floor(pos.x).AsInt(), sim::FP::Floor(pos.y).AsInt()};
    return blockedCells.count(cell) != 0 ? 0U : 1U;
}

void HeadlessAiScene::Hit(HeadlessAiUnit& attacker) {
    if (!attacker.tree) return;
    IAiUnit* target = Holder(attacker.tree->targetIndex);
    auto* unit = dynamic_cast<HeadlessAiUnit*>(target);
    if (!unit || unit->IsDead()) return;
    // Squared distances avoid a square root. With the default range of 2, a squared distance of
    // exactly 4 still hits.
    if (sim::TDVector2::DistanceSquared(unit->pos, attacker.pos) > attacker.attackRange * attacker.attackRange) return;
    unit->hp -= attacker.attackDamage;
    // The victim's tree is told even when this hit kills it.
    if (unit->tree) unit->tree->OnHurt(attacker.index);
}

void HeadlessAiScene::Tick() {
    // The clock moves first, so answers, controllers and timers in this tick all read the new
    // time.
    context.now = context.now + tickTime;
    ++ticks;
    // Double-buffered: answers may queue new queries for the next tick.
    answering_.swap(queries_);
    for (Query& q : answering_) Answer(q);
    answering_.clear();
    if (useJobPathFinder) sim::JobPathFindManager::RunAfterJob();
    answeringPaths_.swap(paths_);
    for (const PathQuery& q : answeringPaths_) AnswerPath(q);
    answeringPaths_.clear();
    // A direction lasts for one tick: a unit whose AI does not call Move again stands still. A
    // Move made from a query or path answer above is wiped here as well.
    for (auto& u : units) u->moveDirection = sim::TDVector2::zero;
    for (auto& c : controllers) c->OnSyncedUpdate();
    for (std::size_t i = 0; i < endOfTick_.size(); ++i) endOfTick_[i]();
    endOfTick_.clear();
    RunTimers();
    for (auto& u : units) {
        // Move only stores a direction, which takes effect here after the controllers and timers.
        // At speed 3 and a tick of 1/50, a direction of length 1 covers 0.06 units.
        if (!u->IsDead()) u->pos = u->pos + u->moveDirection * (u->Speed() * tickTime);
    }
    if (useJobPathFinder) sim::JobPathFindManager::RunJob();
}

int HeadlessAiScene::SetTimer(sim::FP delay, std::function<void()> work) {
    timers_.push_back({nextTimer_, context.now + delay, std::move(work)});
    return nextTimer_++;
}

void HeadlessAiScene::RemoveTimer(int index) {
    std::erase_if(timers_, [index](const Timer& t) { return t.index == index; });
}

// The search restarts after each call because the work may set or remove timers. A timer it sets
// with no delay therefore fires in this same pass.
void HeadlessAiScene::RunTimers() {
    for (;;) {
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            // The strict comparison keeps the earlier entry on a tie: timers due at 5, 3 and 3 run
            // second, third, first.
            if (it->due <= context.now && (due == timers_.end() || it->due < due->due)) due = it;
        }
        if (due == timers_.end()) return;
        // The work is moved out and its entry erased before the call, so no iterator is held while
        // it changes the list.
        std::function<void()> work = std::move(due->work);
        timers_.erase(due);
        work();
    }
}

// Folds position, health and target of each unit in list order, to compare two runs. Facing,
// timers and queued requests are not covered, so equal sums say nothing about them. A unit without
// a tree mixes in -1, which differs from a tree with target 0.
std::uint64_t HeadlessAiScene::Checksum() const {
    std::uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ULL;
    };
    for (const auto& u : units) {
        mix(static_cast<std::uint64_t>(u->pos.x.RawValue()));
        mix(static_cast<std::uint64_t>(u->pos.y.RawValue()));
        mix(static_cast<std::uint64_t>(u->hp));
        mix(static_cast<std::uint64_t>(u->tree ? u->tree->targetIndex : -1));
    }
    return h;
}

}  // namespace battle::ai
