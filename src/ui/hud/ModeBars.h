#pragma once
// The score and time bars of two modes, over widget groups of the scene HUD's template: the wave
// bar of the wave-defence map and the score bar of the sky battle.
//
// Both hear their events on the bus for the HUD's whole life, not only while it is shown: the
// wave clock itself runs in the simulation (battle::level::DreamWaveTimer) and the bar only draws
// it, and the sky battle's counts go to the room state whether or not the HUD is on screen.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/events/EventDispatcher.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine
namespace battle {
class PropertyHolder;
}
namespace battle::level {
class DreamWaveTimer;
}

namespace ui {

class UIGame;

// The wave bar: a green preparation countdown ("距离{0}波敌袭") and a red wave countdown
// ("第{0}波敌袭"), both terms shown in the language chosen, the time in four digit sprites, a red
// banner when a wave starts.
class PtUIBar {
public:
    static constexpr const char* kPrepareFormat = "距离{0}波敌袭";
    static constexpr const char* kWaveFormat = "第{0}波敌袭";
    static constexpr const char* kDigitSprite = "MapItemCommon/damageNum_white_{0}";
    // The clock drawn. Optional: the running lockstep's without it.
    static inline std::function<const battle::level::DreamWaveTimer*()> clock;

    // Binds the group's element list: 0 BarRed, 1 BarGreen, 2 BarText, 3-6 the four digits.
    PtUIBar(engine::GameObject& go, UIGame& view);
    void Show(bool isShow);
    // Draws the clock (the running lockstep's unless given): the digits every call, the group
    // switch and the banner once per phase change. Without a clock nothing changes.
    void Refresh(const battle::level::DreamWaveTimer* waves);
    void Refresh();
    // The spawner started the waves: the bar shows and the first preparation runs.
    void OnBrushTime();

    [[nodiscard]] bool IsShown() const;
    [[nodiscard]] bool RedShown() const;
    [[nodiscard]] bool GreenShown() const;
    [[nodiscard]] const std::string& BarText() const;
    // The digit sprites, minutes' tens to seconds' units.
    [[nodiscard]] const std::vector<std::string>& DigitSprites() const { return digits_; }
    [[nodiscard]] engine::Vector3 RecordVector3() const { return recordVector3_; }

private:
    void UpdateTimeImage(float remaining);
    void PlayUpAnimator(engine::GameObject* left);
    void ShowRedBar(int rounds);
    void GreenBarSet(int rounds);
    void SetBannerText(int rounds);

    engine::Ref<engine::GameObject> barRed_, barGreen_, go_;
    engine::Ref<engine::Text> barText_;
    std::vector<engine::Ref<engine::Image>> digitImages_;
    std::vector<std::string> digits_;
    UIGame* view_ = nullptr;
    engine::Vector3 recordVector3_{};
    // The phase last drawn (the clock's, as int; -1 before the first draw).
    int drawnPhase_ = -1;
};

// The sky battle's score bar: normal and elite kills, the total toward the next chest, the chest
// picture; counts kept in the room state so that they reach the next level.
class SkyBattle {
public:
    static constexpr const char* kChestSprite = "CountUI/skyBattleUIChestBigIcon_{0}";
    static constexpr float kChestEffectSeconds = 0.81f;
    static constexpr float kKillEffectSeconds = 0.876f;

    // Binds the group's element list: 0 box, 1 elitetext, 2 mobstext, 3 slider, 4 totaltext,
    // 5 mobseffect, 6 eliteeffect, 7 boxeffect; restores the counts from the room state.
    explicit SkyBattle(engine::GameObject& go);
    ~SkyBattle();
    SkyBattle(const SkyBattle&) = delete;
    SkyBattle& operator=(const SkyBattle&) = delete;

    void Show(bool isShow);
    void AddMobseScore(int score);
    void AddEliteScore(int score);
    void AddBossScore(int score);
    // Counting stops for good (the mission's countdown ran out).
    void SetAddScore() { IsAdd = false; }

    int mobsescore = 0, elitescore = 0, totalscore = 0, curboxindex = 0;
    std::vector<int> scorelist;
    bool IsAdd = false;

    [[nodiscard]] const std::string& ChestSprite() const { return chestSprite_; }
    [[nodiscard]] const std::string& TotalText() const;
    [[nodiscard]] float SliderValue() const;
    // Kill effect copies on screen now.
    [[nodiscard]] int ShownEffects() const;

private:
    void SetSlider();
    void UpdateText();
    void SetTotalScore();
    void ChangeBoxSprite();
    void CharacterBox();
    void CloneEffect(engine::GameObject* effect, int num);

    engine::Ref<engine::GameObject> go_;
    engine::Ref<engine::Button> box_;
    engine::Ref<engine::Image> boxImage_;
    engine::Ref<engine::Text> elitetext_, mobstext_, totaltext_;
    engine::Ref<engine::Slider> slider_;
    engine::Ref<engine::GameObject> mobseffect_, eliteeffect_, boxeffect_;
    // Copies of the kill effects, reused once hidden.
    std::vector<engine::Ref<engine::GameObject>> mobsCopies_, eliteCopies_;
    std::string chestSprite_;
    std::shared_ptr<SkyBattle*> alive_;
};

// Both bars with their bus listeners, made with the scene HUD and dropped with it.
class ModeBars {
public:
    ModeBars(UIGame& view, engine::GameObject& skyGroup, engine::GameObject& waveGroup, const std::string& sceneName);
    ~ModeBars();
    ModeBars(const ModeBars&) = delete;
    ModeBars& operator=(const ModeBars&) = delete;

    // A character died: sky-battle scores for the enemies' camp.
    void OnMonsterCharacterDead(const battle::PropertyHolder& holder);
    // Each HUD frame: the wave bar follows the clock.
    void Update();

    [[nodiscard]] SkyBattle& Sky() { return sky_; }
    [[nodiscard]] PtUIBar& Wave() { return wave_; }

private:
    SkyBattle sky_;
    PtUIBar wave_;
    bool isSkyBattle_ = false;
    bool isDreamDrama_ = false;
    core::EventHandle deadHandle_{}, brushHandle_{}, killViewHandle_{}, freeViewHandle_{};
};

}  // namespace ui
