#pragma once
// Assets handed out by asset bundles. A loaded asset lives as long as something holds it, also
// after its bundle is closed: closing a bundle never destroys what was loaded from it.

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace engine {

class Texture;

class Asset {
public:
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;
    const std::string& Name() const { return name_; }

protected:
    explicit Asset(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

// Any file that is not a template: config tables, terms, raw data.
class TextAsset final : public Asset {
public:
    TextAsset(std::string name, std::string text) : Asset(std::move(name)), text_(std::move(text)) {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// A scene object template, built in the World's template space; destroyed with the asset.
class TemplateAsset final : public Asset {
public:
    TemplateAsset(std::string name, GameObject& root) : Asset(std::move(name)), root_(&root) {}
    ~TemplateAsset() override;
    // Null once the World that holds the template is gone.
    GameObject* Root() const { return root_.Get(); }

private:
    Ref<GameObject> root_;
};

// An image that is not cut into sprites (large pictures shown on raw images), decoded once.
class TextureAsset final : public Asset {
public:
    TextureAsset(std::string name, std::shared_ptr<const Texture> texture)
        : Asset(std::move(name)), texture_(std::move(texture)) {}
    const std::shared_ptr<const Texture>& GetTexture() const { return texture_; }

private:
    std::shared_ptr<const Texture> texture_;
};

using AssetPtr = std::shared_ptr<Asset>;

}  // namespace engine
