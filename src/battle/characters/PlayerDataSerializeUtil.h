#pragma once
// Which parts of a player character travel to the next level, as the scene's data says, and the
// character's carried text: every part that carries state writes its own keys into one
// dictionary, which becomes the text of PlayerDataText.h.
//
// The scene's entries: "NoSerializePropertyHolderData" (nothing travels by default; stars,
// diamonds, crystals and materials still do), "PropertyHolderSerialize" / "PropertyHolderNoSerialize"
// (a key, by name, that travels anyway / never travels), "NoSerializeNPC" (the NPC keys 6 and 7
// stay behind). The rules hold from Init (the scene's match manager made) to Clean.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/characters/CharacterServices.h"
#include "battle/characters/PropertyHolder.h"

namespace engine {
class GameObject;
}

namespace battle {

class PlayerDataSerializeUtil {
public:
    // One entry of the scene's data: key and string (none for an entry with only its key).
    using SceneEntry = std::pair<std::string, std::optional<std::string>>;

    // Reads the rules. A "PropertyHolderSerialize" or "PropertyHolderNoSerialize" value that
    // names no key throws std::invalid_argument, and the rules are left as they were.
    static void Init(const std::vector<SceneEntry>& sceneData);
    // Nothing travels by default any more; the "NoSerializeNPC" flag stays.
    static void Clean();

    [[nodiscard]] static bool CheckNeedSerialize(SerializeKey key);
    [[nodiscard]] static bool CheckNeedSerialize(int key) { return CheckNeedSerialize(static_cast<SerializeKey>(key)); }
    // Whether the key is read in this scene; data: the dictionary's value when it is read and there.
    [[nodiscard]] static bool CheckNeedDeserialize(SerializeKey key, const PlayerDataMap& dic, std::optional<std::string>& data);

    // The character's text. carried (may be null): the dictionary of the level before, whose
    // entries no part writes now stay; it is updated in place.
    static std::string Serialize(engine::GameObject& character, PlayerDataMap* carried);
    // Hands the keys this scene reads to the character's parts.
    static void Deserialize(engine::GameObject& character, const PlayerDataMap* dic);

    // The key of a name, ignoring letter case; none for an unknown name.
    [[nodiscard]] static std::optional<SerializeKey> KeyNamed(std::string_view name);

    [[nodiscard]] static bool IsSerialize() { return isSerialize_; }

private:
    static inline bool isSerialize_ = false;
    static inline bool noSerializeNPC_ = false;
    static inline std::set<SerializeKey> specialSerializeSet_;
    static inline std::set<SerializeKey> specialNoSerializeSet_;
};

}  // namespace battle
