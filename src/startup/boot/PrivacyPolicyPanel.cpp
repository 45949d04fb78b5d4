/*
 * Handles the agreement panel's buttons: the two link handlers open pages under agreementHost,
 * while agree and cancel record the choice and hide the panel.
 */
#include "startup/boot/PrivacyPolicyPanel.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/log/UnfilledHook.h"

namespace boot {

void PrivacyPolicyPanel::OnServeBtnClick() {
    if (engine::RequiredHook(openUrl, "PrivacyPolicyPanel.openUrl", "app::UseDesktopForPanels")) openUrl(agreementHost + "/user_agreement.html");
}

void PrivacyPolicyPanel::OnPolicyBtnClick() {
    if (engine::RequiredHook(openUrl, "PrivacyPolicyPanel.openUrl", "app::UseDesktopForPanels")) openUrl(agreementHost + "/privacy_policy.html");
}

void PrivacyPolicyPanel::OnAgreeBtnClick() {
    IsAgree = true;
    GetGameObject().SetActive(false);
    // Without a preferences store the consent lives only in IsAgree and is lost when the process
    // ends.
    if (preferences) {
        preferences->SetString("IsAgree", "True");
        preferences->Save();
    }
}

void PrivacyPolicyPanel::OnCancelBtnClick() {
    IsAgree = false;
    GetGameObject().SetActive(false);
    GetWorld().Quit();
}

}  // namespace boot
