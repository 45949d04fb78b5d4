#pragma once
// The lobby's gift-pack window: three pages chosen by tabs (the month-card page, the benefit
// page and the crystal page), the crystal and summon-currency counts, the talking character and
// the rules button. Each page's panel follows its page object: shown while the page is active,
// so only the selected page listens. Every real-money purchase runs the page's own PurchaseFlow;
// what a claim, a refresh or a purchase grants is the game server's answer.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/GiftpackConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/shop/PurchaseFlow.h"
#include "ui/widgets/TalkBubble.h"

namespace engine {
class Tween;
class TweenAnimation;
}  // namespace engine
namespace sdk {
class ISDK;
}

namespace ui {

class NewGiftPackNotification : public BaseUIPanel {
public:
    static constexpr const char* kTabOn = "NewGiftPackNotification/gameGiftUINew_tagBar_on";
    static constexpr const char* kTabOff = "NewGiftPackNotification/gameGiftUINew_tagBar_off";
    // The character who talks in the corner (the template names no picture).
    static constexpr const char* kTalkRole = "NewGiftPackNotification/gameGiftUINew_talkRole";
    static constexpr float kTalkSeconds = 3.0f;

    using BaseUIPanel::Show;
    // Shows the window on page `index` (a page the template lacks: the first, logged).
    void Show(int index);
    void GetMaterialAndCrystal();
    void OnClickBtn(int index);
    void SetTalkContent();
    void TextShow(const std::string& str);
    void TextHide(bool instant);
    void OnClickCloseBtn();
    // Hides the month-card panel the first page opened, if it is up.
    void HideCardPanel();
    void OnClickDetailBtn();

    [[nodiscard]] int selectedPage() const { return selected_; }
    [[nodiscard]] int curIndex() const { return curIndex_; }
    [[nodiscard]] bool talkShown() const { return bubble_.isShow(); }
    // Tests: the line drawn among `count` (upper bound exclusive); unset, the engine's random.
    std::function<int(int count)> drawLine;

protected:
    void Awake() override;
    void OnShow() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Button> closeBtn_, talkBtn_, detailBtn_;
    engine::Ref<engine::GameObject> talkObj_;
    engine::Ref<engine::Text> contentTxt_, summonNumTxt_, crystalNumTxt_;
    std::vector<engine::Ref<engine::Button>> allBtn_;
    std::vector<engine::Ref<engine::Image>> btnSpriteArray_;
    std::vector<engine::Ref<engine::GameObject>> allView_;
    TalkBubble bubble_;
    std::shared_ptr<engine::Tween> scaleTween_;
    int curIndex_ = 0;
    int selected_ = -1;
    int timer_ = 0;
};

// The crystal page: the account's packs 1000003 to 1000008, bought with real money.
class CrystalSubPanel : public BaseUIPanel {
public:
    static constexpr int kFirstPack = 1000003;
    static constexpr int kLastPack = 1000008;

    struct Item {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Button> buyBtn;
        engine::Ref<engine::Text> priceText;
        std::shared_ptr<net::S2C_GiftPackData> data;
        config::GiftpackConfig::RowPtr row;
        int index = 0;
    };

    // The item's buy action (device check, the page's lock, the "Purchasing" text, the order).
    void OnClickItem(int index);
    void OnCrystalChange();
    [[nodiscard]] bool isBuy() const { return isBuy_; }
    [[nodiscard]] const std::vector<Item>& items() const { return items_; }
    [[nodiscard]] const shop::PurchaseFlow* flow() const { return flow_.get(); }
    // Tests: the channel manager the page's purchases pay through (before the page's creation).
    static inline std::shared_ptr<sdk::ISDK> channelForTesting;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    void SetPrice(int index);
    void OnGranted(const net::S2C_PaymentSuccessful& reply);
    void PayFail();

    engine::Ref<engine::Text> crystal_;
    std::vector<Item> items_;
    std::unique_ptr<shop::PurchaseFlow> flow_;
    bool isBuy_ = true;
    int itemIndex_ = -1;
};

// The benefit page: the packs the server lists for the player in up to five columns, claimed
// free, after an advert, refreshed, or bought with real money.
class BenefitSubPanel : public BaseUIPanel {
public:
    static constexpr std::array<std::array<float, 2>, 5> kAllBtnPos = {
        {{-384.8f, 9.8f}, {-162.5f, 9.8f}, {59.8f, 9.8f}, {282.1f, 9.8f}, {504.4f, 9.8f}}};
    static constexpr int kLastSpentSlot = 12;  // slots up to this id cannot be acted on once spent
    static constexpr int kMostAdvertLoads = 5;

    // One pack's view (a large pack of the first column, or a pack row).
    struct PackView {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Text> name, timeText, refreshText, refreshNum, discountText;
        engine::Ref<engine::Button> buyBtn, checkBtn, refreshBtn, moreBtn;
        engine::Ref<engine::Image> buyBtnImage, itemBg, giftPackBg, refreshType;
        engine::Ref<engine::Text> buyBtnText;
        engine::Ref<engine::GameObject> arrow, discount, refreshGroup;
        std::vector<engine::Ref<engine::GameObject>> goods;
        config::GiftpackConfig::RowPtr row;
        std::shared_ptr<net::S2C_GiftRefreshView> slot;
        int buyType = 3;
        int expendNum = 0;
        bool large = false;
        int countdown = 0;  // its count-down timer, 0 none
    };
    struct Column {
        engine::Ref<engine::GameObject> panel, item1, item2;
        std::vector<std::shared_ptr<net::S2C_GiftPackData>> data;
        std::vector<config::GiftpackConfig::RowPtr> rows;
        std::array<PackView, 2> large;
        std::vector<std::unique_ptr<PackView>> packRows;
        int index = 0;
    };

    static BenefitSubPanel* SubPanelInstance;

    void OnClickColumnBtn(int index);
    void OnClickBuyBtn(int buyType, int id, int expendNum, engine::Button* btn,
                       const std::shared_ptr<net::S2C_GiftRefreshView>& slot);
    void OnRefrshBtnCilck(int id, int expendNum, engine::Button* btn, const std::shared_ptr<net::S2C_GiftRefreshView>& slot);
    void ShowReName() { OnClickColumnBtn(1); }
    void RefreshGiftPackPanel();
    std::vector<std::shared_ptr<net::S2C_GiftPackData>> GetGiftPack();

    void OnWatchSucces();
    void OnLoadADFail();
    void OnPlayADFial();
    void OnAdvertClosed();
    void PayFail();
    void OnRefreshGiftPackCallBack(const net::S2C_RefreshGiftPack& m);
    void OnOpenBoxCallBack(const net::S2C_OpenBox& m);

    // The buy type and cost of a pack with its slot: none without a slot.
    static std::optional<std::array<int, 2>> GetBuyBtnTypeAndBtnExpendNum(const config::GiftpackConfigRow& row,
                                                                          const net::S2C_GiftRefreshView* slot);
    // The buy button of a pack view as its slot and availability say (the detail popup's too).
    void SetBtn(PackView& v, int type);

    [[nodiscard]] bool isBuy() const { return isBuy_; }
    [[nodiscard]] int selectedColumn() const { return selectedColumn_; }
    [[nodiscard]] const std::vector<std::unique_ptr<Column>>& columns() const { return columns_; }
    [[nodiscard]] int advertLoads() const { return loadNum_; }
    static inline std::shared_ptr<sdk::ISDK> channelForTesting;
    // The scene's music (its scene data's "BGM"), played again after an advert (the client fills
    // it). Optional: the music stays off after an advert without it.
    static inline std::function<std::string()> sceneBgm;

protected:
    void Awake() override;
    void Start() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    void BuildColumn(Column& c, engine::GameObject& panel, int index);
    // One of the first column's two large packs, from its widgets.
    void BindLargePack(PackView& v, engine::GameObject& pack, engine::Text& name, engine::Button& buy, engine::Text& time,
                       engine::GameObject& goods);
    void SortColumn(Column& c);
    void LayOut(Column& c);
    void UpdatePack(PackView& v, const config::GiftpackConfig::RowPtr& row, const std::shared_ptr<net::S2C_GiftRefreshView>& slot,
                    const Column& c);
    void SetBtnGreyAndNormal(PackView& v, bool grey);
    void StartCountdown(PackView& v, int64_t seconds, const std::string& suffix, bool isRefresh,
                        const std::shared_ptr<net::S2C_GiftPackData>& data);
    void StopCountdowns();
    void OnRowBuy(PackView& v, const Column& c);
    void OnRowRefresh(PackView& v);
    void OnGranted(const net::S2C_PaymentSuccessful& reply);
    void RestPlayAudio();
    std::shared_ptr<net::S2C_GiftPackData> PageData(int id) const;
    static std::shared_ptr<net::S2C_GiftRefreshView> SlotOf(int id);

    engine::Ref<engine::GameObject> showBtn_, allBtn_, allPanel_;
    std::vector<engine::Ref<engine::Button>> columnBtn_;
    std::vector<std::unique_ptr<Column>> columns_;
    std::vector<std::shared_ptr<net::S2C_GiftPackData>> giftPackDatalist_;
    std::unique_ptr<shop::PurchaseFlow> flow_;
    std::shared_ptr<sdk::ISDK> qv_;
    int buyType_ = 0, buyId_ = 0, buyExpendNum_ = 0;
    std::shared_ptr<net::S2C_GiftRefreshView> refreshData_;
    bool isBuy_ = true;
    bool advertWaiting_ = false;  // this page asked for the advert that is playing
    bool claimWaiting_ = false;   // this page's free claim waits for its goods
    bool refreshWaiting_ = false; // this page's slot refresh waits for its reply
    int loadNum_ = 0;
    int selectedColumn_ = 0;
        std::vector<int> countdowns_;
};

// The login posters: each sells one gift pack for real money or leads to the battle pass; a
// close shows the next poster of the account's list.
class NewGiftPackLoginPushNotification : public BaseUIPanel {
public:
    using BaseUIPanel::Show;
    void Show(const std::string& id, int index);
    void UpdateNotification();
    void UpdateBuyBtn();
    void OnCloseBtnClick();
    void OnClickGoBtn();
    void OnClickBuyBtn();

    [[nodiscard]] const std::string& loginId() const { return loginId_; }
    [[nodiscard]] int pageIndex() const { return pageIndex_; }
    [[nodiscard]] bool isBuy() const { return isBuy_; }
    static inline std::shared_ptr<sdk::ISDK> channelForTesting;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    void OnGranted(const net::S2C_PaymentSuccessful& reply);
    void PayFail();

    engine::Ref<engine::Image> bgImg_, characterImg_;
    engine::Ref<engine::Button> buyBtn_, closeBtn_, goBtn_;
    engine::Ref<engine::Text> priceText_;
    std::unique_ptr<shop::PurchaseFlow> flow_;
    std::string loginId_;
    int pageIndex_ = 0;
    int showType_ = 0;
    bool isBuy_ = true;
};

// The detail of one pack of the benefit page: picture, name, rewards, refresh count or purchase
// count, count-down, and a buy button that buys through the page.
class NewGiftPackInfoNotification : public BaseUIPanel {
public:
    using BaseUIPanel::Show;
    void Show(int giftId, const std::shared_ptr<net::S2C_GiftPackData>& data,
              const std::shared_ptr<net::S2C_GiftRefreshView>& slot,
              const std::vector<std::shared_ptr<net::S2C_GiftPackData>>& column);
    void UpdateGiftPack();
    void OnBuyBtnClick();
    [[nodiscard]] std::size_t shownRewards() const;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;

private:
    void CreateShowItem(std::size_t count);
    void StopCountdown();

    engine::Ref<engine::Image> iconImg_, rewardIconImg_, bgImg_, discountBgImg_;
    engine::Ref<engine::Text> iconNameTxt_, refreshTimeTxt_, refreshCountTxt_, rewardNumTxt_, payNumTxt_, disCountText_;
    engine::Ref<engine::GameObject> showItem_;
    engine::Ref<engine::Button> buyBtn_, closeBtn_, refreshBtn_;
    std::vector<engine::Ref<engine::GameObject>> cloneList_;
    BenefitSubPanel::PackView view_;
    std::shared_ptr<net::S2C_GiftPackData> data_;
    std::vector<std::shared_ptr<net::S2C_GiftPackData>> column_;
    int countdown_ = 0;
};

void ShowNewGiftPackInfoNotification(int giftId, const std::shared_ptr<net::S2C_GiftPackData>& data,
                                     const std::shared_ptr<net::S2C_GiftRefreshView>& slot,
                                     const std::vector<std::shared_ptr<net::S2C_GiftPackData>>& column);

// Opens the gift-pack window from the scene's popup cache on a page (0 month card, 1 benefit,
// 2 crystal).
void ShowNewGiftPackNotification(int index);
void ShowNewGiftPackLoginPushNotification(const std::string& id, int index);
// The lobby's greeting after a login: with the guide finished and a hunter level above 1, the
// posters of packs the account holds sold out are blanked and the first poster left opens.
// False when none opens.
bool PushLoginPosters();

void RegisterShopPanels();

}  // namespace ui
