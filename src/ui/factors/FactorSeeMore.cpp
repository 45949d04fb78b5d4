/*
 * Fills the factor details popup from a list of factor ids and a state number. Show stores both
 * before the popup opens, and OnShow reads them back, hides all three sections, then reveals and
 * fills the one that matches. The light and dark sections draw the ids themselves over a fixed set
 * of rows, while the nightmare section uses only the length of the list to find a difficulty level
 * and draws that level's table rows. Both ways end in FillRow for a used row and ClearRow for a
 * spare one.
 */
#include "ui/bind/FactorSeeMoreNotification.h"
#include "ui/factors/FactorSeeMore.h"

#include <stdexcept>

#include "battle/match/RoomCustomDataManager.h"
#include "config/level/FactorTables.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Popup.h"
#include "ui/factors/FactorWidgets.h"
#include "ui/framework/FindChild.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui {

using namespace factors;

namespace {

// The row object stays visible with an empty bar as its background; only its icon and text are
// hidden.
void ClearRow(std::string_view owner, engine::GameObject& row, const char* background, const char* textChild) {
    SetSprite(row.GetComponent<engine::Image>(), background);
    SetActive(FindChild(owner, row, "Icon"), false);
    SetActive(FindChild(owner, row, textChild), false);
}

// Switches the icon and text back on because ClearRow may have hidden them on an earlier opening.
// A light factor shows a sprite for its star level where the others show their own icon.
void FillRow(std::string_view owner, engine::GameObject& row, const config::FactorConfigRow& f, bool light, const char* textChild) {
    auto& icon = FindChild<engine::Image>(owner, row, "Icon");
    auto& text = FindChild<engine::Text>(owner, row, textChild);
    SetSprite(row.GetComponent<engine::Image>(), f.Background);
    SetSprite(&icon, light ? LongStarSprite(f.StarLevel) : f.Icon);
    SetText(&text, TrFactor(f.Feature_I2Localize));
    SetActive(icon.GetGameObject(), true);
    SetActive(text.GetGameObject(), true);
}

}  // namespace

void FactorSeeMoreNotification::Awake() {
    BaseUIPanel::Awake();
    bind::FactorSeeMoreNotification w;
    w.Bind(*this);
    blank_ = w.smBlank.Get();
    brillianceBg_ = engine::Ref<engine::GameObject>(&w.smLight->GetGameObject());
    nightmareBg_ = engine::Ref<engine::GameObject>(&w.smNight->GetGameObject());
    brillianceContent_ = w.smLightC;
    nightmareContent_ = w.smNightC;
    darkBg_ = engine::Ref<engine::GameObject>(&w.smDark->GetGameObject());
    darkContent_ = w.smDarkC;
    OnClick(*blank_, &FactorSeeMoreNotification::OnClickBlankBG);
}

void FactorSeeMoreNotification::Show(const std::vector<int>& materialList, int openState) {
    ids_ = materialList;
    openState_ = openState;
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>()) popup->Show();
}

void FactorSeeMoreNotification::OnShow() {
    BaseUIPanel::OnShow();
    // The panel keeps its state between openings, so the section shown last time must go first. A
    // state other than 0, 1 or 3 leaves all three hidden.
    SetActive(brillianceBg_.Get(), false);
    SetActive(nightmareBg_.Get(), false);
    SetActive(darkBg_.Get(), false);
    if (openState_ == 0) {
        SetActive(brillianceBg_.Get(), true);
        FillIds(*brillianceContent_, true);
    } else if (openState_ == 1) {
        SetActive(nightmareBg_.Get(), true);
        FillNightmare();
    } else if (openState_ == 3) {
        SetActive(darkBg_.Get(), true);
        FillIds(*darkContent_, false);
    }
}

// The number of rows is fixed by the layout, so ids past the last row are not drawn. With four
// rows and the list {12, 0}, row 0 is filled, row 1 is cleared for its id below 1, and rows 2 and
// 3 are cleared because the list has ended.
void FactorSeeMoreNotification::FillIds(engine::GameObject& content, bool light) {
    const auto rows = Numbered(content, "BaseIcon");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int id = i < ids_.size() ? ids_[i] : -1;
        if (id < 1) {
            ClearRow(TypeName(), *rows[i], "FactorNotification/factorLongTextBarBar_bright", "explan");
        } else {
            FillRow(TypeName(), *rows[i], *config::FactorConfig::Current().Get(id), light, "explan");
        }
    }
}

void FactorSeeMoreNotification::FillNightmare() {
    // Only the number of ids counts here, not which ids they are, together with the room's own
    // difficulty.
    const int level = config::FactorDifficulty(static_cast<int>(ids_.size()), match::RoomCustomDataManager::Instance().difficulty);
    std::vector<config::FactorConfig::RowPtr> all;
    // Looping over the type on the outside puts the type 2 rows before the type 3 rows, each group
    // in table order.
    for (int type : {2, 3}) {
        for (const auto& row : config::FactorConfig::Current().rowList()) {
            if (row->Difficulty == level && row->Type == type) all.push_back(row);
        }
    }
    // Every effect and reward of the level is listed: copies of the first row make up the rest.
    const std::vector<engine::GameObject*> rows = GrowNumbered(*nightmareContent_, "BaseIcon", all.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i < all.size()) {
            FillRow(TypeName(), *rows[i], *all[i], false, "Text");
        } else {
            // Rows beyond the level's entries can remain when the content already holds more than
            // are needed, so they are emptied of any older text.
            ClearRow(TypeName(), *rows[i], "FactorNotification/factorLongTextBarBar_levelDetail", "Text");
        }
    }
}

void FactorSeeMoreNotification::OnClickBlankBG() {
    SetActive(brillianceBg_.Get(), false);
    SetActive(nightmareBg_.Get(), false);
    SetActive(darkBg_.Get(), false);
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>()) popup->Hide();
}

namespace Popups {
void ShowFactorSeeMoreNotification(const std::vector<int>& materialList, int openState) {
    UINotificationUtil::Open<FactorSeeMoreNotification>(UINotificationUtil::FactorSeeMoreNotification, materialList, openState);
}
}  // namespace Popups

}  // namespace ui
