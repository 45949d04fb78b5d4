// The level-end card rewards of the trigger manager: the offers drawn for every player when the
// party leaves through the gate or the level times out, and the choices that come back through
// each player's synced input (or the count-down), after which the room moves on.
#include <algorithm>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/LevelServices.h"
#include "battle/level/SerializeData.h"
#include "battle/level/TriggerManager.h"
#include "config/cards/CardRewardRules.h"
#include "config/tables/CardRewardConfig.h"
#include "config/tables/CardRewardRandomConfig.h"
#include "core/events/EventDispatcher.h"
#include "platform/engine/Logger.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::level {

using sim::FP;
using sim::TandemManager;

namespace {

std::vector<TriggerManager::SelectRewardItemData> DrawOffers(const std::string& rowId, int characterIndex) {
    const auto row = config::CardRewardConfig::Current().Get(rowId);
    std::vector<TriggerManager::SelectRewardItemData> out;
    for (const config::RewardOffer& o : config::DrawRewardOffers(config::MergeCharacterAddition(*row, characterIndex))) {
        out.push_back({o.itemType, o.config, o.canSeeType, false});
    }
    return out;
}

}  // namespace

void TriggerManager::ShowRewardNotification(ChangeSceneType type) {
    LevelServices& services = LevelServices::Get();
    std::string key;
    if (const auto* scene = GetComponent<SceneSerializeData>()) {
        key = scene->FindValue(std::string(ChangeSceneTypeName(type)) + "RewardRandom").value_or("");
    }
    if (key.empty()) {
        MasterClientChangeToNextScene(true);
        return;
    }
    const auto* players = TandemManager::Players();
    std::vector<int> holders;
    if (players) {
        for (const auto& player : *players) {
            if (PropertyHolder* h = PropertyManager::Instance().GetHolder(player->Id())) {
                h->SetDisappear(true);
                holders.push_back(h->index);
            }
        }
    }
    holderRewardDic.clear();
    for (int h : holders) holderRewardDic[h];
    const auto set = config::CardRewardRandomConfig::Current().Get(key);
    localCardRewardRow.clear();
    for (auto& [holder, list] : holderRewardDic) {
        // RandomType 0: the row drawn for the first player serves everybody.
        const std::string rowId =
            set->RandomType == 0 && !localCardRewardRow.empty() ? localCardRewardRow : config::DrawRewardList(*set);
        if (localCardRewardRow.empty()) localCardRewardRow = rowId;
        list = DrawOffers(rowId, services.CharacterIndexOf(holder));
    }
    services.ShowCardRewards(localCardRewardRow, holderRewardDic);

    engine::Ref<TriggerManager> self(this);
    if (holders.size() > 1) {
        TandemManager::Timer()->SetTimer(
            [self](int) {
                TriggerManager* m = self.Get();
                if (!m) return;
                const auto dic = m->holderRewardDic;
                for (const auto& [holder, list] : dic) m->PlayerSetRewardIndex(holder, 0, true);
            },
            CardRewardCountTime());
    }
    for (const auto& [holder, list] : std::map(holderRewardDic)) {
        if (list.empty()) PlayerSetRewardIndex(holder, -1, true);
    }
}

void TriggerManager::PlayerSetRewardIndex(int holderIndex, int index, bool isChangeToNextScene) {
    PropertyHolder* holder = PropertyManager::Instance().GetHolder(holderIndex);
    if (!holder) {
        engine::Logger::Error("holedr==null 2670");
        return;
    }
    if (holderSelectCardRewardDic.count(holderIndex) != 0) return;
    holderSelectCardRewardDic[holderIndex] = index;
    if (index != -1) {
        const auto it = holderRewardDic.find(holderIndex);
        if (it == holderRewardDic.end() || it->second.empty()) {
            engine::Logger::Error("HolderDicNull");
            holderSelectCardRewardDic[holderIndex] = -1;
            return;
        }
        core::EventDispatcher::Instance().Dispatcher("GameEventOnPlayerSelectReward", holderIndex, index);
        if (index < 0 || static_cast<std::size_t>(index) >= it->second.size()) {
            engine::Logger::Error("data==null 2696");
        } else {
            LevelServices::Get().ApplyReward(*holder, it->second[static_cast<std::size_t>(index)]);
        }
    }
    const std::size_t players = TandemManager::Players() ? TandemManager::Players()->size() : 1;
    if (holderSelectCardRewardDic.size() == players && isChangeToNextScene) {
        engine::Ref<TriggerManager> self(this);
        TandemManager::Timer()->SetTimer(
            [self](int) {
                if (TriggerManager* m = self.Get()) m->MasterClientChangeToNextScene(true);
            },
            FP(2));
    }
}

}  // namespace battle::level
