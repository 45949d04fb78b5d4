#pragma once
// Pieces the card panels share: binding their templates' widgets, the card frame sprites, the
// level stars of an owned card and the activation toast, and the registration of their classes.

#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "config/tables/CardComboConfig.h"
#include "platform/engine/Object.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace ui::cards {

template <class T>
T& ComponentOrThrow(engine::GameObject& object) {
    T* c = object.GetComponent<T>();
    if (c == nullptr) throw std::runtime_error("card panel: " + object.Name() + " lacks a widget it needs");
    return *c;
}

// "NewCardBoxNotiffiction/newCardFrameBig_collection_<collectRarity>" for a collector's card of
// rarity 2 or more, else "NewCardBoxNotiffiction/newCardFrameBig_<rarity>".
std::string CardFrameSprite(bool isCollect, int collectRarity, int rarity);

// Star child i of the parent shown when i is below the account's level of the card's origin
// card (none when not owned); the parent shown.
void ShowLevelStars(engine::GameObject* levelParent, const std::string& cardId);

// A big card view: the package's big picture, the card type's back, the rarity frame and the
// name in the rarity's colour. A card without a package or card row throws (a data error).
struct BigCardWidgets {
    engine::Image* icon = nullptr;
    engine::Image* type = nullptr;
    engine::Image* rarity = nullptr;
    engine::Text* name = nullptr;
};
void FillBigCard(const std::string& cardId, const BigCardWidgets& widgets);

// The translation of entry 0 of a BaseI2LocalizeConfig row's terms (the row name when none).
std::string BaseTerm(std::string_view row);

// Shows the panel's popup unless it shows already (the opener shows a popup it has just made:
// showing it again would run the panel's show hook twice).
void ShowElement(engine::Component& panel);

// The detail area of the activation popup and the combo view, filled from its template's bindings.
struct CardDetailWidgets {
    engine::Ref<engine::Text> info, name, action, type;
    engine::Ref<engine::Image> icon, frame;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> levelParent;
};

// A combo drawn in a card place: its icon at 104 by 104, no frame.
void DrawComboIcon(const config::CardComboConfig::Row& row, engine::Image& icon, engine::Image* frame);

// The blink of a canvas group: to 0.3 over `half` seconds and back over as long, for ever
// (killed by its owner).
std::shared_ptr<engine::Sequence> BlinkGroup(engine::CanvasGroup& group, float half = 1.0f);

// A combo's cell made from a panel's combo template: its "Icon" shows the row's icon, its "Light"
// starts off, and a click calls onClick. std::runtime_error when the template lacks a part.
struct ComboCardItem {
    engine::Ref<engine::GameObject> go, light;
    engine::Ref<engine::Image> icon;
    std::string combocardid;
    int index = 0;
};
std::unique_ptr<ComboCardItem> MakeComboCardItem(engine::GameObject& go, const config::CardComboConfigRow& row, int index,
                                                 std::function<void()> onClick);

// Every component class the card templates name, the collection's among them, and the card
// panels' links to the HUD, the chat bar and the run (safe to call more than once).
void RegisterCardPanels();

}  // namespace ui::cards
