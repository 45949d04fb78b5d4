/*
 * Drives the dialogue steps and registers them, together with the service steps, by name. A step
 * derived from BaseTalk is asked for its next child through CurrentChildIndex: the first time this
 * runs OnTalk, which shows or changes something, and afterwards it follows the player's
 * selectIndex. Counters and fixed picks live on the NPCTalker in maps created on first use, keyed
 * by an index set in the tree. Panels open only where IsLocal holds, while the choices themselves
 * are made on every peer.
 */
#include "battle/talk/TalkTasks.h"

#include "battle/talk/TalkServiceTasks.h"

#include <algorithm>
#include <charconv>

#include "battle/ai/tree/TaskRegistry.h"
#include "core/utils/UtilsMath.h"
#include "core/utils/UtilsRandom.h"
#include "platform/log/Logger.h"

namespace battle::talk {

namespace {

// Null when the task belongs to another kind of tree, which is why the steps test bt before using
// it.
TalkBehaviorTree* TreeOf(ai::Task& task) { return dynamic_cast<TalkBehaviorTree*>(task.owner); }

// A line index by weights out of 100; keeps fallback when no running sum exceeds the draw.
int Weighted(ai::ITreeContext& context, const std::vector<int>& weights, int fallback) {
    const int r = context.Range(0, 100);
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        sum += weights[i];
        if (sum > r) return static_cast<int>(i);
    }
    return fallback;
}

}  // namespace

// Feeds the shared helper from the tree's own Range, so that the draw comes from the context's
// random source and not from a separate one.
int CalculateProbability(ai::ITreeContext& context, const std::vector<int>& weights, int maxProbability) {
    return core::Utils::CalculateProbability(weights, maxProbability,
                                             [&context](int a, int b) { return context.Range(a, b); });
}

// The strings are the keys under which the registry knows the types; a tree that names a step
// needs exactly this spelling, so renaming a class must not change its string.
void RegisterTalkTasks(ai::TaskRegistry& registry) {
    registry.Register<TalkFinish>("TalkFinish");
    registry.Register<TalkFrequencyTalk>("TalkFrequencyTalk");
    registry.Register<WaitTalk>("WaitTalk");
    registry.Register<PlayerTalk>("PlayerTalk");
    registry.Register<SetTalkTree>("SetTalkTree");
    registry.Register<NPCTalk>("NPCTalk");
    registry.Register<CardShopTalk>("CardShopTalk");
    registry.Register<OpenNotificationTalk>("OpenNotificationTalk");
    registry.Register<SetNPCAnimator>("SetNPCAnimator");
    registry.Register<SetSpecialSceneTalk>("SetSpecialSceneTalk");
    registry.Register<ShopTalk>("ShopTalk");
    registry.Register<ShopRefershTalk>("ShopRefershTalk");
    registry.Register<PayTalk>("PayTalk");
    registry.Register<ChangeHeroTalk>("ChangeHeroTalk");
    registry.Register<AddBuffSkillTalk>("AddBuffSkillTalk");
}

void BaseTalk::OnAwake() {
    bt = TreeOf(*this);
    holder = bt ? bt->player : nullptr;
}

int BaseTalk::CurrentChildIndex() const {
    auto* self = const_cast<BaseTalk*>(this);
    if (isStart) {
        // Cleared before OnTalk runs, because OnTalk may set it again to ask for another call;
        // clearing it afterwards would lose that request.
        self->isStart = false;
        return self->OnTalk();
    }
    return self->currentChildIndex();
}

// Picks the child by the answer and falls back to the last child when the answer is too high: with
// three children, answer 5 gives child 2. A negative answer passes through, and a step without
// children gives -1.
int BaseTalk::currentChildIndex() {
    const int count = static_cast<int>(children.size());
    const int select = bt ? bt->selectIndex : 0;
    return select < count ? select : count - 1;
}

void TalkFinish::OnAwake() {
    bt = TreeOf(*this);
    holder = bt ? bt->player : nullptr;
}

void TalkFinish::OnStart() {
    if (!bt) return;
    bt->isFinish = true;
    NPCTalker* npc = bt->npcTalker;
    if (npc) {
        if (cannotTalkAnyMore) npc->canNotTalkingAnyMore = true;
        // -1 means that this ending is not counted. Otherwise the count for the NPC rises, and
        // with IsRecord the count for this player too; TalkFrequencyTalk reads both under the same
        // index.
        if (talkFrequencyTalkIndex != -1) {
            if (!npc->talkTimeDic) npc->talkTimeDic.emplace();
            ++(*npc->talkTimeDic)[talkFrequencyTalkIndex];
            if (IsRecord && holder) {
                if (!npc->talkNameDic) npc->talkNameDic.emplace();
                ++(*npc->talkNameDic)[{holder->PlayerId(), talkFrequencyTalkIndex}];
            }
        }
    }
    if (!debugStr.empty()) engine::Logger::Info(debugStr);
}

void TalkFinish::VisitFields(ai::FieldVisitor& v) {
    v.String("debugStr", debugStr);
    v.Int("talkFrequencyTalkIndex", talkFrequencyTalkIndex);
    v.Bool("cannotTalkAnyMore", cannotTalkAnyMore);
    v.Bool("IsRecord", IsRecord);
}

// Returns child 0 while the count is below time and child 1 from then on. With time 2 and
// isSelfAdd, the first two talks give 0 and the third gives 1. Without isSelfAdd this step only
// reads the count, and a TalkFinish with the same index can raise it.
int TalkFrequencyTalk::OnTalk() {
    NPCTalker* npc = Npc();
    if (!npc || !holder) return 0;
    if (!npc->talkTimeDic) npc->talkTimeDic.emplace();
    if (!npc->talkNameDic) npc->talkNameDic.emplace();
    int& perNpc = (*npc->talkTimeDic)[index];
    int& perPlayer = (*npc->talkNameDic)[{holder->PlayerId(), index}];
    // A reference, so that the increment below lands in the NPC's map; IsRecord decides whether
    // the limit holds per player or for all players together.
    int& count = IsRecord ? perPlayer : perNpc;
    if (count >= time) return 1;
    if (isSelfAdd) ++count;
    return 0;
}

void TalkFrequencyTalk::VisitFields(ai::FieldVisitor& v) {
    v.Int("index", index);
    v.Bool("isSelfAdd", isSelfAdd);
    v.Int("time", time);
    v.Bool("IsRecord", IsRecord);
    Composite::VisitFields(v);
}

void WaitTalk::OnStart() {
    BaseTalk::OnStart();
    if (!bt || !bt->scene || !bt->talkController) return;
    // The + 1 makes waitMaxTime itself a possible draw, as Range leaves out its upper end.
    const int ms = isRandom ? bt->context->Range(waitMinTime, waitMaxTime + 1) : waitTime;
    BaseTalkController* controller = bt->talkController;
    // A timer left from an earlier start is dropped first; otherwise it would answer this wait too
    // early.
    bt->scene->Cancel(tickTimerIndex);
    tickTimerIndex = bt->scene->After(core::Utils::ToMilliFP(ms), [this, controller] {
        // Forgotten before the message goes out, so that a step ended by that message does not
        // cancel a timer that has already fired.
        tickTimerIndex = -1;
        controller->SetOtherMessage(std::nullopt);
    });
}

void WaitTalk::OnBehaviorComplete() {
    BaseTalk::OnBehaviorComplete();
    // The timer's callback holds this step, so it must not fire once the step is over. Cancel also
    // gets -1 here when no timer is pending.
    if (bt && bt->scene) bt->scene->Cancel(tickTimerIndex);
    tickTimerIndex = -1;
}

void WaitTalk::VisitFields(ai::FieldVisitor& v) {
    v.Int("waitTime", waitTime);
    v.Bool("isRandom", isRandom);
    v.Int("waitMinTime", waitMinTime);
    v.Int("waitMaxTime", waitMaxTime);
    Composite::VisitFields(v);
}

void PlayerTalk::Show() {
    ITalkPanels* panels = Panels();
    if (!panels || !IsLocal()) return;
    // Kept from talk to talk: its texts take the storage of the last answers shown.
    thread_local SelectItemData data;
    data.strList.assign(talkArray.begin(), talkArray.end());
    // Plain answers have no costs, and the storage is shared by all PlayerTalk steps on this
    // thread, so each list is emptied before it is shown.
    data.costTypeList.clear();
    data.costNumList.clear();
    data.isSetHalfAlpha.clear();
    data.cheapList.clear();
    panels->NewPlayerTalk(*holder, Npc(), data);
}

// With IsAlone and a weapon list, the answers show only if the player holds a listed weapon. The
// step returns -1 and waits in either case; the next evaluation picks the child from the answer.
int PlayerTalk::OnTalk() {
    if (IsAlone && !WeaponArray.empty()) {
        const std::string weapon = holder ? holder->WeaponName() : std::string();
        for (const auto& w : WeaponArray) {
            if (w == weapon) Show();
        }
    } else {
        Show();
    }
    return -1;
}

// Called by NPCTalk for the answer set that fits the player's weapon. It ignores IsAlone, and an
// empty WeaponArray shows nothing. The result is 1 if the answers were shown, else 0.
int PlayerTalk::GetTalkContent() {
    if (!holder || !IsLocal()) return 0;
    if (std::find(WeaponArray.begin(), WeaponArray.end(), holder->WeaponName()) == WeaponArray.end()) return 0;
    Show();
    return 1;
}

void PlayerTalk::VisitFields(ai::FieldVisitor& v) {
    v.StringArray("talkArray", talkArray);
    v.Bool("multiResult", multiResult);
    v.Bool("IsAlone", IsAlone);
    v.StringArray("WeaponArray", WeaponArray);
    Composite::VisitFields(v);
}

// This step also works outside a talk tree, so it keeps the base tree type and takes the holder
// from it.
void SetTalkTree::OnAwake() {
    bt = dynamic_cast<ai::BaseBehaviorTree*>(owner);
    holder = bt ? bt->propertyHolder : nullptr;
}

// In a talk tree the NPC being talked to gets the new tree and child 0 runs. In any other tree the
// holder itself gets the talk tree and becomes invincible, and the child runs only with
// isForceRunChild.
int SetTalkTree::CurrentChildIndex() const {
    if (auto* talk = dynamic_cast<TalkBehaviorTree*>(bt)) {
        if (talk->npcTalker) talk->npcTalker->SetTalkTree(talkTreePath);
        return 0;
    }
    if (holder) {
        holder->SetNpcTalkTree(talkTreePath);
        holder->SetInvincible(true);
    }
    return isForceRunChild ? 0 : -1;
}

void SetTalkTree::VisitFields(ai::FieldVisitor& v) {
    v.String("talkTreePath", talkTreePath);
    v.Bool("isForceRunChild", isForceRunChild);
    Composite::VisitFields(v);
}

int SetNPCAnimator::OnTalk() {
    if (NPCTalker* npc = Npc(); npc && npc->Character()) npc->Character()->SetAnimatorInt("TalkAnimatorParam", animatorParam);
    return 0;
}

void SetNPCAnimator::VisitFields(ai::FieldVisitor& v) {
    static constexpr const char* kParams[] = {"Idle", "Run", "Dead", "BeHit", "Skill0", "Skill1", "Skill2", "Skill3", "Skill4"};
    v.Enum("AnimatorParam", "animatorParam", animatorParam, kParams);
    Composite::VisitFields(v);
}

int SetSpecialSceneTalk::OnTalk() {
    if (!bt || !bt->scene || specialScene.empty()) return 0;
    // A single scene is taken without a draw; a pick outside the list changes nothing.
    const int i = specialScene.size() == 1 ? 0 : CalculateProbability(*bt->context, probability, 100);
    if (i >= 0 && i < static_cast<int>(specialScene.size())) bt->scene->SetSpecialScene(specialScene[static_cast<std::size_t>(i)]);
    return 0;
}

void SetSpecialSceneTalk::VisitFields(ai::FieldVisitor& v) {
    v.IntArray("probability", probability);
    v.StringArray("specialScene", specialScene);
    Composite::VisitFields(v);
}

// Chooses the line to say. With isStaticIndex the first draw is stored on the NPC under index and
// reused, so later talks repeat that line; otherwise each start draws again. If the weights do not
// cover the draw, the current showTalkArrayIndex stays.
void NPCTalk::OnStart() {
    BaseTalk::OnStart();
    if (!bt) return;
    NPCTalker* npc = Npc();
    if (isStaticIndex && npc) {
        if (!npc->talkTimeDic2) npc->talkTimeDic2.emplace();
        auto it = npc->talkTimeDic2->find(index);
        if (it != npc->talkTimeDic2->end()) {
            showTalkArrayIndex = it->second;
            return;
        }
        showTalkArrayIndex = Weighted(*bt->context, probability, showTalkArrayIndex);
        (*npc->talkTimeDic2)[index] = showTalkArrayIndex;
        return;
    }
    showTalkArrayIndex = Weighted(*bt->context, probability, showTalkArrayIndex);
}

// Shows the chosen line and then, with Ismultiple, the answer sets whose WeaponArray names the
// player's weapon.
int NPCTalk::OnTalk() {
    ITalkPanels* panels = Panels();
    NPCTalker* npc = Npc();
    if (panels && npc && IsLocal() && showTalkArrayIndex >= 0 &&
        showTalkArrayIndex < static_cast<int>(talkArray.size())) {
        panels->NewNpcTalk(*holder, *npc, talkArray[static_cast<std::size_t>(showTalkArrayIndex)]);
    }
    if (Ismultiple && holder) {
        // Every peer picks the same answer set; only the talking player's peer shows them.
        const std::string weapon = holder->WeaponName();
        for (std::size_t i = 0; i < PlayerTalkArray.size(); ++i) {
            auto* set = dynamic_cast<PlayerTalk*>(PlayerTalkArray[i]);
            if (!set || std::find(set->WeaponArray.begin(), set->WeaponArray.end(), weapon) == set->WeaponArray.end()) {
                continue;
            }
            // Remembered for MoreAddBuffOnClick. The loop does not stop at a match, so with
            // several matching sets the last one counts.
            TalkIndex = static_cast<int>(i);
            // The set is called directly here and may not have been awakened, so it borrows this
            // step's tree and holder.
            if (!set->bt) set->bt = bt;
            if (!set->holder) set->holder = holder;
            if (IsLocal()) set->GetTalkContent();
        }
    }
    return currentChildIndex();
}

// PlayerAddBuffArray runs parallel to PlayerTalkArray: if answer set 2 matched, buff step 2 is
// used. AddBuff is called directly because OnTalk of a step with IsMoreSelectTalk would lead back
// here.
void NPCTalk::MoreAddBuffOnClick() {
    if (TalkIndex < 0 || TalkIndex >= static_cast<int>(PlayerAddBuffArray.size())) return;
    if (auto* buff = dynamic_cast<AddBuffSkillTalk*>(PlayerAddBuffArray[static_cast<std::size_t>(TalkIndex)])) buff->AddBuff();
}

void NPCTalk::VisitFields(ai::FieldVisitor& v) {
    v.IntArray("probability", probability);
    v.Bool("multiResult", multiResult);
    v.Int("index", index);
    v.Bool("isStaticIndex", isStaticIndex);
    v.StringArray("talkArray", talkArray);
    // The predicates let only steps of the right type into the lists; the order matters, since
    // TalkIndex pairs both lists by position.
    v.TaskRefList("PlayerTalk[]", "PlayerTalk", "PlayerTalkArray", PlayerTalkArray,
                  [](const ai::Task& t) { return dynamic_cast<const PlayerTalk*>(&t) != nullptr; });
    v.TaskRefList("AddBuffSkillTalk[]", "AddBuffSkillTalk", "PlayerAddBuffArray", PlayerAddBuffArray,
                  [](const ai::Task& t) { return dynamic_cast<const AddBuffSkillTalk*>(&t) != nullptr; });
    v.Bool("Ismultiple", Ismultiple);
    v.Int("TalkIndex", TalkIndex);
    Composite::VisitFields(v);
}

}  // namespace battle::talk
