#pragma once
// The achievement detail: progress, target and description of one achievement, and its two
// actions, wearing it (when it carries a card) and opening its treasure (when it has one).
// Progress, wearing and the treasure are the game server's: the popup asks, the account store
// applies the answer and the popup redraws from the store's record. The treasure's contents
// reach every listening panel as an S2C_OpenBox; the detail reveals only the one answering its
// own treasure request.

#include <optional>
#include <string>

#include "config/tables/AchievementConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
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
    void OnDestroy() override;

private:
    void Listen(bool on);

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
    bool listening_ = false;
};

// Opens the detail of an achievement from the scene's popup cache.
void ShowAchievementDetailNotification(const config::AchievementConfig::RowPtr& row);

}  // namespace ui
