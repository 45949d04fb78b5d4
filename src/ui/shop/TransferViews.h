#pragma once
// The transfer reward pages, shared by every window that shows them (the recharge window, the
// activity hub, the hunter info popup): the reward boxes opened by days since the transfer,
// the skins and the cards exchanged with the server's points. Each page finds its widgets by
// child name: the boxes "TimeText", "BoxRow/BoxImg1..3", "Marks/IsGetGroup1..3",
// "RewardPanel/RewardShowGroupN/ItemK/Num", "DayIcons/DayIcon1..3", "DaySlider"; the skins
// "Count" and "Cells/ExchangeItemN" ("SkinImg", "Name", "GetTxt", "ExchangeBtn"); the cards
// "Tabs/Btn1..2", "Count", "QualityIcon" and the inactive cell "CardItem" copied into
// "Scroll/Content".
//
// What a box or an exchange grants is the game server's answer. The server's lists are read
// only as far as they go: a box without a claimed flag, or a skin without its count, draws
// inert and sends nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace ui::shop {

// The transfer reward state of the last view reply and the replies since.
struct TransferState {
    int transferPlayer = 0;
    int day = 0;
    int64_t remainTime = 0;
    std::vector<int> isGetBoxArray = {0, 0, 0};
    std::map<int, std::vector<int>> transferRewardDic;
    int skinNum = 0;
    std::vector<std::string> skinIdArray;
    std::vector<int> skinCanExchangeNum;
    int orangeCardExchangeNum = 0, purpleCardExchangeNum = 0;
    std::vector<std::string> orangeCardList, purpleCardList;
    std::vector<int> perOrangeCardNum, perPurpleCardNum;
};

// "<days>Day<hours>Hour" after "TransferInfo_01", or "TransferInfo_02" when nothing is left.
std::string TransferTimeText(int64_t seconds);
// A skin id split into its role and its trailing number ("Hunter12" -> "Hunter", "12"): role
// ids never end in a digit, so every trailing digit is the skin number.
std::pair<std::string, std::string> SplitSkinId(const std::string& id);
// The animator controller of a skin id.
std::string SkinControllerPath(const std::string& skinId);
// Today as year, two-digit month and day run together (the analytics' date).
std::string TodayText();

// The day track with its three boxes and their rewards.
class BoxReward {
public:
    static constexpr int kBoxes = 3;
    BoxReward(engine::GameObject& page, TransferState& state, std::string owner);
    void UpdateBoxRewardInfo();
    void SetLastTime(int64_t time);
    void OnClickBoxBtn(int temp);

private:
    TransferState& t_;
    engine::Ref<engine::GameObject> page_;
    engine::Ref<engine::Text> timeTxt_;
    std::vector<engine::Ref<engine::Button>> boxImg_;
    std::vector<engine::Ref<engine::GameObject>> gainObjArray_, dayIcons_, boxShowArray_;
};

// The skins on offer for skin points.
class SkinExchangeView {
public:
    SkinExchangeView(engine::GameObject& page, TransferState& state, std::string owner);
    void UpdateSkinExchangeViewInfo();
    void OnExchangeBtnClick(int temp);

private:
    TransferState& t_;
    std::string owner_;
    engine::Ref<engine::Text> countTxt_;
    std::vector<engine::Ref<engine::GameObject>> cells_;
};

// The orange and purple cards on offer; a card opens the transfer card box.
class CardExchangeView {
public:
    CardExchangeView(engine::GameObject& page, TransferState& state, std::string owner);
    void UpdateCurCardPageShow(bool isShow);
    void OnClickTapBtn(int index);
    void OnCardBtnClick(int cell);
    [[nodiscard]] std::size_t cellsShown() const;

private:
    struct CardItem {
        engine::Ref<engine::GameObject> go;
        std::string cardID;
    };
    void CreateCardItem(const std::vector<std::string>& cards);

    TransferState& t_;
    std::string owner_;
    engine::Ref<engine::Text> countTxt_;
    engine::Ref<engine::Image> iconImg_;
    std::vector<engine::Ref<engine::Button>> tabs_;
    engine::Ref<engine::GameObject> cardItem_, content_;
    std::vector<CardItem> cells_;
    int tab_ = 0;
};

// The three pages of one owner and the handling of the three replies for it. A page the owner
// lacks is skipped.
class TransferRewardViews {
public:
    TransferRewardViews(engine::GameObject* boxes, engine::GameObject* skins, engine::GameObject* cards, std::string owner,
                        std::function<void()> startCountdown);
    TransferRewardViews(const TransferRewardViews&) = delete;
    TransferRewardViews& operator=(const TransferRewardViews&) = delete;

    void OnTransferRewardViewCallBack(const net::S2C_TransferRewardView& m);
    void OnTransferOpenBoxCallBack(const net::S2C_TransferRewardOpenBox& m);
    void OnTransferRewardExchangeCallBack(const net::S2C_TransferRewardExchange& m);
    void UpdateCardPageInfo(int orangeCardNum, int purpleCardNum, const std::vector<int>& orangeCounts,
                            const std::vector<int>& purpleCounts, int type);
    // The owner's frame step: the box page's time text follows the count-down.
    void ShowRemainTime();

    TransferState& state() { return state_; }
    [[nodiscard]] const TransferState& state() const { return state_; }
    [[nodiscard]] BoxReward* boxReward() const { return boxReward_.get(); }
    [[nodiscard]] SkinExchangeView* skinExchangeView() const { return skinExchangeView_.get(); }
    [[nodiscard]] CardExchangeView* cardExchangeView() const { return cardExchangeView_.get(); }

private:
    TransferState state_;
    std::function<void()> startCountdown_;
    std::unique_ptr<BoxReward> boxReward_;
    std::unique_ptr<SkinExchangeView> skinExchangeView_;
    std::unique_ptr<CardExchangeView> cardExchangeView_;
};

}  // namespace ui::shop
