#pragma once
// Popups made from their template files under assets/ (the client reads them from its content
// bundles), in the world that is current when each opens.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bundle/Asset.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/World.h"
#include "ui/framework/UINotificationUtil.h"
#include "common/TreePaths.h"

namespace app::test {

// For `UINotificationUtil::SetTemplateSource`: "Assets.Resources.A.B.prefab" is assets/A/B.prefab;
// a path with no file gives an empty template.
inline ui::UINotificationUtil::LoadedTemplate AssetPopupTemplate(std::string_view path) {
    std::string file(path.substr(std::string_view("Assets.Resources.").size()));
    file.resize(file.size() - std::string_view(".prefab").size());
    std::replace(file.begin(), file.end(), '.', '/');
    ui::UINotificationUtil::LoadedTemplate out;
    if (auto text = engine::ReadWholeFile(std::filesystem::path(tree_paths::AssetsDir()) / (file + ".prefab"))) {
        auto asset = std::make_shared<engine::TemplateAsset>(std::string(path), engine::BuildTemplate(engine::World::Current(), *text, path));
        out.root = asset->Root();
        out.keep = asset;
    }
    return out;
}

}  // namespace app::test
