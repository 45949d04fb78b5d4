#pragma once
// The loading screen's picture and tip, and the difficulty-2 re-skin. The screen lives for the
// whole process: each time its object turns active it draws a background picture and a tip;
// each time it turns inactive after a level scene loaded on difficulty 2 it swaps the scene's
// tiles for the difficulty's and tells the sprite re-skin components.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Tilemap.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace ui {

class LoadingSlider : public engine::Behaviour {
public:
    static constexpr std::string_view kOldStr = "_clone";
    static constexpr std::string_view kGetVs[] = {"RaraziVozurEva", "Bridge",       "MapItemCommon",  "LobbyNew",
                                                  "Room",           "BloodMapItem", "floor_halfsnow"};

    // The room's difficulty, none without a room state. Optional: no difficulty skin without it.
    static inline std::function<std::optional<int>()> roomDifficulty;
    // The tile of an asset path. Optional: no tile without it (the stand-in bundles carry none).
    static inline std::function<std::shared_ptr<const engine::TileBase>(const std::string& path)> tileLoader;

    engine::Ref<engine::RawImage> mapImage;
    engine::Ref<engine::Text> tipsText;
    std::string lastPicture;  // the path of the last draw

    void NewSetTile(int difficulty);
    std::shared_ptr<const engine::TileBase> GetTile(std::string_view name, int difficulty) const;

    static bool IsContinue(std::string_view spriteName);
    // The sprite's clone variant name: "_clone" before the last "_<integer>", else appended.
    static std::string CloneName(std::string_view spriteName);
    static std::string GetSpritePath(int gameType, std::string_view spriteName);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ui
