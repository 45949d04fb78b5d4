#pragma once
// The training scenes' damage test of the HUD panel: a duration tab (5, 10, 30 or 60 s), the
// reset button arms it, the first hit on an enemy starts the clock; elapsed time, total damage
// and damage per second show while it runs, and at the duration the result joins the table of
// the last three. The clock runs on frame time (after a 0.01 s wait per step), not the
// simulation's. Selecting a tab and every show and hide of the panel discard a running test.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace ui {

class DamageTest {
public:
    static constexpr std::array<int, 4> timeArray{5, 10, 30, 60};
    static constexpr const char* kSecondSuffix = "<color=#63EE41>s</color>";

    // One result row: its time, damage and per-second texts and its own image as the highlight.
    struct RecordItem {
        engine::Ref<engine::GameObject> game;
        engine::Ref<engine::Text> timeTxt, damageTxt, secondArrtTxt;
        engine::Ref<engine::Image> hightLightImg;
        int Index = 0;
        void UpdateRecordItemInfo(const std::vector<std::string>& recordList);
        void ShowHightLightImage(bool isShow);
    };
    struct Widgets {
        engine::GameObject* testShowObj = nullptr;
        engine::Text* timeTxt = nullptr;
        engine::Text* damageTxt = nullptr;
        engine::Text* secondTxt = nullptr;
        engine::Text* tipsTxt = nullptr;
        engine::Button* resetBtn = nullptr;
        engine::GameObject* recordObjRect = nullptr;
        engine::GameObject* tabObj = nullptr;
    };

    // Binds the rows and tabs (every scene) and selects the first tab; in a training scene the
    // block shows and the reset button arms the test.
    void SetUp(const Widgets& w, bool trainingScene);
    void SelectTab(int i);
    void OnResetClick();
    void OnHit(int damage);
    // One frame of the running test's routine.
    void Update(float deltaTime);
    void StopTimer();

    [[nodiscard]] bool isRecordStart() const { return isRecordStart_; }
    [[nodiscard]] bool running() const { return running_; }
    [[nodiscard]] int setTime() const { return setTime_; }
    [[nodiscard]] const std::map<int, std::vector<std::string>>& recordDic() const { return recordDic_; }
    [[nodiscard]] const std::vector<RecordItem>& recordItemList() const { return recordItemList_; }
    // Damage per second as shown: the total over the elapsed seconds rounded half to even.
    [[nodiscard]] static int PerSecond(int perDamage, double startTime);

private:
    void ResetDisplay();
    void ShowTime();
    void Finish();
    void RefreshRows();

    Widgets w_{};
    std::vector<RecordItem> recordItemList_;
    std::vector<engine::Ref<engine::Button>> timeBtnArray_;
    std::vector<engine::Ref<engine::Image>> timeSpriteArray_;
    std::vector<engine::Ref<engine::Text>> timeTextArray_;
    std::vector<std::string> timeSpriteNames_;
    int setTime_ = 5;
    double startTime_ = 0;
    bool isRecordStart_ = false;
    int perDamage_ = 0;
    int totalDamage_ = 0;
    int recordIndex_ = 0;
    std::map<int, std::vector<std::string>> recordDic_;
    // The routine: running, and the wait left before its next step.
    bool running_ = false;
    float waitLeft_ = 0;

public:
    // The sprite names the tabs were given, by position (the content has no such atlas).
    [[nodiscard]] const std::vector<std::string>& timeSpriteNames() const { return timeSpriteNames_; }
};

}  // namespace ui
