#pragma once
// A level scene read from its file, made ready for the simulation before the lockstep starts.
//
// Simulated positions are fixed-point and not part of a file, so every simulated object takes
// the x and y of its engine transform, read in whole thousandths of a unit: a file gives the
// same number to every peer, and the rounding keeps it from depending on float arithmetic.
// The scene's data (the SceneSerializeData of a root, "SceneData" in the demo scenes) moves to
// the trigger manager's object, where the level flow reads it.

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace battle::level {

void PrepareLevelScene(const std::vector<engine::GameObject*>& roots, engine::GameObject& managerObject);

// The string of a key of the scene's data on the manager's object ("GameMode", "BGM", the
// factor keys); empty when absent. HasSceneData: the key is there at all, whatever its value.
[[nodiscard]] std::string SceneDataOf(const engine::GameObject& managerObject, const std::string& key);
[[nodiscard]] bool HasSceneData(const engine::GameObject& managerObject, const std::string& key);

// The scene's "NextScene" value on the manager's object; empty when there is none (the last level).
[[nodiscard]] std::string NextSceneOf(const engine::GameObject& managerObject);

// The rules of the player data this scene carries, from the scene's data on the manager's object
// (none: everything travels). A scene without the holder's data gets "NoSerializeNPC" and
// "NoSerializePet" added to its data, for the NPCs and pets that read them.
void InitPlayerDataSerialize(engine::GameObject& managerObject);

}  // namespace battle::level
