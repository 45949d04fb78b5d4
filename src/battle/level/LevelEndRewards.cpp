// The level-end card rewards of the trigger manager: the offers drawn for every player when the
// party leaves through the gate or the level times out, and the choices that come back through
// each player's synced input (or the count-downs), after which the room moves on. Random-card
// bottles use the same draw for one player in the middle of a level.
#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "battle/characters/InputMessages.h"
#include "battle/characters/InputServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/LevelServices.h"
#include "battle/level/RewardItems.h"
#include "battle/level/SerializeData.h"
#include "battle/level/TriggerManager.h"
#include "config/cards/CardPackageGrades.h"
#include "config/cards/CardRewardRules.h"
#include "config/tables/CardConfig.h"
#include "config/tables/CardPackageConfig.h"
#include "config/tables/CardRewardConfig.h"
#include "config/tables/CardRewardRandomConfig.h"
#include "config/tables/GoldConfig.h"
#include "config/tables/WeaponConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/timers/VessaTimerManager.h"
#include "core/utils/UtilsRandom.h"
#include "platform/engine/Logger.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/TDRandom.h"

namespace battle::level {

using sim::FP;
using sim::TandemManager;

namespace {

using Item = TriggerManager::SelectRewardItemData;

// A missing or shorter canSeeType list counts as 0, while an index outside type or config throws.
Item EntryItem(const config::RewardEntries& entries, std::size_t i) {
    const int canSee = entries.canSeeType && i < entries.canSeeType->size() ? (*entries.canSeeType)[i] : 0;
    return {entries.type.at(i), entries.config.at(i), canSee, false};
}

// Indices drawn by weight with the weight sum as maximum: count distinct ones, or each on its
// own chance when count is 0.
std::vector<int> DrawByWeight(const std::vector<int>& weights, int count) {
    std::vector<int> picks;
    core::Utils::CalculateProbability(weights, count, picks, -1);
    return picks;
}

// A card package's cards of the grades, with the hero's extra package appended the same way.
config::GradedCards PackageCopy(const std::string& packageId, int characterIndex, const config::ConfigList<int32_t>& grades) {
    const auto& row = config::CardPackageConfig::Current().Get(packageId);
    config::GradedCards copy = config::CutToGrades(*row, grades);
    // A negative hero index, or one past the end of the column, means no extra package and is no
    // error.
    if (row->SpecialCharacterConfig && characterIndex >= 0 &&
        static_cast<std::size_t>(characterIndex) < row->SpecialCharacterConfig->size()) {
        const std::string& extra = (*row->SpecialCharacterConfig)[static_cast<std::size_t>(characterIndex)];
        if (!extra.empty()) {
            const config::GradedCards more = config::CutToGrades(*config::CardPackageConfig::Current().Get(extra), grades);
            // Cards and weights are appended in the same order, since a drawn index is used for
            // both lists.
            copy.cards.insert(copy.cards.end(), more.cards.begin(), more.cards.end());
            copy.weights.insert(copy.weights.end(), more.weights.begin(), more.weights.end());
        }
    }
    return copy;
}

// Takes the first occurrence of the card out of the first copy that holds it.
bool RemoveCardPackageCard(std::vector<config::GradedCards>& rows, const std::string& card) {
    for (config::GradedCards& r : rows) {
        const auto it = std::find(r.cards.begin(), r.cards.end(), card);
        if (it == r.cards.end()) continue;
        const auto at = static_cast<std::size_t>(it - r.cards.begin());
        r.cards.erase(it);
        // The weight at the same position goes too, so the lists stay paired: taking B out of A,
        // B, C with weights 1, 2, 3 leaves A, C with 1, 3.
        if (at < r.weights.size()) r.weights.erase(r.weights.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }
    return false;
}

// The card ids at card-table positions; positions off the table are passed over.
std::vector<std::string> CardIdsAt(const std::optional<std::vector<int>>& positions) {
    std::vector<std::string> ids;
    // An unset deck gives the same empty list as an empty one; a caller that must tell them apart
    // has to test the optional itself, as AddCardPackage does.
    if (!positions) return ids;
    for (const int index : *positions) {
        if (index < 0) continue;
        if (const auto card = config::CardConfig::Current().GetAt(index)) ids.push_back(card->ID);
    }
    return ids;
}

PropertyHolder* HolderOf(int holderIndex) { return PropertyManager::Instance().GetHolder(holderIndex); }

// A player's holder has the player's lockstep id as its index.
bool IsPlayer(int holderIndex) {
    const auto* players = TandemManager::Players();
    if (!players) return false;
    return std::any_of(players->begin(), players->end(), [holderIndex](const auto& p) { return p && p->Id() == holderIndex; });
}

}  // namespace

std::vector<Item> TriggerManager::GetRewardList(const std::string& randomRowId, bool& needRandomIndex, int holderIndex,
                                                const std::string& givenRow, bool isPhantom, std::string& rowUsed) {
    LevelServices& services = LevelServices::Get();
    // The row is drawn only when none is given, so players who share a row cost one draw between
    // them. rowUsed hands the result back to the caller.
    rowUsed = givenRow.empty() ? config::DrawRewardList(*config::CardRewardRandomConfig::Current().Get(randomRowId)) : givenRow;
    std::string excluded;
    if (isPhantom) {
        // The ids of the player's deck are joined into one text, each closed by a bar, and the
        // redraw below searches that text for an item's config.
        for (const std::string& id : CardIdsAt(services.NewCardPackage(holderIndex))) excluded += id + "|";
    }
    const auto row = config::CardRewardConfig::Current().Get(rowUsed);
    // The hero's additions are merged in before anything is drawn, and the redraws pick from the
    // same merged entries, so their weights and indices belong together.
    const config::RewardEntries entries = config::MergeCharacterAddition(*row, services.CharacterIndexOf(holderIndex));
    std::vector<Item> list;
    for (const config::RewardOffer& o : config::DrawRewardOffers(entries)) {
        Item item{o.itemType, o.config, o.canSeeType, false};
        if (isPhantom && !excluded.empty() && excluded.find(item.config) != std::string::npos) {
            // A list whose every entry is excluded would draw for ever: the draws are bounded.
            int tries = 0;
            const std::vector<int> weights = entries.probability ? *entries.probability : std::vector<int>{};
            while (excluded.find(item.config) != std::string::npos) {
                // With fewer than two weights a redraw has nothing else to offer, so it stops at
                // once. In both cases the excluded item stays in the list, which keeps the number
                // of offers unchanged.
                if (weights.size() < 2 || ++tries > kPhantomRedrawLimit) {
                    engine::Logger::Error(std::string(kPhantomRedrawError) + " " + rowUsed);
                    break;
                }
                item = EntryItem(entries, static_cast<std::size_t>(core::Utils::DreamCalculateProbability(weights, -1)));
            }
        }
        // The flag is raised here and not lowered, so one variable can collect the answer over
        // several players' lists.
        if (item.canSeeType != 0) needRandomIndex = true;
        list.push_back(std::move(item));
    }
    return list;
}

// Appends card offers, type 3 and marked as package cards, to the player's list. A deck from
// NewCardPackage is used on its own when there is one; otherwise the cards come from the base and
// selected packages, cut to the grades of the reward row. Cards the player has already chosen are
// taken out before the draw in both cases.
void TriggerManager::AddCardPackage(int holderIndex, const std::string& cardRewardRow) {
    LevelServices& services = LevelServices::Get();
    std::vector<Item>& list = holderRewardDic[holderIndex];
    const auto append = [&list](const std::string& card) { list.push_back({3, card, 0, true}); };
    const std::vector<std::string> chosen = services.PlayerSelectCardPackageCards(holderIndex);
    // A deck that is set but has no candidates left still ends here: nothing is added, and the
    // packages below are not used in its place.
    if (const auto packages = services.NewCardPackage(holderIndex)) {
        std::vector<std::string> candidates;
        for (const std::string& id : CardIdsAt(packages)) {
            if (std::find(chosen.begin(), chosen.end(), id) == chosen.end()) candidates.push_back(id);
        }
        const int n = services.NewCardPackageSelectNum();
        if (n < static_cast<int>(candidates.size())) {
            // Equal weights give the candidates equal chances. With 5 candidates and n = 3, three
            // different ones are offered; with 2 candidates the draw is skipped and both are.
            for (const int i : DrawByWeight(std::vector<int>(candidates.size(), 100), n)) append(candidates[static_cast<std::size_t>(i)]);
        } else {
            for (const std::string& c : candidates) append(c);
        }
        return;
    }
    const auto row = config::CardRewardConfig::Current().Get(cardRewardRow);
    const config::ConfigList<int32_t> grades = row->CardPackageGrade;
    const int character = services.CharacterIndexOf(holderIndex);
    std::vector<config::GradedCards> copies;
    const std::vector<std::string> base = services.BaseCardPackage();
    const std::vector<std::string> selected = services.SelectRandomCardPackage(holderIndex);
    for (const std::string& id : base) copies.push_back(PackageCopy(id, character, grades));
    for (const std::string& id : selected) copies.push_back(PackageCopy(id, character, grades));
    // Each chosen card is removed once, from the first copy that holds it. The copies are local,
    // so the config tables keep their cards.
    for (const std::string& card : chosen) RemoveCardPackageCard(copies, card);
    // With two base packages and one selected, -1 gives one card from each package, 0 gives three
    // from all the packages pooled, and 5 gives five from the pool.
    const int mode = services.CardPackageRandomType();
    if (mode == -1) {
        for (const config::GradedCards& c : copies) {
            // A package with no cards left after the grade cut and the removals has nothing to
            // draw and gives no offer.
            if (c.weights.empty()) continue;
            append(c.cards.at(static_cast<std::size_t>(core::Utils::CalculateProbability(c.weights, -1))));
        }
        return;
    }
    const int count = mode == 0 ? static_cast<int>(base.size() + selected.size()) : mode;
    std::vector<std::string> cards;
    std::vector<int> weights;
    // Pooled in one order for both lists, so that index i of the weight draw is also the position
    // of its card.
    for (const config::GradedCards& c : copies) {
        cards.insert(cards.end(), c.cards.begin(), c.cards.end());
        weights.insert(weights.end(), c.weights.begin(), c.weights.end());
    }
    if (count < static_cast<int>(cards.size())) {
        for (const int i : DrawByWeight(weights, count)) append(cards.at(static_cast<std::size_t>(i)));
    } else {
        for (const std::string& c : cards) append(c);
    }
}

// Finds the reward key for the way the level ended, draws a list for each player into
// holderRewardDic, opens the panel and sets the timers that choose for players who do not. The
// choices come back through PlayerSetRewardIndex, which moves the room on.
void TriggerManager::ShowRewardNotification(ChangeSceneType type) {
    LevelServices& services = LevelServices::Get();
    std::string key;
    // The hook's text goes before the scene's own cell. It has one key per scene change type,
    // split at percent signs: from a%b%c, type value 1 takes b, and a type past the last part
    // throws.
    if (const std::string hook = services.HookCardRewardRandomConfig(); !hook.empty()) {
        const std::vector<std::string> keys = SplitText(hook, '%');
        key = keys.at(static_cast<std::size_t>(type));
    } else if (const auto* scene = GetComponent<SceneSerializeData>()) {
        // The cell's name is put together on the stack: a level's end makes no text for it.
        constexpr std::string_view kSuffix = "RewardRandom";
        const std::string_view name = ChangeSceneTypeName(type);
        std::array<char, 64> cell{};
        // The suffix has 12 characters, so a name of 10 needs 22 of the 64. A name too long for
        // the buffer takes the slower path with a string on the heap.
        if (name.size() + kSuffix.size() <= cell.size()) {
            std::copy(name.begin(), name.end(), cell.begin());
            std::copy(kSuffix.begin(), kSuffix.end(), cell.begin() + static_cast<std::ptrdiff_t>(name.size()));
            if (const std::string* value = scene->FindText(std::string_view(cell.data(), name.size() + kSuffix.size()))) {
                key = *value;
            }
        } else {
            key = scene->FindValue(std::string(name) + std::string(kSuffix)).value_or("");
        }
    }
    // Without a key there is nothing to offer, so the room moves on at once with no panel and no
    // timers.
    if (key.empty()) {
        MasterClientChangeToNextScene(true);
        return;
    }
    const auto* players = TandemManager::Players();
    std::vector<int> holders;
    if (players) {
        for (const auto& player : *players) {
            if (PropertyHolder* h = HolderOf(player->Id())) {
                h->SetDisappear(true);
                holders.push_back(h->index);
            }
        }
    }
    holderRewardDic.clear();
    // Gives each holder an entry even if the draws add nothing, because the loops at the end look
    // for empty lists to settle those players.
    for (int h : holders) holderRewardDic[h];
    const auto set = config::CardRewardRandomConfig::Current().Get(key);
    bool needRandomIndex = false;
    if (set->RandomType == 0) {
        // The players share the row drawn first.
        for (int h : holders) {
            std::string used;
            std::vector<Item> drawn = GetRewardList(key, needRandomIndex, h, localCardRewardRow, false, used);
            // Handed to the next player as the given row, so GetRewardList stops drawing rows once
            // this is set.
            localCardRewardRow = used;
            auto& list = holderRewardDic[h];
            list.insert(list.end(), drawn.begin(), drawn.end());
            // Package cards go after the drawn offers in the same list, so one index covers both
            // kinds.
            if (config::CardRewardConfig::Current().Get(used)->IsUseCardPackage) AddCardPackage(h, used);
        }
    } else {
        for (int h : holders) {
            std::string used;
            std::vector<Item> drawn = GetRewardList(key, needRandomIndex, h, std::string(), false, used);
            PropertyHolder* holder = HolderOf(h);
            // Each player has a row of his own here, and the panel takes only one, so the local
            // player's is kept.
            if (holder && holder->isLocalPlayerHolder) localCardRewardRow = used;
            auto& list = holderRewardDic[h];
            list.insert(list.end(), drawn.begin(), drawn.end());
            if (config::CardRewardConfig::Current().Get(used)->IsUseCardPackage) AddCardPackage(h, used);
        }
    }
    // A single entry with a non-zero canSeeType sends every player's list through RandomIndex.
    // This has to come after the package cards are added and before the panel opens, because a
    // choice is an index into the final order.
    if (needRandomIndex) {
        for (auto& [h, list] : holderRewardDic) core::Utils::RandomIndex(list);
    }
    if (TandemManager::IsReconnecting()) {
        // A lone player resuming finds the settings panel of the reconnect in the way.
        if (holders.size() > 1) services.ShowCardRewards(localCardRewardRow, holderRewardDic);
        else AwaitCardRewardOnHide(localCardRewardRow, holderRewardDic);
    } else {
        services.CloseCardActivationPanel();
        services.ShowCardRewards(localCardRewardRow, holderRewardDic);
    }

    // The timers below can outlive this manager, so they hold a reference that they test when they
    // fire.
    engine::Ref<TriggerManager> self(this);
    if (holders.size() > 1) {
        TandemManager::Timer()->SetTimer(
            [self](int) {
                TriggerManager* m = self.Get();
                if (!m) return;
                // Goes over a copy, so a reward that changes the map while it is applied cannot
                // disturb the loop. Players who have already chosen are passed over inside
                // PlayerSetRewardIndex; the rest get their first offer.
                for (const auto& [h, list] : std::map(m->holderRewardDic)) {
                    PropertyHolder* holder = HolderOf(h);
                    // Slot 1 is named only when the holder has extra weapon slots, as
                    // RewardChoiceInRange refuses it otherwise.
                    const int weapon = holder && LevelServices::Get().ExtraWeaponMaxNum(*holder) != 0 ? 1 : 0;
                    m->PlayerSetRewardIndex(h, 0, weapon, 0, true);
                }
            },
            CardRewardCountTime());
        for (const int h : holders) {
            // A player the AI plays for chooses after a second: a weapon at least as rare as
            // the one he holds when one is offered.
            TandemManager::Timer()->SetTimer(
                [self, h](int) {
                    TriggerManager* m = self.Get();
                    PropertyHolder* holder = HolderOf(h);
                    if (!m || !holder) return;
                    LevelServices& s = LevelServices::Get();
                    // Asked when the timer fires and not when it is set, so a player who no longer
                    // needs the AI by then keeps his own choice.
                    if (!s.IsHandUp(h)) return;
                    const std::vector<Item>& list = m->holderRewardDic[h];
                    // Stays -1 for an empty list, which PlayerSetRewardIndex records as no choice.
                    int index = -1;
                    if (list.size() == 1) {
                        // One offer: the draw is still taken, so that the streams stay in step.
                        (void)sim::TDRandom::Range(0, 1, sim::RandomSeedType::Normal);
                        index = 0;
                    } else if (!list.empty()) {
                        // If the held weapon is not in the table this stays at -1, and an offered
                        // weapon of rarity 0 or more qualifies.
                        int rarity = -1;
                        if (const auto held = config::WeaponConfig::Current().TryGet(s.WeaponNameOf(*holder))) rarity = held->Rarity;
                        std::vector<int> weapons;
                        // Collects positions in the offer list, not weapon ids. With types 3, 1,
                        // 1, weapon rarities 2 and 4 and a held rarity of 3, only position 2 is
                        // kept.
                        for (std::size_t i = 0; i < list.size(); ++i) {
                            if (list[i].type != 1) continue;
                            const auto row = config::WeaponConfig::Current().Get(list[i].config);
                            if (row->Rarity >= rarity) weapons.push_back(static_cast<int>(i));
                        }
                        if (weapons.empty()) {
                            // No weapon qualifies, so any offer may be taken, with equal chances.
                            // This branch and the one below each take one number from the stream,
                            // like the single offer above.
                            index = sim::TDRandom::Range(0, static_cast<int>(list.size()), sim::RandomSeedType::Normal);
                        } else {
                            index = weapons[static_cast<std::size_t>(
                                sim::TDRandom::Range(0, static_cast<int>(weapons.size()), sim::RandomSeedType::Normal))];
                        }
                    }
                    m->PlayerSetRewardIndex(h, index, 0, 0, true);
                },
                FP(1));
        }
        // A player without offers is settled at once with -1; otherwise the number of choices
        // could not reach the number of players and the room would wait.
        for (const auto& [h, list] : std::map(holderRewardDic)) {
            if (list.empty()) PlayerSetRewardIndex(h, -1, 1, 0, true);
        }
    } else {
        // A single player gets no count-down and may take his time; only an empty list is settled
        // for him.
        for (const auto& [h, list] : std::map(holderRewardDic)) {
            PropertyHolder* holder = HolderOf(h);
            if (list.empty() && holder && holder->isLocalPlayerHolder) PlayerSetRewardIndex(h, -1, 1, 0, true);
        }
    }
}

// Records one choice per player, applies its reward and, once everybody has chosen, sends the room
// on. An index of -1 means no choice: it skips the range check and the reward but still counts
// towards the total.
void TriggerManager::PlayerSetRewardIndex(int holderIndex, int index, int weaponIndex, int skillHolderIndex,
                                          bool isChangeToNextScene) {
    PropertyHolder* holder = HolderOf(holderIndex);
    if (!holder) {
        engine::Logger::Error("holedr==null 2670");
        return;
    }
    // The player's input, the AI's timer and the count-down can all arrive for one holder. The
    // first to be recorded counts, so the reward is given once.
    if (holderSelectCardRewardDic.count(holderIndex) != 0) return;
    // Checked before anything is recorded or raised: a choice outside the player's own offer is
    // ignored (on every peer alike) and the player may still choose, or the time-out does.
    if (index != -1 && !RewardChoiceInRange(holderIndex, index, weaponIndex, skillHolderIndex)) return;
    holderSelectCardRewardDic[holderIndex] = index;
    if (index != -1) {
        // Cannot be the end here, since the range check above has already found the holder's
        // offers.
        const auto it = holderRewardDic.find(holderIndex);
        core::EventDispatcher::Instance().Dispatcher("GameEventOnPlayerSelectReward", holderIndex, index);
        if (!IsPlayer(holderIndex)) {
            engine::Logger::Error("playerInfo==null 2700");
        } else {
            LevelServices::Get().ApplyReward(*holder, it->second[static_cast<std::size_t>(index)], weaponIndex);
        }
    }
    // Without a player list the match counts as having one player.
    const std::size_t players = TandemManager::Players() ? TandemManager::Players()->size() : 1;
    // Each call that gets this far has added one entry, so the numbers meet once and one timer is
    // set. With three players, the third choice starts the two seconds.
    if (holderSelectCardRewardDic.size() == players && isChangeToNextScene) {
        engine::Ref<TriggerManager> self(this);
        TandemManager::Timer()->SetTimer(
            [self](int) {
                if (TriggerManager* m = self.Get()) m->MasterClientChangeToNextScene(true);
            },
            FP(2));
    }
    // If the room stays, the panel is closed only on the machine of the player who chose.
    if (!isChangeToNextScene && holder->isLocalPlayerHolder) LevelServices::Get().HideRewardPanel();
}

bool TriggerManager::RewardChoiceInRange(int holderIndex, int index, int weaponIndex, int skillHolderIndex) const {
    const auto it = holderRewardDic.find(holderIndex);
    PropertyHolder* holder = HolderOf(holderIndex);
    // Slot 0 is accepted without asking for the extra slots. With one extra slot, slot 1 passes as
    // well and slot 2 is refused.
    const int weapons = holder && weaponIndex != 0 ? 1 + LevelServices::Get().ExtraWeaponMaxNum(*holder) : 1;
    // One skill-holder slot: the character's current one.
    const bool inRange = it != holderRewardDic.end() && index >= 0 && static_cast<std::size_t>(index) < it->second.size() &&
                         weaponIndex >= 0 && weaponIndex < weapons && skillHolderIndex == 0;
    if (!inRange) {
        engine::Logger::Error("reward choice out of range: holder " + std::to_string(holderIndex) + " item " +
                              std::to_string(index) + " weapon slot " + std::to_string(weaponIndex) + " skill-holder slot " +
                              std::to_string(skillHolderIndex));
    }
    return inRange;
}

void TriggerManager::PlayerEquipmentManagerCardPackage(int holderIndex, const std::string& cardId) {
    PropertyHolder* holder = HolderOf(holderIndex);
    if (!holder) return;
    // Every peer reads the same message and the same room deck, so all ignore a forged id alike.
    const std::vector<std::string> deck = CardIdsAt(LevelServices::Get().NewCardPackage(holderIndex));
    // Packages taken from a bottle are looked up separately: DreamPlayerSetRewardIndex records
    // them for any holder, but it calls DreamChooseNewCardPackage, which writes the deck, only for
    // the local player.
    const auto chosen = dreamChosenPackages.find(holderIndex);
    // A card's id may carry a level, so it is matched by containing the package's id. Empty
    // package ids are skipped because an empty text is found in every string.
    const bool dreamChosen = chosen != dreamChosenPackages.end() &&
                             std::any_of(chosen->second.begin(), chosen->second.end(),
                                         [&cardId](const std::string& package) { return !package.empty() && cardId.find(package) != std::string::npos; });
    const bool inDeck = dreamChosen || std::find(deck.begin(), deck.end(), cardId) != deck.end();
    if (!config::CardConfig::Current().TryGet(cardId) || !inDeck) {
        engine::Logger::Error("card activation ignored: player " + std::to_string(holderIndex) + " has no card " + cardId +
                              " in the run's deck");
        return;
    }
    ApplyCardPackageCard(*holder, LevelServices::Get().PlayerDataDic(holderIndex), cardId);
}

// Gives a card without asking whether it is in the player's deck, unlike
// PlayerEquipmentManagerCardPackage; only its existence in the card table is tested.
void TriggerManager::GiveCardPackage(int holderIndex, const std::string& cardId) {
    PropertyHolder* holder = HolderOf(holderIndex);
    if (!holder) return;
    if (!config::CardConfig::Current().TryGet(cardId)) {
        engine::Logger::Error("card " + cardId + " 不存在");
        return;
    }
    ApplyCardPackageCard(*holder, LevelServices::Get().PlayerDataDic(holderIndex), cardId);
}

void TriggerManager::AwaitCardRewardOnHide(const std::string& row, const std::map<int, std::vector<SelectRewardItemData>>& offers) {
    // Real-time frames, UI only: the simulation does not wait for the panel.
    auto handle = std::make_shared<int>(-1);
    // The callback has to remove its own timer, whose id is known only after SetTimer returns, so
    // the id sits in a shared integer that both sides can reach.
    engine::Ref<TriggerManager> self(this);
    *handle = core::VessaTimerManager::Instance().SetTimer(
        [self, handle, row, offers] {
            LevelServices& services = LevelServices::Get();
            // Tries again at each interval until the settings panel has appeared. If the manager
            // is gone it goes on instead, so that the timer is removed and does not repeat for
            // ever.
            if (self.Get() && !services.HasSettingPanel()) return;
            core::VessaTimerManager::Instance().RemoveTimer(*handle);
            if (!self.Get()) return;
            services.HideSettingPanel();
            // Shows the row and offers copied when the wait began, whatever has happened to the
            // manager's own lists since.
            services.ShowCardRewards(row, offers);
        },
        kAwaitPanelInterval, 0, kAwaitPanelInterval);
}

int TriggerManager::RewardCardIndex(int holderIndex) const {
    const auto choice = holderSelectCardRewardDic.find(holderIndex);
    const auto offers = holderRewardDic.find(holderIndex);
    // Covers a player who has not chosen, one recorded with -1 and one whose offers have been
    // cleared or have become shorter.
    if (choice == holderSelectCardRewardDic.end() || offers == holderRewardDic.end() || choice->second < 0 ||
        static_cast<std::size_t>(choice->second) >= offers->second.size()) {
        return -1;
    }
    const Item& item = offers->second[static_cast<std::size_t>(choice->second)];
    // Only a card that AddCardPackage put in the list has a position to report; a type 3 item
    // drawn directly from the reward row gives -1 too.
    if (item.type != 3 || !item.isCardPackage) return -1;
    return config::CardConfig::Current().TryGetListIndex(item.config);
}

// ---- random-card bottles --------------------------------------------------------------------

void TriggerManager::QueueRandomCardBottle(int holderIndex, const std::string& bottleId) {
    if (bottleId.find("RandomCard") == std::string::npos) return;
    std::vector<std::string>& queue = dreamBottleDic[holderIndex];
    queue.push_back(bottleId + "_NewReward");
    // The front of the queue stays there while its offer is open, so a size of 1 means nothing was
    // being shown. A second and a third bottle wait until DreamPlayerSetRewardIndex takes the
    // front away.
    if (queue.size() == 1) DreamShowRewardNotification(queue.front(), holderIndex);
}

void TriggerManager::DreamShowRewardNotification(const std::string& key, int holderIndex) {
    if (key.empty()) return;
    if (const auto* players = TandemManager::Players()) {
        // Adds an empty list for players who have none and leaves existing offers as they are.
        for (const auto& player : *players) holderRewardDic[player->Id()];
    }
    const auto set = config::CardRewardRandomConfig::Current().Get(key);
    bool needRandomIndex = false;
    std::string used;
    std::vector<Item> drawn;
    if (set->RandomType != 0) {
        // The phantom flag is set for bottles, so items that match the player's current deck are
        // drawn again. Here a new row is drawn each time; for RandomType 0 the stored row is used
        // if there is one.
        drawn = GetRewardList(key, needRandomIndex, holderIndex, std::string(), true, used);
    } else {
        drawn = GetRewardList(key, needRandomIndex, holderIndex, localCardRewardRow, true, used);
    }
    localCardRewardRow = used;
    auto& list = holderRewardDic[holderIndex];
    list.insert(list.end(), drawn.begin(), drawn.end());
    PropertyHolder* holder = HolderOf(holderIndex);
    if (holder && holder->isLocalPlayerHolder) LevelServices::Get().ShowBottleCardRewards(list);
}

void TriggerManager::DreamPlayerSetRewardIndex(int holderIndex, int index, int weaponIndex, int skillHolderIndex,
                                               bool isChangeToNextScene) {
    PropertyHolder* holder = HolderOf(holderIndex);
    const auto it = holderRewardDic.find(holderIndex);
    if (!holder || DreamholderSelectCardRewardDic.count(holderIndex) != 0 || it == holderRewardDic.end()) return;
    if (index != -1 && !RewardChoiceInRange(holderIndex, index, weaponIndex, skillHolderIndex)) return;
    DreamholderSelectCardRewardDic[holderIndex] = index;
    if (index == -1) return;
    LevelServices& services = LevelServices::Get();
    core::EventDispatcher::Instance().Dispatcher("GameEventOnPlayerSelectReward", holderIndex, index);
    // Taken as a copy because the map entry it comes from is erased further down.
    const Item item = it->second[static_cast<std::size_t>(index)];
    if (item.type == 2) {
        const auto& row = config::GoldConfig::Current().Get(item.config);
        // Only gold rows of type 0 pay out, and the amount goes both to the holder's money and to
        // the player's gold count.
        if (row->Type == 0) {
            holder->SetMoney(holder->money() + row->Money);
            services.AddGoldCount(holderIndex, row->Money);
        }
    } else if (item.type == 3) {
        services.ApplyReward(*holder, item, 0);
    } else if (item.type == 7) {
        // Recorded on every peer that runs this choice, before the local player's cards are
        // announced, because PlayerEquipmentManagerCardPackage checks the resulting messages
        // against it.
        dreamChosenPackages[holderIndex].push_back(item.config);
        if (holder->isLocalPlayerHolder) DreamChooseNewCardPackage(holderIndex, item.config);
    }
    // The next bottle's draw appends to this player's list, so the answered offers have to go
    // first, or its indices would start after the old ones.
    holderRewardDic.erase(holderIndex);
    if (!isChangeToNextScene && holder->isLocalPlayerHolder) services.HideRewardPanel();
    auto queue = dreamBottleDic.find(holderIndex);
    if (queue == dreamBottleDic.end()) return;
    // The front is the bottle that has just been answered.
    if (!queue->second.empty()) queue->second.erase(queue->second.begin());
    if (queue->second.empty()) {
        dreamBottleDic.erase(queue);
        return;
    }
    engine::Ref<TriggerManager> self(this);
    TandemManager::Timer()->SetTimer(
        [self, holderIndex](int) {
            TriggerManager* m = self.Get();
            if (!m) return;
            // The queue is looked up again after the half second, since it may have changed or
            // gone in the meantime.
            const auto q = m->dreamBottleDic.find(holderIndex);
            if (q != m->dreamBottleDic.end() && !q->second.empty()) m->DreamShowRewardNotification(q->second.front(), holderIndex);
        },
        FP::Half);
}

// Adds a package to the local player's deck. The deck is stored as card-table positions, so it is
// turned into ids, the new one is added, each is given its level and the result is turned back
// into positions.
void TriggerManager::DreamChooseNewCardPackage(int holderIndex, const std::string& packageId) {
    LevelServices& services = LevelServices::Get();
    services.SetNewCardPackageMode();
    const auto& cards = config::CardConfig::Current();
    std::vector<std::string> ids = CardIdsAt(services.NewCardPackage(holderIndex));
    ids.push_back(packageId);
    std::vector<int> rows;
    for (const std::string& id : ids) {
        const std::string levelled = services.CardIdWithLevel(id);
        const int row = cards.TryGetListIndex(levelled);
        // A position of -1 would make every later draw of the player's packages throw.
        if (row < 0) engine::Logger::Error("CardConfig 找不到 " + levelled);
        else rows.push_back(row);
    }
    services.SetPlayerNewCardPackage(holderIndex, rows);
    IInputDevice* device = InputServices::Get().Device();
    // Reads the deck back after storing it, so the ids announced below carry their levels. Only
    // those that contain the new package's id are sent; the older cards have had their turn.
    for (const std::string& id : CardIdsAt(services.NewCardPackage(holderIndex))) {
        if (id.find(packageId) == std::string::npos) continue;
        // Every peer gives the card from this player's input.
        if (device) {
            // Before the first tick the message is placed on tick 1, as the tick number is kept
            // from falling below that.
            device->SetOtherMessage(std::max(1, TandemManager::Ticks()),
                                    GetOtherMessage(OtherMessageKeyValue::EquipmentManagerCardPackage, id));
        }
        // Raised even when there is no input device, so local listeners hear of the card although
        // no message goes out.
        core::EventDispatcher::Instance().Dispatcher(kCardActiveEvent, id);
    }
}

}  // namespace battle::level
