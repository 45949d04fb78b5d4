/*
 * Runs one claw grab from click to prize and hands the winnings to the lobby simulation. A pay
 * button goes through RequestGrab to the account store; the server's reply reaches
 * OnPlayDollMachineCallBack, which queues the prize, starts the animation and sets a timer that
 * reveals the result. The queue is two parallel lists, emptied by DropPending when the popup hides
 * while a lobby runs. From there a simulation timer finds the machine, asks for legal positions
 * around it and PlacePrizes creates the items. Awake must come first, since it fills the widget
 * references and the costs the other methods read.
 */
#include "ui/daily/ClawMachine.h"

#include <algorithm>
#include <stdexcept>

#include "battle/characters/HolderPlacement.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/levelobjects/DropUtils.h"
#include "battle/match/modes/LobbyCustomTandemManager.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/WeaponConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/render/Animator.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/TDRandom.h"
#include "ui/bind/DollMachineNotification.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/Popups.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UIRedImageHelper.h"
#include "ui/widgets/UtilsView.h"
#include "ui/widgets/Widgets.h"

namespace ui {
namespace {

constexpr int kWeapon = 1;
// The number of positions asked of CalculateLegalPosition; PrizeSpots copes with however many come
// back.
constexpr int kSpotCount = 8;
namespace ev = core::EventName;
using core::Utils::GetTranslationSafely;

// The event name is the one redHelper_ is initialised with in Awake, so the two must stay the same
// for the dot to react.
void RaiseRedDot() { core::EventDispatcher::Instance().Dispatcher(DollMachineNotification::kRedImageEvent); }

// A missing row throws rather than giving a price of 0, which any balance would cover.
int CostOf(const char* row) {
    const auto setting = config::BaseSettingConfig::Current().TryGet(row);
    if (!setting) throw std::runtime_error(std::string("DollMachineNotification: no BaseSettingConfig row ") + row);
    return setting->Value1;
}

// What the popup shows of a prize by its type: weapons only; the others are logged.
bool ShowsPrize(int type, const std::string& itemId) {
    // Type 7 is turned down without a log line and an unknown code throws, so a new prize type
    // needs its own case here.
    switch (type) {
        case kWeapon: return true;
        case 2: engine::Logger::Error("公仔机暂不支持金币type配置"); return false;
        case 3: engine::Logger::Error("公仔机暂不支持卡牌type配置"); return false;
        case 4: engine::Logger::Error("公仔机暂不支持技能type配置"); return false;
        case 5: engine::Logger::Error("公仔机暂不支持药水type配置"); return false;
        case 6: engine::Logger::Error("公仔机暂不支持素材Fall type配置"); return false;
        case 7: return false;
        default: throw std::runtime_error(core::Format("没有此类型的type：{0} configId：{1}", type, itemId));
    }
}

// The claw machine character: the last holder met whose property row is the machine's.
battle::PropertyHolder* FindMachine() {
    // The scan runs to the end without stopping at a match, so with two machines the later one in
    // the dictionary's order is returned, and with none the result is null, which the caller has
    // to handle.
    battle::PropertyHolder* machine = nullptr;
    for (const auto& [index, holder] : battle::PropertyManager::Instance().propertyDic()) {
        if (battle::PropertyHolder* h = holder.Get(); h && h->propertyConfigId == DollMachineNotification::kMachineConfigId) machine = h;
    }
    return machine;
}

void PlacePrizes(const std::vector<int>& types, const std::vector<std::string>& ids, std::span<const sim::TDVector2> found) {
    // The lists are meant to be parallel; taking the shorter length keeps the index valid in both
    // if they ever differ.
    const std::size_t count = std::min(types.size(), ids.size());
    // PrizeSpots consumes its list, so it gets its own copy of the span. It returns either one
    // spot per prize or, when nothing was found, an empty list, so looping over spots keeps
    // types[i] and ids[i] in range.
    const std::vector<sim::TDVector2> spots =
        DollMachineNotification::PrizeSpots(count, std::vector<sim::TDVector2>(found.begin(), found.end()));
    for (std::size_t i = 0; i < spots.size(); ++i) {
        engine::GameObject* item = battle::level::DropUtils::ItemTypeCreate(types[i], ids[i], spots[i]);
        if (item != nullptr) battle::level::DropUtils::ItemFlyTo(*item, spots[i], sim::FP::Half);
    }
}

}  // namespace

// Shared by every instance. Both functions start out empty, and DropPending tests each one
// separately before falling back to the real lobby.
DollMachineNotification::Lobby DollMachineNotification::lobby;

void DollMachineNotification::Awake() {
    BaseUIPanel::Awake();
    const std::string me = "DollMachineNotification";
    bind::DollMachineNotification w;
    w.Bind(*this);
    // Turns an image into the animator on the same object, and throws with the object's name so
    // that a broken prefab fails here and not in the middle of a grab.
    auto animator = [&me](engine::Image& on) -> engine::Animator& {
        auto* a = on.GetGameObject().GetComponent<engine::Animator>();
        if (a == nullptr) throw std::runtime_error(me + ": \"" + on.GetGameObject().Name() + "\" has no animator");
        return *a;
    };
    clawAnimator_ = &animator(*w.dClawAnim);
    dollImage_ = w.dDoll;
    lightAnimator_ = &animator(*w.dLightAnim);
    numTra_ = w.dNum;
    closeBtn_ = w.dClose;
    weaponNameText_ = w.dName;
    effectAnimator_ = &animator(*w.dEffect);
    ImageFollowsAnimator::On(effectAnimator_->GetGameObject());
    weaponImage_ = w.dWeapon;
    useWeaponCoinObj_ = w.dCoinObj;
    useDiamondObj_ = w.dDiamondObj;
    useWeaponCoinBtn_ = w.dCoinBtn;
    useDiamondBtn_ = w.dDiamondBtn;
    btnObj_ = w.dBtns;
    clawImageNoAnimatorObj_ = &w.dClawStill->GetGameObject();
    lightImageNoAnimatorObj_ = &w.dLightStill->GetGameObject();
    dollNoAnimatorImage_ = w.dDollStill;
    notification_ = &social::PopupOf(*this);
    // The counter's digits: children "1", "2", ... up to the first missing name.
    for (int k = 1;; ++k) {
        // The first gap ends the search: children "1", "2" and "4" give two digits. Index 0 is
        // child "1", which UpdateNum treats as the ones place.
        engine::GameObject* digit = numTra_->Find(std::to_string(k));
        engine::Image* image = digit != nullptr ? digit->GetComponent<engine::Image>() : nullptr;
        if (image == nullptr) break;
        numImageArray_.emplace_back(image);
    }
    OnClick(*closeBtn_, &DollMachineNotification::OnCloseBtnClick);
    OnClick(*useDiamondBtn_, &DollMachineNotification::OnUseDiamondBtnClick);
    OnClick(*useWeaponCoinBtn_, &DollMachineNotification::OnUseWeaponCoinBtnClick);
    coinCost_ = CostOf("DollMachineCoinCost");
    diamondCost_ = CostOf("DollMachineDiamondCost");
    // The grab's sound is optional content.
    if (auto row = config::BaseSettingConfig::Current().TryGet("DollMachineSoundEffect"); row && row->Value2 && !row->Value2->empty()) {
        // soundRow_ is set only when the row exists and names a sound, so the reply handler needs
        // just a null test.
        soundRow_ = std::move(row);
    }
    redHelper_ = useWeaponCoinBtn_->GetGameObject().GetComponent<UIRedImageHelper>();
    if (!redHelper_) throw std::runtime_error(me + ": the coin button has no red dot");
    // The dot is lit while the coins cover a grab and this popup has not yet received a prize: at
    // a cost of 10, a balance of 10 lights it and 9 does not. After the first prize the flag keeps
    // it off.
    redHelper_->Init(kRedImageEvent, WhileAliveOr(false, [this] {
        return !isGetSomeThingBefore_ && UIUtils::Account().dollMachineCoinNum() >= coinCost_;
    }));
    // Diamonds affect only the button's look, while a coin change also has to redraw the digit
    // counter.
    AddListener(ev::UserDataEvent::OnDiamondChange, [this] { UpdateBtn(); });
    AddListener(ev::UserDataEvent::OnDollMachineCoinNumChange, [this] {
        UpdateBtn();
        UpdateNum();
    });
    ListenReply(&DollMachineNotification::OnPlayDollMachineCallBack);
}

void DollMachineNotification::Show() {
    // The account store sets a prize down itself only while no popup takes it.
    UIUtils::Account().SetDollMachinePopupShown(true);
    notification_->Show();
    UpdateBtn();
    UpdateNum();
    // Type -1 clears the name, glow and weapon left from the last grab.
    UpdateReward(-1, "");
    clawAnimator_->GetGameObject().SetActive(false);
    lightAnimator_->GetGameObject().SetActive(false);
    clawImageNoAnimatorObj_->SetActive(true);
    lightImageNoAnimatorObj_->SetActive(true);
    // The still claw starts empty; SetGrabbing(false) switches this object on once a grab has
    // ended.
    dollNoAnimatorImage_->GetGameObject().SetActive(false);
}

void DollMachineNotification::OnHide() {
    UIUtils::Account().SetDollMachinePopupShown(false);
    RaiseRedDot();
    DropPending();
}

void DollMachineNotification::OnDestroy() {
    // Covers a popup destroyed while still shown, so the account store is not left believing that
    // a popup will take the prizes.
    if (isShow()) UIUtils::Account().SetDollMachinePopupShown(false);
    // The list holds just the timers that have not fired, because each callback erases its own id
    // first.
    for (int timer : grabTimers_) core::VessaTimerManager::Instance().RemoveTimer(timer);
    grabTimers_.clear();
    BaseUIPanel::OnDestroy();
}

// However the popup was hidden, the prizes reach the lobby that runs; without one they wait.
void DollMachineNotification::DropPending() {
    // Both lists are filled and cleared together, so testing one is enough.
    if (typeList_.empty()) return;
    const bool running = lobby.running ? lobby.running() : match::LobbyCustomTandemManager::Current() != nullptr;
    // The lists are kept, so a later hide with a lobby running delivers these prizes too.
    if (!running) return;
    if (lobby.drop) {
        lobby.drop(typeList_, itemIdList_, sim::FP::Half);
    } else {
        CreateItemCreateByDollNotificaiton(typeList_, itemIdList_, sim::FP::Half);
    }
    // Cleared after the hand-over so that the next hide does not set the same prizes down twice.
    typeList_.clear();
    itemIdList_.clear();
}

void DollMachineNotification::UpdateBtn() {
    const player::UserDataManager& account = UIUtils::Account();
    struct Pay {
        engine::Button& button;
        int held, cost;
        std::string& sound;
    };
    // Pay holds references, so assigning pay.sound writes coinClickSound_ or diamondClickSound_
    // itself, even through a const Pay. A balance equal to the cost counts as enough.
    for (const Pay& pay : {Pay{*useWeaponCoinBtn_, account.dollMachineCoinNum(), coinCost_, coinClickSound_},
                           Pay{*useDiamondBtn_, account.diamond(), diamondCost_, diamondClickSound_}}) {
        // Both stay clickable: a short balance is told by a toast.
        if (pay.held < pay.cost) {
            core::Utils::SetUIGreySingle(pay.button.GetGameObject());
            pay.sound = kUnavailableSound;
        } else {
            core::Utils::SetUINormalSingle(pay.button.GetGameObject());
            pay.sound = kNormalSound;
        }
    }
}

void DollMachineNotification::UpdateNum() {
    // A negative balance would give negative remainders and so sprite names such as "-7"; it is
    // shown as 0.
    int rest = std::max(UIUtils::Account().dollMachineCoinNum(), 0);
    // Digits come off from the right: 407 on four images sets 7, 0, 4 and then 0, so unused places
    // show zeros. Digits beyond the last image are dropped, and 1234 on three images reads 234.
    for (const auto& image : numImageArray_) {
        if (image) social::SetSprite(*image, baseNumStr + std::to_string(rest % 10));
        rest /= 10;
    }
}

void DollMachineNotification::ShowPrizeImage(engine::Image& image, const std::string& weaponId) {
    const auto row = config::WeaponConfig::Current().Get(weaponId);
    social::SetSprite(image, row->Sprite);
    if (image.sprite) {
        // The rect follows the sprite at twice its pixel size, so a 60 by 40 sprite gets 120 by
        // 80. Without a sprite the old size stays.
        if (auto* rect = image.GetGameObject().GetComponent<engine::RectTransform>()) {
            const engine::RectInt size = image.sprite->Rect();
            rect->sizeDelta = {static_cast<float>(size.width) * 2.0f, static_cast<float>(size.height) * 2.0f};
        }
    }
}

// Chooses among three looks: type -1 hides everything, a non-zero type with an id shows the prize,
// and the rest shows the miss line without glow or weapon.
void DollMachineNotification::UpdateReward(int type, const std::string& itemId) {
    if (type == -1) {
        weaponNameText_->GetGameObject().SetActive(false);
        effectAnimator_->GetGameObject().SetActive(false);
        weaponImage_->GetGameObject().SetActive(false);
        return;
    }
    weaponNameText_->GetGameObject().SetActive(true);
    if (type != 0 && !itemId.empty()) {
        effectAnimator_->GetGameObject().SetActive(true);
        weaponImage_->GetGameObject().SetActive(true);
        if (!ShowsPrize(type, itemId)) return;
        const auto row = config::WeaponConfig::Current().Get(itemId);
        ShowPrizeImage(*weaponImage_, itemId);
        weaponNameText_->text = GetTranslationSafely("Config/WeaponConfig/" + row->Name_I2Localize);
        weaponNameText_->color = UIUtils::GetGameItemColor(row->Rarity);
        // Both placeholders take the rarity, so rarity 3 asks for RewardLight3 and its
        // RewardLight3_Controller. The glow animations must exist under that naming for each
        // rarity in the weapon table.
        const std::string controller =
            core::Format("Assets.Resources.Animation.UI.RewardLight{0}.RewardLight{0}_Controller.controller", row->Rarity);
        if (UIGoodsItem::controllerLoader) effectAnimator_->SetController(UIGoodsItem::controllerLoader(controller));
        return;
    }
    effectAnimator_->GetGameObject().SetActive(false);
    weaponImage_->GetGameObject().SetActive(false);
    weaponNameText_->text = GetTranslationSafely("很遗憾没有抓到公仔");
    weaponNameText_->color = engine::Color::White();
}

void DollMachineNotification::OnUseWeaponCoinBtnClick() {
    RequestGrab(kCoin, UIUtils::Account().dollMachineCoinNum(), coinCost_, "公仔游戏币");
}

void DollMachineNotification::OnUseDiamondBtnClick() { RequestGrab(kDiamond, UIUtils::Account().diamond(), diamondCost_, "钻石"); }

// A short balance is told, not sent; nothing holds back a second request before the reply.
void DollMachineNotification::RequestGrab(int moneyType, int held, int cost, const char* moneyTerm) {
    if (held < cost) {
        Popups::ShowToast(GetTranslationSafely(moneyTerm) + GetTranslationSafely("不足"));
        return;
    }
    // Remembered for the reply handler, which picks the log entry by it; it is set before the
    // request goes out.
    costTypeCache_ = moneyType;
    UIUtils::Account().PlayDollMachine(moneyType);
}

// Swaps the animated claw and light for their still versions and back. The close and pay buttons
// are gone while the claw moves, so the player cannot close or pay from this popup until the timer
// fires.
void DollMachineNotification::SetGrabbing(bool on) {
    lightAnimator_->GetGameObject().SetActive(on);
    clawAnimator_->GetGameObject().SetActive(on);
    closeBtn_->GetGameObject().SetActive(!on);
    btnObj_->SetActive(!on);
    lightImageNoAnimatorObj_->SetActive(!on);
    clawImageNoAnimatorObj_->SetActive(!on);
    dollNoAnimatorImage_->GetGameObject().SetActive(!on);
}

// The account store has counted the grab and taken the balances already; the prize is the
// one the server drew.
void DollMachineNotification::OnPlayDollMachineCallBack(const net::S2C_PlayDollMachine& protocol) {
    // A refused grab leaves the popup as it was: no animation, log entry or queued prize.
    if (protocol.rtCode != net::ApiMessage::kSuccess) return;
    if (soundRow_) UIUtils::PlaySound(soundRow_);
    session::LogManager& log = session::LogManager::Instance();
    // Coins are logged as an item used, diamonds as a purchase with its price.
    if (costTypeCache_ == kCoin) {
        log.UseItem(1, session::LogManager::PurchaseAndUseItem::DollMachineCoin, "");
    } else {
        log.PurchaseItem(1, diamondCost_, session::LogManager::PurchaseAndUseItem::DollMachine, "");
    }
    const int type = protocol.prizeType;
    // An absent id and an empty one both mean a miss from here on.
    const std::string itemId = protocol.prizeItemId.value_or("");
    if (itemId.empty()) {
        // The components are disabled, not the objects, because SetGrabbing switches the objects
        // on and off regardless of the result. With its image disabled, the claw stays empty after
        // a miss.
        dollImage_->SetEnabled(false);
        dollNoAnimatorImage_->SetEnabled(false);
    } else {
        dollImage_->SetEnabled(true);
        dollNoAnimatorImage_->SetEnabled(true);
        if (ShowsPrize(type, itemId)) {
            ShowPrizeImage(*dollImage_, itemId);
            ShowPrizeImage(*dollNoAnimatorImage_, itemId);
        }
        // Queued on the reply and not at the end of the animation, so hiding the popup halfway
        // through still delivers the prize.
        typeList_.push_back(type);
        itemIdList_.push_back(itemId);
        isGetSomeThingBefore_ = true;
    }
    SetGrabbing(true);
    // The callback needs its own timer id, which exists only once SetTimer has returned. The
    // shared int starts at -1, receives the id, and is read when the timer fires to erase the
    // matching entry from grabTimers_.
    auto timer = std::make_shared<int>(-1);
    *timer = core::VessaTimerManager::Instance().SetTimer(WhileAlive([this, timer, type, itemId] {
                                                              std::erase(grabTimers_, *timer);
                                                              SetGrabbing(false);
                                                              UpdateReward(type, itemId);
                                                          }),
                                                          kGrabSeconds);
    grabTimers_.push_back(*timer);
    // The prize flag may just have changed, and the dot's condition depends on it.
    RaiseRedDot();
}

void DollMachineNotification::OnCloseBtnClick() { notification_->Hide(); }

std::vector<sim::TDVector2> DollMachineNotification::PrizeSpots(std::size_t prizes, std::vector<sim::TDVector2> spots) {
    std::vector<sim::TDVector2> out;
    // With 8 spots and 10 prizes, the first seven draw from 8 down to 2 spots, and prizes eight,
    // nine and ten share the one left. An empty list yields no spots at all.
    for (std::size_t i = 0; i < prizes && !spots.empty(); ++i) {
        if (spots.size() == 1) {
            // Past the eighth prize every one shares the last spot.
            out.push_back(spots[0]);
            continue;
        }
        // k is used directly as an index, so this relies on Range excluding its upper bound. No
        // number is drawn once a single spot remains.
        const int k = sim::TDRandom::Range(0, static_cast<int>(spots.size()), sim::RandomSeedType::Normal);
        out.push_back(spots[static_cast<std::size_t>(k)]);
        spots.erase(spots.begin() + k);
    }
    return out;
}

void DollMachineNotification::CreateItemCreateByDollNotificaiton(const std::vector<int>& type,
                                                                 const std::vector<std::string>& itemId, sim::FP delayTime) {
    sim::SyncTimer* timer = sim::TandemManager::Timer();
    if (timer == nullptr) {
        engine::Logger::Error("DollMachineNotification: no lobby simulation to set the prizes down in");
        return;
    }
    // The lists are captured by value because DropPending clears the originals straight after this
    // call, before the delay has passed.
    timer->SetTimer(
        [types = type, ids = itemId](int) {
            // Looked up when the timer fires rather than when it is set, so no pointer to the
            // machine is held across the delay.
            battle::PropertyHolder* machine = FindMachine();
            if (machine == nullptr) {
                engine::Logger::Error("场景中没有DollMachine " + engine::World::Current().ActiveScene().Name());
                return;
            }
            battle::HolderPlacement::CalculateLegalPosition(
                *machine, sim::TDVector2(sim::FP::Half, sim::FP::Half), kSpotCount,
                [types, ids](std::span<const sim::TDVector2> spots) { PlacePrizes(types, ids, spots); }, false);
        },
        delayTime);
}

}  // namespace ui
