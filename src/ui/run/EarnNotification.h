#pragma once
// The end-of-run reward screen: the run's time and grade as the settlement reported them, the
// progress bar that fills up to how far the run got (the single bar of the stage modes, the
// chapter bar of the long map), and the buttons on to the statistics table and the trophy
// panel. Everything is computed when the screen is created, from what the match flow still holds
// after the match (its settlement record, the room's game type and difficulty, the players still
// alive); it changes no match state.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace ui::run {

// What the screen shows of a run, computed from the settlement and the room.
struct EarnRun {
    int gameType = 0;
    int difficulty = 0;
    int finishedScenes = 0;  // mulArray[0] of the settlement: scenes finished, + 1 with a player alive
    int gameTimeMs = 0;
    std::string passCountConfig;
    int skyBattleBoxIndex = 0;
    bool isGameOver = false;
    bool won = false;  // a player was still alive at the end
    int players = 0;   // in the match's lockstep
    // Long map: the room's chapter record and the chapter bosses killed (PropertyConfig
    // positions, in kill order).
    std::vector<int> specialMapIntArray{};
    std::string specialMapRow{};
    int specialMapInt = 0;
    std::vector<int> bosses{};
};

// The chapter bar's slots for `length` completed chapters: the recorded chapters' slots, and the
// final slot after them.
struct ChapterSlot {
    std::string icon;
    bool headShown = false;
    std::string head;  // the boss's sprite; empty: the head keeps its sprite
};
struct ChapterSlots {
    std::vector<ChapterSlot> slots;
    bool finalShown = false;
    int finalIndex = 0;  // the slot after the recorded chapters
    ChapterSlot finalSlot;
    bool finalLit = false;  // a won run lights the final's point
    bool fails = false;     // a lost run at the final marks it
};
[[nodiscard]] ChapterSlots ComputeChapterSlots(const EarnRun& run, int length);

// The bars' set-up of a run.
struct EarnBars {
    bool singleShown = false, chapterShown = false;
    std::vector<std::string> labels;      // of the bar shown
    std::vector<std::string> iconSprites;  // the single bar's stage icons
    float maxValue = 0.0f;
    int curLevel = 0;
    int lastLevel = 0;  // long map: the final's mark
    int chapterLength = 0;  // long map: levels per chapter (5 or 6)
};

struct EarnFigures {
    std::string timeText;
    bool gradeShown = true;
    // The grade icon's sprite; empty: no sprite. keepGrade: the sprite is not changed.
    std::string gradeSprite;
    bool keepGrade = false;
    EarnBars bars;
};

[[nodiscard]] EarnFigures ComputeEarnFigures(const EarnRun& run);
// The single bar's level text at value v (labels as set up).
[[nodiscard]] std::string SingleBarLevelText(const EarnRun& run, const EarnBars& bars, float v);
// The single bar's fail marker at value v: only on a lost run, once the bar reached its target.
[[nodiscard]] bool SingleBarFails(const EarnRun& run, const EarnBars& bars, float v);
// The chapter bar's level text and fail marker at value v.
[[nodiscard]] std::string ChapterBarLevelText(const EarnBars& bars, float v);
[[nodiscard]] bool ChapterBarFails(const EarnBars& bars, float v);
// The run as the match flow holds it after the match (none: a run of game type 0 at 0).
[[nodiscard]] EarnRun CurrentEarnRun();

// The local player's loadout as the screen reviews it.
struct EarnLoadout {
    std::vector<std::string> deck;     // the packages brought, as origin card ids, in deck order, duplicates kept
    std::vector<std::string> active;   // the packages active at the end (origin ids)
    std::vector<std::string> bag;      // the cards in the card bag
    std::vector<std::string> weapons;  // WeaponNames: the current weapon, then the first extra one
    // The combos in force at the end; none when the character keeps no combo list.
    std::optional<std::vector<std::string>> inForceCombos;
};
// The combos a deck can form: rows needing 2, then 3, then 4 cards, in file order, each listed
// once when as many of its member cards match deck entries (a card held twice counts twice).
[[nodiscard]] std::vector<std::string> EarnCombos(const std::vector<std::string>& deck);
// From the local player's character and the room (empty lists without a character).
[[nodiscard]] EarnLoadout CurrentEarnLoadout();

class EarnNotification : public engine::Behaviour {
public:
    // Where a new screen reads its run and loadout. Optional: the match flow's (CurrentEarnRun,
    // CurrentEarnLoadout) without them.
    static inline std::function<EarnRun()> runSource;
    static inline std::function<EarnLoadout()> loadoutSource;
    // The grade icon shows this long after the screen is made (real time).
    static constexpr float kGradeDelay = 1.0f;

    // One reviewed entry: a deck package, a combo or a bag card.
    struct Entry {
        std::string ID;
        int Index = 0;
        engine::Ref<engine::GameObject> Go;
        engine::Ref<engine::Image> iconImg, cardFrameImg, bgImg, rarityImg;
        engine::Ref<engine::GameObject> lightImg;
        engine::Ref<engine::Button> Btn;
    };
    [[nodiscard]] const std::vector<Entry>& cardItemList() const { return cardItemList_; }
    [[nodiscard]] const std::vector<Entry>& combineItemList() const { return combineItemList_; }
    [[nodiscard]] const std::vector<Entry>& bagItemList() const { return bagItemList_; }
    [[nodiscard]] const EarnLoadout& loadout() const { return loadout_; }
    [[nodiscard]] const std::vector<std::string>& combinationcards() const { return combinationcards_; }

    void HideLight();
    void OnClickHideLight();
    void OnClickWeaponBtn(int index);

    [[nodiscard]] const EarnFigures& figures() const { return figures_; }
    [[nodiscard]] float singleValue() const { return progress_ ? progress_->Value() : 0.0f; }
    [[nodiscard]] float chapterValue() const { return comProgress_ ? comProgress_->Value() : 0.0f; }
    // The bars start moving (the opening waits of the screen have passed).
    void StartBars();

    void OpenTrophy();
    void OnCountBtnClick();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void OnLevelChangeShow(float v);
    void OnComLevelChangeShow(float v);
    void SetHeads(engine::GameObject& row);
    void UpdateLongMapSlider(int length);
    void ShowGradeLater();
    void BuildLoadout(engine::GameObject& cardItem, engine::GameObject& combineItem, engine::GameObject& bagItem);
    void ShowWeapon(const std::string& name, engine::Image* icon, engine::Text* nameText, engine::Image* bg);
    void FillEntries(engine::GameObject& proto, const std::vector<std::string>& ids, std::vector<Entry>& into, int kind);
    void OnEntryClick(int kind, int index);

    engine::Ref<engine::Button> closeBtn_, countBtn_;
    engine::Ref<engine::Text> newTimeText_, levelTxt_, comLevelTxt_;
    engine::Ref<engine::Image> rewardLevelImage_;
    engine::Ref<engine::Slider> progress_, comProgress_;
    engine::Ref<engine::GameObject> failImg_, comfailImg_;
    std::vector<engine::Ref<engine::Text>> levelTxtArray_, sceneLevelTxtArray_;
    std::vector<engine::Ref<engine::Image>> iconImgArray_, pointImgArray_, scenePointImgArray_;
    std::vector<engine::Ref<engine::Image>> sceneIconImgArray_, sceneHeadImgArray_, sceneFadeImgArray_;
    engine::Ref<engine::Image> firstIconImg_, secondIconImg_, firstWeaponBg_, secondWeaponBg_;
    engine::Ref<engine::Text> firstNameTxt_, secondNameTxt_;
    std::vector<engine::Ref<engine::Button>> weaponBtnArray_;
    std::vector<engine::Ref<engine::GameObject>> weaponLightArray_;
    std::vector<Entry> cardItemList_, combineItemList_, bagItemList_;
    EarnLoadout loadout_;
    std::vector<std::string> combinationcards_;
    EarnRun run_;
    EarnFigures figures_;
    bool isStartAnim_ = false, isStartComAnim_ = false;
    float waited_ = 0.0f;
    int framesSeen_ = 0;
};

}  // namespace ui::run
