#pragma once
// Map-editor markers: a placeholder placed in a level scene that, when the match starts,
// creates the real object its object-template id names at its own simulated position and
// rotation, tells whoever listens (onCreateObj, addCheckDestroyObj) and removes itself.
//
// Order within a tick: OnSyncedStart reads the row and sets a zero-delay simulation timer; the
// object is created when the timer fires, and only while isActive is still true, so anything
// that clears isActive in the synced start (the area shadows) holds the marker back until it is
// set again. Weighted alternatives are drawn on the Normal stream; every peer draws the same.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/level/AimToTarget.h"
#include "config/tables/PrefabInitConfig.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace sim {
class TDFollowTransform2D;
}

namespace battle::mapeditor {

// A component whose object others watch for destruction (characters count as such too).
class IListenDestroy {
public:
    virtual ~IListenDestroy() = default;
};

class MapEditorPrefabInit : public sim::TandemBehaviour {
public:
    static constexpr const char* kLobbyPetInit = "LobbyPetInit";
    static void DescribeFields(engine::FieldList<MapEditorPrefabInit>& f) {
        f.Add("type", &MapEditorPrefabInit::type)
            .Add("isSetPathNode", &MapEditorPrefabInit::isSetPathNode)
            .Add("prefabInitId", &MapEditorPrefabInit::prefabInitId)
            .Add("customIndex", &MapEditorPrefabInit::customIndex);
    }

    int type = 0;
    sim::TDVector2 size = sim::TDVector2(sim::FP::One, sim::FP::One);
    bool isSetPathNode = false;
    std::string prefabInitId;
    std::shared_ptr<const config::PrefabInitConfig::Row> row;
    sim::FP rotate;
    int customIndex = 0;

    engine::Signal<> onDestroy;
    engine::Signal<engine::GameObject&> addCheckDestroyObj;
    engine::Signal<engine::GameObject&> onCreateObj;

    struct SerializeData {
        int customIndex = 0;
    };
    [[nodiscard]] SerializeData GetSerializeData() const { return {customIndex}; }
    void SetSerializeData(const SerializeData& data) { customIndex = data.customIndex; }

    [[nodiscard]] bool isActive() const { return isActive_; }
    // True creates the object at once.
    void SetActive(bool value);

    void OnSyncedStart() override;
    virtual void Create();
    // An editor hook: nothing at run time.
    virtual void SetDuringMapEditorCreate(const config::PrefabInitConfig::Row&) {}

    // The pets placed in the lobby (kept across scene loads).
    static std::vector<engine::Ref<engine::GameObject>>& LobbyPetList();
    // Removes the lobby's pet characters and places every pet but the worn one that has a
    // "<pet>NpcCharacter" setting.
    static void CreateLobbyPet();

    // The id after the weighted alternatives of its row: the marker's own id when no running
    // sum of the weights exceeds the draw; empty when the chosen alternative list is absent.
    static std::string PickAlternative(const config::PrefabInitConfig::Row& row, const std::string& id);
    // The same for a given draw in 0 to 999.
    static std::string AlternativeFor(const config::PrefabInitConfig::Row& row, const std::string& id, int draw);
    // The template of `id` created in the simulation at pos and rotation (null when it cannot be).
    static engine::GameObject* Instantiate(const std::string& id, const sim::TDVector2& pos, sim::FP rotation);
    // Whether the object has a part others watch for destruction.
    static bool ListensDestroy(engine::GameObject& obj);

protected:
    void Awake() override;
    // Caches the follower and hides the editor preview (not for random layouts).
    virtual void CreationStep();
    void RemoveSelf();
    [[nodiscard]] sim::TDVector2 MarkerPosition();
    [[nodiscard]] sim::FP MarkerRotation();

    engine::Ref<sim::TDFollowTransform2D> followTra;
    // The facing given to the created object (the aim component beside the marker, when any).
    level::AimToTarget* aimToTarget = nullptr;
    // A marker creates once: its object goes with the creation.
    bool created_ = false;

private:
    bool isActive_ = true;
};

}  // namespace battle::mapeditor
