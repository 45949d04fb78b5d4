#pragma once
// The generation settings as the map scene carries them: a data component on the map manager's
// object (named "BigMapSerializeData" in scene files), its object lists by template name and the
// path asset by its asset key.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/bigmap/BigMapGeneration.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"

namespace battle::bigmap {

class BigMapSettings : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "BigMapSerializeData";
    static void DescribeFields(engine::FieldList<BigMapSettings>& f) {
        f.Add("outStaticObjList", &BigMapSettings::outStaticObjList)
            .Add("outStaticObjProbabilityList", &BigMapSettings::outStaticObjProbabilityList)
            .Add("areaStaticObjList", &BigMapSettings::areaStaticObjList)
            .Add("areaStaticObjProbabilityList", &BigMapSettings::areaStaticObjProbabilityList)
            .Add("waterObjList", &BigMapSettings::waterObjList)
            .Add("createAreaStaticObjProbability", &BigMapSettings::createAreaStaticObjProbability)
            .Add("layerMin", &BigMapSettings::layerMin)
            .Add("layerMax", &BigMapSettings::layerMax)
            .Add("levelObjList", &BigMapSettings::levelObjList)
            .Add("levelProbabilityList", &BigMapSettings::levelProbabilityList)
            .Add("bossObjList", &BigMapSettings::bossObjList)
            .Add("spriteRandomObjList", &BigMapSettings::spriteRandomObjList)
            .Add("pathScriptableObject", &BigMapSettings::pathScriptableObject);
    }
    std::vector<std::string> outStaticObjList;
    std::vector<int> outStaticObjProbabilityList;
    std::vector<std::string> areaStaticObjList;
    std::vector<int> areaStaticObjProbabilityList;
    std::vector<std::string> waterObjList;
    int createAreaStaticObjProbability = 50;
    int layerMin = 2;
    int layerMax = 5;
    std::vector<std::string> levelObjList;
    std::vector<int> levelProbabilityList;
    std::vector<std::string> bossObjList;
    // The objects of the lists above that carry sprite variants.
    std::vector<std::string> spriteRandomObjList;
    // The asset key of the path asset ("Assets.Resources....asset").
    std::string pathScriptableObject;

    // The asset's text by key; nothing when it cannot be read.
    using TextLoader = std::function<std::optional<std::string>(const std::string& asset)>;
    // The settings with the path asset read; the reason when the asset is missing or not a path asset.
    [[nodiscard]] std::optional<BigMapSerializeData> Settings(const TextLoader& load, std::string* error = nullptr) const;
};

void RegisterBigMapSettings();

}  // namespace battle::bigmap
