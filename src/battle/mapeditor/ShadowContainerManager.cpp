/*
 * Hides parts of a map under covers and holds their markers back until the ground there joins the
 * lit area. Awake turns scene data and child names into two maps keyed by node index, one of
 * covers and one of held-back objects. OnSyncedStart registers the container for the running
 * simulation and switches the markers off. From then on the path-graph hook calls UpdateShadow,
 * which compares grid areas and passes the matching keys to AreaDisappear; that erases what it
 * releases, so a key is handled once.
 */
#include "battle/mapeditor/ShadowContainerManager.h"

#include <charconv>
#include <stdexcept>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/LevelObjects.h"
#include "battle/level/SerializeData.h"
#include "sim/lockstep/LegalPosition.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/pathfinding/AstarFindNode.h"
#include "sim/pathfinding/AstarPath.h"

namespace battle::mapeditor {

namespace {

// One container per simulation manager: two peers of one process each have theirs. Looked up
// by the running manager only, never iterated.
std::map<const sim::TandemManager*, engine::Ref<ShadowContainerManager>>& Containers() {
    static std::map<const sim::TandemManager*, engine::Ref<ShadowContainerManager>> containers;
    return containers;
}

// Accepts the text only if the whole of it is a number that fits an int: "12" gives 12, while "",
// "12a" and an overflowing number give nullopt.
std::optional<int> ParseIndex(std::string_view text) {
    int v = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

// Keeps empty parts, and the last part runs to the end of the text: "12_15_Shadow" gives "12",
// "15" and "Shadow".
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (;;) {
        const std::size_t next = s.find(sep, at);
        parts.push_back(s.substr(at, next - at));
        if (next == std::string::npos) break;
        at = next + 1;
    }
    return parts;
}

// The hook captures no container and looks it up on each call, so one hook serves all peers of the
// process and can be installed again by each Awake.
void InstallHook() {
    sim::LegalPosition::updateShadow = [] {
        if (ShadowContainerManager* c = ShadowContainerManager::Instance()) c->UpdateShadow();
    };
}

}  // namespace

// Uses find rather than operator[], so asking before the synced start leaves no empty entry
// behind.
ShadowContainerManager* ShadowContainerManager::Instance() {
    const auto it = Containers().find(sim::TandemManager::Instance());
    return it == Containers().end() ? nullptr : it->second.Get();
}

void ShadowContainerManager::Awake() {
    const auto* data = GetComponent<level::SerializeData>();
    const std::optional<std::string> light = data ? data->FindValue("ShadowData") : std::nullopt;
    const std::optional<int> lit = light ? ParseIndex(*light) : std::nullopt;
    if (!lit) throw std::runtime_error(GetGameObject().Name() + ": ShadowData is missing or not a node index");
    defaultLightNodeIndex = *lit;
    for (const level::SerializeEntry& e : data->entries) {
        if (e.key != "AreaIdAIObjMap") continue;
        const std::optional<int> key = e.value ? ParseIndex(*e.value) : std::nullopt;
        if (!key) throw std::runtime_error(GetGameObject().Name() + ": an AreaIdAIObjMap entry without a node index");
        std::vector<HeldBack> held;
        if (e.objects) {
            for (const auto& o : *e.objects) held.push_back({o, nullptr});
        }
        // Assignment, not append: when two entries name the same node, the later one's objects
        // replace the earlier ones.
        nodeIndexAIObjDic[*key] = std::move(held);
    }
    engine::GameObject& self = GetGameObject();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        engine::GameObject& child = self.Child(i);
        const std::vector<std::string> parts = Split(child.Name(), '_');
        if (child.ActiveSelf()) {
            // The last part is the final word and is not parsed. 12_15_Shadow is filed under both
            // 12 and 15, so the cover goes as soon as either node is lit.
            for (std::size_t p = 0; p + 1 < parts.size(); ++p) {
                if (const std::optional<int> key = ParseIndex(parts[p])) nodeIndexShadowDic[*key].emplace_back(child);
            }
        } else if (parts.size() >= 2 && parts.back() == "Single") {
            // Needs the entry loop above to have run. Erasing the key keeps OnSyncedStart from
            // switching these markers off.
            if (const std::optional<int> key = ParseIndex(parts.front())) nodeIndexAIObjDic.erase(*key);
        }
    }
    InstallHook();
}

void ShadowContainerManager::OnDestroy() {
    std::erase_if(Containers(), [this](const auto& entry) { return entry.second.Get() == this || !entry.second; });
}

void ShadowContainerManager::OnSyncedStart() {
    // Keyed by the manager that runs it (scene objects wake before their manager is running).
    Containers()[sim::TandemManager::Instance()] = engine::Ref<ShadowContainerManager>(*this);
    for (auto& [key, held] : nodeIndexAIObjDic) {
        for (HeldBack& h : held) {
            engine::GameObject* o = h.object.Get();
            // An object that is already gone keeps a null marker, which AreaDisappear skips later.
            if (!o) continue;
            MapEditorPrefabInit* marker = o->GetComponent<MapEditorPrefabInit>();
            if (!marker) throw std::runtime_error(o->Name() + ": a held-back object without a map-editor marker");
            marker->SetActive(false);
            h.marker = engine::Ref<MapEditorPrefabInit>(*marker);
        }
    }
}

void ShadowContainerManager::UpdateShadow() {
    sim::AstarPath* astar = sim::AstarPath::active();
    sim::GridGraph* grid = astar ? astar->gridGraph(0) : nullptr;
    const sim::AstarFindNode* finder = sim::AstarFindNode::Instance();
    if (!grid || !finder) return;
    std::vector<int> keys;
    // The keys are copied first because AreaDisappear erases from the map that is being walked.
    for (const auto& [key, shadows] : nodeIndexShadowDic) keys.push_back(key);
    const auto areaOfNode = [grid](int index) -> std::uint32_t {
        // An index outside the grid counts as area 0, the value tested below as having no area.
        if (index < 0 || static_cast<std::size_t>(index) >= grid->nodes.size()) return 0;
        return grid->nodes[static_cast<std::size_t>(index)].Area();
    };
    std::uint32_t lit = areaOfNode(defaultLightNodeIndex);
    if (lit == 0) {
        // Used when the default light node has no area: the light then starts from the first
        // living player in list order, or from the bottom-left node when there is none.
        sim::TDVector2 pos = finder->leftBottomNodePos;
        if (const auto* players = sim::TandemManager::Players()) {
            for (const auto& p : *players) {
                PropertyHolder* h = p ? PropertyManager::Instance().GetHolder(p->Id()) : nullptr;
                if (h && !h->isDead()) {
                    pos = level::SimulatedPosition(h->GetGameObject());
                    break;
                }
            }
        }
        lit = finder->GetPosArea(pos);
    }
    for (const int key : keys) {
        if (areaOfNode(key) == lit) AreaDisappear(key);
    }
}

void ShadowContainerManager::AreaDisappear(int key) {
    const auto shadows = nodeIndexShadowDic.find(key);
    if (shadows == nodeIndexShadowDic.end()) return;
    for (const auto& s : shadows->second) {
        if (engine::GameObject* o = s.Get()) o->SetActive(false);
    }
    nodeIndexShadowDic.erase(shadows);
    const auto held = nodeIndexAIObjDic.find(key);
    if (held == nodeIndexAIObjDic.end()) return;
    // The markers are moved out and the key erased before any marker is activated, so creation
    // code that leads back here finds nothing left to release.
    const std::vector<HeldBack> markers = std::move(held->second);
    nodeIndexAIObjDic.erase(held);
    for (const HeldBack& h : markers) {
        if (MapEditorPrefabInit* m = h.marker.Get()) m->SetActive(true);
    }
}

}  // namespace battle::mapeditor
