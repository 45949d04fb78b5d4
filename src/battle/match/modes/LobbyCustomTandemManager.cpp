#include "battle/match/modes/LobbyCustomTandemManager.h"

#include <algorithm>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/LevelManager.h"
#include "battle/mapeditor/MapEditorPrefabInit.h"
#include "battle/match/records/RecordUploadStart.h"
#include "config/tables/CardConfig.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "core/timers/VessaTimerManager.h"
#include "config/tables/SkinConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "player/rules/TalentUtil.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/SimulationServerCommunicator.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"

namespace match {
namespace {

player::UserDataManager& Account() { return player::UserDataManager::Instance(); }

std::string Joined(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
    return out;
}

}  // namespace

std::string LobbyServices::ChosenHero() { return Account().GetCharacterCurSkin(); }

player::UserData& LobbyCustomTandemManager::Data() { return accountData ? *accountData : Account().mutableData(); }

LobbyServices& LobbyCustomTandemManager::Lobby() {
    static LobbyServices defaults;
    return lobbyServices ? *lobbyServices : defaults;
}

void LobbyCustomTandemManager::Awake() {
    Lobby().RefreshActors();
    if (!BaseCreation()) return;
    // The lockstep runs locally: every raised event comes back on the next frame.
    if (!GetGameObject().GetComponent<sim::SimulationServerCommunicator>()) {
        GetGameObject().AddComponent<sim::MySimulationServerCommunicator>();
    }
    Lobby().SetLobbyScene(true);
    battle::level::LevelManager::Instance().IsNeedCalculate = false;
    if (!Data().isFinishGuide) Lobby().OpenGuide({-1});
    if (tandemManager) tandemManager->customReadyBeforeTandem = [] { return CustomReadyBeforeTandem(); };
    RemoveChosenHeroDouble();
    auto& events = core::EventDispatcher::Instance();
    listeners_.emplace_back("GameEventOnWeaponChange", events.AddListener("GameEventOnWeaponChange", [this](const core::EventArgs&) {
        OnLocalPlayerWeaponChange();
    }));
    listeners_.emplace_back("GameEventOnPickUpPotion",
                            events.AddListener<battle::PropertyHolder*, std::string>(
                                "GameEventOnPickUpPotion",
                                [this](battle::PropertyHolder*, const std::string& bottle) { OnLocalPlayerPotionChange(bottle); }));
    CheckRecordUploadsInLobby();
}

void LobbyCustomTandemManager::RemoveChosenHeroDouble() {
    engine::GameObject* npcs = GetWorld().Find("NPCCharacter");
    if (!npcs) return;
    const std::string wanted = "NPC" + Lobby().ChosenHero();
    for (engine::GameObject* child : npcs->Children()) {
        const auto* init = child ? child->GetComponent<battle::mapeditor::MapEditorPrefabInit>() : nullptr;
        if (!init || init->prefabInitId != wanted) continue;
        child->SetActive(false);
        GetWorld().Destroy(*child);
        return;
    }
}

void LobbyCustomTandemManager::CleanOnTrueDestroy() {
    CustomTandemManager::CleanOnTrueDestroy();
    for (const auto& [name, handle] : listeners_) core::EventDispatcher::Instance().RemoveListener(name, handle);
    listeners_.clear();
}

void LobbyCustomTandemManager::CheckType() {
    auto state = std::make_shared<net::C2S_PlaySceneState>();
    state->uid = Services().LocalUserId();
    state->type = 0;
    Services().Send(state);
}

void LobbyCustomTandemManager::OnServerGameStarted() {
    CustomTandemManager::OnServerGameStarted();
    Lobby().InitReconnectOffers();
    ShowNewUnlocks();
    if (!Data().unlockItemSet.contains(static_cast<int>(UnlockCode::Pets))) Lobby().ClosePetPortal();
    if (Lobby().GuideOverlayOpen()) {
        Lobby().ShowAnnouncementWhenGuideCloses();
    } else {
        ShowAnnouncement();
    }
}

void LobbyCustomTandemManager::ShowNewUnlocks() {
    std::vector<int>& unlocks = Data().newUnlockItem;
    if (unlocks.empty()) return;
    std::vector<std::string> items;
    std::vector<int> guideSteps;
    for (int code : unlocks) {
        if (code == static_cast<int>(UnlockCode::DollMachine)) continue;
        items.push_back("UnlockItem" + std::to_string(code));
        switch (static_cast<UnlockCode>(code)) {
            case UnlockCode::Achievement:
            case UnlockCode::Tower:
            case UnlockCode::CardBox:
            case UnlockCode::NewHunter:
            case UnlockCode::ShipEffect:
            case UnlockCode::Privilege: guideSteps.push_back(code); break;
            default: break;
        }
    }
    // A new hunter's own guide step comes first: then no treasure popup.
    if (!items.empty() && (guideSteps.empty() || guideSteps.front() != static_cast<int>(UnlockCode::NewHunter))) {
        if (sim::SyncTimer* timer = sim::TandemManager::Timer()) {
            timer->SetTimer([items](int) { Lobby().ShowUnlockTreasures(items); }, sim::FP::Half);
        }
    }
    auto shown = std::make_shared<net::C2S_ShowUnlockItem>();
    shown->uid = Services().LocalUserId();
    shown->itemData = unlocks;
    Services().Send(shown);
    unlocks.clear();
    if (!guideSteps.empty()) {
        core::VessaTimerManager::Instance().SetTimer([guideSteps] { Lobby().OpenGuide(guideSteps); }, 1.0f);
    }
}

void LobbyCustomTandemManager::ShowAnnouncement() {
    const std::shared_ptr<net::S2C_AnnouncementData>& note = Data().announcementData;
    if (note && note->content && !note->content->empty()) {
        bool show = true;
        const std::string uid = Services().LocalUserId();
        if (!note->isAlwaysShow) {
            const int seen = core::PlayerPrefsManager::GetPlayerPrefs<int>(core::PlayerPrefsKey::ServerAnnouncement, 0, false, uid);
            show = note->index != 0 && note->index != seen;
            if (show && note->isCanClose) core::PlayerPrefsManager::SavePlayerPrefs(core::PlayerPrefsKey::ServerAnnouncement, note->index, uid);
        }
        if (show) Lobby().ShowWarning(Lobby().Translate("公告"), *note->content, note->isCanClose, !note->isCanClose);
    }
    Lobby().StartVersionCheck();
}

std::string LobbyCustomTandemManager::WeaponReport(const LobbyWeapon& main, const std::vector<LobbyWeapon>& extras,
                                                   const std::string& baseWeapon) {
    const auto text = [&baseWeapon](const LobbyWeapon& w) { return w.name == baseWeapon ? std::string("1^") : w.name + "^" + w.skinRowId; };
    std::vector<std::string> others;
    for (const LobbyWeapon& w : extras) others.push_back(text(w));
    return text(main) + "$" + Joined(others, "%");
}

void LobbyCustomTandemManager::OnLocalPlayerWeaponChange() {
    const std::vector<LobbyWeapon> extras = Lobby().ExtraWeapons();
    const std::optional<LobbyWeapon> main = Lobby().MainWeapon();
    if (extras.empty() || !main) return;
    const auto row = Account().GetCharacterCurPropertyConfig();
    const std::string report = WeaponReport(*main, extras, row ? row->BaseWeapon : std::string());
    Data().weaponSerialize = report;
    auto message = std::make_shared<net::C2S_PlayerWeaponSerialize>();
    message->uid = Services().LocalUserId();
    message->weaponSerialize = report;
    Services().Send(message);
}

void LobbyCustomTandemManager::OnLocalPlayerPotionChange(const std::string& bottleId) {
    const auto& forged = Data().potionlist;
    if (std::find(forged.begin(), forged.end(), bottleId) == forged.end()) {
        engine::Logger::Info("不是锻造出来的药水");
        return;
    }
    auto message = std::make_shared<net::C2S_PlayerPotionSerialize>();
    message->uid = Services().LocalUserId();
    message->PotionSerialize = bottleId;
    Services().Send(message);
}

std::vector<int32_t> LobbyCustomTandemManager::GetRoomCustomDataFactor(int) { return {}; }
bool LobbyCustomTandemManager::AutoAddComponent() { return false; }

battle::PropertyRowPtr LobbyCustomTandemManager::GetPlayerProerptyConfig(int ownerId) {
    if (ownerId == 0) return nullptr;
    return Account().GetCharacterCurPropertyConfig();
}

std::string LobbyCustomTandemManager::GetPlayerPrefabName(int) { return Lobby().ChosenHero(); }

battle::PropertyRowPtr LobbyCustomTandemManager::GetTalent(battle::PropertyRowPtr row, int,
                                                           std::optional<std::vector<battle::AdditionRowPtr>>& additionRowList) {
    additionRowList.emplace();
    if (!row) return row;
    player::MyRoleData* role = Account().GetRole(player::TalentUtil::NormalizePropertyConfig(row->ID));
    if (!role) return row;
    role->GetStrengthenAdditionList(*additionRowList);
    return Services().ApplyTalents(row, *role, *additionRowList);
}

std::shared_ptr<player::MyPetData> LobbyCustomTandemManager::WornPet() const {
    for (const auto& pet : Data().petDataArray) {
        if (pet && pet->iswear) return pet;
    }
    return nullptr;
}

battle::PropertyRowPtr LobbyCustomTandemManager::GetPet(battle::PropertyRowPtr row, bool isPet, int,
                                                        std::vector<battle::AdditionRowPtr>& additionRowList) {
    additionRowList.clear();
    const auto pet = WornPet();
    if (!pet) return nullptr;
    return Services().ApplyPet(row, isPet, *pet, additionRowList);
}

battle::SkinRowPtr LobbyCustomTandemManager::GetPlayerSkin(int) {
    player::MyRoleData* role = Account().GetRole(Lobby().ChosenHero());
    if (!role || role->curSkin == 0) return nullptr;
    return config::SkinConfig::Current().Get(role->role.value_or("") + std::to_string(role->curSkin));
}

CardRowPtr LobbyCustomTandemManager::GetPlayerWearAchievement(int) {
    const auto& worn = Data().curWearAchievementRow;
    if (!worn || worn->cardConfig.empty()) return nullptr;
    return config::CardConfig::Current().Get(worn->cardConfig);
}

std::string LobbyCustomTandemManager::GetPlayerWeapon(int) { return Data().weaponSerialize; }

std::shared_ptr<player::MyPetData> LobbyCustomTandemManager::GetMyPet(int id) {
    battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
    if (!local || !local->owner || local->owner->id != id) return nullptr;
    return WornPet();
}

std::string LobbyCustomTandemManager::GetPlayerForginBottle(int) { return Joined(Data().CurPotion, "%"); }

std::string LobbyCustomTandemManager::GetPlayerOutEffect(int) {
    const std::string& effect = Data().CurOutEffect;
    return effect.empty() ? std::string("0") : effect;
}

net::StringArray LobbyCustomTandemManager::GetPlayerShipEffect(int) {
    std::vector<net::String> effects;
    for (const std::string& e : Data().CurShipEffect) effects.emplace_back(e);
    return effects;
}
const battle::PlayerDataMap* LobbyCustomTandemManager::GetPlayerDataDic(int) {
    emptyData_.clear();
    return &emptyData_;
}
sim::PlayerConnection LobbyCustomTandemManager::GetPlayerConnection(int) { return sim::PlayerConnection::Normal; }
std::string LobbyCustomTandemManager::GetPlayerAIBehaviour(int) { return kPlayerTree; }
net::String LobbyCustomTandemManager::GetPlayerName(int) { return Lobby().LocalPlayerName(); }

}  // namespace match
