#include "app/LobbyScreen.h"

#include <exception>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/daily/HunterRank.h"
#include "ui/guide/GuideNotification.h"
#include "ui/hud/BattleHud.h"
#include "ui/hud/UIGame.h"
#include "ui/modes/ChooseGameType.h"
#include "ui/modes/StartPanels.h"
#include "ui/modes/TowerPanels.h"
#include "ui/modes/ModeEntryPanels.h"
#include "battle/match/RoomCustomDataManager.h"

namespace app {
namespace {

constexpr const char* kStripTemplate = "Assets.Resources.Prefab.UI.Modes.GameRoomSubPanel.prefab";
constexpr const char* kWarningClose = "Background/CloseBtn";
constexpr const char* kWarningTitle = "Background/Title";
constexpr const char* kPosterClose = "Background/CloseBtn";

// The cached popup of a template once it shows (its opening animation may still run).
engine::Popup* Showing(const std::string& path) {
    engine::Popup* popup = ui::UINotificationUtil::Cached(path);
    return popup && popup->IsVisible() ? popup : nullptr;
}

// The start panels the strip's start opens, by the room's game type, with the button that
// begins the start countdown; the adventure map's choice stands for any other type.
struct StartPanel {
    const std::string& path;
    const char* enter;
};
StartPanel StartPanelOfRoom() {
    using U = ui::UINotificationUtil;
    switch (match::RoomCustomDataManager::Instance().gameType) {
        case 1: return {U::TowerNotification, "Background/PlayTab/StartBtn"};
        case 2: return {U::LongMapEnterNotificaion, StartStrip::kEnterButton};
        case 3: return {U::PuppetCityNotificaion, StartStrip::kEnterButton};
        case 4: return {U::PhantomTheaterNotificaion, StartStrip::kEnterButton};
        case 5: return {U::NewDeepDarkNotification, "Background/PlayTab/StartBtn"};
        default: return {U::ChooseBigMapNotification, StartStrip::kEnterButton};
    }
}

}  // namespace

LobbyScreen::LobbyScreen(engine::World& world, Options options, Hooks hooks)
    : world_(world), options_(std::move(options)), hooks_(std::move(hooks)) {
    redDots_.Install(ui::UIGame::redDotHooks.canLevelUpHunter, [] { return ui::IsCanLevelUpHunterLevel(); });
    redDots_.Install(ui::UIGame::redDotHooks.showGuide, [](const std::vector<int>& steps) { ui::Popups::ShowGuideNotification(steps); });
    ui::UIGame::nextSceneName = "Lobby";
    try {
        engine::GameObject& hud = ui::OpenScreenTemplate(world_, ui::UIGame::kTemplate, options_.screenWidth,
                                                         options_.screenHeight, 10);
        ui::UIGame::nextSceneName.clear();
        canvas_ = engine::Ref<engine::GameObject>(hud.Parent());
        hud_ = engine::Ref<ui::UIGame>(hud.GetComponent<ui::UIGame>());
    } catch (...) {
        ui::UIGame::nextSceneName.clear();
        throw;
    }
    if (!hud_) throw std::runtime_error(std::string(ui::UIGame::kTemplate) + " carries no HUD panel");
}

LobbyScreen::~LobbyScreen() {
    // The lobby's popups go with it: the matched room shows its own screens.
    for (const std::string& path : {ui::UINotificationUtil::ChooseGameTypeNotification, ui::UINotificationUtil::JoinRoomNotification}) {
        if (Showing(path)) ui::UINotificationUtil::HideNotification(path);
    }
    if (engine::GameObject* canvas = canvas_.Get()) world_.Destroy(*canvas);
    redDots_.Clear();
}

void LobbyScreen::Fail(std::string why) {
    if (failure_.empty()) failure_ = std::move(why);
    step_ = Step::Done;
}

void LobbyScreen::ShowStrip() {
    engine::GameObject* canvas = canvas_.Get();
    if (!canvas || strip_) return;
    strip_ = engine::Ref<engine::GameObject>(&ui::InstantiateHudTemplate(world_, kStripTemplate, canvas));
    if (auto* c = canvas->GetComponent<engine::Canvas>()) c->RebuildLayout();
}

void LobbyScreen::NoteRoom() {
    if (step_ == Step::Done || step_ == Step::InRoom || !hud_) return;
    const std::string room = hooks_.roomName ? hooks_.roomName() : std::string();
    // Whichever way it came, the bot is in the run's room: the strip is the way on.
    if (options_.person ? room.empty() : room != options_.code) return;
    try {
        ShowStrip();
    } catch (const std::exception& e) {
        Fail(std::string("the lobby screen: ") + e.what());
        return;
    }
    // Back on the lobby (its picture taken before): its frames count as the lobby's again.
    if (hooks_.screenShown) hooks_.screenShown("lobby");
    if (hooks_.log) hooks_.log("lobby: in the room " + room);
    step_ = Step::InRoom;
}

void LobbyScreen::Update() {
    if (step_ == Step::Done || !hud_) return;
    const double now = hooks_.now ? hooks_.now() : 0.0;
    const std::string room = hooks_.roomName ? hooks_.roomName() : std::string();
    const auto log = [this](const std::string& line) {
        if (hooks_.log) hooks_.log(line);
    };
    try {
        NoteRoom();
        if (options_.person && step_ == Step::InRoom && room.empty()) {
            // The person left the room: back to the lobby's HUD.
            if (engine::GameObject* strip = strip_.Get()) world_.Destroy(*strip);
            strip_.Reset();
            log("lobby: out of the room");
            step_ = Step::Person;
        }
        if ((!options_.person || options_.closesWarnings) && CloseLoginPopups()) return;
        ui::UIDriver hud(hud_->GetGameObject());
        switch (step_) {
            case Step::Shown:
                // A frame after it was made, once its layout stands.
                if (++frames_ < 2) break;
                // Not for ever: a lobby the server never starts shows after a while (back from a
                // run the session knows the login's greetings decided and waits for none).
                if (options_.person && hooks_.greetingsDecided && !hooks_.greetingsDecided()) {
                    if (greetingWaitFrom_ < 0.0) greetingWaitFrom_ = now;
                    if (now - greetingWaitFrom_ < kGreetingWaitSeconds) break;
                    log("lobby: shown without the login's greetings");
                }
                if (hooks_.screenShown) hooks_.screenShown("lobby");
                if (options_.person) {
                    step_ = Step::Person;
                    break;
                }
                // A joiner with the prologue before it opens the choice for its Begin, then joins.
                // A new account's first tour ends with the choice opened for the player.
                if (options_.opener || options_.prologue) {
                    if (!Showing(ui::UINotificationUtil::ChooseGameTypeNotification)) hud.Click(kStartButton);
                    step_ = Step::ChoiceOpening;
                } else if (engine::Popup* choice = ui::UINotificationUtil::Cached(ui::UINotificationUtil::ChooseGameTypeNotification);
                           choice && choice->GetGameObject().ActiveInHierarchy()) {
                    // A joiner closes it (its close button, where the page shows one) and waits
                    // until it is gone from the screen.
                    const ui::UIDriver panel = ui::UIDriver::ForPopup(ui::UINotificationUtil::ChooseGameTypeNotification);
                    if (choice->IsVisible() && panel.State("Background/CloseBtn").interactable) {
                        panel.Click("Background/CloseBtn");
                    } else if (choice->IsVisible()) {
                        ui::UINotificationUtil::HideNotification(ui::UINotificationUtil::ChooseGameTypeNotification);
                    }
                } else if (engine::Popup* popup = ui::UINotificationUtil::Cached(ui::UINotificationUtil::JoinRoomNotification);
                           !popup || !popup->GetGameObject().ActiveInHierarchy()) {
                    hud.Click(kJoinButton);  // once the closed popup is gone from the screen
                    step_ = Step::JoinOpening;
                }
                break;
            case Step::ChoiceOpening: {
                engine::Popup* popup = Showing(ui::UINotificationUtil::ChooseGameTypeNotification);
                // Its picture and its buttons once it has faded in (a picture taken halfway
                // would depend on how fast the frames came).
                if (!popup || popup->IsAnimating()) break;
                if (hooks_.screenShown) hooks_.screenShown("mode-choice");
                auto* choice = popup->GetComponent<ui::ChooseGameTypeNotification>();
                if (!choice) {
                    Fail("the game-type choice carries no panel");
                    break;
                }
                if (options_.prologue && choice->ChooseType() == ui::ChooseGameTypeNotification::CheckpointType::Prologue) {
                    const ui::UIDriver panel = ui::UIDriver::ForPopup(ui::UINotificationUtil::ChooseGameTypeNotification);
                    if (!panel.State(kBeginButton).interactable) break;  // still opening
                    log("lobby: the game-type choice opened on the prologue; its Begin pressed");
                    panel.Click(kBeginButton);
                    step_ = Step::Opening;
                    break;
                }
                if (!options_.opener) {
                    Fail("the game-type choice opened past the prologue of a joiner that still has it to play");
                    break;
                }
                if (!options_.mode.empty()) {
                    // A mode of the choice's own pages: its tab (the long map is the page the
                    // choice opens on once the prologue is passed), then Begin, as a person does.
                    using T = ui::ChooseGameTypeNotification::CheckpointType;
                    const ui::UIDriver panel = ui::UIDriver::ForPopup(ui::UINotificationUtil::ChooseGameTypeNotification);
                    if (!panel.State(kBeginButton).interactable) break;  // still opening
                    const T wanted = options_.mode == "tower"             ? T::ParticularlyDifficult
                                     : options_.mode == "endless"         ? T::Endless
                                     : options_.mode == "puppet-city"     ? T::Rank
                                     : options_.mode == "difficult"       ? T::Difficult
                                     : options_.mode == "abyss"           ? T::DivinePunishment
                                     : options_.mode == "phantom-theater" ? T::PhantomTheater
                                                                          : T::Simple;
                    if (choice->ChooseType() != wanted) {
                        // Every mode's page waits for the prologue, which the choice opens on.
                        if (choice->ChooseType() == T::Prologue) {
                            Fail("the game-type choice opened on the prologue: the account has it to pass before the " +
                                 options_.mode);
                            break;
                        }
                        if (wanted == T::Difficult || wanted == T::DivinePunishment) {
                            // The long map's harder pages follow its normal one on the main tab,
                            // one press of the right arrow each (hidden while the first-click
                            // hint of a new hunter stands).
                            for (int presses = 0; presses < 2 && choice->ChooseType() != wanted; ++presses) {
                                if (!panel.State(kRightArrow).active) break;
                                panel.Click(kRightArrow);
                            }
                        } else {
                            const bool islands = wanted == T::Rank || wanted == T::PhantomTheater;
                            panel.Click(wanted == T::Endless ? kEndlessTab : islands ? kIslandsTab : kTowerTab);
                            // The phantom theatre is the islands tab's second page, behind its arrow.
                            if (wanted == T::PhantomTheater && choice->ChooseType() == T::Rank) panel.Click(kIslandsNextPage);
                        }
                        if (choice->ChooseType() != wanted) {
                            Fail("the game-type choice's tab did not turn to the " + options_.mode);
                            break;
                        }
                        if (hooks_.screenShown) hooks_.screenShown("mode-choice-" + options_.mode);
                    }
                    if (choice->Locked(wanted)) {
                        Fail("the " + options_.mode + " is locked for this account");
                        break;
                    }
                    log("lobby: the game-type choice opened; the " + options_.mode + " chosen, its Begin pressed");
                    panel.Click(kBeginButton);
                    step_ = Step::Opening;
                    break;
                }
                // The run is the adventure map, whose begin the panel offers through no button of
                // its own: the bot takes that begin.
                log("lobby: the game-type choice opened; the adventure map chosen");
                choice->OnBigMapBtnClick();
                step_ = Step::Opening;
                break;
            }
            case Step::JoinOpening: {
                if (!Showing(ui::UINotificationUtil::JoinRoomNotification)) break;
                const ui::UIDriver popup = ui::UIDriver::ForPopup(ui::UINotificationUtil::JoinRoomNotification);
                if (!popup.State(kCodeField).interactable || !popup.State(kSearchButton).interactable) break;  // still opening
                if (!popup.Type(kCodeField, options_.code)) {
                    Fail("the join popup's code field took no code");
                    break;
                }
                popup.Click(kSearchButton);
                if (searchedAt_ == 0) log("lobby: the room code " + options_.code + " typed into the join popup");
                searchedAt_ = now;
                step_ = Step::Searching;
                break;
            }
            case Step::Searching:
                // No such room yet (its opener is not there): closed and opened again (which
                // empties its field), the code is typed once more.
                if (!room.empty() || now - searchedAt_ < kRetrySeconds) break;
                if (Showing(ui::UINotificationUtil::JoinRoomNotification)) {
                    ui::UIDriver::ForPopup(ui::UINotificationUtil::JoinRoomNotification).Click(kCloseButton);
                } else if (engine::Popup* popup = ui::UINotificationUtil::Cached(ui::UINotificationUtil::JoinRoomNotification);
                           !popup || !popup->GetGameObject().ActiveInHierarchy()) {
                    hud.Click(kJoinButton);  // once the closed popup is gone from the screen
                    step_ = Step::JoinOpening;
                }
                break;
            case Step::Opening:
                break;
            case Step::Person: {
                if (options_.closesTourChoice && !tourChoiceClosed_) {
                    tourChoiceClosed_ = true;
                    if (Showing(ui::UINotificationUtil::ChooseGameTypeNotification)) {
                        ui::UINotificationUtil::HideNotification(ui::UINotificationUtil::ChooseGameTypeNotification);
                    }
                }
                // The person's choice: its picture each time it opens.
                engine::Popup* choice = Showing(ui::UINotificationUtil::ChooseGameTypeNotification);
                const bool shown = choice != nullptr && !choice->IsAnimating();
                if (shown && choiceShown_ && options_.takesAdventureBegin && !adventureBegun_) {
                    // The frame after its picture: the choice goes as the room is made.
                    if (auto* panel = choice->GetComponent<ui::ChooseGameTypeNotification>()) {
                        log("lobby: the game-type choice opened; the adventure map's begin taken for the script");
                        panel->OnBigMapBtnClick();
                        adventureBegun_ = true;
                    }
                }
                if (shown && !choiceShown_ && hooks_.screenShown) hooks_.screenShown("mode-choice");
                choiceShown_ = shown;
                break;
            }
            case Step::InRoom: {
                const bool master = hooks_.isMaster && hooks_.isMaster();
                const int members = hooks_.members ? hooks_.members() : 0;
                if (!master || matchPressed_ || members < options_.players || !strip_) break;
                const ui::UIDriver strip(*strip_.Get());
                if (!strip.State(kStartMatchButton).interactable) {
                    if (!matchLocked_) log("lobby: the start strip's start-match is locked for this account");
                    matchLocked_ = true;
                    break;
                }
                if (options_.person) break;  // the person presses it
                log("lobby: the start strip's start-match pressed with " + std::to_string(members) + " players");
                strip.Click(kStartMatchButton);
                matchPressed_ = true;
                break;
            }
            case Step::Done:
                break;
        }
    } catch (const std::exception& e) {
        Fail(std::string("the lobby screen: ") + e.what());
    }
}

bool LobbyScreen::CloseLoginPopup(const std::string& path, const char* close, const std::string& title) {
    engine::Popup* popup = ui::UINotificationUtil::Cached(path);
    if (!popup || !popup->GetGameObject().ActiveInHierarchy()) return false;
    if (!popup->IsVisible()) return true;  // on its way out
    // One that may not be closed (a new version's warning) stays; the lobby goes on under it.
    if (popup->notHideable) return false;
    const ui::UIDriver driver = ui::UIDriver::ForPopup(path);
    // Still opening, or one its button does not close (a lost connection being repaired, which
    // goes by itself): the bot waits under it, since nothing it asked meanwhile would arrive.
    if (!driver.State(close).interactable) return true;
    try {
        driver.Click(close);
    } catch (const ui::UIDriverError&) {
        return false;  // a popup opened after it stands over it: that one is answered first
    }
    if (hooks_.log) hooks_.log("lobby: " + title + " closed by its button");
    return true;
}

bool LobbyScreen::CloseLoginPopups() {
    std::string warning = "the warning";
    if (const engine::Popup* popup = ui::UINotificationUtil::Cached(ui::UINotificationUtil::BaseNotificationPath); popup && popup->IsVisible()) {
        try {
            warning += " \"" + ui::UIDriver::ForPopup(ui::UINotificationUtil::BaseNotificationPath).ReadText(kWarningTitle) + "\"";
        } catch (const std::exception&) {
        }
    }
    if (CloseLoginPopup(ui::UINotificationUtil::BaseNotificationPath, kWarningClose, warning)) return true;
    // The login poster a raised account is greeted with: the bot buys nothing from it.
    return !options_.person && CloseLoginPopup(ui::UINotificationUtil::NewGiftPackLoginPushNotification, kPosterClose, "the login poster");
}

StartStrip::StartStrip(engine::World& world, int screenWidth, int screenHeight, std::function<bool()> connected,
                       std::function<bool()> master)
    : world_(world), services_(std::make_unique<ui::StartPanelServices>()) {
    services_->isConnected = std::move(connected);
    services_->isMasterClient = std::move(master);
    engine::GameObject& strip = ui::OpenScreenTemplate(world_, kStripTemplate, screenWidth, screenHeight, 10);
    strip_ = engine::Ref<engine::GameObject>(&strip);
    canvas_ = engine::Ref<engine::GameObject>(strip.Parent());
    // The panel's enter moves the room on through this strip; every other answer is the room's
    // data's.
    services_->enterGameInRoom = [this](const std::string& scene) {
        entered_ = scene;
        if (start_) start_();
    };
    overrides_.Layer(ui::StartPanelServices::overrides, services_.get());
    towerEnter_.Install(ui::TowerNotification::services.enterGameInRoom, [this](const std::string&) {
        if (start_) start_();
    });
    towerEnter_.Install(ui::ModeEntryNotificaion::services.enterGameInRoom, [this](const std::string&) {
        if (start_) start_();
    });
    towerEnter_.Install(ui::ModeEntryNotificaion::services.isConnected, [this] {
        return services_->isConnected && services_->isConnected();
    });
}

StartStrip::~StartStrip() {
    towerEnter_.Clear();
    overrides_.Clear();
    const StartPanel panel = StartPanelOfRoom();
    if (Showing(panel.path)) ui::UINotificationUtil::HideNotification(panel.path);
    if (engine::GameObject* canvas = canvas_.Get()) world_.Destroy(*canvas);
}

bool StartStrip::Counting() {
    if (!ui::UINotificationUtil::IsRoomStartCountPending()) return false;
    // The panel and the strip go as the countdown begins: the room's screen is then the same on
    // every peer, the master's as the others'.
    const StartPanel panel = StartPanelOfRoom();
    if (Showing(panel.path)) ui::UINotificationUtil::Cached(panel.path)->Hide(false, true);
    if (engine::GameObject* canvas = canvas_.Get()) canvas->SetActive(false);
    return true;
}

bool StartStrip::Watch(std::function<void()> start) {
    start_ = std::move(start);
    return Counting();
}

bool StartStrip::Press(std::function<void()> start) {
    start_ = std::move(start);
    if (ui::UINotificationUtil::IsRoomStartCountPending()) return true;
    try {
        const StartPanel shown = StartPanelOfRoom();
        if (Showing(shown.path)) {
            const ui::UIDriver panel = ui::UIDriver::ForPopup(shown.path);
            if (!panel.State(shown.enter).interactable) return false;  // still opening
            if (screenShown) screenShown("start-panel");
            panel.Click(shown.enter);
            return Counting();
        }
        const ui::UIDriver strip(*strip_.Get());
        if (strip.State(kStartButton).active && strip.State(kStartButton).interactable) strip.Click(kStartButton);
    } catch (const std::exception& e) {
        failure_ = std::string("the start strip: ") + e.what();
    }
    return false;
}

}  // namespace app
