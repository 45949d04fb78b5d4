#pragma once
// Small helpers of the plug-in layer: components added on demand, cumulative-weight picks,
// debug names of objects, classes by name and the seeding of the engine's random generator.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace core {

class PluginUtils {
public:
    template <class T>
    static T& GetOrAddComponent(engine::GameObject& go) {
        if (T* t = go.GetComponent<T>()) return *t;
        return go.AddComponent<T>();
    }
    template <class T>
    static T& GetOrAddComponent(engine::Transform& tra) {
        return GetOrAddComponent<T>(tra.GetGameObject());
    }
    // Destroys the object's T component at once when it has one; whether it had one (the
    // destroyed component itself is gone and cannot be handed back).
    template <class T>
    static bool DestroyImmediateComponent(engine::GameObject& go) {
        T* t = go.GetComponent<T>();
        if (!t) return false;
        go.GetWorld().DestroyImmediate(*t);
        return true;
    }

    // The first index whose weight exceeds what is left of randomValue after the earlier
    // weights; defaultIndex when the list is used up.
    static int GetProbabilityIndex(std::span<const int> probabilityList, int randomValue, int defaultIndex);
    // The names from the root down to the object, joined with "/".
    static std::string DebugTransformName(const engine::Transform& tra);
    // The class of that name among the classes created by name (plain classes first, then
    // component classes); nothing when unknown.
    static std::optional<std::type_index> GetAssemblyType(std::string_view typeName);

    // Seeds the engine's (non-simulation) random generator from two ints. Bit for bit:
    //   a = x * 32769 + 0xABCD1234            (64 bits, x sign-extended)
    //   h = bits 11..42 of a  ^  y  ^  (low 32 bits of a + 0x0987EFAB)
    //   h = h * 129;  seed = (h + 0x054343AC) ^ (h * 2048 + 0x6097E800)      (32-bit wrap)
    static void SetVessaRandomSeed(int x, int y);
    static std::int32_t VessaRandomSeed(int x, int y);  // the seed SetVessaRandomSeed uses
};

}  // namespace core
