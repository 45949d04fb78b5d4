#pragma once
// The game's side of a publishing channel's SDK: ISDK, the operations the game calls and the
// answer entry points; BaseSDKManager, the default that does nothing and logs each answer.
// Channel managers derive from it (QVSDKManager.h, VkSDKManager.h, BaseAndroidSDKManager.h).
//
// Answers arrive as (method name, JSON text) through the platform bridge and reach the one
// manager made by SDKController::InitSDK; HandleAnswer maps the name to its entry point.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "startup/sdk/SDKServices.h"
#include "startup/sdk/SetDataParam.h"

namespace sdk {

// The analytics SDK's profile type: declared by the interface, not used.
enum class AccountType : int { Anonymous = 0, Registered = 1 };

class ISDK {
public:
    virtual ~ISDK() = default;
    virtual bool isInitSuccess() const = 0;
    virtual AccountType accountType() const = 0;
    virtual bool Init() = 0;
    virtual void Login() = 0;
    virtual void ChangeAccount() = 0;
    virtual void SDKChangeAccListener() = 0;
    virtual void StartPay() = 0;
    virtual void SetData(const SetDataParam& p) = 0;
    virtual void Exit() = 0;
    virtual void TestCall() = 0;
    virtual void OpenMoment() = 0;
    virtual void GetMomentMsgNum() = 0;
    virtual void Blind(int event) = 0;
    virtual void OnLoginResp(const std::string& token) = 0;
    virtual void OnLogout() = 0;
    virtual void CancelExit() = 0;
    virtual void DidExit() = 0;
    virtual void InitSuccess() = 0;
    virtual void InitFail() = 0;
    virtual void LoginCancel() = 0;
    virtual void LoginFail() = 0;
    virtual void LoginSuccess(const std::string& json) = 0;
    virtual void PayCancel() = 0;
    virtual void PayFail() = 0;
    virtual void PaySuccess() = 0;
    virtual void PayTransactionId(const std::string& id) = 0;
    virtual void SetDataFail() = 0;
    virtual void SetDataSuccess() = 0;
    virtual void DoSwitch() = 0;
    virtual void TestCallBack() = 0;

    // An answer from the bridge: false when `method` is no answer method of this manager.
    virtual bool HandleAnswer(const std::string& method, const std::string& message) = 0;
    // Once per frame on the manager that receives answers (routines and timers of a manager).
    virtual void Update(double /*realTime*/) {}
};

class BaseSDKManager : public ISDK {
public:
    explicit BaseSDKManager(std::shared_ptr<const SDKServices> services = nullptr);

    bool isInitSuccess() const override { return initSuccess_; }
    AccountType accountType() const override { return accountType_; }
    bool Init() override;
    void Login() override {}
    void ChangeAccount() override {}
    void SDKChangeAccListener() override {}
    void StartPay() override {}
    void SetData(const SetDataParam&) override {}
    void Exit() override {}
    void TestCall() override {}
    void OpenMoment() override {}
    void GetMomentMsgNum() override {}
    void Blind(int) override {}
    void OnLoginResp(const std::string&) override {}
    void OnLogout() override {}
    void CancelExit() override;
    void DidExit() override;
    void InitSuccess() override;
    void InitFail() override;
    void LoginCancel() override;
    void LoginFail() override;
    void LoginSuccess(const std::string& json) override;
    void PayCancel() override;
    void PayFail() override;
    void PaySuccess() override;
    void PayTransactionId(const std::string& id) override;
    void SetDataFail() override;
    void SetDataSuccess() override;
    void DoSwitch() override;
    void TestCallBack() override;

    bool HandleAnswer(const std::string& method, const std::string& message) override;
    // What a paying panel's own manager is made with: the same services as this one.
    std::shared_ptr<const SDKServices> sharedServices() const { return services_; }

protected:
    const SDKServices& services() const { return *services_; }
    void RaiseEvent(const char* name) const;
    void Toast(const std::string& text) const;

    bool initSuccess_ = false;
    AccountType accountType_ = AccountType::Anonymous;

private:
    std::shared_ptr<const SDKServices> services_;
};

// The integer "code" of an answer (a number or a decimal text); nothing for an answer that is
// not a JSON object with such a code.
struct Answer {
    int code = 0;
    std::string data;  // "data" as text (a number is written out); empty when absent
};
std::optional<Answer> ParseAnswer(const std::string& message);

}  // namespace sdk
