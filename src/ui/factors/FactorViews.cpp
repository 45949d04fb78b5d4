// The egg smashing and astrolabe views of the factor backpack.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "config/tables/MaterialConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/ui/EventSystem.h"
#include "net/NetSystemManager.h"
#include "player/store/UserDataManager.h"
#include "player/rules/StrengthDataManager.h"
#include "platform/engine/Transform.h"
#include "session/LogManager.h"
#include "ui/bind/FactorBackpackNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/factors/FactorBackpack.h"
#include "ui/factors/FactorWidgets.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/widgets/UtilsView.h"

namespace ui {

using namespace factors;

namespace {

// The material id that pays for a smash: the balance, the price prompt and the currency icon all
// go by it.
constexpr int kSmashMoney = 1;

// Receives the press and release on the astrolabe's prime button.
class LongPrime final : public engine::Behaviour, public engine::IPointerHandler {
public:
    engine::Ref<AstrolabeView> view;
    bool OnPointerDown(const engine::PointerEvent&) override {
        if (view) view->Press();
        return true;
    }
    void OnPointerUp(const engine::PointerEvent&) override {
        if (view) view->Release();
    }

protected:
    void Update() override {
        // Runs every frame whether or not the button is down; Hold itself returns early when there
        // is no press.
        if (view) view->Hold(GetGameObject().GetWorld().DeltaTime());
    }
};

}  // namespace

// ---- egg smashing ----

void SmashEggView::Awake() {
    BaseUIPanel::Awake();
    ListenReply(&SmashEggView::OnSmashEggCallBack);
    ListenReply(&SmashEggView::OnFactorDataCallBack);
    bind::FactorBackpackNotification_ChildView4 w;
    w.Bind(*this);
    rule_ = w.seRule.Get();
    timeText_ = w.seTime.Get();
    nextFree_ = w.seNext.Get();
    materialNum_ = w.seMoney.Get();
    materialIcon_ = w.seMoneyIcon.Get();
    OnClick(*rule_, &SmashEggView::OnRuleBtnClick);
    // The position in eggs_ is also the egg number sent with a smash and named in the server's
    // replies, so the order of the numbered children must match the server's. The click handler
    // captures it by value because index goes on counting.
    int index = 0;
    for (engine::GameObject* go : Numbered(GetGameObject(), "egg")) {
        Egg e;
        e.go = go;
        e.icon = &FindChild(*go, "Icon");
        e.btnbg = &FindChild(*go, "btnbg");
        auto& buy = FindChild<engine::Button>(*go, "btnbg/BuyBtn");
        e.buy = &buy.GetGameObject();
        e.get = &FindChild(*go, "Get");
        e.name = &FindChild(*go, "Name");
        e.hammer = &FindChild(*go, "hammer");
        e.brokenegg = &FindChild(*go, "brokenegg");
        e.factorbox = &FindChild(*go, "factorbg");
        e.smash = &FindChild(*go, "smash");
        OnClick(buy, [this, index] {
            OnBrokenEggIndex(index);
        });
        eggs_.push_back(e);
        ++index;
    }
}

void SmashEggView::OnDestroy() {
    // The timer callbacks hold a bare this, so none may be left to fire once the view is gone.
    timers_.CancelAll();
    BaseUIPanel::OnDestroy();
}

bool SmashEggView::EggBroken(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < eggs_.size() && eggs_[static_cast<std::size_t>(index)].broken;
}

void SmashEggView::OnShow() {
    BaseUIPanel::OnShow();
    SendState();
    SetMagicCrystal();
}

void SmashEggView::OnHide() {
    // Nothing of a smash runs on behind a hidden view: the next show asks for the state again.
    timers_.CancelAll();
    // With the flag down, a smash reply that arrives after hiding is ignored by
    // OnFactorDataCallBack.
    smashPending_ = false;
    isCountdown_ = false;
    // The cancelled timers would have hidden the hammer and the cracked shell, so it is done here;
    // otherwise a smash cut short would leave them on screen at the next show.
    for (Egg& e : eggs_) {
        SetActive(e.hammer.Get(), false);
        SetActive(e.brokenegg.Get(), false);
    }
    BaseUIPanel::OnHide();
}

void SmashEggView::SendState() {
    net::C2S_Smashegg m;
    m.uid = UIUtils::Account().userId();
    UIUtils::Account().net().SendMessage(m, false);
}

void SmashEggView::SetMagicCrystal() {
    materialNum_->text = std::to_string(UIUtils::Account().GetMoneyNum(kSmashMoney));
    // Without a table row the count is still updated, and the colour and icon keep their last
    // values.
    if (const auto row = config::MaterialConfig::Current().TryGet(kSmashMoney)) {
        materialNum_->color = core::Utils::Int2Color(row->SpecialColor);
        SetSprite(materialIcon_.Get(), row->UISpritePathBig);
    }
}

void SmashEggView::OnRuleBtnClick() {
    Popups::ShowWarningNotification(Tr("系统介绍"), Entry0("SmashEggRules"), true, false, nullptr);
}

// The id needs a row in both tables: FactorConfig gives the star and bar sprites, MaterialConfig
// the icon, name, rarity colour and tip text.
void SmashEggView::ShowFactor(Egg& e, int id) {
    const auto f = config::FactorConfig::Current().Get(id);
    const auto m = config::MaterialConfig::Current().Get(id);
    SetSprite(&FindChild<engine::Image>(*e.go, "factorbg/icon"), m->UISpritePathBig);
    SetSprite(&FindChild<engine::Image>(*e.go, "factorbg/star"), StarSprite(f->StarLevel));
    SetSprite(&FindChild<engine::Image>(*e.go, "factorbg/factor"), BarSprite(f->StarLevel));
    const engine::Color colour = UIUtils::GetGameItemColor(m->Rarity);
    auto& name = FindChild<engine::Text>(*e.go, "Name");
    name.text = TrMaterial(m->Name_I2Localize);
    name.color = colour;
    FindChild<engine::Text>(*e.go, "Get").color = colour;
    UIUtils::FastSetTipsBtn(FindChild<engine::Button>(*e.go, "factorbg/factor"),
                            config::MaterialConfig::GetI2LocalizeTerm(m->Introduction_I2Localize),
                            static_cast<int>(TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp),
                            static_cast<int>(TipsInit::Align::TipsRightAndTargetLeft), "提示");
}

// Puts the egg straight into its opened look with no animation, for eggs the server reports as
// already smashed. A live smash reaches the same look through the timers in OnFactorDataCallBack.
void SmashEggView::SetBroken(Egg& e, int id) {
    e.factorid = id;
    e.broken = true;
    ShowFactor(e, id);
    SetActive(e.get.Get(), true);
    SetActive(e.factorbox.Get(), true);
    SetActive(e.name.Get(), true);
    SetActive(e.icon.Get(), false);
    SetActive(e.smash.Get(), true);
    SetActive(e.buy.Get(), false);
}

// Prints price_ on the buy button, so the price from the reply must be stored before this is
// called.
void SmashEggView::SetIntact(Egg& e) {
    e.broken = false;
    SetActive(e.get.Get(), false);
    SetActive(e.factorbox.Get(), false);
    SetActive(e.name.Get(), false);
    SetActive(e.icon.Get(), true);
    SetActive(e.smash.Get(), false);
    SetActive(e.buy.Get(), true);
    SetText(&FindChild<engine::Text>(*e.buy, "NeedNum"), std::to_string(price_));
}

void SmashEggView::OnSmashEggCallBack(const net::S2C_Smashegg& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) {
        engine::Logger::Error(Tr("获取砸蛋结果失败"));
        return;
    }
    // Stored first because SetIntact and UpdaTime below read these fields, not the message.
    price_ = m.price;
    timeleft_ = m.Timeleft;
    core::EventDispatcher::Instance().Dispatcher(core::EventName::RedImageEvent::FreeSmashEgg);
    const std::vector<int32_t> indexes = m.smashIndexArray.value_or(std::vector<int32_t>{});
    const std::vector<int32_t> ids = m.factorIdArray.value_or(std::vector<int32_t>{});
    // The factor tips open from broken eggs only, so a reply without any closes a tip that may
    // still be showing.
    if (indexes.empty()) UINotificationUtil::HideNotification(UINotificationUtil::TipsNotificationPath);
    // The flags start from false so that the second loop can tell which eggs the reply left out.
    // With five eggs and indexes {2, 0}, eggs 2 and 0 are set broken and 1, 3 and 4 are redrawn
    // intact.
    for (Egg& e : eggs_) e.broken = false;
    // The two arrays are paired by position and the shorter one ends the loop. An entry with an
    // index outside eggs_ or an unknown factor is skipped, which leaves that egg intact.
    for (std::size_t i = 0; i < indexes.size() && i < ids.size(); ++i) {
        const int at = indexes[i];
        if (at < 0 || static_cast<std::size_t>(at) >= eggs_.size() || !config::FactorConfig::Current().TryGet(ids[i])) continue;
        SetBroken(eggs_[static_cast<std::size_t>(at)], ids[i]);
    }
    for (Egg& e : eggs_) {
        if (e.broken) continue;
        SetIntact(e);
        // OnBrokenEggIndex hides this part on the unbroken eggs while a smash is under way; here
        // it comes back.
        SetActive(e.btnbg.Get(), true);
    }
    UpdaTime();
}

void SmashEggView::UpdaTime() {
    if (timeleft_ < 1) {
        isCountdown_ = false;
        SetActive(&timeText_->GetGameObject(), false);
        SetActive(nextFree_ ? &nextFree_->GetGameObject() : nullptr, false);
        return;
    }
    isCountdown_ = true;
    SetActive(&timeText_->GetGameObject(), true);
    SetActive(nextFree_ ? &nextFree_->GetGameObject() : nullptr, true);
    // Only the two largest units are shown. 93784 seconds split into 1 day, 2 hours, 3 minutes and
    // 4 seconds and print as day and hour; exactly 3600 prints as 1 hour and 0 minutes.
    const std::int64_t days = timeleft_ / 86400, hours = timeleft_ % 86400 / 3600, minutes = timeleft_ % 3600 / 60,
                       seconds = timeleft_ % 60;
    if (days >= 1) {
        timeText_->text = std::to_string(days) + Entry0("Day") + std::to_string(hours) + Entry0("Hour");
    } else if (timeleft_ >= 3600) {
        timeText_->text = std::to_string(hours) + Entry0("Hour") + std::to_string(minutes) + Entry0("Minute");
    } else {
        timeText_->text = std::to_string(minutes) + Entry0("Minute") + std::to_string(seconds) + Entry0("Second");
    }
}

void SmashEggView::Update() {
    if (!isCountdown_) return;
    countdown_ += GetGameObject().GetWorld().DeltaTime();
    if (countdown_ < 1.0f) return;
    countdown_ = 0.0f;
    if (timeleft_ < 1) return;
    --timeleft_;
    UpdaTime();
    // At zero the server is asked for the new price and time. UpdaTime has just cleared
    // isCountdown_, so Update stops here and the request goes out once.
    if (timeleft_ < 1) SendState();
}

void SmashEggView::OnBrokenEggIndex(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= eggs_.size() || smashPending_) return;
    curBrokenIndex_ = index;
    // The checks are made again inside the callback, because between the click and the
    // confirmation another smash may have begun or the balance may have dropped.
    UIUtils::ShowToastToBuy(kSmashMoney, price_, WhileAlive([this] {
        if (smashPending_) return;
        if (UIUtils::Account().GetMoneyNum(kSmashMoney) < price_) {
            UIUtils::ShowToastMoneyNotEnough(kSmashMoney);
            return;
        }
        // The wait begins only if the request was accepted; otherwise the eggs stay as they are
        // and can be clicked again.
        if (!UIUtils::Account().SmashEgg(curBrokenIndex_)) return;
        smashPending_ = true;
        for (Egg& e : eggs_) {
            if (!e.broken) SetActive(e.btnbg.Get(), false);
        }
    }));
}

void SmashEggView::OnFactorDataCallBack(const net::S2C_FactorData& m) {
    // Only the reply to this view's own smash; the store has charged and granted it.
    if (!smashPending_) return;
    // Cleared before the result is tested, so that a refused smash ends the wait as well.
    smashPending_ = false;
    if (m.rtCode != net::ApiMessage::kSuccess) {
        engine::Logger::Error(Tr("砸蛋失败"));
        return;
    }
    SetMagicCrystal();
    const int at = m.eggIndex;
    // A reply that names an egg or factor this view can't draw is logged, and the full state is
    // fetched to bring the display back in line with the server.
    if (at < 0 || static_cast<std::size_t>(at) >= eggs_.size() || !config::FactorConfig::Current().TryGet(m.factorID)) {
        engine::Logger::Error("SmashEggView: the smash names egg " + std::to_string(at) + " and factor " + std::to_string(m.factorID));
        SendState();
        return;
    }
    const int factor = m.factorID;
    Egg& e = eggs_[static_cast<std::size_t>(at)];
    e.factorid = factor;
    ShowFactor(e, factor);
    SetActive(e.hammer.Get(), true);
    if (e.hammer) e.hammer->GetTransform().SetLocalEulerAngles({0, 0, -30});
    // Counted from the reply, the hammer swings at 0.2 s, the shell cracks at 0.5 s, the factor
    // appears at 0.95 s and the state is asked for at 1.95 s. The callbacks carry the egg's index,
    // which stays valid because eggs_ is filled once in Awake.
    timers_.Set(0.2f, [this, at] {
        Egg& egg = eggs_[static_cast<std::size_t>(at)];
        if (egg.hammer) egg.hammer->GetTransform().SetLocalEulerAngles({0, 0, 90});
    });
    timers_.Set(0.5f, [this, at, factor] {
        Egg& egg = eggs_[static_cast<std::size_t>(at)];
        SetActive(egg.hammer.Get(), false);
        if (egg.hammer) egg.hammer->GetTransform().SetLocalEulerAngles({0, 0, 0});
        SetActive(egg.brokenegg.Get(), true);
        timers_.Set(0.45f, [this, at, factor] {
            Egg& cracked = eggs_[static_cast<std::size_t>(at)];
            SetActive(cracked.brokenegg.Get(), false);
            SetActive(cracked.buy.Get(), false);
            SetActive(cracked.icon.Get(), false);
            SetActive(cracked.smash.Get(), true);
            SetActive(cracked.get.Get(), true);
            SetActive(cracked.factorbox.Get(), true);
            SetActive(cracked.name.Get(), true);
            SetActive(cracked.btnbg.Get(), true);
            // Set only at the end of the animation; until then EggBroken still answers false for
            // this egg.
            cracked.broken = true;
            // The state reply gives the other eggs their buy buttons back and brings the next
            // price. It is scheduled before the reveal opens, so a reveal that throws can't
            // prevent it.
            timers_.Set(1.0f, [this] { SendState(); });
            // The reveal only shows the factor: the account has it from the store already.
            try {
                UIUtils::NewOpenBox(0, std::vector<int32_t>{factor}, std::vector<std::optional<std::string>>{std::to_string(factor)},
                                    std::vector<int32_t>{1}, true, true);
            } catch (const std::exception& failure) {
                engine::Logger::Error(std::string("SmashEggView: the reveal did not open: ") + failure.what());
            }
        });
    });
}

// ---- the astrolabe ----

void AstrolabeView::Awake() {
    BaseUIPanel::Awake();
    ListenReply(&AstrolabeView::OnAstrolabeDataCallBack);
    ListenReply(&AstrolabeView::OnPrimeAstrolabeCallBack);
    ListenReply(&AstrolabeView::OnOpenBoxCallBack);
    bind::FactorBackpackNotification_ChildView2 w;
    w.Bind(*this);
    astrola_ = w.avAstrola;
    primeObj_ = &w.avPrime->GetGameObject();
    prime_ = w.avPrime->GetGameObject().GetComponent<engine::Button>();
    slider_ = w.avSlider.Get();
    sliderText_ = w.avSliderText.Get();
    centre_ = w.avCentre;
    right_ = w.avRight;
    fragmentNum_ = w.avFragments.Get();
    prompt_ = w.avPrompt.Get();
    // The prime button needs press, release and frame time rather than a plain click, so this
    // component is added to it to pass all three on to the view.
    auto& hold = w.avPrime->GetGameObject().AddComponent<LongPrime>();
    hold.view = this;
    // A plate's position is the level at which it is primed: plate i is drawn open once level_ is
    // greater than i.
    for (engine::GameObject* p : Numbered(*astrola_, "plate")) plates_.emplace_back(p);
    needs_ = SettingValue3("UnLockStarPlateConsume");
    // An empty list must stop here, since OnAstrolabeDataCallBack indexes with needs_.size() - 1,
    // which would wrap round for size zero.
    if (needs_.empty()) throw std::runtime_error("BaseSettingConfig \"UnLockStarPlateConsume\" has no needs");
    SetText(prompt_.Get(), Entry0("LongPrime"));
    OnClick(FindChild<engine::Button>(*centre_, "treasure/boxbtn"), &AstrolabeView::OpenBoxSendMessage);
}

void AstrolabeView::OnDestroy() {
    timers_.CancelAll();
    BaseUIPanel::OnDestroy();
}

void AstrolabeView::OnShow() {
    BaseUIPanel::OnShow();
    Ask();
}

// Drops the press without going through Release, so fragments poured during a hold that hiding
// cuts off are not sent. The next show asks for the server's numbers and draws those.
void AstrolabeView::OnHide() {
    timers_.CancelAll();
    primeFull_ = false;
    pressed_ = false;
    held_ = ramp_ = 0.0f;
    num_ = 1;
    asks_ = 0;
    boxPending_ = false;
    BaseUIPanel::OnHide();
}

// asks_ counts this view's unanswered requests. OnAstrolabeDataCallBack takes one off per reply
// and ignores replies when none is due, such as those to requests made elsewhere.
void AstrolabeView::Ask() {
    if (UIUtils::Account().AskAstrolabe()) ++asks_;
}

void AstrolabeView::OnAstrolabeDataCallBack(const net::S2C_AstrolabeData& m) {
    if (asks_ == 0) return;
    --asks_;
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    const int reported = m.astrolabeLevel;
    // The need of the stage the server primes: plate L while L is below six, then the centre box.
    const int stage = std::clamp(reported, 0, kPlates);
    level_ = stage;
    // A stage past the end of the table uses its last entry: with three entries, stage 5 reads
    // index 2. The lower limit of 1 keeps the slider's division by need_ from dividing by zero.
    need_ = std::max(1, needs_[std::min(static_cast<std::size_t>(stage), needs_.size() - 1)]);
    // finallyPrimeNum_ keeps the reported value, while curPrimeNum_ runs ahead of it as the player
    // pours. Their difference is what OnPrimeBtnUpClick sends.
    curPrimeNum_ = finallyPrimeNum_ = m.primeFragmentnum;
    curFactorNum_ = m.FactorFragmentNum;
    sentSinceReport_ = 0;
    Layout();
    fragmentNum_->text = std::to_string(curFactorNum_);
}

// raycast_ is the gate that Press and Hold test. Switching off also ends a press in progress
// without calling Release, so nothing is sent. If the prime object has no button, the whole
// astrolabe is dimmed instead.
void AstrolabeView::SetPrimeBtn(bool on) {
    engine::GameObject& o = prime_ ? prime_->GetGameObject() : *astrola_;
    if (on) core::Utils::SetDarkNormal(o); else core::Utils::SetDark(o);
    if (prime_) prime_->interactable = on;
    raycast_ = on;
    if (!on) pressed_ = false;
}

// With primeFull_ down the report is drawn as a still picture. With it up, the player has just
// filled a stage, so the report plays that stage's opening instead: the centre if it was already
// open for priming, else a plate.
void AstrolabeView::Layout() {
    if (!primeFull_) {
        for (std::size_t i = 0; i < plates_.size(); ++i) {
            engine::GameObject& p = *plates_[i];
            const bool open = static_cast<int>(i) < level_;
            SetActive(FindChild(p, "open"), open);
            SetActive(FindChild(p, "close"), !open);
            SetActive(FindChild(p, "prime"), false);
            SetActive(FindChild(p, "broken"), false);
            SetActive(FindChild(p, "Text"), false);
        }
        if (level_ >= kPlates) {
            centreOpen_ = true;
            SetActive(FindChild(*centre_, "prompt"), false);
            // A full centre shows the treasure with its box button and turns priming off; until
            // then the door stays and priming is allowed.
            const bool full = curPrimeNum_ >= need_;
            SetActive(FindChild(*centre_, "door"), !full);
            SetActive(FindChild(*centre_, "primeeffect"), false);
            SetActive(FindChild(*centre_, "openlight"), false);
            SetActive(FindChild(*centre_, "treasure"), full);
            SetPrimeBtn(!full);
            SetActive(FindChild(*right_, "boxdoor"), false);
            SetActive(FindChild(*right_, "bg"), true);
        } else {
            centreOpen_ = false;
            SetPrimeBtn(true);
            SetActive(FindChild(*right_, "boxdoor"), true);
            SetActive(FindChild(*right_, "Text"), true);
            SetActive(FindChild(*right_, "bg"), false);
            SetActive(FindChild(*centre_, "prompt"), true);
            SetActive(FindChild(*centre_, "door"), true);
            SetActive(FindChild(*centre_, "primeeffect"), false);
            SetActive(FindChild(*centre_, "treasure"), false);
            SetActive(FindChild(*centre_, "openlight"), false);
        }
    } else if (centreOpen_ && level_ >= kPlates) {
        // primeFull_ stays up here and is cleared by OpenCentre's timer when the treasure appears.
        OpenCentre();
        if (auto* host = UIPanelManager::GetPanel<FactorBackpackNotification>()) host->Onshake();
        SetPrimeBtn(false);
    } else if (level_ >= 1) {
        // The plate's opening plays once; the next stage's fill is sent on its own.
        primeFull_ = false;
        // The level has already risen, so the finished plate is the one below it: a report of
        // level 3 breaks plate 2. When the last plate breaks, centreOpen_ goes up, and the next
        // stage to fill takes the centre branch above.
        BreakPlate(level_ - 1);
        if (!centreOpen_ && level_ == kPlates) {
            centreOpen_ = true;
            SetActive(FindChild(*centre_, "prompt"), false);
            OpenSide();
        }
    } else {
        primeFull_ = false;  // no plate below level 1 to break
    }
    if (slider_) slider_->SetValueWithoutNotify(static_cast<float>(curPrimeNum_) / static_cast<float>(need_));
    sliderText_->text = std::to_string(curPrimeNum_) + "/" + std::to_string(need_);
}

void AstrolabeView::BreakPlate(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= plates_.size()) return;
    engine::Ref<engine::GameObject> p = plates_[static_cast<std::size_t>(index)];
    SetActive(FindChild(*p, "broken"), true);
    SetActive(FindChild(*p, "close"), false);
    // The timer holds its own reference to the plate and tests it, as the object may be destroyed
    // within the 0.65 s.
    timers_.Set(0.65f, [this, p] {
        if (!p) return;
        SetActive(FindChild(*p, "open"), true);
        SetActive(FindChild(*p, "close"), false);
        SetActive(FindChild(*p, "prime"), false);
        SetActive(FindChild(*p, "broken"), false);
        SetActive(FindChild(*p, "Text"), false);
    });
}

void AstrolabeView::OpenCentre() {
    SetActive(FindChild(*centre_, "primeeffect"), false);
    SetActive(FindChild(*centre_, "openlight"), true);
    timers_.Set(0.8f, [this] {
        SetActive(FindChild(*centre_, "openlight"), false);
        SetActive(FindChild(*centre_, "door"), false);
        // Both sprites are replaced only after their objects are hidden, so the change isn't seen.
        SetSprite(&FindChild<engine::Image>(*centre_, "openlight"), "FactorBackpack/hexagramBarChestLock_light1");
        SetSprite(&FindChild<engine::Image>(*centre_, "door"), "FactorBackpack/hexagramBarChestLock_0");
        SetActive(FindChild(*centre_, "treasure"), true);
        primeFull_ = false;
    });
}

void AstrolabeView::OpenSide() {
    SetActive(FindChild(*right_, "Text"), false);
    timers_.Set(0.7f, [this] {
        SetActive(FindChild(*right_, "boxdoor"), false);
        SetActive(FindChild(*right_, "bg"), true);
    });
}

// The stage being primed shows its priming effect and, with no fragments, its hint.
void AstrolabeView::Stage(bool priming, bool notEnough) {
    // level_ is the index of the plate now being primed; from kPlates on, or with fewer plates in
    // the layout, the centre takes its place.
    if (level_ < static_cast<int>(plates_.size()) && level_ < kPlates) {
        engine::GameObject& p = *plates_[static_cast<std::size_t>(level_)];
        SetActive(FindChild(p, "prime"), priming);
        SetActive(FindChild(p, "Text"), notEnough);
        if (notEnough) SetActive(FindChild(p, "open"), false);
    } else {
        SetActive(FindChild(*centre_, "primeeffect"), priming);
        SetActive(FindChild(*centre_, "Text"), notEnough);
    }
}

// Moves fragments on screen at once, before the server knows; they are sent on release. A full
// stage takes no more, and an empty stock only shows the hint.
void AstrolabeView::OnPrimeBtnDownClick(int addNum) {
    if (curPrimeNum_ >= need_) return;
    if (curFactorNum_ < 1) {
        Stage(true, true);
        return;
    }
    // The step is cut to what the stage still needs and to what the player holds. With a step of
    // 10, 95 of 100 filled and 3 fragments left, 3 are added, giving 98 and an empty stock.
    const int add = std::min({addNum, need_ - curPrimeNum_, curFactorNum_});
    curPrimeNum_ += add;
    curFactorNum_ -= add;
    if (slider_) slider_->SetValueWithoutNotify(static_cast<float>(curPrimeNum_) / static_cast<float>(need_));
    sliderText_->text = std::to_string(curPrimeNum_) + "/" + std::to_string(need_);
    fragmentNum_->text = std::to_string(curFactorNum_);
    Stage(true, false);
    if (curPrimeNum_ >= need_) {
        // Release must come before the flag: it sends the poured amount through OnPrimeBtnUpClick,
        // which returns without sending when primeFull_ is already set.
        Release();
        primeFull_ = true;
    }
}

void AstrolabeView::OnPrimeBtnUpClick() {
    Stage(false, false);
    // Reached by a press made after the stage filled and before the report came. It poured
    // nothing, so nothing is sent, and the lowered flag makes the next report a plain redraw.
    if (primeFull_) {
        primeFull_ = false;
        return;
    }
    // Only what was poured since the last send goes; a release that poured nothing sends nothing.
    const int value = curPrimeNum_ - finallyPrimeNum_ - sentSinceReport_;
    if (value < 1) return;
    net::C2S_PrimeAstrolabe m;
    m.uid = UIUtils::Account().userId();
    m.primeFragmentnum = value;
    // An amount that was not sent stays out of the count, so the next release includes it again.
    if (UIUtils::Account().net().SendMessage(m, false) == net::SendResult::Sent) sentSinceReport_ += value;
}

// The reply's own result isn't read; on success or failure alike, the fresh report replaces the
// amounts counted on screen.
void AstrolabeView::OnPrimeAstrolabeCallBack(const net::S2C_PrimeAstrolabe&) { Ask(); }

void AstrolabeView::OpenBoxSendMessage() {
    if (boxPending_) return;
    // Blocks a second request until the reply arrives or the view is hidden; a request that could
    // not be made leaves the button usable.
    if (UIUtils::Account().OpenAstrolabeBox()) boxPending_ = true;
}

void AstrolabeView::OnOpenBoxCallBack(const net::S2C_OpenBox& m) {
    // The shared box reply counts only as the answer to this view's own chest; the store granted it.
    if (!boxPending_ || m.boxID != kBoxId) return;
    boxPending_ = false;
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    Ask();
    // An exception from the reveal is held here so that the opening is still logged below.
    try {
        UIUtils::NewOpenBox(m.boxID, m.typeArray, m.configArray, m.numArray, false, true);
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("AstrolabeView: the box's reveal did not open: ") + e.what());
    }
    // Joins a list for the log, so {1, 2, 3} becomes "1;2;3"; an absent list gives an empty
    // string.
    auto join = [](const auto& list, auto text) {
        std::string out;
        if (!list) return out;
        for (const auto& v : *list) out += (out.empty() ? "" : ";") + text(v);
        return out;
    };
    const std::string types = join(m.typeArray, [](int32_t v) { return std::to_string(v); });
    const std::string configs = join(m.configArray, [](const std::optional<std::string>& v) { return v.value_or(""); });
    const std::string nums = join(m.numArray, [](int32_t v) { return std::to_string(v); });
    session::LogManager& log = session::LogManager::Instance();
    log.LogEventToServer(20006, nullptr, {"0", "1", std::to_string(m.boxID), types, configs, nums});
    log.LogByMaterialType(m.typeArray.value_or(std::vector<int32_t>{}), m.numArray.value_or(std::vector<int32_t>{}), {6, 6, -1, -1});
}

void AstrolabeView::Press() {
    if (!raycast_) return;
    // Set before pouring, because this first step may already fill the stage, and the Release
    // called from there does nothing unless pressed_ is true.
    pressed_ = true;
    OnPrimeBtnDownClick(num_);
}

void AstrolabeView::Hold(float deltaTime) {
    if (!pressed_ || !raycast_) return;
    held_ += deltaTime;
    // The first half second adds nothing, so a short tap pours only the single fragment from
    // Press.
    if (held_ <= 0.5f) return;
    // The lower limit lifts the ramp from 0 straight to 5 on the first step; after that it grows
    // by one per second held, up to 50. As num_ is rounded up, the first frame pours 5 and the
    // next one 6, with one pour every frame.
    ramp_ = std::clamp(ramp_ + deltaTime, 5.0f, 50.0f);
    num_ = static_cast<int>(std::ceil(ramp_));
    OnPrimeBtnDownClick(num_);
}

void AstrolabeView::Release() {
    // When a stage fills, Release has already run from inside the pour; this test makes the real
    // pointer release that follows do nothing.
    if (!pressed_) return;
    held_ = 0.0f;
    ramp_ = 0.0f;
    num_ = 1;
    pressed_ = false;
    OnPrimeBtnUpClick();
}

// Nothing is needed per frame here: LongPrime's Update drives Hold.
void AstrolabeView::Update() {}

}  // namespace ui
