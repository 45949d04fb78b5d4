#pragma once
// A generic Android manager that calls methods of the application's current activity, and its
// helper. SDKController never makes it; the login and settings screens only test for its type.

#include <optional>
#include <string>
#include <vector>

#include "startup/sdk/BaseSDKManager.h"

namespace sdk {

class AndroidSDKHelper {
public:
    std::string javaClass;
    std::optional<std::string> javaObject;

    // Asks for "android.permission.READ_PHONE_STATE" until the answer is final.
    bool AskPermission();
    void Init();
    void Init(const std::string& className, const std::string& staticMethod);
    void Call(const std::string& method, const std::vector<std::string>& args = {});
    std::optional<std::string> CallReturn(const std::string& method, const std::vector<std::string>& args = {});
};

class BaseAndroidSDKManager : public BaseSDKManager {
public:
    explicit BaseAndroidSDKManager(std::shared_ptr<const SDKServices> services = nullptr);

    AndroidSDKHelper helper;

    bool Init() override;
    void TestCall() override;
    void Login() override;
    void ChangeAccount() override;
    void SDKChangeAccListener() override;
    void Exit() override;
    void SetData(const SetDataParam& p) override;
    // Payment is not supported by this manager: std::logic_error.
    void StartPay() override;
    void LoginSuccess(const std::string& json) override;
};

// The interface types the hot-patch interpreter needs adapters for, in this order.
struct AdditionalBridge {
    static constexpr const char* bridge[] = {"IEnumerator", "IEnumerator<object>", "IFixUIPanel", "IFixForTandem"};
};

}  // namespace sdk
