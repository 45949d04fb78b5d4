#pragma once
// The tips bubble of a card or a card combo: the card's name and introduction, and for each
// combo concerned what it requires and how far a card tally is from it, best first.

#include <string>
#include <vector>

#include "battle/equipment/BaseCard.h"
#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

namespace ui::run {

// One combo row of the bubble.
struct CardComboUIData {
    static constexpr int kHave = 2147483647;
    static constexpr int kAllMet = 2147483646;
    // One requirement line: type 0 a weapon or damage type, 1 a card; isSuitable 0 not met, 1 met
    // only thanks to the added card, 2 met.
    struct NeedItemData {
        int type = 0;
        std::string itemName;
        int needNum = 0;
        int isSuitable = 0;
    };
    config::CardComboConfig::RowPtr cardComboRow;
    int suitableNum = 0;
    bool isAlreadyHave = false;
    bool isEnd = false;
    std::vector<NeedItemData> needItemDataList;

    void Init(config::CardComboConfig::RowPtr row, const battle::equipment::IEquipmentManager& tally,
              const config::CardConfig::RowPtr& addCardRow);
};

// The rows of a card's combos (an extra card as its origin, the added card too), best first and
// the last one marked; none when the card has no combo.
[[nodiscard]] std::vector<CardComboUIData> CardComboRows(const config::CardConfig::RowPtr& card,
                                                         const battle::equipment::IEquipmentManager& tally,
                                                         const config::CardConfig::RowPtr& addCardRow);
// The requirement line's text as the bubble shows it.
[[nodiscard]] std::string NeedItemText(const CardComboUIData::NeedItemData& line);

class CardTipsNotification : public engine::Behaviour {
public:
    static constexpr std::string_view kPath = "Assets.Resources.Prefab.UI.Notification.CardTipsNotification.prefab";

    // A card: its texts and every combo it is in, with the local player's progress.
    void Show(engine::GameObject& uiCardObj, const config::CardConfig::RowPtr& row);
    // One combo with the given tally's progress, counting addCardRow (may be none) once more.
    void Show(engine::GameObject& uiCardObj, const config::CardComboConfig::RowPtr& row,
              const config::CardConfig::RowPtr& addCardRow, const battle::equipment::IEquipmentManager& tally);

    [[nodiscard]] const std::vector<CardComboUIData>& rows() const { return rows_; }

protected:
    void Awake() override;

private:
    void Fill();

    engine::Ref<engine::Text> titleText_, tipsText_;
    engine::Ref<engine::GameObject> tipsObj_, cardComboObj_, content_;
    std::vector<CardComboUIData> rows_;
};

// Opens the bubble for one combo of a reward item.
void ShowCardTipsNotification(engine::GameObject& uiCardObj, const config::CardComboConfig::RowPtr& row,
                              const config::CardConfig::RowPtr& addCardRow, const battle::equipment::IEquipmentManager& tally);

}  // namespace ui::run
