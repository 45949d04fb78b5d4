/*
 * Runs a row of slot-machine reels, each revealing one dealt card package. Awake collects the
 * reels from the template, and Show gives each a strip of random fillers around its dealt package.
 * A click on the lever only sends a message through the input device; the reels start when
 * kPlayerSelectEvent names the local player. Each finished tween leads to OnReelStopped, which
 * swaps in the final sprite and fills the texts. Hide waits 1.5 seconds, finishes the tweens still
 * running and closes the popup.
 */
#include "ui/run/CardPackageRandomNotification.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "battle/characters/InputMessages.h"
#include "battle/characters/InputServices.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Popup.h"
#include "platform/ui/PopupOwnClose.h"
#include "platform/ui/RectTransform.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/bind/CardPackageRandomNotification.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardRewardNotification.h"
#include "ui/widgets/SpriteManager.h"

namespace ui::run {

namespace {

// Puts the dealt package at strip position kScrollNum, the same number of cells that Scroll
// travels. The two have to stay equal, or the reel stops on a filler.
constexpr int kFillersBefore = CardPackageRandomNotification::ScrollItem::kScrollNum;
// The OutBack ease runs past its target before settling, so cells beyond the stop come into view
// and need pictures.
constexpr int kFillersAfter = 5;
constexpr const char* kWaitTextExtra[4] = {"", ".", "..", "..."};
constexpr const char* kPulledSwitch = "CardMagicBox/randomCardTypeWoodenBar_Swicth_1";

engine::Popup& PopupOf(engine::Component& panel) {
    auto* popup = panel.GetGameObject().GetComponent<engine::Popup>();
    if (popup == nullptr) throw std::runtime_error(panel.GetGameObject().Name() + ": no Popup");
    return *popup;
}

// Gives null both for a null object and for one without a rectangle, so callers test a single
// result.
engine::RectTransform* RectOf(engine::GameObject* o) { return o ? o->GetComponent<engine::RectTransform>() : nullptr; }

// A missing player list counts as single player.
bool IsMultiPlayer() {
    const auto* players = sim::TandemManager::Players();
    return players && players->size() > 1;
}

}  // namespace

void CardPackageRandomNotification::Awake() {
    BaseUIPanel::Awake();
    bind::CardPackageRandomNotification w;
    w.Bind(*this);
    randomBgRect_ = engine::Ref<engine::GameObject>(&w.rBg->GetGameObject());
    switchImage_ = w.rSwitch;
    scrollBtn_ = w.rBtn;
    curtain_ = engine::Ref<engine::GameObject>(&w.rCurtain->GetGameObject());
    timeObj_ = w.rTimeObj;
    timeText_ = w.rTime;
    waitText_ = w.rWait;
    PopupOf(*this).SetData(this);
    // Reels are numbered from 1 without gaps: the first missing name ends the search, so an Item4
    // without an Item3 is not found.
    for (int i = 1;; ++i) {
        engine::GameObject* reelObject = randomBgRect_->Find("Item" + std::to_string(i));
        if (reelObject == nullptr) break;
        ScrollItem reel;
        reel.gameObject = engine::Ref<engine::GameObject>(reelObject);
        reel.contentRect = engine::Ref<engine::GameObject>(reelObject->Find("ScrollView/Content"));
        // Child 0 is the prototype that Refresh clones, so a strip without it cannot be filled.
        if (!reel.contentRect || reel.contentRect->ChildCount() == 0) {
            throw std::runtime_error("CardPackageRandomNotification: reel Item" + std::to_string(i) + " has no strip cell");
        }
        // The cell height is the unit of travel in Scroll.
        if (auto* cell = RectOf(&reel.contentRect->Child(0))) reel.baseItemSizeY = cell->sizeDelta.y;
        // The prototype stays hidden and is never part of the visible strip; Refresh starts at
        // child 1.
        reel.contentRect->Child(0).SetActive(false);
        if (engine::GameObject* t = reelObject->Find("NameText")) reel.nameText = engine::Ref<engine::Text>(t->GetComponent<engine::Text>());
        if (engine::GameObject* t = reelObject->Find("LevelText")) reel.levelText = engine::Ref<engine::Text>(t->GetComponent<engine::Text>());
        // Zero-based, because it also picks the reel's entry in the dealt array: Item1 takes entry
        // 0.
        reel.index = i - 1;
        scrollItemArray_.push_back(std::move(reel));
    }
    OnClick(*scrollBtn_, &CardPackageRandomNotification::OnScrollBtnClick);
    AddListener<int>(kPlayerSelectEvent, [this](const int& trueIndex) { OnPlayerSelect(trueIndex); });
    waitTextStr_ = core::Utils::GetTranslationSafely("等待其他玩家");
}

void CardPackageRandomNotification::ScrollItem::SetScrollData(const std::vector<int>* selected, const std::vector<int>& pool) {
    const auto& table = config::CardPackageConfig::Current();
    // Reels beyond the dealt packages are hidden: with two packages, the reel with index 2
    // disappears.
    if (selected == nullptr || static_cast<std::size_t>(index) >= selected->size()) {
        gameObject->SetActive(false);
        return;
    }
    const int dealt = (*selected)[static_cast<std::size_t>(index)];
    if (dealt < 0 || dealt >= table.NumRows()) {
        // A room value off the table: this reel has nothing to reveal.
        engine::Logger::Error("CardPackageRandomNotification: dealt package " + std::to_string(dealt) + " is not a row of " +
                              std::string(config::CardPackageConfig::Name) + "; reel " + std::to_string(index) + " hidden");
        gameObject->SetActive(false);
        return;
    }
    selectedRow = table.GetAt(dealt);
    spritePathList.clear();
    gameObject->SetActive(true);
    std::vector<int> fillers;
    for (const int p : pool) {
        if (p >= 0 && p < table.NumRows()) fillers.push_back(p);
    }
    // The sizes differ when entries were dropped: a pool of 6 with 2 off the table logs "2 of 6"
    // and draws from the other 4. An empty pool lands here too.
    if (fillers.size() != pool.size() || fillers.empty()) {
        engine::Logger::Error("CardPackageRandomNotification: the package pool has " + std::to_string(pool.size() - fillers.size()) +
                              " of " + std::to_string(pool.size()) + " entries off the table; reel " + std::to_string(index) +
                              (fillers.empty() ? " shows its own package between its stops" : " draws from the rest"));
    }
    // Fillers are decoration, drawn with repeats; the result is fixed in selectedRow, whatever is
    // drawn here.
    const auto filler = [&]() -> std::string {
        if (fillers.empty()) return selectedRow->DisactiveSprite;
        const int r = engine::Random::Engine().Range(0, static_cast<int>(fillers.size()));
        return table.GetAt(fillers[static_cast<std::size_t>(r)])->DisactiveSprite;
    };
    for (int i = 0; i < kFillersBefore; ++i) spritePathList.push_back(filler());
    // The dealt package spins past with its DisactiveSprite like the fillers; OnReelStopped
    // replaces this entry with the real sprite.
    spritePathList.push_back(selectedRow->DisactiveSprite);
    for (int i = 0; i < kFillersAfter; ++i) spritePathList.push_back(filler());
    // Without this reset a reel that stopped in an earlier showing would skip its reveal, since
    // OnReelStopped returns early on a stopped reel.
    stopped = false;
    // An earlier spin leaves the content displaced; the travel in Scroll is measured from 0.
    if (auto* content = RectOf(contentRect.Get())) content->anchoredPosition.y = 0.0f;
    Refresh();
}

// Matches the cells to spritePathList, once when the strip is built and again when the reel stops.
// Cells are cloned only when there are too few, and later calls reuse them.
void CardPackageRandomNotification::ScrollItem::Refresh() {
    engine::GameObject& content = *contentRect;
    engine::GameObject& proto = content.Child(0);
    while (content.ChildCount() < spritePathList.size() + 1) content.GetWorld().Instantiate(proto, &content);
    // Child i shows entry i - 1, because child 0 is the prototype. With three entries, children 1
    // to 3 show entries 0 to 2 and a leftover child 4 is hidden.
    for (std::size_t i = 1; i < content.ChildCount(); ++i) {
        engine::GameObject& cell = content.Child(i);
        const bool used = i <= spritePathList.size();
        cell.SetActive(used);
        if (!used) continue;
        if (auto* image = cell.GetComponent<engine::Image>()) image->sprite = SpriteManager::LoadSpriteForce(spritePathList[i - 1]);
    }
}

void CardPackageRandomNotification::ScrollItem::Scroll(CardPackageRandomNotification& panel) {
    auto* content = RectOf(contentRect.Get());
    if (content == nullptr) return;
    engine::Ref<engine::RectTransform> rect(content);
    engine::Ref<CardPackageRandomNotification> owner(&panel);
    const int reel = index;
    // Moves the content by kScrollNum cell heights, which relies on cells lying exactly
    // baseItemSizeY apart. Each reel runs half a second longer than the one before: index 0 takes
    // 5 seconds, index 2 takes 6, so they stop in turn.
    tween = engine::Tweens::To<float>([rect] { return rect ? rect->anchoredPosition.y : 0.0f; },
                                      [rect](float y) {
                                          if (rect) rect->anchoredPosition.y = y;
                                      },
                                      -static_cast<float>(kScrollNum) * baseItemSizeY, 5.0f + 0.5f * static_cast<float>(index),
                                      [rect] { return static_cast<bool>(rect); });
    tween->SetEase(engine::Ease::OutBack);
    tween->OnComplete([owner, reel] {
        // The reel is looked up by index through the panel, because reels live by value in the
        // vector and the panel may be gone when the tween ends.
        if (owner && static_cast<std::size_t>(reel) < owner->scrollItemArray_.size()) {
            owner->OnReelStopped(owner->scrollItemArray_[static_cast<std::size_t>(reel)]);
        }
    });
}

// Jumps a running tween to its end and drops it, so that nothing moves on once the popup closes.
// Does nothing for a reel that never spun.
void CardPackageRandomNotification::ScrollItem::Clean() {
    if (tween && !tween->IsComplete()) tween->Complete(true);
    tween.reset();
}

void CardPackageRandomNotification::OnReelStopped(ScrollItem& reel) {
    // Keeps the reveal to one per showing, and skips a reel that was never given a package.
    if (reel.stopped || !reel.selectedRow) return;
    reel.stopped = true;
    // This is the dealt package's place, right after the leading fillers. The strip must be built
    // by then; at() throws on a shorter one.
    reel.spritePathList.at(ScrollItem::kScrollNum) = reel.selectedRow->Sprite;
    reel.Refresh();
    if (reel.nameText) {
        reel.nameText->text =
            core::Utils::GetTranslationSafely(config::CardPackageConfig::GetI2LocalizeTerm(reel.selectedRow->Name_I2Localize));
    }
    std::string base;
    int level = 0;
    core::Utils::GetBaseStrAndLevel(reel.selectedRow->ID, base, level);
    // Levels count from 0 in the data and from 1 on screen: level 0 reads "Lv 1".
    if (reel.levelText) reel.levelText->text = core::Format("Lv {0}", level + 1);
    // Tied to the third reel alone, so the wait text starts once, after the two shorter spins
    // before it.
    if (reel.index == 2 && IsMultiPlayer()) ShowWaitText();
}

void CardPackageRandomNotification::Show(const std::vector<int>* selectedCardPackageArray, const std::vector<int>& cardPackageArray,
                                         float delayTime) {
    BaseUIPanel::Show();
    PopupOf(*this).Show();
    if (!IsMultiPlayer()) {
        timeObj_->SetActive(false);
    } else {
        timeObj_->SetActive(true);
        // Set on the lockstep clock, not the frame clock, and extended by the start delay so that
        // the delay does not eat into the choosing time.
        endTime_ = sim::TandemManager::TimeF() + kSelectDeltaTimeWhenMultiPlayer + delayTime;
    }
    for (ScrollItem& reel : scrollItemArray_) reel.SetScrollData(selectedCardPackageArray, cardPackageArray);
    // The curtain opens once the server's start offset has passed (decoration).
    if (curtain_) curtain_->SetActive(true);
}

// Changes nothing on screen: the lever stays up until OnPlayerSelect handles the event. A hidden
// lever means the pull has already been accepted.
void CardPackageRandomNotification::OnScrollBtnClick() {
    if (!scrollBtn_ || !scrollBtn_->GetGameObject().ActiveSelf()) return;
    const std::string message = battle::GetOtherMessage(battle::OtherMessageKeyValue::BigMapCardPackageBtn, "");
    if (device == nullptr) {
        engine::Logger::Error("card package reels: no local input device for the lever");
        return;
    }
    device->SetOtherMessage(std::max(1, sim::TandemManager::Ticks()), message);
}

void CardPackageRandomNotification::OnPlayerSelect(int trueIndex) {
    const auto local = sim::TandemManager::LocalPlayer();
    // Events of other players are ignored. The lever's active state doubles as the guard against a
    // second spin, as the next line hides it.
    if (!local || local->trueIndex != trueIndex || !scrollBtn_ || !scrollBtn_->GetGameObject().ActiveSelf()) return;
    scrollBtn_->GetGameObject().SetActive(false);
    if (switchImage_) switchImage_->sprite = SpriteManager::LoadSpriteForce(kPulledSwitch);
    for (ScrollItem& reel : scrollItemArray_) {
        // Hidden reels got no strip in this showing, so they must not spin.
        if (reel.gameObject && reel.gameObject->ActiveSelf()) reel.Scroll(*this);
    }
}

void CardPackageRandomNotification::ShowWaitText() {
    waitTextIndex_ = 0;
    if (waitText_) waitText_->GetGameObject().SetActive(true);
    // Zero makes the next Update write the first text at once, as sinceShown_ is never below it.
    nextChangeWaitTextTime_ = 0.0f;
}

void CardPackageRandomNotification::Hide() {
    isClose_ = true;
    // -1 switches off the wait text in Update; any other value is an index into kWaitTextExtra.
    waitTextIndex_ = -1;
    if (waitText_) waitText_->GetGameObject().SetActive(false);
    // The timer fires after this call has returned, hence the WhileAlive around the captured this.
    core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this] {
            for (ScrollItem& reel : scrollItemArray_) reel.Clean();
            // The template keeps the reels from being closed from outside; the panel's own close
            // goes through.
            engine::HideFromWithin(PopupOf(*this));
        }),
        1.5f);
}

void CardPackageRandomNotification::Update() {
    sinceShown_ += GetGameObject().GetWorld().DeltaTime();
    // An end time of 0 stands for no countdown.
    if (endTime_ != 0.0f && timeText_) {
        // Rounds up and stops at zero: 2.3 seconds left reads "3 s", and a passed end time reads
        // "0 s".
        const float left = std::max(0.0f, std::ceil(endTime_ - sim::TandemManager::TimeF()));
        timeText_->text = core::Format("{0} s", static_cast<int>(left));
    }
    if (waitTextIndex_ != -1 && sinceShown_ >= nextChangeWaitTextTime_ && waitText_) {
        // Steps once a second through no dot, one, two and three dots, then starts over; the
        // modulo keeps the index within the four entries.
        waitText_->text = waitTextStr_ + kWaitTextExtra[waitTextIndex_];
        waitTextIndex_ = (waitTextIndex_ + 1) % 4;
        nextChangeWaitTextTime_ = sinceShown_ + 1.0f;
    }
}

// A null selected array is accepted and hides every reel. The device is set before Show, so the
// lever has somewhere to send its message from the start.
void ShowCardPackageRandomNotification(const std::vector<int>* selectedCardPackageArray, const std::vector<int>& cardPackageArray,
                                       float delaytime, battle::IInputDevice* device) {
    auto& panel = UINotificationUtil::PanelOf<CardPackageRandomNotification>(UINotificationUtil::CardPackageRandomNotification);
    panel.device = device;
    panel.Show(selectedCardPackageArray, cardPackageArray, delaytime);
}

}  // namespace ui::run
