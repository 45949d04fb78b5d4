#pragma once
// The endless (deep dark) mode's panels: the tower panel's twin for the dark season, whose start
// button resumes a run suspended on the device through the load popup (which can also delete
// it); and the ranking-reward popup with its warning line.

#include <functional>
#include <string>

#include "sim/math/FP.h"
#include "ui/modes/TowerPanels.h"

namespace ui {

// The suspended run's device side. Optional: the single-player record's own functions without
// them; the scene load and the reconnect check are required (called empty they report
// themselves unfilled).
struct DeepDarkRecordServices {
    std::function<void(const std::string& uid)> getSpecialDataName;
    std::function<bool()> haveSpecialRecord;
    std::function<bool()> loadSpecialRoomDataAndSet;
    std::function<void(const std::string& uid)> deleteSpecialRecord;
    std::function<void()> setSceneSingleRecord;
    std::function<void()> checkReconnectRoom;
    std::function<void(sim::FP)> setDifferenceTime;
    // The scene the load is asked in ("Lobby", "Room", ...); unset: the tower's, else the active scene.
    std::function<std::string()> sceneName;
};

class NewDeepDarkNotification : public TowerNotification {
public:
    static constexpr int kGameType = 5;
    static inline engine::Ref<NewDeepDarkNotification> Instance;
    static inline DeepDarkRecordServices record;
    static DeepDarkRecordServices& Record();

    // The caption and action of the start button from the saved-run state.
    void SetStartBtn();
    void OnShowLoad();
    [[nodiscard]] bool SavedRunMode() const { return savedRun_; }

protected:
    void Awake() override;
    void OnDestroy() override;
    [[nodiscard]] int UnlockItemId() const override;
    [[nodiscard]] int UnlockRow() const override { return 33; }
    [[nodiscard]] int GameType() const override { return kGameType; }
    void SendShowRequests() override;
    void OnRankingTabChosen() override;
    void EnterRoom() override;
    void OnShowRewardBtnClick() override;

private:
    void GetRankEndless();
    void SetCaption(const std::string& text);
    bool savedRun_ = false;
};

class NewDeepDarkLoadNotification : public BaseUIPanel {
public:
    using BaseUIPanel::Show;
    void Show(int level, const std::string& time);
    void OnLoadClick();
    void OnDeleteClick();
    [[nodiscard]] int Level() const { return level_; }
    [[nodiscard]] const std::string& PassTime() const { return passTime_; }

protected:
    void Awake() override;

private:
    engine::Ref<engine::Button> closeBtn_, loadBtn_, deleteBtn_;
    engine::Ref<engine::Text> floorText_, timeText_;
    int level_ = 0;
    std::string passTime_;
};

class NewDeepDarkRewardNotification : public BaseUIPanel {
public:
    void Show() override;

protected:
    void Awake() override;
};

namespace Popups {
void ShowNewDeepDarkNotification(bool canEnter);
void ShowNewDeepDarkLoadNotification(int level, const std::string& passTime);
}  // namespace Popups

}  // namespace ui
