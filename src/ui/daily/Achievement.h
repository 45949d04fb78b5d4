#pragma once
// The achievement detail: progress, target and description of one achievement, and its two
// actions, wearing it (when it carries a card) and opening its treasure (when it has one).
// Progress, wearing and the treasure are the game server's: the popup asks, the account store
// applies the answer and the popup redraws from the store's record. The treasure's contents
// reach every listening panel as an S2C_OpenBox; the detail reveals only the one answering its
// own treasure request.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/AchievementConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "core/events/EventDispatcher.h"
#include "ui/common/FullViewNotification.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Popup;
class RectTransform;
}  // namespace engine

namespace ui {

// The trophy sprites of an achievement; in the wall (detail false) a locked one shows "_none".
std::string GetAchievementBgSprite(const config::AchievementConfigRow& row, const net::S2C_AchievementData& data, bool detail);
std::string GetAchievementSprite(const config::AchievementConfigRow& row, const net::S2C_AchievementData& data, bool detail);
[[nodiscard]] bool IsAchievementUnlocked(const config::AchievementConfigRow& row, const net::S2C_AchievementData& data);

class AchievementDetailNotification : public BaseUIPanel {
public:
    static constexpr int kOpenBoxEvent = 20006;

    using BaseUIPanel::Show;
    void Show(const config::AchievementConfig::RowPtr& row);
    void UpdateView();
    void UpdateWearBtn();
    void UpdateTreasureBtn();
    void OnWearBtnClick();
    void OnTreasureBtnClick();

    void OnWearAchievementCallBack(const net::S2C_WearAchievement& protocol);
    void OnOpenAchievementTreasureCallBack(const net::S2C_OpenAchievementTreasure& protocol);
    void OnOpenBoxCallBack(const net::S2C_OpenBox& protocol);

    [[nodiscard]] const config::AchievementConfig::RowPtr& row() const { return row_; }
    [[nodiscard]] net::S2C_AchievementData& achievementData() const;
    [[nodiscard]] engine::RectTransform& lineImageRect() const { return *lineImageRect_; }
    [[nodiscard]] engine::Vector2 lineImageBaseSizeDelta() const { return lineImageBaseSizeDelta_; }

protected:
    void Awake() override;
    void OnHide() override;

private:
    engine::Ref<engine::GameObject> bgRawImage_, bg2RawImage_, wearImageObj_, treasureBgObj_, treasureFlashingObj_,
        wearFlashingObj_;
    engine::Ref<engine::Text> wearFunctionText_, wearText_, targetText_, progressText_, introduceText_, nameText_,
        treasureText_;
    engine::Ref<engine::Button> wearBtn_, closeBtn_, treasureBtn_;
    engine::Ref<engine::RectTransform> lineImageRect_;
    engine::Ref<engine::Image> iconBgImage_, iconImage_, treasureImage_;
    engine::Ref<engine::Popup> notification_;
    engine::Vector2 lineImageBaseSizeDelta_{};
    config::AchievementConfig::RowPtr row_;
    // The treasure this popup asked for, and whether the server granted it: only then is the
    // next S2C_OpenBox its contents.
    std::optional<int> treasureAsked_;
    bool treasureGranted_ = false;
};

// One trophy cell of the wall (its own list: background, icon, name, unlock line, red dot).
class AchievementSubItem {
public:
    struct Parts {
        engine::Ref<engine::GameObject> red;
        engine::Ref<engine::Image> bg, icon;
        engine::Ref<engine::Text> name, unlock;
    };
    // Binds the widgets of the row's cell at that place.
    AchievementSubItem(engine::GameObject& go, std::size_t cell);
    void UpdateView(const config::AchievementConfig::RowPtr& row);
    void OnClick() const;

    [[nodiscard]] engine::GameObject& go() const { return *go_; }
    [[nodiscard]] engine::Text& nameText() const { return *nameText_; }
    [[nodiscard]] engine::Text& unlockText() const { return *unlockText_; }
    [[nodiscard]] engine::GameObject& redImageObj() const { return *redImageObj_; }
    [[nodiscard]] const config::AchievementConfig::RowPtr& row() const { return row_; }

private:
    engine::Ref<engine::GameObject> go_, redImageObj_;
    engine::Ref<engine::Image> iconBgImage_, iconImage_;
    engine::Ref<engine::Text> nameText_, unlockText_;
    config::AchievementConfig::RowPtr row_;
};

// The achievement wall: one tab per group (ID / 10000, 1 to 6), the group's trophies four to a
// grid row, and the group's unlocked count on the bottom line.
class AchievementNotification : public BaseFullViewNotification {
public:
    static constexpr std::size_t kGroups = 6;
    static constexpr std::size_t kCellsPerRow = 4;

    void Show() override;
    void OnTapBtnClick(int index);
    void RefreshRows();
    void OnOpenAchievementTreasureCallBack(const net::S2C_OpenAchievementTreasure& protocol);

    [[nodiscard]] int lastSelectOnTapBtnIndex() const { return lastSelectOnTapBtnIndex_; }
    [[nodiscard]] std::size_t RowCount() const { return rowCount_; }
    // Cell c of grid row r (rows made so far).
    [[nodiscard]] AchievementSubItem& Cell(std::size_t r, std::size_t c) const { return *rows_.at(r).at(c); }
    [[nodiscard]] engine::GameObject& Row(std::size_t r) const { return *rowObjects_.at(r); }

protected:
    void Awake() override;
    void SetData() override;
    void OnCloseBtnClick() override;
    void OnShow() override;
    void OnDestroy() override;

private:
    void UpdateTabDots();

    engine::Ref<engine::GameObject> scrollView_, rowTemplate_;
    engine::Ref<engine::Popup> notification_;
    std::vector<config::AchievementConfig::RowPtr> typeRowList_[kGroups];
    std::vector<engine::Ref<engine::GameObject>> rowObjects_;
    std::vector<std::vector<std::unique_ptr<AchievementSubItem>>> rows_;
    std::size_t rowCount_ = 0;
    int lastSelectOnTapBtnIndex_ = 0;
    core::EventHandle dots_{};
};

// Opens the detail of an achievement from the scene's popup cache.
void ShowAchievementDetailNotification(const config::AchievementConfig::RowPtr& row);

}  // namespace ui
