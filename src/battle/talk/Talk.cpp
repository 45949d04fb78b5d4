/*
 * Runs a player's conversation with an NPC: the talker holds the tree and the busy and mute flags,
 * and the controller drives that tree for one player. AutoTalk enables the tree and ticks it once
 * to make the offer; the talk proper is entered only with the first answer, through Apply. Each
 * accepted answer or other message is stored on the tree and followed by a tick, and the tick that
 * ends the tree releases both sides.
 */
#include "battle/talk/Talk.h"

#include "battle/ai/tree/Behavior.h"
#include "battle/talk/NPCManager.h"

namespace battle::talk {

// The pending timer's callback captures this, so it must not outlive the talker.
NPCTalker::~NPCTalker() { scene_.Cancel(busyTimer_); }

// A talker already muted, for example by DeSerialize, skips the tree and the invincibility.
// Otherwise the builder's path wins over the object's, and the mute flag is set last, so an NPC
// whose cannotTalk is "1" still has its tree loaded.
void NPCTalker::OnSyncedStart(const StartData& data) {
    if (data.hasHolder && !data.npcTalkConfig.empty()) npcTalkConfigRow = scene_.NpcTalkConfig(data.npcTalkConfig);
    if (!canNotTalkingAnyMore) {
        const std::string& path = data.builderTalkAITree.empty() ? data.objectTalkAITree : data.builderTalkAITree;
        if (!path.empty()) behaviorResource = scene_.LoadTalkTree(path);
        if (character_) character_->SetInvincible(true);
        if (data.cannotTalk == "1") canNotTalkingAnyMore = true;
    }
    if (character_ && data.belongPlayerHolderIndex > 0) JoinPlayer(character_->Index(), data.belongPlayerHolderIndex);
}

void NPCTalker::JoinPlayer(int holderIndex, int playerHolderIndex) {
    // Holder indexes of players fit the carried data's byte.
    if (isDontSerialize || holderIndex == 0 || !NPCManager::Instance || playerHolderIndex <= 0 || playerHolderIndex > 255) return;
    NPCManager::Instance->Register(holderIndex, static_cast<std::uint8_t>(playerHolderIndex));
}

void NPCTalker::OnHolderDestroy() {
    if (NPCManager::Instance && character_) NPCManager::Instance->Remove(character_->Index());
}

void NPCTalker::EnterTalk() {
    if (character_) character_->SetInvincible(true);
    // A release timer left from the last talk would clear isTalking in the middle of this one.
    scene_.Cancel(busyTimer_);
    isTalking = true;
}

void NPCTalker::ExitTalk() {
    scene_.Cancel(busyTimer_);
    busyTimer_ = scene_.After(sim::FP(1), [this] {
        busyTimer_ = -1;
        isTalking = false;
    });
}

void NPCTalker::SetTalkTree(const std::string& loadPath) {
    behaviorResource = scene_.LoadTalkTree(loadPath);
    canNotTalkingAnyMore = false;
    CleanTalkData();
}

void NPCTalker::CleanTalkData() {
    talkedHolderList.reset();
    shopConfig.reset();
    talkTimeDic.reset();
    payDic.reset();
    talkTimeDic2.reset();
    // A new tree brings new task indexes: per-player counts of the old one must not carry over.
    talkNameDic.reset();
}

void NPCTalker::ResetObj() {
    scene_.Cancel(busyTimer_);
    busyTimer_ = -1;
    isTalking = false;
    canNotTalkingAnyMore = false;
    behaviorResource = nullptr;
    npcTalkConfigRow.reset();
    isDontSerialize = false;
    CleanTalkData();
}

// The empty string is written too, so an earlier "1" under the key is overwritten. DeSerialize
// only sets the flag and never clears it.
void NPCTalker::Serialize(std::map<int, std::string>& dic) const { dic[SerializeKey] = canNotTalkingAnyMore ? "1" : ""; }

void NPCTalker::DeSerialize(const std::map<int, std::string>& dic) {
    auto it = dic.find(SerializeKey);
    if (it != dic.end() && it->second == "1") canNotTalkingAnyMore = true;
}

void TalkBehaviorTree::ResetTalk() {
    ResetObj();
    selectIndex = 0;
    isFinish = false;
    npcTalker = nullptr;
    otherMessageData.reset();
}

BaseTalkController::BaseTalkController(ITalkCharacter& player, ITalkScene& scene, ai::BehaviorManager& manager)
    : player_(player), scene_(scene), manager_(manager) {
    talkTree.manager = &manager;
    talkTree.context = &scene.TreeContext();
    talkTree.startWhenEnabled = false;
    talkTree.player = &player;
    talkTree.scene = &scene;
    talkTree.talkController = this;
    talkTree.objectName = "TalkBehaviorTree";
    // The AI tasks of a talk tree see the talking player and the battle through the AI's view.
    talkTree.propertyHolder = player.AiUnit();
    talkTree.world = scene.AiWorld();
}

BaseTalkController::~BaseTalkController() { talkTree.DisableBehavior(); }

// The same talker again is ignored, so repeated calls do not restart its tree. The tree's fields
// are filled before it is enabled and ticked, so that first tick already runs with the new talker.
void BaseTalkController::AutoTalk(NPCTalker* talker) {
    if (!talker || talker == curTalker) return;
    if (curTalker) talkTree.DisableBehavior();
    curTalker = talker;
    talkTree.SetExternalBehavior(talker->behaviorResource);
    talkTree.npcTalker = talker;
    talkTree.isFinish = false;
    talkTree.answerSerial = 0;
    talkTree.EnableBehavior();
    manager_.Tick(&talkTree);
}

void BaseTalkController::EndAutoTalk() {
    if (!curTalker) return;
    talkTree.DisableBehavior();
    curTalker = nullptr;
    if (player_.IsLocal()) scene_.Panels().TalkEnd(player_.Index());
}

void BaseTalkController::EnterTalk() {
    isEnterTalk = true;
    if (onEnterTalk) onEnterTalk();
    player_.SetBaseOperationInput(false);
    player_.SetInvincible(true);
    if (player_.IsLocal()) scene_.Panels().TalkBegin(player_.Index());
}

void BaseTalkController::ExitTalk() {
    player_.SetBaseOperationInput(true);
    player_.SetInvincible(false);
    isEnterTalk = false;
}

// Gate for each answer: true at once within a talk, otherwise the current talker must be able to
// talk. Entering marks the talker busy, which makes CanTalk false, so another player's first
// answer to the same NPC is refused.
bool BaseTalkController::Apply() {
    if (isEnterTalk) return true;
    if (!curTalker || !curTalker->CanTalk()) return false;
    curTalker->EnterTalk();
    EnterTalk();
    return true;
}

void BaseTalkController::TickAndMaybeEnd() {
    // Raised before the tick, so the tree sees 1 on the first answer, while the offer's tick in
    // AutoTalk ran with 0.
    ++talkTree.answerSerial;
    manager_.Tick(&talkTree);
    // A tree that ran out without a finishing step ends the talk too, or the player stays frozen.
    if (talkTree.isFinish || !manager_.IsBehaviorEnabled(talkTree)) OnBehaviorEnd();
}

void BaseTalkController::SetTalkSelect(int index) {
    if (!Apply()) return;
    if (player_.IsLocal()) scene_.Panels().NewSelect(index);
    talkTree.selectIndex = index;
    TickAndMaybeEnd();
}

void BaseTalkController::SetOtherMessage(std::optional<std::string> data) {
    if (!Apply()) return;
    talkTree.otherMessageData = std::move(data);
    TickAndMaybeEnd();
}

void BaseTalkController::OnBehaviorEnd() {
    // The talker is released first, because EndAutoTalk sets curTalker to null.
    if (curTalker) curTalker->ExitTalk();
    EndAutoTalk();
    ExitTalk();
}

}  // namespace battle::talk
