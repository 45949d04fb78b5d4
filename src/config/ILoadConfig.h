#pragma once
// Where the registry gets a table's text from.

#include <optional>
#include <string>
#include <string_view>

namespace config {

// Asset path of a table's text: "Assets.Resources.Config.<name>.txt".
std::string ConfigAssetPath(std::string_view configName);

class ILoadConfig {
 public:
  virtual ~ILoadConfig() = default;
  // The text of the table's asset, or none when the asset is missing or is not a text asset.
  virtual std::optional<std::string> LoadConfig(std::string_view configName) = 0;
};

}  // namespace config
