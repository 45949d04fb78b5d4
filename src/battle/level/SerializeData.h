#pragma once
// Key-to-value data components of level objects: the level editor's data of a trigger or
// spawner (BuilderCreateSerializeData), an object's own data (SerializeData) and the scene's
// data (SceneSerializeData). Values are strings or arrays of scene objects; entries keep their
// insertion order, which is the order the editor wrote them in.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace battle::level {

struct SerializeEntry {
    std::string key;
    std::optional<std::string> value;
    std::optional<std::vector<engine::Ref<engine::GameObject>>> objects;
};

class SerializeData : public engine::Behaviour {
public:
    // In a file: "entries": [{"key": "AIBornConfig", "value": "AIBorn_1"},
    //                        {"key": "PropertyHolderKey", "objects": ["spawner"]}, ...].
    static void DescribeFields(engine::FieldList<SerializeData>& f);

    std::vector<SerializeEntry> entries;

    SerializeData& Set(std::string key, std::string value);
    SerializeData& SetObjects(std::string key, const std::vector<engine::GameObject*>& objects);

    // The first entry of the key, or null.
    [[nodiscard]] SerializeEntry* Find(std::string_view key);
    [[nodiscard]] const SerializeEntry* Find(std::string_view key) const;
    // The string of the first entry of the key; none when the key or its string is missing.
    [[nodiscard]] std::optional<std::string> FindValue(std::string_view key) const;
    // The whole number of the key's string; none when the key or its string is missing or
    // empty. A string that is not a whole number (such as "2m" or a word) gives none too,
    // after an error naming the object, the key and the string.
    [[nodiscard]] std::optional<int> FindInt(std::string_view key) const;
    // The live objects of the key's array, in order (none when the key has no array).
    [[nodiscard]] std::optional<std::vector<engine::GameObject*>> FindObjs(std::string_view key) const;
};

class BuilderCreateSerializeData final : public SerializeData {
public:
    static void DescribeFields(engine::FieldList<BuilderCreateSerializeData>& f) { f.Inherit<SerializeData>(); }
};
class SceneSerializeData final : public SerializeData {
public:
    static void DescribeFields(engine::FieldList<SceneSerializeData>& f) { f.Inherit<SerializeData>(); }
};

}  // namespace battle::level

namespace engine {

// One entry: {"key": k, "value": "text"} or {"key": k, "objects": [object ids]}; both may be
// given, and an entry with neither carries only its key.
template <>
struct FieldTraits<battle::level::SerializeEntry> {
    static constexpr std::string_view Name = "data entry";
    static void Read(battle::level::SerializeEntry& v, const nlohmann::json& in, const FieldContext* c);
    static nlohmann::json Write(const battle::level::SerializeEntry& v, const FieldContext* c);
    static void Remap(battle::level::SerializeEntry& v, const ObjectMap& m);
};

}  // namespace engine
