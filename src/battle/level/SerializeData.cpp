#include "battle/level/SerializeData.h"

namespace battle::level {

SerializeData& SerializeData::Set(std::string key, std::string value) {
    entries.push_back({std::move(key), std::move(value), std::nullopt});
    return *this;
}

SerializeData& SerializeData::SetObjects(std::string key, const std::vector<engine::GameObject*>& objects) {
    std::vector<engine::Ref<engine::GameObject>> refs;
    refs.reserve(objects.size());
    for (engine::GameObject* o : objects) refs.emplace_back(o);
    entries.push_back({std::move(key), std::nullopt, std::move(refs)});
    return *this;
}

SerializeEntry* SerializeData::Find(std::string_view key) {
    for (auto& e : entries) {
        if (e.key == key) return &e;
    }
    return nullptr;
}

const SerializeEntry* SerializeData::Find(std::string_view key) const {
    return const_cast<SerializeData*>(this)->Find(key);
}

std::optional<std::string> SerializeData::FindValue(std::string_view key) const {
    const SerializeEntry* e = Find(key);
    if (!e || !e->value) return std::nullopt;
    return e->value;
}

std::optional<std::vector<engine::GameObject*>> SerializeData::FindObjs(std::string_view key) const {
    const SerializeEntry* e = Find(key);
    if (!e || !e->objects) return std::nullopt;
    std::vector<engine::GameObject*> out;
    for (const auto& r : *e->objects) {
        if (engine::GameObject* o = r.Get()) out.push_back(o);
    }
    return out;
}

}  // namespace battle::level
