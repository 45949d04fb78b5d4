/*
 * Hands a text request to the installed loader or, without one, to the current World's asset
 * store.
 */
#include "core/utils/AssetLoad.h"

#include "platform/engine/World.h"

namespace core {
namespace {
AssetLoad::TextLoader& Loader() {
    static AssetLoad::TextLoader loader;
    return loader;
}
}  // namespace

void AssetLoad::SetTextLoader(TextLoader loader) { Loader() = std::move(loader); }

std::optional<std::string> AssetLoad::LoadTextSync(std::string_view dottedPath) {
    // The installed loader's answer is final: when it finds nothing, the store is not tried.
    if (Loader()) return Loader()(dottedPath);
    engine::World* world = engine::World::TryCurrent();
    if (!world || !world->Assets()) return std::nullopt;
    return world->Assets()->LoadText(dottedPath);
}

}  // namespace core
