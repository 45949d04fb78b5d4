// The prologue stage's flow: the intro, the three bottle lessons, the stage's trigger reactions and
// the ending, and the guide companions the stage's characters turn into. Whatever changes a
// simulated character goes through the simulation timer, so it lands on one tick for every peer.
#include <stdexcept>
#include <utility>

#include "battle/ai/BaseAIController.h"
#include "battle/ai/CampManager.h"
#include "battle/aicharacters/CharacterAIController.h"
#include "battle/aicharacters/CharacterAiWorld.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/BattleUtils.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/LevelObjects.h"
#include "battle/level/TriggerManager.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/PropertyConfig.h"
#include "core/audio/AudioClipManager.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "sim/lockstep/TDTransform2D.h"
#include "ui/common/GatedPopups.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/guide/GuideNotification.h"
#include "ui/hud/UIFollowObj.h"
#include "ui/hud/UIMobileControl.h"
#include "ui/hud/UIPlayerInfo.h"
#include "ui/settings/Settings.h"
#include "ui/social/Chat.h"
#include "view/effects/CameraEffects.h"
#include "view/render/RenderControllers.h"

namespace ui {
namespace {

// Config row id, not a display name: it goes to FindPropertyHolder and NPCSpeak, so it must match
// the stage character's row exactly, as kAlice below must for GetHolderIndex.
constexpr const char* kHero = "BloodMageInGuide";
constexpr const char* kAlice = "BeginnerGuide_NPCAlice";
constexpr const char* kAliceTree = "Assets.Resources.AITree.BeginnerGuide.BaseGuideAIFriendTree.asset";
constexpr const char* kAliceTalkSelf = "BeginnerGuide_AliceTalkSelf";
constexpr const char* kPlayerInfoBg = "DynamicCanvasBackward/UIE - UIPlayerInfo/playerinfobg";
// One-second checks made after the skip button appears. With no press, the loop in FirstCoroutine
// decrements 70 times with one wait before each check, so the film ends 70 s after the button
// shows and 80 s after it began.
constexpr int kIntroCountdown = 70;
constexpr float kIntroFilmBeforeSkip = 10.0f;
// Seconds between two gifts. The 15 packages below have 14 gaps, so handing them out takes about
// 2.8 s, and the skill lesson follows kSkillLessonDelay later, at about 4.8 s.
constexpr float kPackageInterval = 0.2f;
constexpr float kSkillLessonDelay = 2.0f;

// Handed out in this order by PickUpCardBoxCoroutine, one per simulated tick request. The names go
// to GiveCardPackage as they stand, so they must match existing package ids letter for letter.
constexpr const char* kGuidePackages[] = {
    "Fire_FlameFusionCard3",         "Fire_UseSkillTriggerFireMatrixCard3", "Fire_AccumlateBurningCard3",
    "Fire_RingOfFireCard3",          "Fire_ToothOfFireCard3",               "Fire_FireBallCard3",
    "Fire_AttackCollateralBurningCard3", "Fire_FlameFlickerCard3",          "Fire_CriticalFireMatrixCard3",
    "Fire_RedSandStoneCard3",        "Fire_VolcanicRockCard3",              "Fire_AsFireBladeCard3",
    "Fire_AcromionCard3",            "Fire_FireUrnAutophagyCard3",          "Fire_WindbreakerCard3",
};

// Accepts null so that callers can pass the fields of a Controls made without a control panel and
// need no check of their own.
void SetShown(engine::GameObject* obj, bool shown) {
    if (obj != nullptr) obj->SetActive(shown);
}

// The on-screen controls' movement and action buttons, and the skill button group.
struct Controls {
    engine::GameObject* joystick = nullptr;
    engine::GameObject* btn1 = nullptr;
    engine::GameObject* btn3 = nullptr;
    engine::GameObject* btn7 = nullptr;
    engine::GameObject* skills = nullptr;
};

// Without a pad every field stays null. The skill group has no widget id here: it is reached as
// the parent of Btn3, so moving that button in the hierarchy changes which object the lessons and
// the ending show and hide.
Controls ControlsOf(UIMobileControl* pad) {
    Controls c;
    if (pad == nullptr) return c;
    c.joystick = &pad->WidgetObject(UIMobileControl::Joystick);
    c.btn1 = &pad->WidgetObject(UIMobileControl::Btn1);
    c.btn3 = &pad->WidgetObject(UIMobileControl::Btn3);
    c.btn7 = &pad->WidgetObject(UIMobileControl::Btn7);
    c.skills = c.btn3->Parent();
    return c;
}

// Darkens the screen; FadeScreenOut brings the picture back. The callback runs on both paths,
// because LastMove hangs the return to the lobby on it and would otherwise never leave the stage
// without a BlinkEffect. An empty callback is allowed.
void FadeScreenIn(float seconds, std::function<void()> done) {
    if (view::BlinkEffect* blink = view::BlinkEffect::Instance) {
        blink->FadeIn(seconds, std::move(done));
    } else if (done) {
        // No screen to darken (headless): the fade is over at once.
        done();
    }
}

void FadeScreenOut(float seconds) {
    if (view::BlinkEffect* blink = view::BlinkEffect::Instance) blink->FadeOut(seconds, {});
}

}  // namespace

// ---- guide companions ----

void GuideNotification::SetAITree(battle::PropertyHolder& character, battle::PropertyHolder* causeChangeHolder,
                                  battle::ai::CampName campName, std::string aiTreePath, std::optional<std::string> talkSelfConfig,
                                  bool setWalkAround) {
    // References instead of raw pointers, because the change runs at a later tick and either
    // character may be gone by then. A lost target cancels the change; a lost cause only skips the
    // InitCloneWith step.
    engine::Ref<battle::PropertyHolder> held(&character);
    engine::Ref<battle::PropertyHolder> cause(causeChangeHolder);
    AtNextTick([held, cause, campName, aiTreePath = std::move(aiTreePath), talkSelfConfig = std::move(talkSelfConfig), setWalkAround] {
        battle::PropertyHolder* holder = held.Get();
        if (holder == nullptr) return;
        using battle::ai::CharacterAIController;
        CharacterAIController::Services* services = CharacterAIController::services;
        // Each of unit, mind and controller may be missing, and each step below checks the one it
        // needs, so a character without an AI controller still loses its invincibility and changes
        // camp.
        battle::ai::CharacterAiUnit* unit = services != nullptr && services->world != nullptr ? &services->world->Unit(*holder) : nullptr;
        auto* mind = holder->GetGameObject().GetComponent<CharacterAIController>();
        battle::ai::BaseAIController* controller = mind != nullptr ? mind->Controller() : nullptr;
        if (unit != nullptr && unit->HasNpcTalker()) unit->SetCanNotTalkingAnyMore(true);
        battle::PropertyHolder* by = cause.Get();
        // Runs only for a change to camp 1 caused by a player. With another camp, or a null or
        // non-player cause, the character changes camp and tree without being tied to a player's
        // index.
        if (campName == battle::ai::CampName::Camp_1 && by != nullptr && by->isPlayer() && unit != nullptr) unit->InitCloneWith(by->index);
        holder->InvincibleState(false);
        if (controller != nullptr) {
            // Three outcomes: no config given clears the self-talk, a lookup that returns no row
            // clears it too, and a lookup that throws ends the whole change. By then the talker,
            // clone and invincibility steps have been applied, but walk-around, camp, tree and
            // shadow have not.
            if (talkSelfConfig) {
                // A missing row stops the change here, as the table's lookup fails; the tick goes on.
                std::optional<battle::ai::TalkSelfRow> row;
                try {
                    row = services->world->TalkSelf(*talkSelfConfig);
                } catch (const std::exception& e) {
                    engine::Logger::Error("GuideNotification: no self-talk " + *talkSelfConfig + " for " + holder->propertyConfigId + ": " + e.what());
                    return;
                }
                controller->SetTalkSelf(row ? &*row : nullptr);
            } else {
                controller->SetTalkSelf(nullptr);
            }
            controller->SetWalkAround(setWalkAround);
        }
        battle::level::SetSelfCamp(holder->GetGameObject(), static_cast<int>(campName));
        // An empty path sets the controller's own aiTree again.
        if (mind != nullptr) mind->SetAITree(aiTreePath.empty() ? mind->aiTree : aiTreePath);
        if (auto* looks = holder->GetGameObject().GetComponent<view::AnimatorCharacterRenderController>()) looks->AddOrChangeShadow();
    });
}

// Started by ActiveTrigger_2. Holder 1 is passed as the cause, which is what lets SetAITree tie
// Alice to the player when that holder is one. If Alice is not on the stage the error is logged
// and the stage carries on.
engine::Routine GuideNotification::InitAlice() {
    co_await engine::WaitSeconds{3.0f};
    battle::PropertyHolder* alice = battle::PropertyManager::Instance().GetHolder(GetHolderIndex(kAlice));
    if (alice == nullptr) {
        engine::Logger::Error("GuideNotification: the stage has no " + std::string(kAlice));
        co_return;
    }
    SetAITree(*alice, battle::PropertyManager::Instance().GetHolder(1), battle::ai::CampName::Camp_1, kAliceTree, std::string(kAliceTalkSelf),
              false);
}

// ---- the intro ----

engine::Routine GuideNotification::FirstCoroutine() {
    co_await engine::WaitFrames{1};
    if (auto* info = UIPanelManager::GetPanel<UIPlayerInfo>()) info->WidgetObject(UIPlayerInfo::MissionObj).SetActive(false);
    // Keeps the screen dark behind the film and the skip popup, until FadeScreenOut after the
    // popup is settled.
    FadeScreenIn(0.01f, {});
    pvObj_->SetActive(false);
    pvPassBtn_->GetGameObject().SetActive(false);
    flow_ = {};
    if (auto* chat = UIPanelManager::GetPanel<UIChat>()) {
        chat->HideOrShowBtn(false);
        chat->HideOrShowCardBtn(false);
        chat->HideOrShowPackBtn(false);
    }
    auto* pad = UIPanelManager::GetPanel<UIMobileControl>();
    if (pad != nullptr) {
        // Hides all direct children of the pad. Only the joystick, Btn7 and Btn1 return after the
        // first line; the skill group is shown by the card box lesson.
        for (engine::GameObject* child : pad->GetGameObject().Children()) child->SetActive(false);
    }
    co_await engine::WaitSeconds{1.0f};

    // The film: no player here, so it stands for its length until the skip button ends it.
    pvObj_->SetActive(true);
    introVideoPlayed_ = kIntroVideo;
    co_await engine::WaitSeconds{kIntroFilmBeforeSkip};
    pvPassBtn_->GetGameObject().SetActive(true);
    int countdown = kIntroCountdown;
    co_await engine::WaitSeconds{1.0f};
    // The skip flag is read once a second, so a press takes effect at the next check, up to a
    // second later.
    while (true) {
        --countdown;
        if (countdown <= 0 || isPressSkipPv_) break;
        co_await engine::WaitSeconds{1.0f};
    }
    pvPassBtn_->GetGameObject().SetActive(false);
    pvObj_->SetActive(false);
    PlayGuideMusic("guideNew");
    core::AudioClipManager::ChangeBGMVolume(1.0f);
    UINotificationUtil::ShowSkipBootNotification();
    // Held as a reference because the popup can be destroyed while this routine waits. The wait
    // ends when it is gone or when its IsSkip is false, whichever comes first.
    engine::Ref<SkipBootNotification> skip(&UINotificationUtil::PanelOf<SkipBootNotification>(UINotificationUtil::SkipBootNotification));
    // Its skip choice loads the lobby and the intro ends with the scene.
    co_await engine::WaitUntil{[&skip] { return !skip || !skip->IsSkip; }};

    FadeScreenOut(0.5f);
    {
        // A time of 0 still gives the line NPCSpeak's minimum of 3.5 s, and awaiting it keeps the
        // controls hidden until the hero has finished.
        engine::Routine line = NPCSpeak(kHero, "据说击败恶魔的关键——卡牌魔盒就在前方", false, 0.0f, 0.0f);
        co_await std::move(line);
    }
    // Zero means not registered, so running the intro again on this overlay does not add a second
    // listener that would start each bottle lesson twice.
    if (bottleListener_ == 0) {
        bottleListener_ = core::EventDispatcher::Instance()
                              .AddListener<battle::PropertyHolder*, const config::BottleConfig::Row*>(
                                  core::EventName::DailyTaskEvent::OnUseBottle,
                                  WhileAlive([this](battle::PropertyHolder* h, const config::BottleConfig::Row* row) {
                                      if (row != nullptr) OnPickUpBottleStage1(h, row->ID);
                                  }))
                              .id;
    }
    engine::World& world = GetGameObject().GetWorld();
    if (auto* follow = UIPanelManager::GetPanel<UIFollowObjManager>()) {
        if (engine::GameObject* master = world.Find("MasterCanvas")) {
            follow->GetGameObject().SetParent(master, false);
            follow->GetGameObject().GetTransform().SetLocalScale({1, 1, 1});
        }
    }
    mapBgImage_->texture = nullptr;
    const Controls controls = ControlsOf(pad);
    SetShown(controls.joystick, true);
    SetShown(controls.btn7, true);
    SetShown(controls.btn1, true);
    // Without a control pad the lesson is skipped and the routine goes straight on to the
    // triggers.
    if (controls.joystick != nullptr) {
        engine::Routine lesson = MoveLessonCoroutine(*controls.joystick);
        co_await std::move(lesson);
    }

    // The stage's triggers carry the rest; a reaction runs each time its trigger reports.
    const auto trigger = [&world](const char* name) -> battle::level::BaseTrigger& {
        engine::GameObject* obj = world.Find(name);
        auto* t = obj != nullptr ? obj->GetComponent<battle::level::BaseTrigger>() : nullptr;
        if (t == nullptr) throw std::runtime_error(std::string("GuideNotification: the prologue stage has no trigger ") + name);
        return *t;
    };
    // The step numbers are not in the order of connecting: 4, 9, 8 and 6 are logged here, 7 when
    // the card box bottle is used and 10 once the final fade is done.
    trigger("ActiveTrigger_2").onTrigger.Connect(WhileAlive([this] {
        StartRoutine(InitAlice());
        LogStep(kNewGuideProcessRecordEvent, 4);
    }));
    trigger("CheckObjDestroyTrigger_8").onDestroy.Connect(WhileAlive([this] {
        // Looked up anew, since this callback runs long after the routine and its local controls
        // are gone.
        const Controls c = ControlsOf(UIPanelManager::GetPanel<UIMobileControl>());
        SetShown(c.joystick, false);
        SetShown(c.btn7, false);
        SetShown(c.btn1, false);
        SetShown(c.skills, false);
        // Set before LastMove starts, so prologueHeroControlled() turns false as soon as the
        // controls are hidden.
        prologueEnding_ = true;
        StartRoutine(LastMove());
        LogStep(kNewGuideProcessRecordEvent, 9);
    }));
    trigger("CheckObjDestroyTrigger_3").onDestroy.Connect(WhileAlive([this] {
        Popups::ShowVSNotification(config::PropertyConfig::Current().Get("BeginnerGuide_FinalBossUlner_2"), true);
        LogStep(kNewGuideProcessRecordEvent, 8);
    }));
    trigger("ActiveTrigger_9").onTrigger.Connect(WhileAlive([this] {
        StartRoutine(InitCardBox());
        LogStep(kNewGuideProcessRecordEvent, 6);
    }));
    // Set last, so true means that all four triggers were found and connected.
    prologueStageHooked_ = true;
}

// ---- the bottle lessons ----

void GuideNotification::OnPickUpBottleStage1(battle::PropertyHolder* character, const std::string& bottleId) {
    // Other characters' bottles raise the same event and must not start lessons on this screen.
    // Bottle ids not listed below are ignored.
    if (character == nullptr || !character->isLocalPlayerHolder) return;
    if (bottleId == "GuideBagBottle") {
        StartRoutine(PickUpBackPackCoroutine());
    } else if (bottleId == "GuidanceScene_cardboxBottle") {
        LogStep(kNewGuideProcessRecordEvent, 7);
        StartRoutine(PickUpCardBoxCoroutine());
    } else if (bottleId == "AddBloodBottle5") {
        StartRoutine(PickUpHpBottleCoroutine());
    }
}

// The card and the lesson are independent: without a hero no card is given, yet the backpack
// button is still shown and highlighted.
engine::Routine GuideNotification::PickUpBackPackCoroutine() {
    if (battle::PropertyHolder* hero = FindPropertyHolder(kHero)) {
        engine::Ref<battle::PropertyHolder> ref(hero);
        AtNextTick([ref] {
            battle::PropertyHolder* h = ref.Get();
            auto* equipment = h != nullptr ? h->GetGameObject().GetComponent<battle::equipment::EquipmentManager>() : nullptr;
            if (equipment == nullptr) return;
            // PickUpCard takes no argument, so the card must be placed in curReadingCard first,
            // within the same tick.
            equipment->curReadingCard = config::CardConfig::Current().Get("DumbBellCard");
            equipment->PickUpCard();
        });
    }
    {
        engine::Routine line = NPCSpeak(kHero, "怎么变得这么重！", false, 0.0f, 0.0f);
        co_await std::move(line);
    }
    auto* chat = UIPanelManager::GetPanel<UIChat>();
    if (chat != nullptr) chat->HideOrShowPackBtn(true);
    // The target is set before the lesson starts, because the highlight is laid out over the
    // current target list. With no chat panel the list has no target.
    Highlight(chat != nullptr ? chat->GetGameObject().Find("BackpackObj") : nullptr);
    // The last argument caps the pause in real seconds: 1000000 is over 11 days, so in practice
    // only the tap ends it. Passing 0 would mean no pause at all.
    engine::Routine lesson = ShowHeightLightCoroutineNew(true, true, core::Utils::GetTranslationSafely("BeginnerGuideStage022"), 1000000.0f);
    co_await std::move(lesson);
}

engine::Routine GuideNotification::PickUpCardBoxCoroutine() {
    battle::PropertyHolder* hero = FindPropertyHolder(kHero);
    // Unlike the backpack lesson this one throws without a hero, since the packages need the
    // hero's index. Nothing has been given or shown at that point.
    if (hero == nullptr) throw std::runtime_error("GuideNotification: the prologue stage has no " + std::string(kHero));
    engine::Ref<battle::PropertyHolder> ref(hero);
    for (std::size_t i = 0; i < std::size(kGuidePackages); ++i) {
        if (i > 0) co_await engine::WaitSeconds{kPackageInterval};
        AtNextTick([ref, card = std::string(kGuidePackages[i])] {
            battle::PropertyHolder* h = ref.Get();
            battle::level::TriggerManager* triggers = battle::level::TriggerManager::Instance();
            if (h != nullptr && triggers != nullptr) triggers->GiveCardPackage(h->index, card);
        });
    }
    co_await engine::WaitSeconds{kSkillLessonDelay};
    const Controls controls = ControlsOf(UIPanelManager::GetPanel<UIMobileControl>());
    SetShown(controls.skills, true);
    Highlight(controls.btn3);
    // Started instead of awaited, so this routine ends here while the lesson waits for its tap by
    // itself.
    StartRoutine(ShowHeightLightCoroutineNew(true, true, core::Utils::GetTranslationSafely("新的力量！技能之力在涌动"), 1000000.0f));
}

engine::Routine GuideNotification::PickUpHpBottleCoroutine() {
    Highlight(GetGameObject().GetWorld().Find(kPlayerInfoBg));
    SetFace(TalkItem(1), "CommonUI/headBig_0");
    // Both lines use box 1 over the same target, and the second appears only after the first has
    // been tapped away.
    for (const char* term : {"BeginnerGuideStage025", "BeginnerGuideStage026"}) {
        engine::Routine line = ShowHeightLightCoroutine(1, core::Utils::GetTranslationSafely(term), {}, false, nullptr, true);
        co_await std::move(line);
    }
    // The box and mask stay up between the two lines, so they are taken down here once, and the
    // targets are cleared so that a later highlight does not include the player info.
    heightLightObjList.clear();
    TalkItem(1).Hide(true);
    revertMask_->Hide();
}

// ---- the ending ----

engine::Routine GuideNotification::LastMove() {
    {
        engine::Routine line = NPCSpeak(kAlice, "我们成功了吗，整片大陆有救了！", false, 0.0f, 0.0f);
        co_await std::move(line);
    }
    {
        engine::Routine line = NPCSpeak(kHero, "不对，恶魔的力量还在增强", false, 0.0f, 0.0f);
        co_await std::move(line);
    }
    // Held as a reference across the waits below and checked again in each tick. If the hero
    // disappears, its simulated steps do nothing, while the fade and the return to the lobby still
    // run.
    engine::Ref<battle::PropertyHolder> hero(FindPropertyHolder(kHero));
    engine::World& world = GetGameObject().GetWorld();
    engine::Ref<engine::GameObject> sealTrigger(world.Find("ActiveTrigger_10"));
    AtNextTick([hero, sealTrigger] {
        engine::GameObject* obj = sealTrigger.Get();
        auto* t = obj != nullptr ? obj->GetComponent<battle::level::BaseTrigger>() : nullptr;
        if (t == nullptr || hero.Get() == nullptr) {
            engine::Logger::Error("GuideNotification: the ending's trigger ActiveTrigger_10 or its hero is missing");
            return;
        }
        t->Trigger(*hero.Get());
    });
    // With two lines of 3.5 s before it, the trigger is requested at about 7 s and the hero is
    // moved at about 14.5 s.
    co_await engine::WaitSeconds{7.5f};
    AtNextTick([hero] {
        battle::PropertyHolder* h = hero.Get();
        if (h == nullptr) return;
        const sim::TDVector2 at(sim::FP(55), sim::FP(94));
        auto* place = h->GetGameObject().GetComponent<sim::TDTransform2D>();
        if (place == nullptr) return;
        place->SetPosition(at);
        // The predictor gets the same point as the simulated transform, so that prediction does
        // not go on from the old place.
        if (auto* predicted = h->GetGameObject().GetComponent<battle::ICharacterPredictor>()) predicted->SetPosition(at);
        place->ForceSetPosition();
    });
    {
        engine::Routine line = NPCSpeak(kHero, "一起埋葬在这里吧！乌尔尼斯，即便神魂俱灭，然巡夜社必将永存！", false, 0.0f, 0.0f);
        co_await std::move(line);
    }
    {
        engine::Routine line = NPCSpeak(kHero, "暗之封印！", false, 0.0f, 0.0f);
        co_await std::move(line);
    }
    AtNextTick([hero] {
        if (battle::PropertyHolder* h = hero.Get()) battle::BattleUtils::HolderUseSkillOnce(*h, "Guidance_ForbiddenMagicSkill", false);
    });
    // The scene change is requested from the fade's callback, so the stage is left only when the
    // screen is dark. Without a BlinkEffect it is requested immediately.
    FadeScreenIn(3.0f, WhileAlive([this] {
        // The stage's way back to the lobby runs on the simulation, as its own changes do.
        AtNextTick([] {
            if (battle::level::TriggerManager* triggers = battle::level::TriggerManager::Instance()) {
                triggers->ChangeScene(nullptr, battle::level::ChangeSceneType::AutoChangeScene);
            }
        });
        LogStep(kNewGuideProcessRecordEvent, 10);
    }));
    // Shorter than the 3 s fade, so the two toasts disappear about a second before the screen is
    // fully dark and the scene change is requested.
    co_await engine::WaitSeconds{2.0f};
    tasktost_->SetActive(false);
    hinttost_->SetActive(false);
}

}  // namespace ui
