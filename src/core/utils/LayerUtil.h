#pragma once
// Layers of scene objects by the game's names, and 32-bit layer masks (bit n for layer n; layer
// numbers are taken modulo 32 when shifted).

#include <cstdint>
#include <initializer_list>
#include <span>

#include "core/utils/LayerName.h"

namespace engine {
class GameObject;
}

namespace core {

class LayerUtil {
public:
    // With isChildSet, the object and every descendant, inactive ones included.
    static void SetLayer(engine::GameObject& go, LayerName layerName, bool isChildSet = false);
    static std::int32_t GetLayerMask(std::span<const LayerName> layerNameArray);
    static std::int32_t GetLayerMask(std::initializer_list<LayerName> layers) {
        return GetLayerMask(std::span<const LayerName>(layers.begin(), layers.size()));
    }
    // Every bit but those of the listed layers.
    static std::int32_t GetLayerMaskWithout(std::span<const LayerName> layerNameArray);
    static std::int32_t GetLayerMaskWithout(std::initializer_list<LayerName> layers) {
        return GetLayerMaskWithout(std::span<const LayerName>(layers.begin(), layers.size()));
    }
    static LayerName GetLayerName(const engine::GameObject& go);
    static bool ObjectInLayerMask(const engine::GameObject& go, std::int32_t layerMask);
};

}  // namespace core
