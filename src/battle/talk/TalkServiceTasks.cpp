/*
 * Runs the talk steps that charge, give or open something when a player deals with an NPC. OnTalk
 * does a step's work and returns the child to run next, or -1 to keep waiting. PayTalk and
 * CardShopTalk spread one OnTalk over several answers: step tells which question is open, and
 * setting isStart makes the next evaluation call OnTalk again instead of picking a child from
 * selectIndex. ShopTalk instead buys in currentChildIndex, once its child has been answered. Picks
 * that must outlast one talk, such as the shop or the pay row, are stored on the NPCTalker.
 */
#include "battle/talk/TalkServiceTasks.h"

#include <algorithm>
#include <charconv>

#include "core/text/StringFormat.h"

namespace battle::talk {

namespace {

// Lists of one row can differ in length, so an index past the end counts as blank, just like an
// empty entry.
bool Listed(const std::vector<std::string>& list, std::size_t i) { return i < list.size() && !list[i].empty(); }

}  // namespace

// ---------------------------------------------------------------- shop

void ShopTalk::OnAwake() {
    BaseTalk::OnAwake();
    NPCTalker* npc = Npc();
    if (!npc || npc->shopConfig || shopConfigArray.empty() || !bt) return;
    // A single shop needs no random draw. With several, the result is range-checked before use; a
    // pick outside the list leaves the NPC without a shop, so a later awake may draw again.
    const int i = shopConfigArray.size() == 1 ? 0 : CalculateProbability(*bt->context, shopConfigProbabilityList, 100);
    if (i >= 0 && i < static_cast<int>(shopConfigArray.size())) npc->shopConfig = shopConfigArray[static_cast<std::size_t>(i)];
}

void ShopTalk::OnStart() {
    BaseTalk::OnStart();
    // OnChildExecuted treats serial 0 as "no answer", so 0 here means that nothing has reopened
    // the shop in this run.
    reopenedAt_ = 0;
}

void ShopTalk::OnChildExecuted(TaskStatus status) {
    // Without this the answer's evaluation never comes: a BaseTalk runs one child per activation.
    // Once per answer, so a child that ends at once cannot make it buy twice.
    if (bt && bt->answerSerial != 0 && bt->answerSerial != reopenedAt_) {
        // With answerSerial 4, the first child to end stores 4 and skips the base call, which
        // leads to the purchase; a second end under serial 4 goes on to BaseTalk.
        reopenedAt_ = bt->answerSerial;
        return;
    }
    BaseTalk::OnChildExecuted(status);
}

int ShopTalk::OnTalk() {
    if (bt && bt->scene && holder) {
        bt->scene->LogBeginUseShop(*holder);
        NPCTalker* npc = Npc();
        if (const ShopRow* row = npc && npc->shopConfig ? bt->scene->Shop(*npc->shopConfig) : nullptr) bt->scene->ShowShop(*holder, *row);
    }
    // Child 0 is the goods question; it runs even if there was no shop row to show.
    return 0;
}

// Handles one answer: buys the slot if the row has it and the gold suffices, logs the end of the
// shop use whether or not anything was bought, and returns 0 so that the goods question runs
// again.
int ShopTalk::currentChildIndex() {
    NPCTalker* npc = Npc();
    if (!bt || !bt->scene || !holder) return 0;
    ITalkScene& scene = *bt->scene;
    const int slot = bt->selectIndex;
    const ShopRow* row = npc && npc->shopConfig ? scene.Shop(*npc->shopConfig) : nullptr;
    // The answer comes from outside: a slot the shop does not have buys nothing.
    if (slot != -1 && row && slot >= 0 && static_cast<std::size_t>(slot) < row->Price.size() &&
        static_cast<std::size_t>(slot) < row->Type.size() && static_cast<std::size_t>(slot) < row->ItemId.size()) {
        // The slot must exist in all three columns: with 4 prices but 3 item ids, slot 3 buys
        // nothing.
        const auto s = static_cast<std::size_t>(slot);
        // The price comes from the row, not from the answer, and the same value is tested, charged
        // and logged.
        const int price = scene.CalculateShopGold(row->Price[s]);
        if (holder->Gold() >= price) {
            scene.CreateShopItem(*holder, row->Type[s], row->ItemId[s]);
            holder->AddGold(-price);
            scene.LogBuy(*holder, row->Type[s], price);
        }
    }
    scene.LogEndUseShop(*holder);
    return 0;
}

void ShopTalk::VisitFields(ai::FieldVisitor& v) {
    v.StringArray("shopConfigArray", shopConfigArray);
    v.IntList("shopConfigProbabilityList", shopConfigProbabilityList);
    Composite::VisitFields(v);
}

int ShopRefershTalk::OnTalk() {
    if (bt && bt->scene) bt->scene->RefreshShop(PrefebId);
    return 0;
}

void ShopRefershTalk::VisitFields(ai::FieldVisitor& v) {
    v.String("PrefebId", PrefebId);
    Composite::VisitFields(v);
}

// ---------------------------------------------------------------- payment

void PayTalk::OnStart() {
    BaseTalk::OnStart();
    step = 0;
    // Dropping the last run's row first means that an early return below makes OnTalk answer with
    // ReturnCancel instead of offering an old payment.
    row = nullptr;
    if (!bt || !bt->scene || payConfig.empty()) return;
    std::size_t pos = 0;
    if (payConfig.size() > 1) {
        // The NPC asks every player for the same payment.
        NPCTalker* npc = Npc();
        // -1 stands for "not chosen yet". The pick is stored on the NPC under index, so PayTalk
        // steps with the same index on one NPC share it; without an NPC each start draws anew.
        int chosen = -1;
        if (npc) {
            if (!npc->payDic) npc->payDic.emplace();
            if (auto it = npc->payDic->find(index); it != npc->payDic->end()) chosen = it->second;
        }
        if (chosen < 0) {
            chosen = CalculateProbability(*bt->context, probability, 100);
            if (npc) (*npc->payDic)[index] = chosen;
        }
        // A negative pick turns into a huge position here, fails the size test below and leaves
        // row null.
        pos = static_cast<std::size_t>(chosen);
    }
    if (pos < payConfig.size()) row = bt->scene->Pay(payConfig[pos]);
}

// The child for "no". With multiResult and three options the paid children are 0 to 2 and "no" is
// 3; without multiResult, or without a row, it is 1.
int PayTalk::ReturnCancel() const { return multiResult && row ? static_cast<int>(row->NeedType.size()) : 1; }

// Works out what option i costs this player now; ShowOptions and Charge both use it, so offer and
// charge follow the same rules. Kind 0 is gold and goes through CalculateShopGold, kinds 3
// (weapon) and 4 (card) count as one piece whatever NeedNum says, and other kinds take NeedNum as
// it stands, or 0 if it is missing. ReduceNum may then change the cost and fill cheap0 and cheap1.
// The caller must pass an i below NeedType.size().
int PayTalk::Cost(std::size_t i, int& cheap0, int& cheap1) const {
    cheap0 = 0;
    cheap1 = 0;
    const int kind = row->NeedType[i];
    const int num = i < row->NeedNum.size() ? row->NeedNum[i] : 0;
    int cost = num;
    if (kind == 0) cost = bt->scene->CalculateShopGold(num);
    else if (kind == 3 || kind == 4) cost = 1;
    if (i < row->Type.size()) cost = holder->ReduceNum(row->Type[i], cost, cheap0, cheap1);
    return cost;
}

bool PayTalk::CanPay(std::size_t i, int cost) const {
    // With 10 hit points a cost of 9 passes and 10 does not. Kinds 3 and 4 ignore the cost and ask
    // whether the named weapon is the one held or the named card is owned. Kinds without a case
    // can always be paid.
    switch (row->NeedType[i]) {
        case 0: return holder->Gold() >= cost;
        // A payment never kills.
        case 1: return holder->Hp() - 1 >= cost;
        case 3: return holder->HasWeapon() && i < row->NeedItem.size() && holder->WeaponName() == row->NeedItem[i];
        case 4: return i < row->NeedItem.size() && holder->FindCard(row->NeedItem[i]) >= 0;
        default: return true;
    }
}

// Builds one entry per option, in row order, so that the index the player picks is also the index
// into the row's columns.
void PayTalk::ShowOptions() {
    ITalkScene& scene = *bt->scene;
    SelectItemData data;
    for (std::size_t i = 0; i < row->NeedType.size(); ++i) {
        const int kind = row->NeedType[i];
        std::string text;
        if (kind == 3 && Listed(row->NeedItem, i)) text = scene.WeaponNameTerm(row->NeedItem[i]);
        else if (kind == 4 && Listed(row->NeedItem, i)) text = scene.CardNameTerm(row->NeedItem[i]);
        else if (kind != 3 && kind != 4 && Listed(row->Talk_I2Localize, i)) text = scene.PayTerm(row->Talk_I2Localize[i]);
        // A missing text must not drop the option, since that would shift the indices after it; a
        // notice with the row's ID is shown instead.
        if (text.empty()) text = core::Format("{0}.Talk_I2Localize没有配置", row->ID);
        int cheap0 = 0;
        int cheap1 = 0;
        const int cost = Cost(i, cheap0, cheap1);
        data.strList.push_back(std::move(text));
        data.costTypeList.push_back(kind);
        data.costNumList.push_back(cost);
        data.cheapList.emplace_back(cheap0, cheap1);
        data.isSetHalfAlpha.push_back(!CanPay(i, cost));
    }
    // The "no" entry comes last and has no cost entries: two options give three texts but two
    // costs. Its index equals NeedType.size(), which OnTalk reads as a refusal.
    data.strList.emplace_back(kNoText);
    scene.Panels().NewPlayerTalk(*holder, Npc(), data);
}

// Takes the payment for an option that OnTalk has already range-checked, and returns the child to
// run.
int PayTalk::Charge(int option) {
    const auto s = static_cast<std::size_t>(option);
    ITalkScene& scene = *bt->scene;
    int cheap0 = 0;
    int cheap1 = 0;
    const int cost = Cost(s, cheap0, cheap1);
    // Tested again: the player's gold, health, weapon or cards may have changed since the offer.
    if (!CanPay(s, cost)) return ReturnCancel();
    switch (row->NeedType[s]) {
        case 0: holder->AddGold(-cost); break;
        case 1:
            holder->AddHp(-cost);
            scene.PlayerStateChange(*holder);
            break;
        case 3: holder->ThrowCurrentWeapon(); break;
        // CanPay has just found this card, so FindCard gives a valid position here.
        case 4: holder->ThrowCard(holder->FindCard(row->NeedItem[s])); break;
        default:
            // Kinds that take nothing from the player give the NPC its own card instead.
            if (NPCTalker* npc = Npc(); npc && npc->Character()) npc->Character()->TakeCard(kFreeCard);
            break;
    }
    if (Listed(row->PaySound, s)) scene.PlaySound(row->PaySound[s]);
    scene.ConfirmPayTalk(*holder, row->ID);
    // Without multiResult every paid option leads to child 0: picking option 1 of 2 still returns
    // 0.
    return multiResult ? option : 0;
}

int PayTalk::OnTalk() {
    if (!bt || !bt->scene || !holder || !row) return ReturnCancel();
    if (step == 0) {
        if (IsLocal()) ShowOptions();
        // The step advances on every peer, also where no panel was shown, so that all of them read
        // the coming answer as the reply to this offer.
        step = 1;
        isStart = true;
        return -1;
    }
    const int answer = bt->selectIndex;
    // A negative answer (a cancelled panel) is "no" as well.
    if (answer < 0 || answer >= static_cast<int>(row->NeedType.size())) return ReturnCancel();
    return Charge(answer);
}

void PayTalk::VisitFields(ai::FieldVisitor& v) {
    v.Int("index", index);
    v.StringArray("payConfig", payConfig);
    v.IntArray("probability", probability);
    v.Bool("multiResult", multiResult);
    Composite::VisitFields(v);
}

void CardShopTalk::OnStart() {
    BaseTalk::OnStart();
    // chosen_ needs no reset, because step 1 writes it before step 2 reads it.
    step = 0;
}

namespace {

// The price of option i of a card-removal row: gold scaled by the level, hit points as they stand.
int CardShopCost(const ITalkScene& scene, const CardShopRow& row, std::size_t i) {
    const int num = i < row.NeedNum.size() ? row.NeedNum[i] : 0;
    return row.NeedType[i] == 0 ? scene.CalculateShopGold(num) : num;
}

bool CanPay(const ITalkCharacter& player, const CardShopRow& row, std::size_t i, int cost) {
    // Kind 0 is paid in gold and any other kind in hit points; the charge in OnTalk splits the
    // same way.
    return (row.NeedType[i] == 0 ? player.Gold() : player.Hp()) >= cost;
}

}  // namespace

// Asks two questions in turn. Step 0 offers the prices, step 1 checks the chosen price and opens
// the card panel, and step 2 reads the picked cards, charges and throws them. Nothing is taken
// before step 2, so leaving earlier costs nothing.
int CardShopTalk::OnTalk() {
    if (!bt || !bt->scene || !holder) return 1;
    const CardShopRow* row = bt->scene->CardShop(cardShopConfig);
    NPCTalker* npc = Npc();
    if (!row || !npc) return 1;
    const std::size_t options = row->NeedType.size();
    ITalkPanels& panels = bt->scene->Panels();
    if (step == 0) {
        // The list holds the Index of each player already served by this NPC; finding the player
        // there ends the step before any panel opens.
        if (npc->talkedHolderList && std::find(npc->talkedHolderList->begin(), npc->talkedHolderList->end(),
                                               holder->Index()) != npc->talkedHolderList->end()) {
            return 3;
        }
        if (IsLocal()) {
            std::vector<std::string> texts;
            std::vector<bool> greyed;
            for (std::size_t i = 0; i < options; ++i) {
                const int cost = CardShopCost(*bt->scene, *row, i);
                const std::string currency = bt->scene->Translate(row->NeedType[i] == 0 ? "金币" : "生命值");
                texts.push_back(core::Format(bt->scene->Translate("用消除卡牌"), cost, currency, row->ClearCardNum));
                greyed.push_back(!CanPay(*holder, *row, i, cost));
            }
            // "No" follows the options, so its index equals options and step 1 returns 1 for it.
            texts.push_back(bt->scene->Translate(PayTalk::kNoText));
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
        // Kept for step 2, because the card panel's reply overwrites the selectIndex that named
        // the price.
        chosen_ = select;
        // The panel asks for no more cards than the player has: with 2 cards and a ClearCardNum of
        // 3 it asks for 2.
        if (IsLocal()) panels.ShowClearCard(*holder, std::min(holder->PickUpCardNum(), row->ClearCardNum), row->ClearCardNum);
        step = 2;
        isStart = true;
        return -1;
    }
    if (IsLocal()) panels.HideClearCard();
    if (bt->selectIndex == -1 || !bt->otherMessageData) return 1;
    std::vector<int> positions;
    const std::string& text = *bt->otherMessageData;
    std::size_t from = 0;
    // Splits the reply at '$' and keeps the pieces that are whole numbers within the player's
    // cards. With 4 cards, "0$2$9$x" gives 0 and 2. An empty piece, as after a trailing '$', fails
    // to parse and is skipped.
    while (from <= text.size()) {
        const std::size_t to = std::min(text.find('$', from), text.size());
        int p = 0;
        const auto [ptr, ec] = std::from_chars(text.data() + from, text.data() + to, p);
        if (ec == std::errc() && ptr == text.data() + to && p >= 0 && p < holder->PickUpCardNum()) positions.push_back(p);
        from = to + 1;
    }
    // A card named twice must be thrown once: "3$1$3" becomes 1, 3.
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
    // Going from the highest position down, a removal cannot shift the cards still to be thrown.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) holder->ThrowCard(*it);
    // The player is marked only after paying, so a declined or cancelled removal can be tried
    // again.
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
        // Value 12 opens notification 1; the other values pass through unchanged.
        panels->OpenNotification(notification == 12 ? 1 : notification, param);
    }
    return 0;
}

void OpenNotificationTalk::VisitFields(ai::FieldVisitor& v) {
    // The sixteen names match the range 0 to 15 that OnTalk accepts; a further name needs that
    // test widened too.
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

// ---------------------------------------------------------------- hero swap

int ChangeHeroTalk::OnTalk() {
    if (!bt || !bt->scene || !holder) return 0;
    ITalkLobby* lobby = bt->scene->Lobby();
    NPCTalker* npc = Npc();
    if (!lobby || !npc) return 0;
    if (!lobby->OwnsHero(characterName)) {
        if (IsLocal()) bt->scene->Panels().OpenHeroPanel(characterName);
        return 0;
    }
    CloseEyes(*bt->scene, *lobby, *holder, *npc);
    return -1;
}

// Swaps player and hero NPC in three timed stages: the old player goes, then the new hero appears
// at the NPC's place while the NPC takes the old hero and the player's place, and last the player
// gets control back. Input and pick-up are switched off at once so that the old character cannot
// act meanwhile.
void ChangeHeroTalk::CloseEyes(ITalkScene& scene, ITalkLobby& lobby, ITalkCharacter& player, NPCTalker& npc) {
    player.SetBaseOperationInput(false);
    player.SetCanPickUp(false);
    // Names and positions are copied now, because the step dies with the player and SetChosenHero
    // replaces the old choice.
    const std::string hero = characterName;
    const std::string oldHero = lobby.ChosenHero();
    const sim::TDVector2 playerPos = player.Position();
    const sim::TDVector2 npcPos = npc.Character() ? npc.Character()->Position() : playerPos;
    lobby.Blink();
    // The player's character, and this tree with it, goes before the timers end: they hold
    // nothing of the tree.
    ITalkCharacter* oldPlayer = &player;
    NPCTalker* heroNpc = &npc;
    ITalkScene* s = &scene;
    ITalkLobby* l = &lobby;
    // The lambdas capture copies and raw pointers but never this. The scene, the lobby and the NPC
    // must therefore outlive all the timers.
    scene.After(lobby.CloseEyesTime(), [s, l, oldPlayer, heroNpc, hero, oldHero, playerPos, npcPos] {
        l->SetChosenHero(hero);
        l->DestroyPlayer(*oldPlayer);
        s->After(sim::FP::EN1, [s, l, heroNpc, hero, oldHero, playerPos, npcPos] {
            l->CreateHero(hero, npcPos);
            l->SetPlayerControl(false);
            l->ReplaceHeroNpc(*heroNpc, oldHero, playerPos);
            s->After(l->EyeDelayOpenTime(), [l] { l->SetPlayerControl(true); });
        });
    });
}

void ChangeHeroTalk::VisitFields(ai::FieldVisitor& v) {
    v.String("characterName", characterName);
    Composite::VisitFields(v);
}

// ---------------------------------------------------------------- buffs

int AddBuffSkillTalk::OnTalk() {
    if (IsMoreSelectTalk) {
        // Hands over to the NPCTalk, which calls AddBuff on the step paired with the answer set it
        // matched.
        if (auto* main = MainTalk.empty() ? nullptr : dynamic_cast<NPCTalk*>(MainTalk.front())) main->MoreAddBuffOnClick();
        return 0;
    }
    AddBuff();
    return 0;
}

void AddBuffSkillTalk::AddBuff() {
    if (!bt || !bt->scene) return;
    ITalkScene& scene = *bt->scene;
    // The draw comes before the target test, so it is used up even when there is no target. A
    // negative pick becomes a huge index that Listed rejects, and nothing is given.
    const auto a = static_cast<std::size_t>(CalculateProbability(*bt->context, probability, 100));
    NPCTalker* npc = Npc();
    ITalkCharacter* target = isNPCUse ? (npc ? npc->Character() : nullptr) : holder;
    if (!target) return;
    // The buff at the drawn index goes first; the skill at that index is used only when the buff
    // entry is blank or missing. MixtureCard needs both IsComposite and a buff that AddBuff
    // reports as added.
    if (!Listed(buffSkill, a)) {
        if (Listed(skill, a)) scene.UseSkillOnce(*target, skill[a]);
    } else if (scene.AddBuff(*target, buffSkill[a]) && IsComposite) {
        target->MixtureCard();
    }
    if (!soundEffect.empty()) scene.PlaySound(soundEffect);
}

void AddBuffSkillTalk::VisitFields(ai::FieldVisitor& v) {
    v.IntArray("probability", probability);
    v.StringArray("buffSkill", buffSkill);
    v.StringArray("skill", skill);
    v.Bool("isNPCUse", isNPCUse);
    v.String("soundEffect", soundEffect);
    v.Bool("IsComposite", IsComposite);
    v.TaskRef("NPCTalk", "MainTalk", MainTalk, [](const ai::Task& t) { return dynamic_cast<const NPCTalk*>(&t) != nullptr; });
    v.Bool("IsMoreSelectTalk", IsMoreSelectTalk);
    Composite::VisitFields(v);
}

}  // namespace battle::talk
