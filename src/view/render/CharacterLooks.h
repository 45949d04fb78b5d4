#pragma once
// The looks of characters: the render template of each property row (its "Render" child with
// the main sprite and its animator, its height tracker, its sorter and its render controller),
// the animator controllers (its own and its skins') and the placeholder sprites they show, read
// from one JSON asset ("Assets.Resources.View.Looks.json"; docs/content.md). A character made on a peer with
// presentation gets its look at its creation step; a headless peer never calls this.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Animator.h"
#include "platform/render/Sprite.h"

namespace battle {
class PropertyHolder;
}

namespace view {

struct CharacterLook {
    std::string controller = "AnimatorCharacterRenderController";
    std::string animator;       // controller name
    std::string sprite;         // first sprite
    float scale = 1.0f;
    // The animator controllers of its skins (resource names the skin rows give). A look with
    // skins puts a PlayerSkinController on the character.
    std::vector<std::string> skins;
};

class CharacterLooks {
public:
    // Reads the asset's text; std::invalid_argument naming the fault.
    static void Load(const std::string& json);
    static void Clear();
    // Paints and registers the placeholder sprites listed under "sprites" of a looks document.
    static void LoadSprites(const std::string& json);
    [[nodiscard]] static const CharacterLook* Find(const std::string& propertyRow);
    // Builds the look on a fresh character; false when its row has none. The character's
    // hub is joined by the render controller; a look with skins also gets the skin controller
    // that the hub's synced start dresses in the player's skin.
    static bool Dress(battle::PropertyHolder& holder);
    // The classes, the layers, the skill events and the creation hook: what a peer that draws
    // needs before its characters are made.
    static void Install();
    // Which characters get a look (all when empty): one process may hold a peer that draws
    // beside one that does not.
    static inline std::function<bool(battle::PropertyHolder&)> dressFilter;
    static void Uninstall();
};

}  // namespace view
