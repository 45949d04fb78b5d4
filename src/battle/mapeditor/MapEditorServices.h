#pragma once
// What the map-editor markers need of the subsystems above them: the match's character
// replacement of object-template ids and the account's worn pet. Templates are loaded through
// the level's LevelServices::LoadTemplate. The defaults change nothing and wear no pet.
// Implementations answer alike on every peer: they are called inside the simulation.

#include <string>

namespace battle::mapeditor {

class MapEditorServices {
public:
    virtual ~MapEditorServices() = default;
    static MapEditorServices& Get();
    // nullptr restores the defaults.
    static void Set(MapEditorServices* services);

    // The object-template id after the match's replacement map (the id itself when not replaced).
    virtual std::string GetCharacterPrefabInitReplace(const std::string& id) { return id; }
    // Whether the account's pet list has this pet worn (owned or not).
    virtual bool IsPetWorn(const std::string& petId) {
        (void)petId;
        return false;
    }
};

}  // namespace battle::mapeditor
