#pragma once
// The hunter rank ladder (one flag per rank row, on a scrolling strip) and the promotion view of
// one rank (its requirements and the upgrade button). Neither panel decides a promotion: the
// upgrade button only asks the game server, which tests every requirement itself, refuses an
// unmet rank and grants a met one once; the account store applies its answer and raises
// "RedImageEventNewHunter", on which both panels rebuild while shown.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/meta/HunterRules.h"
#include "config/tables/NewHunterConfig.h"
#include "config/tables/NewHunterItemConfig.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Popup;
class RectTransform;
class ScrollRect;
class HorizontalLayoutGroup;
}  // namespace engine

namespace player {
struct UserData;
}

namespace ui {

class UIRedImageHelper;

// The account figures the rank requirements read, from the account store's data.
config::HunterAccount HunterFiguresOf(const player::UserData& data);
// The next rank's requirements are all met by the process-wide account.
bool IsCanLevelUpHunterLevel();
// One requirement met by the process-wide account.
bool IsNewHunterItemFinish(const config::NewHunterItemConfigRow& row);

// ---- the ladder ------------------------------------------------------------------------------

// One rank's flag: a copy of the flag template.
class FlagItem {
public:
    explicit FlagItem(engine::GameObject& root);
    void UpdateView(const config::NewHunterConfig::RowPtr& row);
    // A tap on the flag: the promotion view of a reached or the next rank.
    void OnClickFlag();
    void OnClickBox();
    void SetFingerShown(bool shown);

    [[nodiscard]] engine::GameObject& root() const { return *root_; }
    [[nodiscard]] engine::GameObject& flagBar() const { return *flagBar_; }
    [[nodiscard]] engine::Text& promotion() const { return *promotion_; }
    [[nodiscard]] int BoxID() const { return boxId_; }
    [[nodiscard]] const config::NewHunterConfig::RowPtr& HunterItemData() const { return row_; }
    [[nodiscard]] UIRedImageHelper* redHelper() const { return redHelper_.Get(); }

private:
    engine::Ref<engine::GameObject> root_, flagBar_;
    engine::Ref<engine::Image> progress_, levelnum_, hook_, btnImg_, boxImg_;
    engine::Ref<engine::Text> huntleveltext_, promotion_, boxTxt_;
    engine::Ref<engine::Button> flagBtn_, boxbtn_;
    engine::Ref<engine::GameObject> fingerRect_, lightImg_, topLightImg_, bgLight_;
    engine::Ref<UIRedImageHelper> redHelper_;
    std::vector<engine::Ref<engine::Text>> unlockTexts_;
    int unlockSize_ = 20;  // the template's size, which a long name shrinks from
    std::vector<engine::Ref<engine::Image>> unlockIcons_;
    int boxId_ = 0;
    config::NewHunterConfig::RowPtr row_;
};

class HuntingNotification : public BaseUIPanel {
public:
    // The rank box preview (the daily panels' registration). Required: called empty it reports
    // itself unfilled.
    static inline std::function<void(int boxId)> openChestPreview;

    void Show() override;
    // Presses flag index as a tap would (index below the number of flags).
    void OnClickTask(int index);
    void Rebuild();

    [[nodiscard]] const std::vector<std::unique_ptr<FlagItem>>& AllFlagItem() const { return allFlagItem_; }
    [[nodiscard]] engine::GameObject& marker() const { return *curLevelObj_; }
    [[nodiscard]] engine::RectTransform* content() const;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;

private:
    engine::Ref<engine::GameObject> flagTemplate_, curLevelObj_, scrollObj_, pointObj_;
    engine::Ref<engine::Button> closeBtn_;
    engine::Ref<engine::Text> curLevelText_;
    int curLevelSize_ = 20;
    std::vector<engine::Ref<engine::Image>> points_;
    std::vector<std::unique_ptr<FlagItem>> allFlagItem_;
    engine::Ref<engine::Popup> notification_;
};

// ---- the promotion view ----------------------------------------------------------------------

// One requirement row: a copy of the row template.
class PromotionItem {
public:
    explicit PromotionItem(engine::GameObject& root);
    // Shows requirement id (a missing id throws the table's missing-key error).
    void UpdateView(const std::string& id);
    void OnClickGoto();

    [[nodiscard]] engine::GameObject& root() const { return *root_; }
    [[nodiscard]] engine::GameObject& gotobtn() const { return *gotobtn_; }
    [[nodiscard]] const config::NewHunterItemConfig::RowPtr& row() const { return row_; }

private:
    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::Image> icon_;
    engine::Ref<engine::Text> content_;
    int contentSize_ = 20;
    engine::Ref<engine::GameObject> finish_, gotobtn_, fingerRect_;
    config::NewHunterItemConfig::RowPtr row_;
};

class PromotionNotification : public BaseUIPanel {
public:
    using BaseUIPanel::Show;
    void Show(const config::NewHunterConfig::RowPtr& row);
    void Rebuild();
    [[nodiscard]] engine::GameObject& GetGotoBtn() const;
    void GuideClickUpgradeBtn();
    void HidePanel();

    [[nodiscard]] engine::Button& upgrade() const { return *upgrade_; }
    [[nodiscard]] const config::NewHunterConfig::RowPtr& ItemData() const { return itemData_; }
    [[nodiscard]] const std::vector<std::unique_ptr<PromotionItem>>& AllPromotionItems() const { return items_; }

protected:
    void Awake() override;
    void OnHide() override;
    void OnShow() override;

private:
    void OnClickUpgrade();

    engine::Ref<engine::Image> progress_, levelnum_;
    engine::Ref<engine::Button> closebtn_, upgrade_;
    engine::Ref<engine::GameObject> itemTemplate_, lightImg_, bgLightImg_, fingerObj_;
    engine::Ref<engine::Text> level_, isFinish_;
    engine::Ref<engine::Popup> notification_;
    config::NewHunterConfig::RowPtr itemData_;
    std::vector<std::unique_ptr<PromotionItem>> items_;
};

// Opens the promotion view of a rank from the scene's popup cache.
void ShowPromotionNotification(const config::NewHunterConfig::RowPtr& row);

}  // namespace ui
