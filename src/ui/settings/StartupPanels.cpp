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
#include "platform/tween/Tweens.h"
#include "platform/ui/Popup.h"
#include "platform/ui/TweenAnimation.h"
#include "player/store/UserDataManager.h"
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
    UIElementBuilder& e = social::ElementsOf(*this);
    const std::string me = "PrivacyAgreementNotification";
    engine::Button& close = social::Bound<engine::Button>(e, 0, me);
    engine::Button& reject = social::Bound<engine::Button>(e, 1, me);
    engine::Button& agree = social::Bound<engine::Button>(e, 2, me);
    engine::Button& privacy = social::Bound<engine::Button>(e, 3, me);
    engine::Button& user = social::Bound<engine::Button>(e, 4, me);
    (void)social::Bound<engine::Text>(e, 5, me);
    social::DropElements(*this);
    engine::Ref<PrivacyAgreementNotification> self(this);
    auto quit = [self] {
        if (!self) return;
        social::PopupOf(*self).Hide();
        if (quitApplication) quitApplication();
    };
    OnClick(close, quit);
    OnClick(reject, quit);
    OnClick(agree, [self] {
        if (self) social::PopupOf(*self).Hide();
    });
    OnClick(privacy, [self] {
        if (self) self->OpenPage("ProvacyAgreement");
    });
    OnClick(user, [self] {
        if (self) self->OpenPage("UserAgreement");
    });
}

void PrivacyAgreementNotification::Show() { social::PopupOf(*this).Show(); }

void PrivacyAgreementNotification::OpenPage(const char* rowId) {
    const auto row = config::BaseSettingConfig::Current().Get(rowId);
    if (!row->Value2 || row->Value2->empty()) throw std::runtime_error(std::string("BaseSettingConfig ") + rowId + " Value2 is empty");
    if (NewSettingNotification::services.openUrl) NewSettingNotification::services.openUrl(row->Value2->front());
}

// ---- skip-boot ----

void SkipBootNotification::Awake() {
    BaseUIPanel::Awake();
    UIElementBuilder& e = social::ElementsOf(*this);
    engine::Button& skip = social::Bound<engine::Button>(e, 0, "SkipBootNotification");
    engine::Button& enter = social::Bound<engine::Button>(e, 1, "SkipBootNotification");
    social::DropElements(*this);
    engine::Ref<SkipBootNotification> self(this);
    OnClick(skip, [self] {
        if (self) self->OnSkip();
    });
    OnClick(enter, [self] {
        if (self) self->OnEnter();
    });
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
    UIUtils::Account().isLobbyScene = true;
    social::PopupOf(*this).Hide();
    if (services.loadLobby) services.loadLobby();
    if (services.logEvent) services.logEvent(40004, {"0", "1"});
}

void SkipBootNotification::OnEnter() {
    IsSkip = false;
    social::PopupOf(*this).Hide();
}

// ---- loading page ----

void NewLoadingUINotification::Awake() {
    BaseUIPanel::Awake();
    UIElementBuilder& e = social::ElementsOf(*this);
    const std::string me = "NewLoadingUINotification";
    (void)social::Bound<engine::Button>(e, 0, me);
    (void)social::Bound<engine::GameObject>(e, 1, me);
    (void)social::Bound<engine::Text>(e, 2, me);
    testImg_ = &social::Bound<engine::GameObject>(e, 3, me);
    talkBtn_ = &social::Bound<engine::Button>(e, 4, me);
    talkGroup_ = &social::Bound<engine::GameObject>(e, 5, me);
    content_ = &social::Bound<engine::Text>(e, 6, me);
    maskBtn_ = &social::Bound<engine::Button>(e, 7, me);
    clickMask_ = &maskBtn_->GetGameObject();
    social::DropElements(*this);
    const auto tweens = talkGroup_->GetComponents<engine::TweenAnimation>();
    if (tweens.size() < 2) throw std::runtime_error(me + ": the talk group needs its show and hide tweens");
    bubble_.content = content_;
    bubble_.showTween = tweens[0];
    bubble_.hideTween = tweens[1];
    bubble_.delayTime = tweens[0]->duration;
    engine::Ref<NewLoadingUINotification> self(this);
    OnClick(*talkBtn_, [self] {
        if (self) self->OnTalk();
    });
    OnClick(*maskBtn_, [self] {
        if (self) self->OnMask();
    });
    talkGroup_->GetTransform().SetLocalScale({0, 0, 1});
    clickMask_->SetActive(false);
}

void NewLoadingUINotification::OnDestroy() {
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
    if (auto* dissolve = testImg_->GetComponent<view::DissolveHandle>()) dissolve->DoDissolve(1, 0);
}

void NewLoadingUINotification::OnTalk() {
    TextHide(true);
    if (timer_ != 0) core::VessaTimerManager::Instance().RemoveTimer(timer_);
    timer_ = 0;
    clickMask_->SetActive(true);
    const auto row = config::BaseI2LocalizeConfig::Current().Get("GiftPackTalkContent");
    const std::vector<std::string> terms = row->value1_I2Localize ? *row->value1_I2Localize : std::vector<std::string>{};
    const int count = static_cast<int>(terms.size());
    if (count == 0) {
        engine::Logger::Error("NewLoadingUINotification: BaseI2LocalizeConfig GiftPackTalkContent holds no tip");
        return;
    }
    const int candidate = PickTalkLine(count, curIndex_, [](int n) { return drawTip ? drawTip(n) : engine::Random::Engine().Range(0, n); });
    TextShow(GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm(terms[static_cast<std::size_t>(candidate)])));
    curIndex_ = candidate;
    PressTalker(talkBtn_->GetGameObject().GetTransform(), scaleTween_);
    engine::Ref<NewLoadingUINotification> self(this);
    timer_ = core::VessaTimerManager::Instance().SetTimer([self] {
        if (!self) return;
        self->timer_ = 0;
        self->TextHide(true);
    }, 3.0f);
}

void NewLoadingUINotification::TextShow(const std::string& text) { bubble_.Show(text, GetGameObject().GetTransform()); }

void NewLoadingUINotification::TextHide(bool instant) { bubble_.Hide(instant); }

void NewLoadingUINotification::OnMask() {
    TextHide(true);
    clickMask_->SetActive(false);
}

void RegisterSettingsPanels() {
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
