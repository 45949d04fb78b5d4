#pragma once
// The table text source over the engine's asset store: "Assets.Resources.Config.{0}.txt".

#include <memory>

#include "config/ILoadConfig.h"
#include "platform/engine/AssetStore.h"

namespace config {

class AssetStoreConfigSource final : public ILoadConfig {
 public:
  explicit AssetStoreConfigSource(std::shared_ptr<const engine::AssetStore> store)
      : store_(std::move(store)) {}

  std::optional<std::string> LoadConfig(std::string_view configName) override {
    return store_->LoadText(ConfigAssetPath(configName));
  }

 private:
  std::shared_ptr<const engine::AssetStore> store_;
};

}  // namespace config
