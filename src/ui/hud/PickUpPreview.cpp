/*
 * Turns a pick-up record, or an item type code with a config id, into the text, icons and colours
 * of one card. Show picks the source: a row on the record comes first, otherwise the trigger
 * behind the collider decides, and most kinds go through SetSubPanel, which hides one half of the
 * card and fills the other. After that Show asks whether the goods are reserved and stores the end
 * time, which Update counts down each frame. Methods reachable from outside before the card is
 * first awake call Bind themselves, because they all work on the same widget list.
 */
#include "ui/hud/PickUpPreview.h"

#include <cmath>
#include <stdexcept>

#include "battle/characters/PropertyHolder.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/SerializeData.h"
#include "battle/levelobjects/DropUtils.h"
#include "battle/levelobjects/LevelObjectTriggers.h"
#include "battle/levelobjects/PickUpController.h"
#include "battle/levelobjects/ShoppingProtect.h"
#include "battle/weapons/BaseWeapon.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/MaterialFallConfig.h"
#include "config/tables/SkillHolderConfig.h"
#include "config/tables/TreasureConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/common/UIUtils.h"
#include "ui/hud/HudShown.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {

namespace {

using core::Utils::GetTranslationSafely;

// A treasure row's colour: the number is 0xRRGGBB.
engine::Color RgbOf(int value) {
    // Shifts one byte out of the number and scales it to 0..1. For 0xFF8000 the shifts 16, 8 and 0
    // give 255, 128 and 0, so the colour is 1.0, about 0.502 and 0, with alpha fixed at 1.
    const auto channel = [value](int shift) { return static_cast<float>((value >> shift) & 0xFF) / 255.0f; };
    return {channel(16), channel(8), channel(0), 1.0f};
}

// Whether the goods are reserved for somebody else, and until when.
bool Locked(const battle::PropertyHolder* holder, sim::FastPhysicsItem& collider, float& until) {
    // With no character to ask for, nothing counts as locked. The end time is written only on the
    // paths that return true, so the caller must not read it after false.
    if (holder == nullptr) return false;
    namespace P = battle::level::ShoppingProtectUtil;
    // The collider's owner is tried as a weapon, then as a trigger, then through the protection
    // interface. The first match decides alone, so a weapon that may be picked returns false
    // without the later checks.
    if (auto* weapon = battle::level::PickUpOwner<battle::weapons::BaseWeapon>(collider)) {
        if (P::CanPick(*holder, weapon->protectHolderIndex, weapon->shoppingProtectTime)) return false;
        until = weapon->shoppingProtectTime.AsFloat();
        return true;
    }
    if (auto* trigger = battle::level::PickUpOwner<battle::level::BaseTrigger>(collider)) {
        if (P::CanPick(*holder, *trigger)) return false;
        until = trigger->shoppingProtectTime.AsFloat();
        return true;
    }
    if (auto* item = dynamic_cast<battle::level::IShoppingProtect*>(collider.customData.Get())) {
        if (P::CanPick(*holder, *item)) return false;
        until = item->shoppingProtectTime.AsFloat();
        return true;
    }
    return false;
}

}  // namespace

void NewPickUpShowSubPanel::Awake() {
    BaseUIPanel::Awake();
    Bind();
}

// The host starts hidden and is not awake until first shown, so the widgets are bound on first
// use as well.
void NewPickUpShowSubPanel::Bind() {
    // A filled list means the binding is done, which makes repeated calls cheap. The list has to
    // be filled before anything below, since WidgetObject indexes into it and throws on an empty
    // one.
    if (!widgets_.empty()) return;
    {
        bind::UIPlayerInfo_NewPickUpShow w;
        w.Bind(*this);
        // The binding's object order is kept as it is, because the Widget enum values are
        // positions in that same list.
        widgets_.assign(w.objects.begin(), w.objects.end());
    }
    const auto text = [this](int w) { return WidgetObject(w).GetComponent<engine::Text>(); };
    weaponNameText_ = text(WeaponNameText);
    weaponIntroduceText_ = text(WeaponIntroduceText);
    otherNameText_ = text(OtherNameText);
    otherIntroduceText_ = text(OtherIntroduceText);
    lockTimeText_ = text(LockTimeText);
    otherIconImage_ = WidgetObject(OtherIconImage).GetComponent<engine::Image>();
    otherIconBgImage_ = WidgetObject(OtherIconBgImage).GetComponent<engine::Image>();
    weaponItemArray_ = MakeWeaponItems(WidgetObject(WeaponObj));
    auto* scroll = WidgetObject(CardComboScrollRect).GetComponent<engine::ScrollRect>();
    if (scroll == nullptr) throw std::runtime_error("NewPickUpShowSubPanel: the combo list has no scroll view");
    // The list maker is optional. Without it cardComboList_ stays null and the card branch of
    // SetSubPanel hides the combo area instead.
    if (HudLinks::makeCardComboList) cardComboList_ = HudLinks::makeCardComboList(*scroll, WidgetObject(CardComboObj));
}

// A supplied time source wins over the running lockstep, and with neither the time is 0. The
// result must be on the same scale as the protection end times, since Update subtracts one from
// the other.
float NewPickUpShowSubPanel::Now() const {
    if (simulationTime) return simulationTime();
    return sim::TandemManager::Instance() != nullptr ? sim::TandemManager::TimeF() : 0.0f;
}

void NewPickUpShowSubPanel::SetActive(bool shown) { SetShown(GetGameObject(), shown); }

bool NewPickUpShowSubPanel::Show(const battle::level::PickUpData* data, engine::Color& noTitleTextColor) {
    Bind();
    // The colour is reset before any early return, so the caller never keeps the colour of the
    // previous item.
    noTitleTextColor = engine::Color::White();
    if (data == nullptr) {
        SetActive(false);
        return false;
    }
    // Rows already resolved on the record are used first, through the type codes 1, 3, 4 and 5.
    // The name colour is read back from the text widget after SetSubPanel has set it there from
    // the item's rarity.
    if (data->weaponRow) {
        SetSubPanel(1, data->weaponRow->WeaponName);
        if (weaponNameText_) noTitleTextColor = weaponNameText_->color;
    } else if (data->cardRow || data->skillHolderRow || data->bottleRow) {
        if (data->cardRow) SetSubPanel(3, data->cardRow->ID);
        else if (data->skillHolderRow) SetSubPanel(4, data->skillHolderRow->Id);
        else SetSubPanel(5, data->bottleRow->ID);
        if (otherNameText_) noTitleTextColor = otherNameText_->color;
    } else {
        // No row on the record means the goods are described by a trigger, if there is one. A
        // missing collider or any trigger other than a shop or a chest hides the card.
        sim::FastPhysicsItem* collider = data->collider.Get();
        auto* trigger = collider ? battle::level::PickUpOwner<battle::level::BaseTrigger>(*collider) : nullptr;
        if (trigger != nullptr && trigger->triggerType == battle::level::TriggerType::Shop) {
            const auto* goods = trigger->GetGameObject().GetComponent<battle::level::BaseShopTriggerRenderController>();
            if (goods != nullptr) SetSubPanel(goods->curType, goods->curItemConfig);
            else SetActive(false);
        } else if (trigger != nullptr && trigger->triggerType == battle::level::TriggerType::Treasure) {
            // A chest has no item type code, so this branch does by hand what SetSubPanel does for
            // the others: it activates the card, switches to the other half and fills it. The row
            // id comes from the trigger's serialized data.
            battle::level::BuilderCreateSerializeData* builderData = trigger->builderCreateSerializeData();
            const auto id = builderData ? builderData->FindValue("TreasureConfig") : std::nullopt;
            const auto row = config::TreasureConfig::Current().Get(id.value_or(""));
            SetActive(true);
            SetShown(WidgetObject(WeaponObj), false);
            SetShown(WidgetObject(OtherObj), true);
            SetOtherIconImage(SpriteManager::LoadSpriteForce("CommonUI/infoIconChest"), nullptr);
            const engine::Color colour = RgbOf(row->Color);
            // The empty icon path tells ShowOther to leave the icon alone, which keeps the chest
            // picture set just above.
            ShowOther("", config::TreasureConfig::GetI2LocalizeTerm(row->Name_I2Localize), colour,
                      row->Introduce_I2Localize.empty() ? std::string()
                                                        : config::TreasureConfig::GetI2LocalizeTerm(row->Introduce_I2Localize));
            noTitleTextColor = colour;
        } else {
            SetActive(false);
        }
    }
    // The branches above report their result through the object's active flag, so it is read only
    // now. A shop stand whose goods are of the gold type, for example, has hidden the card by this
    // point and gives false.
    const bool shown = GetGameObject().ActiveSelf();
    float until = 0;
    // The lock is worked out afresh on each call that gets here, and the else branch clears the
    // end time. A padlock from the previous goods therefore can't stay over the next ones.
    if (shown && data->collider && Locked(holder.Get(), *data->collider.Get(), until)) {
        unlockTime_ = until;
        SetShown(WidgetObject(LockObj), true);
    } else {
        unlockTime_ = 0;
        SetShown(WidgetObject(LockObj), false);
    }
    return shown;
}

// Shared filling for items that have no frame, no throw mark and no combo list. It clears those
// parts because a card shown earlier may have left them on. It doesn't activate the panel, so
// callers do that first.
void NewPickUpShowSubPanel::ShowOther(const std::string& icon, const std::string& name, const engine::Color& colour,
                                      const std::string& introduce) {
    if (!icon.empty()) SetOtherIconImage(SpriteManager::LoadSpriteForce(icon), nullptr);
    if (otherNameText_) {
        otherNameText_->text = GetTranslationSafely(name);
        otherNameText_->color = colour;
    }
    SetShown(WidgetObject(OtherCanNotThrowImageObj), false);
    SetShown(WidgetObject(CardComboObj), false);
    if (otherIntroduceText_) otherIntroduceText_->text = introduce.empty() ? std::string() : GetTranslationSafely(introduce);
}

void NewPickUpShowSubPanel::SetSubPanel(int itemType, const std::string& configId) {
    Bind();
    // Codes outside 1 to 7 are refused before any widget changes, so the card still shows its
    // previous content when this throws.
    if (itemType < 1 || itemType > 7) throw std::invalid_argument(core::Format(kUnknownType, itemType, configId));
    const auto other = [this] {
        SetActive(true);
        SetShown(WidgetObject(WeaponObj), false);
        SetShown(WidgetObject(OtherObj), true);
    };
    // One callback per item kind; ItemTypeAction gets the code, the id and this set. Each callback
    // that shows an item activates the card and picks its half before filling it.
    battle::level::DropUtils::ItemTypeCallbacks kinds;
    kinds.weapon = [this](const config::WeaponConfigRow& row) {
        SetActive(true);
        SetShown(WidgetObject(WeaponObj), true);
        SetShown(WidgetObject(OtherObj), false);
        const bool charges = IsAccumlateWeapon(row);
        SetShown(WidgetObject(AccumlateImageObj), charges);
        SetShown(WidgetObject(NormalImageObj), !charges);
        // The comparison rows take the weapon on the ground here, while OnWeaponChange supplies
        // the one in hand. The two halves arrive independently, so neither call may clear the
        // other's value.
        for (auto& item : weaponItemArray_) {
            if (item) item->SetData(&row);
        }
        if (weaponNameText_) {
            weaponNameText_->text = GetTranslationSafely(config::WeaponConfig::GetI2LocalizeTerm(row.Name_I2Localize));
            weaponNameText_->color = UIUtils::GetGameItemColor(row.Rarity);
        }
        if (weaponIntroduceText_) {
            weaponIntroduceText_->text = GetTranslationSafely(config::WeaponConfig::GetI2LocalizeTerm(row.Introduce_I2Localize));
        }
    };
    kinds.gold = [this](const config::GoldConfigRow&) {
        SetActive(false);
        engine::Logger::Error(kGoldError);
    };
    // Cards don't use ShowOther, because they need what it switches off: a rarity frame behind the
    // icon, the cannot-throw mark and the combo list. A CardRarity of 3 loads
    // CommonUI/cardFrameNew_3.
    kinds.card = [this, other](const config::CardConfigRow& row) {
        other();
        SetOtherIconImage(SpriteManager::LoadSpriteForce(row.Icon),
                          SpriteManager::LoadSpriteForce("CommonUI/cardFrameNew_" + std::to_string(row.CardRarity)));
        if (otherNameText_) {
            otherNameText_->text = GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(row.Name_I2Localize));
            otherNameText_->color = UIUtils::GetGameItemColor(row.CardRarity);
        }
        if (otherIntroduceText_) {
            otherIntroduceText_->text = GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(row.Introduction_I2Localize));
        }
        SetShown(WidgetObject(OtherCanNotThrowImageObj), row.IsLock);
        // The card on the ground counts as already added; the panel opens or closes the area.
        const auto card = config::CardConfig::Current().Get(row.ID);
        if (cardComboList_) {
            cardComboList_->Show(card, card);
            cardComboList_->SetCardComboRectSize();
        } else {
            SetShown(WidgetObject(CardComboObj), false);
        }
    };
    kinds.skillHolder = [this, other](const config::SkillHolderConfigRow& row) {
        other();
        ShowOther("CommonUI/infoIconCard", config::SkillHolderConfig::GetI2LocalizeTerm(row.Name_I2Localize),
                  UIUtils::GetGameItemColor(row.Rarity), config::SkillHolderConfig::GetI2LocalizeTerm(row.Introduction_I2Localize));
    };
    kinds.bottle = [this, other](const config::BottleConfigRow& row) {
        other();
        ShowOther("CommonUI/infoIconPotion", config::BottleConfig::GetI2LocalizeTerm(row.Name_I2Localize),
                  UIUtils::GetGameItemColor(row.Rarity),
                  row.Introduce_I2Localize.empty() ? std::string() : config::BottleConfig::GetI2LocalizeTerm(row.Introduce_I2Localize));
    };
    kinds.materialFall = [this, other](const config::MaterialFallConfigRow& row) {
        other();
        ShowOther("CommonUI/infoIconPotion", config::MaterialFallConfig::GetI2LocalizeTerm(row.Name_I2Localize),
                  UIUtils::GetGameItemColor(row.Rarity),
                  row.Introduction_I2Localize.empty() ? std::string()
                                                      : config::MaterialFallConfig::GetI2LocalizeTerm(row.Introduction_I2Localize));
    };
    // A card package leaves the card as the last item left it.
    kinds.cardPackage = [](const config::NewCardPackageConfigRow&) {};
    if (itemType == 7) return;
    battle::level::DropUtils::ItemTypeAction(itemType, configId, kinds);
}

void NewPickUpShowSubPanel::SetOtherIconImage(const std::shared_ptr<const engine::Sprite>& sprite,
                                              const std::shared_ptr<const engine::Sprite>& bgSprite) {
    // A null icon clears the picture but keeps the last size. A null frame only hides the frame
    // object, and its old sprite stays until a new one is given.
    Bind();
    if (otherIconImage_) {
        otherIconImage_->sprite = sprite;
        if (sprite) otherIconImage_->SetNativeSize();
    }
    if (otherIconBgImage_) {
        SetShown(otherIconBgImage_->GetGameObject(), bgSprite != nullptr);
        if (bgSprite) otherIconBgImage_->sprite = bgSprite;
    }
}

void NewPickUpShowSubPanel::OnWeaponChange(const config::WeaponConfigRow* weapon) {
    // The weapon in hand can change before the card has ever been shown, so the rows may still
    // have to be made here.
    Bind();
    for (auto& item : weaponItemArray_) {
        if (item) item->SetHolderData(weapon);
    }
}

void NewPickUpShowSubPanel::Update() {
    // Zero stands for no lock, which is what Show stores for goods that are free to take.
    if (unlockTime_ == 0) return;
    const float now = Now();
    // The end time itself counts as unlocked, so the text never reads 0s. Only the padlock goes;
    // the description under it stays.
    if (now >= unlockTime_) {
        SetShown(WidgetObject(LockObj), false);
        return;
    }
    // Rounding up keeps the last partial second visible: with an end time of 12.5 and a current
    // time of 10.2, the 2.3 seconds left read 3s.
    if (lockTimeText_) lockTimeText_->text = std::to_string(static_cast<int>(std::ceil(unlockTime_ - now))) + "s";
}

}  // namespace ui
