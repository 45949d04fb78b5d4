/*
 * Declares four popup panels that share one pattern: Awake is overridden for setup, a Show fills
 * or opens the panel, and separate methods handle clicks and server replies. Three of them have
 * reply handlers that take a server message. The card box has none and receives its card list and
 * counts through the parameters of Show and UpdateShowCardNum. Scene objects are held as engine
 * references, while the reward item helpers are owned by the panels through unique pointers.
 */
#pragma once
// The rewards that follow a recharge and the test-server transfer: the first-recharge offer (three
// daily boxes), the rebate of bought packs, the transfer popup and the transfer card box. Every
// claim and exchange is the game server's to check and grant; the panels only show its state.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/common/GoodsItem.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

// The current tab and the recharge state are kept as members and can be read from outside, so the
// two button handlers need no arguments. The tab handler gets its index from the click.
class NewFirstRechargeLoginPushNotification : public BaseUIPanel {
public:
    // There is one id per daily box, so the array's length fixes the number of days at three.
    static constexpr std::array<int, 3> kBoxIds = {210000, 210001, 210002};
    static constexpr const char* kCharacterPicture = "Assets.Resources.Texture.Poster.SpringHero.png";
    static constexpr const char* kTabOn = "NewFirstRechargeLoginPushNotification/UIremake_normalLeftTag_1_1";
    static constexpr const char* kTabOff = "NewFirstRechargeLoginPushNotification/UIremake_normalLeftTag_2_1";

    void Show() override;
    void OnTabClick(int index);
    void OnGoBtnClick();
    void OnGetBtnClick();
    void OnInfoReply(const net::S2C_FirstRechargeInfoData& m);
    void OnGetRewardReply(const net::S2C_FirstRechargeGetReward& m);

    [[nodiscard]] int curIndex() const { return curIndex_; }
    [[nodiscard]] bool isRecharge() const { return isRecharge_; }
    // Counts the entries of cloneList_, not the reward item helpers, which are kept in a list of
    // their own.
    [[nodiscard]] std::size_t cellsMade() const { return cloneList_.size(); }

protected:
    void Awake() override;
    void OnShow() override;

private:
    void CreateRewardItems(const std::vector<int>& items);
    void UpdateBtnState(int index, const std::vector<int>& states, int day);

    engine::Ref<engine::GameObject> btnGroup_, rewardList_, rewardItem_;
    engine::Ref<engine::Button> getBtn_, goBtn_;
    engine::Ref<engine::Text> tipTxt_;
    std::vector<engine::Ref<engine::Button>> tabBtnArray_;
    std::vector<engine::Ref<engine::Image>> tabImgArray_;
    std::vector<engine::Ref<engine::GameObject>> cloneList_;
    // The panel owns these helpers and they are destroyed with it, while cloneList_ holds only
    // references to the scene objects.
    std::vector<std::unique_ptr<UIGoodsItem>> rewardItemList_;
    // Starts as false, so the account counts as not having recharged until this is set.
    bool isRecharge_ = false;
    int curIndex_ = 0;
};

class NewRebateNotification : public BaseUIPanel {
public:
    static constexpr const char* kFluoriteIcon = "NewGiftPackNotification/gameGiftUINew_giftPackIcon_normal_7";

    void Show() override;
    void OnGetBtnClick(int row);
    void OnRewardReply(const net::S2C_GetRebateReward& m);

    [[nodiscard]] std::size_t rowsMade() const { return rows_.size(); }

protected:
    void Awake() override;

private:
    // Keeps a scene object together with the helper that belongs to it. The unique pointer makes
    // the cell movable but not copyable.
    struct RewardCell {
        engine::Ref<engine::GameObject> game;
        std::unique_ptr<UIGoodsItem> uiGoodsItem;
    };
    // One row of the list with its widgets and its own reward cells. It cannot be copied, because
    // the cells inside it cannot.
    struct ShowItem {
        engine::Ref<engine::GameObject> game, item, itemObj;
        engine::Ref<engine::Image> iconImg;
        engine::Ref<engine::Text> nameTxt, getTxt, numTxt;
        engine::Ref<engine::Button> getBtn;
        int index = 0;
        std::vector<RewardCell> cells;
    };
    void CreateShowItems();
    void UpdateRow(ShowItem& row, int index);
    void FillCells(ShowItem& row, const std::vector<int>& types, const std::vector<std::string>& configs,
                   const std::vector<int>& nums);

    engine::Ref<engine::GameObject> showItem_;
    engine::Ref<engine::Button> closeBtn_;
    // Rows are allocated one by one, so a reference to a row stays valid when the vector grows.
    std::vector<std::unique_ptr<ShowItem>> rows_;
    // Null until a value is assigned, so code that reads it has to allow for that.
    std::shared_ptr<net::S2C_BuyGiftInfo> giftData_;
};

class NewTransferNotification : public BaseUIPanel {
public:
    // Ends the session after a transfer: reports the exit, stops reconnecting, disconnects and
    // loads the login scene (installed by the client). Required: called empty it reports itself
    // unfilled and the session goes on.
    static inline std::function<void()> disconnect;

    void Show() override;
    void OnTransferBtnClick();
    void OnTransferReply(const net::S2C_Transfer& m);

protected:
    void Awake() override;

private:
    engine::Ref<engine::Button> closeBtn_, transferBtn_;
    std::array<engine::Ref<engine::Text>, 4> transferTxt_;
    // Empty until assigned, and calling an empty std::function throws, so it must be set before it
    // is invoked.
    std::function<void()> confirmAction_;
};

class NewTransferCardBoxNotification : public BaseUIPanel {
public:
    using BaseUIPanel::Show;
    // Takes the selected card together with the list it comes from. The using-declaration above
    // keeps the base class's Show callable, since an overload with other parameters would hide it.
    void Show(int index, const std::string& cardId, const std::vector<std::string>& cardList,
              const std::vector<int>& cardNumArray, int num);
    // Takes the same counts as the last two parameters of Show but no index or card id, so new
    // numbers can be passed in without naming a card again.
    void UpdateShowCardNum(const std::vector<int>& cardNumArray, int num);
    void OnLastCardClick();
    void OnNextCardClick();
    void OnExchangeBtnClick();

    [[nodiscard]] int curIndex() const { return curIndex_; }
    [[nodiscard]] int showCardType() const { return showCardType_; }
    [[nodiscard]] const std::string& showCardID() const { return showCardID_; }

protected:
    void Awake() override;

private:
    void ShowCard(const std::string& cardId);
    void UpdateStepBtns();
    void SendExchange();

    engine::Ref<engine::Button> closebtn_, lastCardBtn_, nextCardBtn_, exchangeBtn_;
    engine::Ref<engine::Text> cardNameTxt_, hasExchangeTxt_, describeTxt_, nameTxt_;
    engine::Ref<engine::Image> iconImg_, typeImg_, rarityImg_;
    engine::Ref<engine::GameObject> effect_;
    int curIndex_ = 0;
    std::string showCardID_;
    // This list and the counts below are held by value, so they do not depend on how long the
    // caller's vectors live.
    std::vector<std::string> showCardList_;
    std::vector<int> cardExchangeNumArray_;
    int exchangeNum_ = 0;
    // Starts at 2, which showCardType() reports until another value is stored.
    int showCardType_ = 2;
};

// Opens the card box from the scene's popup cache on one card of a tier's list.
void ShowNewTransferCardBoxNotification(int clickIndex, const std::string& cardId, const std::vector<std::string>& cardList,
                                        const std::vector<int>& cardExchangeNumArray, int exchangeNum);

}  // namespace ui
