/*
 * Turns the bytes of a bundle file into one shared asset or one loadable scene. Loading skips the
 * offset, parses the layout and makes the bundle; the asset itself is built only at the first
 * LoadAsset, with a branch for each kind. Scene bundles go another way: they enter their own
 * address in two process-wide maps, and the World's scene source searches those. The decoders
 * throw on bad data, and the loading methods turn that into a log line and null, so callers test
 * for null.
 */
#include "platform/bundle/AssetBundle.h"

#include <algorithm>
#include <limits>
#include <map>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Logger.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/World.h"
#include "platform/render/Sprite.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace engine {

namespace {

constexpr char kMagic[4] = {'G', 'B', 'D', 'L'};
constexpr std::uint8_t kFormatVersion = 1;
constexpr std::size_t kMaxName = 4096;
// Larger pictures than any screen are refused before their pixels are allocated.
constexpr int kMaxTextureSide = 8192;

int openCount = 0;
// Open scene bundles by scene name; the last opened answers (main thread only).
std::map<std::string, std::vector<const AssetBundle*>, std::less<>>& OpenScenes() {
    static std::map<std::string, std::vector<const AssetBundle*>, std::less<>> scenes;
    return scenes;
}
// Payload copies by bundle address, kept in step with OpenScenes(): the constructor fills both and
// Unload clears both, so a bundle found there has its text here.
std::map<const AssetBundle*, std::string>& SceneTexts() {
    static std::map<const AssetBundle*, std::string> texts;
    return texts;
}

// The cast keeps the low seven bits, and the set top bit says that more follow: 300 becomes 0xAC,
// then 0x02. A value under 128 takes one byte.
void PutVarint(std::vector<std::uint8_t>& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

}  // namespace

// The template's objects belong to the World, not to this asset, so they must be removed there
// when the last holder lets go. Once that World is gone the reference reads null and nothing is
// left to destroy.
TemplateAsset::~TemplateAsset() {
    GameObject* root = root_.Get();
    World* world = World::TryCurrent();
    if (root && world) world->DestroyImmediate(*root);
}

std::vector<std::uint8_t> EncodeBundle(const BundleContent& content) {
    std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
    out.push_back(kFormatVersion);
    out.push_back(static_cast<std::uint8_t>(content.kind));
    PutVarint(out, content.assetName.size());
    out.insert(out.end(), content.assetName.begin(), content.assetName.end());
    const auto n = static_cast<std::uint32_t>(content.payload.size());
    // Shifting makes the byte order independent of the host: a length of 258 is written 02 01 00
    // 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    out.insert(out.end(), content.payload.begin(), content.payload.end());
    return out;
}

BundleContent DecodeBundle(const std::uint8_t* data, std::size_t size, std::string_view label) {
    const auto fail = [&](const std::string& what) {
        return BundleFormatError(std::string(label) + ": " + what);
    };
    std::size_t at = 0;
    // Six bytes cover magic, version and kind, so the fixed reads below stay in range. The size
    // test comes first because the comparison reads four bytes.
    if (size < 6 || !std::equal(std::begin(kMagic), std::end(kMagic), data)) throw fail("not an asset bundle");
    at = 4;
    if (data[at++] != kFormatVersion) throw fail("unknown bundle format version");
    BundleContent c;
    const std::uint8_t kind = data[at++];
    if (kind < 1 || kind > 4) throw fail("unknown asset kind " + std::to_string(kind));
    c.kind = static_cast<BundleKind>(kind);
    std::uint64_t len = 0;
    for (int shift = 0;; shift += 7) {
        // Shifts 0, 7, 14, 21 and 28 allow five bytes; a sixth is refused, so a run of
        // continuation bits cannot push the shift past the 64-bit value.
        if (at >= size || shift > 28) throw fail("truncated asset name");
        const std::uint8_t b = data[at++];
        len |= static_cast<std::uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    // at is never past size, so size - at cannot wrap; comparing this way also avoids a sum with a
    // length that is not yet checked.
    if (len > kMaxName || len > size - at) throw fail("truncated asset name");
    c.assetName.assign(reinterpret_cast<const char*>(data + at), len);
    at += len;
    if (size - at < 4) throw fail("truncated payload length");
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(data[at++]) << (8 * i);
    // The length must match the rest exactly: with 10 bytes left, 11 is a truncated payload and 9
    // leaves a byte after it.
    if (n != size - at) throw fail(n > size - at ? "truncated payload" : "bytes after the payload");
    c.payload.assign(reinterpret_cast<const char*>(data + at), n);
    return c;
}

std::shared_ptr<Texture> DecodeTexture(std::string_view png, std::string name, std::string_view label) {
    const auto fail = [&](const std::string& what) { return BundleFormatError(std::string(label) + ": " + what); };
    const auto* bytes = reinterpret_cast<const stbi_uc*>(png.data());
    // The decoder takes its length as an int, so a larger size must be refused before the cast.
    if (png.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw fail("image too large");
    const int length = static_cast<int>(png.size());
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes, length, &w, &h, &n)) throw fail(std::string("not a PNG image: ") + stbi_failure_reason());
    if (w > kMaxTextureSide || h > kMaxTextureSide) throw fail("image larger than " + std::to_string(kMaxTextureSide) + " pixels a side");
    // The 4 asks for RGBA output whatever channels the file has, which the four-byte step below
    // relies on; n still reports the file's own count.
    stbi_uc* data = stbi_load_from_memory(bytes, length, &w, &h, &n, 4);
    if (!data) throw fail(std::string("not a PNG image: ") + stbi_failure_reason());
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const stbi_uc* p = data + i * 4;
        // Red lands in the top byte and alpha in the lowest, so opaque red is 0xFF0000FF.
        pixels[i] = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    }
    stbi_image_free(data);
    return std::make_shared<Texture>(std::move(name), w, h, std::move(pixels));
}

// A scene bundle registers its own address here, so it must stay at that address until Unload
// takes it out again.
AssetBundle::AssetBundle(BundleContent content, std::string label)
    : content_(std::move(content)), label_(std::move(label)) {
    ++openCount;
    if (IsSceneBundle()) {
        OpenScenes()[content_.assetName].push_back(this);
        SceneTexts()[this] = content_.payload;
    }
}

AssetBundle::~AssetBundle() { Unload(); }

std::unique_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes, std::size_t offset,
                                                         std::string label) {
    try {
        // Without this test the unsigned subtraction below would wrap to a huge size.
        if (bytes.size() < offset) throw BundleFormatError(label + ": shorter than its offset");
        BundleContent c = DecodeBundle(bytes.data() + offset, bytes.size() - offset, label);
        return std::unique_ptr<AssetBundle>(new AssetBundle(std::move(c), std::move(label)));
    } catch (const BundleFormatError& e) {
        Logger::Error(e.what());
        return nullptr;
    }
}

std::unique_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& file, std::size_t offset) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFileBytes(file);
    if (!bytes) {
        Logger::Error("Unable to open archive file: " + file.string());
        return nullptr;
    }
    return LoadFromMemory(std::move(*bytes), offset, file.string());
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    if (!open_ || IsSceneBundle()) return {};
    return {content_.assetName};
}

AssetPtr AssetBundle::LoadAsset(std::string_view name) {
    if (!open_ || IsSceneBundle() || name != content_.assetName) return nullptr;
    if (loaded_) return loaded_;
    if (content_.kind == BundleKind::Text) {
        loaded_ = std::make_shared<TextAsset>(content_.assetName, content_.payload);
    } else if (content_.kind == BundleKind::Texture) {
        try {
            loaded_ = std::make_shared<TextureAsset>(content_.assetName, DecodeTexture(content_.payload, content_.assetName, label_));
        } catch (const BundleFormatError& e) {
            Logger::Error(e.what());
            // loaded_ stays empty after a failure, so a later call tries again and logs again.
            return nullptr;
        }
    } else {
        World* world = World::TryCurrent();
        if (!world) {
            Logger::Error(label_ + ": a template needs a running World");
            return nullptr;
        }
        try {
            GameObject& root = BuildTemplate(*world, content_.payload, label_);
            loaded_ = std::make_shared<TemplateAsset>(content_.assetName, root);
        } catch (const ContentError& e) {
            Logger::Error(e.what());
            return nullptr;
        }
    }
    return loaded_;
}

void AssetBundle::Unload() {
    // The destructor calls this too; the flag keeps a bundle that was closed by hand from being
    // counted down twice.
    if (!open_) return;
    open_ = false;
    --openCount;
    loaded_.reset();
    if (IsSceneBundle()) {
        auto& list = OpenScenes()[content_.assetName];
        // Removes this bundle wherever it stands in the list. If A and then B opened the same
        // scene, closing B makes A answer again, and closing A leaves B answering.
        std::erase(list, this);
        if (list.empty()) OpenScenes().erase(content_.assetName);
        SceneTexts().erase(this);
    }
}

int AssetBundle::OpenCount() { return openCount; }

void AssetBundle::InstallSceneSource(World& world) {
    // The callback captures no bundle, so it can be installed before any is open; each request
    // sees the scenes open at that moment.
    world.SetSceneSource([](std::string_view sceneName) { return OpenSceneText(sceneName); });
}

std::optional<std::string> AssetBundle::OpenSceneText(std::string_view sceneName) {
    const auto it = OpenScenes().find(sceneName);
    if (it == OpenScenes().end() || it->second.empty()) return std::nullopt;
    // Returns a copy, so the text outlives the bundle it came from.
    return SceneTexts().at(it->second.back());
}

}  // namespace engine
