#pragma once
// The sigil collection: a read-only catalogue of the rarity-4 sigils grouped by the four sigil
// types, and for the picked sigil its name, description and every grade (the sigils whose name
// term shares its stem). It sends nothing and changes no account data.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"
#include "ui/common/GoodsItem.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Image;
class Popup;
class Text;
}  // namespace engine

namespace ui {

class NewPetSigilCollectionNotification : public BaseUIPanel {
public:
    static constexpr int kShownRarity = 4;
    static constexpr int kGroups = 4;

    // One sigil of a group row.
    struct SigilLeftItem {
        NewPetSigilCollectionNotification* View = nullptr;
        engine::Ref<engine::GameObject> Go;
        std::unique_ptr<UIGoodsItem> goods;
        engine::Ref<engine::GameObject> clickImg;
        engine::Ref<engine::Button> btn;
        int Index = 0;
        int curId = 0;
        void UpdateLeftItem(int index, int id);
        void OnBtnClick();
    };
    // One group row: the sigils of one type.
    struct ShowItem {
        engine::Ref<engine::GameObject> Go, itemTemplate;
        engine::Ref<engine::Text> typeTxt;
        engine::Ref<engine::Image> typeImg;
        int Index = 0;
        std::vector<int> sigilIdList;
        std::vector<std::unique_ptr<SigilLeftItem>> itemList;
        void UpdateRewardItem(NewPetSigilCollectionNotification& view, int index, const std::vector<int>& ids);
    };
    // One grade on the right side.
    struct SigilItem {
        NewPetSigilCollectionNotification* View = nullptr;
        engine::Ref<engine::GameObject> Go;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::GameObject> clickImg;
        engine::Ref<engine::Button> btn;
        int Index = 0;
        int curId = 0;
        void OnBtnClick();
    };

    using BaseUIPanel::Show;
    void Show() override;
    void OnCloseBtnClick();
    // The ids of every row whose name term contains the stem of `name` (the term without its
    // "_Name<digit>" parts), in file order.
    static std::vector<int> GetSameTypeSigilID(const std::string& name);
    void SetRightShowInfo(int id, int index);

    [[nodiscard]] const std::map<int, std::vector<int>>& sigilDic() const { return sigilDic_; }
    [[nodiscard]] const std::vector<std::unique_ptr<ShowItem>>& showItemList() const { return showItemList_; }
    [[nodiscard]] const std::vector<std::unique_ptr<SigilItem>>& sigilItemList() const { return sigilItemList_; }
    [[nodiscard]] int clickIndex() const { return clickIndex_; }

protected:
    void Awake() override;

private:
    void GetShowItemList();
    void CreateShowItem();
    void HideAllLeftHighlights();

    engine::Ref<engine::Button> closeBtn_;
    engine::Ref<engine::GameObject> showItemTemplate_, sigilItemTemplate_;
    engine::Ref<engine::Text> nameTxt_, descTxt_;
    std::unique_ptr<UIGoodsItem> rightGoods_;
    engine::Ref<engine::Popup> notification_;
    std::map<int, std::vector<int>> sigilDic_;
    std::vector<std::unique_ptr<ShowItem>> showItemList_;
    std::vector<std::unique_ptr<SigilItem>> sigilItemList_;
    int clickIndex_ = 0;
};

}  // namespace ui
