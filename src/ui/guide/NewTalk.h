#pragma once
// The NPC talk box's choice slots. A slot shows one answer of the talk's choice set: its text,
// its price (gold, health, the weapon or a card) and the discounts already taken off that price.
// Slots past the set's answers stay on the strip at half opacity with nothing in them. Only view
// code: the pick itself travels through the lockstep input.

#include <string>

#include "battle/talk/Talk.h"
#include "platform/engine/Object.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace ui {

class AutoSetTextSize;

class UINewTalk {
public:
    using SelectItemData = battle::talk::SelectItemData;

    // One choice slot, bound by child path under the slot's object; a missing part throws
    // std::runtime_error naming it.
    class SelectItem {
    public:
        SelectItem(engine::GameObject& slot, int index);
        void SetData(const SelectItemData& data);

        [[nodiscard]] int index() const { return index_; }
        [[nodiscard]] engine::GameObject& gameObject() const { return *go_; }

    private:
        engine::Ref<engine::GameObject> go_;
        int index_ = 0;
        engine::Ref<engine::Text> text_;
        engine::Ref<engine::Image> textBgImage_;
        engine::Ref<engine::Image> costImage_;
        engine::Ref<engine::Text> costNumText_;
        engine::Ref<engine::GameObject> lightObj_;
        engine::Ref<engine::RectTransform> lightRect_;
        engine::Ref<engine::GameObject> reduceNumObj_;
        engine::Ref<engine::Image> reduceNumImage_;
        engine::Ref<engine::Text> reduceNumItemText_;
        engine::Ref<engine::Image> reduceNumItemImage_;
        engine::Ref<engine::GameObject> reducePercentNumObj_;
        engine::Ref<engine::Image> reducePercentNumImage_;
        engine::Ref<engine::Text> reducePercentNumItemText_;
        engine::Ref<engine::CanvasGroup> canvasGroup_;
        engine::Ref<AutoSetTextSize> autoSetTextSize_;
    };

    // Price types of a choice.
    static constexpr int kCostGold = 0;
    static constexpr int kCostNone = 2;
    static constexpr int kCostWeapon = 3;
    static constexpr int kCostCard = 4;

    // A discount as its badge reads: "-5" for a reduction of 5, "+5" for a surcharge, "+0" for none.
    [[nodiscard]] static std::string SignedNumber(int value);
    // The card a card-priced choice names: its text term is "Config/CardConfig/<id>_Name"; empty
    // when the term has no third part.
    [[nodiscard]] static std::string CardIdOfTerm(const std::string& term);
};

}  // namespace ui
