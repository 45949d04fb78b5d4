// The unlock tours of the guide overlay: the lobby introduces newly unlocked items one by one (an
// NPC or a scene object highlighted, the camera moved to it, a few lines, then the hunting and
// promotion panels pressed for the player), and the hunter level-up tour introduces its level's
// unlock list (NPCs made visible and given their talk trees, lines, and the walkthroughs that
// follow some codes). Also the overlay's look-ups of the scene's characters and their head-up lines.
#include <stdexcept>
#include <utility>

#include "battle/ai/CampManager.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/BaseTrigger.h"
#include "core/events/EventDispatcher.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/guide/GuideNotification.h"

namespace ui {
namespace {

constexpr const char* kAliceFace = "GuideNotification/headBig_Alice";

// The lobby's talk trees.
constexpr const char* kAliceTree = "Assets.Resources.AITree.TalkTree.LobbyTalk.AliceTalk.asset";
constexpr const char* kAragornTree = "Assets.Resources.AITree.TalkTree.LobbyTalk.AragornTalk.asset";
constexpr const char* kWaterTree = "Assets.Resources.AITree.TalkTree.LobbyTalk.WaterTalk.asset";
constexpr const char* kFactorTree = "Assets.Resources.AITree.TalkTree.LobbyTalk.FactorTalk.asset";
constexpr const char* kPetTree = "Assets.Resources.AITree.TalkTree.LobbyTalk.NPCPetTalk.asset";
constexpr const char* kSummonedPetTree = "Assets.Resources.AITree.TalkTree.LobbyTalk.NPCPetSummonedTalk.asset";
constexpr const char* kKateTree = "Assets.Resources.AITree.TalkTree.LobbyTalk.KateTalk.asset";
constexpr const char* kForgerTree = "Assets.Resources.AITree.TalkTree.LobbyTalk.ForgerTalk.asset";
constexpr const char* kNamiTree = "Assets.Resources.AITree.TalkTree.LobbyTalk.NamiTalk.asset";
constexpr const char* kSeeyaTree = "Assets.Resources.AITree.TalkTree.LobbyTalk.SeeyaTalk.asset";

constexpr int kNewGuideLv8RecordEvent = 40012;

// One code of the lobby's unlock tour: whom it points at, in which talk box and with which lines.
struct LobbyUnlock {
    // Codes in this table differ from one another: 1, 2, 11, 14 and 21. The look-up in the tour
    // keeps the last match, so a repeated code would hide the earlier row.
    int code;
    // For an NPC this is the ID of its property row, matched by FindPropertyHolder; otherwise it
    // is the object name given to World::Find.
    const char* target;
    bool isNpc;  // else a scene object by name
    int box;
    const char* face;  // the talk box's head picture, or null to keep it
    // Translation keys, some of which are the Chinese sentence itself. They are said in this
    // order.
    std::vector<const char*> terms;
    // When true the camera spends two seconds travelling to the target before the lines start;
    // code 21 leaves it where it is.
    bool camera;
};

// The table is built on the first call and kept for the life of the program, so the tour may hold
// a pointer to a row across its waits.
const std::vector<LobbyUnlock>& LobbyUnlocks() {
    static const std::vector<LobbyUnlock> table = {
        {1, "NPCKate", true, 0, nullptr, {"成就相关的内容可以找凯特哦"}, true},
        {2, "NPCAragornLobby", true, 0, nullptr, {"根据团员们通过巡夜之地的关卡数与所需时间进行排行", "排名靠前的团员会获得丰厚奖励"}, true},
        {11, "NPCDollMachine", true, 0, nullptr, {"巡夜社游戏厅开业啦"}, true},
        {14, "NPCColdWater", true, 1, "GuideNotification/headBig_ColdWater", {"过来吧，你得到我的认可了"}, true},
        {21, "PlayerLevelBtnPos", false, 1, nullptr, {"HunterGuide001"}, false},
    };
    return table;
}

// Translation happens when a step is about to speak, not when the static table is built, so the
// table holds keys and not finished text. The result has one entry per key, in the same order.
std::vector<std::string> Translated(const std::vector<const char*>& terms) {
    std::vector<std::string> texts;
    texts.reserve(terms.size());
    for (const char* t : terms) texts.push_back(core::Utils::GetTranslationSafely(t));
    return texts;
}

// A key said by a tour step, a literal at its call so that the content check finds it.
using core::Utils::GetTranslationSafely;

// A panel that the manager does not know counts as not shown, so this can be polled before the
// panel has been created.
bool PanelShown(const char* name) {
    const BaseUIPanel* panel = UIPanelManager::GetPanel(name);
    return panel != nullptr && panel->isShow();
}

// Looks at whether the panel's object is active in the scene, while PanelShown asks the panel for
// its own shown state. The lobby tour waits on the one and then tests the other before bringing
// the guide forward.
bool PanelObjectActive(const char* name) {
    const BaseUIPanel* panel = UIPanelManager::GetPanel(name);
    return panel != nullptr && panel->GetGameObject().ActiveInHierarchy();
}

}  // namespace

// Scans the whole dictionary without stopping at a match, so if two characters share a row ID the
// one met last is returned. Entries whose object is gone or that have no config row are passed
// over. Returns null when nothing matches, which callers must check.
battle::PropertyHolder* GuideNotification::FindPropertyHolder(const std::string& propertyRowId) {
    battle::PropertyHolder* found = nullptr;
    for (const auto& [index, holder] : battle::PropertyManager::Instance().propertyDic()) {
        battle::PropertyHolder* h = holder.Get();
        if (h != nullptr && h->propertyConfigRow && h->propertyConfigRow->ID == propertyRowId) found = h;
    }
    return found;
}

// A known name is answered from the cache without looking at the scene. On a miss the scan files
// the index of each configured character outside Camp_2, not just the one asked for, so later
// names usually need no scan. Characters sharing a row ID overwrite one another, and a name that
// is still missing gives 0.
int GuideNotification::GetHolderIndex(const std::string& npcName) {
    if (auto it = propertyNameIndexDic_.find(npcName); it != propertyNameIndexDic_.end()) return it->second;
    for (const auto& [index, holder] : battle::PropertyManager::Instance().propertyDic()) {
        const battle::PropertyHolder* h = holder.Get();
        if (h == nullptr || !h->propertyConfigRow) continue;
        if (battle::ai::CampManager::GetCampName(h->GetGameObject().Layer()) == battle::ai::CampName::Camp_2) continue;
        propertyNameIndexDic_[h->propertyConfigRow->ID] = h->index;
    }
    const auto it = propertyNameIndexDic_.find(npcName);
    return it == propertyNameIndexDic_.end() ? 0 : it->second;
}

// The strings are taken by value because the routine outlives the call that starts it. The index
// picks the listener: index 7 sends the line on "GameEventOnSpeak7".
engine::Routine GuideNotification::NPCSpeak(std::string npcName, std::string speakText, bool isPauseGame, float time,
                                             float delayTime) {
    (void)isPauseGame;
    if (delayTime != 0) co_await engine::WaitSeconds{delayTime};
    const std::string event = "GameEventOnSpeak" + std::to_string(GetHolderIndex(npcName));
    const std::string line = core::Utils::GetTranslationSafely(speakText);
    engine::World& world = GetGameObject().GetWorld();
    // Sent once before the loop, so the line is said even when the time is too short for the loop
    // to run.
    core::EventDispatcher::Instance().Dispatcher(event, line, true);
    // The last 3.5 seconds are left to the closing wait. With time 10 the line is sent again each
    // frame for 6.5 seconds, then 3.5 seconds pass without sending. With time 0 the end already
    // lies in the past, the loop is skipped and the routine still takes 3.5 seconds after its
    // delay.
    const float end = world.RealtimeSinceStartup() + time - 3.5f;
    while (world.RealtimeSinceStartup() < end) {
        core::EventDispatcher::Instance().Dispatcher(event, line, true);
        co_await engine::WaitFrames{1};
    }
    co_await engine::WaitSeconds{3.5f};
}

engine::Routine GuideNotification::InitCardBox() {
    engine::Routine line = NPCSpeak("BloodMageInGuide", "我感受到了，是卡牌魔盒的力量！", false, 0.0f, 0.0f);
    co_await std::move(line);
}

// A single text goes to the overload that takes one string, several go to the one that takes a
// list. An empty list shows nothing and the routine ends at once, so callers need no check of
// their own.
engine::Routine GuideNotification::Lines(int box, std::vector<std::string> terms) {
    if (terms.size() == 1) {
        engine::Routine one = ShowHeightLightCoroutine(box, std::move(terms[0]), {}, false, nullptr, true);
        co_await std::move(one);
    } else if (!terms.empty()) {
        engine::Routine many = ShowHeightLightCoroutine(box, std::move(terms), {}, false, nullptr, true);
        co_await std::move(many);
    }
}

// Differs from the one-text path of Lines in the fourth argument, which is true here and false
// there.
engine::Routine GuideNotification::FingerLine(int box, std::string text) {
    engine::Routine line = ShowHeightLightCoroutine(box, std::move(text), {}, true, nullptr, true);
    co_await std::move(line);
}

engine::Routine GuideNotification::EffectLine(int box, std::string text, bool showEffect) {
    engine::Routine line = ShowEffectHeightLightCoroutine(box, std::move(text), {}, showEffect, nullptr, true);
    co_await std::move(line);
}

// Replaces the former target instead of adding to it; null just empties the list. The tours call
// it before the lines so that the talk box and the highlight belong to the same step.
void GuideNotification::Highlight(engine::GameObject* target) {
    heightLightObjList.clear();
    if (target != nullptr) heightLightObjList.emplace_back(target);
}

void GuideNotification::GuideToFront() { GetGameObject().SetAsLastSibling(); }

void GuideNotification::HideHighlightEffect() { effectRect_->GetGameObject().SetActive(false); }

// Switches on the same mask that PrepareUnlockTour raises; EndUnlockTour takes it down again.
void GuideNotification::ShowClickBlocker() { clickMaskObj_->SetActive(true); }

void GuideNotification::ShowMovingFinger(bool shown) {
    if (movefinger_) movefinger_->SetActive(shown);
}

// The step number travels as text behind a fixed "0": step 3 is logged as {"0", "3"}.
void GuideNotification::LogStep(int event, int step) { Log(event, {"0", std::to_string(step)}); }

// With a timer the work is queued with zero delay and runs later from the simulation; without one
// it runs before this function returns. Callers must therefore be correct in both orders.
void GuideNotification::AtNextTick(std::function<void()> apply) {
    if (sim::SyncTimer* timer = sim::TandemManager::Timer()) {
        // The function is moved away only on this path, which returns, so the direct call at the
        // end still has it.
        timer->SetTimer([apply = std::move(apply)](int) { apply(); }, sim::FP(0));
        return;
    }
    // No simulation runs (a lobby without its lockstep): nothing to wait for.
    apply();
}

// The tree is not changed here but in the callback, so a caller must not expect the new talk to be
// in place on return. Without a hook the character keeps its present talk and the tour carries on.
void GuideNotification::InstallTalkTree(battle::PropertyHolder& npc, const char* treePath) {
    if (!Hooks().setTalkTree) {
        engine::Logger::Warning("GuideNotification: no talk-tree hook; " + npc.propertyConfigId + " keeps its talk");
        return;
    }
    // The character may be removed and the hook cleared before the callback runs, so both are
    // tested again there. The path is copied into a string that the callback owns.
    engine::Ref<battle::PropertyHolder> ref(&npc);
    AtNextTick([ref, path = std::string(treePath)] {
        if (battle::PropertyHolder* h = ref.Get(); h && Hooks().setTalkTree) Hooks().setTalkTree(*h, path);
    });
}

// The mini-map mark is set at once, while the trigger itself is enabled through AtNextTick. An
// object that has gone by then, or one without a BaseTrigger, is logged and left alone.
void GuideNotification::EnableTrigger(engine::GameObject& trigger) {
    if (Hooks().showOnMiniMap) Hooks().showOnMiniMap(trigger);
    engine::Ref<engine::GameObject> ref(&trigger);
    AtNextTick([ref] {
        engine::GameObject* obj = ref.Get();
        auto* t = obj ? obj->GetComponent<battle::level::BaseTrigger>() : nullptr;
        if (t == nullptr) {
            engine::Logger::Error("GuideNotification: " + (obj ? obj->Name() : std::string("a removed object")) + " has no trigger");
            return;
        }
        t->SetTriggerEnable(true);
    });
}

// The tween is given the target's position, not the target, so it does not follow a character that
// walks on during the move.
engine::Routine GuideNotification::CameraTo(engine::GameObject& target, float seconds) {
    engine::Routine move = CameraFollowTweenCoroutine(seconds, target.GetTransform().Position());
    co_await std::move(move);
}

// Pauses the game and raises the click mask for the whole tour. Both stay in force until
// EndUnlockTour, so a tour that begins here must reach that call on each way out.
void GuideNotification::PrepareUnlockTour() {
    blackBg_->SetActive(false);
    storyObj_->SetActive(false);
    clickMaskObj_->SetActive(true);
    PauseGame(true);
}

// The tween is killed before the camera is handed back to the local character, so that a leftover
// move does not pull against the following. The background and the story object hidden at the
// start stay hidden.
void GuideNotification::EndUnlockTour() {
    KillCameraTween();
    FollowLocalCharacter();
    PauseGame(false);
    clickMaskObj_->SetActive(false);
}

// Codes are handled strictly in turn: target and lines, then the hunting panel, the promotion
// panel and the upgrade button. A code that cannot be shown is logged and skipped, so with {1, 15,
// 2} the 15 has no row and the tour goes from 1 to 2. The list is taken by value because the
// routine lives on across many frames.
engine::Routine GuideNotification::UnlockItemCorouine(std::vector<int> typeArray) {
    PrepareUnlockTour();
    co_await engine::WaitFrames{1};
    // Nothing is looked up and no camera is moved until the lockstep game is flagged as started.
    co_await engine::WaitUntil{[] { return sim::TandemManager::IsServerGameStart; }};
    FollowLocalCharacter();
    engine::World& world = GetGameObject().GetWorld();
    for (const int code : typeArray) {
        const LobbyUnlock* step = nullptr;
        for (const LobbyUnlock& u : LobbyUnlocks()) {
            if (u.code == code) step = &u;
        }
        if (step == nullptr) {
            engine::Logger::Error("没有" + std::to_string(code) + "的UnlockItem引导");
            continue;
        }
        engine::GameObject* target = nullptr;
        // The two kinds of target are found in different ways: characters through their property
        // rows, scene objects by name. Either may come back null.
        if (step->isNpc) {
            if (battle::PropertyHolder* npc = FindPropertyHolder(step->target)) target = &npc->GetGameObject();
        } else {
            target = world.Find(step->target);
        }
        if (target == nullptr) {
            // The lobby lacks what this code introduces: the code is skipped.
            engine::Logger::Error(std::string("GuideNotification: the lobby has no ") + step->target + " for unlock code " +
                                  std::to_string(code));
            continue;
        }
        Highlight(target);
        // Of the rows in the table just code 14 brings a picture; for the others the talk box
        // keeps the face it had.
        if (step->face != nullptr) SetFace(TalkItem(step->box), step->face);
        if (step->camera) {
            engine::Routine move = CameraTo(*target, 2.0f);
            co_await std::move(move);
        }
        // The lines are awaited to their end before a panel is opened, so the talk and the panels
        // do not overlap.
        engine::Routine lines = Lines(step->box, Translated(step->terms));
        co_await std::move(lines);

        // canClick_ is read again before each press because the waits in between give it time to
        // change. While it is false the tour does the pressing itself.
        if (!canClick_) {
            if (Hooks().openHuntingPanel) {
                Hooks().openHuntingPanel();
            } else {
                UINotificationUtil::ShowHuntingNotification();
            }
        }
        // The panel gets half a second to come up, then the overlay is made the last sibling again
        // so that the freshly opened panel does not cover it.
        if (PanelObjectActive("HuntingNotification")) {
            co_await engine::WaitSeconds{0.5f};
            GuideToFront();
        }
        if (!canClick_ && Hooks().pressHuntingTask) Hooks().pressHuntingTask(0);
        // Pressing the task opens the promotion panel; the tour goes on once it shows.
        co_await engine::WaitUntil{[] { return PanelShown("PromotionNotification"); }};
        if (PanelObjectActive("PromotionNotification")) {
            co_await engine::WaitSeconds{0.5f};
            GuideToFront();
        }
        // The highlight moves from the introduced target to the upgrade button. If the hook is
        // unset or returns null the list stays empty, and the upgrade line is still said without a
        // highlighted object.
        heightLightObjList.clear();
        if (engine::GameObject* upgrade = Hooks().promotionUpgradeButton ? Hooks().promotionUpgradeButton() : nullptr) {
            heightLightObjList.emplace_back(upgrade);
        }
        engine::Routine upgradeLine =
            ShowEffectHeightLightCoroutine(1, core::Utils::GetTranslationSafely("hunterGuide_005"), {}, true, nullptr, true);
        co_await std::move(upgradeLine);
        // When the tour presses the button itself it also closes talk box 1 and the highlight
        // effect, which belong to the upgrade line just said.
        if (!canClick_) {
            if (Hooks().pressPromotionUpgrade) Hooks().pressPromotionUpgrade();
            TalkItem(1).Hide(true);
            effectRect_->GetGameObject().SetActive(false);
        }
        // Code 14 has a second stop after its upgrade: the card stone, with a one-second camera
        // move and a line in box 0 instead of box 1. If the stone is absent the move is left out
        // but the line is still said.
        if (code == 14) {
            SetFace(TalkItem(0), kAliceFace);
            heightLightObjList.clear();
            if (battle::PropertyHolder* stone = FindPropertyHolder("NPCLobbyCardStone")) {
                heightLightObjList.emplace_back(&stone->GetGameObject());
                engine::Routine move = CameraTo(stone->GetGameObject(), 1.0f);
                co_await std::move(move);
            }
            engine::Routine stoneLine = Lines(0, {core::Utils::GetTranslationSafely("石碑好像有动静，快去看看")});
            co_await std::move(stoneLine);
        }
    }
    // The pause and the click mask are released before CheckTypeArray is called. The level-up tour
    // ends without that call.
    EndUnlockTour();
    CheckTypeArray();
}

// The switch prepares a step by filling target, texts, box, camera and walkthrough, and the shared
// part below it plays them. With {16, 26}, code 16 refreshes the unlock items and has no target,
// so the loop moves on; code 26 marks the forger, highlights it, moves the camera for two seconds
// and says three lines in box 1.
engine::Routine GuideNotification::LevelUpUnlockItemCorouine(std::vector<int> unlockList) {
    PrepareUnlockTour();
    co_await engine::WaitFrames{1};
    co_await engine::WaitUntil{[] { return sim::TandemManager::IsServerGameStart; }};
    FollowLocalCharacter();
    engine::World& world = GetGameObject().GetWorld();
    // An NPC made visible on the mini-map with its talk tree; null when the lobby lacks it.
    const auto npcShown = [this](const char* id, const char* tree) -> battle::PropertyHolder* {
        battle::PropertyHolder* npc = FindPropertyHolder(id);
        if (npc == nullptr) {
            engine::Logger::Error(std::string("GuideNotification: the lobby has no ") + id);
            return nullptr;
        }
        // The mini-map type changes at once, but the talk tree arrives through AtNextTick. A null
        // tree leaves the character's talk as it is.
        npc->miniMapShowType = battle::MiniMapShowType::AlwaysShow;
        if (tree != nullptr) InstallTalkTree(*npc, tree);
        return npc;
    };
    // Returns the object even though its trigger may not be enabled yet, so the step can highlight
    // it straight away.
    const auto triggerShown = [this, &world](const char* name) -> engine::GameObject* {
        engine::GameObject* obj = world.Find(name);
        if (obj == nullptr) {
            engine::Logger::Error(std::string("GuideNotification: the lobby has no ") + name);
            return nullptr;
        }
        EnableTrigger(*obj);
        return obj;
    };
    // Cleared after the opening waits, so a stop set before this point does not count. The flag is
    // read between codes: a step in progress plays to its end, and leaving the loop still runs the
    // clean-up below.
    unlockTourStopped_ = false;
    for (const int code : unlockList) {
        if (unlockTourStopped_) break;
        // These are set afresh for each code: talk box 0, a camera move and no walkthrough. A case
        // states just what differs. A target left null skips the highlight, the shared camera move
        // and the lines.
        engine::GameObject* target = nullptr;
        std::vector<std::string> texts;
        int box = 0;
        bool camera = true;
        bool walkthrough = false;
        switch (code) {
            case 1:  // Achievement
                if (auto* npc = npcShown("NPCKate", kKateTree)) target = &npc->GetGameObject();
                Log(kNewGuideLv8RecordEvent, {"0", "0"});
                SetFace(TalkItem(0), kAliceFace);
                texts = {GetTranslationSafely("AchievementGuideTalk")};
                break;
            case 2:  // Tower
                target = triggerShown("TowerNotificationTrigger");
                Log(kNewGuideLv9RecordEvent, {"0", "0"});
                SetFace(TalkItem(0), kAliceFace);
                texts = {GetTranslationSafely("TowerGuideTalk")};
                break;
            // Opening the game-type panel is the whole step here. With no target and no
            // walkthrough the shared part goes on to the next code.
            case 13:  // DifficultLongMap
            case 34:  // AbyssalModel
                SetFace(TalkItem(0), kAliceFace);
                if (!canClick_) {
                    if (Hooks().openChooseGameType) {
                        Hooks().openChooseGameType();
                    } else {
                        UINotificationUtil::ShowChooseGameTypeNotification();
                    }
                }
                break;
            // There are no lines of its own: after the highlight and the camera move the
            // walkthrough takes over. It also runs when the character is missing.
            case 14:  // CardBox
                if (auto* npc = npcShown("NPCColdWater", kWaterTree)) target = &npc->GetGameObject();
                SetFace(TalkItem(0), kAliceFace);
                walkthrough = true;
                break;
            case 15:  // Strength
                if (battle::PropertyHolder* npc = FindPropertyHolder("NPCAlice")) {
                    InstallTalkTree(*npc, kAliceTree);
                    SetFace(TalkItem(0), kAliceFace);
                    engine::Routine move = CameraTo(npc->GetGameObject(), 2.0f);
                    co_await std::move(move);
                    npc->miniMapShowType = battle::MiniMapShowType::AlwaysShow;
                    target = &npc->GetGameObject();
                } else {
                    engine::Logger::Error("GuideNotification: the lobby has no NPCAlice");
                }
                texts = {GetTranslationSafely("hunterGuide_029")};
                walkthrough = true;
                break;
            // These codes have nobody to point at, so they refresh the unlock items through the
            // hook and pass on without a highlight or lines.
            case 16:  // DailySign
            case 18:  // Shop
            case 22:  // GiftpackElite
            case 32:  // Privilege
            case 38:  // ShortcutApplication
                if (Hooks().updateUnlockItems) Hooks().updateUnlockItems();
                break;
            case 17:  // EveryDayMission
                target = triggerShown("DailyTaskNotification");
                SetFace(TalkItem(0), kAliceFace);
                texts = {GetTranslationSafely("DailyTaskGuide")};
                break;
            // The target is left null although the character exists. The camera move is done here,
            // and the shared part then goes directly to the walkthrough, without highlighting or a
            // second move.
            case 19:  // FactorNpc
                if (battle::PropertyHolder* npc = npcShown("NPCLobbyFactor", kFactorTree)) {
                    // The animator is looked for on the object that carries the sprite renderer,
                    // which may be a child of the character. If either component is missing the
                    // step continues without the animation.
                    if (auto* sprite = npc->GetGameObject().GetComponentInChildren<engine::SpriteRenderer>()) {
                        if (auto* animator = sprite->GetGameObject().GetComponent<engine::Animator>()) animator->SetEnabled(true);
                    }
                    SetFace(TalkItem(0), kAliceFace);
                    engine::Routine move = CameraTo(npc->GetGameObject(), 2.0f);
                    co_await std::move(move);
                }
                walkthrough = true;
                break;
            // The order matters: the character panel is opened and given half a second, the
            // overlay is brought back in front, and then the talent position is looked up. The
            // camera stays put, and the panel is hidden again whether or not the position was
            // found.
            case 20:  // SecondTalent
                if (Hooks().openCharacterPanel) Hooks().openCharacterPanel(1);
                co_await engine::WaitSeconds{0.5f};
                GuideToFront();
                target = world.Find("SecondTalentPos");
                if (target == nullptr) engine::Logger::Error("GuideNotification: the lobby has no SecondTalentPos");
                camera = false;
                SetFace(TalkItem(0), kAliceFace);
                texts = {GetTranslationSafely("TalentPage2GuideTalk001"), GetTranslationSafely("TalentPage2GuideTalk002")};
                break;
            case 26:  // ForgingWeapon
                if (auto* npc = npcShown("NPCForger", kForgerTree)) target = &npc->GetGameObject();
                // The box number and the TalkItem that receives the face have to agree, otherwise
                // the lines would appear beside another box's picture.
                box = 1;
                SetFace(TalkItem(1), kAliceFace);
                texts = {GetTranslationSafely("ForgerGuideTalk001"), GetTranslationSafely("ForgerGuideTalk002"), GetTranslationSafely("ForgerGuideTalk003")};
                break;
            case 27:  // ForgingPotion
                if (auto* npc = npcShown("NPCNami", kNamiTree)) target = &npc->GetGameObject();
                box = 1;
                SetFace(TalkItem(1), kAliceFace);
                texts = {GetTranslationSafely("ForgerGuideTalk004"), GetTranslationSafely("ForgerGuideTalk005")};
                break;
            case 30:  // ShipEffect
                if (auto* npc = npcShown("NPCSeeya", kSeeyaTree)) target = &npc->GetGameObject();
                box = 1;
                SetFace(TalkItem(1), "CommonUI/headBig_Seeya");
                texts = {GetTranslationSafely("ShipGuideTalk001")};
                walkthrough = true;
                break;
            case 31:  // HuntingTrial
                // The result is not needed: Alice gets her mini-map mark and talk tree, but the
                // step points at the battle-pass button.
                npcShown("NPCAlice", kAliceTree);
                // The lobby HUD keeps its battle-pass button in its lobby button row.
                target = world.Find("LeftBtnGroup/WarTokenBtn");
                // If the scene look-up fails, the button is sought below the UIGame panel by its
                // path there. When both fail the step has no target, so its line is not said but
                // its walkthrough still runs.
                if (target == nullptr) {
                    if (BaseUIPanel* hud = UIPanelManager::GetPanel("UIGame")) target = hud->GetGameObject().Find("Lobby/BtnAry/WarTokenBtn");
                }
                if (target == nullptr) engine::Logger::Error("GuideNotification: the lobby has no battle-pass button");
                camera = false;
                box = 1;
                SetFace(TalkItem(1), "CommonUI/headBig_Alice");
                texts = {GetTranslationSafely("TrialGuideTalk001")};
                walkthrough = true;
                break;
            case 35:  // Pets
                // Box 1 is closed before the character is looked up, so a line left from an
                // earlier code is not on screen during the camera move. As with code 19, the
                // target stays null and the walkthrough follows directly.
                TalkItem(1).Hide(true);
                if (battle::PropertyHolder* npc = npcShown("NPCPet", kPetTree)) {
                    SetFace(TalkItem(1), "CommonUI/headBig_molly");
                    engine::Routine move = CameraTo(npc->GetGameObject(), 2.0f);
                    co_await std::move(move);
                }
                walkthrough = true;
                break;
            case 36:  // SigilExtract
                TalkItem(1).Hide(true);
                if (battle::PropertyHolder* npc = npcShown("NPCPetSummoned", kSummonedPetTree)) {
                    engine::Routine move = CameraTo(npc->GetGameObject(), 2.0f);
                    co_await std::move(move);
                }
                walkthrough = true;
                break;
            case 37:  // TrainingRoom
                if (auto* npc = npcShown("NPCAragornLobby", kAragornTree)) target = &npc->GetGameObject();
                box = 1;
                SetFace(TalkItem(1), "CommonUI/headBig_Aragorn");
                texts = {GetTranslationSafely("TrainingGuideTalk001"), GetTranslationSafely("TrainingGuideTalk002")};
                break;
            // A code without a case is passed over silently, whereas the lobby tour logs an error
            // for one it does not know.
            default:
                break;
        }
        // Lines need a target, so texts prepared by a case are dropped here. A walkthrough does
        // not need one and still runs.
        if (target == nullptr) {
            if (walkthrough) {
                engine::Routine walk = UnlockWalkthrough(code);
                co_await std::move(walk);
            }
            // The character panel this code opened goes with it, lines or none.
            if (code == 20 && Hooks().hideCharacterPanel) Hooks().hideCharacterPanel();
            continue;
        }
        Highlight(target);
        if (camera) {
            engine::Routine move = CameraTo(*target, 2.0f);
            co_await std::move(move);
        }
        if (!texts.empty()) {
            engine::Routine lines = Lines(box, std::move(texts));
            co_await std::move(lines);
        }
        // Code 1 has a second speaker: after Alice's line in box 0, Kate answers in box 1. Codes 1
        // and 20 do not set walkthrough, so handling them first in this chain skips nothing.
        if (code == 1) {
            SetFace(TalkItem(1), "CommonUI/headBig_Kate");
            engine::Routine more = Lines(1, {core::Utils::GetTranslationSafely("AchievementGuideTalk2")});
            co_await std::move(more);
        } else if (code == 20) {
            if (Hooks().hideCharacterPanel) Hooks().hideCharacterPanel();
        } else if (walkthrough) {
            engine::Routine walk = UnlockWalkthrough(code);
            co_await std::move(walk);
        }
    }
    // Reached both when the list is done and when the tour was stopped early, so the talk boxes,
    // the pause and the mask are cleared in either case.
    HideAllTalkItem();
    EndUnlockTour();
}

// Reached for codes 14, 15, 19, 30, 31, 35 and 36. The hook receives this overlay and the code and
// returns a routine, which is awaited to its end before the tour takes the next code. With no hook
// set a warning is logged and the tour simply goes on.
engine::Routine GuideNotification::UnlockWalkthrough(int code) {
    if (!Hooks().unlockWalkthrough) {
        engine::Logger::Warning("GuideNotification: no walkthrough for unlock code " + std::to_string(code));
        co_return;
    }
    engine::Routine walk = Hooks().unlockWalkthrough(*this, code);
    co_await std::move(walk);
}

}  // namespace ui
