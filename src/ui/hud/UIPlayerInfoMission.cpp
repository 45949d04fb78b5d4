// The mission box of the local player's status block: which objective the level has, and its
// counter or countdown, from the trigger manager's events.

#include <string>

#include "battle/level/LevelTypes.h"
#include "battle/level/TriggerManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "core/events/EventName.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/FP.h"
#include "ui/common/UIUtils.h"
#include "ui/hud/UIGame.h"
#include "ui/hud/UIPlayerInfo.h"
#include "ui/widgets/GlideSequence.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

// Counter colours by objective. The countdown colour serves both countdowns, the wave count and
// the endless run's clock; the boss, puzzle and escape objectives pass no colour to SetMission and
// so have none here.
constexpr engine::Color kCrystalColour = RgbColour(50, 220, 253);
constexpr engine::Color kTowerColour = RgbColour(221, 166, 25);
constexpr engine::Color kAreaColour = RgbColour(104, 247, 32);
constexpr engine::Color kCountdownColour = RgbColour(246, 28, 28);

// Translated: empty when there is no entry (the fallback gives the key back).
std::string Translated(const char* key) {
    std::string t = core::Utils::GetTranslationSafely(key);
    // Getting the key itself back is how a missing entry is recognised, so the box shows a blank
    // title instead of the raw key. Callers that use GetTranslationSafely directly show the key in
    // that case.
    return t == key ? std::string() : t;
}

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

float UIPlayerInfo::Now() const {
    // A filled simulationTime wins over the lockstep clock. With neither, the time is 0, so an end
    // time of 45 reads as 45 seconds left.
    if (simulationTime) return simulationTime();
    return sim::TandemManager::Instance() != nullptr ? sim::TandemManager::TimeF() : 0.0f;
}

sim::FP UIPlayerInfo::NowFP() const {
    // Same choice of source as Now(), but kept in fixed point because the endless run's excluded
    // time is stored and summed as FP.
    if (simulationTime) return sim::FP::FromFloat(simulationTime());
    return sim::TandemManager::Time();
}

int UIPlayerInfo::RoomLevel() const { return roomLevel ? roomLevel() : match::RoomCustomDataManager::Instance().level; }

void UIPlayerInfo::RegisterMissionEvents() {
    // Wires the trigger events to the handlers. The payloads differ: the survive countdown and the
    // portal event carry an absolute end time, while the warp gate event carries a delay, which is
    // added to Now() first. A delay of 5 that arrives at second 40 becomes the end time 45.
    AddListener(std::string(battle::level::events::kUpdateMission), [this](const core::EventArgs&) { OnUpdateMission(); });
    AddListener(std::string(battle::level::events::kMissionInit), [this](const core::EventArgs&) { OnMissionInit(); });
    AddListener<sim::FP>(std::string("GameEventOnSurviveCountDown"), [this](sim::FP end) { OnSurviveCountDown(end.AsFloat()); });
    AddListener<int>(std::string("GameEventOnSurviveCount"), [this](int left) { OnSurviveCount(left); });
    AddListener(std::string("OnSurviveCountVictory"), [this](const core::EventArgs&) { OnSurviveCountVictory(); });
    AddListener<sim::FP>(std::string("GameEventOnDelayTriggerFindWarpGate"),
                         [this](sim::FP delay) { OnCountDownTo(Now() + delay.AsFloat(), "传送门打开"); });
    AddListener<sim::FP>(std::string("GameEventOnPortalAppear"), [this](sim::FP end) { OnCountDownTo(end.AsFloat(), "宝箱结算时间"); });
}

void UIPlayerInfo::SetMission(GameContent kind, const char* icon, const std::string& title, std::optional<engine::Color> colour) {
    gameContent_ = kind;
    missionIcon_ = icon;
    if (missionImage_) missionImage_->sprite = SpriteManager::LoadSpriteForce(missionIcon_);
    if (missionText_) missionText_->text = title;
    // Without a colour the number keeps the one it already has, whether from the layout or from an
    // earlier objective.
    if (colour && missionNumText_) missionNumText_->color = *colour;
}

void UIPlayerInfo::SetCounter(const std::string& text, bool shown) {
    // Without the number widget nothing happens. Otherwise the text is written even when the
    // counter is being hidden, and SetActive is called only on a real change, since UpdateMission
    // comes through here every frame.
    if (!missionNumText_) return;
    missionNumText_->text = text;
    if (missionNumText_->GetGameObject().ActiveSelf() != shown) missionNumText_->GetGameObject().SetActive(shown);
}

void UIPlayerInfo::OnMissionInit() {
    // totalMission_ doubles as the mark that an objective is set: 0 means none yet, a positive
    // value is the goal and -1 is an objective without a total. Any value but 0 stops a repeated
    // init from overwriting a running counter or countdown.
    if (totalMission_ != 0) return;
    const std::string scene = GetGameObject().GetWorld().ActiveScene().Name();
    const battle::level::TriggerManager* triggers = battle::level::TriggerManager::Instance();
    using battle::level::TriggerType;
    // The order decides when several tests match: Tower, Boss and DeepDark_ scene names come
    // before the triggers, and Snowball is tried only when no trigger matched. Crystals win over
    // areas, and areas over the puzzle.
    if (Has(scene, "Tower")) {
        totalMission_ = RoomLevel();
        SetMission(GameContent::Tower, "CommonUI/newIcons_7", Translated("当前层数"), kTowerColour);
        SetCounter(std::to_string(totalMission_), true);
    } else if (Has(scene, "Boss") || Has(scene, "boss") || Has(scene, "SkyBattle")) {
        totalMission_ = -1;
        SetMission(GameContent::Boss, "CommonUI/newIcons_3", Translated("击败Boss"), std::nullopt);
        SetCounter("", false);
    } else if (Has(scene, "DeepDark_")) {
        // totalMission_ stays 0 here, so the last line of this method hides the box.
        // UpdateDeepDarkClock fills and shows it once the run's clock ticks.
        gameContent_ = GameContent::DeepDark;
    } else if (triggers != nullptr && triggers->TriggerNum(TriggerType::CreateWarpGate) > 0) {
        totalMission_ = triggers->TriggerNum(TriggerType::CreateWarpGate);
        SetMission(GameContent::TriggerCreateWarpGate, "CommonUI/newIcons_4", Translated("已激活水晶数"), kCrystalColour);
        SetCounter(core::Format("{0}/{1}", 0, totalMission_), true);
    } else if (triggers != nullptr && !triggers->cleanEnemyDataList().empty()) {
        // The number of areas at the start is kept as the total, because OnUpdateMission works out
        // progress from how far this list has shrunk.
        totalMission_ = static_cast<int>(triggers->cleanEnemyDataList().size());
        SetMission(GameContent::CleanEnemy, "CommonUI/newIcons_2", Translated("已清除区域"), kAreaColour);
        SetCounter(core::Format("{0}/{1}", 0, totalMission_), true);
    } else if (triggers != nullptr && triggers->TriggerNum(TriggerType::SpecialCreateWarpGate) > 0) {
        totalMission_ = -1;
        SetMission(GameContent::SpecialCreateWarpGate, "CommonUI/newIcons_5", core::Utils::GetTranslationSafely("解谜时间"), std::nullopt);
        // The reward time is an absolute simulation time, so the current time is taken off to get
        // the seconds left: 90 at second 30 shows one minute.
        SetCounter(core::Utils::DeltaTimeCountdown(triggers->specialCreateWarpGateRewardTime().AsFloat() - Now(), false), true);
        if (upBannerText_) {
            upBannerText_->text = core::Utils::GetTranslationSafely("解开谜题横幅");
            // The banner is the text's parent object, so the parent is switched on rather than the
            // text itself.
            if (engine::GameObject* banner = upBannerText_->GetGameObject().Parent()) banner->SetActive(true);
        }
    } else if (Has(scene, "Snowball")) {
        totalMission_ = -1;
        SetMission(GameContent::Escape, "CommonUI/newIcons_8", core::Utils::GetTranslationSafely("找到传送门"), std::nullopt);
        SetCounter("", false);
    }
    // The layout starts without the box: any objective shows it.
    WidgetObject(MissionObj).SetActive(totalMission_ != 0);
}

void UIPlayerInfo::OnUpdateMission() {
    const battle::level::TriggerManager* triggers = battle::level::TriggerManager::Instance();
    // The puzzle has no count to update. Once the gate exists the box hides, and resetting the
    // kind stops UpdateMission from writing the timer. totalMission_ stays -1, so a later init
    // does not bring the box back.
    if (gameContent_ == GameContent::SpecialCreateWarpGate) {
        if (triggers != nullptr && triggers->isCreatedWarpGate()) {
            WidgetObject(MissionObj).SetActive(false);
            gameContent_ = GameContent::Unkonwn;
        }
        return;
    }
    // The old text is taken before the counter changes so that the icon's animation plays only
    // when the number really moved, not on each event.
    const std::string before = missionNumText_ ? missionNumText_->text : std::string();
    if (gameContent_ == GameContent::CleanEnemy && triggers != nullptr) {
        // The list holds the areas still to clear: with a total of 5 and 3 left, the counter reads
        // 2/5.
        const int cleared = totalMission_ - static_cast<int>(triggers->cleanEnemyDataList().size());
        SetCounter(core::Format("{0}/{1}", cleared, totalMission_), true);
    } else if (gameContent_ == GameContent::TriggerCreateWarpGate && triggers != nullptr) {
        SetCounter(core::Format("{0}/{1}", triggers->sceneChangeTriggerNum(), totalMission_), true);
    }
    if (missionNumText_ && missionNumText_->text != before) {
        if (auto* seq = WidgetObject(MissionImage).GetComponent<GlideSequence>()) seq->Play();
    }
}

void UIPlayerInfo::OnSurviveCountDown(float endTime) {
    // UpdateMission counts down to this time every frame. The counter is also written here so that
    // the right time shows before the next update.
    endCountdownTime_ = endTime;
    SetMission(GameContent::SurviveCountDown, "CommonUI/newIcons_5", Translated("生存倒计时"), kCountdownColour);
    SetCounter(core::Utils::DeltaTimeCountdown(endTime - Now(), false), true);
    WidgetObject(MissionObj).SetActive(true);
    // Marks an objective without a total, so an OnMissionInit that arrives later returns early and
    // leaves this countdown alone.
    totalMission_ = -1;
}

void UIPlayerInfo::OnSurviveCount(int wavesLeft) {
    // The icon, title and colour are set only on the first wave event; later ones change just the
    // number.
    if (gameContent_ != GameContent::SurviveCount) SetMission(GameContent::SurviveCount, "CommonUI/newIcons_5", Translated("剩余波次"), kCountdownColour);
    SetCounter(std::to_string(wavesLeft), true);
    WidgetObject(MissionObj).SetActive(true);
    totalMission_ = -1;
}

void UIPlayerInfo::OnSurviveCountVictory() {
    if (missionText_) missionText_->text = Translated("传送门已打开");
    // Passes the current text back unchanged, because only the number's visibility should change.
    // The box stays up with its new title.
    SetCounter(missionNumText_ ? missionNumText_->text : std::string(), false);
}

void UIPlayerInfo::OnCountDownTo(float endTime, const char* title) {
    endCountdownTime_ = endTime;
    // Both this kind and SurviveCountDown are run down by the same branch of UpdateMission. An
    // untranslated title shows as its key.
    SetMission(GameContent::NormalCountDown, "CommonUI/newIcons_5", core::Utils::GetTranslationSafely(title), kCountdownColour);
    SetCounter(core::Utils::DeltaTimeCountdown(endTime - Now(), false), true);
    WidgetObject(MissionObj).SetActive(true);
    totalMission_ = -1;
}

void UIPlayerInfo::UpdateMission() {
    if (gameContent_ == GameContent::SurviveCountDown || gameContent_ == GameContent::NormalCountDown) {
        // The time left is worked out from the end time each frame instead of being counted down,
        // so skipped frames cause no drift: end 45 at second 44 leaves 1.
        const float remaining = endCountdownTime_ - Now();
        if (remaining <= 0) {
            if (missionText_) missionText_->text = Translated("传送门已打开");
            // The portal is open: the sky battle counts no more kills.
            if (UIGame* game = UIPanelManager::GetPanel<UIGame>(); game != nullptr && game->isAddEvent()) game->ControlSkyBattleScore();
            SetCounter(missionNumText_ ? missionNumText_->text : std::string(), false);
            // Leaving the countdown kind makes the expiry steps above run once instead of on every
            // following frame.
            gameContent_ = GameContent::Unkonwn;
        } else {
            SetCounter(core::Utils::DeltaTimeCountdown(remaining, false), true);
        }
    } else if (gameContent_ == GameContent::SpecialCreateWarpGate) {
        // The puzzle's timer does not end the objective here; OnUpdateMission does that when the
        // gate has been created.
        if (const auto* triggers = battle::level::TriggerManager::Instance())
            SetCounter(core::Utils::DeltaTimeCountdown(triggers->specialCreateWarpGateRewardTime().AsFloat() - Now(), false), true);
    }
    // Runs last, so while the endless run's flag stands its clock has the final say over the box
    // in this frame, outside the town.
    UpdateDeepDarkClock();
}

void UIPlayerInfo::StartDeepDarkClock() {
    if (!Has(GetGameObject().GetWorld().ActiveScene().Name(), "DeepDark_")) return;
    player::UserData& data = UIUtils::Account().mutableData();
    // The moment and the excluded time are taken together as a base. UpdateDeepDarkClock adds the
    // time since this moment to that base while the run is in its town.
    deepDarkTime_ = NowFP();
    diffeceDeepTime_ = data.DeepDarkDifferenceTime;
    data.IsDeepDark = true;
}

void UIPlayerInfo::UpdateDeepDarkClock() {
    player::UserDataManager& account = UIUtils::Account();
    player::UserData& data = account.mutableData();
    if (!data.IsDeepDark) return;
    // Time spent in the run's town is left out of its survival time.
    if (Has(GetGameObject().GetWorld().ActiveScene().Name(), "DeepDark_Town")) {
        // Computed from the base each frame rather than added up, so repeated frames do not count
        // twice. With 30 s excluded before, a panel shown at 100 and the time now 112, the result
        // is 42. The return leaves the counter and the saved values untouched in town.
        data.DeepDarkDifferenceTime = diffeceDeepTime_ + (NowFP() - deepDarkTime_);
        return;
    }
    using core::PlayerPrefsKey;
    using core::PlayerPrefsManager;
    // The stored values are kept per user id; without the service the id is empty.
    const std::string uid = account.services().localUserId ? account.services().localUserId() : std::string();
    const float excluded = data.DeepDarkDifferenceTime.AsFloat();
    // Kept on the device: a suspended run's resume restores the excluded time from it.
    if (PlayerPrefsManager::GetPlayerPrefs<float>(PlayerPrefsKey::DeepDarkShopTime, 0.0f, false, uid) != excluded)
        PlayerPrefsManager::SavePlayerPrefs<float>(PlayerPrefsKey::DeepDarkShopTime, excluded, uid);
    const match::RoomCustomDataManager& room = match::RoomCustomDataManager::Instance();
    // Ticks already counted in the room data plus those of the running lockstep give the whole
    // run's length.
    const int ms = core::Utils::TicksToMillisecond(room.totalGameTicks + sim::TandemManager::TrueTicks());
    // Seconds played less the excluded ones: 95000 ms with 30 s excluded gives 65 s, stored below
    // as 65000 ms.
    const float survived = static_cast<float>(ms) * 0.001f - excluded;
    data.DeepDarkTime = static_cast<int32_t>(survived * 1000);
    // Avoids loading the sprite every frame. The icon is tested as well because OnMissionInit sets
    // the DeepDark kind without setting an icon.
    if (gameContent_ != GameContent::DeepDark || missionIcon_ != "CommonUI/newIcons_5")
        SetMission(GameContent::DeepDark, "CommonUI/newIcons_5", core::Utils::GetTranslationSafely("存活时间"), kCountdownColour);
    const std::string text = core::Utils::DeltaTimeCountdown(survived, true);
    SetCounter(text, true);
    WidgetObject(MissionObj).SetActive(true);
    totalMission_ = -1;
    // Each save writes the whole store to disk: only what changed (the time once a second).
    if (PlayerPrefsManager::GetPlayerPrefs<std::string>(PlayerPrefsKey::DeepDarkGameTime, std::string(), false, uid) != text)
        PlayerPrefsManager::SavePlayerPrefs<std::string>(PlayerPrefsKey::DeepDarkGameTime, text, uid);
    // The default of -1 makes a missing entry differ from any level of 0 or more, so the first
    // level is written too.
    if (const int level = RoomLevel(); PlayerPrefsManager::GetPlayerPrefs<std::int32_t>(PlayerPrefsKey::DeepDarkGameLevel, -1, false, uid) != level)
        PlayerPrefsManager::SavePlayerPrefs<std::int32_t>(PlayerPrefsKey::DeepDarkGameLevel, level, uid);
}

}  // namespace ui
