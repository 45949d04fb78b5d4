#pragma once
// The client's presentation of the battle: a camera over the level, one sprite per physics body
// of the last recorded tick (the players' heroes, walls, everything else; placeholder art, made
// here until the content has sprites), and a HUD canvas with the tick and the heroes' health. With a
// window (or for a screenshot) the battle HUD joins it: the scene HUD panel, the on-screen
// controls and the heroes' floating numbers. With a window it draws about sixty frames a second
// and routes input: the person plays with the keyboard, mouse or gamepad and with the on-screen
// controls (mouse presses on a HUD widget go to the HUD only). It writes the last frame to
// a PNG when asked (the real window's pixels with a window, else an offscreen render), and with
// --screens keeps a picture of each screen of the run (ScreenAlbum).
//
// It only reads the battle's recorded state: positions cross into floats here, for display.

#include "core/events/EventDispatcher.h"
#include <array>
#include <memory>
#include <string>
#include <vector>
#include <chrono>

#include "app/ClientOptions.h"
#include "app/MatchView.h"
#include "app/view/HudPersonInput.h"
#include "app/view/InputScript.h"
#include "app/view/PersonFight.h"
#include "app/view/PersonRevive.h"
#include "app/view/ScreenAlbum.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/log/HookInstall.h"
#include "platform/render/Sprite.h"
#include "platform/window/FrameRenderer.h"

namespace engine {
class Camera;
class CameraRig;
class SpriteRenderer;
class Text;
class Window;
}  // namespace engine
namespace app {
struct BattleState;
class WindowFit;
}
namespace ui {
class BattleHud;
class UINewTalk;
class UIMobileControl;
}
namespace battle {
class PropertyHolder;
}
namespace battle::level {
class SceneSerializeData;
}

namespace app {

class BattleView final : public MatchView {
public:
    // Half the side of the square the camera shows, in world units.
    static constexpr int kArenaHalf = 16;
    // Opens the window when options.window; throws std::runtime_error when it cannot.
    explicit BattleView(const ClientOptions& options);
    ~BattleView() override;

    void OnFrame(engine::World& world, const app::BattleState* battle, bool scriptsBattle = true) override;
    std::chrono::milliseconds IdleWait() const override;
    bool QuitRequested() const override;
    void OnEnd(engine::World& world, const app::BattleState* battle) override;
    // With --screens, the screen's picture (the battle's own is taken a few seconds in).
    void OnScreen(engine::World& world, const std::string& screen) override;
    // For a script's "arrives": the level and the scene its heroes arrived in.
    void OnArrived(engine::World& world, const std::string& level) override;
    [[nodiscard]] std::string PartyBadges() const override;
    // The battle's tick its picture is taken at.
    static constexpr int kBattleScreenTick = 150;
    // The adventure map's HUD shows between levels (the "map" screen).
    [[nodiscard]] static bool MapShows();
    std::string CurrentScreen() const override { return currentScreen_; }
    double ScreenDrawMs(const std::string& screen) const override;
    void ApplySettings(const DisplaySettings& settings) override;
    // Installs the characters' looks of the content: from then on every character made gets
    // its render template and render controller.
    void UseContent(RunContent& content) override;
    // The same from the looks asset's text (tests, tools).
    void UseLooks(const std::string& looksJson);
    // The looks of weapons, bullets, traps and triggers (logged and skipped when faulty).
    void UseObjectLooks(const std::string& looksJson);
    // With a window and no --bot, the person at it plays with keyboard, mouse or gamepad.
    void ChooseInput(bool bot) override;
    battle::IInputDevice* PersonInput() override;
    bool ScriptPlays(const std::string& screen) const override;

    // The scene objects for a state (made on first use in the world's active scene).
    void Sync(engine::World& world, const app::BattleState& state);
    // Points the battle camera's rig at the local player, framing that orthographic size.
    void Follow(battle::PropertyHolder& holder, float orthographicSize);
    // The lobby hall's camera (made once, in the hall's scene, so it goes with the hall): it follows
    // the hall's hero at the scene's size, as a level's camera does; a window's frames call it
    // while the hall shows.
    void KeepHallCamera(engine::World& world);
    [[nodiscard]] int FramesPresented() const override { return presented_; }
    // The battle HUD, once built (with a window or a screenshot); null otherwise.
    ui::BattleHud* Hud() const { return battleHud_.get(); }
    bool ScreenshotWritten() const { return screenshotWritten_; }
    // After the run: whether the input script failed a step (a shot's panel not shown, a wait
    // past its bound) or ended with a part still waiting for its screen; each is logged.
    bool ScriptFailed() const;

private:
    void OpenCardPanelsByKey();
    void ReportCardPanels(const app::BattleState* battle);
    void BuildHud(engine::World& world);
    void BuildBattleHud(engine::World& world);
    void ShowLoadingScreen(engine::World& world);
    void SyncBattleHud(const app::BattleState& state);
    void BuildArena(engine::World& world);
    void Draw(engine::World& world);
    // Whether a popup or panel whose object's name begins with name shows (a talk box: while it
    // asks; npc not empty: only a talk box asking the NPC whose object's name begins with it;
    // speaks: or showing a line that NPC says), for the script's shots and waits.
    static bool PanelShown(engine::World& world, const std::string& name, const std::string& npc = {}, bool speaks = false);
    // The popups and panels showing, by their objects' names (what a wait that gave up saw).
    static std::vector<std::string> ShownPanels(engine::World& world);
    // Whether what a script's wait waits for is there this frame (battle: the frame's battle).
    bool WaitMet(engine::World& world, const InputScript::Event& wait, const app::BattleState* battle) const;
    // The script's fight, on a drawn frame: the person's look at the level and its hands' events.
    void Fight(engine::World& world, const app::BattleState* battle);
    // The script's revive, on a drawn frame: the person's look at its fallen hero's HUD and offer.
    void Revive(const app::BattleState* battle);
    // A script's shot: its picture, and its step's check of the panel it names.
    void TakeShot(engine::World& world, const InputScript::Event& shot);
    // The screen check of the picture just taken (DIR/screen-check.txt).
    void CheckScreen(engine::World& world, const std::string& screen);

    ClientOptions options_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<WindowFit> windowFit_;
    std::unique_ptr<HudPersonInput> input_;
    std::unique_ptr<ui::BattleHud> battleHud_;
    std::string battleHudScene_;  // the scene the HUD was built in
    // The loading screen, shown from a level's start to its first drawn frame.
    static constexpr const char* kLoadingScreen = "Assets.Resources.Prefab.UI.Common.LoadingSlider.prefab";
    engine::Ref<engine::GameObject> loadingScreen_;
    bool mouseOnHud_ = false;  // the left button went down on a HUD widget
    bool activationShown_ = false;  // the card popups as last reported
    bool backpackShown_ = false;
    std::vector<int> heroHp_;
    std::unique_ptr<InputScript> script_;
    std::unique_ptr<ScreenAlbum> album_;  // with --screens
    int scriptFailures_ = 0;  // shots whose panel was not shown, waits past their bound
    bool scriptExpired_ = false;  // a wait held past its bound: the client ends
    PersonFight fight_;
    int fightFrames_ = 0;  // drawn frames the fight looked at
    std::string fightDoing_;  // what it did last, as logged
    PersonRevive revive_;
    int choiceKey_ = 0;       // a choice key the person holds down for its tap, or 0
    int choiceFrames_ = 0;    // frames it has been down
    std::string arrivedLevel_;  // the level whose heroes arrived last, and its scene
    std::string arrivedScene_;
    // The script's walk places the scene shown holds, and that scene.
    mutable std::unique_ptr<WalkPlaces> walkPlaces_;
    const engine::Scene* walkScene_ = nullptr;
    // The script line of the hunt whose quarry was seen living.
    mutable int huntSeen_ = 0;
    std::chrono::steady_clock::time_point scriptStart_ = std::chrono::steady_clock::now();
    std::string currentScreen_;  // the last screen shown
    std::chrono::milliseconds presentEvery_{16};
    bool showFps_ = false;
    std::shared_ptr<engine::Texture> frame_;
    engine::FrameRenderer renderer_;
    std::chrono::steady_clock::time_point lastPresent_{};
    int presented_ = 0;
    bool screenshotWritten_ = false;
    int syncedTick_ = -1;
    bool mapShown_ = false;  // the adventure map showed last frame
    int mapVisits_ = 0;

    engine::Ref<engine::Text> hud_;
    engine::Ref<engine::Camera> camera_;
    engine::Ref<battle::level::SceneSerializeData> floorData_;  // the scene data a floor was built from
    // The lobby hall's talk box on the lobby HUD, for the person walking the hall: its choices take
    // the keyboard's and mouse's choice buttons (the battle's pad does that in a battle).
    void KeepLobbyTalkBox(engine::World& world);
    void DropLobbyTalkBox(engine::World& world);
    engine::Ref<engine::GameObject> lobbyTalkCanvas_;
    engine::Ref<ui::UINewTalk> lobbyTalk_;
    engine::Ref<ui::UIMobileControl> lobbyPad_;
    bool lobbyAsking_ = false;
    void PollLobbyPad();
    bool lobbyTalkFailed_ = false;
    // The store's, smithy's, alchemist's and claw machine's panels as last reported.
    void ReportHallPanels();
    void ReportHallHero();
    std::array<bool, 4> hallPanelsShown_{};
    std::string hallHero_;  // the hero row the hall's own character was last reported as
    core::EventHandle lobbyChoices_{};
    engine::Ref<engine::CameraRig> rig_;       // the battle camera's rig: the arena's centre until a local player starts
    engine::Ref<engine::Transform> followed_;  // the local player it follows
    std::vector<engine::Ref<engine::SpriteRenderer>> bodies_;
    std::shared_ptr<engine::Sprite> wallSprite_, pilotSprite_, crateSprite_;
    // The process-wide hooks the view fills: for its whole life, and for the current HUD.
    engine::HookScope hooks_;
    engine::HookScope hudHooks_;
};

}  // namespace app
