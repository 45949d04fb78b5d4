#include "ui/run/CardTipsNotification.h"

#include <algorithm>
#include <stdexcept>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/EquipmentManager.h"
#include "config/ConfigHelper.h"
#include "config/tables/WeaponConfig.h"
#include "core/text/StringFormat.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/common/BuilderWidgets.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardRewardNotification.h"
#include "ui/run/SimpleEquipmentManager.h"

namespace ui::run {

namespace {

using config::ConfigHelper;

std::string Owned() { return core::Format("<color=yellow>{0}</color>", ConfigHelper::ToI2Localize("已拥有括号")); }

std::string WeaponName(const std::string& id) {
    return ConfigHelper::ToI2Localize(config::WeaponConfig::GetI2LocalizeTerm(config::WeaponConfig::Current().Get(id)->Name_I2Localize));
}

std::string CardName(const config::CardConfig::RowPtr& card) {
    return ConfigHelper::ToI2Localize(config::CardConfig::GetI2LocalizeTerm(card->Name_I2Localize));
}

// The local character's equipment, or an empty tally without one.
const battle::equipment::IEquipmentManager& LocalTally() {
    static const SimpleEquipmentManager none;
    const auto local = sim::TandemManager::LocalPlayer();
    battle::PropertyHolder* holder = local ? battle::PropertyManager::Instance().GetHolder(local->id) : nullptr;
    auto* equipment = holder ? holder->GetGameObject().GetComponent<battle::equipment::EquipmentManager>() : nullptr;
    if (equipment) return *equipment;
    return none;
}

}  // namespace

void CardComboUIData::Init(config::CardComboConfig::RowPtr row, const battle::equipment::IEquipmentManager& tally,
                           const config::CardConfig::RowPtr& addCardRow) {
    cardComboRow = std::move(row);
    const config::CardComboConfig::Row& r = *cardComboRow;
    needItemDataList.clear();
    isAlreadyHave = false;
    const std::vector<std::string> weapons = r.WeaponConfig ? *r.WeaponConfig : std::vector<std::string>{};
    const std::vector<int> damageTypes = r.WeaponDamageType ? *r.WeaponDamageType : std::vector<int>{};
    const std::vector<std::string> cards = r.CardConfig ? *r.CardConfig : std::vector<std::string>{};
    const auto need = [&r](std::size_t i) { return r.Num ? r.Num->at(i) : 0; };
    if (tally.HaveCardCombo(cardComboRow)) {
        suitableNum = kHave;
        isAlreadyHave = addCardRow != nullptr;
        for (const std::string& w : weapons) needItemDataList.push_back({0, WeaponName(w), 1, 2});
        for (const int v : damageTypes) needItemDataList.push_back({0, ConfigHelper::ToI2Localize("DamageType" + std::to_string(v)), 1, 2});
        for (std::size_t i = 0; i < cards.size(); ++i) {
            needItemDataList.push_back({1, CardName(config::CardConfig::Current().Get(cards[i])), need(i), 2});
        }
        return;
    }
    suitableNum = 0;
    const auto weapon = tally.weaponRow();
    const auto damageSet = tally.weaponDamageTypeSet();
    for (const std::string& w : weapons) {
        const bool held = weapon && weapon == config::WeaponConfig::Current().Get(w);
        needItemDataList.push_back({0, WeaponName(w), 1, held ? 2 : 0});
    }
    for (const int v : damageTypes) {
        const bool has = weapon && damageSet && std::find(damageSet->begin(), damageSet->end(), v) != damageSet->end();
        needItemDataList.push_back({0, ConfigHelper::ToI2Localize("DamageType" + std::to_string(v)), 1, has ? 2 : 0});
    }
    if (battle::equipment::CardComboRules::CheckCardComboWeaponAndDamageType(r, tally)) suitableNum += 1;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const auto card = config::CardConfig::Current().Get(cards[i]);
        const int held = tally.GetCardNum(card);
        const bool added = addCardRow && card == addCardRow;
        const int a = added ? held + 1 : held;
        suitableNum += std::min(a, need(i));
        const int suitable = added && a - 1 < need(i) ? 1 : a < need(i) ? 0 : 2;
        needItemDataList.push_back({1, CardName(card), need(i), suitable});
    }
    if (suitableNum - 1 >= r.NeedNum) suitableNum = kAllMet;
}

std::vector<CardComboUIData> CardComboRows(const config::CardConfig::RowPtr& card, const battle::equipment::IEquipmentManager& tally,
                                           const config::CardConfig::RowPtr& addCardRow) {
    std::vector<CardComboUIData> rows;
    const auto resolved = OriginCard(card);
    const auto added = addCardRow ? OriginCard(addCardRow) : nullptr;
    const auto* combos = resolved ? ConfigHelper::GetCardComboRowList(resolved->ID) : nullptr;
    if (combos == nullptr) return rows;
    for (const auto& combo : *combos) {
        CardComboUIData row;
        row.Init(combo, tally, added);
        rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return x.suitableNum > y.suitableNum; });
    if (!rows.empty()) rows.back().isEnd = true;
    return rows;
}

std::string NeedItemText(const CardComboUIData::NeedItemData& line) {
    switch (line.isSuitable) {
        case 2: return core::Format("<color=yellow>{0}</color>*{1}", line.itemName, line.needNum) + Owned();
        case 1: return core::Format("<color=#43CFFF>{0}</color>*{1}", line.itemName, line.needNum);
        default: return core::Format("{0}*{1}", line.itemName, line.needNum);
    }
}

void CardTipsNotification::Awake() {
    auto* builder = GetComponent<UIElementBuilder>();
    if (builder == nullptr) throw std::runtime_error("CardTipsNotification: no widget list on " + GetGameObject().Name());
    titleText_ = engine::Ref<engine::Text>(&common::BuilderWidget<engine::Text>(*builder, 0));
    tipsText_ = engine::Ref<engine::Text>(&common::BuilderWidget<engine::Text>(*builder, 1));
    cardComboObj_ = engine::Ref<engine::GameObject>(&builder->Widget(4));
    tipsObj_ = engine::Ref<engine::GameObject>(&builder->Widget(5));
    content_ = engine::Ref<engine::GameObject>(builder->Widget(3).Find("Content"));
    GetGameObject().GetWorld().Destroy(*builder);
    if (!content_ || content_->ChildCount() == 0) throw std::runtime_error("CardTipsNotification: no combo row template");
    content_->Child(0).SetActive(false);
    if (auto* popup = GetComponent<engine::Popup>()) popup->SetData(this);
}

void CardTipsNotification::Show(engine::GameObject& uiCardObj, const config::CardConfig::RowPtr& row) {
    (void)uiCardObj;  // the bubble's placement beside its target is the shared tips bubble's
    if (!row) throw std::invalid_argument("CardTipsNotification: no card");
    titleText_->text = ConfigHelper::ToI2Localize(config::CardConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    tipsText_->text = ConfigHelper::ToI2Localize(config::CardConfig::GetI2LocalizeTerm(row->Introduction_I2Localize));
    tipsObj_->SetActive(true);
    rows_ = CardComboRows(row, LocalTally(), nullptr);
    cardComboObj_->SetActive(!rows_.empty());
    Fill();
}

void CardTipsNotification::Show(engine::GameObject& uiCardObj, const config::CardComboConfig::RowPtr& row,
                                const config::CardConfig::RowPtr& addCardRow, const battle::equipment::IEquipmentManager& tally) {
    (void)uiCardObj;
    tipsObj_->SetActive(false);
    cardComboObj_->SetActive(true);
    rows_.clear();
    CardComboUIData one;
    one.Init(row, tally, addCardRow);
    one.isEnd = true;
    rows_.push_back(std::move(one));
    Fill();
}

void CardTipsNotification::Fill() {
    engine::GameObject& content = *content_;
    engine::GameObject& proto = content.Child(0);
    while (content.ChildCount() < rows_.size() + 1) content.GetWorld().Instantiate(proto, &content);
    for (std::size_t i = 1; i < content.ChildCount(); ++i) content.Child(i).SetActive(i <= rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const CardComboUIData& r = rows_[i];
        engine::GameObject& o = content.Child(i + 1);
        std::string name = ConfigHelper::ToI2Localize(config::CardComboConfig::GetI2LocalizeTerm(r.cardComboRow->Name_I2Localize));
        if (r.isAlreadyHave) name += Owned();
        if (engine::GameObject* t = o.Find("NameText")) t->GetComponent<engine::Text>()->text = name;
        if (engine::GameObject* t = o.Find("ContentText")) {
            t->GetComponent<engine::Text>()->text =
                ConfigHelper::ToI2Localize(config::CardComboConfig::GetI2LocalizeTerm(r.cardComboRow->Introduction_I2Localize));
        }
        std::string needs;
        for (const auto& line : r.needItemDataList) needs += (needs.empty() ? "" : "\n") + NeedItemText(line);
        if (engine::GameObject* t = o.Find("NeedText")) t->GetComponent<engine::Text>()->text = needs;
        if (engine::GameObject* line = o.Find("LineImage")) line->SetActive(!r.isEnd);
    }
}

void ShowCardTipsNotification(engine::GameObject& uiCardObj, const config::CardComboConfig::RowPtr& row,
                              const config::CardConfig::RowPtr& addCardRow, const battle::equipment::IEquipmentManager& tally) {
    RegisterRunPanels();
    engine::Popup& popup = UINotificationUtil::GetPopup(UINotificationUtil::CardTipsNotification);
    auto* panel = popup.DataAs<CardTipsNotification>();
    if (panel == nullptr) throw PopupOpenError(std::string(UINotificationUtil::CardTipsNotification) + ": no CardTipsNotification");
    popup.Show();
    panel->Show(uiCardObj, row, addCardRow, tally);
}

}  // namespace ui::run
