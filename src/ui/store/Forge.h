#pragma once
// The lobby smithy and alchemist. Both list recipes of ForgingConfig (weapons: kinds up to 199,
// potions: kind 200), show the recipe's drawing (held or not: a condition, never spent) and the
// materials it takes with the amounts held, and ask the game server to make one item. The
// server checks the drawing and charges the recipe's own materials; the account store applies
// its answer; the panels only play the result.
//
// The smithy's tabs show eight weapon kinds a page; any number of kinds pages through.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/tables/ForgingConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/common/WeaponItems.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Animator;
class Popup;
}  // namespace engine

namespace ui {

// What the two panels reach outside the UI. Optional, each: an unset entry does nothing.
struct ForgeServices {
    std::function<void(int event, const std::vector<std::string>& values)> logEvent;
    std::function<void(const std::string& sound)> playSound;
};

// The recipe rules as the client sees them.
namespace forge {
using RowPtr = std::shared_ptr<const config::ForgingConfig::Row>;
// Locked while fewer than one of the drawing is held.
[[nodiscard]] bool IsLocked(const config::ForgingConfig::Row& row);
// Every material held in its amount; a row without materials never is.
[[nodiscard]] bool IsAffordable(const config::ForgingConfig::Row& row);
[[nodiscard]] std::vector<int> Types(const config::ForgingConfig::Row& row);
[[nodiscard]] std::vector<int> Nums(const config::ForgingConfig::Row& row);
}  // namespace forge

class NewForgingNotification : public BaseUIPanel {
public:
    static constexpr int fixTypeCount = 8;
    static inline ForgeServices services;

    struct BaseTapBtn {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Text> name;
        engine::Ref<engine::Image> icon;
        int Index = 0, Type = 0, typeCount = 0;
    };
    struct BaseWeaponBtn {
        engine::Ref<engine::GameObject> go, select, lock;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> name, canForge;
        int Type = 0, Index = 0;
        std::string ID;
        bool isForging = false;
    };
    struct BaseMaterialBtn {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> useCount, haveCount;
        engine::Ref<engine::Button> button;
        int Index = 0, ID = 0;
    };

    void Show() override;
    void OnTabClick(int tab);
    void OnWeaponClick(int index);
    void OnForgingBtnClick();
    void OnCloseBtnClick();
    void OnNextPage();
    void OnPreviousPage();
    void OnForgingCallBack(const net::S2C_Forging& m);

    [[nodiscard]] const std::vector<int>& types() const { return type_; }
    [[nodiscard]] int page() const { return page_; }
    [[nodiscard]] const std::vector<BaseTapBtn>& tabs() const { return tabs_; }
    [[nodiscard]] const std::vector<std::unique_ptr<BaseWeaponBtn>>& weaponButtons() const { return weaponBtns_; }
    [[nodiscard]] const std::string& curWeaponId() const { return curWeaponId_; }
    [[nodiscard]] int selectedType() const { return selectedType_; }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    void ShowPage(int page);
    void SetTab(BaseTapBtn& tab, int type);
    void SelectType(int type);
    void SelectWeapon(std::size_t index);
    void DrawMaterials(const config::ForgingConfig::Row& row);
    void SendForging();
    void PlayForging();
    void CancelTimers();
    [[nodiscard]] std::vector<forge::RowPtr> RowsOf(int type) const;

    engine::Ref<engine::Button> closeBtn_, leftBtn_, rightBtn_, forgingBtn_;
    engine::Ref<engine::GameObject> typeItem_, weaponTemplate_, materialTemplate_, drawsObj_, fire_, forgingPanel_, animPanel_;
    engine::Ref<engine::GameObject> accumlateObj_, nomalObj_;
    WeaponItems weaponItems_;  // attack, attack speed, critical chance, bullets
    engine::Ref<engine::Text> weaponNameText_, sepicalDesc_, comDesc_, lackMaterialText_, noMeterialText_;
    engine::Ref<engine::Text> drawsName_, drawsLock_;
    engine::Ref<engine::Image> weaponIcon_, weaponAnimIcon_, drawsIcon_;
    engine::Ref<engine::GameObject> drawsGet_;
    engine::Ref<engine::Animator> forgingAnim_, weaponAnim_;
    engine::Ref<engine::Popup> notification_;
    std::vector<int> type_;
    std::vector<BaseTapBtn> tabs_;
    std::vector<std::unique_ptr<BaseWeaponBtn>> weaponBtns_;
    std::vector<BaseMaterialBtn> materialBtns_;
    std::string curWeaponId_;
    int page_ = 0, selectedType_ = -1;
    std::vector<int> timers_;
};

class NewForgingPotionNotification : public BaseUIPanel {
public:
    static inline ForgeServices services;

    struct PotionItem {
        engine::Ref<engine::GameObject> newgo, lock, light, isrefinObj;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> name, isrefin;
        int newindex = 0;
        std::string newid;
    };
    struct MaterialGrid {
        engine::Ref<engine::GameObject> newgo;
        engine::Ref<engine::Image> materialicon;
        engine::Ref<engine::Text> neednum, totalnum;
        engine::Ref<engine::Button> materialbtn;
    };

    void Show() override;
    void OnPotionClick(int index);
    void OnRefineClick();
    void OnCloseBtnClick();
    void OnForgingCallBack(const net::S2C_Forging& m);

    [[nodiscard]] const std::vector<forge::RowPtr>& BottleRows() const { return bottleRows_; }
    [[nodiscard]] const std::vector<PotionItem>& potionItems() const { return potionItems_; }
    [[nodiscard]] const std::string& curbottleid() const { return curbottleid_; }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    void SendRefine();
    void PlayRefining();
    void CancelTimers();

    engine::Ref<engine::GameObject> potionItem_, materilItem_, lackText_, noText_, frogeFire_, allMaterial_, potionPanel_, animPanel_;
    engine::Ref<engine::GameObject> formulaHook_;
    engine::Ref<engine::Button> refinbtn_, closebtn_;
    engine::Ref<engine::Image> explIcon_, formulaIcon_, potionAnimIcon_;
    engine::Ref<engine::Text> explName_, explan_, potionexp_, formulaName_, formulaLock_;
    engine::Ref<engine::Animator> fPAnim_, potionAnim_;
    engine::Ref<engine::Popup> notification_;
    std::vector<forge::RowPtr> bottleRows_;
    std::vector<PotionItem> potionItems_;
    std::vector<MaterialGrid> materialGrids_;
    std::string curbottleid_;
    std::vector<int> timers_;
};

}  // namespace ui
