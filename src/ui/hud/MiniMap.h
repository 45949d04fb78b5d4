#pragma once
// The HUD's minimap: the scene's map picture scrolled under a fixed mask so that the local
// player stays in the middle until the picture's edge reaches the mask's, one marker per
// registered item; an item outside the mask is hidden, or, when it must always be seen, pinned
// to the mask's edge in its direction from the player. Markers of removed items are kept and
// reused. Marker coordinates run from (0, 0) to the mask size.

#include <deque>
#include <map>
#include <optional>
#include <string>

#include "core/utils/Raycast2DLineRect.h"
#include "platform/engine/Math.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace ui {

enum class MiniMapShowType : int { AlwaysShow = 0, MiniMapRangeShow = 1, Hide = 2 };

// Everything drawn on the minimap.
class IMiniMapItem {
public:
    virtual ~IMiniMapItem() = default;
    [[nodiscard]] virtual MiniMapShowType miniMapShowType() const = 0;
    [[nodiscard]] virtual engine::Vector2 GetWorldPos() const = 0;
    // The marker sprite's name; an item without one is not drawn.
    [[nodiscard]] virtual std::string GetMiniMapSprite() const = 0;
    [[nodiscard]] virtual bool IsPlayer() const { return false; }
    [[nodiscard]] virtual bool IsLocalPlayer() const { return false; }
};

class MiniMap {
public:
    struct Geometry {
        engine::Vector2 miniMapMin{};       // world position of the picture's lower-left corner
        engine::Vector2 imageScale{1, 1};   // UI units per world unit
        engine::Vector2 pictureSize{};      // the picture's true size in UI units
        engine::Vector2 maskSize{};
    };
    // Where a marker goes this frame; nothing when hidden.
    [[nodiscard]] static engine::Vector2 GetMiniMapOffset(const Geometry& g, engine::Vector2 worldPos);
    // The picture offset: the player centred, clamped so the picture always covers the mask.
    [[nodiscard]] static engine::Vector2 PictureOffset(const Geometry& g, engine::Vector2 playerOffset);
    [[nodiscard]] static std::optional<engine::Vector2> MarkerPosition(const Geometry& g, MiniMapShowType type,
                                                                       engine::Vector2 player, engine::Vector2 item);

    // markerTemplate: the marker copied for each item, under markerParent.
    MiniMap(engine::GameObject& markerParent, engine::GameObject& markerTemplate, Geometry geometry);
    void RegisterMiniMapItem(IMiniMapItem* item);
    void RemoveMiniMapItem(IMiniMapItem* item);
    // One frame: nothing without a local player.
    void Update(const IMiniMapItem* localPlayer);

    [[nodiscard]] engine::GameObject* Marker(const IMiniMapItem* item) const;
    [[nodiscard]] engine::GameObject* localPlayerMarker() const { return localPlayerMarker_.Get(); }
    [[nodiscard]] engine::Vector2 pictureOffset() const { return pictureOffset_; }
    [[nodiscard]] std::size_t pooled() const { return unuseMarkers_.size(); }

private:
    engine::Ref<engine::GameObject> parent_;
    engine::Ref<engine::GameObject> template_;
    Geometry g_;
    std::map<const IMiniMapItem*, engine::Ref<engine::GameObject>> markers_;
    std::deque<engine::Ref<engine::GameObject>> unuseMarkers_;
    engine::Ref<engine::GameObject> localPlayerMarker_;
    engine::Vector2 pictureOffset_{};
};

}  // namespace ui
