/*
 * Dresses the room's ship, deck, torches, dummies and, in a factor room, its tentacles and NPC in
 * the ship effects of one player. Awake finds the renderers and tilemaps and loads the tiles, so
 * it has to run before the change methods have anything to work on. The arbitration event then
 * leads through OnArbitrationChange to GetRoomEffect, which looks up each effect's row and picks a
 * change method by its type. Those methods swap a sprite, a tile's sprite or an animator
 * controller, and skip scene parts that were not found.
 */
#include "ui/hud/UIRoomChange.h"

#include <stdexcept>

#include "config/tables/ShipBodyEffectConfig.h"
#include "core/text/StringFormat.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/bind/UIRoomChange.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

constexpr const char* kDefaultShip = "Room/newRoomShip";
constexpr const char* kDefaultDeck = "Room/newRoomShip_deck";
constexpr const char* kDefaultTorch = "Assets.Resources.Animation.Room.ShipTorch.ShipTorch_Controller.controller";
constexpr const char* kDefaultDummy = "Assets.Resources.Animation.PuppetTall.PuppetTall_Controller.controller";
constexpr const char* kDefaultFactor = "Assets.Resources.Animation.UI.ShipSkin.StarBarNPC.FactorEquip_Common.Common.controller";
// The two formats take a piece number that starts at 1, so the first hull piece is
// Room/newRoomShipLG_1.
constexpr const char* kDefaultShipLG = "Room/newRoomShipLG_{0}";
constexpr const char* kDefaultTentacle = "Room/airship_Tentacle_{0}";
constexpr const char* kFactorNpc = "FactorNPCBornHouseForRoom_0/Render/Sprite";
// Paths below the grass object, in the order of torches_. Awake indexes this list by torch slot,
// so torches_ must not have more slots than there are paths.
constexpr const char* kTorchPaths[] = {"ShipTorchRight_0/Sprite", "ShipTorchRight_1/Sprite", "ShipTorchLeft_2/Sprite", "ShipTorchLeft_3/Sprite"};

// Returns a reference to one of its arguments. Callers pass a character constant as the fallback,
// which becomes a temporary string, so the result must be used within the same expression and not
// kept.
const std::string& OrDefault(const std::string& path, const std::string& fallback) { return path.empty() ? fallback : path; }

template <class T>
T* ComponentOf(engine::GameObject& go) {
    return go.GetComponent<T>();
}

}  // namespace

void UIRoomChange::Awake() {
    BaseUIPanel::Awake();
    // The room scene is the one the panel stands in: the client keeps its own scene active beside it.
    const engine::Scene* own = GetGameObject().GetScene();
    // Decides whether the tentacle maps are looked up and whether the factor effects are applied
    // at all. A panel without a scene counts as an ordinary room.
    factorRoom_ = own != nullptr && own->Name().find("Factor") != std::string::npos;
    bind::UIRoomChange w;
    w.Bind(*this);
    engine::GameObject& tenthGrid = *w.tenthGrid;
    engine::GameObject& hull = *w.hull;
    engine::GameObject& ship = *w.ship;
    engine::GameObject& grass = *w.grass;
    dummy0_ = w.dummy0;
    dummy1_ = w.dummy1;
    engine::GameObject& hullUp = *w.hullUp;
    if (factorRoom_) {
        tenthMap_ = ComponentOf<engine::Tilemap>(*w.tenth);
        highMap_ = ComponentOf<engine::Tilemap>(*w.high);
    }

    AddListener(kArbitrationEvent, [this](const core::EventArgs&) { OnArbitrationChange(); });

    shiprender_ = ComponentOf<engine::SpriteRenderer>(ship);
    for (std::size_t i = 0; i < torches_.size(); ++i) {
        // A torch that is not in the scene leaves its slot empty, and the later loops pass over
        // it.
        if (engine::GameObject* torch = grass.Find(kTorchPaths[i])) torches_[i] = ComponentOf<engine::SpriteRenderer>(*torch);
    }
    shipTilemap_ = ComponentOf<engine::Tilemap>(hull);
    shipUpTilemap_ = ComponentOf<engine::Tilemap>(hullUp);
    if (engine::GameObject* deck = tenthGrid.Find("deck")) shipDeckMap_ = ComponentOf<engine::Tilemap>(*deck);

    deckTile_ = LoadTile("Assets.Resources.TilePalette.Room.newRoomShip_deck.asset");
    // One loop fills both arrays, so tentacles_ needs at least as many slots as rootTiles_. File
    // numbers start at 1: slot 0 loads newRoomShipLG_1 and airship_Tentacle_1.
    for (std::size_t i = 0; i < rootTiles_.size(); ++i) {
        rootTiles_[i] = LoadTile("Assets.Resources.TilePalette.Room.newRoomShipLG_" + std::to_string(i + 1) + ".asset");
        tentacles_[i] = LoadTile("Assets.Resources.TilePalette.Room.airship_Tentacle_" + std::to_string(i + 1) + ".asset");
    }
}

std::shared_ptr<engine::Tile> UIRoomChange::LoadTile(const std::string& path) const {
    // Without a loader an empty tile is made, named after the asset: a path ending in
    // "Room.newRoomShipLG_1.asset" loses its extension and then everything up to the last dot,
    // leaving "newRoomShipLG_1".
    if (tileLoader) return tileLoader(path);
    auto tile = std::make_shared<engine::Tile>();
    const std::string file = path.substr(0, path.rfind('.'));
    tile->name = file.substr(file.rfind('.') + 1);
    return tile;
}

std::shared_ptr<const engine::AnimatorController> UIRoomChange::LoadController(const std::string& path) {
    // Without a loader the result is null, and Drive passes that on to the animator.
    return controllerLoader ? controllerLoader(path) : nullptr;
}

void UIRoomChange::Drive(engine::GameObject* object, const std::shared_ptr<const engine::AnimatorController>& controller) {
    if (object == nullptr) return;
    if (auto* animator = object->GetComponent<engine::Animator>()) animator->SetController(controller);
}

void UIRoomChange::OnArbitrationChange() {
    const engine::Scene* scene = GetGameObject().GetScene();
    // The rfind from position 0 is a starts-with test: a scene named "Room_1" passes, "BigRoom"
    // does not. Nothing is dressed either while the lockstep has no player list.
    if (scene == nullptr || scene->Name().rfind("Room", 0) != 0 || sim::TandemManager::Players() == nullptr) return;
    GetRoomEffect(sim::TandemManager::smallestAndActiveId);
    // Called after the change methods, so the callback sees the ship already dressed.
    if (onDressed) onDressed(*this, sim::TandemManager::smallestAndActiveId);
}

void UIRoomChange::GetRoomEffect(int id) {
    const std::vector<std::string> effects = shipEffects ? shipEffects(id) : std::vector<std::string>{};
    // No effects, or no shipEffects source, puts every part back to its default. The tile methods
    // take null for this, the others an empty path.
    if (effects.empty()) {
        ChangeTile(nullptr);
        ChangeShip("");
        OnChangeTorch("");
        OnChangeDummy("");
        ChangeShipDeck("");
        if (factorRoom_) {
            ChangeFactorAirShip(nullptr);
            OnChangeFactor("");
        }
        return;
    }
    // Rows are applied in list order, so when two share a type the later one is what shows. An id
    // without a row is skipped.
    for (const std::string& effect : effects) {
        const auto row = config::ShipBodyEffectConfig::Current().TryGet(effect);
        if (!row) continue;
        switch (row->Type) {
            case 100: ChangeShip(row->ShipBodyEffectSpritePath); break;
            case 101: ChangeShipDeck(row->ShipBodyEffectSpritePath); break;
            case 102: OnChangeDummy(row->DummyAnimationRoomPath); break;
            case 103:
                // The tentacle maps are found only in a factor room, so this type is ignored
                // elsewhere.
                if (factorRoom_) ChangeFactorAirShip(&row->ShipBodyEffectSpritePath);
                break;
            case 104: OnChangeTorch(row->FireBronAnimationRoomPath); break;
            case 105: ChangeTile(&row->ShipBodyEffectSpritePath); break;
            case 106:
                if (factorRoom_) OnChangeFactor(row->FactorEquipAnimationRoomPath);
                break;
            default: break;
        }
    }
}

void UIRoomChange::ChangeShip(const std::string& path) {
    if (engine::SpriteRenderer* renderer = shiprender_.Get()) renderer->sprite = SpriteManager::LoadSpriteForce(OrDefault(path, kDefaultShip));
}

void UIRoomChange::ChangeShipDeck(const std::string& path) {
    if (!deckTile_) return;
    // The sprite is changed on the tile that Awake loaded, and the same tile is then put into the
    // deck's cell.
    deckTile_->sprite = SpriteManager::LoadSpriteForce(OrDefault(path, kDefaultDeck));
    if (engine::Tilemap* deck = shipDeckMap_.Get()) deck->SetTile({183, 246, 0}, deckTile_);
}

void UIRoomChange::OnChangeTorch(const std::string& path) {
    // The controller is loaded once and shared by all torches. Each torch is held by its sprite
    // renderer, and Drive looks for the animator on that same object.
    const auto controller = LoadController(OrDefault(path, kDefaultTorch));
    for (const auto& torch : torches_) {
        if (engine::SpriteRenderer* sprite = torch.Get()) Drive(&sprite->GetGameObject(), controller);
    }
}

void UIRoomChange::OnChangeDummy(const std::string& path) {
    const auto controller = LoadController(OrDefault(path, kDefaultDummy));
    Drive(dummy0_.Get(), controller);
    Drive(dummy1_.Get(), controller);
}

void UIRoomChange::OnChangeFactor(const std::string& path) {
    // The NPC is searched for in the whole world on first use, then kept. If it is not there yet
    // the call does nothing, and the next one searches again.
    if (!factorSprite_) {
        if (engine::GameObject* npc = GetGameObject().GetWorld().Find(kFactorNpc)) factorSprite_ = npc->GetComponent<engine::SpriteRenderer>();
    }
    engine::SpriteRenderer* sprite = factorSprite_.Get();
    if (sprite == nullptr) return;
    Drive(&sprite->GetGameObject(), LoadController(OrDefault(path, kDefaultFactor)));
}

void UIRoomChange::ChangeTile(const std::string* shipLGPath) {
    // Null picks the default format. Slot i is filled in as i + 1, so slot 4 loads the picture
    // numbered 5.
    const std::string format = shipLGPath ? *shipLGPath : kDefaultShipLG;
    for (std::size_t i = 0; i < rootTiles_.size(); ++i) {
        if (rootTiles_[i]) rootTiles_[i]->sprite = SpriteManager::LoadSpriteForce(core::Format(format, static_cast<int>(i + 1)));
    }
    if (engine::Tilemap* map = shipTilemap_.Get()) {
        // The first three pieces sit on the hull map and the last two on the upper one. The cells
        // are fixed positions in the room's layout and must move with it; rootTiles_ needs at
        // least five slots.
        map->SetTile({72, 228, 0}, rootTiles_[0]);
        map->SetTile({207, 193, 0}, rootTiles_[1]);
        map->SetTile({321, 206, 0}, rootTiles_[2]);
    }
    if (engine::Tilemap* up = shipUpTilemap_.Get()) {
        up->SetTile({105, 267, 0}, rootTiles_[3]);
        up->SetTile({284, 267, 0}, rootTiles_[4]);
    }
}

void UIRoomChange::ChangeFactorAirShip(const std::string* tentaclePath) {
    const std::string format = tentaclePath ? *tentaclePath : kDefaultTentacle;
    for (std::size_t i = 0; i < tentacles_.size(); ++i) {
        if (tentacles_[i]) tentacles_[i]->sprite = SpriteManager::LoadSpriteForce(core::Format(format, static_cast<int>(i + 1)));
    }
    // Tentacles 1 to 3 go on the tenth map and 4 and 5 on the high map. Awake looks up both maps
    // in a factor room only.
    if (engine::Tilemap* low = tenthMap_.Get()) {
        low->SetTile({65, 297, 0}, tentacles_[0]);
        low->SetTile({211, 309, 0}, tentacles_[1]);
        low->SetTile({309, 281, 0}, tentacles_[2]);
    }
    if (engine::Tilemap* high = highMap_.Get()) {
        high->SetTile({252, 173, 0}, tentacles_[3]);
        high->SetTile({90, 193, 0}, tentacles_[4]);
    }
}

std::vector<engine::Animator*> UIRoomChange::TorchAnimators() const {
    std::vector<engine::Animator*> out;
    for (const auto& torch : torches_) {
        engine::SpriteRenderer* sprite = torch.Get();
        // A missing torch or animator gives null instead of being left out, so the index in the
        // result matches the torch slot.
        out.push_back(sprite ? sprite->GetGameObject().GetComponent<engine::Animator>() : nullptr);
    }
    return out;
}

std::vector<engine::Animator*> UIRoomChange::DummyAnimators() const {
    std::vector<engine::Animator*> out;
    // The result has two entries, dummy0 first, with null for a dummy or animator that is missing.
    for (engine::GameObject* dummy : {dummy0_.Get(), dummy1_.Get()}) out.push_back(dummy ? dummy->GetComponent<engine::Animator>() : nullptr);
    return out;
}

}  // namespace ui
