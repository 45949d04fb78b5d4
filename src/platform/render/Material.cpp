/*
 * Resolves shader parameters by searching a material's own maps first and the process-wide maps
 * second. Floats, colours and vectors live in separate maps, so one key can hold a value of each
 * type.
 */
#include "platform/render/Material.h"

namespace engine {
namespace {

struct Globals {
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;
    std::map<std::string, Vector4> vectors;
};

// Built on first use, so globals can be set even during static initialisation.
Globals& G() {
    static Globals g;
    return g;
}

template <class M, class V>
V Lookup(const M& own, const M& global, const std::string& key, V fallback) {
    // Presence decides, not the value: an own 0 still hides a global 1.
    if (auto it = own.find(key); it != own.end()) return it->second;
    if (auto it = global.find(key); it != global.end()) return it->second;
    return fallback;
}

}  // namespace

// Looks at the material's own values; a key set only globally yields false although its getter
// returns the global value.
bool Material::HasProperty(const std::string& key) const {
    return floats_.contains(key) || colors_.contains(key) || vectors_.contains(key) || textures_.contains(key);
}

float Material::GetFloat(const std::string& key, float fallback) const { return Lookup(floats_, G().floats, key, fallback); }
Color Material::GetColor(const std::string& key, Color fallback) const { return Lookup(colors_, G().colors, key, fallback); }
Vector4 Material::GetVector(const std::string& key, Vector4 fallback) const {
    return Lookup(vectors_, G().vectors, key, fallback);
}
// Textures have no global level, so a missing key gives null.
std::shared_ptr<const Texture> Material::GetTexture(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::SetGlobalFloat(const std::string& key, float v) { G().floats[key] = v; }
void Material::SetGlobalColor(const std::string& key, Color v) { G().colors[key] = v; }
void Material::SetGlobalVector(const std::string& key, Vector4 v) { G().vectors[key] = v; }
std::optional<float> Material::GlobalFloat(const std::string& key) {
    auto it = G().floats.find(key);
    if (it == G().floats.end()) return std::nullopt;
    return it->second;
}
void Material::ClearGlobals() { G() = Globals{}; }

}  // namespace engine
