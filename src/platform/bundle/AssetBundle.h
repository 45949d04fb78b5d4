#pragma once
// The engine's asset bundles: one file holds one asset (a text, a template, a scene or a texture).
//
// File layout (all integers little-endian):
//   offset bytes          skipped unread (the loader passes how many; the game uses 77)
//   4   magic             "GBDL"
//   1   format version    1
//   1   kind              1 text, 2 template, 3 scene, 4 texture
//   n   asset name        varint byte count (7 bits a byte, low group first) + UTF-8
//   4   payload length    uint32
//   ... payload           the file's bytes: text, template JSON, scene JSON or a PNG image
// Nothing may follow the payload. A scene bundle lists no asset: while it is open the World
// can load the scene of that name (the bundle answers the World's scene source).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/Asset.h"

namespace engine {

class World;

class BundleFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class BundleKind : std::uint8_t { Text = 1, Template = 2, Scene = 3, Texture = 4 };

struct BundleContent {
    BundleKind kind = BundleKind::Text;
    std::string assetName;
    std::string payload;
};

// The bundle bytes after the skipped prefix.
std::vector<std::uint8_t> EncodeBundle(const BundleContent& content);
// Throws BundleFormatError naming `label` for a bad or truncated layout.
BundleContent DecodeBundle(const std::uint8_t* data, std::size_t size, std::string_view label);
// The RGBA texture of a PNG image; throws BundleFormatError naming `label` when it is not one.
std::shared_ptr<Texture> DecodeTexture(std::string_view png, std::string name, std::string_view label);

class AssetBundle {
public:
    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    // Opens the file, skipping `offset` bytes. Null (and an error in the log) when the file is
    // missing or not a bundle, as an engine reports a bundle it cannot open.
    static std::unique_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& file, std::size_t offset);
    static std::unique_ptr<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> bytes, std::size_t offset,
                                                       std::string label);

    // The names of the assets it holds: one, or none for a scene bundle.
    std::vector<std::string> GetAllAssetNames() const;
    bool IsSceneBundle() const { return content_.kind == BundleKind::Scene; }
    const std::string& SceneName() const { return content_.assetName; }
    // The asset, loaded once and then shared; null for an unknown name, a bad template or a bad
    // image.
    AssetPtr LoadAsset(std::string_view name);
    // Closes the bundle; loaded assets stay alive while something holds them.
    void Unload();

    // Bundles opened and not yet closed, in the whole process.
    static int OpenCount();
    // Lets `world` load the scenes of open scene bundles.
    static void InstallSceneSource(World& world);
    // The scene file text of the last opened scene bundle of that name; none while none is open.
    static std::optional<std::string> OpenSceneText(std::string_view sceneName);

private:
    explicit AssetBundle(BundleContent content, std::string label);
    BundleContent content_;
    std::string label_;
    AssetPtr loaded_;
    bool open_ = true;
};

}  // namespace engine
