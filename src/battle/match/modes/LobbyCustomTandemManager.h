#pragma once
// The lobby's battle-scene manager ("Lobby"): a small battle run locally by the lockstep (an
// in-process communicator, the local player alone) whose per-player data come from the local
// account instead of the room. It sets the lobby up (no level scaling, the guide overlay for an
// unfinished guide, the ready check, the chosen hero's double removed), checks the record
// uploads, announces the lobby to the game server and reports weapon and potion changes.
//
// Hero swap at a double (ChangePlayer): the character is held, the screen blinks, and when the
// eyes are closed the double's hero becomes the chosen one, the character, the double and the
// character's pets go, and 0.1 s later the new hero stands where the double stood (held until the
// blink opens) while the previous hero's double appears where the character stood. All on
// simulation-time timers, as every swap of the lobby.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/match/CustomTandemManager.h"
#include "core/events/EventDispatcher.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace player {
struct UserData;
class UserDataManager;
}
namespace engine {
class GameObject;
}

namespace match {

// One carried weapon as the weapon report writes it.
struct LobbyWeapon {
    std::string name;
    std::string skinRowId;  // empty without a weapon skin
};

// What the lobby reaches above the battle scene.
class LobbyServices {
public:
    virtual ~LobbyServices() = default;
    virtual void RefreshActors() {}
    virtual void SetLobbyScene(bool inLobby) { (void)inLobby; }
    virtual void OpenGuide(const std::vector<int>& steps) { (void)steps; }
    // The room client's local player name.
    [[nodiscard]] virtual std::string LocalPlayerName() { return {}; }
    // The account's chosen hero.
    [[nodiscard]] virtual std::string ChosenHero();
    // The local character's main weapon and extra weapons (nothing without a character).
    [[nodiscard]] virtual std::optional<LobbyWeapon> MainWeapon() { return std::nullopt; }
    [[nodiscard]] virtual std::vector<LobbyWeapon> ExtraWeapons() { return {}; }
    // The reconnect offers of an interrupted room (the tutorial menu's start).
    virtual void InitReconnectOffers() {}
    // The open-treasure popup with these item ids, built locally (no opening animation).
    virtual void ShowUnlockTreasures(const std::vector<std::string>& itemIds) { (void)itemIds; }
    // The pet portal, closed while pets are locked.
    virtual void ClosePetPortal() {}
    // The guide overlay is open; the announcement then waits until it closes.
    [[nodiscard]] virtual bool GuideOverlayOpen() { return false; }
    virtual void ShowAnnouncementWhenGuideCloses() {}
    virtual void ShowWarning(const std::string& title, const std::string& text, bool clickToHide, bool cannotHide) {
        (void)title; (void)text; (void)clickToHide; (void)cannotHide;
    }
    // The warning of this title and text goes, shown or waiting; false when it was closed already.
    virtual bool TakeDownWarning(const std::string& title, const std::string& text) {
        (void)title; (void)text;
        return false;
    }
    // The asset-version check against the version file (LobbyVersionCheck on the lobby's
    // manager), when the start-up has a version-file address.
    virtual void StartVersionCheck();
    // The account's level of the hero's role; -1: locked (or no such role).
    [[nodiscard]] virtual int RoleLevel(const std::string& hero);
    // Makes the hero the account's chosen one (stored and announced).
    virtual void SetChosenHero(const std::string& hero);
    // A template by path or object-template id ("NPC" + hero); null when it does not load.
    [[nodiscard]] virtual const engine::GameObject* LoadTemplate(const std::string& name);
    // The local player's hero made again (a swap, a re-creation), before it starts: whatever the
    // run gave the first one of its own (the person's input, the prediction) it gives this one.
    virtual void LocalHeroMade(engine::GameObject& hero) { (void)hero; }
    // After a swap: the heroes' base weapons lying in the scene without a holder go.
    virtual void DestroyLooseBaseWeapons() {}
    [[nodiscard]] virtual std::string Translate(const std::string& term) { return term; }
};

// The unlock codes the lobby treats apart.
enum class UnlockCode : int {
    Achievement = 1, Tower = 2, DollMachine = 11, CardBox = 14, NewHunter = 21, ShipEffect = 30, Privilege = 32, Pets = 35,
};

class LobbyCustomTandemManager : public CustomTandemManager {
public:
    static constexpr const char* kPlayerTree = "NormalPlayerAITree";
    // Whether the lobby's lockstep may begin; the settlement clears it, the login sets it.
    static inline bool isCanTandemBegin = true;
    // Not owned; the defaults when null.
    static inline LobbyServices* lobbyServices = nullptr;
    static LobbyServices& Lobby();
    // The account the answers come from: accountData when set, else the data of accountStore as
    // it stands (a login replaces a store's data), else the process-wide store's.
    static inline player::UserData* accountData = nullptr;
    static inline player::UserDataManager* accountStore = nullptr;
    static player::UserData& Data();

    bool isPlayerChangeCharacter = false;
    bool isResetPet = false;

    static bool CustomReadyBeforeTandem() { return isCanTandemBegin; }
    // "{main}${extras joined by %}", a weapon being "1^" when it is the hero's base weapon, else
    // its name and skin row id joined by "^".
    static std::string WeaponReport(const LobbyWeapon& main, const std::vector<LobbyWeapon>& extras, const std::string& baseWeapon);
    void OnLocalPlayerWeaponChange();
    void OnLocalPlayerPotionChange(const std::string& bottleId);

    // The running lobby's manager, or null.
    static LobbyCustomTandemManager* Current();
    // A simulation-time timer of the running lockstep; without one nothing is scheduled.
    static void After(sim::FP delay, std::function<void()> action);
    // The pets of a character, in holder order: those following it, and those its pets' summon
    // skills made for it that have not begun to follow yet (their follow task starts a moment
    // after they are made, and only then are they known as pets).
    [[nodiscard]] static std::vector<battle::PropertyHolder*> PetsOf(const battle::PropertyHolder& owner);
    // Destroys the character's pets at once, last first, each taking its place in the owner's
    // line of pets with it: a hero that replaces the owner brings pets of its own.
    static void DestroyPetsOf(const battle::PropertyHolder& owner);
    // The account's role of the hero is locked (role level -1).
    [[nodiscard]] static bool IsRoleLocked(const std::string& hero);
    // Holds or releases a character's base operation input and its pick-ups.
    static void HoldCharacter(battle::PropertyHolder& holder, bool hold);
    // The hero's player object made in the running simulation at the position, rotation 0, owned
    // by the local lockstep player (the lobby's isCreatingPlayer set around it); null when its
    // template is missing or no lockstep runs.
    static engine::GameObject* SpawnLocalHero(const std::string& hero, const sim::TDVector2& at);
    // The same, held until release simulated seconds have passed.
    static engine::GameObject* SpawnLocalHeroHeld(const std::string& hero, const sim::TDVector2& at, sim::FP release);
    // The swap at a double; boolRole: the role stays the same.
    void ChangePlayer(const std::string& characterName, battle::PropertyHolder& holder, battle::PropertyHolder& beholder,
                      bool boolRole);
    // The first registered holder other than the local character whose property row id is the
    // name; 0 for none.
    [[nodiscard]] static int GetHolderIndex(const std::string& npcName);
    // A saved loadout preset of that role applied: the swap at its double when there is one.
    void AppleRecreateCharacter(const std::string& role);
    // The pending pet re-creation (after a preset that kept the hero).
    void resetPet();

    void CheckType() override;
    void OnServerGameStarted() override;
    // The server started the lobby's game: what greets the login (its announcement, the new
    // unlocks' tours) is up or put off until a tour closes.
    [[nodiscard]] bool GreetingsDecided() const { return greetingsDecided_; }
    // The server announcement (once per index unless always shown), then the version check. One
    // still up when the lobby goes (the player left for a room just as it opened) goes with the
    // lobby and counts as unseen again: it would cover the next screen, the waiting room's start.
    void ShowAnnouncement();
    [[nodiscard]] std::vector<int32_t> GetRoomCustomDataFactor(int type) override;
    bool AutoAddComponent() override;
    void CleanOnTrueDestroy() override;

    [[nodiscard]] battle::PropertyRowPtr GetPlayerProerptyConfig(int ownerId) override;
    [[nodiscard]] std::string GetPlayerPrefabName(int id) override;
    [[nodiscard]] battle::PropertyRowPtr GetTalent(battle::PropertyRowPtr row, int ownerId,
                                                   std::optional<std::vector<battle::AdditionRowPtr>>& additionRowList) override;
    [[nodiscard]] battle::PropertyRowPtr GetPet(battle::PropertyRowPtr row, bool isPet, int ownerId,
                                                std::vector<battle::AdditionRowPtr>& additionRowList) override;
    [[nodiscard]] battle::SkinRowPtr GetPlayerSkin(int id) override;
    [[nodiscard]] CardRowPtr GetPlayerWearAchievement(int id) override;
    [[nodiscard]] std::string GetPlayerWeapon(int id) override;
    [[nodiscard]] std::shared_ptr<player::MyPetData> GetMyPet(int id) override;
    [[nodiscard]] std::string GetPlayerForginBottle(int id) override;
    [[nodiscard]] std::string GetPlayerOutEffect(int id) override;
    [[nodiscard]] net::StringArray GetPlayerShipEffect(int id) override;
    [[nodiscard]] const battle::PlayerDataMap* GetPlayerDataDic(int id) override;
    [[nodiscard]] sim::PlayerConnection GetPlayerConnection(int id) override;
    [[nodiscard]] std::string GetPlayerAIBehaviour(int id) override;
    [[nodiscard]] net::String GetPlayerName(int id) override;

protected:
    void Awake() override;

private:
    void RemoveChosenHeroDouble();
    void ShowNewUnlocks();
    [[nodiscard]] std::shared_ptr<player::MyPetData> WornPet() const;

    battle::PlayerDataMap emptyData_;
    bool greetingsDecided_ = false;
    std::vector<std::pair<std::string, core::EventHandle>> listeners_;
    // The announcement this lobby showed and the seen mark of the user it replaced (none when
    // none was stored).
    struct ShownAnnouncement {
        std::string title, content, uid;
        std::optional<int> seenBefore;
    };
    std::optional<ShownAnnouncement> announcement_;
};

}  // namespace match
