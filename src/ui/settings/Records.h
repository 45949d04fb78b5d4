#pragma once
// The run's trophies (the spoils of its settlement, the last screen of a run) and the player
// level track with its rewards. What a level reward grants is the game server's answer; the
// track shows the account's level and the server's list of unclaimed levels.

#include <functional>
#include <memory>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/common/GoodsItem.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Popup;
class RectTransform;
}  // namespace engine

namespace ui {

// What closing the trophies reaches outside the UI. Optional, each: an unset hook takes the
// match's own objects (the replay flags, the single-player manager, the room data, the match
// process).
struct TrophyServices {
    std::function<std::shared_ptr<net::C2S_Count>()> countProtocol;
    std::function<int()> replayMode;  // 3 single-player, 2 watching a replay
    std::function<void()> endSinglePlayer;
    std::function<void()> leaveRoom;
    std::function<void()> singlePlayerEndGame;
    std::function<void()> clearRecordFlag;
    std::function<void()> clearKillBosses;
};

class TrophyNotification : public BaseUIPanel {
public:
    static inline TrophyServices services;

    void Show() override;
    void OnCloseBtn();

    // The spoils in list order: goods type code and amount.
    [[nodiscard]] const std::vector<int>& idList() const { return idList_; }
    [[nodiscard]] const std::vector<int>& numList() const { return numList_; }
    // The cells shown, in list order.
    [[nodiscard]] std::vector<UIGoodsItem*> ShownItems() const;

protected:
    void Awake() override;
    void OnShow() override;

private:
    struct Item {
        engine::Ref<engine::GameObject> loader, Go;
        std::unique_ptr<UIGoodsItem> uiGoodsItem;
    };
    void GetItemData();
    void CreateItem();
    void Fill(std::size_t i);

    engine::Ref<engine::Button> BackBtn_;
    engine::Ref<engine::GameObject> ItemType_, scrollRect_;
    std::vector<int> idList_, numList_;
    std::vector<Item> itemList_;
};

class PlayerLevelNotification;

// One reward cell of the level track.
class PlayerLevelItem {
public:
    // 0 locked, 1 claimable, 2 claimed.
    static int StateOf(int level);

    void Init(engine::GameObject& go, PlayerLevelNotification& panel);
    void UpdateView();
    void OnIconClick();
    void OnIconDown();
    void OnIconUp();

    int index = 0;
    [[nodiscard]] int level() const;
    [[nodiscard]] engine::GameObject& gameObject() const { return *gameObject_; }
    [[nodiscard]] engine::Text& stateText() const { return *stateText_; }
    [[nodiscard]] engine::Text& numText() const { return *numText_; }
    [[nodiscard]] engine::Text& nameText() const { return *nameText_; }
    [[nodiscard]] engine::Image& iconImage() const { return *iconImage_; }
    [[nodiscard]] engine::GameObject& stateImageObj() const { return *stateImageObj_; }
    [[nodiscard]] engine::GameObject& flashingImageObj() const { return *flashingImageObj_; }
    [[nodiscard]] engine::Image& levelProgressImage() const { return *levelProgressImage_; }
    [[nodiscard]] engine::Button& iconBtn() const { return *iconBtn_; }

private:
    engine::Ref<engine::Text> nameText_, stateText_, levelProgressText_, numText_;
    engine::Ref<engine::GameObject> stateImageObj_, flashingImageObj_, gameObject_;
    engine::Ref<engine::Image> levelProgressImage_, iconImage_;
    engine::Ref<engine::Button> iconBtn_;
    PlayerLevelNotification* panel_ = nullptr;
};

class PlayerLevelNotification : public BaseUIPanel {
public:
    void Show() override;
    void UpdateView();
    void OnReceivePlayerLevelItem(const net::S2C_ReceivePlayerLevelItem& m);

    // The list: row count + 1 items (the empty left item first, the empty right one last).
    [[nodiscard]] int ItemCount() const;
    [[nodiscard]] int moveIndex() const { return moveIndex_; }
    [[nodiscard]] float moveOffset() const { return moveOffset_; }
    // The cell of a list index, made on demand (null for the two empty items).
    PlayerLevelItem* CellAt(int index);
    [[nodiscard]] float ContentX() const;
    [[nodiscard]] engine::RectTransform& lineImageRect() const { return *lineImageRect_; }
    [[nodiscard]] engine::RectTransform& curNumRect() const { return *curNumRect_; }
    [[nodiscard]] engine::Text& curNumText() const { return *curNumText_; }

protected:
    void Awake() override;

private:
    friend class PlayerLevelItem;
    engine::GameObject& ItemObject(int index);
    void ScrollTo(int index, float offset);
    [[nodiscard]] float ItemLeft(int index) const;

    engine::Ref<engine::GameObject> scrollRect_, content_, itemTemplate_, leftTemplate_, rightTemplate_;
    engine::Ref<engine::Button> closeBtn_;
    engine::Ref<engine::RectTransform> lineImageRect_, curNumRect_;
    engine::Ref<engine::Text> curNumText_;
    std::vector<engine::Ref<engine::GameObject>> items_;
    std::vector<std::unique_ptr<PlayerLevelItem>> cells_;
    float playerLevelItemWidth_ = 0.0f, edgeWidth_ = 0.0f, curNumWidth_ = 0.0f, moveOffset_ = 0.0f;
    int moveIndex_ = 0;
};

}  // namespace ui
