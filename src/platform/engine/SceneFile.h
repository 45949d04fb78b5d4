#pragma once
// Templates and scenes as JSON files (the format is in docs/content.md).
//
// Building happens in the World's template space: objects made here take no part in the
// lifecycle until Instantiate or a scene load brings them in. A file that is not valid JSON, has
// an unknown key, names an unknown component class or field, gives a value of the wrong type,
// repeats an id or refers to an unknown one throws ContentError with the file's name, the place
// in the file and the problem; nothing built from it is left behind.

#include <stdexcept>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class World;

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One object (with its children) from a template file.
GameObject& BuildTemplate(World& world, std::string_view json, std::string_view fileName);
// The root objects of a scene file, in file order.
std::vector<GameObject*> BuildSceneObjects(World& world, std::string_view json, std::string_view fileName);

}  // namespace engine
