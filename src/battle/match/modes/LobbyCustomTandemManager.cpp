/*
 * Runs the lobby on an in-process lockstep: it answers the per-player queries from the account,
 * swaps the hero the player walks as, and greets the player with unlocks and announcements. Awake
 * installs the communicator and the listeners, OnServerGameStarted shows the greetings, and
 * CleanOnTrueDestroy takes back the announcement and the listeners. A hero swap is a chain of
 * lockstep timers that finds its objects again through Refs, because they may be gone when a timer
 * fires. Calls beyond the scene go through Lobby(), and most account fields are read through
 * Data().
 */
#include "battle/match/modes/LobbyCustomTandemManager.h"

#include <algorithm>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/LevelManager.h"
#include "battle/level/LevelObjects.h"
#include "battle/levelobjects/PickUpController.h"
#include "battle/match/modes/LobbyTriggerManager.h"
#include "battle/match/modes/LobbyVersionCheck.h"
#include "startup/boot/Driver.h"
#include "core/text/StringFormat.h"
#include "battle/mapeditor/MapEditorPrefabInit.h"
#include "battle/match/records/RecordUploadStart.h"
#include "config/tables/CardConfig.h"
#include "config/tables/PetConfig.h"
#include "config/tables/PrefabInitConfig.h"
#include "config/tables/SkillConfig.h"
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
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace match {
namespace {

player::UserDataManager& Account() { return player::UserDataManager::Instance(); }

// The separator stands only between items: "a" and "b" with "%" give "a%b", and an empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
    return out;
}

}  // namespace

std::string LobbyServices::ChosenHero() { return Account().GetCharacterCurSkin(); }
void LobbyServices::SetChosenHero(const std::string& hero) { Account().SetUserChooseHero(hero); }
int LobbyServices::RoleLevel(const std::string& hero) { return Account().GetRoleLevel(hero); }

void LobbyServices::StartVersionCheck() {
    if (boot::Driver::VersionUrl.empty()) return;
    // The check lives as a component on the lobby's own object, so nothing starts when the current
    // manager is not a lobby.
    if (LobbyCustomTandemManager* lobby = LobbyCustomTandemManager::Current()) lobby->GetGameObject().AddComponent<LobbyVersionCheck>();
}

const engine::GameObject* LobbyServices::LoadTemplate(const std::string& name) {
    // A template that fails to load becomes a log entry and null. Both users in this file test for
    // null, so a hero swap goes on without the object that could not be made.
    try {
        return &engine::World::Current().LoadTemplate(name);
    } catch (const std::exception& e) {
        engine::Logger::Error("lobby: template '" + name + "' did not load: " + e.what());
        return nullptr;
    }
}

player::UserData& LobbyCustomTandemManager::Data() {
    // A directly set accountData wins, then the data of accountStore, then the process-wide
    // account. Reads made through Account(), such as GetRole, do not follow this choice.
    if (accountData) return *accountData;
    return accountStore ? accountStore->mutableData() : Account().mutableData();
}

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
    // The hook captures nothing, so it holds no pointer to this manager.
    if (tandemManager) tandemManager->customReadyBeforeTandem = [] { return CustomReadyBeforeTandem(); };
    // The chosen hero is walked by the player, so the statue of the same hero has to leave the
    // scene.
    RemoveChosenHeroDouble();
    auto& events = core::EventDispatcher::Instance();
    // The lambdas capture this, so each handle is kept with its event name: CleanOnTrueDestroy
    // needs both to remove the listener.
    listeners_.emplace_back("GameEventOnWeaponChange", events.AddListener("GameEventOnWeaponChange", [this](const core::EventArgs&) {
        OnLocalPlayerWeaponChange();
    }));
    listeners_.emplace_back("GameEventOnPickUpPotion",
                            events.AddListener<battle::PropertyHolder*, std::string>(
                                "GameEventOnPickUpPotion",
                                [this](battle::PropertyHolder*, const std::string& bottle) { OnLocalPlayerPotionChange(bottle); }));
    CheckRecordUploadsInLobby();
}

// ---- hero swaps ----

namespace {

// The lobby's statue and blink times: the scene's trigger manager's, else its defaults.
struct SwapTimes {
    // Each time is one half when the scene has no LobbyTriggerManager.
    sim::FP closeEyes = sim::FP::Half, eyeDelayOpen = sim::FP::Half, openEyes = sim::FP::Half;
};
SwapTimes Times() {
    SwapTimes t;
    if (const LobbyTriggerManager* m = LobbyTriggerManager::Current()) {
        t.closeEyes = m->CloseEyesTime;
        t.eyeDelayOpen = m->EyeDelayOpenTime;
        t.openEyes = m->OpenEyesTime;
    }
    return t;
}

}  // namespace

// Null when there is no manager or when the current one is of another kind, such as the guide's.
LobbyCustomTandemManager* LobbyCustomTandemManager::Current() { return dynamic_cast<LobbyCustomTandemManager*>(instance); }

void LobbyCustomTandemManager::After(sim::FP delay, std::function<void()> action) {
    // Without a lockstep timer the action is dropped, not run at once.
    if (sim::SyncTimer* timer = sim::TandemManager::Timer()) timer->SetTimer([action = std::move(action)](int) { action(); }, delay);
}

namespace {

// Whether a holder of that property row is what a pet's summon skill makes: each pet row's summon
// skill names the templates it makes, and their rows the property rows.
bool IsPetPropertyRow(const std::string& rowId) {
    // The path is pet row, its SkillConfig, the skill's CreatePrefabName list, then each
    // template's Value1, which is compared with the given row id. Rows missing along the way are
    // skipped.
    for (const auto& pet : config::PetConfig::Current().rowList()) {
        const auto skill = pet ? config::SkillConfig::Current().TryGet(pet->SkillConfig) : nullptr;
        if (!skill || !skill->CreatePrefabName) continue;
        for (const std::string& name : *skill->CreatePrefabName) {
            const auto made = config::PrefabInitConfig::Current().TryGet(name);
            if (made && made->Value1 == rowId) return true;
        }
    }
    return false;
}

}  // namespace

std::vector<battle::PropertyHolder*> LobbyCustomTandemManager::PetsOf(const battle::PropertyHolder& owner) {
    std::vector<battle::PropertyHolder*> pets;
    // Finds pets in two states: those that already count as pets and target the owner, and those
    // that do not count as pets yet but belong to the owner's index and carry a summoned pet's
    // property row. An owner index of 0 is excluded from the second test, since it would match
    // holders whose belongPlayerHolderIndex is 0 as well.
    for (const auto& [index, ref] : battle::PropertyManager::Instance().propertyDic()) {
        battle::PropertyHolder* h = ref.Get();
        if (!h || h == &owner) continue;
        const bool following = h->isPet() && h->targetHolder.Get() == &owner;
        const bool coming = !h->isPet() && owner.index != 0 && h->belongPlayerHolderIndex == owner.index && IsPetPropertyRow(h->propertyConfigId);
        if (following || coming) pets.push_back(h);
    }
    return pets;
}

void LobbyCustomTandemManager::DestroyPetsOf(const battle::PropertyHolder& owner) {
    // The pets are gathered before the first is destroyed, so propertyDic is not walked while
    // destruction may change it. The last one found goes first.
    std::vector<battle::PropertyHolder*> pets = PetsOf(owner);
    for (auto it = pets.rbegin(); it != pets.rend(); ++it) (*it)->DestroyPropertyImmediately(false, false);
}

bool LobbyCustomTandemManager::IsRoleLocked(const std::string& hero) {
    // A level of -1 marks a hero the account does not have; level 0 already counts as unlocked.
    return Lobby().RoleLevel(hero) == -1;
}

// Blocks or frees a character in three places: its input controller, the holder's own flag and its
// pick-up controller. The first and last are optional. A hold stays until a second call with
// false, so whoever holds a character that lives on must also arrange the release.
void LobbyCustomTandemManager::HoldCharacter(battle::PropertyHolder& holder, bool hold) {
    if (battle::ICharacterInput* input = holder.inputController()) input->SetCanBaseOperationInput(!hold);
    holder.canBaseOperationInput = !hold;
    if (auto* pickUp = holder.GetGameObject().GetComponent<battle::level::BasePickUpController>()) pickUp->canPickUp = !hold;
}

engine::GameObject* LobbyCustomTandemManager::SpawnLocalHero(const std::string& hero, const sim::TDVector2& at) {
    sim::TandemManager* lockstep = sim::TandemManager::Instance();
    const engine::GameObject* original = lockstep ? Lobby().LoadTemplate(core::Format(kPlayerPrefab, hero)) : nullptr;
    if (!original) return nullptr;
    LobbyCustomTandemManager* lobby = Current();
    // The flag is up only during the instantiation, so code that runs inside it can tell that a
    // hero is being made. It goes down again even when nothing was made.
    if (lobby) lobby->isCreatingPlayer = true;
    engine::GameObject* made = lockstep->SyncedInstantiate2D(*original, at, sim::FP::Zero, sim::TandemManager::LocalPlayer());
    if (lobby) lobby->isCreatingPlayer = false;
    // The synced transform starts where the template's stood: the hero is made where it is asked.
    if (auto* t = made ? made->GetComponent<sim::TDTransform2D>() : nullptr) {
        t->SetPosition(at);
        t->SetRotation(sim::FP::Zero);
    }
    // Called after the transform is set, so the service finds the hero at its final place.
    if (made) Lobby().LocalHeroMade(*made);
    return made;
}

engine::GameObject* LobbyCustomTandemManager::SpawnLocalHeroHeld(const std::string& hero, const sim::TDVector2& at, sim::FP release) {
    engine::GameObject* made = SpawnLocalHero(hero, at);
    battle::PropertyHolder* h = made ? made->GetComponent<battle::PropertyHolder>() : nullptr;
    // An object without a property holder is returned unheld, and a failed spawn is returned as
    // null.
    if (!h) return made;
    HoldCharacter(*h, true);
    // The hero may be destroyed before the release is due, for example by another swap, so the
    // timer keeps a Ref and not the plain pointer.
    engine::Ref<battle::PropertyHolder> held(h);
    After(release, [held] {
        if (battle::PropertyHolder* x = held.Get()) HoldCharacter(*x, false);
    });
    return made;
}

void LobbyCustomTandemManager::ChangePlayer(const std::string& characterName, battle::PropertyHolder& holder,
                                            battle::PropertyHolder& beholder, bool boolRole) {
    (void)boolRole;  // the caller's concern: the pets are re-created once the account confirms them
    // A locked hero only brings up its popup; nothing has been held or changed at this point.
    // Otherwise the swap runs in steps. With the default times the old hero, its pets and the
    // statue go at 0.5, the new hero and the old hero's statue appear at 0.6, and the new hero can
    // move at 1.1.
    if (IsRoleLocked(characterName)) {
        LobbyTriggerManager::Popups().NewCharacter(characterName);
        return;
    }
    // No release is scheduled for this hold, because the first timer destroys the holder. The new
    // hero gets a hold of its own.
    HoldCharacter(holder, true);
    // Name and position are copied now: the first timer overwrites the chosen hero and destroys
    // the holder, and the second one still needs both values to place the statue.
    const std::string oldHero = Lobby().ChosenHero();
    const sim::TDVector2 oldAt = holder.pos();
    const SwapTimes times = Times();
    LobbyTriggerManager::Presentation().Blink(times.closeEyes, times.openEyes, times.eyeDelayOpen);
    engine::Ref<LobbyCustomTandemManager> self(this);
    engine::Ref<battle::PropertyHolder> character(&holder);
    engine::Ref<battle::PropertyHolder> npc(&beholder);
    After(times.closeEyes, [self, character, npc, characterName, oldHero, oldAt, times] {
        LobbyCustomTandemManager* m = self.Get();
        if (!m) return;
        // The account must name the new hero before the spawn, since GetPlayerPrefabName and
        // GetPlayerSkin answer from the chosen hero.
        Lobby().SetChosenHero(characterName);
        m->isPlayerChangeCharacter = true;
        battle::PropertyHolder* double_ = npc.Get();
        // The new hero takes the statue's place; if the statue has vanished meanwhile, it appears
        // where the old hero stood.
        const sim::TDVector2 npcAt = double_ ? double_->pos() : oldAt;
        if (battle::PropertyHolder* h = character.Get()) {
            // The pets go before their owner, because PetsOf recognizes them by comparing them
            // with the living holder.
            DestroyPetsOf(*h);
            h->DestroyPropertyImmediately(false, false);
        }
        if (double_) double_->DestroyPropertyImmediately(false, false);
        m->Services().ResetInput();
        // The tenth is divided in fixed point, so no floating-point value enters simulation time.
        After(sim::FP::One / sim::FP(10), [self, characterName, oldHero, oldAt, npcAt, times] {
            if (!self.Get()) return;
            SpawnLocalHeroHeld(characterName, npcAt, times.eyeDelayOpen);
            Lobby().DestroyLooseBaseWeapons();
            // The old hero comes back as a statue where it last stood: "BloodMage" becomes
            // "NPCBloodMage". RemoveChosenHeroDouble relies on the same prefix.
            const std::string npcName = "NPC" + oldHero;
            if (const engine::GameObject* original = Lobby().LoadTemplate(npcName)) {
                battle::level::SyncedInstantiateNamed(*original, npcName, oldAt);
            }
        });
    });
}

int LobbyCustomTandemManager::GetHolderIndex(const std::string& npcName) {
    const battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
    for (const auto& [index, ref] : battle::PropertyManager::Instance().propertyDic()) {
        const battle::PropertyHolder* h = ref.Get();
        // A hero at level 0 has the bare name as its row: it is no double of itself.
        if (h == local) continue;
        if (h && h->propertyConfigRow && h->propertyConfigRow->ID == npcName) return index;
    }
    // Zero means that no holder was found, and AppleRecreateCharacter tests for it, so 0 must not
    // be a usable index here.
    return 0;
}

void LobbyCustomTandemManager::AppleRecreateCharacter(const std::string& role) {
    battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
    if (!local) return;
    // A substring test, because the row id can be longer than the bare hero name: "BloodMage" is
    // found in "BloodMage3". GetHolderIndex, in contrast, wants the whole id to be equal.
    const bool boolRole = local->propertyConfigRow && local->propertyConfigRow->ID.find(role) != std::string::npos;
    if (const int index = GetHolderIndex(role); index != 0) {
        if (battle::PropertyHolder* npc = battle::PropertyManager::Instance().GetHolder(index)) ChangePlayer(role, *local, *npc, boolRole);
    }
    // Requested whether or not a swap took place; resetPet carries it out later.
    if (boolRole) isResetPet = true;
}

void LobbyCustomTandemManager::resetPet() {
    if (!isResetPet) return;
    // Cleared before the work, so one request recreates the pets at most once, and it is used up
    // even when the scene has no trigger manager.
    isResetPet = false;
    if (LobbyTriggerManager* triggers = LobbyTriggerManager::Current()) triggers->RecreatePlayerPetHolder();
}

void LobbyCustomTandemManager::RemoveChosenHeroDouble() {
    engine::GameObject* npcs = GetWorld().Find("NPCCharacter");
    if (!npcs) return;
    const std::string wanted = "NPC" + Lobby().ChosenHero();
    for (engine::GameObject* child : npcs->Children()) {
        const auto* init = child ? child->GetComponent<battle::mapeditor::MapEditorPrefabInit>() : nullptr;
        if (!init || init->prefabInitId != wanted) continue;
        // Deactivated first, so the statue is out of play even if the destruction takes effect
        // later.
        child->SetActive(false);
        GetWorld().Destroy(*child);
        // Only the first match is removed, and leaving here also ends the walk over a child list
        // that the destruction may change.
        return;
    }
}

void LobbyCustomTandemManager::CleanOnTrueDestroy() {
    CustomTandemManager::CleanOnTrueDestroy();
    // An announcement that the lobby itself takes down does not count as read. If 3 was stored and
    // announcement 5 was shown, ShowAnnouncement saved 5; this puts 3 back, so 5 appears again on
    // the next visit. Nothing is restored when TakeDownWarning returns false or when no earlier
    // value was kept.
    if (announcement_ && Lobby().TakeDownWarning(announcement_->title, announcement_->content) && announcement_->seenBefore) {
        core::PlayerPrefsManager::SavePlayerPrefs(core::PlayerPrefsKey::ServerAnnouncement, *announcement_->seenBefore, announcement_->uid);
    }
    announcement_.reset();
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
    // The announcement would compete with an open guide overlay, so it is left to appear when the
    // guide closes.
    if (Lobby().GuideOverlayOpen()) {
        Lobby().ShowAnnouncementWhenGuideCloses();
    } else {
        ShowAnnouncement();
    }
    greetingsDecided_ = true;
}

void LobbyCustomTandemManager::ShowNewUnlocks() {
    std::vector<int>& unlocks = Data().newUnlockItem;
    if (unlocks.empty()) return;
    std::vector<std::string> items;
    std::vector<int> guideSteps;
    for (int code : unlocks) {
        // Left out of the popup and the guide steps, yet still reported to the server, because the
        // message below copies the whole list.
        if (code == static_cast<int>(UnlockCode::DollMachine)) continue;
        items.push_back("UnlockItem" + std::to_string(code));
        // Only these codes have a guide step; the others appear in the treasure popup alone.
        // Unlocking Pets and Tower gives two popup items and one guide step.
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
    // Copied before the list is cleared; the other way round the server would be told of nothing.
    // Clearing keeps the same unlocks from being shown again on the next start.
    shown->itemData = unlocks;
    Services().Send(shown);
    unlocks.clear();
    if (!guideSteps.empty()) {
        // Waits 1.0 on a timer outside the lockstep, against the popup's one half on the lockstep
        // timer.
        core::VessaTimerManager::Instance().SetTimer([guideSteps] { Lobby().OpenGuide(guideSteps); }, 1.0f);
    }
}

void LobbyCustomTandemManager::ShowAnnouncement() {
    const std::shared_ptr<net::S2C_AnnouncementData>& note = Data().announcementData;
    if (note && note->content && !note->content->empty()) {
        bool show = true;
        std::optional<int> seenBefore;
        const std::string uid = Services().LocalUserId();
        if (!note->isAlwaysShow) {
            const int seen = core::PlayerPrefsManager::GetPlayerPrefs<int>(core::PlayerPrefsKey::ServerAnnouncement, 0, false, uid);
            // An announcement that is not always shown needs an index other than 0 and other than
            // the stored one. With 3 stored, index 5 is shown and index 3 is not.
            show = note->index != 0 && note->index != seen;
            // Only a closable announcement is remembered. One that cannot be closed leaves the
            // stored index alone and so appears again next time.
            if (show && note->isCanClose) {
                core::PlayerPrefsManager::SavePlayerPrefs(core::PlayerPrefsKey::ServerAnnouncement, note->index, uid);
                seenBefore = seen;
            }
        }
        if (show) {
            const std::string title = Lobby().Translate("公告");
            // The login tells the server no language: a text that is a term shows in the one chosen.
            const std::string text = Lobby().Translate(*note->content);
            Lobby().ShowWarning(title, text, note->isCanClose, !note->isCanClose);
            // One that cannot be closed stays over every screen, as it is meant to.
            if (note->isCanClose) announcement_ = ShownAnnouncement{title, text, uid, seenBefore};
        }
    }
    // Runs whether or not an announcement was shown.
    Lobby().StartVersionCheck();
}

std::string LobbyCustomTandemManager::WeaponReport(const LobbyWeapon& main, const std::vector<LobbyWeapon>& extras,
                                                   const std::string& baseWeapon) {
    // The base weapon is written as "1^" without its name or skin, any other weapon as name, "^"
    // and skin row. A base main weapon with the extras Bow (skin 7) and Axe (skin 2) gives
    // "1^$Bow^7%Axe^2".
    const auto text = [&baseWeapon](const LobbyWeapon& w) { return w.name == baseWeapon ? std::string("1^") : w.name + "^" + w.skinRowId; };
    std::vector<std::string> others;
    for (const LobbyWeapon& w : extras) others.push_back(text(w));
    return text(main) + "$" + Joined(others, "%");
}

void LobbyCustomTandemManager::OnLocalPlayerWeaponChange() {
    const std::vector<LobbyWeapon> extras = Lobby().ExtraWeapons();
    const std::optional<LobbyWeapon> main = Lobby().MainWeapon();
    // Nothing is stored or sent until there is both a main weapon and at least one extra.
    if (extras.empty() || !main) return;
    const auto row = Account().GetCharacterCurPropertyConfig();
    const std::string report = WeaponReport(*main, extras, row ? row->BaseWeapon : std::string());
    // Kept locally as well, so GetPlayerWeapon answers with the new weapons without waiting for
    // the server.
    Data().weaponSerialize = report;
    auto message = std::make_shared<net::C2S_PlayerWeaponSerialize>();
    message->uid = Services().LocalUserId();
    message->weaponSerialize = report;
    Services().Send(message);
}

void LobbyCustomTandemManager::OnLocalPlayerPotionChange(const std::string& bottleId) {
    const auto& forged = Data().potionlist;
    // Only bottles on the account's potionlist are reported; picking up any other is logged and
    // otherwise ignored.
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
    // Owner 0 has no row. Every other id gets the account's current hero, whoever is asked about.
    if (ownerId == 0) return nullptr;
    return Account().GetCharacterCurPropertyConfig();
}

std::string LobbyCustomTandemManager::GetPlayerPrefabName(int) { return Lobby().ChosenHero(); }

battle::PropertyRowPtr LobbyCustomTandemManager::GetTalent(battle::PropertyRowPtr row, int,
                                                           std::optional<std::vector<battle::AdditionRowPtr>>& additionRowList) {
    // The caller gets a list in every case; it stays empty when the row or the role is missing,
    // and the row then comes back unchanged.
    additionRowList.emplace();
    if (!row) return row;
    player::MyRoleData* role = Account().GetRole(player::TalentUtil::NormalizePropertyConfig(row->ID));
    if (!role) return row;
    // The additions have to be in the list before ApplyTalents, which takes it together with the
    // row.
    role->GetStrengthenAdditionList(*additionRowList);
    return Services().ApplyTalents(row, *role, *additionRowList);
}

std::shared_ptr<player::MyPetData> LobbyCustomTandemManager::WornPet() const {
    // The first worn pet wins, and null entries are passed over.
    for (const auto& pet : Data().petDataArray) {
        if (pet && pet->iswear) return pet;
    }
    return nullptr;
}

battle::PropertyRowPtr LobbyCustomTandemManager::GetPet(battle::PropertyRowPtr row, bool isPet, int,
                                                        std::vector<battle::AdditionRowPtr>& additionRowList) {
    // Cleared before the early return, so a player without a pet is not left with additions from
    // an earlier call. Unlike GetTalent, that case answers null and not the row.
    additionRowList.clear();
    const auto pet = WornPet();
    if (!pet) return nullptr;
    return Services().ApplyPet(row, isPet, *pet, additionRowList);
}

battle::SkinRowPtr LobbyCustomTandemManager::GetPlayerSkin(int) {
    player::MyRoleData* role = Account().GetRole(Lobby().ChosenHero());
    // Skin 0 has no row of its own. Other skins are looked up by role name and number joined, so
    // "BloodMage" with skin 2 is "BloodMage2".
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
    // Only the local player's own id has a pet here; before that player exists every id gets null.
    if (!local || !local->owner || local->owner->id != id) return nullptr;
    return WornPet();
}

std::string LobbyCustomTandemManager::GetPlayerForginBottle(int) { return Joined(Data().CurPotion, "%"); }

std::string LobbyCustomTandemManager::GetPlayerOutEffect(int) {
    const std::string& effect = Data().CurOutEffect;
    // "0" stands for no effect, the same answer the guide gives.
    return effect.empty() ? std::string("0") : effect;
}

net::StringArray LobbyCustomTandemManager::GetPlayerShipEffect(int) {
    std::vector<net::String> effects;
    for (const std::string& e : Data().CurShipEffect) effects.emplace_back(e);
    return effects;
}
const battle::PlayerDataMap* LobbyCustomTandemManager::GetPlayerDataDic(int) {
    // Never null, unlike the guide's answer: the lobby carries no state, and an empty map says so.
    // The pointer is to a member, so it lasts only as long as this manager.
    emptyData_.clear();
    return &emptyData_;
}
// The communicator is in-process, so there is no connection state to look up.
sim::PlayerConnection LobbyCustomTandemManager::GetPlayerConnection(int) { return sim::PlayerConnection::Normal; }
std::string LobbyCustomTandemManager::GetPlayerAIBehaviour(int) { return kPlayerTree; }
net::String LobbyCustomTandemManager::GetPlayerName(int) { return Lobby().LocalPlayerName(); }

}  // namespace match
