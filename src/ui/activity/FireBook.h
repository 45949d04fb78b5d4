#pragma once
// The hub's fire book page: the task rows of the tiers the server picks, each with its progress
// and a get or go button; the book points bar (0..350) and seven boxes at every 50 points.
// The page draws only the server's replies. Arrays that run shorter or longer than the rows or
// boxes are read no further than either: a row or box without a state draws inert.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/tables/FireBookConfig.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace engine {
class GameObject;
}

namespace ui {

class FireBook {
public:
    using Row = config::FireBookConfig::RowPtr;
    static constexpr const char* kPoster = "HuntingActivityNotification/CommonUI_fireBook_poster";
    static constexpr const char* kRuleId = "FireBookNotification";
    static constexpr int kPointsPerBox = 50;
    static constexpr int kBoxIds[] = {720000, 720001, 720002, 720003, 720004, 720005, 720006};

    // The hunter level panel (the client's lobby installs it) and the chest preview (the daily
    // panels' registration). Required: called empty they report themselves unfilled.
    static inline std::function<void()> openHunterLevel;
    static inline std::function<void(int chestId)> openChestPreview;

    class ShowItem {
    public:
        ShowItem(engine::GameObject& go, FireBook& panel, int index, Row row);
        void UpdateShowItemInfo(int index, Row row);
        void UpdateBtnState(bool isGet, bool isGo);
        void SetLockText(bool isShow);
        void OnGetBtnClick();
        void OnGoBtnClick();
        [[nodiscard]] engine::GameObject& go() const { return *go_; }
        [[nodiscard]] int Index() const { return index_; }
        [[nodiscard]] const engine::Text& processTxt() const { return *processTxt_; }
        [[nodiscard]] const engine::Text& nameTxt() const { return *nameTxt_; }
        [[nodiscard]] const engine::Button& getBtn() const { return *getBtn_; }
        [[nodiscard]] const engine::Button& goBtn() const { return *goBtn_; }

    private:
        FireBook* panel_;
        engine::Ref<engine::GameObject> go_;
        int index_ = 0;
        Row row_;
        engine::Ref<engine::Text> nameTxt_, unlockTxt_, processTxt_, numTxt_;
        engine::Ref<engine::Button> goBtn_, getBtn_;
    };

    class BoxItem {
    public:
        BoxItem(engine::GameObject& go, int index);
        void UpdateBoxItemInfo(int index, int state);
        void OnBoxBtnClick();
        [[nodiscard]] int boxState() const { return boxState_; }
        [[nodiscard]] const engine::Text& pointTxt() const { return *pointTxt_; }
        [[nodiscard]] const engine::GameObject& redImg() const { return *redImg_; }

    private:
        engine::Ref<engine::GameObject> go_;
        int index_ = 0;
        int boxState_ = 0;
        engine::Ref<engine::Button> boxBtn_;
        engine::Ref<engine::Image> boxImg_;
        engine::Ref<engine::Text> pointTxt_;
        engine::Ref<engine::GameObject> effect_, redImg_;
    };

    explicit FireBook(engine::GameObject& page);
    ~FireBook();

    void UpdateView(std::vector<int> taskLevelArray, std::vector<int> taskStateArray, std::vector<int> boxStateArray,
                    std::vector<int> taskProcessArray, int curValue);
    void UpdateViewInfo();
    void UpdateBtnState(const std::vector<int>& showList);
    void UpdateProgressBarInfo(int value);
    void UpdateBoxInfo(const std::vector<int>& states);
    [[nodiscard]] static std::vector<Row> GetPageRow(const std::vector<int>& levels);
    void CreateShowItem(int count);
    void CreateBoxItem(int count);
    void OnAllGetBtnClick();
    void OnDetailBtnClick();

    // The progress of a row's slot; none past the server's array.
    [[nodiscard]] const int* ProcessOf(int index) const;
    [[nodiscard]] const std::vector<std::unique_ptr<ShowItem>>& showItemList() const { return showItemList_; }
    [[nodiscard]] const std::vector<std::unique_ptr<BoxItem>>& boxItemList() const { return boxItemList_; }
    [[nodiscard]] const std::vector<Row>& fireBookRowList() const { return fireBookRowList_; }
    [[nodiscard]] const std::vector<int>& taskStateList() const { return taskStateList_; }
    [[nodiscard]] const std::vector<int>& boxStateList() const { return boxStateList_; }
    [[nodiscard]] int curValue() const { return curValue_; }
    [[nodiscard]] int totalValue() const { return totalValue_; }
    [[nodiscard]] const engine::Slider& progressSlider() const { return *progressSlider_; }

private:
    engine::Ref<engine::Image> posterImg_;
    engine::Ref<engine::Text> warnText_, nameTxt_, expNum_;
    engine::Ref<engine::GameObject> scrollRect_, showItem_, downObj_, boxItem_;
    engine::Ref<engine::Button> allGetBtn_, detailBtn_;
    engine::Ref<engine::Slider> progressSlider_;
    std::vector<std::unique_ptr<ShowItem>> showItemList_;
    std::vector<std::unique_ptr<BoxItem>> boxItemList_;
    std::vector<Row> fireBookRowList_;
    std::vector<int> taskLevelList_, taskStateList_, boxStateList_, taskProcessList_;
    int totalValue_ = 350;
    int curValue_ = 0;
};

}  // namespace ui
