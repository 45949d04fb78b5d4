/*
 * Fills the loading screen on enable and, on disable, re-skins the active scene where the config
 * asks for it and lets go of the picture. The room difficulty and the tile loader come through
 * optional static functions; without them the tiles stay as they are. The static name helpers work
 * on sprite names alone and touch no screen state.
 */
#include "ui/hud/LoadingSlider.h"

#include <cctype>
#include <map>

#include "config/level/LoadingTables.h"
#include "config/meta/SettingReaders.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {

void LoadingSlider::Awake() {
    engine::GameObject& go = GetGameObject();
    if (engine::GameObject* picture = go.Find("MapImage")) mapImage = picture->GetComponent<engine::RawImage>();
    if (engine::GameObject* tip = go.Find("Tips")) tipsText = tip->GetComponent<engine::Text>();
}

// Both draws treat the upper bound of Range as exclusive: pictures are numbered 1 to count, tips 0
// to rows - 1. With no tip rows the text is cleared, so the previous tip does not linger.
void LoadingSlider::OnEnable() {
    engine::Random& random = engine::Random::Engine();
    lastPicture = config::LoadingPicture([&random](int count) { return random.Range(1, count + 1); });
    std::shared_ptr<const engine::Texture> texture = LoadBigPicture(lastPicture);
    if (engine::RawImage* image = mapImage.Get()) {
        image->texture = texture;
        image->SetEnabled(texture != nullptr);  // no picture: nothing drawn, not a blank box
    }
    std::string tip;
    if (const int rows = config::LoadingTipCount(); rows > 0) tip = config::LoadingTipText(random.Range(0, rows));
    if (engine::Text* text = tipsText.Get()) text->text = tip;
}

void LoadingSlider::OnDisable() {
    const std::optional<int> difficulty = roomDifficulty ? roomDifficulty() : std::nullopt;
    const std::string& scene = GetGameObject().GetWorld().ActiveScene().Name();
    // The dereferences below rely on SwapsTiles answering false when told there is no difficulty;
    // the 0 passed then is just a filler.
    if (config::SwapsTiles(difficulty.has_value(), scene, difficulty.value_or(0))) {
        core::EventDispatcher::Instance().Dispatcher(core::EventName::RoomDataEvent::OnSpriteChange, *difficulty);
        NewSetTile(*difficulty);
    }
    // The image gives up its texture before the bundle is removed and unused assets are unloaded,
    // so this screen no longer holds the picture at that point.
    if (engine::RawImage* image = mapImage.Get()) image->texture = nullptr;
    if (BundleWorks::AssetBundleManager* bundles = BundleWorks::AssetBundleManager::Instance()) {
        bundles->RemoveBundle(config::kDefaultLoadingPicture);
        bundles->UnloadUnuseAssets();
    }
}

void LoadingSlider::NewSetTile(int difficulty) {
    for (engine::GameObject* root : GetGameObject().GetWorld().ActiveScene().Roots()) {
        for (engine::Tilemap* map : root->GetComponentsInChildren<engine::Tilemap>(true)) {
            const engine::BoundsInt bounds = map->CellBounds();
            // The upper bounds are exclusive: a min of -3 with a size of 5 visits -3 to 1. Only
            // layer z = 0 is visited.
            for (int x = bounds.min.x; x < bounds.min.x + bounds.size.x; ++x) {
                for (int y = bounds.min.y; y < bounds.min.y + bounds.size.y; ++y) {
                    const engine::Vector3Int cell{x, y, 0};
                    const engine::TileBase* old = map->GetTile(cell);
                    if (old == nullptr) continue;
                    // The swap may free the old tile: read what the refresh needs first.
                    const bool sixteenGrid = old->sixteenGrid;
                    std::shared_ptr<const engine::TileBase> replacement = GetTile(old->name, difficulty);
                    // A tile whose replacement has the same name is already the wanted one and is
                    // not swapped.
                    if (replacement && replacement->name != old->name) map->SwapTile(old, replacement);
                    if (!sixteenGrid) map->RefreshTile(cell);
                }
            }
        }
    }
}

// Difficulty 1 picks the base tile and any other value the changed one. Null, for a name without a
// row or when no loader is set, tells NewSetTile to keep the old tile.
std::shared_ptr<const engine::TileBase> LoadingSlider::GetTile(std::string_view name, int difficulty) const {
    const auto row = config::TileChangeBaseConfig::Current().TryGet(config::TileBaseName(name));
    if (!row) return nullptr;
    const std::string& path = difficulty == 1 ? row->BaseTilePath : row->ChangeTilePath;
    return tileLoader ? tileLoader(path) : nullptr;
}

bool LoadingSlider::IsContinue(std::string_view spriteName) {
    for (const std::string& fragment : config::TileNotChangSprites(kGetVs)) {
        if (spriteName.find(fragment) != std::string_view::npos) return true;
    }
    return false;
}

// Examples: "wall_3" becomes "wall_clone_3", "wall_-2" becomes "wall_clone_-2", and "wall_top"
// becomes "wall_top_clone". A name that already contains the marker comes back unchanged, so
// applying this twice is harmless.
std::string LoadingSlider::CloneName(std::string_view spriteName) {
    if (spriteName.find(kOldStr) != std::string_view::npos) return std::string(spriteName);
    const size_t underscore = spriteName.rfind('_');
    if (underscore != std::string_view::npos) {
        const std::string_view tail = spriteName.substr(underscore + 1);
        bool integer = !tail.empty();
        for (size_t i = 0; i < tail.size(); ++i) {
            const bool sign = i == 0 && tail.size() > 1 && tail[0] == '-';
            if (!sign && !std::isdigit(static_cast<unsigned char>(tail[i]))) integer = false;
        }
        if (integer) return std::string(spriteName.substr(0, underscore)) + std::string(kOldStr) + std::string(spriteName.substr(underscore));
    }
    return std::string(spriteName) + std::string(kOldStr);
}

std::string LoadingSlider::GetSpritePath(int gameType, std::string_view spriteName) {
    std::string path = SpriteManager::GetAtlsPath(CloneName(spriteName));
    if (gameType == 2) {
        // For game type 2 each marker is cut out of the finished path, so "wall_clone_3" ends as
        // "wall_3". The search resumes at the same position because the erase pulls the rest of
        // the text there.
        for (size_t at = path.find(kOldStr); at != std::string::npos; at = path.find(kOldStr, at)) path.erase(at, kOldStr.size());
    }
    return path;
}

}  // namespace ui
