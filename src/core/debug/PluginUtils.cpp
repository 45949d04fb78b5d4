/*
 * Stateless helpers: a weighted pick, an object's path, a type lookup across two registries, and a
 * seed mixed from two ints for the engine's random generator.
 */
#include "core/debug/PluginUtils.h"

#include "core/utils/ClassRegistry.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Random.h"

namespace core {

// With weights 10, 20, 30 and randomValue 25, the first weight leaves 15, which is below 20, so
// the result is 1. A value of 60 or more uses up the list and gives defaultIndex.
int PluginUtils::GetProbabilityIndex(std::span<const int> probabilityList, int randomValue, int defaultIndex) {
    for (std::size_t i = 0; i < probabilityList.size(); ++i) {
        if (randomValue < probabilityList[i]) return static_cast<int>(i);
        // Subtracting as unsigned makes an overflow wrap, where signed arithmetic would be
        // undefined.
        randomValue = static_cast<int>(static_cast<std::uint32_t>(randomValue) - static_cast<std::uint32_t>(probabilityList[i]));
    }
    return defaultIndex;
}

std::string PluginUtils::DebugTransformName(const engine::Transform& tra) {
    // Parents are reached from the object upwards, so the chain is gathered first and then read
    // backwards to put the root in front.
    std::vector<const engine::GameObject*> chain;
    for (const engine::GameObject* go = &tra.GetGameObject(); go; go = go->Parent()) chain.push_back(go);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty()) out += "/";
        out += (*it)->Name();
    }
    return out;
}

std::optional<std::type_index> PluginUtils::GetAssemblyType(std::string_view typeName) {
    if (auto info = ClassRegistry::Find(typeName)) return info->type;
    if (const engine::ComponentType* t = engine::ComponentRegistry::Global().Find(typeName)) return t->Id();
    return std::nullopt;
}

std::int32_t PluginUtils::VessaRandomSeed(int x, int y) {
    // x is widened before the multiplication, so the product cannot overflow and the shift below
    // still has the bits above 31.
    const std::int64_t a = static_cast<std::int64_t>(x) * 32769 + 0xABCD1234LL;
    const auto ua = static_cast<std::uint64_t>(a);
    std::uint32_t h = static_cast<std::uint32_t>(ua >> 11) ^ static_cast<std::uint32_t>(y) ^
                      (static_cast<std::uint32_t>(ua) + 0x0987EFABU);
    h = h * 129U;
    const std::uint32_t seed = (h + 0x054343ACU) ^ (h * 2048U + 0x6097E800U);
    return static_cast<std::int32_t>(seed);
}

void PluginUtils::SetVessaRandomSeed(int x, int y) { engine::Random::Engine().InitState(VessaRandomSeed(x, y)); }

}  // namespace core
