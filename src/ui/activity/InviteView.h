#pragma once
// The hub's invite page: the player's own code with the copy of the invite text and the
// inviter's tasks (page 0, unlocked at hunter rank 4), and the code the player is bound to with
// the newcomer's tasks (page 1, only with a bound code); the shared invite box and a refresh
// with a cool-down. The tier and state of every task slot, the box and every reward are the
// game server's; a slot the server sent no state for draws inert.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/tables/InviteConfig.h"
#include "config/tables/NewTreasureConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/common/GoodsItem.h"

namespace ui {

class InviteView {
public:
    static constexpr int kUnlockLevel = 4;
    using Row = std::shared_ptr<const config::InviteConfigRow>;

    class ShowItem {
    public:
        ShowItem(engine::GameObject& go, InviteView& panel, int index, Row row);
        void UpdateShowItemInfo(int index, Row row);
        void UpdateBtnState(bool isGet, bool isGo);
        void SetLockText(bool isShow);
        void CreateRewardItem(int count);
        [[nodiscard]] static UIGoodsItemData SetItemDataInfo(const config::NewTreasureConfigRow& boxRow, int index);
        void OnGetBtnClick();
        void OnGoBtnClick();

        [[nodiscard]] engine::GameObject& Go() const { return *go_; }
        [[nodiscard]] const Row& row() const { return row_; }
        [[nodiscard]] bool getShown() const;
        [[nodiscard]] bool goShown() const;
        [[nodiscard]] std::size_t rewardCellsShown() const;

    private:
        InviteView* panel_;
        engine::Ref<engine::GameObject> go_;
        engine::Ref<engine::Text> nameTxt_, unlockTxt_;
        engine::Ref<engine::Button> goBtn_, getBtn_;
        engine::Ref<engine::GameObject> rewardItem_;
        int index_ = 0;
        Row row_;
        std::vector<engine::Ref<engine::GameObject>> cloneList_;
        std::vector<std::unique_ptr<UIGoodsItem>> rewardItemList_;
    };

    // isTimeStart: the hub's refresh cool-down flag, which its frame step clears.
    InviteView(engine::GameObject& page, bool& isTimeStart);

    void UpdateView(std::vector<int> eliteTaskLevelArray, std::vector<int> tiroTaskLevelArray, std::vector<int> eliteStateArray,
                    std::vector<int> tiroStateArray);
    void UpdateCodeInfo(std::string invite, std::string bind);
    void UpdatePageItemInfo(int index);
    std::vector<Row> GetPageRow(int type);
    void CreateShowItem(const std::vector<Row>& rows);
    void UpdateInviteInfo();
    void UpdateBlindingInfo();
    void UpdateBtnState(const std::vector<int>& showList, bool tempBool);
    void UpdateBoxInfo(int state, int num);

    void OnPageBtnClick(int index);
    void OnBoxBtnClick();
    void OnAllGetBtnClick();
    void OnDetailBtnClick();
    void OnCopyBtnClick();
    void OnRefreshBtnClick();

    // The hub's reply handlers for this page.
    void OnInviteRefreshViewCallBack(const net::S2C_InviteRefreshView& m);
    void OnInviteGetBoxCallBack(const net::S2C_InviteGetBox& m);
    void OnInviteGetRewardCallBack(const net::S2C_InviteGetReward& m);
    void OnInviteBindCodeCallBack(const net::S2C_InviteBindCode& m);

    [[nodiscard]] int pageIndex() const { return pageIndex_; }
    [[nodiscard]] int64_t time() const { return time_; }
    [[nodiscard]] bool isRefresh() const { return isRefresh_; }
    [[nodiscard]] int boxState() const { return boxState_; }
    [[nodiscard]] const std::vector<Row>& inviteRowList() const { return inviteRowList_; }
    [[nodiscard]] const std::vector<std::unique_ptr<ShowItem>>& showItemList() const { return showItemList_; }

private:
    void CopyInviteText();
    [[nodiscard]] static int HunterLevel();

    bool* isTimeStart_;
    engine::Ref<engine::Image> posterImg_, boxImg_;
    engine::Ref<engine::GameObject> inviteObj_, scrollRect_, pageSelectObj_, showItem_, bindObj_, downObj_, viewport_;
    engine::Ref<engine::Text> inviteCodeTxt_, warnText_, rewardTipsTxt_, getNumTxt_, bindCodeTxt_;
    engine::Ref<engine::Button> copyBtn_, bindBtn_, allGetBtn_, detailBtn_, boxBtn_, refreshBtn_;
    std::vector<engine::Ref<engine::Button>> pageBtnArray_;
    std::vector<engine::Ref<engine::Text>> pageBtnTextArray_;
    std::vector<engine::Ref<engine::Image>> pageBtnImageArray_;
    int pageIndex_ = 0;
    std::vector<std::unique_ptr<ShowItem>> showItemList_;
    std::vector<Row> inviteRowList_;
    std::vector<int> eliteTaskLevelList_, tiroTaskLevelList_, eliteStateList_, tiroStateList_;
    std::string inviteCode_, bindCode_;
    int boxState_ = 0;
    bool isRefresh_ = false;
    int64_t time_ = 0;
};

}  // namespace ui
