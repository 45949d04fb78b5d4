#pragma once
// The battle pass: the season's track of levels (one row per level, the next milestone's
// preview, the season clocks, claims), the advanced pass purchase and the level purchase. Pass
// state, claims and purchases are the game server's: the panel shows its view reply, claims go
// through the account store and real-money purchases through each panel's own PurchaseFlow.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/SeasonWarTokenConfig.h"
#include "config/tables/WarTokenAdvancedConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/shop/PurchaseFlow.h"

namespace engine {
class Sequence;
}
namespace sdk {
class ISDK;
}

namespace ui {

using SeasonRow = std::shared_ptr<config::SeasonWarTokenConfigRow>;

class NewWarTokenNotification;

// A claimable reward pulses; a claimed one stops at full opacity with its group disabled.
void SetCanGainEffect(bool claimed, engine::CanvasGroup& group, std::shared_ptr<engine::Sequence>& pulse);

class SpecialTokenItem;

// One level row: the free reward and the level's paid-reward cells.
class WarTokenItem {
public:
    WarTokenItem(engine::GameObject& go, NewWarTokenNotification& panel, int index);
    WarTokenItem(const WarTokenItem&) = delete;
    WarTokenItem& operator=(const WarTokenItem&) = delete;
    ~WarTokenItem();

    void UpdateWarTokenItemInfo(int index);
    void SetWarTokenItemCondition(bool freeClaimed, bool paidClaimed, bool reached, bool passHeld);
    void ShowOrHide(bool show);
    void OnCommonBtnClick();

    [[nodiscard]] engine::GameObject& go() const { return *go_; }
    [[nodiscard]] engine::GameObject& borderImg() const { return *borderImg_; }
    [[nodiscard]] int index() const { return index_; }
    [[nodiscard]] bool isCurLock() const { return isCurLock_; }
    [[nodiscard]] bool isCurGet() const { return isCurGet_; }
    [[nodiscard]] bool pulsing() const;
    [[nodiscard]] const std::vector<std::unique_ptr<SpecialTokenItem>>& specialItem() const { return specialItem_; }
    [[nodiscard]] NewWarTokenNotification& panel() const { return *panel_; }

private:
    engine::Ref<engine::Image> commonIconImg_, comCardRarity_;
    engine::Ref<engine::GameObject> getImg_, borderImg_, comEffect_, specialTokenItem_, headIconBg_, darkImg_, go_;
    engine::Ref<engine::Text> numTxt_, levelTxt_;
    engine::Ref<engine::Button> comBtn_;
    engine::Ref<engine::CanvasGroup> comGroup_;
    std::vector<std::unique_ptr<SpecialTokenItem>> specialItem_;
    engine::Ref<NewWarTokenNotification> panel_;
    int index_ = 0;
    bool isCurLock_ = false;
    bool isCurGet_ = false;
    std::shared_ptr<engine::Sequence> tween_;
};

// One paid reward of a level row.
class SpecialTokenItem {
public:
    SpecialTokenItem(engine::GameObject& go, WarTokenItem& view, int index, SeasonRow row);
    SpecialTokenItem(const SpecialTokenItem&) = delete;
    SpecialTokenItem& operator=(const SpecialTokenItem&) = delete;
    ~SpecialTokenItem();

    void UpdateSpecialTokenInfo(int index);
    void SetCondition(bool paidClaimed, bool reached, bool passHeld, bool freeClaimed);
    void OnSpecialTokenBtnClick();
    [[nodiscard]] engine::GameObject& go() const { return *go_; }
    [[nodiscard]] bool pulsing() const;

private:
    engine::Ref<engine::Image> specialIconImg_, goldBorderImg_, specialCardRarity_;
    engine::Ref<engine::GameObject> specialGetImg_, SpecialEffect_, lockImg_, headIconBg_, darkImg_, go_;
    engine::Ref<engine::Text> specialNumTxt_;
    engine::Ref<engine::Button> specialBtn_;
    engine::Ref<engine::CanvasGroup> group_;
    WarTokenItem* view_ = nullptr;
    int index_ = 0;
    SeasonRow row_;
    bool isCurGet_ = false;
    bool isCurLock_ = false;
    std::shared_ptr<engine::Sequence> tween_;
};

// One paid reward of the milestone preview (tips only).
class BigRewardItem {
public:
    BigRewardItem(engine::GameObject& go, NewWarTokenNotification& panel, int index, const SeasonRow& row);
    void UpdateSpecialBigRewardTokenInfo(int index, const SeasonRow& row);
    [[nodiscard]] engine::GameObject& go() const { return *go_; }

private:
    engine::Ref<engine::Image> iconImg_, specialCardRarity_;
    engine::Ref<engine::GameObject> headIconBgImg_, getImg_, goldBorder_, effect_, lockImg_, go_;
    engine::Ref<engine::Text> numTxt_;
    engine::Ref<engine::Button> specialBigRewardBtn_;
    engine::Ref<NewWarTokenNotification> panel_;
    int index_ = 0;
    SeasonRow row_;
};

class NewWarTokenNotification : public BaseUIPanel {
public:
    void Show() override;
    // Asks the server for the pass state, listening for the one reply.
    void GetCurLevelFromServe();
    // The guide's highlights: the first level row, the buy-level and advance buttons.
    [[nodiscard]] std::array<engine::GameObject*, 3> GetHeightLightItem() const;
    void ClickPanel() { OnCloseBtnClick(); }
    void OnAllGetBtnClick();
    // Claims one reward of the row at `boxIndex` (through the account store).
    void SendGain(int boxIndex, bool special);
    void OnWartokenViewCallBack(const net::S2C_WartokenView& m);
    void OnWartokenGainCallBack(const net::S2C_WartokenGain& m);
    // Once a second: both clocks while levels can be bought, then the claim clock.
    void CountDownStep();
    // The time text of t seconds: days, hours, minutes and seconds, each number coloured.
    static std::string GetTimeString(int t);

    [[nodiscard]] int curLevel() const { return curLevel_; }
    [[nodiscard]] int curExp() const { return curExp_; }
    [[nodiscard]] int maxLevel() const { return maxLevel_; }
    [[nodiscard]] int isBuy() const { return isBuy_; }
    [[nodiscard]] int seasonIndex() const { return seasonIndex_; }
    [[nodiscard]] int num() const { return num_; }
    [[nodiscard]] int lastBuyTime() const { return lastBuyTime_; }
    [[nodiscard]] int lastGainTime() const { return lastGainTime_; }
    [[nodiscard]] const std::array<int, 3>& btnBuyNum() const { return btnBuyNum_; }
    [[nodiscard]] const std::vector<SeasonRow>& row() const { return row_; }
    [[nodiscard]] const std::vector<std::unique_ptr<WarTokenItem>>& warTokenItemsList() const { return warTokenItemsList_; }
    [[nodiscard]] std::size_t shownBigRewards() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnCloseBtnClick();
    void OnBuyLevelBtnClick();
    void OnLevelUpTokenBtnClick();
    void CreateWarTokenItem(std::size_t count);
    void UpdateLevelAndExp();
    void UpdateBigReward();
    void UpdateWarItemInfo();
    void SetWarTokenLastTime();
    void ReduceCurTime();
    void StopCountDown();

    engine::Ref<engine::Button> closeBtn_, buyLevelBtn_, allGetBtn_, levelUpTokenBtn_, normalBtn_, detailBtn_;
    engine::Ref<engine::Text> seasonNameTxt_, curLevelTxt_, curExpTxt_, bigRewardLevelTxt_, lastTimeTxt_, normalNumTxt_;
    engine::Ref<engine::Image> normalIconImg_, normalCardRarity_, seasonTopBg_;
    engine::Ref<engine::GameObject> normalGetImg_, normalBorder_, normalEffect_, bigRewardTokenItem_, warTokenItem_,
        normalHeadIconBg_, lockIconImg_;
    engine::Ref<engine::Slider> expProgressSlider_;

    int curLevel_ = 0, curExp_ = 0, maxLevel_ = 0, totalExp_ = 0, isBuy_ = 0, seasonIndex_ = 0, num_ = 0;
    std::array<int, 3> btnBuyNum_{};
    std::vector<int> curCommonItemUnlockArray_, curSpecialItemUnlockArray_;
    std::vector<SeasonRow> row_;
    SeasonRow bigRewardRow_;
    int lastBuyTime_ = 0, lastGainTime_ = 0;
    bool isCanSend_ = false;
    int countDown_ = 0;
    std::vector<std::unique_ptr<WarTokenItem>> warTokenItemsList_;
    std::vector<std::unique_ptr<BigRewardItem>> bigRewardItemsList_;
};

// The advanced pass and the special advance, for real money.
class NewWarTokenAdvancedNotification : public BaseUIPanel {
public:
    static constexpr int kNormalAdvance = 1000009;
    static constexpr int kSpecialWithPass = 1000010;
    static constexpr int kSpecialWithoutPass = 1000011;
    static constexpr float kRestoreSeconds = 60.0f;
    static inline std::shared_ptr<sdk::ISDK> channelForTesting;

    using BaseUIPanel::Show;
    void Show(int level, const std::array<int, 3>& buyTimes, int seasonIndex, int isBuy);
    void UpdateBuyBtn();
    void OnBuy(bool special);
    void OnWartokenViewCallBack(const net::S2C_WartokenView& m);
    [[nodiscard]] bool onClick() const { return onClick_; }
    [[nodiscard]] int productId() const { return productId_; }
    [[nodiscard]] shop::PurchaseFlow* flow() const { return flow_.get(); }
    [[nodiscard]] std::size_t shownRewards(bool special) const;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    void UpdateRewardList();
    void CreateCells(bool special, std::size_t n);
    void ShowBtn();
    void OnGranted(const net::S2C_PaymentSuccessful& reply);
    void PayFail();
    void RemoveTimer();

    engine::Ref<engine::Button> closeBtn_, normalBuyBtn_, specialBuyBtn_;
    engine::Ref<engine::GameObject> commonRewardItem_, specialRewardItem_;
    engine::Ref<engine::Text> specialTxt_, masterTxt_, normalPriceTxt_, specialPriceTxt_;
    int curLevel_ = 0, seasonIndex_ = 0, isBuy_ = 0, productId_ = 0;
    std::array<int, 3> btnBuyNum_{};
    bool onClick_ = true;
    int timeIndex_ = 0;
    std::string rememberedPrice_;
    std::vector<std::shared_ptr<config::WarTokenAdvancedConfigRow>> row_;
    std::vector<engine::Ref<engine::GameObject>> commonCloneList_, specialCloneList_;
    std::unique_ptr<shop::PurchaseFlow> flow_;
};

// Pass levels for real money: one pack ordered in the chosen count.
class NewWarTokenBuyLevelNotification : public BaseUIPanel {
public:
    static constexpr int kProductId = 1000012;
    static constexpr float kRestoreSeconds = 20.0f;
    static inline std::shared_ptr<sdk::ISDK> channelForTesting;

    using BaseUIPanel::Show;
    void Show(int level, int isBuy);
    void OnValueChanged(float v);
    void UpdateBuyBtn();
    void OnBuyBtnClick();
    // The preview of levels curLevel+1 .. target: with the pass, gold paid, gold free, other
    // paid, other free; without it, the free rewards. Entries: row and paid index (-1 free).
    struct Preview {
        SeasonRow row;
        int paid = -1;
        bool big = false;
    };
    [[nodiscard]] std::vector<Preview> GetShowRewardCount(int target) const;

    [[nodiscard]] int buyNum() const { return buyNum_; }
    [[nodiscard]] int level() const { return level_; }
    [[nodiscard]] int price() const { return price_; }
    [[nodiscard]] bool onClick() const { return onClick_; }
    [[nodiscard]] shop::PurchaseFlow* flow() const { return flow_.get(); }
    [[nodiscard]] std::size_t shownCells() const;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    void SetPriceText();
    void CreateShowItems(const std::vector<Preview>& list);
    void OnGranted(const net::S2C_PaymentSuccessful& reply);
    void PayFail();
    void RemoveTimer();
    [[nodiscard]] std::vector<SeasonRow> SeasonRows() const;

    engine::Ref<engine::Button> closeBtn_, buyBtn_, addBtn_, reduceBtn_;
    engine::Ref<engine::Text> topTxt_, silderTxt_, pricetext_;
    engine::Ref<engine::Slider> slider_;
    engine::Ref<engine::GameObject> showItem_, scrollContent_;
    int curLevel_ = 0, totalLevel_ = 0, buyNum_ = 1, level_ = 0, price_ = 0;
    bool isPay_ = false;
    bool onClick_ = true;
    int timeIndex_ = 0;
    // The order under way: its count and target level, kept from the tap to the grant.
    int orderedNum_ = 0, orderedLevel_ = 0;
    std::vector<engine::Ref<engine::GameObject>> cloneList_;
    std::unique_ptr<shop::PurchaseFlow> flow_;
};

void ShowNewWarTokenAdvancedNotification(int curLevel, const std::array<int, 3>& buyTimes, int seasonIndex, int isBuy);
void ShowNewWarTokenBuyLevelNotification(int curLevel, int isBuy);

void RegisterPassPanels();

}  // namespace ui
