#pragma once
// The in-level card magic box: the local player's deck for the run, which of its cards the
// character holds already, the combos the deck completes (shown dimmed unless the character
// holds them) and the activations left. A card not held opens the single card view with that
// count; cards not held pulse while activations are left. A single-player run pauses under it.
// (The lobby's card package box is CardMagicBoxNotification, in CardMagicBox.h.)

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Sequence.h"
#include "ui/cards/CardViews.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace battle::equipment {
class EquipmentManager;
}

namespace ui::cards {

class NewCardMagicBoxNotification : public BaseUIPanel {
public:
    static constexpr std::string_view kPath = "Assets.Resources.Prefab.UI.Notification.NewCardMagicBoxNotification.prefab";
    // Where the finger points from a card view's position.
    static constexpr engine::Vector3 kFingerOffset{-320.0f, 180.0f, 0.0f};
    static constexpr float kPulseHalf = 0.8f;
    static constexpr float kNotHeldAlpha = 0.3f;

    using BaseUIPanel::Show;
    void Show(int num);
    // The count (0 in a dream drama level), the deck read again and the views rebuilt: cards
    // not held pulse while the count is above 0, else stay dimmed.
    void UpdateCardAction(int num);
    [[nodiscard]] bool ContainCard(const std::string& cardId) const;
    void OnClickClose();
    void OnClickCard(int slot);
    void OnClickCombo(int index);

    [[nodiscard]] int ActiveNum() const { return ActiveNum_; }
    [[nodiscard]] const std::vector<std::string>& CardList() const { return CardList_; }
    [[nodiscard]] const std::vector<std::string>& ComboCardList() const { return ComboCardList_; }
    [[nodiscard]] const std::vector<std::string>& combinationcards() const { return combinationcards_; }
    [[nodiscard]] const std::vector<engine::Vector3>& cardListIndex() const { return cardListIndex_; }
    [[nodiscard]] bool IsPulsing(int slot) const;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    struct CardItem {
        engine::Ref<engine::GameObject> go, light, cardinfo;
        engine::Ref<engine::Image> card, cardframe;
        engine::Ref<engine::Text> name;
        engine::Ref<engine::CanvasGroup> group;
        engine::Ref<engine::RectTransform> rect;
        std::shared_ptr<engine::Sequence> tween;
        int index = 0;
        std::string cardId;
    };
    void GetAllCard();
    void UpdateView(bool IsPlayAnimation);
    void InitCardItem();
    void FillCard(CardItem& item);
    void SeekComboCard();
    void InitComboCard();
    void UpdataCardEffect();
    void UpdateExist();
    void PlaceFinger();
    void ShowComboState();
    void Pause(bool stop);
    [[nodiscard]] battle::equipment::EquipmentManager* Equipment() const;

    engine::Ref<engine::Button> closeBtn_;
    engine::Ref<engine::GameObject> card_, combocard_;
    engine::Ref<engine::Text> activenumtext_;
    engine::Ref<engine::RectTransform> fingerRect_;
    mutable engine::Ref<battle::equipment::EquipmentManager> localPlayerEquipmentManager_;

    std::vector<std::string> CardList_, ComboCardList_, combinationcards_;
    std::vector<std::unique_ptr<CardItem>> AllCardItemArray_;
    std::vector<std::unique_ptr<ComboCardItem>> AllComboCardItemArray_;
    bool built_ = false;  // views built since the last close
    std::vector<engine::Vector3> cardListIndex_;
    int ActiveNum_ = 0;
    bool paused_ = false;
};

// The catalogue's opener: num activations available.
void ShowNewCardMagicBoxNotification(int num);

}  // namespace ui::cards
