#pragma once
// The lobby in the headless client: the "Lobby"-mode battle scene played alone, the lobby's
// managers in place (the local player's hero from the account, the statues and the heroes'
// doubles, the record uploads' check, the lobby announced to the game server).
//
// As with the guide, the lockstep runs locally through the in-process communicator and the
// frames run on a manual clock the lockstep's play clock reads too. What the lobby reaches above
// the battle scene is filled here: the room client (its actor list, its local player's name), the
// account store (the chosen hero, the role levels, the local character's weapons), the run's
// content (the templates) and the lobby's presentation, which has no screen here: LobbyShown
// records what would be shown.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/match/modes/LobbyCustomTandemManager.h"
#include "battle/match/modes/LobbyTriggerManager.h"

namespace net {
class BaseProtocol;
}
namespace room {
class NetworkingPeer;
}
namespace player {
class UserDataManager;
}

namespace battle {
class IInputDevice;
}

namespace app {

class RunContent;

// The lobby's presentation and popups, headless, recorded in the order asked.
struct LobbyShown {
    std::vector<std::vector<int>> openedGuides;
    // "title: text" of each warning (the announcement among them).
    std::vector<std::string> warnings;
    std::vector<std::vector<std::string>> unlockTreasures;
    bool petPortalClosed = false;
    int blinks = 0;
    // The statues' animations: "unfreeze X", "freeze X", "hide X".
    std::vector<std::string> statues;
    // The heroes whose locked statue or double opened the hero window, and how often it opened.
    std::vector<std::string> lockedHeroes;
    int heroWindowOpened = 0;
    // Openings of the mail popup by the mailbox, and why one failed (no popup template).
    int mailOpened = 0;
    // Openings of the activity hub (page, second page) by the lobby's trigger or the guide.
    std::vector<std::pair<int, int>> huntingActivityOpened;
    // Panels the guide opened for the player ("ChooseGameTypeNotification").
    std::vector<std::string> guideOpened;
    // Openings of the card summon window by the lobby's summon trigger.
    int summonOpened = 0;
    // Openings of the tower and endless-mode panels by their lobby triggers.
    int towerOpened = 0;
    int deepDarkOpened = 0;
    std::vector<std::string> popupErrors;
    // The login posters pushed when the lobby was entered (the first poster's id), or empty.
    std::string loginPoster;
};

// The lobby's view of the client. peer may be null (no actors to re-key, no name); templates:
// the scene's template lookup (null: nothing loads).
class ClientLobbyServices final : public match::LobbyServices, public match::LobbyPresentation, public match::LobbyPopups {
public:
    ClientLobbyServices(room::NetworkingPeer* peer, player::UserDataManager& account,
                        std::function<const engine::GameObject*(const std::string&)> templates, LobbyShown& shown)
        : peer_(peer), account_(account), templates_(std::move(templates)), shown_(shown) {}

    void RefreshActors() override;
    // Entering the lobby pushes the login posters, once.
    void SetLobbyScene(bool inLobby) override;
    [[nodiscard]] std::string LocalPlayerName() override;
    [[nodiscard]] std::string ChosenHero() override;
    [[nodiscard]] int RoleLevel(const std::string& hero) override;
    void SetChosenHero(const std::string& hero) override;
    [[nodiscard]] std::optional<match::LobbyWeapon> MainWeapon() override;
    [[nodiscard]] std::vector<match::LobbyWeapon> ExtraWeapons() override;
    [[nodiscard]] const engine::GameObject* LoadTemplate(const std::string& name) override;
    void LocalHeroMade(engine::GameObject& hero) override {
        if (heroMade) heroMade(hero);
    }
    // The run's part of a local hero made again (RunBattle::AdoptLocalHero); none: nothing.
    std::function<void(engine::GameObject&)> heroMade;
    void DestroyLooseBaseWeapons() override;
    // The lobby's texts in the language chosen.
    [[nodiscard]] std::string Translate(const std::string& term) override;

    // The guide overlay opens over the lobby with the codes, once the frame has loaded the lobby's
    // objects (the lobby's manager asks as it wakes, before its level is in place).
    void OpenGuide(const std::vector<int>& steps) override;
    void OpenPendingGuides();
    // The login announcement waits only while a tour holds the overlay or one is about to open
    // over this lobby; a hidden overlay left from an earlier tour holds nothing back.
    [[nodiscard]] bool GuideOverlayOpen() override;
    void ShowAnnouncementWhenGuideCloses() override;
    void ShowUnlockTreasures(const std::vector<std::string>& itemIds) override { shown_.unlockTreasures.push_back(itemIds); }
    void ClosePetPortal() override;
    void ShowWarning(const std::string& title, const std::string& text, bool clickToHide, bool cannotHide) override;
    [[nodiscard]] bool TakeDownWarning(const std::string& title, const std::string& text) override;

    void Blink(sim::FP closeEyes, sim::FP openEyes, sim::FP eyeDelayOpen) override;
    // What draws the statues, when a view dresses the lobby (each call guarded, after the record).
    struct StatueViews {
        std::function<void(battle::level::BaseTrigger&)> unfreeze, freeze, hideHero;
    };
    static inline StatueViews statueViews;
    void StatueUnfreeze(battle::level::BaseTrigger& statue) override;
    void StatueFreeze(battle::level::BaseTrigger& statue, sim::FP reopenAfter) override;
    void HideStatueHero(battle::level::BaseTrigger& statue) override;
    // The hero window opens on the hero (recorded too).
    void NewCharacter(const std::string& hero) override;
    // The mailbox opens the mail popup over the account's mails.
    void Mail() override;
    // The summon trigger opens the card summon window, which asks the game server for its pools.
    void CardSummon() override;
    // The activity hub opens on the page.
    void HuntingActivity(int page, int subPage) override;
    // The tower and endless-mode panels open (their start button shown when the trigger allows).
    void Tower(bool mayEnter) override;
    void DeepDark(bool mayEnter) override;

private:
    room::NetworkingPeer* peer_;
    player::UserDataManager& account_;
    std::function<const engine::GameObject*(const std::string&)> templates_;
    LobbyShown& shown_;
    std::vector<std::vector<int>> pendingGuides_;
    bool announcementAfterGuide_ = false;
    bool postersPushed_ = false;
};

struct LobbyOptions {
    // The lobby scene's file and templates (required).
    std::shared_ptr<RunContent> content;
    std::string scene = "Lobby";
    // Not owned; may be null.
    room::NetworkingPeer* peer = nullptr;
    std::function<std::string()> localUserId;
    // Whether the room client is logged in (the lobby announces itself once it is); false when empty.
    std::function<bool()> connected;
    // The scene's requests to the game server; dropped when empty.
    std::function<void(const std::shared_ptr<net::BaseProtocol>&)> send;
    int frames = 200;
    // Called after each frame with its number (a player's doing in the lobby).
    std::function<void(int frame)> onFrame;
    // The player taps the screen whenever the guide overlay waits for a tap.
    bool tapGuide = true;
    // Whether the guide the lobby asks for opens over it (false: only recorded; the client plays
    // no guide in its lobby).
    bool openGuides = true;
    // The hero's device when a person walks it (not owned; it must outlive the lobby); null: the
    // bot plays it.
    battle::IInputDevice* inputDevice = nullptr;
};

struct LobbyResult {
    // Why the lobby stopped short (empty when it played its frames with the player's hero).
    std::string error;
    LobbyShown shown;
    // The local character's property row when the lobby ended (the hero at level 0).
    std::string localHero;
    [[nodiscard]] bool Played() const { return error.empty(); }
};

// Re-creates the local hero and its pets in the running lobby (after the chosen hero changed
// level); nothing when no lobby runs.
void RecreateLobbyHero();
// What closing the pet window does in the running lobby: the hero and its worn pet again, and the
// hall's pets that are not worn placed anew.
void RebuildHallAfterPetWindow();

// The hero window's and the presets' ways into the running lobby: whether one runs, the rebuild
// of its hero and pet, and the swap of its character to a preset's hero.
void UseLobbyForHeroPanels();

// The lobby's reach into the UI and the account while one lobby runs (its services, the guide's,
// the claw machine's and the anniversary's hooks), put back when the returned holder goes.
std::shared_ptr<void> EnterLobbyScopes(const LobbyOptions& options, ClientLobbyServices& services, LobbyShown& shown);

// Plays the lobby scene for options.frames frames on the process-wide account store. One battle
// per process: nothing else may run meanwhile.
LobbyResult PlayLobby(const LobbyOptions& options);

}  // namespace app
