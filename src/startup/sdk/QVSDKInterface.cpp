#include "startup/sdk/QVSDKInterface.h"

#include "platform/sdkbridge/AndroidBridge.h"

namespace sdk {

bool QVSDKInterface::CallAndroidJavaClass(const std::string& callfun, const std::string& data, const std::string& callbackfun) {
    return sdkbridge::AndroidBridge::Instance().CallStatic(kActivityClass, callfun, {data, callbackfun});
}

}  // namespace sdk
