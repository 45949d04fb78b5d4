#pragma once
// The tower panel's weekly ranking tab: one list per party size (one, two or four players), the
// player's own best run of the week with its place when the received list holds it, and how long
// the week still runs. The tower panel makes the tab at its creation over the widgets it binds,
// asks for the ranking each time it shows, and destroys the tab with itself; the reply listener
// lives as long as the tab, so a reply that comes while the panel is hidden still replaces the
// list.

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RecyclingList.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace ui {

// One ranked party's run.
struct TowerItemData {
    int rankIndex = 0;              // 1-based
    std::string nickNameStr;        // nicknames joined by '|'
    std::string characterNameStr;   // hero names joined by '|', same order
    std::string characterLevelStr;  // carried, not shown
    std::string characterSkinStr;   // skin ids joined by '|'; may be empty
    int gameTime = 0;               // milliseconds
    int passLevelNum = 0;           // floors passed
    std::string cardPackage;        // the endless run's cards, '|'-joined
};

// A ranking row: rank image and text, floors, time, the rank's reward button, four heads and
// four name bars.
class TowerItemView {
public:
    virtual ~TowerItemView() = default;
    // Binds the widgets of the row's element list by id (rank image, rank text, floors, time,
    // reward button, and the endless rows' card button) and its head and name slots; throws when
    // one is missing.
    void Bind(engine::GameObject& row, bool endless);
    void Update(const TowerItemData& data);

    engine::Ref<engine::Image> rankImage, rankRewardIcon;
    engine::Ref<engine::Text> rankText, floorText, timeText;
    engine::Ref<engine::Button> rankRewardBtn;
    // The endless rows' sixth widget: the run's cards.
    engine::Ref<engine::Button> cardInfoBtn;
    std::vector<std::string> cardPackageList;
    std::array<engine::Ref<engine::GameObject>, 4> heads, names;
    std::array<engine::Ref<engine::Image>, 4> headImages, nameBars;
    std::array<engine::Ref<engine::Text>, 4> nameTexts;

protected:
    virtual const char* Prefix() const { return ""; }
    virtual std::string NameBarSprite(int rankIndex) const;
    virtual void AfterBind() {}
};

// The player's own row, drawn like a list row; its reward button does nothing.
class TowerPersonalView : public TowerItemView {
protected:
    const char* Prefix() const override { return "my"; }
    std::string NameBarSprite(int rankIndex) const override;
    void AfterBind() override;
};

// The rank's reward icon: ranks 5 to 10 share the icon of ranks above 50.
std::string TowerRankRewardIcon(int rank);

class TowerRankTab {
public:
    // The card list popup (cards, title, content, whether the list can be reordered), which lives
    // in a library above this one. Required: the client fills it; called empty it reports itself
    // unfilled.
    using CardListOpener = std::function<void(const std::vector<std::string>&, const std::string&, const std::string&, bool)>;
    static inline CardListOpener openCardList;

    struct Widgets {
        engine::Ref<engine::GameObject> tapBtnParent;  // children "TapBtn1", "TapBtn2", ...
        engine::Ref<engine::ScrollRect> list;          // its content holds the row template "Item"
        engine::Ref<engine::GameObject> personalRow;   // the personal row object
        engine::Ref<engine::GameObject> noInfoObj;     // the no-record object (child "NoInfoTipsText")
        engine::Ref<engine::Image> selfBestHead;
        engine::Ref<engine::Text> selfBestRecord;
        engine::Ref<engine::GameObject> selfBestTitle;
        engine::Ref<engine::Text> endTimeText;
    };

    TowerRankTab() = default;
    TowerRankTab(const TowerRankTab&) = delete;
    TowerRankTab& operator=(const TowerRankTab&) = delete;
    ~TowerRankTab();

    // At the panel's creation: binds the tabs, the list and the personal row. The endless mode's
    // tab has no party-size tabs and hears the endless ranking instead.
    void Create(const Widgets& widgets, bool endless = false);
    // With the panel: the tabs and the list stop calling the tab.
    void Destroy();
    // The ranking reply the tab hears, handed to its panel's listening (for the panel's life):
    // listen(tab, member).
    template <class F>
    void Replies(F&& listen) {
        if (endless_) listen(*this, &TowerRankTab::OnRankEndlessCallBack);
        else listen(*this, &TowerRankTab::OnRankTowerCallBack);
    }

    void GetRankTower();
    void OnRankTowerCallBack(const net::S2C_RankTower& protocol);
    void GetRankEndless();
    // Applied only on success: a refused request leaves the shown ranking as it was.
    void OnRankEndlessCallBack(const net::S2C_RankEndless& protocol);
    void OnTapBtnClick(int index);
    void SetTapBtnImage(int index, bool isActive);
    // The endless row's card-info button: the run's cards with the row's first name.
    static void OnCardInfoClick(const TowerItemView& view);
    // Fills the list's row object for entry index; false (no row) outside the data.
    bool OnGetItemByIndex(engine::GameObject& row, int index);
    // The view bound on a row object the list has filled.
    [[nodiscard]] const TowerItemView& ViewOf(const engine::GameObject& row) const { return *views_.at(&row); }

    int curTapBtnIndex = 0;
    std::vector<TowerItemData> itemDataArray;
    std::vector<engine::Ref<engine::Image>> tapBtnImage;
    TowerPersonalView towerPersonalView;

    [[nodiscard]] bool Endless() const { return endless_; }

private:
    template <class Reply>
    void FillList(const Reply& m);
    void ShowTowerBest(const std::vector<std::string>& self);
    void ShowEndlessBest(const std::vector<std::string>& self);
    void ShowPersonal(const TowerItemData* best);
    void ShowEndTime(int32_t endTime, const char* closedTerm, const char* runningTerm);

    Widgets w_;
    bool endless_ = false;
    engine::Ref<engine::RecyclingList> rows_;
    std::map<const engine::GameObject*, std::unique_ptr<TowerItemView>> views_;
    std::vector<std::pair<engine::Ref<engine::Button>, std::uint64_t>> tabClicks_;
    // The row buttons' clicks reach the tab only while it lives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ui
