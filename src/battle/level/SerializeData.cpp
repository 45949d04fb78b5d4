/*
 * Keeps small keyed lists on scene objects and reads them back by linear search. Keys may repeat:
 * the single lookups and SetValue work on the first match, while Set and SetObjects append without
 * looking for an existing key. Objects are held as Refs, so readers must reckon with ones that are
 * gone. The scene's own component is cached when it awakes and otherwise found by name. The field
 * functions at the end move entries to and from JSON and remap their object references.
 */
#include "battle/level/SerializeData.h"

#include "config/core/BaseTypeTranslate.h"
#include "platform/engine/Logger.h"
#include "platform/engine/ScratchList.h"
#include "platform/engine/World.h"
#include "sim/lockstep/TDFollowTransform2D.h"

#include <stdexcept>

namespace battle::level {

void SerializeData::DescribeFields(engine::FieldList<SerializeData>& f) { f.Add("entries", &SerializeData::entries); }

// Hands the list's storage back for reuse; Set and SetObjects borrow room before they append.
SerializeData::~SerializeData() { engine::ReturnRoom(entries); }

SerializeData& SerializeData::Set(std::string key, std::string value) {
    engine::BorrowRoom(entries);
    entries.push_back({std::move(key), std::move(value), std::nullopt});
    return *this;
}

SerializeData& SerializeData::SetObjects(std::string key, const std::vector<engine::GameObject*>& objects) {
    std::vector<engine::Ref<engine::GameObject>> refs;
    refs.reserve(objects.size());
    for (engine::GameObject* o : objects) refs.emplace_back(o);
    engine::BorrowRoom(entries);
    entries.push_back({std::move(key), std::nullopt, std::move(refs)});
    return *this;
}

SerializeEntry* SerializeData::Find(std::string_view key) {
    for (auto& e : entries) {
        // The pointer goes into the vector, so it holds only until an entry is added or removed.
        // The same is true of what FindText, FindAll and FindOrAdd return.
        if (e.key == key) return &e;
    }
    return nullptr;
}

const SerializeEntry* SerializeData::Find(std::string_view key) const {
    // The cast only shares the search: the other overload changes nothing, and the result is const
    // again.
    return const_cast<SerializeData*>(this)->Find(key);
}

std::optional<std::string> SerializeData::FindValue(std::string_view key) const {
    const SerializeEntry* e = Find(key);
    // An entry that has only objects counts as having no string, even if a later entry of the same
    // key has one.
    if (!e || !e->value) return std::nullopt;
    return e->value;
}

const std::string* SerializeData::FindText(std::string_view key) const {
    const SerializeEntry* e = Find(key);
    return e && e->value ? &*e->value : nullptr;
}

std::optional<int> SerializeData::FindInt(std::string_view key) const {
    const auto value = FindValue(key);
    if (!value || value->empty()) return std::nullopt;
    int out = 0;
    if (config::BaseTypeTranslate::TryInt(*value, out)) return out;
    engine::Logger::Error(GetGameObject().Name() + ": \"" + std::string(key) + "\" is not a whole number: \"" + *value + "\"");
    return std::nullopt;
}

std::optional<std::vector<engine::GameObject*>> SerializeData::FindObjs(std::string_view key) const {
    const SerializeEntry* e = Find(key);
    if (!e || !e->objects) return std::nullopt;
    std::vector<engine::GameObject*> out;
    for (const auto& r : *e->objects) {
        // Gone objects are left out, so positions can shift and the list may be empty though the
        // key has an array. FindObjArray keeps the slots instead.
        if (engine::GameObject* o = r.Get()) out.push_back(o);
    }
    return out;
}

SerializeEntry& SerializeData::FindOrAdd(std::string_view key) {
    if (SerializeEntry* e = Find(key)) return *e;
    entries.push_back({std::string(key), std::nullopt, std::nullopt});
    return entries.back();
}

std::vector<SerializeEntry*> SerializeData::FindAll(std::string_view key) {
    return FindAll([key](const SerializeEntry& e) { return e.key == key; });
}

std::vector<SerializeEntry*> SerializeData::FindAll(const std::function<bool(const SerializeEntry&)>& take) {
    std::vector<SerializeEntry*> out;
    for (auto& e : entries) {
        if (take(e)) out.push_back(&e);
    }
    return out;
}

void SerializeData::SetValue(std::string_view key, std::string value) {
    if (SerializeEntry* e = Find(key)) {
        // Replaces only the string: objects of this entry and later entries with the same key stay
        // as they are.
        e->value = std::move(value);
        return;
    }
    entries.push_back({std::string(key), std::move(value), std::nullopt});
}

std::optional<std::vector<engine::GameObject*>> SerializeData::FindObjArray(std::string_view key) const {
    const SerializeEntry* e = Find(key);
    if (!e || !e->objects || e->objects->empty()) return std::nullopt;
    std::vector<engine::GameObject*> out;
    // Gone objects stay in as null, so index i still matches stored slot i; callers must test each
    // pointer.
    for (const auto& r : *e->objects) out.push_back(r.Get());
    return out;
}

namespace {
engine::Ref<SceneSerializeData> sceneInstance;
}

SceneSerializeData& SceneSerializeData::Instance() {
    // An emptied Ref falls through to the search by name, which also serves calls made before the
    // component's Awake.
    if (SceneSerializeData* s = sceneInstance.Get()) return *s;
    engine::World* world = engine::World::TryCurrent();
    engine::GameObject* o = world ? world->Find("SceneSerializeData") : nullptr;
    SceneSerializeData* data = o ? o->GetComponent<SceneSerializeData>() : nullptr;
    if (!data) throw std::runtime_error("the scene has no SceneSerializeData object");
    sceneInstance = data;
    return *data;
}

void SceneSerializeData::Awake() { sceneInstance = this; }

void SceneSerializeData::OnDestroy() {
    // Clears the cache only if it still points here, so a component that awoke later stays
    // registered when an older one is destroyed.
    if (sceneInstance.Get() == this) sceneInstance = nullptr;
}

sim::TDFollowTransform2D* FindSkillHitTransform(const engine::GameObject* user, int collisionType, const std::string& transformName) {
    if (user == nullptr) return nullptr;
    std::string name = transformName;
    if (name.empty()) name = collisionType == 2 ? "HitCircleCenter" : collisionType == 1 ? "HitCenter" : "HitRectCenter";
    for (std::size_t i = 0; i < user->ChildCount(); ++i) {
        engine::GameObject& child = user->Child(i);
        // The first child of that name settles the result: if it has no follower, null is returned
        // and the user's data is not searched.
        if (child.Name() == name) return child.GetComponent<sim::TDFollowTransform2D>();
    }
    if (const auto* data = user->GetComponent<SerializeData>()) {
        // FindObjs leaves out gone objects, so front() is the first live one and can be used
        // without a null test.
        if (auto objects = data->FindObjs(name); objects && !objects->empty()) {
            return objects->front()->GetComponent<sim::TDFollowTransform2D>();
        }
    }
    return nullptr;
}

}  // namespace battle::level

namespace engine {

using battle::level::SerializeEntry;
using ObjectRefs = std::vector<Ref<GameObject>>;

void FieldTraits<SerializeEntry>::Read(SerializeEntry& v, const nlohmann::json& in, const FieldContext* c) {
    if (!in.is_object()) detail::ThrowExpected("an object with \"key\"", in);
    // Fills a local entry and moves it over at the end, so a read that throws leaves v unchanged.
    SerializeEntry out;
    for (const auto& [name, value] : in.items()) {
        if (name == "key") {
            FieldTraits<std::string>::Read(out.key, value, c);
        } else if (name == "value") {
            // emplace() makes the optional present, so an empty string in the file remains
            // distinct from no "value" at all.
            FieldTraits<std::string>::Read(out.value.emplace(), value, c);
        } else if (name == "objects") {
            try {
                FieldTraits<ObjectRefs>::Read(out.objects.emplace(), value, c);
            } catch (const FieldError& e) {
                throw FieldError(std::string("\"objects\": ") + e.what());
            }
        } else {
            // Refusing unknown names makes a misspelt key in a data file fail at load instead of
            // being ignored.
            throw FieldError("unknown key \"" + name + "\" (expected \"key\", \"value\" or \"objects\")");
        }
    }
    if (!in.contains("key")) throw FieldError("an entry needs a \"key\"");
    v = std::move(out);
}

nlohmann::json FieldTraits<SerializeEntry>::Write(const SerializeEntry& v, const FieldContext* c) {
    nlohmann::json out = {{"key", v.key}};
    // Absent parts are not written, so Read gets back the same present and missing parts.
    if (v.value) out["value"] = *v.value;
    if (v.objects) out["objects"] = FieldTraits<ObjectRefs>::Write(*v.objects, c);
    return out;
}

void FieldTraits<SerializeEntry>::Remap(SerializeEntry& v, const ObjectMap& m) {
    // Only the object references depend on the map; key and string need no change.
    if (v.objects) FieldTraits<ObjectRefs>::Remap(*v.objects, m);
}

}  // namespace engine
