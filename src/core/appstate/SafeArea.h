#pragma once
// What SystemStateManager needs of the screen and of the safe-area helper (a platform package
// that is not here yet): the screen's geometry, a refresh of the helper's relative safe area,
// and the padding components that join the system state. The helper (or the app) fills in
// ReadScreen and RefreshRelativeSafeArea; the manager fills in the registration hooks that the
// paddings call.

#include <functional>

namespace core {

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

struct SafeAreaRect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const SafeAreaRect&, const SafeAreaRect&) = default;
};

struct ScreenState {
    SafeAreaRect safeArea;
    int width = 0;
    int height = 0;
    ScreenOrientation orientation = ScreenOrientation::AutoRotation;
    friend bool operator==(const ScreenState&, const ScreenState&) = default;
};

// A safe-area padding. It is implemented by a component (engine::Behaviour), whose active and
// enabled state decides whether a refresh reaches it.
class ISafePadding {
public:
    virtual ~ISafePadding() = default;
    virtual void UpdateForGeometry() = 0;
};

struct SafeAreaHooks {
    static inline std::function<ScreenState()> ReadScreen;        // unset: the screen never changes
    static inline std::function<void()> RefreshRelativeSafeArea;  // unset: nothing to refresh
    static inline std::function<void(ISafePadding&)> RegisterPadding;  // set by SystemStateManager
    static inline std::function<void(ISafePadding&)> RemovePadding;
};

}  // namespace core
