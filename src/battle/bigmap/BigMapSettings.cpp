/*
 * Builds the map's generation settings from the name lists, odds and numbers that the scene
 * component holds. Settings copies these first, then reads and parses the path asset through the
 * caller's loader. A missing or unreadable asset ends the call with no settings at all.
 */
#include "battle/bigmap/BigMapSettings.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"

namespace battle::bigmap {

std::optional<BigMapSerializeData> BigMapSettings::Settings(const TextLoader& load, std::string* error) const {
    const auto objects = [this](const std::vector<std::string>& names) {
        std::vector<BigMapObject> out;
        for (const std::string& n : names) {
            // A template counts as having sprite variants when its name is also in
            // spriteRandomObjList; the flag is worked out per name, so one name gets the same flag
            // in each list.
            const bool variants = std::find(spriteRandomObjList.begin(), spriteRandomObjList.end(), n) != spriteRandomObjList.end();
            out.push_back({n, variants});
        }
        return out;
    };
    BigMapSerializeData s;
    s.outStaticObjList = objects(outStaticObjList);
    s.outStaticObjProbabilityList = outStaticObjProbabilityList;
    s.areaStaticObjList = objects(areaStaticObjList);
    s.areaStaticObjProbabilityList = areaStaticObjProbabilityList;
    s.waterObjList = objects(waterObjList);
    s.createAreaStaticObjProbability = createAreaStaticObjProbability;
    s.layerMin = layerMin;
    s.layerMax = layerMax;
    s.levelObjList = objects(levelObjList);
    s.levelProbabilityList = levelProbabilityList;
    s.bossObjList = objects(bossObjList);
    // An empty loader is treated like an asset that cannot be read.
    const std::optional<std::string> text = load ? load(pathScriptableObject) : std::nullopt;
    if (!text) {
        if (error) *error = "no path asset " + pathScriptableObject;
        return std::nullopt;
    }
    std::string why;
    auto asset = BigMapPathScriptableObject::FromJson(*text, &why);
    if (!asset) {
        if (error) *error = pathScriptableObject + ": " + why;
        return std::nullopt;
    }
    s.pathScriptableObject = std::move(*asset);
    // The loader is captured by value, because this function is kept in the result and can be
    // called after the caller's reference has ended.
    s.loadPathAsset = [load](const std::string& key) -> std::optional<BigMapPathScriptableObject> {
        const auto t = load ? load(key) : std::nullopt;
        if (!t) return std::nullopt;
        return BigMapPathScriptableObject::FromJson(*t);
    };
    return s;
}

void RegisterBigMapSettings() { engine::ComponentRegistry::Global().Register<BigMapSettings>(BigMapSettings::kTypeName); }

}  // namespace battle::bigmap
