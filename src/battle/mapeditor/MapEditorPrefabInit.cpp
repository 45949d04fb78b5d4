/*
 * Turns a level marker into the object its id names, once, and then removes the marker. The synced
 * start loads the row and the aim and arms a timer; the timer or SetActive(true) leads to Create,
 * which picks an id, instantiates it, informs the listeners and destroys the marker. Lobby pets
 * take a separate path: a static list remembers those placed so that the next call can replace
 * them.
 */
#include "battle/mapeditor/MapEditorPrefabInit.h"

#include <stdexcept>

#include "battle/characters/PropertyHolder.h"
#include "battle/level/LevelObjects.h"
#include "battle/level/LevelServices.h"
#include "battle/mapeditor/MapEditorServices.h"
#include "config/items/WeightedPick.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/PetConfig.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/TDRandom.h"
#include "startup/resources/PrefabInit.h"

namespace battle::mapeditor {

using sim::FP;
using sim::TDVector2;

void MapEditorPrefabInit::Awake() { CreationStep(); }

void MapEditorPrefabInit::CreationStep() {
    engine::GameObject& self = GetGameObject();
    // Only direct children with exactly this name are hidden.
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        if (self.Child(i).Name() == "Sprite") self.Child(i).SetActive(false);
    }
    followTra = GetComponent<sim::TDFollowTransform2D>();
}

TDVector2 MapEditorPrefabInit::MarkerPosition() {
    // The follower's position takes precedence over the marker's own simulated position; the
    // rotation below follows the same order and falls back to zero.
    if (sim::TDFollowTransform2D* f = followTra.Get()) return f->position();
    return level::SimulatedPosition(GetGameObject());
}

FP MapEditorPrefabInit::MarkerRotation() {
    if (sim::TDFollowTransform2D* f = followTra.Get()) return f->rotation();
    if (sim::TDTransform2D* t = GetComponent<sim::TDTransform2D>()) return t->rotation();
    return FP::Zero;
}

void MapEditorPrefabInit::SetActive(bool value) {
    isActive_ = value;
    // Before the synced start has loaded the row, Create returns without effect; the flag stays
    // set, so the timer creates the object later.
    if (value) Create();
}

void MapEditorPrefabInit::OnSyncedStart() {
    // This path leaves row null, so Create does nothing for a lobby marker and the marker is not
    // removed by it.
    if (prefabInitId == kLobbyPetInit) {
        CreateLobbyPet();
        return;
    }
    row = config::PrefabInitConfig::Current().Get(MapEditorServices::Get().GetCharacterPrefabInitReplace(prefabInitId));
    aimToTarget = GetComponent<level::AimToTarget>();
    if (aimToTarget) rotate = aimToTarget->GetRotate(MarkerPosition());
    sim::SyncTimer* timer = sim::TandemManager::Timer();
    // With no timer the marker stays until SetActive(true) creates its object.
    if (!timer) return;
    engine::Ref<MapEditorPrefabInit> self(*this);
    timer->SetTimer(
        [self](int) {
            MapEditorPrefabInit* marker = self.Get();
            if (marker && marker->isActive_) marker->Create();
        },
        FP::Zero);
}

std::string MapEditorPrefabInit::PickAlternative(const config::PrefabInitConfig::Row& r, const std::string& id) {
    // Returning before the draw matters for lockstep: a marker without weights takes no number
    // from the shared random stream.
    if (!r.OtherCreatePrefabProbaility) return id;
    return AlternativeFor(r, id, sim::TDRandom::Range(0, 1000, sim::RandomSeedType::Normal));
}

std::string MapEditorPrefabInit::AlternativeFor(const config::PrefabInitConfig::Row& r, const std::string& id, int draw) {
    if (!r.OtherCreatePrefabProbaility) return id;
    // With weights 300 and 200, a draw of 250 picks index 0, 450 picks index 1, and 700 passes the
    // total of 500, so the marker's own id is kept.
    const std::optional<std::size_t> pick = config::WalkWeights(*r.OtherCreatePrefabProbaility, draw);
    if (!pick) return id;
    // An empty id makes Create produce no object, though the marker still goes.
    if (!r.OtherCreatePrefabPath || *pick >= r.OtherCreatePrefabPath->size()) return {};
    return (*r.OtherCreatePrefabPath)[*pick];
}

engine::GameObject* MapEditorPrefabInit::Instantiate(const std::string& id, const TDVector2& pos, FP rotation) {
    const engine::GameObject* tmpl = level::LevelServices::Get().LoadTemplate(id);
    if (!tmpl) {
        engine::Logger::Error(id + " 找不到");
        return nullptr;
    }
    sim::TandemManager* m = sim::TandemManager::Instance();
    engine::GameObject* obj = m ? m->SyncedInstantiate2D(*tmpl, pos, rotation) : nullptr;
    if (!obj) {
        // No simulation (the lobby's own scene): a plain copy.
        engine::World* world = engine::World::TryCurrent();
        if (!world) return nullptr;
        obj = &world->Instantiate(*tmpl);
    }
    // An object-template id dresses its object with its row, as the resource manager does: a
    // pet's template leaves its broadphase size to the row.
    if (auto* init = obj->GetComponent<resources::PrefabInit>()) {
        const auto& rows = config::PrefabInitConfig::Instance();
        if (rows && rows->TryGet(id)) init->Init(id, false);
    }
    if (auto* t = obj->GetComponent<sim::TDTransform2D>()) {
        // The plain copy was made without a position or rotation, so both are set here; a
        // simulated object just receives the same values again.
        t->SetPosition(pos);
        t->SetRotation(rotation);
    }
    return obj;
}

bool MapEditorPrefabInit::ListensDestroy(engine::GameObject& obj) {
    return obj.GetComponent<PropertyHolder>() != nullptr || obj.GetComponent<IListenDestroy>() != nullptr;
}

void MapEditorPrefabInit::Create() {
    // The flag is set before any signal is raised, so a listener that calls SetActive(true) from
    // inside cannot create a second object.
    if (created_ || !row) return;
    created_ = true;
    const std::string id = PickAlternative(*row, prefabInitId);
    if (!id.empty()) {
        // Position and rotation are read now, not at the synced start, so a marker that has moved
        // since creates at its present place. An aim component's rotation, taken at the start, is
        // applied afterwards.
        if (engine::GameObject* obj = Instantiate(id, MarkerPosition(), MarkerRotation())) {
            if (aimToTarget) level::AimToTarget::SetRotate(*obj, rotate);
            onCreateObj.Emit(*obj);
            PropertyHolder* holder = obj->GetComponent<PropertyHolder>();
            // A character gets customIndex in either branch, after onCreateObj but before
            // addCheckDestroyObj, so only listeners of the latter can rely on it. Objects nobody
            // can watch for destruction are not reported.
            if (addCheckDestroyObj.Count() > 0) {
                if (ListensDestroy(*obj)) {
                    if (holder) holder->customIndex = customIndex;
                    addCheckDestroyObj.Emit(*obj);
                }
            } else if (holder) {
                holder->customIndex = customIndex;
            }
        }
    }
    // Reached even when the id was empty or instantiation failed, so onDestroy is still raised.
    RemoveSelf();
}

void MapEditorPrefabInit::RemoveSelf() {
    onDestroy.Emit();
    level::SyncedDestroyIfInTandem(GetGameObject());
}

std::vector<engine::Ref<engine::GameObject>>& MapEditorPrefabInit::LobbyPetList() {
    static std::vector<engine::Ref<engine::GameObject>> list;
    return list;
}

void MapEditorPrefabInit::CreateLobbyPet() {
    auto& list = LobbyPetList();
    // Entries are weak references: pets that went with an earlier scene resolve to null and are
    // skipped.
    for (const auto& ref : list) {
        if (engine::GameObject* pet = ref.Get()) {
            if (PropertyHolder* holder = pet->GetComponent<PropertyHolder>()) {
                holder->DestroyPropertyImmediately(false, true);
            } else if (engine::World* world = engine::World::TryCurrent()) {
                world->DestroyImmediate(*pet);
            }
        }
    }
    list.clear();
    for (const auto& pet : config::PetConfig::Current().rowList()) {
        // The old pets are already gone here, so a pet worn since the last call disappears from
        // the lobby.
        if (MapEditorServices::Get().IsPetWorn(pet->ID)) continue;
        // The same string is the settings key and the template id: pet Cat uses CatNpcCharacter
        // for both. Value3 of 3 and -2 places it at (3, -2).
        const std::string setting = pet->ID + "NpcCharacter";
        const auto place = config::BaseSettingConfig::Current().TryGet(setting);
        if (!place) continue;
        if (!place->Value3 || place->Value3->size() < 2) {
            // The throw ends the whole placement; pets placed before it are already in the list,
            // so the next call removes them.
            throw std::runtime_error("BaseSettingConfig " + setting + ": Value3 needs two numbers");
        }
        engine::GameObject* obj = Instantiate(setting, TDVector2(FP((*place->Value3)[0]), FP((*place->Value3)[1])), FP::Zero);
        if (!obj) continue;
        list.emplace_back(*obj);
        if (PropertyHolder* holder = obj->GetComponent<PropertyHolder>()) holder->customIndex = 0;
    }
}

}  // namespace battle::mapeditor
