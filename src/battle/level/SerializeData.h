#pragma once
// Key-to-value data components of level objects: the level editor's data of a trigger or
// spawner (BuilderCreateSerializeData), an object's own data (SerializeData) and the scene's
// data (SceneSerializeData). Values are strings or arrays of scene objects; entries keep their
// insertion order, which is the order the editor wrote them in.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace sim {
class TDFollowTransform2D;
}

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

    // A gone object's list keeps its storage for the next one set (a drop's tag).
    ~SerializeData() override;

    std::vector<SerializeEntry> entries;

    SerializeData& Set(std::string key, std::string value);
    SerializeData& SetObjects(std::string key, const std::vector<engine::GameObject*>& objects);

    // The first entry of the key, or null.
    [[nodiscard]] SerializeEntry* Find(std::string_view key);
    [[nodiscard]] const SerializeEntry* Find(std::string_view key) const;
    // The string of the first entry of the key; none when the key or its string is missing.
    [[nodiscard]] std::optional<std::string> FindValue(std::string_view key) const;
    // The stored text itself, without a copy; null when the key or its value is missing.
    [[nodiscard]] const std::string* FindText(std::string_view key) const;
    // The whole number of the key's string; none when the key or its string is missing or
    // empty. A string that is not a whole number (such as "2m" or a word) gives none too,
    // after an error naming the object, the key and the string.
    [[nodiscard]] std::optional<int> FindInt(std::string_view key) const;
    // The live objects of the key's array, in order (none when the key has no array).
    [[nodiscard]] std::optional<std::vector<engine::GameObject*>> FindObjs(std::string_view key) const;

    // The first entry of the key, appended with only its key when there is none.
    SerializeEntry& FindOrAdd(std::string_view key);
    // Every entry of the key (or that the predicate takes), in list order.
    [[nodiscard]] std::vector<SerializeEntry*> FindAll(std::string_view key);
    [[nodiscard]] std::vector<SerializeEntry*> FindAll(const std::function<bool(const SerializeEntry&)>& take);
    // Sets the string of the key's first entry; appends an entry when there is none.
    void SetValue(std::string_view key, std::string value);
    // The first object of the key's first entry (none without one); for a component type, that
    // object's component of the type (none when it has none).
    template <class T>
    [[nodiscard]] T* FindObj(std::string_view key) const {
        const SerializeEntry* e = Find(key);
        if (!e || !e->objects || e->objects->empty()) return nullptr;
        engine::GameObject* o = e->objects->front().Get();
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            return o;
        } else {
            return o ? o->GetComponent<T>() : nullptr;
        }
    }
    // The key's first entry's objects, one slot per stored object (null where it is gone); none
    // when the key has no entry, no array or an empty one.
    [[nodiscard]] std::optional<std::vector<engine::GameObject*>> FindObjArray(std::string_view key) const;
};

class BuilderCreateSerializeData final : public SerializeData {
public:
    static void DescribeFields(engine::FieldList<BuilderCreateSerializeData>& f) { f.Inherit<SerializeData>(); }
};
class SceneSerializeData final : public SerializeData {
public:
    static void DescribeFields(engine::FieldList<SceneSerializeData>& f) { f.Inherit<SerializeData>(); }
    // The scene's data: the cached one, else the component of the scene object named
    // "SceneSerializeData" (std::runtime_error when the scene has none).
    static SceneSerializeData& Instance();

protected:
    void Awake() override;
    void OnDestroy() override;
};

// The process-wide settings: the instance made last.
class GlobalSerializeData final : public SerializeData {
public:
    static void DescribeFields(engine::FieldList<GlobalSerializeData>& f) { f.Inherit<SerializeData>(); }
    static GlobalSerializeData* Instance() { return instance_.Get(); }

protected:
    void Awake() override { instance_ = this; }

private:
    static inline engine::Ref<GlobalSerializeData> instance_;
};

// The user's hit-centre follower: its child named transformName, or when that is empty
// "HitCircleCenter" (collision type 2), "HitCenter" (1) or "HitRectCenter" (any other); failing
// a child, the object of that name in the user's data; null when neither has a follower.
sim::TDFollowTransform2D* FindSkillHitTransform(const engine::GameObject* user, int collisionType, const std::string& transformName);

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
