#pragma once
// The sigil forge-all preview: the held sigils of rarity 3 or less that forging everything would
// use, what it would make, and one request asking the game server to forge all. The amounts sent
// are the client's view of the stock; the server forges from its own counts.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"
#include "ui/common/GoodsItem.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Popup;
}

namespace ui {

class NewPetsSigilCraftNotification : public BaseUIPanel {
public:
    static constexpr int kTopRarity = 3;

    // The sigil equip view marks the next forge result as a forge-all. Optional: a plain forge
    // result without it.
    static inline std::function<void()> markForgeAll;

    // One row: a goods cell showing a sigil and an amount.
    struct Row {
        engine::Ref<engine::GameObject> Go, loader;
        std::unique_ptr<UIGoodsItem> uiGoodsItem;
        int Index = 0;
        int ID = 0;
    };

    using BaseUIPanel::Show;
    void Show() override;
    void GetAllSigil();
    void CreateItem();
    void GetShowList(std::vector<int> newList);
    void CreateCraftItem();
    void GetAllCraftSigil();
    // One pass of the product simulation; true when it forged nothing.
    static bool GetCraftSigilList(std::map<int, int>& costDic, std::vector<int>& idList, std::vector<int>& numList);
    void OnAllCraftBtnClick();
    void OnCloseBtnClick();

    [[nodiscard]] const std::map<int, int>& materialDic() const;
    [[nodiscard]] const std::vector<int>& allSigilIDList() const { return allSigilIDList_; }
    [[nodiscard]] const std::vector<int>& allSigilNumList() const { return allSigilNumList_; }
    [[nodiscard]] const std::vector<int>& ShowList() const { return showList_; }
    [[nodiscard]] const std::vector<int>& allCraftIDList() const { return allCraftIDList_; }
    [[nodiscard]] const std::vector<int>& allCraftNumList() const { return allCraftNumList_; }
    [[nodiscard]] const std::vector<Row>& itemList() const { return itemList_; }
    [[nodiscard]] const std::vector<Row>& craftItemList() const { return craftItemList_; }

protected:
    void Awake() override;

private:
    // Rows for the ids with their amounts: reused, cloned from the template, surplus hidden.
    void Fill(std::vector<Row>& rows, engine::GameObject& rowTemplate, const std::vector<int>& ids, const std::vector<int>& nums);

    engine::Ref<engine::Button> closeBtn_, allCraftBtn_;
    engine::Ref<engine::GameObject> item_, craftItem_;
    engine::Ref<engine::Popup> notification_;
    std::vector<int> allSigilIDList_, allSigilNumList_, allCraftIDList_, allCraftNumList_, idShowList_, showList_;
    std::map<int, int> allSigle_, costDic_;
    std::vector<Row> itemList_, craftItemList_;
};

}  // namespace ui
