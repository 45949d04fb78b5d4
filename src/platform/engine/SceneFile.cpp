/*
 * Turns JSON text into objects in the world's template space in two passes. BuildObject walks the
 * document depth first, creates the objects with their components, and records the ids and each
 * component's "fields" block. ApplyFields then reads those blocks once every id in the file is
 * known, so a field may refer to an object that comes later. The recorded blocks point into the
 * parsed document, which must stay alive and unchanged until ApplyFields returns. When either pass
 * throws, the entry points discard the roots built so far and rethrow.
 */
#include "platform/engine/SceneFile.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace engine {
namespace {

using nlohmann::json;

// Holds the state of one file's build; ids and postponed fields are not reset, so each file takes
// a Builder of its own. It is also the FieldContext given to the field readers, which is how they
// reach the ids.
class Builder final : public FieldContext {
public:
    Builder(World& world, std::string_view file) : world_(world), file_(file) {}

    // Null for an unknown id: the place in the file is not known here, so the caller has to report
    // it. Before BuildObject has gone through the whole document, an id further down counts as
    // unknown too.
    Object* Resolve(const std::string& id) const override {
        const auto it = ids_.find(id);
        return it == ids_.end() ? nullptr : it->second;
    }
    // A linear search by address; an object whose entry gave no "id" yields nullopt.
    std::optional<std::string> IdOf(const Object& object) const override {
        for (const auto& [id, go] : ids_) {
            if (go == &object) return id;
        }
        return std::nullopt;
    }

    // An empty `where` stands for the file as a whole: Fail("", "x") on a.json reads "a.json: x".
    // Being noreturn, it lets callers use a value right after its check, and lets Parse end
    // without a return.
    [[noreturn]] void Fail(const std::string& where, const std::string& problem) const {
        throw ContentError(file_ + ": " + (where.empty() ? "" : where + ": ") + problem);
    }

    json Parse(std::string_view text) const {
        try {
            return json::parse(text);
        } catch (const json::parse_error& e) {
            Fail("", std::string("not valid JSON: ") + e.what());
        }
    }

    // Objects nest this deep at most: deeper files would overflow the stack of every walk of the
    // hierarchy (building, activation, destroy).
    static constexpr int kMaxDepth = 256;

    // Depth counts from 1 at a root, so level 256 is still built and level 257 fails.
    GameObject& BuildObject(const json& j, GameObject* parent, int depth) {
        static const std::set<std::string> keys = {"name", "id", "active", "layer", "tag", "transform", "components", "children"};
        // Names the place by the parent, since this object's own name may be missing or not a
        // string.
        const auto at = [&] { return parent ? "object under \"" + PathOf(*parent) + "\"" : std::string("root object"); };
        if (depth > kMaxDepth) {
            Fail(at(), "objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        if (!j.is_object()) Fail(at(), "expected an object, got " + detail::JsonKind(j));
        const auto name = j.find("name");
        if (name == j.end() || !name->is_string()) Fail(at(), "needs a \"name\" string");
        for (const auto& [key, value] : j.items()) {
            if (!keys.contains(key)) {
                // The object does not exist yet, so PathOf can only give the parent's part and the
                // name is added by hand.
                const std::string path = parent ? PathOf(*parent) + "/" + name->get<std::string>() : name->get<std::string>();
                Fail("object \"" + path + "\"", "unknown key \"" + key + "\"");
            }
        }

        GameObject& go = world_.CreateTemplate(name->get<std::string>());
        // Built only when something fails: a path per level would make deep files quadratic.
        const auto where = [&go] { return "object \"" + PathOf(go) + "\""; };
        // Attached before the transform is read, because the file's values are local to the
        // parent; false leaves the local values as they are instead of adjusting them to hold the
        // world position.
        if (parent) {
            go.SetParent(parent, false);
        } else {
            // Only roots are listed: Discard reaches the children through them.
            roots_.push_back(&go);
        }

        if (const auto id = j.find("id"); id != j.end()) {
            if (!id->is_string() || id->get<std::string>().empty()) Fail(where(), "\"id\" must be a non-empty string");
            // emplace leaves the first entry in place and reports the second. The map spans all
            // roots of the file, so ids must differ across them as well.
            if (!ids_.emplace(id->get<std::string>(), &go).second) Fail(where(), "id \"" + id->get<std::string>() + "\" is used twice");
        }
        if (const auto tag = j.find("tag"); tag != j.end()) {
            if (!tag->is_string()) Fail(where(), "\"tag\" must be a string");
            go.SetTag(tag->get<std::string>());
        }
        if (const auto layer = j.find("layer"); layer != j.end()) {
            // Compared as long long before narrowing to int: 4294967296 would otherwise become 0
            // and pass. A layer written as 3.0 is a float to the parser and is refused.
            if (!layer->is_number_integer() || layer->get<long long>() < 0 || layer->get<long long>() >= kLayerCount) {
                Fail(where(), "\"layer\" must be an integer from 0 to 31");
            }
            go.SetLayer(layer->get<int>());
        }
        if (const auto transform = j.find("transform"); transform != j.end()) ReadTransform(go, *transform);
        if (const auto components = j.find("components"); components != j.end()) {
            if (!components->is_array()) Fail(where(), "\"components\" must be a list");
            for (std::size_t i = 0; i < components->size(); ++i) ReadComponent(go, (*components)[i], i);
        }
        if (const auto children = j.find("children"); children != j.end()) {
            if (!children->is_array()) Fail(where(), "\"children\" must be a list");
            for (const json& child : *children) BuildObject(child, &go, depth + 1);
        }
        if (const auto active = j.find("active"); active != j.end()) {
            if (!active->is_boolean()) Fail(where(), "\"active\" must be true or false");
            go.SetActive(active->get<bool>());
        }
        return go;
    }

    void ApplyFields() {
        for (const Pending& p : pending_) {
            // nlohmann::json keeps an object's keys sorted, so a component's fields are read in
            // key order, not in the order they are written.
            for (const auto& [key, value] : p.fields->items()) {
                // ReadComponent has already looked up each key, which is why the result is used
                // without a null check; anything else that fills pending_ must do the same.
                const Field<Component>* field = p.component->Type().Fields().Find(key);
                try {
                    field->Read(*p.component, value, this);
                } catch (const FieldError& e) {
                    Fail(ComponentWhere(p.component->GetGameObject(), p.index, p.component->Type().Name()) + ", field \"" +
                             key + "\"",
                         e.what());
                }
            }
        }
    }

    // Removes everything built so far (templates: no callbacks run).
    void Discard() {
        for (GameObject* root : roots_) world_.DestroyImmediate(*root);
        roots_.clear();
    }

    const std::vector<GameObject*>& Roots() const { return roots_; }

private:
    // A component's "fields" block put off until all ids are known. `fields` points into the
    // parsed document and does not own it.
    struct Pending {
        Component* component;
        const json* fields;
        std::size_t index;  // in the file's component list
    };

    // "a/b/c": the names from the root down, built from the parent links.
    static std::string PathOf(const GameObject& go) {
        std::vector<const std::string*> names;
        for (const GameObject* o = &go; o; o = o->Parent()) names.push_back(&o->Name());
        std::string path;
        // The names were collected from the object upwards, so they are joined in reverse: c, b, a
        // gives "a/b/c".
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            if (!path.empty()) path += '/';
            path += **it;
        }
        return path;
    }

    // Reads like: object "Ship/Gun", component 1 (Health). The index counts from 0.
    static std::string ComponentWhere(const GameObject& go, std::size_t index, const std::string& typeName) {
        return "object \"" + PathOf(go) + "\", component " + std::to_string(index) + " (" + typeName + ")";
    }

    void ReadTransform(GameObject& go, const json& t) {
        const std::string where = "object \"" + PathOf(go) + "\"";
        if (!t.is_object()) Fail(where, "\"transform\" must be an object");
        Transform& tr = go.GetTransform();
        for (const auto& [key, value] : t.items()) {
            Vector3 v;
            try {
                // The value is read before the key is looked at, so an unknown key with a
                // malformed value is reported for its value. No context is passed, as a vector
                // refers to no id.
                FieldTraits<Vector3>::Read(v, value, nullptr);
            } catch (const FieldError& e) {
                Fail(where + ", transform \"" + key + "\"", e.what());
            }
            if (key == "position") {
                tr.SetLocalPosition(v);
            } else if (key == "rotation") {
                tr.SetLocalEulerAngles(v);
            } else if (key == "scale") {
                tr.SetLocalScale(v);
            } else {
                Fail(where + ", transform", "unknown key \"" + key + "\"");
            }
        }
    }

    void ReadComponent(GameObject& go, const json& c, std::size_t index) {
        const auto at = [&] { return "object \"" + PathOf(go) + "\", component " + std::to_string(index); };
        if (!c.is_object()) Fail(at(), "expected an object, got " + detail::JsonKind(c));
        const auto type = c.find("type");
        if (type == c.end() || !type->is_string()) Fail(at(), "needs a \"type\" string");
        const std::string typeName = type->get<std::string>();
        const std::string where = ComponentWhere(go, index, typeName);
        for (const auto& [key, value] : c.items()) {
            if (key != "type" && key != "enabled" && key != "fields") Fail(where, "unknown key \"" + key + "\"");
        }
        const ComponentType* componentType = ComponentRegistry::Global().Find(typeName);
        if (!componentType) Fail(where, "unknown component class \"" + typeName + "\"");
        // An object already has its transform, which ReadTransform fills in, so a second one must
        // not be added here.
        if (componentType->Id() == std::type_index(typeid(Transform))) {
            Fail(where, "the transform is given by the object's \"transform\", not as a component");
        }
        Component& component = go.AddComponent(*componentType);
        if (const auto enabled = c.find("enabled"); enabled != c.end()) {
            // Only a Behaviour carries the enabled flag; for other components the cast gives null
            // and the key is an error, not ignored.
            auto* behaviour = dynamic_cast<Behaviour*>(&component);
            if (!behaviour) Fail(where, "\"enabled\" is given but " + typeName + " has no enabled flag");
            if (!enabled->is_boolean()) Fail(where, "\"enabled\" must be true or false");
            behaviour->SetEnabled(enabled->get<bool>());
        }
        if (const auto fields = c.find("fields"); fields != c.end()) {
            if (!fields->is_object()) Fail(where, "\"fields\" must be an object");
            for (const auto& [key, value] : fields->items()) {
                // Field names can be checked now, but values have to wait: they may hold ids not
                // yet read.
                if (!componentType->Fields().Find(key)) Fail(where, "unknown field \"" + key + "\"");
            }
            pending_.push_back({&component, &*fields, index});
        }
    }

    World& world_;
    std::string file_;
    std::map<std::string, GameObject*> ids_;
    std::vector<Pending> pending_;
    std::vector<GameObject*> roots_;
};

}  // namespace

GameObject& BuildTemplate(World& world, std::string_view text, std::string_view fileName) {
    Builder builder(world, fileName);
    try {
        // Declared in the same block as ApplyFields so that the pending pointers into it stay
        // valid.
        const json doc = builder.Parse(text);
        GameObject& root = builder.BuildObject(doc, nullptr, 1);
        builder.ApplyFields();
        return root;
    } catch (...) {
        builder.Discard();
        throw;
    }
}

std::vector<GameObject*> BuildSceneObjects(World& world, std::string_view text, std::string_view fileName) {
    Builder builder(world, fileName);
    try {
        const json doc = builder.Parse(text);
        if (!doc.is_object()) builder.Fail("", "a scene file is an object with \"objects\"");
        for (const auto& [key, value] : doc.items()) {
            if (key != "objects") builder.Fail("", "unknown key \"" + key + "\"");
        }
        const auto objects = doc.find("objects");
        if (objects == doc.end() || !objects->is_array()) builder.Fail("", "needs an \"objects\" list");
        // All roots are built before any field is read, so objects may refer to each other across
        // roots. An empty list gives an empty result.
        for (const json& object : *objects) builder.BuildObject(object, nullptr, 1);
        builder.ApplyFields();
        return builder.Roots();
    } catch (...) {
        builder.Discard();
        throw;
    }
}

}  // namespace engine
