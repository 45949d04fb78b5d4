/*
 * Turns world positions into places on a masked minimap and keeps a marker object for each
 * registered item. Update first works out the picture's scroll from the local player, then places
 * the markers with that same scroll, so markers and picture stay aligned. Registering and removing
 * move marker objects between the map of live items and a queue of spares. Items are held as raw
 * pointers and queried during Update, so an item must be removed before it is destroyed.
 */
#include "ui/hud/MiniMap.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

void Place(engine::GameObject& marker, engine::Vector2 at) {
    if (auto* rect = marker.GetComponent<engine::RectTransform>()) rect->anchoredPosition = at;
}

}  // namespace

engine::Vector2 MiniMap::GetMiniMapOffset(const Geometry& g, engine::Vector2 worldPos) {
    return {(worldPos.x - g.miniMapMin.x) * g.imageScale.x, (worldPos.y - g.miniMapMin.y) * g.imageScale.y};
}

// On one axis, with a mask of 200 and a picture of 500, a player at 120 gives 100 - 120 = -20; one
// at 480 gives -380, held at -300 so the far edge still meets the mask. The min keeps the lower
// bound at or below 0 when the picture is smaller than the mask, because std::clamp needs its
// bounds in order.
engine::Vector2 MiniMap::PictureOffset(const Geometry& g, engine::Vector2 p) {
    const engine::Vector2 d{g.pictureSize.x - g.maskSize.x, g.pictureSize.y - g.maskSize.y};
    return {std::clamp(g.maskSize.x * 0.5f - p.x, std::min(-d.x, 0.0f), 0.0f),
            std::clamp(g.maskSize.y * 0.5f - p.y, std::min(-d.y, 0.0f), 0.0f)};
}

std::optional<engine::Vector2> MiniMap::MarkerPosition(const Geometry& g, MiniMapShowType type, engine::Vector2 q,
                                                       engine::Vector2 r) {
    if (type == MiniMapShowType::Hide) return std::nullopt;
    if (r.x >= 0 && r.y >= 0 && r.x <= g.maskSize.x && r.y <= g.maskSize.y) return r;
    if (type != MiniMapShowType::AlwaysShow) return std::nullopt;
    core::Raycast2DUtils::LineRectResult hit;
    core::Raycast2DUtils::Raycast2DLineRect::RaycastLineRect(q, r, {0, 0, g.maskSize.x, g.maskSize.y}, hit);
    if (!hit.HaveHit()) return std::nullopt;
    // t_exit is used as the fraction of the way from player to item: with a 200 by 200 mask, q at
    // (100, 100) and r at (300, 100), a value of 0.5 pins the marker at (200, 100).
    return engine::Vector2{q.x + (r.x - q.x) * hit.t_exit, q.y + (r.y - q.y) * hit.t_exit};
}

MiniMap::MiniMap(engine::GameObject& markerParent, engine::GameObject& markerTemplate, Geometry geometry)
    : parent_(&markerParent), template_(&markerTemplate), g_(geometry) {
    markerTemplate.SetActive(false);
}

engine::GameObject* MiniMap::Marker(const IMiniMapItem* item) const {
    auto it = markers_.find(item);
    return it == markers_.end() ? nullptr : it->second.Get();
}

void MiniMap::RegisterMiniMapItem(IMiniMapItem* item) {
    if (item == nullptr || markers_.contains(item)) return;
    const std::string sprite = item->GetMiniMapSprite();
    if (sprite.empty()) return;
    engine::GameObject* marker = nullptr;
    // A spare whose object has since been destroyed yields null and is dropped; the loop goes on
    // until a usable one turns up or the queue is empty.
    while (!unuseMarkers_.empty() && marker == nullptr) {
        marker = unuseMarkers_.front().Get();
        unuseMarkers_.pop_front();
    }
    if (marker == nullptr) marker = &parent_->GetWorld().Instantiate(*template_, parent_.Get());
    marker->SetActive(true);
    if (auto* image = marker->GetComponent<engine::Image>()) {
        if (SpritePtr s = SpriteManager::LoadSpriteForce(sprite)) image->sprite = std::move(s);
    }
    markers_[item] = marker;
    auto* rect = marker->GetComponent<engine::RectTransform>();
    // Both branches set the pivot, since a reused marker may have served the other kind of item.
    if (item->IsPlayer()) {
        if (rect) rect->pivot = {0.5f, 0.0f};
        if (item->IsLocalPlayer()) {
            localPlayerMarker_ = marker;
        } else {
            marker->SetAsLastSibling();
        }
        // The local player's marker is drawn above every other.
        if (localPlayerMarker_) localPlayerMarker_->SetAsLastSibling();
    } else {
        if (rect) rect->pivot = {0.5f, 0.5f};
        marker->SetAsFirstSibling();
    }
}

void MiniMap::RemoveMiniMapItem(IMiniMapItem* item) {
    auto it = markers_.find(item);
    if (item == nullptr || it == markers_.end()) return;
    if (engine::GameObject* marker = it->second.Get()) {
        marker->SetActive(false);
        unuseMarkers_.push_back(marker);
        // Without this, a reused marker would still match in Update and be drawn at the local
        // player's place.
        if (localPlayerMarker_.Get() == marker) localPlayerMarker_ = nullptr;
    }
    markers_.erase(it);
}

void MiniMap::Update(const IMiniMapItem* localPlayer) {
    if (localPlayer == nullptr || markers_.empty()) return;
    const engine::Vector2 p = GetMiniMapOffset(g_, localPlayer->GetWorldPos());
    pictureOffset_ = PictureOffset(g_, p);
    const engine::Vector2 q{p.x + pictureOffset_.x, p.y + pictureOffset_.y};
    for (auto& [item, ref] : markers_) {
        engine::GameObject* marker = ref.Get();
        if (marker == nullptr) continue;
        if (marker == localPlayerMarker_.Get()) {
            marker->SetActive(true);
            Place(*marker, q);
            continue;
        }
        const engine::Vector2 w = GetMiniMapOffset(g_, item->GetWorldPos());
        const auto at = MarkerPosition(g_, item->miniMapShowType(), q, {w.x + pictureOffset_.x, w.y + pictureOffset_.y});
        marker->SetActive(at.has_value());
        if (at) Place(*marker, *at);
    }
}

}  // namespace ui
