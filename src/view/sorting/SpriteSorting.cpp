/*
 * Decides which sorting layer a sprite draws on and its order inside that layer. Zones list
 * themselves while enabled; once a frame a tracker, or the hook it is attached to, compares its
 * position with that list and turns differences into enter and exit calls. Those calls edit the
 * tracker's sorted list of heights, whose last entry becomes the layer of its renderers. The
 * per-sprite sorter works independently of this and derives the order from a position. Layer ids
 * come from tables cached for the whole process, which must be rebuilt when the engine's layer
 * list changes.
 */
#include "view/sorting/SpriteSorting.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "core/timers/VessaTimerManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace view {
namespace {

// Indexed by the enum's value and also passed to the engine as the drawing order, so this list and
// SpriteSortingLayer must change together.
constexpr std::array<const char*, kSpriteSortingLayerCount> kNames = {
    "Floor", "Mountain0", "WalkShadow", "Default", "Monster", "Mountain", "Default1", "Mountain1", "Default2",
    "Mountain2", "Default3", "Mountain3", "Default4", "Mountain4", "Default5", "Mountain5", "Default6",
    "SpecialMountain", "Wall", "Decorate", "Effect0", "Effect", "Effect2", "PickUp", "Shadow"};

// Sprite lights keep their own layer.
constexpr int kSpriteLightLayer = 31;

// Cached mapping in both directions: ids goes from enum value to engine id, values goes back. A
// failed build leaves its message in error.
struct LayerTables {
    bool built = false;
    std::optional<std::string> error;
    std::array<int, kSpriteSortingLayerCount> ids{};
    std::map<int, SpriteSortingLayer> values;
};

LayerTables& Tables() {
    static LayerTables tables;
    return tables;
}

std::vector<HeightTrigger*>& LiveZones() {
    static std::vector<HeightTrigger*> zones;
    return zones;
}

}  // namespace

// A negative value becomes a huge unsigned index, so one bounds check covers both ends and yields
// an empty string.
const char* SpriteSortingLayerName(SpriteSortingLayer layer) {
    const auto i = static_cast<std::size_t>(layer);
    return i < kNames.size() ? kNames[i] : "";
}

void SpriteSortingLayerUtil::DefineEngineLayers() {
    std::vector<std::string> order(kNames.begin(), kNames.end());
    // Characters stand on open ground: "Character" draws with the Default height.
    order.insert(order.begin() + static_cast<int>(SpriteSortingLayer::Default) + 1, "Character");
    // "Character" now sits at index 4, between Default (3) and Monster, so engine positions from
    // there on no longer equal enum values. The tables must be read back by name after this call.
    engine::SortingLayers::DefineInOrder(order);
    Rebuild();
}

void SpriteSortingLayerUtil::Rebuild() {
    // Assigning a fresh table also drops a remembered error, giving a corrected layer list a new
    // chance.
    Tables() = LayerTables{};
    Build();
}

void SpriteSortingLayerUtil::Build() {
    LayerTables& t = Tables();
    if (t.built) {
        if (t.error) throw std::logic_error(*t.error);
        return;
    }
    // Set before the loop so that a failure is remembered: later calls throw the same message
    // again instead of using half-filled tables.
    t.built = true;
    for (int v = 0; v < kSpriteSortingLayerCount; ++v) {
        const int id = engine::SortingLayers::NameToId(kNames[static_cast<std::size_t>(v)]);
        t.ids[static_cast<std::size_t>(v)] = id;
        // emplace refuses an id that is already present. Without this check two enum values could
        // share an id and the reverse lookup would be ambiguous.
        if (!t.values.emplace(id, static_cast<SpriteSortingLayer>(v)).second) {
            t.error = std::string("sorting layer ") + kNames[static_cast<std::size_t>(v)] + " shares its engine layer " +
                      std::to_string(id) + " with another";
            throw std::logic_error(*t.error);
        }
    }
}

void SpriteSortingLayerUtil::SetSpriteSortingLayer(engine::Renderer& sprite, SpriteSortingLayer layer) {
    Build();
    sprite.SetSortingLayerId(Tables().ids.at(static_cast<std::size_t>(layer)));
}

SpriteSortingLayer SpriteSortingLayerUtil::GetSpriteSortingLayer(const engine::Renderer& sprite) {
    Build();
    const auto it = Tables().values.find(sprite.SortingLayerId());
    if (it == Tables().values.end()) throw std::out_of_range("sorting layer " + sprite.SortingLayerName() + " is not a game layer");
    return it->second;
}

// ---- zones ----

bool HeightTrigger::Contains(const engine::Vector3& point) const {
    // Edges count as inside and z is ignored. A zone at x = 2 with size.x = 1 covers 1.5 to 2.5
    // inclusive.
    const engine::Vector3 c = GetTransform().Position();
    return std::abs(point.x - c.x) <= size.x * 0.5f && std::abs(point.y - c.y) <= size.y * 0.5f;
}

const std::vector<HeightTrigger*>& HeightTrigger::Live() { return LiveZones(); }

void HeightTrigger::OnEnable() { LiveZones().push_back(this); }

void HeightTrigger::OnDisable() { std::erase(LiveZones(), this); }

// Exits are raised before enters, so a point crossing from one zone to another in a single frame
// leaves the first before joining the second. A disabled zone counts as left even if the point has
// not moved.
void ZoneContacts::Step(const engine::Vector3& point, const Handler& enter, const Handler& exit) {
    // Walking backwards keeps the remaining indexes valid after an erase.
    for (std::size_t i = inside_.size(); i-- > 0;) {
        HeightTrigger* z = inside_[i].Get();
        if (z && z->IsActiveAndEnabled() && z->Contains(point)) continue;
        inside_.erase(inside_.begin() + static_cast<std::ptrdiff_t>(i));
        if (z) exit(*z);
    }
    // Iterates over a copy, because a handler that enables or disables a zone changes the live
    // list.
    for (HeightTrigger* z : std::vector<HeightTrigger*>(LiveZones())) {
        if (!z->Contains(point)) continue;
        if (std::any_of(inside_.begin(), inside_.end(), [z](const auto& r) { return r.Get() == z; })) continue;
        inside_.emplace_back(z);
        enter(*z);
    }
}

void SpriteHeightSystemHook::LateUpdate() {
    contacts_.Step(
        GetTransform().Position(),
        [this](HeightTrigger& z) {
            // The list is copied first, so a handler may subscribe or unsubscribe while the loop
            // runs.
            for (auto handlers = onTriggerEnter2D; auto& [key, f] : handlers) f(z);
        },
        [this](HeightTrigger& z) {
            for (auto handlers = onTriggerExit2D; auto& [key, f] : handlers) f(z);
        });
}

// ---- tracker ----

void SpriteHeightSystem::Awake() {
    if (isAwake_) return;
    isAwake_ = true;
    Init();
}

// The Default entry is the floor under all zone heights. An empty list means the tracker is not
// running, and zone events are then ignored; without a collider it stays that way.
void SpriteHeightSystem::Init() {
    posZList_.clear();
    if (inert()) return;
    posZList_.push_back(SpriteSortingLayer::Default);
    ResetSpriteRenderer();
}

void SpriteHeightSystem::LateUpdate() {
    // With a hook attached, the hook's object supplies the contact point and calls the zone
    // handlers; stepping here too would count zones twice.
    if (inert() || hook_) return;
    contacts_.Step(
        GetTransform().Position(), [this](HeightTrigger& z) { OnZoneEnter(z); },
        [this](HeightTrigger& z) { OnZoneExit(z); });
}

void SpriteHeightSystem::OnDestroy() {
    if (SpriteHeightSystemHook* h = hook_.Get()) {
        std::erase_if(h->onTriggerEnter2D, [this](const auto& e) { return e.first == InstanceId(); });
        std::erase_if(h->onTriggerExit2D, [this](const auto& e) { return e.first == InstanceId(); });
    }
}

void SpriteHeightSystem::AddResetHandler(std::uint64_t key, std::function<void()> handler) {
    // Dropping the old entry first leaves one handler per key, so adding again replaces it.
    RemoveResetHandler(key);
    onResetSpriteRenderer.emplace_back(key, std::move(handler));
}

void SpriteHeightSystem::RemoveResetHandler(std::uint64_t key) {
    std::erase_if(onResetSpriteRenderer, [key](const auto& e) { return e.first == key; });
}

void SpriteHeightSystem::RaiseReset() {
    for (auto handlers = onResetSpriteRenderer; auto& [key, f] : handlers) f();
}

// While locked, zone events still update the height list but leave the renderers alone. Unlocking
// applies whatever height is current by then.
void SpriteHeightSystem::SetLock(bool lock) {
    isLock_ = lock;
    if (!lock) SetPosZ();
}

void SpriteHeightSystem::AddSpriteRenderer(const std::vector<engine::SpriteRenderer*>& renderers) {
    if (inert()) return;
    for (engine::SpriteRenderer* r : renderers) {
        if (!r) continue;
        if (std::any_of(spriteRendererList.begin(), spriteRendererList.end(), [r](const auto& x) { return x.Get() == r; })) continue;
        spriteRendererList.emplace_back(r);
    }
    // New renderers take the current height at once rather than at the next zone change.
    SetPosZ();
    RaiseReset();
}

void SpriteHeightSystem::RemoveSpriteRenderer(const std::vector<engine::SpriteRenderer*>& renderers) {
    if (inert()) return;
    for (engine::SpriteRenderer* r : renderers) {
        if (!r) continue;
        const auto it = std::find_if(spriteRendererList.begin(), spriteRendererList.end(), [r](const auto& x) { return x.Get() == r; });
        if (it != spriteRendererList.end()) spriteRendererList.erase(it);
    }
    RaiseReset();
}

void SpriteHeightSystem::ChangeSpriteHeightSystemHook(SpriteHeightSystemHook& hook) {
    const std::uint64_t key = InstanceId();
    // Clearing this tracker's key first means attaching to the same hook twice does not deliver
    // each event twice.
    std::erase_if(hook.onTriggerEnter2D, [key](const auto& e) { return e.first == key; });
    std::erase_if(hook.onTriggerExit2D, [key](const auto& e) { return e.first == key; });
    hook_ = &hook;
    engine::Ref<SpriteHeightSystem> self(this);
    hook.onTriggerEnter2D.emplace_back(key, [self](HeightTrigger& z) {
        if (SpriteHeightSystem* s = self.Get()) s->OnZoneEnter(z);
    });
    hook.onTriggerExit2D.emplace_back(key, [self](HeightTrigger& z) {
        if (SpriteHeightSystem* s = self.Get()) s->OnZoneExit(z);
    });
}

SpriteSortingLayer SpriteHeightSystem::GetPosZ() const {
    return posZList_.empty() ? SpriteSortingLayer::Default : posZList_.back();
}

// Rebuilds the list from the object's hierarchy, leaving out sprites on the light layer, then
// applies the height and tells the subscribers.
void SpriteHeightSystem::ResetSpriteRenderer() {
    spriteRendererList.clear();
    GetGameObject().VisitHierarchy([this](const engine::GameObject& o) {
        if (o.Layer() == kSpriteLightLayer) return;
        for (engine::SpriteRenderer* r : o.GetComponents<engine::SpriteRenderer>()) spriteRendererList.emplace_back(r);
    });
    SetPosZ();
    RaiseReset();
}

// Sorting keeps the highest height last. Entering Default2 (8) and then Mountain (5) gives {3, 5,
// 8}, so layer 8 is used; leaving Default2 falls back to 5. Zones of equal height each add an
// entry.
void SpriteHeightSystem::OnZoneEnter(HeightTrigger& zone) {
    if (posZList_.empty()) return;
    posZList_.push_back(zone.height);
    std::stable_sort(posZList_.begin(), posZList_.end());
    if (!isLock_) SetPosZ();
}

void SpriteHeightSystem::OnZoneExit(HeightTrigger& zone) {
    if (posZList_.empty()) return;
    const auto it = std::find(posZList_.begin(), posZList_.end(), zone.height);
    // Removes a single entry, so a second zone of the same height, or the Default floor, still
    // counts.
    if (it != posZList_.end()) posZList_.erase(it);
    if (!isLock_) SetPosZ();
}

void SpriteHeightSystem::SetPosZ() {
    if (posZList_.empty()) return;
    const SpriteSortingLayer layer = posZList_.back();
    for (const auto& ref : spriteRendererList) {
        engine::SpriteRenderer* r = ref.Get();
        if (!r) continue;
        const std::string name = r->SortingLayerName();
        // Walk shadows and sprites on "Character" keep their layer whatever the height.
        if (name == "WalkShadow" || name == "Character") continue;
        SpriteSortingLayerUtil::SetSpriteSortingLayer(*r, layer);
    }
}

void SpriteHeightSystem::ResetObj() {
    posZList_.clear();
    onResetSpriteRenderer.clear();
    isLock_ = false;
    // Forgetting the contacts makes the next step raise enter again for zones the point is still
    // in, which refills the cleared height list after a pool restart.
    contacts_.Clear();
}

// ---- sorter ----

void SpriteRendererSortingLayer::Data::Save(const SpriteRendererSortingLayer& layer) {
    isStatic = layer.isStatic_;
    referenceTra = layer.referenceTra;
    sortingLayerReference = layer.sortingLayerReference;
    referenceOffset = layer.referenceOffset;
}

void SpriteRendererSortingLayer::Data::SetLayer(SpriteRendererSortingLayer& layer) const {
    layer.referenceTra = referenceTra;
    layer.sortingLayerReference = sortingLayerReference;
    layer.referenceOffset = referenceOffset;
    // Goes last because it also enables or disables the component and may schedule a sort that
    // reads the references.
    layer.SetIsStatic(isStatic);
}

engine::SpriteRenderer* SpriteRendererSortingLayer::spriteRenderer() {
    if (!renderer_) renderer_ = GetGameObject().GetComponent<engine::SpriteRenderer>();
    return renderer_.Get();
}

// A point at x = 2, y = 1.5 gives GetNum 13 and order -1300, so a sprite higher up gets a smaller
// order.
int SpriteRendererSortingLayer::OrderOf(float v) { return -static_cast<int>(std::trunc(v * 100.0f)); }

// The position comes from referenceTra first, then from the other sorter's referenceTra, then from
// this object. Only the first two add referenceOffset: at the same point the default -1 turns
// -1300 into -1200. The other sorter's own sortingLayerReference is not followed.
void SpriteRendererSortingLayer::SetSortingOrder() {
    engine::SpriteRenderer* r = spriteRenderer();
    if (!r) return;
    float v = 0;
    if (engine::GameObject* ref = referenceTra.Get()) {
        v = GetNum(ref->GetTransform().Position()) + referenceOffset;
    } else if (SpriteRendererSortingLayer* other = sortingLayerReference.Get(); other && other->referenceTra) {
        v = GetNum(other->referenceTra->GetTransform().Position()) + referenceOffset;
    } else {
        v = GetNum(GetTransform().Position());
    }
    r->sortingOrder = OrderOf(v);
    if (!SetLayerName.empty()) r->SetSortingLayerName(SetLayerName);
}

void SpriteRendererSortingLayer::SetIsStatic(bool value) {
    isStatic_ = value;
    SetEnabled(!value);
    if (!value) return;
    // A static sprite is disabled and gets no per-frame sort, so a timer sorts it once. The
    // callback holds a Ref, not this, since the component may be gone when it fires.
    engine::Ref<SpriteRendererSortingLayer> self(this);
    core::VessaTimerManager::Instance().SetTimer(
        [self] {
            if (SpriteRendererSortingLayer* s = self.Get()) s->SetSortingOrder();
        },
        0.01f);
}

// A static sprite is sorted here once, then switched off.
void SpriteRendererSortingLayer::Start() {
    if (!isStatic_) return;
    SetSortingOrder();
    SetEnabled(false);
}

void SpriteRendererSortingLayer::LateUpdate() {
    if (!isStatic_) SetSortingOrder();
}

void RegisterSortingClasses() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<HeightTrigger>();
    registry.Register<SpriteHeightSystem>();
    registry.Register<SpriteHeightSystemHook>();
    registry.Register<SpriteRendererSortingLayer>();
}

}  // namespace view
