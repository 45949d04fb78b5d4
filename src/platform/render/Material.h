#pragma once
// Materials: named shader parameters (floats, colours, vectors, textures) on one material, and
// global parameters every material sees unless it sets its own. Renderers share a material
// or hold their own copy; the window backend reads the tint ("_Color") and "_Alpha".

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/render/Sprite.h"

namespace engine {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(const Vector4&, const Vector4&) = default;
};

class Material {
public:
    explicit Material(std::string shaderName = "Sprites/Default") : shader_(std::move(shaderName)) {}

    const std::string& ShaderName() const { return shader_; }
    std::string name;

    void SetFloat(const std::string& key, float v) { floats_[key] = v; }
    void SetColor(const std::string& key, Color v) { colors_[key] = v; }
    void SetVector(const std::string& key, Vector4 v) { vectors_[key] = v; }
    void SetTexture(const std::string& key, std::shared_ptr<const Texture> t) { textures_[key] = std::move(t); }
    bool HasProperty(const std::string& key) const;
    // The material's own value, else the global one, else the fallback.
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    Color GetColor(const std::string& key, Color fallback = Color::White()) const;
    Vector4 GetVector(const std::string& key, Vector4 fallback = {}) const;
    std::shared_ptr<const Texture> GetTexture(const std::string& key) const;

    // Global parameters, for every material.
    static void SetGlobalFloat(const std::string& key, float v);
    static void SetGlobalColor(const std::string& key, Color v);
    static void SetGlobalVector(const std::string& key, Vector4 v);
    static std::optional<float> GlobalFloat(const std::string& key);
    static void ClearGlobals();

private:
    std::string shader_;
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, std::shared_ptr<const Texture>> textures_;
};

}  // namespace engine
