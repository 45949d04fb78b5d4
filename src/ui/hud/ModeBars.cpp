/*
 * Drives two mode-specific HUD bars: a wave countdown and a kill-score bar that fills toward
 * successive chests. ModeBars picks the mode from the scene name, listens for game events and
 * passes them to the bar concerned. The wave bar keeps no clock of its own: each refresh reads the
 * wave timer, redraws the layout on a phase change and updates the digits. The score bar mirrors
 * its progress into the room data and reads it back when built, so a new bar continues from the
 * stored state.
 */
#include "ui/hud/ModeBars.h"

#include <algorithm>
#include <stdexcept>

#include "battle/ai/CampManager.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/level/BigAIBornItem.h"
#include "battle/level/DreamWaveTimer.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/AffixationConfig.h"
#include "config/tables/PropertyConfig.h"
#include "core/audio/AudioClipManager.h"
#include "core/events/EventName.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "sim/math/FP.h"
#include "ui/bind/UIGame.h"
#include "ui/common/UIEffects.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/hud/HudGuard.h"
#include "ui/hud/HudShown.h"
#include "ui/hud/UIGame.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

using Phase = battle::level::DreamWaveTimer::Phase;

void SetSprite(engine::Image* image, const std::string& name) {
    if (image != nullptr) image->sprite = SpriteManager::LoadSpriteForce(name);
}

// BarText and TotalText return references, so the fallback for a missing label needs storage that
// outlives the call.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

}  // namespace

// ---- PtUIBar ----

PtUIBar::PtUIBar(engine::GameObject& go, UIGame& view) : go_(&go), view_(&view) {
    bind::UIGame_PtuibarObj w;
    w.Bind(go, "PtUIBar");
    barRed_ = &w.ptBarRed->GetGameObject();
    barGreen_ = &w.ptBarGreen->GetGameObject();
    barText_ = w.ptBarText.Get();
    for (const auto* digit : {&w.ptTenMin, &w.ptSingleMin, &w.ptTenSecond, &w.ptSingleSecond}) digitImages_.emplace_back(digit->Get());
    digits_.assign(4, std::string());
    // The green bar's starting position serves both bars: PlayUpAnimator puts whichever one is
    // leaving back here.
    recordVector3_ = barGreen_->GetTransform().LocalPosition();
}

void PtUIBar::Show(bool isShow) { SetShown(go_.Get(), isShow); }
bool PtUIBar::IsShown() const { return go_ && go_->ActiveSelf(); }
bool PtUIBar::RedShown() const { return barRed_ && barRed_->ActiveSelf(); }
bool PtUIBar::GreenShown() const { return barGreen_ && barGreen_->ActiveSelf(); }
const std::string& PtUIBar::BarText() const { return barText_ ? barText_->text : EmptyText(); }

// Refresh runs second so that a change to Finished can still hide the bar again.
void PtUIBar::OnBrushTime() {
    Show(true);
    Refresh();
}

// The clock callback, when set, supplies the wave timer in place of the lookup; if the result is
// null, the bar stays as it was.
void PtUIBar::Refresh() { Refresh(clock ? clock() : battle::level::DreamWaveTimer::Find()); }

void PtUIBar::Refresh(const battle::level::DreamWaveTimer* waves) {
    if (waves == nullptr) return;
    const Phase phase = waves->CurrentPhase();
    // The layout is redrawn just once per phase change, while the digits below are updated on
    // every call. The new phase is recorded before drawing, so a drawing step that throws is not
    // repeated on the next refresh.
    if (static_cast<int>(phase) != drawnPhase_) {
        // Must be read before drawnPhase_ is overwritten: it limits the sound to a preparation
        // entered from Idle or from the initial state, not one that follows a wave.
        const bool first = drawnPhase_ <= static_cast<int>(Phase::Idle);
        drawnPhase_ = static_cast<int>(phase);
        switch (phase) {
            case Phase::Idle: break;
            case Phase::Preparing:
                Show(true);
                // PlayUpAnimator clears the bar text, so it has to come before the call that
                // writes the new one.
                PlayUpAnimator(barRed_.Get());
                GreenBarSet(waves->Rounds);
                if (first) core::AudioClipManager::PlayEffectSound("Trigger/stageClear", false);
                break;
            case Phase::Wave:
                Show(true);
                PlayUpAnimator(barGreen_.Get());
                ShowRedBar(waves->Rounds);
                SetBannerText(waves->Rounds);
                break;
            case Phase::Finished: Show(false); break;
        }
    }
    const sim::FP remaining = waves->Remaining();
    // A negative remaining time leaves the last digits standing.
    if (remaining >= sim::FP::Zero) UpdateTimeImage(remaining.AsFloat());
}

// Fractions are cut off and whole hours dropped: 754.9 becomes 754 seconds, shown as 12:34, while
// 3661 shows as 01:01. During the last second the display already reads 00:00.
void PtUIBar::UpdateTimeImage(float remaining) {
    const int s = static_cast<int>(remaining);
    const int m = (s / 60) % 60;
    const int sec = s % 60;
    const int values[4] = {m / 10, m % 10, sec / 10, sec % 10};
    for (std::size_t i = 0; i < 4; ++i) {
        digits_[i] = core::Format(kDigitSprite, values[i]);
        SetSprite(digitImages_[i].Get(), digits_[i]);
    }
}

void PtUIBar::PlayUpAnimator(engine::GameObject* left) {
    if (barText_) barText_->text.clear();
    SetShown(left, false);
    if (left != nullptr) left->GetTransform().SetLocalPosition(recordVector3_);
}

void PtUIBar::ShowRedBar(int rounds) {
    SetShown(barGreen_.Get(), false);
    SetShown(barRed_.Get(), true);
    if (barText_) barText_->text = core::Format(core::Utils::GetTranslationSafely(kWaveFormat), rounds);
}

void PtUIBar::GreenBarSet(int rounds) {
    SetShown(barRed_.Get(), false);
    SetShown(barGreen_.Get(), true);
    // Preparation announces the coming wave: with Rounds at 2 the text names 3, whereas the wave
    // text uses Rounds unchanged.
    if (barText_) barText_->text = core::Format(core::Utils::GetTranslationSafely(kPrepareFormat), rounds + 1);
}

// Banner entries are counted from zero, so wave 1 takes entry 0.
void PtUIBar::SetBannerText(int rounds) {
    // The table names as many banners as it has; a later wave shows none (logged).
    HudGuarded("wave banner", [&] { view_->OnShowBanner(UIGame::BannerColor::red, UIUtils::FastGetBaseI2LocalizeConfigLocalize("DreamDramaBanner", rounds - 1), ""); });
}

// ---- SkyBattle ----

SkyBattle::SkyBattle(engine::GameObject& go) : go_(&go) {
    bind::UIGame_SkyBottleObjPanel w;
    w.Bind(go, "SkyBattle");
    box_ = w.skyBox.Get();
    boxImage_ = w.skyBox->GetGameObject().GetComponent<engine::Image>();
    elitetext_ = w.skyEliteText.Get();
    mobstext_ = w.skyMobsText.Get();
    slider_ = w.skySlider.Get();
    totaltext_ = w.skyTotalText.Get();
    mobseffect_ = &w.skyMobsEffect->GetGameObject();
    eliteeffect_ = &w.skyEliteEffect->GetGameObject();
    boxeffect_ = &w.skyBoxEffect->GetGameObject();
    // The two kill effects stay hidden as templates for CloneEffect; the chest effect is shown
    // directly by ChangeBoxSprite.
    for (engine::GameObject* o : {mobseffect_.Get(), eliteeffect_.Get(), boxeffect_.Get()}) SetShown(o, false);
    // Timer callbacks hold a weak reference to this cell instead of a bare this, so one that fires
    // after the bar is gone can tell and do nothing.
    alive_ = std::make_shared<SkyBattle*>(this);
    if (const auto& table = config::AffixationConfig::Instance()) {
        if (const auto row = table->TryGet("SkyBattle"); row && row->OpenBoxNeedNum) scorelist = *row->OpenBoxNeedNum;
    }
    const auto& room = match::RoomCustomDataManager::Instance();
    mobsescore = room.curskyBattleMobseNum;
    elitescore = room.curskyBattleEliteNum;
    totalscore = room.curskyBattleScore;
    curboxindex = room.curskyBattleBoxIndex;
    // May move curboxindex forward if the restored total already meets a threshold, so IsAdd is
    // worked out after it.
    SetSlider();
    UpdateText();
    ChangeBoxSprite();
    IsAdd = curboxindex < static_cast<int>(scorelist.size());
}

SkyBattle::~SkyBattle() { *alive_ = nullptr; }

void SkyBattle::Show(bool isShow) { SetShown(go_.Get(), isShow); }
const std::string& SkyBattle::TotalText() const { return totaltext_ ? totaltext_->text : EmptyText(); }
float SkyBattle::SliderValue() const { return slider_ ? slider_->Value() : 0.0f; }

int SkyBattle::ShownEffects() const {
    int n = 0;
    for (const auto* list : {&mobsCopies_, &eliteCopies_}) {
        for (const auto& o : *list) n += o && o->ActiveSelf() ? 1 : 0;
    }
    return n;
}

// UpdateText also stores the total, but before this kill's score is added; the closing
// SetTotalScore stores the new value. Once the last chest is reached IsAdd is false, and further
// kills change neither counts nor total.
void SkyBattle::AddMobseScore(int score) {
    if (!IsAdd) return;
    ++mobsescore;
    UpdateText();
    totalscore += score;
    CloneEffect(mobseffect_.Get(), 1);
    SetSlider();
    match::RoomCustomDataManager::Instance().curskyBattleMobseNum = mobsescore;
    SetTotalScore();
}

void SkyBattle::AddEliteScore(int score) {
    if (!IsAdd) return;
    ++elitescore;
    UpdateText();
    totalscore += score;
    CloneEffect(eliteeffect_.Get(), 3);
    SetSlider();
    match::RoomCustomDataManager::Instance().curskyBattleEliteNum = elitescore;
    SetTotalScore();
}

// Bosses add score but have no count and no kill effect.
void SkyBattle::AddBossScore(int score) {
    if (!IsAdd) return;
    totalscore += score;
    SetSlider();
    SetTotalScore();
}

void SkyBattle::UpdateText() {
    if (elitetext_) elitetext_->text = std::to_string(elitescore);
    if (mobstext_) mobstext_->text = std::to_string(mobsescore);
    SetTotalScore();
}

void SkyBattle::SetTotalScore() { match::RoomCustomDataManager::Instance().curskyBattleScore = totalscore; }

void SkyBattle::SetSlider() {
    // Without a threshold left there is nothing to fill toward: the total alone, counting off.
    if (curboxindex < 0 || curboxindex >= static_cast<int>(scorelist.size())) {
        if (totaltext_) totaltext_->text = std::to_string(totalscore);
        IsAdd = false;
        return;
    }
    const int threshold = scorelist[static_cast<std::size_t>(curboxindex)];
    if (totaltext_) totaltext_->text = std::to_string(totalscore) + "/" + std::to_string(threshold);
    // One kill can pass several thresholds, so the method calls itself for the next one. With
    // thresholds 10 and 30, a total of 35 moves the index from 0 to 2 and then stops the counting;
    // the text stays at 35/30.
    if (totalscore >= threshold) {
        ++curboxindex;
        CharacterBox();
        ChangeBoxSprite();
        if (curboxindex < static_cast<int>(scorelist.size())) {
            SetSlider();
        } else {
            IsAdd = false;
        }
        return;
    }
    // Dividing as integers would give 0 for any total below the threshold.
    if (slider_) slider_->SetValue(static_cast<float>(static_cast<double>(totalscore) / static_cast<double>(threshold)));
}

// The index is stored one behind. After the first chest curboxindex is 1 and 0 is saved; a new bar
// starts at 0, finds the stored total already past that threshold, and SetSlider steps it to 1
// again.
void SkyBattle::CharacterBox() {
    if (curboxindex > 0) match::RoomCustomDataManager::Instance().curskyBattleBoxIndex = curboxindex - 1;
}

// The sprite changes when the effect ends, and curboxindex is read at that moment, so several
// chests passed at once all end on the latest sprite. Sprite numbers start at 1 and stop at 10:
// index 3 gives 4, index 12 gives 10.
void SkyBattle::ChangeBoxSprite() {
    SetShown(boxeffect_.Get(), true);
    core::VessaTimerManager::Instance().SetTimer(
        [alive = std::weak_ptr<SkyBattle*>(alive_)] {
            const auto self = alive.lock();
            SkyBattle* s = self ? *self : nullptr;
            if (s == nullptr) return;
            SetShown(s->boxeffect_.Get(), false);
            s->chestSprite_ = core::Format(kChestSprite, std::min(s->curboxindex + 1, 10));
            SetSprite(s->boxImage_.Get(), s->chestSprite_);
        },
        kChestEffectSeconds);
}

void SkyBattle::CloneEffect(engine::GameObject* effect, int num) {
    if (effect == nullptr) return;
    // num selects the pool: 1 for mobs, anything else for elites.
    auto& copies = num == 1 ? mobsCopies_ : eliteCopies_;
    engine::GameObject* copy = nullptr;
    for (const auto& o : copies) {
        // Just hidden copies are reused, so the timer still pending on a visible copy cannot cut
        // short the effect of a later kill. When every copy is showing, a new one is made and the
        // pool grows.
        if (o && !o->ActiveSelf()) copy = o.Get();
    }
    if (copy == nullptr) {
        engine::Transform* parent = effect->GetTransform().Parent();
        copy = &effect->GetWorld().Instantiate(*effect, parent != nullptr ? &parent->GetGameObject() : nullptr);
        copies.emplace_back(copy);
    }
    copy->GetTransform().SetLocalPosition(effect->GetTransform().LocalPosition());
    copy->GetTransform().SetLocalScale({1, 1, 1});
    copy->SetActive(true);
    core::VessaTimerManager::Instance().SetTimer(
        [o = engine::Ref<engine::GameObject>(copy)] { SetShown(o.Get(), false); }, kKillEffectSeconds);
}

// ---- ModeBars ----

ModeBars::ModeBars(UIGame& view, engine::GameObject& skyGroup, engine::GameObject& waveGroup, const std::string& sceneName)
    : sky_(skyGroup), wave_(waveGroup, view) {
    isSkyBattle_ = sceneName.find("SkyBattle") != std::string::npos;
    isDreamDrama_ = sceneName.find(battle::level::DreamWaveTimer::kScene) != std::string::npos;
    sky_.Show(isSkyBattle_);
    wave_.Show(false);
    auto& bus = core::EventDispatcher::Instance();
    deadHandle_ = bus.AddListener<battle::PropertyHolder*>(core::EventName::GameEvent::OnMonsterCharacterDead, [this](battle::PropertyHolder* h) {
        if (h != nullptr) HudGuarded("sky-battle score", [&] { OnMonsterCharacterDead(*h); });
    });
    // In other scenes the wave handles stay unset, which is why the destructor tests each one
    // before removing it.
    if (!isDreamDrama_) return;
    brushHandle_ = bus.AddListener(battle::level::BigAIBornItem::kBrushTime, [this](const core::EventArgs&) {
        HudGuarded("wave bar", [&] { wave_.OnBrushTime(); });
    });
    for (const auto& [name, handle] : {std::pair{battle::level::DreamWaveTimer::kKillTimeView, &killViewHandle_},
                                  std::pair{battle::level::DreamWaveTimer::kFreeTimeView, &freeViewHandle_}}) {
        *handle = bus.AddListener(name, [this](const core::EventArgs&) { HudGuarded("wave bar", [&] { wave_.Refresh(); }); });
    }
}

// The listeners capture this, so they must be removed before the object goes.
ModeBars::~ModeBars() {
    auto& bus = core::EventDispatcher::Instance();
    if (deadHandle_) bus.RemoveListener(core::EventName::GameEvent::OnMonsterCharacterDead, deadHandle_);
    if (brushHandle_) bus.RemoveListener(battle::level::BigAIBornItem::kBrushTime, brushHandle_);
    if (killViewHandle_) bus.RemoveListener(battle::level::DreamWaveTimer::kKillTimeView, killViewHandle_);
    if (freeViewHandle_) bus.RemoveListener(battle::level::DreamWaveTimer::kFreeTimeView, freeViewHandle_);
}

// Keeps the countdown moving between wave events.
void ModeBars::Update() {
    if (isDreamDrama_) wave_.Refresh();
}

// The listener is registered in every scene, so the mode is checked here. A death counts if the
// character's layer belongs to Camp_2 and it has a property row; type 0 scores as a mob, 1 as an
// elite and any other value as a boss.
void ModeBars::OnMonsterCharacterDead(const battle::PropertyHolder& holder) {
    if (!isSkyBattle_) return;
    if (battle::ai::CampManager::GetCampName(holder.GetGameObject().Layer()) != battle::ai::CampName::Camp_2) return;
    const auto& row = holder.propertyConfigRow;
    if (!row) return;
    const int score = row->KillCharacterscore;
    switch (row->CharacterType) {
        case 0: sky_.AddMobseScore(score); break;
        case 1: sky_.AddEliteScore(score); break;
        default: sky_.AddBossScore(score); break;
    }
}

}  // namespace ui
