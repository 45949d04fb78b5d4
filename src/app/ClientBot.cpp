#include "app/ClientBot.h"

#include <fstream>
#include <sstream>

#include "app/BigMapPhase.h"
#include "app/GuideStageStep.h"
#include "app/LobbyScreen.h"
#include "app/MatchView.h"
#include "app/RunEndScreens.h"
#include "platform/ui/Popup.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/login/UILogin.h"
#include "core/DevBuild.h"
#if GAME_DEV_BUILD
#include "app/DevScreens.h"
#endif

namespace app {

namespace {

// The settings window's leave button, on its first tab.
constexpr const char* kSettingsLeave = "Background/TapObjs/Tap1/LeaveRoomBtn";

// Presses every screen as a player would, through the UI driver.
class ClientBot final : public ClientDriver {
public:
    ClientBot(const ClientOptions& options, MatchView* view, engine::World& world, Log log)
        : ClientDriver(options, view, world, std::move(log)) {
        closesGuideTips_ = true;
    }

    void OnLoginScreen(ui::UILogin& screen) override {
        // The guest button, or, once this device has logged in before, the welcome panel's start.
        ui::UIDriver driver(screen.GetGameObject());
        const char* const button = driver.State("LoginPanel").active ? "LoginPanel/VisitorLoginBtn" : "WelcomePanel/StartGameBtn";
        log_(std::string("login screen: ") + button);
        driver.Click(button);
    }
    void OnDevScreens([[maybe_unused]] DevScreens& dev) override {
#if GAME_DEV_BUILD
        // A window without --bot leaves the developer screens to whoever is at it.
        if (options_.window && !options_.bot) return;
        dev.BotStep(options_.name, options_.name, options_.room);
#endif
    }
    bool MayStartCountdown() const override { return !ui::UINotificationUtil::IsRoomStartCountPending(); }
    bool PressStart(StartStrip& strip, std::function<void()> start) override {
        // As the master would: the strip's start, then the start panel's enter.
        const bool counting = strip.Press(std::move(start));
        if (counting) log_("the start strip's start and the start panel's enter pressed");
        if (!strip.Failure().empty()) log_(strip.Failure());
        return counting;
    }
    void OnMap(BigMapPhase& map) override { map.BotPress(); }
    void OnRunSettled(const std::function<void(const std::string&)>& print) override {
        // The run's reward screen and statistics, as a person would look at them after the finish
        // banner (in a window the banner's end button opens them).
        if (options_.window && !options_.bot) return;
        ShowRunEndScreens(print, [this](const std::string& screen) { Screen(screen); });
    }
};

// A person at the window presses the screens; the driver only names what shows.
class PersonAtWindow final : public ClientDriver {
public:
    using ClientDriver::ClientDriver;

    void OnLoginScreen(ui::UILogin&) override {}
    void OnDevScreens(DevScreens&) override {}
    // The person's own press is seen by the strip.
    bool MayStartCountdown() const override { return true; }
    void OnStartStrip() override { Screen("start-strip"); }
    bool PressStart(StartStrip& strip, std::function<void()> start) override {
        // A scripted person whose script never reaches the start strip (one who joined the bot's
        // room) may still be made the matched room's master, by who got there first: its start is
        // pressed as the bot's would be, as its first tour's taps are.
        if (ScriptSkipsTheStartStrip()) {
            const bool counting = strip.Press(std::move(start));
            if (counting && log_) log_("the start strip's start and the start panel's enter pressed for the script");
            return counting;
        }
        return strip.Watch(std::move(start));
    }
    // The person pulls the card-package lever and presses the map's buttons himself. A scripted
    // person whose script presses nothing on the map may still be the matched room's first player,
    // the one who alone sees the map's path and enter buttons: they are pressed as the bot's would
    // be (else the map's countdown would choose for the party, slowly, and the script's pictures
    // would depend on who got into the room first).
    void OnMap(BigMapPhase& map) override {
        if (Leaves().map) map.BotPress();
    }
    void OnRunSettled(const std::function<void(const std::string&)>&) override {}

    bool RunsUntilClosed() const override { return true; }
    bool TriesRefusedLoginAgain() const override { return true; }
    bool FillsRealNameForm() const override { return true; }
    // A person's input script without a part for the "name" screen is answered with --name, as
    // the bot is.
    bool NamesTheAccountOnTheDialog() const override {
        return options_.inputScript.empty() || (view_ && view_->ScriptPlays("name"));
    }
    battle::IInputDevice* HeroInput() const override { return view_ ? view_->PersonInput() : nullptr; }
    // A scripted person plays the stage when the script has a part for it; without one the stage
    // is the bot's, as its first tour's taps are (such scripts begin at the lobby).
    battle::IInputDevice* GuideStageInput() const override {
        if (!view_) return nullptr;
        return options_.inputScript.empty() || view_->ScriptPlays(GuideStageStep::kScreen) ? view_->PersonInput() : nullptr;
    }
    // A person's input script knows nothing of the guide's taps: the headless thumb gives them.
    bool GivesGuideTaps() const override { return !options_.inputScript.empty(); }
    bool LeavesTheLobbyToTheWindow() const override { return true; }
    bool ClosesTheTourChoice() const override { return !options_.inputScript.empty(); }
    bool PlaysTheNamedRoom() const override { return false; }
    // A scripted person who opens the choice and presses nothing on it opens the adventure
    // map's room (the run of no other mode), as the bot does: the choice offers that begin
    // through no button.
    bool TakesTheAdventureBegin() override { return options_.mode.empty() && Leaves().adventureBegin; }
    bool PaysOnThePayPage() const override { return false; }
    bool WalksTheWaitingRoom() const override { return true; }
    bool LooksAtTheRunsEnd() const override { return true; }
    bool DeliversASettledRunOnly() const override { return false; }

private:
    bool ScriptSkipsTheStartStrip() { return Leaves().startStrip; }
    const ScriptLeaves& Leaves() {
        if (!checkedScript_) {
            checkedScript_ = true;
            if (!options_.inputScript.empty()) {
                std::ifstream in(options_.inputScript);
                if (in) leaves_ = ReadWhatScriptLeaves(in);
            }
        }
        return leaves_;
    }
    bool checkedScript_ = false;
    ScriptLeaves leaves_;
};

}  // namespace

ScriptLeaves ReadWhatScriptLeaves(std::istream& script) {
    ScriptLeaves leaves{true, true, false};
    bool choicePressed = false;  // a part at the choice presses something: it chooses itself
    std::string line;
    std::string part;  // the "at" part the line is in; empty before the first
    while (std::getline(script, line)) {
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        if (first == "at") {
            part = second;
            if (part == "start-strip") leaves.startStrip = false;
            if (part == "mode-choice" && !choicePressed) leaves.adventureBegin = true;
        } else if (second == "mousedown" || second == "keydown") {
            if (part == "map") leaves.map = false;
            if (part == "mode-choice") {
                leaves.adventureBegin = false;
                choicePressed = true;
            }
        }
    }
    return leaves;
}

void ClientDriver::Screen(const std::string& name) {
    if (view_) view_->OnScreen(world_, name);
}

void ClientDriver::DuringBattle(int tick, bool& settingsOpened) {
    if (const engine::Popup* tip = ui::UINotificationUtil::Cached(ui::UINotificationUtil::GuideIntroduceNotification);
        closesGuideTips_ && tip && tip->IsVisible()) {
        // Whichever layout the tip has: the paged one's close, else the single picture's.
        const ui::UIDriver popup = ui::UIDriver::ForPopup(ui::UINotificationUtil::GuideIntroduceNotification);
        for (const char* close : {"Group/CloseBtn1", "Group/CloseBtn"}) {
            if (popup.State(close).interactable) {
                popup.Click(close);
                if (log_) log_(std::string("bot: closed the guide tip"));
                break;
            }
        }
    }
    if (options_.leaveTick < 0 || tick < options_.leaveTick) return;
    // Given up as a player would: the settings window, then its leave button once it shows.
    if (!settingsOpened) {
        ui::UINotificationUtil::ShowNewSettingNotification();
        settingsOpened = true;
    } else if (const ui::UIDriver window = ui::UIDriver::ForPopup(ui::UINotificationUtil::NewSettingNotification);
               window.State(kSettingsLeave).interactable) {
        window.Click(kSettingsLeave);
    }
}

std::unique_ptr<ClientDriver> MakeClientDriver(const ClientOptions& options, bool person, MatchView* view,
                                               engine::World& world, ClientDriver::Log log) {
    if (person) return std::make_unique<PersonAtWindow>(options, view, world, std::move(log));
    return std::make_unique<ClientBot>(options, view, world, std::move(log));
}

}  // namespace app
