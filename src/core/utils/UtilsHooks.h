#pragma once
// What the helpers need from subsystems above this library (the match managers, the account
// store, the device layer, the sprite model). Each fills its hook when it
// starts; until then the helper that needs it says so (see each line).

#include <functional>
#include <string>
#include <vector>


namespace engine {
class Transform;
}

namespace core {

struct UtilsHooks {
    // The character template name of the active player with that seat (the match manager's
    // GetPlayerPrefabName). Unset: GetHolderCharacterName throws.
    static inline std::function<std::string(int holderIndex)> HolderCharacterName;
    // The device model name. Unset: empty (a desktop), so IsPad is false.
    static inline std::function<std::string()> DeviceModel;
    // The account's registerDeviceType. Unset: PayDeviceCheck throws.
    static inline std::function<int()> RegisterDeviceType;
    // The app runs on Android. Unset: false (this build runs on the desktop).
    static inline std::function<bool()> IsAndroid;
    // The transforms of every sprite renderer under a target, inactive ones included. Unset: the
    // upright-sprite helper turns only the target when it is given no sprite list.
    static inline std::function<std::vector<engine::Transform*>(engine::Transform& target)> SpriteTransformsUnder;

    static void ResetForTesting() {
        HolderCharacterName = nullptr;
        DeviceModel = nullptr;
        RegisterDeviceType = nullptr;
        IsAndroid = nullptr;
        SpriteTransformsUnder = nullptr;
    }
};

}  // namespace core
