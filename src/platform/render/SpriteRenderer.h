#pragma once
// Sprite renderers and the engine's sorting layers.
//
// Draw order of sprites: sorting layer (by the layer's position in the list, not its id), then
// sorting order, then distance along the camera's view (larger z first: farther), then
// creation order. The same order on every run, so screenshots are exact.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

namespace engine {

// The project's sorting layers: "Default" (id 0) always first; more appended by name.
class SortingLayers {
public:
    // Replaces the list (after "Default"); ids are 0, 1, 2, ... in list order.
    static void Define(const std::vector<std::string>& namesAfterDefault);
    // The whole list in drawing order, "Default" anywhere in it (still id 0); the other ids
    // follow the list. Without "Default" it draws first.
    static void DefineInOrder(const std::vector<std::string>& drawOrder);
    static int NameToId(std::string_view name);  // -1 when unknown
    static std::string IdToName(int id);         // "" when unknown
    static int ValueOf(int id);                  // drawing position; unknown ids sort first
    static std::vector<std::string> Names();
};

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class Renderer : public Behaviour {
public:
    bool visible = true;  // the renderer draws (besides the enabled flag and active object)
    int SortingLayerId() const { return sortingLayerId_; }
    void SetSortingLayerId(int id) { sortingLayerId_ = id; }
    std::string SortingLayerName() const { return SortingLayers::IdToName(sortingLayerId_); }
    // Unknown names fall back to "Default", as engines do.
    void SetSortingLayerName(std::string_view name);
    int sortingOrder = 0;

    // The shared material; Material() gives the renderer its own copy on first use.
    std::shared_ptr<engine::Material> sharedMaterial = std::make_shared<engine::Material>();
    engine::Material& OwnMaterial();

protected:
    int sortingLayerId_ = 0;

private:
    bool ownsMaterial_ = false;
};

class SpriteRenderer : public Renderer {
public:
    static void DescribeFields(FieldList<SpriteRenderer>& f) {
        f.Add("sprite", &SpriteRenderer::sprite).Add("color", &SpriteRenderer::color).Add("flipX", &SpriteRenderer::flipX)
            .Add("flipY", &SpriteRenderer::flipY).Add("drawMode", &SpriteRenderer::drawMode).Add("size", &SpriteRenderer::size)
            .Add("sortingOrder", &SpriteRenderer::sortingOrder).Add("visible", &SpriteRenderer::visible)
            .Add("sortingLayerId", &SpriteRenderer::sortingLayerId_);
    }
    std::shared_ptr<const Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    // World size for sliced and tiled drawing; Simple uses the sprite's own size.
    Vector2 size{1.0f, 1.0f};

    // World size of what is drawn (before the transform's scale).
    Vector2 DrawnSize() const;
    // Bounds in world space (x, y min and max), from the position, scale and pivot.
    void WorldBounds(Vector2& min, Vector2& max) const;
};

// The draw order above, for any renderers (sprites, tilemaps).
bool DrawsBefore(const Renderer& a, const Renderer& b);

// The renderers in draw order (see above). Inactive or invisible ones are left out.
std::vector<SpriteRenderer*> SortForDrawing(std::vector<SpriteRenderer*> renderers);

}  // namespace engine
