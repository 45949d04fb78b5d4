// Cards and combos of the equipment manager: the card lists and their counts, the capacity of
// the pick-up cards, taking and throwing cards, the combo rules and the level-start card set.
// Card buffs and combo buffs go through the characters' buff seam; combos are evaluated only
// for characters that have buffs (isHaveBuffSkil).
#include <algorithm>
#include <stdexcept>

#include "battle/buffs/BuffWorld.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/equipment/EquipmentServices.h"
#include "config/ConfigHelper.h"
#include "config/tables/BaseSettingConfig.h"
#include "platform/engine/Logger.h"

namespace battle::equipment {

namespace {

// Splits at each '%' and keeps empty parts: "a%b" gives "a" and "b", "a%" gives "a" and "". An
// empty text gives one empty part, not none, which is why the callers test for empty text first.
std::vector<std::string> SplitPercent(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('%', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

const config::CardConfig::RowPtr& CardRow(const std::string& id) { return config::CardConfig::Current().Get(id); }

// The energy a card package needs per level ("CardPackageLevelUp"), as many levels as
// "NormalNewCardPackageCardNum" says; a list of another length becomes that many levels of 100.
std::vector<int> CardPackageEnergyList() {
    const config::BaseSettingConfig& table = config::BaseSettingConfig::Current();
    const auto levelUp = table.TryGet("CardPackageLevelUp");
    const auto count = table.TryGet("NormalNewCardPackageCardNum");
    // A missing count row means zero levels, which ends in an empty cost list and so no package
    // that energy can unlock.
    const int levels = count ? count->Value1 : 0;
    if (levelUp && levelUp->Value3 && static_cast<int>(levelUp->Value3->size()) == levels) return *levelUp->Value3;
    engine::Logger::Error("BaseSettingConfig 中NormalNewCardPackageCardNum和CardPackageLevelUp 长度不对应");
    // A negative level count is raised to 0 before the cast, since as an unsigned size it would
    // ask for a huge vector.
    return std::vector<int>(static_cast<std::size_t>(std::max(0, levels)), 100);
}

}  // namespace

// One tally serves the base, talent, reward, package, pick-up and pet lists, so the result is the
// number held across them, not in a single list. An id never counted gives 0.
int EquipmentManager::GetCardNum(const config::CardConfig::RowPtr& row) const {
    if (!cardNumDic || !row) return 0;
    const auto it = cardNumDic->find(row->ID);
    return it == cardNumDic->end() ? 0 : it->second;
}

// A combo is matched by its row handle, the same test RemoveCardCombo uses to find the entry to
// end.
bool EquipmentManager::HaveCardCombo(const config::CardComboConfig::RowPtr& row) const {
    if (!holderCardComboList) return false;
    return std::any_of(holderCardComboList->begin(), holderCardComboList->end(),
                       [&row](const auto& c) { return c->row == row; });
}

// Takes +1 when a card enters a list and -1 when it leaves. An entry that falls back to 0 stays in
// the map, which GetCardNum reads the same as a missing one.
void EquipmentManager::ChangeCount(const config::CardConfig::RowPtr& row, int delta) {
    if (!row) return;
    // An extra card counts as its origin card.
    config::CardConfig::RowPtr counted = row;
    (void)config::ConfigHelper::IsExtraCard(row->ID, counted);
    if (!cardNumDic) cardNumDic.emplace();
    (*cardNumDic)[counted->ID] += delta;
}

// ---- taking cards ---------------------------------------------------------------------------------

void EquipmentManager::PickUpCard(const config::CardConfig::RowPtr& cardRow, std::optional<CardList>& cardList,
                                  bool isCheckCardAdd, bool isActive) {
    PropertyHolder& holder = *propertyHolder();
    if (!cardList) cardList.emplace();
    std::unique_ptr<BaseCard> card = BaseCard::Take();
    card->Init(cardRow);
    // Ownership moves into the list on the next line, so the card is reached through this pointer
    // afterwards. It stays valid when the vector grows, because only the owning pointers are
    // moved.
    BaseCard* held = card.get();
    cardList->push_back(std::move(card));
    held->PickUpCard(holder, this);
    ChangeCount(cardRow, 1);
    // Merged cards and the level-start set stop here: they are held and counted, but no combo is
    // evaluated and no event raised for them. RefreshAllCardCombo can evaluate the combos of the
    // whole set later.
    if (!isCheckCardAdd) return;
    // Runs after the card is in its list and counted, since the combo rules are given this manager
    // and must find the new card there.
    CheckCardAdd(cardRow->ID, nullptr, true);
    // isActive marks a card package being activated; PickUpCardPackage passes it as true. The
    // other lists skip the package refresh, the view closing and the daily task event.
    if (isActive) Refresh(SatisfiedCheckType::CardPackageNum);
    LocalEvent("GameEventOnPlayerStateChange", &holder);
    if (isActive && IsLocalPlayer()) EquipmentServices::Get().CloseCardActivationView(holder);
    if (isActive) LocalEvent("DailyTaskEventOnActiveCard", &holder, cardRow->ID);
}

void EquipmentManager::PickUpBaseCard(const config::CardConfig::RowPtr& row) { PickUpCard(row, baseCardList, true, false); }
void EquipmentManager::PickUpRewardCard(const config::CardConfig::RowPtr& row) { PickUpCard(row, rewardCardList, true, false); }
void EquipmentManager::PickUpTalentdCard(const config::CardConfig::RowPtr& row) { PickUpCard(row, talentCardList, true, false); }
void EquipmentManager::PickUpPetdCard(const config::CardConfig::RowPtr& row) { PickUpCard(row, PetCardList, true, false); }
void EquipmentManager::PickUpPetCard(const std::string& cardId) { PickUpPetdCard(config::CardConfig::Current().Get(cardId)); }

bool EquipmentManager::HasTalentCard(const std::string& cardId) const {
    if (!talentCardList) return false;
    return std::any_of(talentCardList->begin(), talentCardList->end(),
                       [&cardId](const std::unique_ptr<BaseCard>& card) { return card->row && card->row->ID == cardId; });
}

void EquipmentManager::EnsureTalentCardList() {
    if (!talentCardList) talentCardList.emplace();
}

// Takes the card the character is currently reading. Returns false, changing nothing, when there
// is none or when an ordinary pick-up card would exceed the capacity.
bool EquipmentManager::PickUpCard() {
    PropertyHolder& holder = *propertyHolder();
    const config::CardConfig::RowPtr row = curReadingCard;
    if (!row) return false;
    // Only PickUpAsOther 0 is held to the capacity; cards that go to the base, talent or reward
    // list are taken even when the pick-up list is full.
    if (row->PickUpAsOther == 0 && !CanPickUpCard()) return false;
    // A card object handed over by the service is used as it is; only without one is a new card
    // set up from the reading row.
    std::unique_ptr<BaseCard> card = EquipmentServices::Get().TakeTriggerCard(holder);
    if (!card) {
        card = BaseCard::Take();
        card->Init(row);
    }
    std::optional<CardList>* list = nullptr;
    switch (row->PickUpAsOther) {
        case 0: list = &pickUpCardList; break;
        case 1: list = &baseCardList; break;
        case 2: list = &talentCardList; break;
        case 3: list = &rewardCardList; break;
        default:
            // The card has not entered a list yet, so it is given back before the exception leaves
            // the method.
            BaseCard::Return(std::move(card));
            throw std::invalid_argument(row->ID + "没有PickUpAsOther类型" + std::to_string(row->PickUpAsOther));
    }
    if (!*list) list->emplace();
    BaseCard* held = card.get();
    (*list)->push_back(std::move(card));
    held->PickUpCard(holder, this);
    // Copies the row handle while the card is certainly still held; a merge below may give the
    // card object back.
    const config::CardConfig::RowPtr taken = held->row;
    ChangeCount(taken, 1);
    // Cleared before the merge and the events, so code they run does not find the same card still
    // waiting to be taken.
    curReadingCard = nullptr;
    // A merge may use the card just taken: only its row is read after this.
    const std::string scene = EquipmentServices::Get().SceneName();
    // Merging must come before the combo check: CheckCardAdd then judges the cards left after the
    // merge, including a merge result, which was added without a combo check of its own.
    if (scene.find("DreamDramaMap") != std::string::npos || scene == "Test03") MixtureCard();
    CheckCardAdd(taken->ID, nullptr, true);
    if (holder.isPlayer()) {
        LocalEvent("GameEventOnPlayerStateChange", &holder);
        LocalEvent("DailyTaskEventOnPlayerPickUpCard", &holder, row->ID);
    }
    Refresh(SatisfiedCheckType::CardNum);
    return true;
}

int EquipmentManager::PickUpCardMaxNum() const {
    const PropertyHolder* h = propertyHolder();
    if (h == nullptr) return 0;
    const int capacity = h->propertyConfigRow ? h->propertyConfigRow->CardCapacity : 0;
    // A negative bonus can lower the capacity but not below 0: 5 with a bonus of -7 gives 0, and
    // CanPickUpCard then refuses every card.
    return std::max(0, capacity + h->addPickUpCardMaxNum);
}

bool EquipmentManager::CanPickUpCard() const {
    const int capacity = PickUpCardMaxNum();
    return capacity != 0 && PickUpCardNum() < capacity;
}

void EquipmentManager::PickUpCardMaxNumChange() {
    // Throwing a card may itself change the capacity. A nested call returns at once, and the outer
    // loop picks up the new limit because it reads count and capacity again at each step.
    if (isPickUpCardMaxNumChanging) return;
    isPickUpCardMaxNumChanging = true;
    // Goes from the newest card to the oldest. A locked card is left by ThrowPickUpCard and the
    // cursor passes it: with 5 cards, capacity 3 and card 4 locked, cards 3 and 2 go and 0, 1 and
    // 4 remain. When too many are locked, the loop ends with the list still over the limit.
    for (int cursor = PickUpCardNum() - 1; cursor >= 0 && PickUpCardNum() > PickUpCardMaxNum(); --cursor) {
        ThrowPickUpCard(cursor, true);
    }
    isPickUpCardMaxNumChanging = false;
}

// ---- throwing cards -------------------------------------------------------------------------------

void EquipmentManager::RemoveCardAt(std::optional<CardList>& list, int index, bool raiseStateEvent) {
    PropertyHolder& holder = *propertyHolder();
    // A bad index is an error here, unlike in ThrowPickUpCard, which ignores it. Locks and a dead
    // holder are not looked at either.
    if (!list || index < 0 || index >= static_cast<int>(list->size())) {
        throw std::out_of_range("card index " + std::to_string(index) + " is outside the list");
    }
    // From here to the erase the slot is an empty pointer that the list's size still counts.
    std::unique_ptr<BaseCard> card = std::move((*list)[static_cast<std::size_t>(index)]);
    ChangeCount(card->row, -1);
    card->ThrowCard(holder, this);
    list->erase(list->begin() + index);
    // Must follow both the lowered count and the erase; otherwise the combo rules would still see
    // the card and keep combos it no longer supports.
    CheckCardThrow(card->row->ID, true);
    if (raiseStateEvent && holder.isPlayer()) LocalEvent("GameEventOnPlayerStateChange", &holder);
    // Comes last because the card's row is read up to the combo check.
    BaseCard::Return(std::move(card));
}

// Does nothing for an index outside the list, a dead holder or a locked card. With isThrow the
// card is dropped into the scene, otherwise its object is given back, as for cards used up by a
// merge.
void EquipmentManager::ThrowPickUpCard(int index, bool isThrow) {
    PropertyHolder& holder = *propertyHolder();
    if (!pickUpCardList || index < 0 || index >= PickUpCardNum() || holder.isDead()) return;
    if ((*pickUpCardList)[static_cast<std::size_t>(index)]->row->IsLock) return;
    std::unique_ptr<BaseCard> card = std::move((*pickUpCardList)[static_cast<std::size_t>(index)]);
    ChangeCount(card->row, -1);
    card->ThrowCard(holder, this);
    // Later cards move down by one, so a caller removing several positions has to go from the
    // highest to the lowest.
    pickUpCardList->erase(pickUpCardList->begin() + index);
    CheckCardThrow(card->row->ID, true);
    if (holder.isPlayer()) LocalEvent("GameEventOnPlayerStateChange", &holder);
    if (isThrow) {
        DropThrownCard(std::move(card));
    } else {
        BaseCard::Return(std::move(card));
    }
    Refresh(SatisfiedCheckType::CardNum);
}

// Cards thrown from one spot fan out over 24 drop spots around it: the first at spot 0, the
// next ones at 2, 3, ... 23, 0, 1; moving starts over.
void EquipmentManager::DropThrownCard(std::unique_ptr<BaseCard> card) {
    PropertyHolder& holder = *propertyHolder();
    constexpr int kSpots = 24;
    const sim::TDVector2 position = holder.pos();
    const sim::TDVector2 from = position;
    EquipmentServices& services = EquipmentServices::Get();
    engine::Ref<EquipmentManager> self(this);
    // The card can be moved only once, but the callback is copied into timers and requests. All
    // copies share this one holder: the first to run takes the card out, and a later one finds it
    // empty and does nothing.
    auto shared = std::make_shared<std::unique_ptr<BaseCard>>(std::move(card));
    const auto dropAt = [self, shared, position, from](int spot) {
        EquipmentManager* m = self.Get();
        // When the manager is gone before the callback runs, a card still waiting is given back
        // instead of dropped.
        if (m == nullptr || !*shared) {
            if (*shared) BaseCard::Return(std::move(*shared));
            return;
        }
        sim::TDVector2 at = position;
        // Without a spot list, or with fewer spots than asked for, the card lands at the thrower's
        // position at the time of the throw.
        if (m->throwCardPosArray && spot >= 0 && spot < static_cast<int>(m->throwCardPosArray->size())) {
            at = (*m->throwCardPosArray)[static_cast<std::size_t>(spot)];
        }
        EquipmentServices::Get().DropCard(*m->propertyHolder(), std::move(*shared), at, from);
    };
    if (position != throwCardHolderPos) {
        throwCardPosArray.reset();
        // Starting at 1 makes the next throw from this place advance to spot 2, while the present
        // card takes spot 0 once the spots arrive.
        throwCardIndex = 1;
        throwCardHolderPos = position;
        services.RequestDropSpots(position, kSpots, [self, dropAt](std::vector<sim::TDVector2> spots) {
            if (EquipmentManager* m = self.Get()) m->throwCardPosArray = std::move(spots);
            dropAt(0);
        });
        return;
    }
    throwCardIndex = (throwCardIndex + 1) % kSpots;
    const int spot = throwCardIndex;
    if (throwCardPosArray) {
        dropAt(spot);
        return;
    }
    // The spots requested by the first throw have not arrived yet, so this card waits a tenth of a
    // second and then uses its spot, or the thrower's position if there is still no list. A
    // negative result means no timer was set, and the card is dropped at once so that it is not
    // lost.
    if (services.SetTimer([dropAt, spot] { dropAt(spot); }, sim::FP(1) / sim::FP(10)) < 0) dropAt(spot);
}

void EquipmentManager::ThrowBaseCard(int index) { RemoveCardAt(baseCardList, index, true); }
void EquipmentManager::ThrowTalentCard(int index) { RemoveCardAt(talentCardList, index, true); }

// Removes the first card with this id and leaves the loop at once, as the erase has shifted the
// list. An unknown id changes nothing, and no player state event is raised.
void EquipmentManager::TrowPetCard(const std::string& cardId) {
    if (!PetCardList || cardId.empty()) return;
    for (std::size_t i = 0; i < PetCardList->size(); ++i) {
        if ((*PetCardList)[i]->row->ID == cardId) {
            RemoveCardAt(PetCardList, static_cast<int>(i), false);
            return;
        }
    }
}

// ---- combo rules ----------------------------------------------------------------------------------

void EquipmentManager::CheckCardAdd(std::string cardId, std::set<std::string>* checkedSet, bool isTriggerEvent) {
    if (!isHaveBuffSkil) return;
    (void)config::ConfigHelper::IsExtraCard(cardId, cardId);
    // Looks only at combos listed for this card's id, after an extra card's id has been replaced
    // by its origin's.
    const config::ConfigHelper::ComboRows* combos = config::ConfigHelper::GetCardComboRowList(cardId);
    if (combos == nullptr) return;
    for (const config::CardComboConfig::RowPtr& combo : *combos) {
        // With a shared set, a combo reached through several cards is evaluated once per refresh.
        // It is marked before its rules are checked, so a failed combo is not tried again through
        // another card.
        if (checkedSet != nullptr && !checkedSet->insert(combo->ID).second) continue;
        if (!cardSuitableList) cardSuitableList.emplace();
        if (std::find(cardSuitableList->begin(), cardSuitableList->end(), combo) != cardSuitableList->end()) continue;
        if (!CardComboRules::CheckCardComboCardConfig(*combo, *this)) continue;
        // Two stages: a combo whose card rule holds becomes suitable, and only if the weapon and
        // damage type fit too does it become active. A suitable combo that is not active stays
        // listed, so CheckWeaponChange can activate it later.
        cardSuitableList->push_back(combo);
        if (CardComboRules::CheckCardComboWeaponAndDamageType(*combo, *this)) AddCardCombo(combo, isTriggerEvent);
    }
}

void EquipmentManager::CheckCardThrow(std::string cardId, bool isTriggerEvent) {
    if (!isHaveBuffSkil) return;
    (void)config::ConfigHelper::IsExtraCard(cardId, cardId);
    const config::ConfigHelper::ComboRows* combos = config::ConfigHelper::GetCardComboRowList(cardId);
    if (combos == nullptr || !cardSuitableList) return;
    for (const config::CardComboConfig::RowPtr& combo : *combos) {
        const auto it = std::find(cardSuitableList->begin(), cardSuitableList->end(), combo);
        // A combo stays while the remaining cards still meet its card rule, for instance when
        // another copy of the thrown card is enough.
        if (it == cardSuitableList->end() || CardComboRules::CheckCardComboCardConfig(*combo, *this)) continue;
        // The combo reference belongs to the config's list, not to this one, so it is still valid
        // after the erase. RemoveCardCombo ignores a combo that was suitable but not active.
        cardSuitableList->erase(it);
        RemoveCardCombo(combo, isTriggerEvent);
    }
}

void EquipmentManager::CheckWeaponChange() {
    if (!isHaveBuffSkil || !cardSuitableList) return;
    // Adding or removing a combo runs buff code that might alter this list. The fixed count leaves
    // out entries appended meanwhile, the second bound covers a shrinking list, and the row handle
    // is copied so it outlives any change.
    const std::size_t count = cardSuitableList->size();
    for (std::size_t i = 0; i < count && i < cardSuitableList->size(); ++i) {
        const config::CardComboConfig::RowPtr combo = (*cardSuitableList)[i];
        // Both calls do nothing when the combo is already in the wanted state, so each suitable
        // combo can be passed on without checking what it was before.
        if (CardComboRules::CheckCardComboWeaponAndDamageType(*combo, *this)) {
            AddCardCombo(combo, true);
        } else {
            RemoveCardCombo(combo, true);
        }
    }
}

void EquipmentManager::AddCardCombo(const config::CardComboConfig::RowPtr& combo, bool isTriggerEvent) {
    PropertyHolder& holder = *propertyHolder();
    if (!holderCardComboList) holderCardComboList.emplace();
    if (!holderHadCardComboSet) holderHadCardComboSet.emplace();
    if (HaveCardCombo(combo)) return;
    std::unique_ptr<BaseCardCombo> active = BaseCardCombo::Take();
    active->Init(combo);
    // The set of ids is not reduced when a combo ends, so a combo gained, lost and gained again is
    // recognised. The flag is raised only while AddCombo runs, for code that treats a repeat
    // differently.
    if (!holderHadCardComboSet->insert(combo->ID).second) isPickUpSameCard = true;
    active->AddCombo(holder);
    isPickUpSameCard = false;
    // Listed only after its buffs are applied, so HaveCardCombo still answers false for this combo
    // while AddCombo runs.
    holderCardComboList->push_back(std::move(active));
    if (isTriggerEvent) {
        LocalEvent("GameEventOnCardComboChange", nullptr, combo->ID);
        LocalEvent("DailyTaskEventOnActiveCardCombo", &holder, combo->ID);
    }
}

void EquipmentManager::RemoveCardCombo(const config::CardComboConfig::RowPtr& combo, bool isTriggerEvent) {
    if (!holderCardComboList) return;
    const auto it = std::find_if(holderCardComboList->begin(), holderCardComboList->end(),
                                 [&combo](const auto& c) { return c->row == combo; });
    if (it == holderCardComboList->end()) return;
    // The iterator found above is used again after RemoveCombo, so ending a combo must not add to
    // or erase from holderCardComboList.
    isPickUpSameCard = true;
    (*it)->RemoveCombo(*propertyHolder());
    isPickUpSameCard = false;
    std::unique_ptr<BaseCardCombo> gone = std::move(*it);
    holderCardComboList->erase(it);
    BaseCardCombo::Return(std::move(gone));
    // The id is read from the config row, since the combo object has already been given back.
    if (isTriggerEvent) LocalEvent("GameEventOnCardComboChange", nullptr, combo->ID);
}

// Evaluates the combos of all cards in the five lists below, for cards that were added without a
// combo check. Combos already suitable are skipped by CheckCardAdd, so repeated calls do not add
// them twice.
void EquipmentManager::RefreshAllCardCombo() {
    if (!isHaveBuffSkil) return;
    PropertyHolder& holder = *propertyHolder();
    isAutoAddCard = true;
    std::set<std::string> examined;
    // The order matters: combos become active in the order their cards are met, talent cards first
    // and pick-up cards last.
    for (auto* list : {&talentCardList, &baseCardList, &rewardCardList, &cardPackageList, &pickUpCardList}) {
        if (!*list) continue;
        // Ids first: a combo's buffs never change the lists, but the ids outlive any reshuffle.
        std::vector<std::string> ids;
        for (const auto& card : **list) ids.push_back(card->row->ID);
        // Events are turned off for the single combos; one change event without an id follows the
        // whole pass.
        for (const std::string& id : ids) CheckCardAdd(id, &examined, false);
    }
    isAutoAddCard = false;
    if (holderCardComboList) {
        LocalEvent("GameEventOnCardComboChange", nullptr);
        if (holder.isPlayer()) LocalEvent("GameEventOnPlayerStateChange", &holder);
    }
}

// ---- card packages --------------------------------------------------------------------------------

int EquipmentManager::CardPackageActivatable() const {
    const PropertyHolder* holder = propertyHolder();
    if (holder == nullptr) return 0;
    // The number of energy thresholds (running totals of the per-level costs) reached.
    const std::vector<int> costs = CardPackageEnergyList();
    // Assumes all levels are reached until a running total exceeds the energy. With costs 100,
    // 200, 300 and energy 300 the totals are 100, 300 and 600: the third is too high, so 2 levels
    // are reached, and with one package held 1 can still be activated.
    int reachable = static_cast<int>(costs.size());
    int total = 0;
    for (std::size_t i = 0; i < costs.size(); ++i) {
        total += costs[i];
        if (total > holder->cardPackageEnergyNum) {
            reachable = static_cast<int>(i);
            break;
        }
    }
    // Can be negative when more packages are held than the energy has reached, so callers compare
    // with 1 instead of testing for non-zero.
    return reachable - CardPackageNum();
}

void EquipmentManager::PickUpCardPackage(const config::CardConfig::RowPtr& row) {
    PropertyHolder& holder = *propertyHolder();
    if (!cardPackageList) cardPackageList.emplace();
    const std::string scene = EquipmentServices::Get().SceneName();
    // This scene takes the package without the duplicate or energy check and without the energy
    // event.
    if (scene == "BeginnerGuideStage1") {
        PickUpCard(row, cardPackageList, true, true);
        return;
    }
    // A package already held is ignored, whatever energy is left.
    if (std::any_of(cardPackageList->begin(), cardPackageList->end(), [&row](const auto& c) { return c->row->ID == row->ID; })) {
        return;
    }
    // DreamDramaMap scenes skip the energy condition but not the duplicate check above.
    if (scene.find("DreamDramaMap") != std::string::npos || CardPackageActivatable() >= 1) {
        PickUpCard(row, cardPackageList, true, true);
        LocalEvent("GameEventOnCardPackageEnergyChange", &holder);
    }
}

// ---- the level-start card set ----------------------------------------------------------------------

void EquipmentManager::AutoAddBaseCard() {
    PropertyHolder& holder = *propertyHolder();
    EquipmentServices& services = EquipmentServices::Get();
    isAutoAddCard = true;
    bool anySource = false;
    // Adds a card without combo check or state event and notes that at least one came in; a single
    // state event near the end then stands for all of them.
    const auto take = [this, &anySource](const std::string& id, std::optional<CardList>& list) {
        anySource = true;
        PickUpCard(CardRow(id), list, false, false);
    };
    const int ownerId = holder.OwnerPlayerId();
    if (holder.isPlayer()) {
        const std::string achievement = services.GetPlayerWearAchievement(ownerId);
        if (!achievement.empty()) take(achievement, baseCardList);
    }
    // May be null; the card lists read from the row below are then skipped and the other sources
    // still apply.
    const config::PropertyConfig::Row* row = holder.propertyConfigRow.get();
    if (row != nullptr && row->BaseCard) {
        for (const std::string& id : *row->BaseCard) take(id, baseCardList);
    }
    if (services.IsUseLevelManager(isDontUseLevelManager, holder)) {
        for (const std::string& id : services.GetAddBaseCard()) {
            if (!id.empty()) take(id, baseCardList);
        }
    }
    if ((services.GameType() == 1 || services.GameType() == 5) && holder.isPlayer()) {
        for (const std::string& id : services.GetAddBaseCardTowerPlayer()) {
            if (!id.empty()) take(id, talentCardList);
        }
    }
    if (beginBaseCardSerializeList) {
        for (const std::string& id : *beginBaseCardSerializeList) take(id, baseCardList);
        // Dropped once taken, so another call does not add the same cards again.
        beginBaseCardSerializeList.reset();
    }
    if (rewardCardSerialize) {
        if (!rewardCardSerialize->empty()) {
            for (const std::string& id : SplitPercent(*rewardCardSerialize)) take(id, rewardCardList);
        }
        rewardCardSerialize.reset();
    }
    if (cardPackgeSerialize && !cardPackgeSerialize->empty()) {
        for (const std::string& id : SplitPercent(*cardPackgeSerialize)) take(id, cardPackageList);
    }
    if (row != nullptr && row->TalentCard) {
        for (const std::string& id : *row->TalentCard) take(id, talentCardList);
    }
    // The second entry holds the pick-up cards joined by '%'. They go in through the plain add, so
    // the capacity is not checked for them.
    if (serializeData && !(*serializeData)[1].empty()) {
        for (const std::string& id : SplitPercent((*serializeData)[1])) take(id, pickUpCardList);
    }
    // Outside PK mode, a player gets the factor cards of its owner id and a non-player of Camp_2
    // one of the enemy lists; other characters get none. They all count as talent cards.
    if (!services.IsPKMode()) {
        std::vector<std::string> factors;
        if (holder.isPlayer()) {
            factors = services.GetPlayerFactorCardList(ownerId);
        } else if (services.GetCampName(holder) == "Camp_2") {
            // A first CharacterBuffType value of 1000 selects the static enemy list; a missing or
            // empty list selects the ordinary one.
            const bool isStatic = row != nullptr && row->CharacterBuffType && !row->CharacterBuffType->empty() &&
                                  row->CharacterBuffType->front() == 1000;
            factors = isStatic ? services.GetEnemyStaticFactorCardList() : services.GetEnemyFactorCardList();
        }
        for (const std::string& id : factors) take(id, talentCardList);
    }
    if (holder.isPlayer() && anySource) LocalEvent("GameEventOnPlayerStateChange", &holder);
    Refresh(SatisfiedCheckType::CardNum);
    Refresh(SatisfiedCheckType::CardPackageNum);
    // Lowered before the pet is applied, so cards that come with the pet are not treated as part
    // of the automatic set.
    isAutoAddCard = false;
    const std::string scene = services.SceneName();
    if (!services.SceneHasData("NoSerializePet") && scene.find("DreamDramaMap") == std::string::npos) {
        services.ApplyPet(holder);
    }
}

std::vector<std::string> EquipmentManager::EquipCardArray() {
    std::vector<std::string> ids;
    const std::optional<std::vector<int>> package = EquipmentServices::Get().LocalNewCardPackage();
    if (!package) return ids;
    const config::CardConfig& table = config::CardConfig::Current();
    for (const int index : *package) {
        // A negative index is not passed to the table. Entries without a row are logged and
        // skipped, so {3, -1, 5} gives at most two ids and result positions need not match those
        // in the package.
        const config::CardConfig::RowPtr row = index < 0 ? nullptr : table.GetAt(index);
        if (!row) {
            engine::Logger::Error("EquipCardArray: card index " + std::to_string(index) + " is outside CardConfig");
            continue;
        }
        ids.push_back(row->ID);
    }
    return ids;
}

// ---- the base cards a weapon brings --------------------------------------------------------------

WeaponBaseCards::~WeaponBaseCards() { ReturnCards(); }

// Gives the weapon's card component, adding it on first need; null when the weapon has none and
// its row brings no cards. Cards are made only while the list is empty, so repeated calls do not
// double them.
WeaponBaseCards* WeaponBaseCards::For(weapons::BaseWeapon& weapon) {
    const auto& row = weapon.weaponRow;
    const bool brings = row && row->BaseCard && !row->BaseCard->empty();
    auto* cards = weapon.GetComponent<WeaponBaseCards>();
    if (cards == nullptr) {
        if (!brings) return nullptr;
        cards = &weapon.GetGameObject().AddComponent<WeaponBaseCards>();
    }
    // Made again after the cards went back with a destroyed carrier (a pooled weapon).
    if (brings && cards->cardList.empty()) {
        for (const std::string& id : *row->BaseCard) {
            std::unique_ptr<BaseCard> card = BaseCard::Take();
            card->Init(config::CardConfig::Current().Get(id));
            cards->cardList.push_back(std::move(card));
        }
        sim::StateTracker::AddTracking(&weapon, "cardList");
    }
    weapon.baseCards = cards;
    return cards;
}

void WeaponBaseCards::OnWeaponActive(PropertyHolder& holder) {
    // held_ pairs the two calls: activating twice applies the cards once, and deactivating without
    // a prior activation does nothing. The manager passed on is null for a holder without
    // equipment.
    if (held_) return;
    held_ = true;
    auto* manager = holder.GetComponent<EquipmentManager>();
    // The cards act on the holder directly and are not put into the manager's card lists; this
    // component keeps owning them.
    for (const auto& card : cardList) card->PickUpCard(holder, manager);
}

void WeaponBaseCards::OnWeaponDisactive(PropertyHolder& holder) {
    if (!held_) return;
    held_ = false;
    auto* manager = holder.GetComponent<EquipmentManager>();
    for (const auto& card : cardList) card->ThrowCard(holder, manager);
}

// Gives the objects back without calling ThrowCard, so OnWeaponDisactive has to come first for the
// cards to be taken off the holder. The emptied list lets For make the cards again.
void WeaponBaseCards::ReturnCards() {
    held_ = false;
    for (auto& card : cardList) BaseCard::Return(std::move(card));
    cardList.clear();
}

}  // namespace battle::equipment
