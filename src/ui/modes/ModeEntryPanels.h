#pragma once
// The entry popups of the puppet city and the phantom theater, and the reward grid other entry
// panels embed. An entry popup lists the materials its mode can drop; its enter button starts the
// room's countdown as the master and, 3.5 s later on the clicking client only, moves the room
// into the mode's scene and reports the choice. Widgets, in the template list's order: 0 enter button, 1 reward
// area (holding the icon template "RewardGrid/Item", whose children "NameText", "RangeText" and
// "FirstPassText" stay hidden). The reward grid's widgets: 0 first-pass note, 1 the grid (a
// `GridLayoutGroupInit` over a cell with "NameText", "RangeText" and "FirstPassText").

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/widgets/ListComponents.h"

namespace ui {

// The room and analytics calls of the start action. Optional, each: the live room client
// without it (connection, players, analytics, and the scene change on the master client).
struct ModeEntryServices {
    std::function<bool()> isConnected;
    // TutorialMenuMgr.EnterGameInRoom: the master resets the room's properties and names the next
    // scene, which every client loads.
    std::function<void(const std::string& sceneName)> enterGameInRoom;
    // The room's players in the room client's order, and the local user id.
    struct Player {
        int actorNumber = -1;
        std::string userId;
    };
    std::function<std::vector<Player>()> roomPlayers;
    std::function<std::string()> localUserId;
    // The number of lockstep players.
    std::function<int()> lockstepPlayerCount;
    std::function<void(int event, const std::vector<std::string>& values)> logEvent;
};

// What the two entry popups differ in.
struct ModeEntryKind {
    const char* rewardRow;  // GameTypeRewardIntroduceConfig key
    const char* sceneName;
    const char* gameTypeValue;  // in the analytics event
};

class ModeEntryNotificaion : public BaseUIPanel {
public:
    static constexpr int kModeChosenEvent = 40001;

    struct ItemData {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Text> nametext, rangetext, fristtext;
        engine::Ref<engine::Image> materialimg;
        std::string spritePath;
        ItemData(engine::GameObject& go, int materialId);
        void UpdateMateril(int id);
    };

    static inline ModeEntryServices services;

    explicit ModeEntryNotificaion(ModeEntryKind kind) : kind_(kind) {}

    using BaseUIPanel::Show;
    void Show() override;
    void UpdateRewardPanel();
    void OnEnterBtnClick();
    // The start action's work: the scene change and the event when connected, else the countdown
    // closed, the failure toast shown and the room reopened.
    static void StartAction(const ModeEntryKind& kind);
    // The analytics values for the room as it stands; empty when no player leads the run.
    [[nodiscard]] static std::vector<std::string> ModeChosenValues(const ModeEntryKind& kind);

    [[nodiscard]] const std::vector<ItemData>& itemDataArray() const { return itemDataArray_; }
    [[nodiscard]] const std::vector<engine::Ref<engine::GameObject>>& ItemList() const { return itemList_; }
    [[nodiscard]] engine::Button* enterBtn() const { return enterBtn_.Get(); }
    [[nodiscard]] const ModeEntryKind& kind() const { return kind_; }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;

private:
    ModeEntryKind kind_;
    engine::Ref<engine::Button> enterBtn_;
    engine::Ref<engine::GameObject> rewardGridObj_, item_;
    engine::Ref<engine::Popup> notification_;
    std::vector<ItemData> itemDataArray_;
    std::vector<engine::Ref<engine::GameObject>> itemList_;
};

class PuppetCityNotificaion : public ModeEntryNotificaion {
public:
    PuppetCityNotificaion() : ModeEntryNotificaion({"Skybattle", "SkyBattleMap_001", "3"}) {}
};

class PhantomTheaterNotificaion : public ModeEntryNotificaion {
public:
    PhantomTheaterNotificaion() : ModeEntryNotificaion({"DreamDrama", "DreamDramaMap", "4"}) {}
};

// The currencies a game-type map rewards with their amounts, from one GameTypeRewardIntroduceConfig
// row: diamonds, experience, stars, certificates, crystals, each only when its cell holds a list.
class RewardGridPanel : public engine::Behaviour {
public:
    struct RewardItemData {
        int moneyType = 0;
        std::vector<std::string> dataList;
        bool isFirstPass = false;
    };

    class RewardItem : public IGridLayoutGroupItemInit {
    public:
        void Init(engine::GameObject& go) override;
        void Update(const std::any& objectData, int index) override;
        void Set(int moneyType, const std::vector<std::string>& dataList, bool isFirstPass);

        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Text> nameText, normalRewardText, firstRewardText;
        engine::Ref<engine::Image> image;
    };

    void Init();
    // Throws the table's missing-key error for an unknown map name.
    void Show(const std::string& gameTypeMap);

    [[nodiscard]] const std::vector<RewardItemData>& dataList() const { return dataList_; }
    [[nodiscard]] GridLayoutGroupInit* groupInit() const { return groupInit_.Get(); }

protected:
    void Awake() override;

private:
    engine::Ref<engine::GameObject> firstPassObj_, rewardGridObj_;
    engine::Ref<GridLayoutGroupInit> groupInit_;
    bool isInit_ = false;
    std::vector<RewardItemData> dataList_;
};

}  // namespace ui
