/*
 * Sets and reads the layer of scene objects and builds or tests masks of layers. Mask arithmetic
 * is done unsigned and converted to signed only at the interface, so layer 31 is an ordinary bit.
 */
#include "core/utils/LayerUtil.h"

#include "platform/engine/GameObject.h"

namespace core {
namespace {
// Masking with 31 keeps the shift in range; layer 32 gives the same bit as layer 0.
std::uint32_t Bit(int layer) { return 1U << (static_cast<unsigned>(layer) & 31U); }
}  // namespace

void LayerUtil::SetLayer(engine::GameObject& go, LayerName layerName, bool isChildSet) {
    const int layer = static_cast<int>(layerName);
    if (!isChildSet) {
        go.SetLayer(layer);
        return;
    }
    go.VisitHierarchy([layer](engine::GameObject& each) { each.SetLayer(layer); }, true);
}

std::int32_t LayerUtil::GetLayerMask(std::span<const LayerName> layerNameArray) {
    std::uint32_t mask = 0;
    for (LayerName l : layerNameArray) mask |= Bit(static_cast<int>(l));
    return static_cast<std::int32_t>(mask);
}

// An empty list gives -1, every bit set.
std::int32_t LayerUtil::GetLayerMaskWithout(std::span<const LayerName> layerNameArray) {
    return static_cast<std::int32_t>(~static_cast<std::uint32_t>(GetLayerMask(layerNameArray)));
}

// An unnamed layer such as 5 still converts, to a value without an enumerator.
LayerName LayerUtil::GetLayerName(const engine::GameObject& go) { return static_cast<LayerName>(go.Layer()); }

bool LayerUtil::ObjectInLayerMask(const engine::GameObject& go, std::int32_t layerMask) {
    return (static_cast<std::uint32_t>(layerMask) & Bit(go.Layer())) != 0;
}

}  // namespace core
