#pragma once
// The privacy agreement panel: two links to the agreement web site, agree (stored once as
// "IsAgree" = "True") and cancel (quits the application). The panel's buttons call the four
// handlers; the system browser is a hook (openUrl), the site's host a setting.

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Preferences.h"

namespace boot {

class PrivacyPolicyPanel : public engine::Behaviour {
public:
    static PrivacyPolicyPanel* Instance() { return instance_; }
    static inline std::string agreementHost = "http://127.0.0.1";
    // Opens the agreement and the policy pages. Required: the client's desktop hooks fill it;
    // called empty it reports itself unfilled and the page does not open.
    static inline std::function<void(const std::string&)> openUrl;
    static inline engine::Preferences* preferences = nullptr;

    bool IsAgree = false;

    void OnServeBtnClick();
    void OnPolicyBtnClick();
    void OnAgreeBtnClick();
    void OnCancelBtnClick();

protected:
    void Awake() override { instance_ = this; }
    void OnDestroy() override {
        if (instance_ == this) instance_ = nullptr;
    }

private:
    static inline PrivacyPolicyPanel* instance_ = nullptr;
};

}  // namespace boot
