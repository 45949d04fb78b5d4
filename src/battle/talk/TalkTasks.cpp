#include "battle/talk/TalkTasks.h"

#include <algorithm>
#include <charconv>

#include "battle/ai/tree/TaskRegistry.h"
#include "core/utils/UtilsMath.h"
#include "platform/log/Logger.h"

namespace battle::talk {

namespace {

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

void RegisterTalkTasks(ai::TaskRegistry& registry) {
    registry.Register<TalkFinish>("TalkFinish");
    registry.Register<TalkFrequencyTalk>("TalkFrequencyTalk");
    registry.Register<WaitTalk>("WaitTalk");
    registry.Register<PlayerTalk>("PlayerTalk");
    registry.Register<SetTalkTree>("SetTalkTree");
    registry.Register<NPCTalk>("NPCTalk");
    registry.Register<CardShopTalk>("CardShopTalk");
    registry.Register<OpenNotificationTalk>("OpenNotificationTalk");
}

void BaseTalk::OnAwake() {
    bt = TreeOf(*this);
    holder = bt ? bt->player : nullptr;
}

int BaseTalk::CurrentChildIndex() const {
    auto* self = const_cast<BaseTalk*>(this);
    if (isStart) {
        self->isStart = false;
        return self->OnTalk();
    }
    return self->currentChildIndex();
}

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

int TalkFrequencyTalk::OnTalk() {
    NPCTalker* npc = Npc();
    if (!npc || !holder) return 0;
    if (!npc->talkTimeDic) npc->talkTimeDic.emplace();
    if (!npc->talkNameDic) npc->talkNameDic.emplace();
    int& perNpc = (*npc->talkTimeDic)[index];
    int& perPlayer = (*npc->talkNameDic)[{holder->PlayerId(), index}];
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
    const int ms = isRandom ? bt->context->Range(waitMinTime, waitMaxTime + 1) : waitTime;
    BaseTalkController* controller = bt->talkController;
    bt->scene->Cancel(tickTimerIndex);
    tickTimerIndex = bt->scene->After(core::Utils::ToMilliFP(ms), [this, controller] {
        tickTimerIndex = -1;
        controller->SetOtherMessage(std::nullopt);
    });
}

void WaitTalk::OnBehaviorComplete() {
    BaseTalk::OnBehaviorComplete();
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
    SelectItemData data;
    data.strList = talkArray;
    panels->NewPlayerTalk(*holder, data);
}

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

int SetTalkTree::OnTalk() {
    if (NPCTalker* npc = Npc()) npc->SetTalkTree(talkTreePath);
    return 0;
}

void SetTalkTree::VisitFields(ai::FieldVisitor& v) {
    v.String("talkTreePath", talkTreePath);
    v.Bool("isForceRunChild", isForceRunChild);
    Composite::VisitFields(v);
}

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

int NPCTalk::OnTalk() {
    ITalkPanels* panels = Panels();
    NPCTalker* npc = Npc();
    if (panels && npc && IsLocal() && showTalkArrayIndex >= 0 &&
        showTalkArrayIndex < static_cast<int>(talkArray.size())) {
        panels->NewNpcTalk(*holder, *npc, talkArray[static_cast<std::size_t>(showTalkArrayIndex)]);
    }
    return currentChildIndex();
}

void NPCTalk::VisitFields(ai::FieldVisitor& v) {
    v.IntArray("probability", probability);
    v.Bool("multiResult", multiResult);
    v.Int("index", index);
    v.Bool("isStaticIndex", isStaticIndex);
    v.StringArray("talkArray", talkArray);
    Composite::VisitFields(v);
}

void CardShopTalk::OnStart() {
    BaseTalk::OnStart();
    step = 0;
}

namespace {

// The price of option i of a card-removal row: gold scaled by the level, hit points as they stand.
int CardShopCost(const ITalkScene& scene, const CardShopRow& row, std::size_t i) {
    const int num = i < row.NeedNum.size() ? row.NeedNum[i] : 0;
    return row.NeedType[i] == 0 ? scene.CalculateShopGold(num) : num;
}

bool CanPay(const ITalkCharacter& player, const CardShopRow& row, std::size_t i, int cost) {
    return (row.NeedType[i] == 0 ? player.Gold() : player.Hp()) >= cost;
}

}  // namespace

int CardShopTalk::OnTalk() {
    if (!bt || !bt->scene || !holder) return 1;
    const CardShopRow* row = bt->scene->CardShop(cardShopConfig);
    NPCTalker* npc = Npc();
    if (!row || !npc) return 1;
    const std::size_t options = row->NeedType.size();
    ITalkPanels& panels = bt->scene->Panels();
    if (step == 0) {
        if (npc->talkedHolderList && std::find(npc->talkedHolderList->begin(), npc->talkedHolderList->end(),
                                               holder->Index()) != npc->talkedHolderList->end()) {
            return 3;
        }
        if (IsLocal()) {
            std::vector<std::string> texts;
            std::vector<bool> greyed;
            for (std::size_t i = 0; i < options; ++i) {
                const int cost = CardShopCost(*bt->scene, *row, i);
                texts.push_back(std::to_string(cost) + (row->NeedType[i] == 0 ? " gold" : " hp") + " / " +
                                std::to_string(row->ClearCardNum));
                greyed.push_back(!CanPay(*holder, *row, i, cost));
            }
            texts.emplace_back("no");
            greyed.push_back(false);
            panels.PlayerTalk(*holder, texts, greyed);
        }
        step = 1;
        isStart = true;
        return -1;
    }
    if (step == 1) {
        const int select = bt->selectIndex;
        if (select < 0 || select >= static_cast<int>(options)) return 1;
        // The panel greys what the player cannot pay, but an answer can still name it.
        if (!CanPay(*holder, *row, static_cast<std::size_t>(select),
                    CardShopCost(*bt->scene, *row, static_cast<std::size_t>(select)))) {
            return 1;
        }
        if (holder->PickUpCardNum() < 1) return 2;
        chosen_ = select;
        if (IsLocal()) panels.ShowClearCard(*holder, std::min(holder->PickUpCardNum(), row->ClearCardNum));
        step = 2;
        isStart = true;
        return -1;
    }
    if (IsLocal()) panels.HideClearCard();
    if (bt->selectIndex == -1 || !bt->otherMessageData) return 1;
    std::vector<int> positions;
    const std::string& text = *bt->otherMessageData;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t to = std::min(text.find('$', from), text.size());
        int p = 0;
        const auto [ptr, ec] = std::from_chars(text.data() + from, text.data() + to, p);
        if (ec == std::errc() && ptr == text.data() + to && p >= 0 && p < holder->PickUpCardNum()) positions.push_back(p);
        from = to + 1;
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    const auto s = static_cast<std::size_t>(chosen_);
    const int cost = CardShopCost(*bt->scene, *row, s);
    // Re-tested: gold or hit points may have changed while the panel was open.
    if (!CanPay(*holder, *row, s, cost)) return 1;
    if (row->NeedType[s] == 0) {
        holder->AddGold(-cost);
    } else {
        holder->AddHp(-cost);
    }
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) holder->ThrowCard(*it);
    if (!npc->talkedHolderList) npc->talkedHolderList.emplace();
    npc->talkedHolderList->push_back(holder->Index());
    return 0;
}

void CardShopTalk::VisitFields(ai::FieldVisitor& v) {
    v.String("cardShopConfig", cardShopConfig);
    Composite::VisitFields(v);
}

int OpenNotificationTalk::OnTalk() {
    // Account panels belong to the player who talks, not to every peer that runs the tree.
    if (ITalkPanels* panels = Panels(); panels && IsLocal() && notification >= 0 && notification <= 15) {
        panels->OpenNotification(notification == 12 ? 1 : notification, param);
    }
    return 0;
}

void OpenNotificationTalk::VisitFields(ai::FieldVisitor& v) {
    static constexpr const char* kTypes[] = {
        "CharacterNotification",       "TowerNotification",          "DailyTaskNotification",
        "AchievementNotification",     "DollMachineNotification",    "CardMagicBoxNotification",
        "ShowSummonCardNotification",  "FactorBackpackNotification", "NewStoreNotification",
        "NewForgingNotification",      "NewForgingPotionNotification", "NewArkEffectNotification",
        "NewDeepDarkNotification",     "NewPetsNotification",        "NewPetSigilExtractNotification",
        "EnterTrainingGround"};
    v.Enum("NotificationType", "notification", notification, kTypes);
    v.Int("param", param);
    Composite::VisitFields(v);
}

}  // namespace battle::talk
