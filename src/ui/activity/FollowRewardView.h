#pragma once
// The hub's follow page: one row per entry of the base setting "FollowViewInfo" (the account's
// id text key in Value2, its reward chest in Value3, the button caption in Value4), each with
// the chest's rewards and a button that opens the account's page (the first Value2 entry of the
// base setting named by the row's key) in the system browser. An entry whose parallel lists
// run short draws without rewards; without the settings the page has no rows and a button
// without its link opens nothing.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace engine {
class GameObject;
}

namespace ui {

class FollowRewardView {
public:
    static constexpr const char* kSetting = "FollowViewInfo";
    // The name keys of rows 0 and 1; later rows have none.
    static constexpr const char* kOfficialNameKey = "官方账号";
    static constexpr const char* kServiceNameKey = "客服账号";

    class ShowItem {
    public:
        ShowItem(engine::GameObject& go, int index);
        void UpdateShowItemInfo(int index);
        void OnGoBtnClick();
        [[nodiscard]] engine::GameObject& go() const { return *go_; }

    private:
        engine::Ref<engine::GameObject> go_;
        int index_ = 0;
        engine::Ref<engine::Text> idTxt_, nameTxt_, btnTxt_;
        engine::Ref<engine::Button> goBtn_;
        std::vector<engine::Ref<engine::GameObject>> rewardArray_;
        std::vector<engine::Ref<engine::Image>> iconImgArray_;
        std::vector<engine::Ref<engine::Text>> numArray_;
    };

    explicit FollowRewardView(engine::GameObject& page);
    void UpdateViewInfo();
    void CreateShowItem(int count);
    [[nodiscard]] const std::vector<std::unique_ptr<ShowItem>>& showItemList() const { return showItemList_; }

private:
    engine::Ref<engine::GameObject> showItem_;
    std::vector<std::unique_ptr<ShowItem>> showItemList_;
};

}  // namespace ui
