#pragma once
// The waiting room's airship dressed in the cosmetic ship effects of the room's arbiter (the
// first active player of the lockstep list). Each arbiter change swaps the ship sprite, the deck
// and hull tiles, the torch and dummy animations and, in a factor room, the tentacles and the
// factor NPC's animation. Parts the new arbiter's effects do not name keep their look; an arbiter
// without effects brings every part back to its default.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tilemap.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

class UIRoomChange : public BaseUIPanel {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Hud.UIRoomChange.prefab";
    static constexpr const char* kArbitrationEvent = "GameEventOnArbitrationPlayerChange";

    // A player's ship effect ids (the room's per-player "PlayerShipEffect"). Optional: none
    // without it.
    static inline std::function<std::vector<std::string>(int id)> shipEffects;
    // The tile asset of a path. Optional: a fresh empty tile named after the path without it (the
    // stand-in bundles carry no tiles).
    static inline std::function<std::shared_ptr<engine::Tile>(const std::string& path)> tileLoader;
    // The animation controller of a path; none when the asset is not one. Optional: none without
    // it.
    static inline std::function<std::shared_ptr<const engine::AnimatorController>(const std::string& path)> controllerLoader;

    // Told once the ship is dressed for an arbiter (the client prints the dressing). Optional: the
    // ship is dressed all the same, told to no one.
    static inline std::function<void(const UIRoomChange& ship, int id)> onDressed;

    void OnArbitrationChange();
    void GetRoomEffect(int id);

    void ChangeShip(const std::string& path);
    void ChangeShipDeck(const std::string& path);
    void OnChangeTorch(const std::string& path);
    void OnChangeDummy(const std::string& path);
    void OnChangeFactor(const std::string& path);
    // A missing format takes the default; an empty one is used as it comes.
    void ChangeTile(const std::string* shipLGPath);
    void ChangeFactorAirShip(const std::string* tentaclePath);

    [[nodiscard]] bool factorRoom() const { return factorRoom_; }
    [[nodiscard]] engine::SpriteRenderer* shiprender() const { return shiprender_.Get(); }
    [[nodiscard]] engine::Tilemap* shipTilemap() const { return shipTilemap_.Get(); }
    [[nodiscard]] engine::Tilemap* shipUpTilemap() const { return shipUpTilemap_.Get(); }
    [[nodiscard]] engine::Tilemap* shipDeckMap() const { return shipDeckMap_.Get(); }
    [[nodiscard]] const engine::Tile* deckTile() const { return deckTile_.get(); }
    [[nodiscard]] const engine::Tile* rootTile(int i) const { return rootTiles_.at(static_cast<std::size_t>(i)).get(); }
    [[nodiscard]] engine::Tilemap* tenthMap() const { return tenthMap_.Get(); }
    [[nodiscard]] engine::Tilemap* highMap() const { return highMap_.Get(); }
    [[nodiscard]] engine::SpriteRenderer* FactorSprite() const { return factorSprite_.Get(); }
    // The torches (right 0, right 1, left 2, left 3) and the two dummies.
    [[nodiscard]] std::vector<engine::Animator*> TorchAnimators() const;
    [[nodiscard]] std::vector<engine::Animator*> DummyAnimators() const;

protected:
    void Awake() override;

private:
    std::shared_ptr<engine::Tile> LoadTile(const std::string& path) const;
    static std::shared_ptr<const engine::AnimatorController> LoadController(const std::string& path);
    static void Drive(engine::GameObject* object, const std::shared_ptr<const engine::AnimatorController>& controller);

    bool factorRoom_ = false;
    engine::Ref<engine::GameObject> dummy0_, dummy1_;
    engine::Ref<engine::SpriteRenderer> shiprender_;
    std::array<engine::Ref<engine::SpriteRenderer>, 4> torches_;  // RightSprite0, RightSprite1, LeftSprite0, LeftSprite1
    engine::Ref<engine::SpriteRenderer> factorSprite_;
    engine::Ref<engine::Tilemap> shipTilemap_, shipUpTilemap_, shipDeckMap_, tenthMap_, highMap_;
    std::array<std::shared_ptr<engine::Tile>, 5> rootTiles_;
    std::array<std::shared_ptr<engine::Tile>, 5> tentacles_;
    std::shared_ptr<engine::Tile> deckTile_;
};

}  // namespace ui
