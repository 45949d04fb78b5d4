/*
 * Turns loaded scene roots into simulation-ready state and answers questions about the scene's
 * key-value data. PrepareLevelScene has to run first, because it gathers the entries onto the
 * manager's object, where the other functions look them up. InitPlayerDataSerialize then hands
 * those entries to PlayerDataSerializeUtil.
 */
#include "battle/level/LevelScene.h"

#include "battle/characters/PlayerDataSerializeUtil.h"
#include "battle/level/SerializeData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "sim/lockstep/FPFields.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/math/TDVector2.h"

namespace battle::level {

void PrepareLevelScene(const std::vector<engine::GameObject*>& roots, engine::GameObject& managerObject) {
    for (engine::GameObject* root : roots) {
        for (sim::TDTransform2D* t : root->GetComponentsInChildren<sim::TDTransform2D>(true)) {
            // The engine's z is dropped, as the simulated position has two axes.
            const engine::Vector3 p = t->GetTransform().Position();
            // Whole units stay exact: read to the nearest thousandth.
            t->SetPosition(sim::TDVector2(sim::FPFromFileNumber(p.x), sim::FPFromFileNumber(p.y)));
        }
    }
    for (engine::GameObject* root : roots) {
        // The manager's own entries are already in place. Without this skip they would be appended
        // to themselves and then cleared.
        if (root == &managerObject) continue;
        for (SceneSerializeData* data : root->GetComponents<SceneSerializeData>()) {
            // Looked up again for each source, so a component added for the first one is reused by
            // the next. Entries are appended behind those already there, and equal keys are not
            // merged.
            auto* target = managerObject.GetComponent<SceneSerializeData>();
            if (!target) target = &managerObject.AddComponent<SceneSerializeData>();
            target->entries.insert(target->entries.end(), data->entries.begin(), data->entries.end());
            data->entries.clear();
        }
    }
}

std::string SceneDataOf(const engine::GameObject& managerObject, const std::string& key) {
    const auto* data = managerObject.GetComponent<SceneSerializeData>();
    return data ? data->FindValue(key).value_or("") : std::string();
}

bool HasSceneData(const engine::GameObject& managerObject, const std::string& key) {
    const auto* data = managerObject.GetComponent<SceneSerializeData>();
    return data && data->Find(key) != nullptr;
}

std::string NextSceneOf(const engine::GameObject& managerObject) {
    const auto* data = managerObject.GetComponent<SceneSerializeData>();
    return data ? data->FindValue("NextScene").value_or("") : std::string();
}

void InitPlayerDataSerialize(engine::GameObject& managerObject) {
    std::vector<PlayerDataSerializeUtil::SceneEntry> entries;
    if (auto* data = managerObject.GetComponent<SceneSerializeData>()) {
        // The two keys are added before the entries are copied below, so Init receives them as
        // well as later readers of the scene data.
        if (data->Find("NoSerializePropertyHolderData")) {
            (void)data->FindOrAdd("NoSerializeNPC");
            (void)data->FindOrAdd("NoSerializePet");
        }
        for (const SerializeEntry& e : data->entries) entries.emplace_back(e.key, e.value);
    }
    // Runs even when the object has no scene data; Init then gets an empty list.
    PlayerDataSerializeUtil::Init(entries);
}

}  // namespace battle::level
