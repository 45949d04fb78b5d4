#pragma once
// Synchronous loading of a text asset by dotted path, for helpers that read one asset at
// start-up (the word list). The asset-bundle manager installs its loader when it starts; until
// then the current World's asset store answers.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace core {

class AssetLoad {
public:
    using TextLoader = std::function<std::optional<std::string>(std::string_view dottedPath)>;
    static void SetTextLoader(TextLoader loader);
    // The asset's text; nothing when it is absent or no loader and no World's store exist.
    static std::optional<std::string> LoadTextSync(std::string_view dottedPath);
};

}  // namespace core
