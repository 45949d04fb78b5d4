#pragma once
// The replacement exchange page of the activity hub: two tabs of rows from the "ExchangePanelA"
// and "ExchangePanelB" settings, each giving an amount of one material for the content of a
// reward box. The game server checks the row and charges it; the material held goes down only
// when the server's answer to the page's own request says so.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/tables/BaseSettingConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

class ActiveExchangeSubPanel : public BaseUIPanel {
public:
    static constexpr const char* kTabOn = "AnniversaryCelebration/HN_PetSigil_tagBar_1";
    static constexpr const char* kTabOff = "AnniversaryCelebration/HN_PetSigil_tagBar_2";

    // One goods cell: its background and tips button, then icon, name, owned and needed.
    struct Goods {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Image> bg, icon;
        engine::Ref<engine::Button> btn;
        engine::Ref<engine::Text> name, owned, needed;
        void SetGoodSImage(int type, int num, int row);
    };
    // One replacement row.
    struct ItemClass {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Image> arow;
        engine::Ref<engine::Button> ReplaceBtn;
        Goods given, received;
        int Type = 0, Num = 0, BoxID = 0, Exchangetype = 1, ItemIndex = 0;
        std::string Config;
        void UpdateItem(int tab, int i, const config::BaseSettingConfigRow& row);
    };

    static ActiveExchangeSubPanel* Instance;
    // The hub's money bar after a replacement (the activity panels' registration sets it).
    // Optional: the bar keeps its count until the hub redraws it.
    static inline std::function<void()> refreshHubMoney;

    void Show() override {}
    void OnClickReplaceBtn1() { SelectTab(1); }
    void OnClickReplaceBtn2() { SelectTab(2); }
    void OnClickReplaceBtn(int row);
    void Init();

    [[nodiscard]] int ExChangeType() const { return ExChangeType_; }
    [[nodiscard]] int curGoodsType() const { return curGoodsType_; }
    [[nodiscard]] bool pending() const { return pending_.has_value(); }
    [[nodiscard]] const std::vector<std::unique_ptr<ItemClass>>& rows() const { return ItemClasseList_; }

protected:
    void Awake() override;
    void OnHide() override;
    void OnDestroy() override;
    void Update() override;

private:
    struct Pending {
        int tab = 1, type = 0, boxId = 0;
    };
    void SelectTab(int tab);
    void OnOpenBoxCallBack(const net::S2C_OpenBox& m);
    ItemClass MakeRow(engine::GameObject& go);

    engine::Ref<engine::Button> ReplaceBtn1_, ReplaceBtn2_;
    engine::Ref<engine::GameObject> Item_;
    engine::Ref<engine::Text> TimeText_;
    engine::Ref<engine::Image> ReplaceBtn1Image_, ReplaceBtn2Image_;
    int ExChangeType_ = 1;
    config::BaseSettingConfig::RowPtr MyRow_;
    std::vector<std::unique_ptr<ItemClass>> ItemClasseList_;
    int curGoodsType_ = 0;
    std::optional<Pending> pending_;
};

}  // namespace ui
