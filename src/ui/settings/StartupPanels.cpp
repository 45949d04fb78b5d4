// The privacy agreement, the skip-boot question and the loading page with its talking character.

#include <stdexcept>

#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/log/UnfilledHook.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Popup.h"
#include "platform/ui/TweenAnimation.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/NewLoadingUINotification.h"
#include "ui/bind/PrivacyAgreementNotification.h"
#include "ui/bind/SkipBootNotification.h"
#include "ui/common/UIUtils.h"
#include "ui/settings/Memoirs.h"
#include "ui/settings/Records.h"
#include "ui/settings/Settings.h"
#include "ui/settings/SettingsParts.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/TalkBubble.h"
#include "view/uieffects/DissolveHandle.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;
using settings::OnClick;

}  // namespace

// ---- privacy agreement ----

void PrivacyAgreementNotification::Awake() {
    BaseUIPanel::Awake();
    bind::PrivacyAgreementNotification w;
    w.Bind(*this);
    // Shared by the close and reject buttons, so closing the agreement counts as refusing it. The
    // popup is hidden before the application is asked to quit.
    auto quit = [this] {
        social::PopupOf(*this).Hide();
        if (engine::RequiredHook(quitApplication, "PrivacyAgreementNotification.quitApplication", "the client's desktop hooks (app::UseDesktopForPanels)"))
            quitApplication();
    };
    OnClick(*w.paClose, quit);
    OnClick(*w.paReject, quit);
    // Agreeing does no more here than hide the popup.
    OnClick(*w.paAgree, [this] { social::PopupOf(*this).Hide(); });
    // The ids are keys of the settings table and must match its rows letter for letter, whatever
    // their spelling.
    OnClick(*w.paPrivacy, [this] { OpenPage("ProvacyAgreement"); });
    OnClick(*w.paUser, [this] { OpenPage("UserAgreement"); });
}

void PrivacyAgreementNotification::Show() { social::PopupOf(*this).Show(); }

void PrivacyAgreementNotification::OpenPage(const char* rowId) {
    const auto row = config::BaseSettingConfig::Current().Get(rowId);
    // Value2 is an optional list whose first entry is the page to open. A missing or empty list is
    // a table error and throws, even when no openUrl hook is set.
    if (!row->Value2 || row->Value2->empty()) throw std::runtime_error(std::string("BaseSettingConfig ") + rowId + " Value2 is empty");
    if (NewSettingNotification::services.openUrl) NewSettingNotification::services.openUrl(row->Value2->front());
}

// ---- skip-boot ----

void SkipBootNotification::Awake() {
    BaseUIPanel::Awake();
    bind::SkipBootNotification w;
    w.Bind(*this);
    OnClick(*w.sbSkip, &SkipBootNotification::OnSkip);
    OnClick(*w.sbEnter, &SkipBootNotification::OnEnter);
    // Skipping is the default answer from the start; OnEnter is what clears it.
    IsSkip = true;
    IsBoot = false;
}

void SkipBootNotification::Show() { social::PopupOf(*this).Show(); }

void SkipBootNotification::OnShow() {
    // The opener shows a new popup and then the panel shows it again: one report per showing.
    const bool already = isShow();
    BaseUIPanel::OnShow();
    if (!already && services.logEvent) services.logEvent(20012, {"0", "4", services.appId ? services.appId() : std::string()});
}

void SkipBootNotification::OnSkip() {
    IsBoot = false;
    // Set before the lobby starts loading, so code that runs during the load already sees the new
    // scene kind.
    UIUtils::Account().isLobbyScene = true;
    social::PopupOf(*this).Hide();
    if (engine::RequiredHook(services.loadLobby, "SkipBootNotification.loadLobby", "the guide run (app::PlayGuide)")) services.loadLobby();
    if (services.logEvent) services.logEvent(40004, {"0", "1"});
}

void SkipBootNotification::OnEnter() {
    // Loads and logs nothing itself; the choice is left in IsSkip.
    IsSkip = false;
    social::PopupOf(*this).Hide();
}

// ---- loading page ----

void NewLoadingUINotification::Awake() {
    BaseUIPanel::Awake();
    const std::string me = "NewLoadingUINotification";
    bind::NewLoadingUINotification w;
    w.Bind(*this);  // the close button, picture and text are bound and never used
    testImg_ = &w.nlTest->GetGameObject();
    talkBtn_ = w.nlTalk;
    talkGroup_ = &w.nlGroup->GetGameObject();
    content_ = w.nlContent;
    maskBtn_ = w.nlMask;
    clickMask_ = &maskBtn_->GetGameObject();
    // The order of the tween components on the template matters: the first shows the bubble, the
    // second hides it. With fewer than two the page refuses to start.
    const auto tweens = talkGroup_->GetComponents<engine::TweenAnimation>();
    if (tweens.size() < 2) throw std::runtime_error(me + ": the talk group needs its show and hide tweens");
    bubble_.content = content_;
    bubble_.showTween = tweens[0];
    bubble_.hideTween = tweens[1];
    // The bubble's delay equals the length of the show tween, so it follows the template if that
    // is retimed.
    bubble_.delayTime = tweens[0]->duration;
    OnClick(*talkBtn_, &NewLoadingUINotification::OnTalk);
    OnClick(*maskBtn_, &NewLoadingUINotification::OnMask);
    // The bubble starts at zero width and height, invisible while its object stays active for the
    // tweens.
    talkGroup_->GetTransform().SetLocalScale({0, 0, 1});
    clickMask_->SetActive(false);
}

void NewLoadingUINotification::OnDestroy() {
    // Zero means no timer is pending. Timer, bubble and scale tween are stopped before the base
    // teardown, since each could otherwise still act on this page's objects.
    if (timer_ != 0) core::VessaTimerManager::Instance().RemoveTimer(timer_);
    timer_ = 0;
    bubble_.Stop();
    if (scaleTween_) scaleTween_->Kill();
    BaseUIPanel::OnDestroy();
}

void NewLoadingUINotification::Show() {
    BaseUIPanel::Show();
    social::PopupOf(*this).Show();
}

void NewLoadingUINotification::CloseLoadingPage() { social::PopupOf(*this).Hide(); }

void NewLoadingUINotification::PlayDissolveAnim() {
    if (!testImg_) return;
    // The effect is optional: a picture without the component stays as it is.
    if (auto* dissolve = testImg_->GetComponent<view::DissolveHandle>()) dissolve->DoDissolve(1, 0);
}

void NewLoadingUINotification::OnTalk() {
    TextHide(true);
    // Cancels the timeout of the previous line. With clicks at 0 and 2 seconds, the first timer
    // would otherwise hide the second line at 3 seconds, after one second instead of three.
    if (timer_ != 0) core::VessaTimerManager::Instance().RemoveTimer(timer_);
    timer_ = 0;
    clickMask_->SetActive(true);
    const auto row = config::BaseI2LocalizeConfig::Current().Get("GiftPackTalkContent");
    // An absent list is treated like an empty one, and both end in the logged error below.
    const std::vector<std::string> terms = row->value1_I2Localize ? *row->value1_I2Localize : std::vector<std::string>{};
    const int count = static_cast<int>(terms.size());
    if (count == 0) {
        engine::Logger::Error("NewLoadingUINotification: BaseI2LocalizeConfig GiftPackTalkContent holds no tip");
        return;
    }
    // The picker gets the index shown last along with the count, and its result must lie in 0 to
    // count - 1 because it indexes terms. drawTip, when set, replaces the random draw.
    const int candidate = PickTalkLine(count, curIndex_, [](int n) { return drawTip ? drawTip(n) : engine::Random::Engine().Range(0, n); });
    TextShow(GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm(terms[static_cast<std::size_t>(candidate)])));
    // Kept for the next click, where it is passed to PickTalkLine as the previous line.
    curIndex_ = candidate;
    PressTalker(talkBtn_->GetGameObject().GetTransform(), scaleTween_);
    timer_ = core::VessaTimerManager::Instance().SetTimer(WhileAlive([this] {
        // The timer has fired, so its id is dropped first; otherwise OnTalk or OnDestroy would
        // later try to remove a spent timer.
        timer_ = 0;
        TextHide(true);
    }), 3.0f);
}

void NewLoadingUINotification::TextShow(const std::string& text) { bubble_.Show(text, GetGameObject().GetTransform()); }

void NewLoadingUINotification::TextHide(bool instant) { bubble_.Hide(instant); }

void NewLoadingUINotification::OnMask() {
    // A click on the mask ends the line early and gives the page back its clicks. The running
    // timer is left alone, and its later call just hides the bubble again.
    TextHide(true);
    clickMask_->SetActive(false);
}

void RegisterSettingsPanels() {
    // Makes the panel classes known to the component registry, along with the dissolve classes
    // that PlayDissolveAnim looks for on the picture.
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<NewSettingNotification>();
    r.TypeOf<SettingNotification>();
    r.TypeOf<PrivacyAgreementNotification>();
    r.TypeOf<SkipBootNotification>();
    r.TypeOf<NewLoadingUINotification>();
    view::RegisterDissolveClasses();
    r.TypeOf<TrophyNotification>();
    r.TypeOf<PlayerLevelNotification>();
    r.TypeOf<NewMemoirsNotification>();
}

}  // namespace ui
