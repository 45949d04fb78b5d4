#pragma once
// The light factor popup: the room's master installs light factors from its inventory into the
// astrolabe's slots; every other player sees the master's choice read-only. The choice is the
// chooser's room entry "PlayerSelectLightFactor" + id; the game server checks ownership when the
// run spends the factors.
//
// The slots are rebuilt from an id array (the own entry on the master, the master's on every
// other player): only light factor ids count, and no more of them than the astrolabe has slots
// and the master's astrolabe level allows, the same on every peer.
//
// Widgets, in the template list's order: 0 close, 1 vitality bar, 2 vitality text, 3 rule, 4 unfold, 5 summary's
// more, 6 difficulty's more, 7 star total, 8 expanded inventory, 9 its close, 10 green, 11 red,
// 12 yellow circle, 13 astrolabe, 14 decline, 15 rise marks, 16 sort text, 17 item template,
// 18 fixed cells, 19 install, 20 uninstall, 21 expanded cells, 22 summary area, 23 empty space,
// 24 difficulty area, 25 watcher notice, 26 sort button, 27 drag mask, 28 star filter, 29 level-up
// effect.

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/factors/FactorWidgets.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

class MyDropdown;

class FactorNotification : public BaseUIPanel {
public:
    using BaseUIPanel::Show;
    void Show(bool isEditor);

    void OnCloseClick();
    void OnRuleClick();
    void OnInstallBtnClick(bool isClick);
    void OnUninstallBtnClick();
    void OnBlankClick();
    void OnUnfolClick();
    void OnbrilliancecloseClick();
    void OnDeclineOrRiseClick();
    void OnFactorStarDropDown(int index);
    void OnPlayerDisconnect();
    // Selects the inventory stack at position index, or the installed factor of a slot.
    void SelectInventory(int index);
    void SelectSlot(int slot);

    [[nodiscard]] bool Isprompt() const { return isPrompt_; }
    // The guide's walkthrough points at these.
    [[nodiscard]] engine::GameObject* fixedBrilliance(std::size_t i) const { return i < fixedCells_.size() ? fixedCells_[i].Get() : nullptr; }
    [[nodiscard]] engine::GameObject* nightmareBg() const { return nightmare_.Get(); }
    [[nodiscard]] int userAstrolabeLevel() const;
    [[nodiscard]] std::vector<int> InstalledIds() const;
    // Inventory stacks in order: id and count.
    [[nodiscard]] std::vector<std::pair<int, int>> Inventory() const;
    [[nodiscard]] bool IsInstall() const;
    // The drop circle in canvas coordinates: over the astrolabe, from the screen's proportions.
    [[nodiscard]] bool InCircle(engine::Vector2 p) const;
    [[nodiscard]] engine::Vector2 CircleCentre() const { return centre_; }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;
    void Update() override;

private:
    struct Item {
        engine::Ref<engine::GameObject> go;
        int id = 0;
        int number = 0;
        int index = 0;
        bool installed = false;
    };
    using ItemPtr = std::shared_ptr<Item>;
    struct Bar {
        engine::Ref<engine::GameObject> go, lock;
        bool isChild = false;
    };

    void SetPrompt(bool prompt);
    void Operation(const std::vector<int>& ids);
    void RefreshAll();
    void Refresh();
    void RefreshAstrolabe();
    void ShowMoreBrillianGrid();
    void CloseMoreBrillianGrid();
    void SetShow();
    void SortItemObjects();
    void Refreshselectfactor();
    void RefreStarLevel();
    void SetDifficulty();
    void ShowSelected(int id);
    void ShowInstalledSummary();
    void ShowSummaryParts(bool selected);
    void Select(const ItemPtr& item);
    void StoreChoice();
    void Discard(const ItemPtr& item);
    void DestroyDiscards();
    void SetChild(int slot, const ItemPtr& item);
    void CanlculateRound();
    void SetCircleShow(int code);
    void OnBeginDrag(const ItemPtr& item, engine::Vector2 p);
    void OnDrag(const ItemPtr& item, engine::Vector2 p);
    void OnEndDrag(const ItemPtr& item, engine::Vector2 p);
    void ReturnToCell(const ItemPtr& item);
    [[nodiscard]] engine::Vector2 Pointer(engine::Vector2 reported) const;
    void InstallButtons(bool install, bool uninstall);
    [[nodiscard]] int GetMaterialNum(int id) const;
    [[nodiscard]] const std::map<int, int>& Owned() const;
    [[nodiscard]] ItemPtr MakeItem(engine::GameObject* parent, int id, int count, int index);
    void DrawItem(Item& item, int count);
    [[nodiscard]] std::vector<int> Clamp(const std::vector<int>& ids) const;
    [[nodiscard]] std::string ActiveScene() const;

    engine::Ref<engine::Button> close_, rule_, unfold_, summaryMore_, difficultyMore_, unfoldClose_, install_, uninstall_,
        blank_, sort_;
    engine::Ref<engine::Slider> vitality_;
    engine::Ref<engine::Text> vitalityText_, starTotal_, sortText_;
    engine::Ref<engine::GameObject> unfoldBg_, green_, red_, yellow_, astrolabe_, decline_, rise_, template_, grid_, moreGrid_,
        summary_, nightmare_, prompt_, mask_, levelUp_;
    engine::Ref<MyDropdown> dropdown_;
    std::vector<Bar> bars_;
    std::vector<engine::Ref<engine::GameObject>> fixedCells_, moreCells_;

    bool isEditor_ = false;
    bool opened_ = false;
    bool isPrompt_ = false;
    int astrolabelevel_ = 0;
    std::vector<int> factorIds_;
    std::vector<ItemPtr> inventory_;
    std::vector<ItemPtr> installed_;
    ItemPtr selected_;
    engine::Ref<engine::GameObject> templight_;
    bool isMore_ = false;
    bool isMaxToMin_ = true;
    bool issort_ = false;
    int curShowFactorLevel_ = 0;
    std::vector<engine::Ref<engine::GameObject>> discards_;
    std::map<int, int> editorMaterialDic_;
    bool editorBuilt_ = false;
    int templevel_ = 0;
    int tempdifflevel_ = 1;
    int maxStrength_ = 1;
    std::string introduction_;
    factors::ViewTimers timers_;
    engine::Vector2 centre_{};
    float radius_ = 1.0f;
    // The item being dragged; no other starts meanwhile.
    ItemPtr dragged_;
};

namespace Popups {
void ShowFactorNotification(bool isEditor);
}

}  // namespace ui
