#pragma once
// Who presses the client's screens. The session calls its driver where a screen waits for a
// press; the bot (headless, --bot, --guest-login) presses through the UI driver as a player
// would, a person at the window presses through the window and the driver leaves the screens to
// them. Both give up a running match through the settings window once --leave-at is reached.

#include <functional>
#include <istream>
#include <memory>
#include <string>

#include "app/ClientOptions.h"

namespace battle {
class IInputDevice;
}
namespace engine {
class World;
}
namespace ui {
class UILogin;
}

namespace app {

class BigMapPhase;
class DevScreens;
class MatchView;
class StartStrip;

class ClientDriver {
public:
    using Log = std::function<void(const std::string& line)>;
    ClientDriver(const ClientOptions& options, MatchView* view, engine::World& world, Log log)
        : options_(options), view_(view), world_(world), log_(std::move(log)) {}
    virtual ~ClientDriver() = default;
    ClientDriver(const ClientDriver&) = delete;
    ClientDriver& operator=(const ClientDriver&) = delete;

    // The login screen shows.
    virtual void OnLoginScreen(ui::UILogin& screen) = 0;
    // A frame of the developer screens (developer builds); throws what went wrong.
    virtual void OnDevScreens(DevScreens& dev) = 0;
    // The master may begin the start countdown now (not while one is running already).
    virtual bool MayStartCountdown() const = 0;
    // The master's start strip was made.
    virtual void OnStartStrip() {}
    // A frame of the master's way to the start: true once the countdown runs. start: the room's
    // move on once the countdown ends.
    virtual bool PressStart(StartStrip& strip, std::function<void()> start) = 0;
    // A frame of the adventure map's walk.
    virtual void OnMap(BigMapPhase& map) = 0;
    // The run's settlement is out: what is looked at before the final line.
    virtual void OnRunSettled(const std::function<void(const std::string&)>& print) = 0;
    // A frame of a running battle at the run's tick: a level's guide tip closed by the bot, the
    // settings window's leave at --leave-at.
    void DuringBattle(int tick, bool& settingsOpened);

    // ---- what the session leaves to whoever presses (the bot's answers here) ----
    // The session has no deadline: it runs until the window closes.
    [[nodiscard]] virtual bool RunsUntilClosed() const { return false; }
    // A refused login is read on the login panel and may be tried again.
    [[nodiscard]] virtual bool TriesRefusedLoginAgain() const { return false; }
    // The real-name form and the name dialog ask at the window.
    [[nodiscard]] virtual bool FillsRealNameForm() const { return false; }
    [[nodiscard]] virtual bool NamesTheAccountOnTheDialog() const { return false; }
    // The hero's input in the prologue's and the lobby hall's battles; none: the bot plays it.
    [[nodiscard]] virtual battle::IInputDevice* HeroInput() const { return nullptr; }
    // The same in the guide stage.
    [[nodiscard]] virtual battle::IInputDevice* GuideStageInput() const { return nullptr; }
    // The guide overlay's taps come from the headless thumb.
    [[nodiscard]] virtual bool GivesGuideTaps() const { return true; }
    // The lobby screen's presses are left to the window; its tour's choice is closed for a script.
    [[nodiscard]] virtual bool LeavesTheLobbyToTheWindow() const { return false; }
    [[nodiscard]] virtual bool ClosesTheTourChoice() const { return false; }
    // The run's room is the one named by --room (else every room opened or joined in the lobby).
    [[nodiscard]] virtual bool PlaysTheNamedRoom() const { return true; }
    // A person's game-type choice, once shown, is answered with the adventure map's begin.
    [[nodiscard]] virtual bool TakesTheAdventureBegin() { return false; }
    // The channel's pay page is paid (or cancelled) by the driver.
    [[nodiscard]] virtual bool PaysOnThePayPage() const { return true; }
    // The waiting room's battle shows, and leaving the room leads back to the lobby.
    [[nodiscard]] virtual bool WalksTheWaitingRoom() const { return false; }
    // The run's end screens are looked at, and the lobby follows them.
    [[nodiscard]] virtual bool LooksAtTheRunsEnd() const { return false; }
    // A run this client played and settled before is only delivered again, not played.
    [[nodiscard]] virtual bool DeliversASettledRunOnly() const { return true; }

protected:
    void Screen(const std::string& name);
    // The bot closes a guide tip a level's trigger opened, once it shows; a person reads it.
    bool closesGuideTips_ = false;

    const ClientOptions& options_;
    MatchView* view_;
    engine::World& world_;
    Log log_;
};

// What a person's input script leaves to the driver to press for it: the master's start strip
// when no part of it begins at "start-strip", the adventure map's path, enter and lever when no
// part beginning at "map" presses a button or key, and the game-type choice's begin of the
// adventure map (no button of the choice offers it) when a part beginning at "mode-choice"
// presses nothing there.
struct ScriptLeaves {
    bool startStrip = false;
    bool map = false;
    bool adventureBegin = false;
};
ScriptLeaves ReadWhatScriptLeaves(std::istream& script);

// The bot when person is false, else the person's driver.
std::unique_ptr<ClientDriver> MakeClientDriver(const ClientOptions& options, bool person, MatchView* view,
                                               engine::World& world, ClientDriver::Log log);

}  // namespace app
