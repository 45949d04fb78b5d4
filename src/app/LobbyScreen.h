#pragma once
// The lobby screen of the headless client between the login and the matched room, and the bot
// that goes through it as a player would, only by pressing and typing through the UI driver:
//
// - the lobby HUD shows (the "lobby" screen);
// - the opener presses the HUD's start, the game-type choice opens ("mode-choice") and it chooses
//   the adventure map there; the room it opens is named the run's code;
// - an account with the prologue to play (Options::prologue) presses the HUD's start and the
//   choice's Begin on its prologue page first, then goes on from the lobby made again;
// - a joiner presses the HUD's join button instead, types the code into the join popup and
//   searches (again every kRetrySeconds while the game server knows no such room yet); the popup
//   moves it into the opener's room;
// - in the room the start strip shows; once every player the run asks for is in, the master
//   presses the strip's start-match button. The matchmaking it starts moves every member into the
//   matched room, where the caller goes on.
//
// With a person at the window (Options::person) the screen is the same and the bot presses
// nothing: the person's mouse and keyboard reach the HUD, the choice and the join popup through
// the window; the strip shows in whatever room the person opened or joined, and goes when the
// person leaves it.

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "platform/log/HookInstall.h"
#include "ui/framework/DesignSize.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace ui {
class UIGame;
struct StartPanelServices;
}

namespace app {

class LobbyScreen {
public:
    static constexpr double kRetrySeconds = 2.0;
    // The HUD's buttons and the popups' widgets the bot presses.
    static constexpr const char* kStartButton = "Common/StartBtn";
    static constexpr const char* kJoinButton = "Common/JoinBtn";
    static constexpr const char* kCodeField = "Background/Input";
    static constexpr const char* kSearchButton = "Background/SearchBtn";
    static constexpr const char* kCloseButton = "Background/CloseBtn";
    static constexpr const char* kStartMatchButton = "Buttons/StartMatchBtn";
    static constexpr const char* kBeginButton = "Background/BeginParent/BeginBtn";
    static constexpr const char* kTowerTab = "Background/MysteryBtn";
    static constexpr const char* kEndlessTab = "Background/EendlessBtn";
    static constexpr const char* kIslandsTab = "Background/RankBtn";  // the puppet city's page
    static constexpr const char* kRightArrow = "Background/RightBtn";  // the main tab's next page
    static constexpr const char* kIslandsNextPage = "Background/RightBtn";  // to the phantom theatre's

    struct Options {
        int screenWidth = ui::kWindowWidth;
        int screenHeight = ui::kWindowHeight;
        // The run's room code; opener: this client opens the room, else it joins it by the code.
        std::string code;
        bool opener = true;
        int players = 2;
        // The account has the prologue to play: the bot opens the game-type choice (a joiner too),
        // which opens on the prologue, and presses its Begin (PrologueStep).
        bool prologue = false;
        // A person at the window goes through the screen; code and opener are not used.
        bool person = false;
        // A scripted person: the first tour's taps were the bot's, and so is closing the game-type
        // choice that tour leaves open.
        bool closesTourChoice = false;
        // A person's aid (a scripted person, the purchase aid) closes the lobby's warnings, the
        // login announcement among them, as the bot does.
        bool closesWarnings = false;
        // The mode the opener chooses on the choice's pages ("longmap", the long map's
        // "difficult" and "abyss" pages, "tower", "endless", "puppet-city", "phantom-theater");
        // empty: the adventure map's begin.
        std::string mode;
        // A scripted person whose choice, once pictured, is answered with the adventure map's
        // begin (which the choice offers through no button).
        bool takesAdventureBegin = false;
    };
    struct Hooks {
        // The room this client is in ("" outside any), whether it is its master, and how many of
        // its members are not away.
        std::function<std::string()> roomName;
        std::function<bool()> isMaster;
        std::function<int()> members;
        // Real time in seconds.
        std::function<double()> now;
        // A screen shows ("lobby", "mode-choice").
        std::function<void(const std::string& screen)> screenShown;
        // A line of what the bot did, for the client's error output.
        std::function<void(const std::string& line)> log;
        // Whether the lobby's greetings of the login are decided (null: nothing to wait for): a
        // person's lobby shows once they are, so that the announcement opened a moment later is
        // not standing over the person's first press.
        std::function<bool()> greetingsDecided;
    };

    // Opens the lobby HUD on a canvas of its own in the world's active scene.
    LobbyScreen(engine::World& world, Options options, Hooks hooks);
    ~LobbyScreen();
    LobbyScreen(const LobbyScreen&) = delete;
    LobbyScreen& operator=(const LobbyScreen&) = delete;

    // Once a frame, after the world's frame: the bot's next step.
    void Update();
    // Takes note of the room the client is in (Update does so first): called as well as a room is
    // joined, which the match heard in the same service may leave before the next frame.
    void NoteRoom();
    // The master pressed the strip's start-match.
    [[nodiscard]] bool MatchPressed() const { return matchPressed_; }
    // Every player is in, but the strip's start-match takes no press for this account (its hunter
    // level or unlocks): the caller starts the matchmaking the button would.
    [[nodiscard]] bool MatchLocked() const { return matchLocked_; }
    // Why the bot cannot go on (empty while it can).
    [[nodiscard]] const std::string& Failure() const { return failure_; }

private:
    enum class Step { Shown, ChoiceOpening, JoinOpening, Searching, Opening, Person, InRoom, Done };
    void Fail(std::string why);
    void ShowStrip();

    engine::World& world_;
    Options options_;
    Hooks hooks_;
    // The HUD's red-dot hooks, filled while the screen stands.
    engine::HookScope redDots_;
    engine::Ref<engine::GameObject> canvas_;
    engine::Ref<ui::UIGame> hud_;
    engine::Ref<engine::GameObject> strip_;
    Step step_ = Step::Shown;
    int frames_ = 0;
    // How long a person's lobby waits for the login's greetings (real seconds), and since when.
    static constexpr double kGreetingWaitSeconds = 10.0;
    double greetingWaitFrom_ = -1.0;
    double searchedAt_ = 0;
    bool matchPressed_ = false;
    bool matchLocked_ = false;
    bool tourChoiceClosed_ = false;
    // The popups the login puts over the lobby, closed by their close buttons once they take
    // presses: a warning (the login announcement), and for the bot the login poster. True while
    // one is on screen and uncovered (nothing under it takes a press meanwhile); a popup opened
    // over it is answered first.
    bool CloseLoginPopups();
    bool CloseLoginPopup(const std::string& path, const char* close, const std::string& title);
    bool choiceShown_ = false;  // the person's game-type choice is up (its screen was named)
    bool adventureBegun_ = false;
    std::string failure_;
};

// The waiting room's start strip on a canvas of its own, and the master bot's start through it:
// the strip's start opens the start panel of the room's game type, whose enter begins the start
// countdown; when the countdown ends the room moves on to the run's first level (the panel's own
// choice of scene stands for the adventure map's, which this run's levels are, and for the tower's,
// endless mode's and long map's scenes, which the demo content lacks).
class StartStrip {
public:
    static constexpr const char* kStartButton = "Buttons/StartBtn";
    static constexpr const char* kEnterButton = "Background/EnterBtn";

    // connected, master: the room client's login to the game server and its mastership.
    StartStrip(engine::World& world, int screenWidth, int screenHeight, std::function<bool()> connected,
               std::function<bool()> master);
    ~StartStrip();
    StartStrip(const StartStrip&) = delete;
    StartStrip& operator=(const StartStrip&) = delete;

    // The master's next press toward the start (a frame apart, as the panels open); true once the
    // countdown runs. start: the room's move on once the countdown ends.
    bool Press(std::function<void()> start);
    // The same for a person at the window, who presses the strip and the panel: true once the
    // countdown runs.
    bool Watch(std::function<void()> start);
    // The press went wrong (empty while it did not).
    [[nodiscard]] const std::string& Failure() const { return failure_; }
    // The scene the start panel's enter named (a long map's row), empty before it.
    [[nodiscard]] const std::string& EnteredScene() const { return entered_; }
    // The start panel shows, about to be pressed ("start-panel"): its picture.
    std::function<void(const std::string& screen)> screenShown;

private:
    // The countdown began: the panel and the strip go.
    bool Counting();

    engine::World& world_;
    engine::Ref<engine::GameObject> canvas_;
    engine::Ref<engine::GameObject> strip_;
    std::unique_ptr<ui::StartPanelServices> services_;
    // The strip's start services stand as the start panels' overrides while it lives, layered:
    // strips made again may overlap the one they replace.
    engine::HookScope overrides_;
    engine::HookScope towerEnter_;  // the tower's, endless mode's and islands' enters, while the strip stands
    std::function<void()> start_;
    std::string failure_;
    std::string entered_;
};

}  // namespace app
