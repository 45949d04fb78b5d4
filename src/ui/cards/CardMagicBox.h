#pragma once
// The card package box of the lobby: every package of the card tables, the ones the account owns
// first, the cards each level holds, and the unlock or next level for its price. The game server
// prices and grants the level; the account store applies its reply, and the panel redraws from
// the store and reveals what the level brought.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/cards/CardPackageLevelData.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RecyclingList;
class ScrollRect;
class Text;
}  // namespace engine

namespace ui {
class DoubleText;
class GridLayoutGroupInit;
class UIRedImageHelper;
}  // namespace ui

namespace ui::cards {

using CardPackages = std::vector<std::shared_ptr<net::CardPackageData>>;

class CardMagicBoxNotification : public BaseUIPanel {
public:
    static constexpr std::string_view kPath = "Assets.Resources.Prefab.UI.Notification.CardMagicBoxNotification.prefab";
    static constexpr int kNumInOneLine = 4;
    static constexpr const char* kRedDotEvent = "RedImageEventCardLevelUp";
    static constexpr const char* kCrystalEvent = "UserDataEventOnCrystalChange";
    static constexpr const char* kNormalSound = "UI/CommonBtn03";
    static constexpr const char* kUnavailableSound = "UI/buttonUnavailable";

    CardMagicBoxNotification();
    ~CardMagicBoxNotification() override;

    using BaseUIPanel::Show;
    void Show(CardPackages cardPackageDataList);

    void OnBoxItemClick(int index);
    void OnCardItemClick(int index);
    void OnLeftBtnClick();
    void OnRightBtnClick();
    void OnLevelUpBtnClick();
    void OnCloseBtnClick();
    void OnCrystalChange();
    void OnLevelUpCardPackageCallBack(const net::S2C_LevelUpCardPackage& protocol);

    void UpdateView();
    void UpdateCardIntroduceView();
    void SetCurCardIndexHighLight(bool on);

    // What the panel shows now.
    [[nodiscard]] const std::vector<const config::CardPackageLevelData*>& dataList() const { return dataList_; }
    [[nodiscard]] const std::vector<int>& packageLevelList() const { return packageLevelList_; }
    [[nodiscard]] int curCardBoxIndex() const { return curCardBoxIndex_; }
    [[nodiscard]] int curCardIndex() const { return curCardIndex_; }
    [[nodiscard]] int curCardLevelIndex() const { return curCardLevelIndex_; }
    [[nodiscard]] const std::string& clickSound() const { return clickSound_; }
    [[nodiscard]] const CardPackages& packageDataList() const { return packageDataList_; }

protected:
    void Awake() override;

private:
    struct BoxItem;
    struct CardCell;
    struct GridLine;

    const config::CardPackageLevelData& CurData() const { return *dataList_.at(static_cast<std::size_t>(curCardBoxIndex_)); }
    int CurLevel() const { return packageLevelList_.at(static_cast<std::size_t>(curCardBoxIndex_)); }
    int CurLevelNonNegative() const { return CurLevel() < 0 ? 0 : CurLevel(); }
    int SlotCount(int level) const;
    const config::CardPackageLevelData::Slot* SlotAt(int level, int slot) const;
    void ShowPrice(int level);
    void BindBox(engine::GameObject& cell, int index);
    void BindLine(engine::GameObject& cell, int line);
    void FillCell(CardCell& cell, int slot);

    engine::Ref<engine::Button> closeBtn_, rightBtn_, leftBtn_, levelUpBtn_;
    engine::Ref<engine::ScrollRect> boxScrollRect_, cardScrollRect_;
    engine::Ref<DoubleText> boxNameText_, btnText_;
    engine::Ref<engine::Text> boxLevelText_, curCrystalText_, cardNameText_, rarityText_, introduceText_, unlockText_, costText_;
    engine::Ref<engine::Image> cardImage_, cardBgImage_, moneyTypeImage_;
    engine::Ref<engine::GameObject> stateTextObj_;
    engine::Ref<engine::RecyclingList> boxLoopListView_, cardGridLoopListView_;
    engine::Ref<UIRedImageHelper> levelBtnRedImageHelper_;

    std::vector<const config::CardPackageLevelData*> dataList_;
    CardPackages packageDataList_;
    std::vector<int> packageLevelList_;
    int curCardBoxIndex_ = 0;
    std::string curPackageId_;  // the selected package, kept across showings
    int curCardIndex_ = 0;
    int curCardLevelIndex_ = 0;
    int leftBtnReduceLevel_ = -1;
    int rightBtnAddLevel_ = -1;
    std::string clickSound_;
    // Per cell object of the two lists, made once and kept with the cell.
    std::vector<std::unique_ptr<BoxItem>> boxItems_;
    std::vector<std::unique_ptr<GridLine>> gridLines_;
};

// The level list of a card package in the card tables' order: the ids of "BaseCardPackage" and
// then of "BaseRandomCardPackage".
std::vector<const config::CardPackageLevelData*> CardPackagesInConfigOrder();

// Opens the box with the account's packages once the card box is unlocked; else the lock's toast.
void ShowCardMagicBoxNotification(CardPackages dataArray);

}  // namespace ui::cards
