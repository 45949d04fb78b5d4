#pragma once
// The battle HUD as a scene sets it up: a canvas (kept across loads) holding the scene HUD panel
// and the control pad from their templates, the touch device the pad feeds, and one head-up
// spot per character with its floating-number emitters. The owner calls PollInput once per
// rendered frame before the lockstep samples the record. Nothing here writes simulated state.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/input/MoblieInput.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {
class Canvas;
class GameObject;
class World;
}  // namespace engine

namespace ui {

class UIFlyDamgeCritNum;
class UIFlyDamgeNormalNum;
class UIFlyNum;
class UIFlyText;
class UICountDown;
class UIGame;
class UIMobileControl;
class UIFollowObjManager;
class UIPlayerInfo;
class UITeamShow;
class UIBossBars;

// The screens' and the HUD's canvas takes the game canvas's rule for the screen it is laid out
// for: the height from a ratio of 3:2 up (a long phone shows more at the sides), else the width
// (a tablet shows more above and below), so that an edge-anchored widget stays on the screen.
void MatchScreenCanvas(engine::GameObject& canvasObject);

// A template instance: from the open bundles when the asset-bundle manager runs, else from the
// world's asset store. std::runtime_error when neither has it.
engine::GameObject& InstantiateHudTemplate(engine::World& world, std::string_view path, engine::GameObject* parent);
// Whether a slot already holds a panel of the class (the sub-panels of the libraries beside the
// HUD, placed by their templates' paths, are known here by their class names only).
[[nodiscard]] bool HoldsPanel(const engine::GameObject& slot, std::string_view panelClass);
// A full screen from its template on a canvas of its own, scaled from the design size (the
// canvas's name is the screen's, with "Canvas" appended); the screen's object is the canvas's child.
engine::GameObject& OpenScreenTemplate(engine::World& world, std::string_view path, int pixelWidth, int pixelHeight,
                                       int sortingOrder);

class BattleHud {
public:
    static constexpr const char* kFlyDamageNormal = "Assets.Resources.Prefab.UI.Hud.FlyDamageNormal.prefab";
    static constexpr const char* kFlyDamageCrit = "Assets.Resources.Prefab.UI.Hud.FlyDamageCrit.prefab";
    static constexpr const char* kFlyHeal = "Assets.Resources.Prefab.UI.Hud.FlyHeal.prefab";
    static constexpr const char* kFlyText = "Assets.Resources.Prefab.UI.Hud.FlyText.prefab";
    // Builds the canvas and both panels in the world's active scene; pixel size of the screen.
    BattleHud(engine::World& world, int pixelWidth, int pixelHeight);
    ~BattleHud();
    BattleHud(const BattleHud&) = delete;
    BattleHud& operator=(const BattleHud&) = delete;

    [[nodiscard]] UIMobileControl& Pad() const;
    [[nodiscard]] UIGame& Game() const;
    [[nodiscard]] UICountDown& CountDown() const;
    [[nodiscard]] engine::Canvas& Canvas() const;
    // The characters' head-up markers (made from the battle's character events).
    [[nodiscard]] UIFollowObjManager& Followers() const;
    // The local player's status block.
    [[nodiscard]] UIPlayerInfo& PlayerInfo() const;
    // The party column.
    [[nodiscard]] UITeamShow& Team() const;
    // One bar per living boss.
    [[nodiscard]] UIBossBars& BossBars() const;
    // The touch device the pad feeds (the HUD's own unless one is given).
    [[nodiscard]] battle::MoblieInput& Touch() { return *touch_; }
    void SetTouchDevice(battle::MoblieInput& device);
    // The pad's frame into the touch device.
    void PollInput();

    enum class HitKind { Damage, Critical, Dodge, Heal };
    // A head-up spot (made on first use) at a screen point (pixels, y up).
    void PlaceMarker(int character, engine::Vector2 screenPoint);
    // One number over a character; local: the local player's (never capped game-wide). False when
    // refused (emitter limit, pool cap, reconnecting).
    bool Hit(int character, HitKind kind, int amount, bool local);
    bool FlyText(int character, const std::string& text);
    [[nodiscard]] int MarkerCount() const { return static_cast<int>(markers_.size()); }

private:
    struct Marker {
        engine::Ref<engine::GameObject> object;
        engine::Ref<UIFlyDamgeNormalNum> damage;
        engine::Ref<UIFlyDamgeCritNum> critical;
        engine::Ref<UIFlyNum> heal;
        engine::Ref<UIFlyText> text;
    };
    Marker& MarkerOf(int character);

    engine::World& world_;
    engine::Ref<engine::GameObject> canvas_;
    engine::Ref<UIGame> game_;
    engine::Ref<UIFollowObjManager> followers_;
    engine::Ref<UIPlayerInfo> playerInfo_;
    engine::Ref<UITeamShow> team_;
    engine::Ref<UIBossBars> bossBars_;
    engine::Ref<UIMobileControl> pad_;
    engine::Ref<UICountDown> countDown_;
    battle::MoblieInput ownTouch_;
    battle::MoblieInput* touch_ = &ownTouch_;
    std::vector<Marker> markers_;
};

}  // namespace ui
