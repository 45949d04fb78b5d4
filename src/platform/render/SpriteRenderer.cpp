/*
 * Decides the order and extent in which sprites are drawn. Layer names map to ids, and ids map to
 * drawing positions through a second table of the same length; sorting compares positions, not
 * ids. The file also gives a renderer its private material on demand, which is how a sprite's
 * atlas rectangle reaches one renderer without changing others.
 */
#include "platform/render/SpriteRenderer.h"
#include "platform/render/SpriteMaterialRect.h"

#include <algorithm>

#include "platform/engine/Transform.h"

namespace engine {
namespace {

// The index is the layer's id, and id 0 is "Default" from the start and after each redefinition.
std::vector<std::string>& LayerNames() {
    static std::vector<std::string> names{"Default"};
    return names;
}

// Drawing position of each id.
std::vector<int>& DrawPositions() {
    static std::vector<int> positions{0};
    return positions;
}

}  // namespace

// If the caller lists "Default" again, the repeat is ignored and it stays first.
void SortingLayers::Define(const std::vector<std::string>& namesAfterDefault) {
    std::vector<std::string> all{"Default"};
    all.insert(all.end(), namesAfterDefault.begin(), namesAfterDefault.end());
    DefineInOrder(all);
}

// Ids follow first appearance, with "Default" fixed at 0, while positions follow the list. "Back",
// "Default", "Front" get ids 1, 0, 2 and positions 0, 1, 2. Redefining can give a name a new id,
// and ids already stored in renderers are not updated.
void SortingLayers::DefineInOrder(const std::vector<std::string>& drawOrder) {
    auto& names = LayerNames();
    names.assign(1, "Default");
    for (const auto& n : drawOrder) {
        if (n != "Default" && std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    }
    auto& positions = DrawPositions();
    positions.assign(names.size(), 0);
    int next = 0;
    bool defaultPlaced = false;
    std::vector<bool> placed(names.size(), false);
    for (const auto& n : drawOrder) {
        // The search cannot fail, since the loop above added each listed name.
        const auto id = static_cast<std::size_t>(std::find(names.begin(), names.end(), n) - names.begin());
        if (placed[id]) continue;
        placed[id] = true;
        if (id == 0) defaultPlaced = true;
        positions[id] = next++;
    }
    // An unlisted "Default" goes behind the rest: "Back", "Front" shift from 0, 1 to 1, 2.
    if (!defaultPlaced) {
        for (auto& p : positions) ++p;
        positions[0] = 0;
    }
}

int SortingLayers::NameToId(std::string_view name) {
    const auto& names = LayerNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::string SortingLayers::IdToName(int id) {
    const auto& names = LayerNames();
    return id >= 0 && static_cast<std::size_t>(id) < names.size() ? names[static_cast<std::size_t>(id)] : std::string();
}

// An unknown id gives -1 and so sorts before all defined layers.
int SortingLayers::ValueOf(int id) {
    const auto& positions = DrawPositions();
    return id >= 0 && static_cast<std::size_t>(id) < positions.size() ? positions[static_cast<std::size_t>(id)] : -1;
}

std::vector<std::string> SortingLayers::Names() { return LayerNames(); }

void Renderer::SetSortingLayerName(std::string_view name) {
    const int id = SortingLayers::NameToId(name);
    // An unknown name falls back to "Default".
    sortingLayerId_ = id < 0 ? 0 : id;
}

// The first call replaces the shared pointer with a copy, so later changes stay with this
// renderer; the copy still points to the same textures.
Material& Renderer::OwnMaterial() {
    if (!ownsMaterial_) {
        sharedMaterial = std::make_shared<Material>(sharedMaterial ? *sharedMaterial : Material{});
        ownsMaterial_ = true;
    }
    return *sharedMaterial;
}

std::shared_ptr<const Sprite> PassSpriteRectToMaterial(SpriteRenderer& renderer) {
    const std::shared_ptr<const Sprite>& sprite = renderer.sprite;
    if (!sprite || !sprite->GetTexture()) return sprite;
    const Texture& tex = *sprite->GetTexture();
    const RectInt r = sprite->Rect();
    const float w = static_cast<float>(tex.Width());
    const float h = static_cast<float>(tex.Height());
    // A rectangle at (64, 0) of 64 by 32 in a 256 by 128 texture gives (0.25, 0, 0.5, 0.25), with
    // y counted from the top row.
    renderer.OwnMaterial().SetVector("_Rect", {static_cast<float>(r.x) / w, static_cast<float>(r.y) / h,
                                      static_cast<float>(r.x + r.width) / w, static_cast<float>(r.y + r.height) / h});
    return sprite;
}

Vector2 SpriteRenderer::DrawnSize() const {
    if (drawMode != SpriteDrawMode::Simple) return size;
    return sprite ? sprite->Size() : Vector2{};
}

void SpriteRenderer::WorldBounds(Vector2& min, Vector2& max) const {
    const Vector3 p = GetTransform().Position();
    const Vector3 s = GetTransform().LossyScale();
    const Vector2 d = DrawnSize();
    const Vector2 pivot = sprite ? sprite->Pivot() : Vector2{0.5f, 0.5f};
    const float w = d.x * s.x;
    const float h = d.y * s.y;
    const float x0 = p.x - pivot.x * w;
    const float y0 = p.y - pivot.y * h;
    // A negative scale flips the extent, so the ends are reordered: width -2 around a centre pivot
    // at 0 starts at 1 and still gives -1 to 1.
    min = {std::min(x0, x0 + w), std::min(y0, y0 + h)};
    max = {std::max(x0, x0 + w), std::max(y0, y0 + h)};
}

bool DrawsBefore(const Renderer& a, const Renderer& b) {
    const int la = SortingLayers::ValueOf(a.SortingLayerId());
    const int lb = SortingLayers::ValueOf(b.SortingLayerId());
    if (la != lb) return la < lb;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    const float za = a.GetTransform().Position().z;
    const float zb = b.GetTransform().Position().z;
    // Cameras look along +z, so the larger z is farther away and is drawn first.
    if (za != zb) return za > zb;
    // Instance ids break the remaining ties, which keeps overlapping sprites from swapping between
    // frames.
    return a.InstanceId() < b.InstanceId();
}

std::vector<SpriteRenderer*> SortForDrawing(std::vector<SpriteRenderer*> renderers) {
    // Filtering must precede sorting because the comparison dereferences both pointers.
    std::erase_if(renderers, [](SpriteRenderer* r) { return !r || !r->visible || !r->IsActiveAndEnabled() || !r->sprite; });
    std::stable_sort(renderers.begin(), renderers.end(), [](SpriteRenderer* a, SpriteRenderer* b) { return DrawsBefore(*a, *b); });
    return renderers;
}

}  // namespace engine
