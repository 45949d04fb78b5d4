// The rules page, the reward reveal, the start-up dialog, and the openers of the shared popups.

#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <any>
#include <limits>
#include <stdexcept>

#include "battle/levelobjects/DropUtils.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/BirthAndEesurrectionEffectConfig.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/CardPackageConfig.h"
#include "config/tables/CommonRuleConfig.h"
#include "config/tables/GoldConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/MaterialFallConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/NewTreasureConfig.h"
#include "config/tables/OpenTreasureConfig.h"
#include "config/tables/OpenTreasureItemConfig.h"
#include "config/tables/PetConfig.h"
#include "config/tables/PlayerHeadConfig.h"
#include "config/tables/PlayerHeadFrameConfig.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/ShipBodyEffectConfig.h"
#include "config/tables/SkillHolderConfig.h"
#include "config/tables/SkinConfig.h"
#include "config/tables/UnlockItemConfig.h"
#include "config/tables/WeaponConfig.h"
#include "core/audio/AudioClipManager.h"
#include "core/text/StringFormat.h"
#include "platform/ui/Fonts.h"
#include "core/text/UtilsText.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ScratchList.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/room/NuvonNetwork.h"
#include "platform/window/Screenshot.h"
#include "player/rules/PlayerNewCardPackageData.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/CommonRuleNotification.h"
#include "ui/bind/OpenTreasureNotification.h"
#include "ui/common/AutoSetAlpha.h"
#include "ui/common/ComponentAdders.h"
#include "ui/common/FullViewNotification.h"
#include "ui/common/GatedPopups.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/Notifications.h"
#include "ui/common/SpriteMask.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/widgets/ListComponents.h"
#include "ui/widgets/RegisterWidgets.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/Widgets.h"

namespace ui {

namespace {

using core::Utils::GetTranslationSafely;
using core::Utils::AppendTranslationSafely;

// The popup that shares the component's object. A template without one throws here with the
// object's name, so callers use the reference without a check.
engine::Popup& PopupOn(engine::Component& self) {
    auto* popup = self.GetGameObject().GetComponent<engine::Popup>();
    if (popup == nullptr) throw std::runtime_error(self.GetGameObject().Name() + ": no Popup");
    return *popup;
}

// Translates a table cell: the table class builds the full term from the cell, and the translation
// of that term is returned.
template <class Table>
std::string Term(std::string_view cell) {
    return GetTranslationSafely(Table::GetI2LocalizeTerm(cell));
}

// The reveal's sounds are optional content: a setting the tables lack plays nothing.
std::shared_ptr<const config::BaseSettingConfigRow> RevealSound(const std::string& key) {
    // Looked up here first, because a missing key is an accepted case that ends as a null row. The
    // null is kept in the panel's field and handed to PlaySound as it is.
    if (!config::BaseSettingConfig::Current().TryGet(key)) return nullptr;
    return UIUtils::GetSoundEffectRow(key);
}

}  // namespace

// ---------------- rules ----------------

void CommonRuleNotification::Show(const std::string& id) {
    const auto row = config::CommonRuleConfig::Current().TryGet(id);
    if (!row) {
        engine::Logger::Error("不存在该规则");
    } else {
        const auto& r = *config::CommonRuleConfig::Current().Get(row->ID);
        // Makes sure the row's parallel lists are long enough before a widget is touched, so a
        // short row throws with the page still as it was. UpdateRuleContent indexes these lists
        // without checks of its own and relies on this.
        const auto need = [&](const config::ConfigList<std::string>& list, std::size_t n, const char* what) {
            if (!list || list->size() < n) {
                throw std::out_of_range("CommonRuleConfig " + r.ID + ": " + what + " has fewer than " + std::to_string(n) +
                                        " entries");
            }
        };
        // The titles decide how many rules the page has: three titles require at least three icons
        // and three rule texts, and longer lists are simply not read past the third. A row without
        // a title list gives a page with no items.
        const std::size_t n = r.ContentTitleArray_I2Localize ? r.ContentTitleArray_I2Localize->size() : 0;
        need(r.TitleUISprite, 2, "TitleUISprite");
        need(r.ContentTitleUISprite, n, "ContentTitleUISprite");
        need(r.DetailRuleArray_I2Localize, n, "DetailRuleArray_I2Localize");
        titleText_->text = Term<config::CommonRuleConfig>(r.Title_I2Localize);
        leftTitleIcon_->sprite = SpriteManager::LoadSpriteForce((*r.TitleUISprite)[0]);
        rightTitleIcon_->sprite = SpriteManager::LoadSpriteForce((*r.TitleUISprite)[1]);
        count_ = static_cast<int>(n);
        engine::World& world = GetGameObject().GetWorld();
        // Items are added and not removed, so a later show reuses them. An item's index is its
        // position in ruleItems_ and stays fixed: after a page of five rules, a page of three
        // fills items 0 to 2 and switches 3 and 4 off below.
        while (ruleItems_.size() < n) {
            engine::GameObject& go = world.Instantiate(*ruleItem_, ruleItem_->Parent());
            go.SetActive(true);
            go.GetTransform().SetLocalScale({1, 1, 1});
            bind::CommonRuleNotification_RuleItem w;
            w.Bind(go, TypeName());
            RuleItem item;
            item.go = &go;
            item.iconLeft = w.rLeft;
            item.iconRight = w.rRight;
            item.titleText = w.rHead;
            item.ruleText = w.rBody;
            item.index = static_cast<int>(ruleItems_.size());
            ruleItems_.push_back(item);
        }
        for (RuleItem& item : ruleItems_) {
            const bool shown = item.index < count_;
            item.go->SetActive(shown);
            if (shown) UpdateRuleContent(item, r.ID);
        }
        // Only a list scrolled down (y above 0) is put back to its top; the x position is kept.
        if (content_->anchoredPosition.y > 0) content_->anchoredPosition = {content_->anchoredPosition.x, 0};
        const float itemHeight = ruleItem_->GetComponent<engine::RectTransform>()->sizeDelta.y;
        // The content height follows the number of rules, so the scroll range fits them: three
        // items of height 120 give 360. The width stays as authored.
        content_->sizeDelta = {content_->sizeDelta.x, itemHeight * static_cast<float>(count_)};
    }
    PopupOn(*this).Show();
}

// Fills one item from the rule at the item's own index. Called only from Show after its length
// checks; the same sprite goes on both sides of the title.
void CommonRuleNotification::UpdateRuleContent(RuleItem& item, const std::string& id) {
    const auto& r = *config::CommonRuleConfig::Current().Get(id);
    const auto i = static_cast<std::size_t>(item.index);
    const auto sprite = SpriteManager::LoadSpriteForce((*r.ContentTitleUISprite)[i]);
    item.iconLeft->sprite = sprite;
    item.iconRight->sprite = sprite;
    item.titleText->text = Term<config::CommonRuleConfig>((*r.ContentTitleArray_I2Localize)[i]);
    item.ruleText->text = Term<config::CommonRuleConfig>((*r.DetailRuleArray_I2Localize)[i]);
}

// ---------------- reward reveal ----------------

void OpenTreasureNotification::Awake() {
    // Binds the widgets, collects the reward groups and loads the sounds once. The Show methods
    // and UpdateView use these fields without checking them, so this has to run before the first
    // show.
    BaseUIPanel::Awake();
    bind::OpenTreasureNotification w;
    w.Bind(*this);
    type0Image_ = w.o0;
    bgImage_ = w.oBg;
    iconImage_ = w.oIcon;
    rarityText_ = w.oRarity;
    nameText_ = w.oName;
    btn_ = w.oBtn;
    effectImageObj_ = &w.oEffect->GetGameObject();
    itemObj_ = w.oItem;
    getText_ = w.oGet;
    type7EffectImage_ = w.o7;
    type8EffectImage_ = w.o8;
    treasureImage_ = w.oTreasure;
    engine::GameObject& chest = w.oTreasure->GetGameObject();
    treasureAnimator_ = chest.GetComponent<engine::Animator>();
    // A chest authored without an animator gets one, because UpdateView sets or clears its
    // controller on each show.
    if (!treasureAnimator_) treasureAnimator_ = &chest.AddComponent<engine::Animator>();
    // The chest is its animation's frames: its image is drawn only while they play.
    ImageFollowsAnimator::WithOwnImage(chest);
    engine::GameObject& groups = *w.oLight;
    // Collects Type1, Type2 and so on until the first missing number, so entry i is the group
    // named Type(i+1). UpdateItemObj depends on this match; a gap in the names ends the list, and
    // the groups after the gap are not found.
    for (int i = 1;; ++i) {
        engine::GameObject* g = groups.Find("Type" + std::to_string(i));
        if (g == nullptr) break;
        typeObjArray_.push_back(g);
    }
    OnClick(*btn_, &OpenTreasureNotification::OnBtnClick);
    // Stores this panel as the popup's data, from which an opener that holds only the popup can
    // get back to the typed panel.
    PopupOn(*this).SetData(this);
    openTreasureSoundEffectRow_ = RevealSound("OpenUITreasureSoundEffect");
    diamondSoundEffectRow_ = RevealSound("UITreasureDiamondSoundEffect");
    skinSoundEffectRow_ = RevealSound("UITreasureSkinSoundEffect");
    characterSoundEffectRow_ = RevealSound("UITreasureCharacterSoundEffect");
    cardPackageSoundEffectRow_ = RevealSound("UITreasureCardPackageSoundEffect");
    cardSoundEffectRow_ = RevealSound("UITreasureCardSoundEffect");
    normalGetRewardRow_ = RevealSound("UITreasureNormalGetRewardSoundEffect");
}

// Opens the reveal for a server push. It keeps the push, because GetItemNum reads the granted
// amounts from it, while the names, types and rarities come from the table rows its entries point
// to.
void OpenTreasureNotification::Show(const net::S2C_OpenTreasure& protocol) {
    // A push without rewards would show reward 0 of an empty list: nothing opens.
    if (!protocol.itemData || protocol.itemData->empty()) {
        engine::Logger::Error("S2C_OpenTreasure " + std::to_string(protocol.openTreasureId) + " without rewards");
        return;
    }
    // The rows are gathered before the popup is shown and before the fields change. A lookup that
    // throws therefore leaves the popup unopened and the previous reveal's state whole. Entry i of
    // the push becomes row i, which GetItemNum relies on.
    std::vector<std::shared_ptr<const config::OpenTreasureItemConfigRow>> rows;
    for (const auto& entry : *protocol.itemData) {
        rows.push_back(config::OpenTreasureItemConfig::Current().Get(entry ? entry->openTreasureItemId.value_or("") : ""));
    }
    PopupOn(*this).Show();
    curItemObjIndex_ = 0;
    protocol_ = protocol;
    // May be null when the chest id is not in the table: the rewards are still shown, without a
    // chest controller and without the effect image.
    row_ = config::OpenTreasureConfig::Current().TryGet(protocol.openTreasureId);
    itemRowList_ = std::move(rows);
    UpdateView(protocol.isDontPlayOpenTreasureAnimation);
}

// Opens the reveal from rows that are already built, such as those of RewardRows. treasureRow may
// be null, which leaves out the chest animation; an empty reward list opens nothing.
void OpenTreasureNotification::Show(std::shared_ptr<const config::OpenTreasureConfigRow> treasureRow,
                                    std::vector<std::shared_ptr<const config::OpenTreasureItemConfigRow>> itemRowArray,
                                    bool isDontPlayOpenTreasureAnimation, int type) {
    if (itemRowArray.empty()) return;
    PopupOn(*this).Show();
    curItemObjIndex_ = 0;
    // Forgets an earlier push. Otherwise GetItemNum would read that push's amounts for these rows;
    // without it the amounts come from each row's RangeNum.
    protocol_.reset();
    row_ = std::move(treasureRow);
    itemRowList_ = std::move(itemRowArray);
    type_ = type;
    UpdateView(isDontPlayOpenTreasureAnimation);
}

// Sets up the chest part once per opening and then shows the reward at curItemObjIndex_. Later
// rewards go through UpdateItemObj alone, so the chest animation and its sound belong to the
// opening and do not repeat on each click.
void OpenTreasureNotification::UpdateView(bool isDontPlayAnimation) {
    // The chest animation is authored; without one (or without a chest) the reward shows at once.
    if (isDontPlayAnimation) {
        // The panel is reused, so a controller left by an earlier chest has to go, and the image
        // with it.
        treasureAnimator_->SetController(nullptr);
        treasureImage_->SetEnabled(false);
    } else {
        UIUtils::PlaySound(openTreasureSoundEffectRow_);
        if (row_ && UIGoodsItem::controllerLoader) {
            // Both places of {0} take the same number: TreasureColor 2 asks for
            // OpenTreasure2.OpenTreasure2_Controller.controller.
            treasureAnimator_->SetController(UIGoodsItem::controllerLoader(core::Format(
                "Assets.Resources.Animation.UI.OpenTreasure{0}.OpenTreasure{0}_Controller.controller", row_->TreasureColor)));
        }
    }
    // The effect needs both the animation and a chest row, so rewards without a chest appear
    // without it.
    effectImageObj_->SetActive(!isDontPlayAnimation && row_ != nullptr);
    itemObj_->SetActive(true);
    UpdateItemObj();
}

// The amount the push granted for the current reward, read only for row types 0 and 6. -1 means
// none is known here, and GetOpenTreasureItemName then takes the first number of the row's
// RangeNum. With a push of 80 and a RangeNum of 50 the player reads 80; opened from rows alone,
// 50.
int OpenTreasureNotification::GetItemNum() const {
    const auto& r = *itemRowList_[static_cast<std::size_t>(curItemObjIndex_)];
    if ((r.Type == 0 || r.Type == 6) && protocol_ && protocol_->itemData &&
        static_cast<std::size_t>(curItemObjIndex_) < protocol_->itemData->size()) {
        const auto& entry = (*protocol_->itemData)[static_cast<std::size_t>(curItemObjIndex_)];
        if (entry) return entry->num;
    }
    return -1;
}

// Shows the current reward: the switch on the row's Type picks the widget group, the picture, the
// label and the sound, and the code after it applies them. A Type it does not handle throws, so a
// new reward type needs a case here as well as in GetOpenTreasureItemName, which runs first.
void OpenTreasureNotification::UpdateItemObj() {
    const auto& r = *itemRowList_[static_cast<std::size_t>(curItemObjIndex_)];
    getText_->text = GetTranslationSafely("恭喜获得");
    // Switched back on for every reward, because a Type 3 reward hides both and the next reward in
    // the same reveal may need them.
    nameText_->GetGameObject().SetActive(true);
    rarityText_->GetGameObject().SetActive(true);
    std::string typeName;
    const std::string name = UIUtils::GetOpenTreasureItemName(r, typeName, GetItemNum());
    int group = 0;
    // The default label is the kind followed by the name with its amount. Cases whose kind would
    // only repeat the name, or add nothing, replace it.
    std::string shown = typeName + " " + name;
    std::shared_ptr<const config::BaseSettingConfigRow> sound;
    std::string unlockSound;
    switch (r.Type) {
        case 0:
        case 6:
            group = 1;
            sound = diamondSoundEffectRow_;
            // The picture numbers start at 1 while rarities start at 0: rarity 2 of Type 0 loads
            // ChestTreasure/IconChestDiamond_3.
            type0Image_->sprite = SpriteManager::LoadSpriteForce(
                std::string(r.Type == 0 ? "ChestTreasure/IconChestDiamond_" : "ChestTreasure/IconChestMagicCrystal_") +
                std::to_string(r.Rarity + 1));
            break;
        case 1:
        case 2:
        case 12:
            group = 2;
            if (r.Type == 12) {
                // A player head brings its own picture and is labelled with the name alone, since
                // GetOpenTreasureItemName gives it a kind equal to the name. It sets no sound.
                const auto head = config::PlayerHeadConfig::Current().TryGet(r.itemId);
                if (!head) throw std::out_of_range("PlayerHeadConfig " + r.itemId + " 找不到");
                iconImage_->sprite = SpriteManager::LoadSpriteForce(head->SpritePath);
                shown = name;
            } else {
                bgImage_->sprite = SpriteManager::LoadSpriteForce(r.Type == 1 ? "CommonUI/headFrameBigYellow" : "CommonUI/headFrameBig");
                sound = r.Type == 1 ? skinSoundEffectRow_ : characterSoundEffectRow_;
            }
            break;
        case 8:
        case 11:
        case UIUtils::kBoxRewardType: {
            // A box shows the picture of the material it stands as.
            group = 6;
            // For a box, itemId is the box's id and the material is found through FirstUIType. For
            // types 8 and 11, itemId already is the material number, the way RewardRows writes it.
            const int material = r.Type == UIUtils::kBoxRewardType ? UIUtils::FirstUIType(r.itemId) : std::stoi(r.itemId);
            const auto& m = *config::MaterialConfig::Current().Get(material);
            // Entry 5 is the group named Type6. A template without that group, or without its
            // Type0Image, only loses the picture; the label and the sound are still set.
            if (engine::GameObject* g = typeObjArray_.size() >= 6 ? typeObjArray_[5].Get() : nullptr) {
                if (auto* img = g->Find("Type0Image") ? g->Find("Type0Image")->GetComponent<engine::Image>() : nullptr) {
                    img->sprite = SpriteManager::LoadSpriteForce(m.UISpritePathBig);
                }
            }
            shown = name;
            sound = normalGetRewardRow_;
            break;
        }
        case 9:
        case 10:
        case 13: {
            group = 7;
            // Three kinds share group 7 and differ only in their table. The label is taken from
            // the row alone: GetOpenTreasureItemName returns the name both as the kind and as the
            // start of the text, so the default label would print it twice. A missing row throws
            // with the table and the id.
            std::string path;
            if (r.Type == 9) {
                const auto row = config::ShipBodyEffectConfig::Current().TryGet(r.itemId);
                if (!row) throw std::out_of_range("ShipBodyEffectConfig " + r.itemId + " 找不到");
                path = row->ShipEffectUISpritePath;
                shown = Term<config::ShipBodyEffectConfig>(row->ShipBodyName_I2Localize);
            } else if (r.Type == 10) {
                const auto row = config::BirthAndEesurrectionEffectConfig::Current().TryGet(r.itemId);
                if (!row) throw std::out_of_range("BirthAndEesurrectionEffectConfig " + r.itemId + " 找不到");
                path = row->EffectUiSpritePath;
                shown = Term<config::BirthAndEesurrectionEffectConfig>(row->EffectName_I2Localize);
            } else {
                const auto row = config::PlayerHeadFrameConfig::Current().TryGet(r.itemId);
                if (!row) throw std::out_of_range("PlayerHeadFrameConfig " + r.itemId + " 找不到");
                path = row->SpritePath;
                shown = Term<config::PlayerHeadFrameConfig>(row->Name_I2Localize);
            }
            type7EffectImage_->sprite = SpriteManager::LoadSpriteForce(path);
            break;
        }
        case 14: {
            group = 8;
            // As in group 7, the label is the row's plain name, so that the name is not printed
            // twice.
            const auto row = config::PetConfig::Current().TryGet(r.itemId);
            if (!row) throw std::out_of_range("PetConfig " + r.itemId + " 找不到");
            type8EffectImage_->sprite = SpriteManager::LoadSpriteForce(row->HeadPath);
            shown = Term<config::PetConfig>(row->Name_I2Localize);
            break;
        }
        case 3:
        case 4:
        case 5:
            // For these three types the group number equals the type number.
            group = r.Type;
            getText_->text = GetTranslationSafely("已解锁");
            if (r.Type == 3) {
                // The headline itself says which kind of feature was unlocked, so the name and
                // rarity lines are hidden for this type.
                getText_->text = typeName + GetTranslationSafely("已解锁");
                nameText_->GetGameObject().SetActive(false);
                rarityText_->GetGameObject().SetActive(false);
                // The unlocked feature names its own sound, if any.
                int id = 0;
                const auto [end, ec] = std::from_chars(r.itemId.data(), r.itemId.data() + r.itemId.size(), id);
                // The whole id must be a number. For "12a" the parse stops at the a, end is not
                // the end of the text, and the unlock sound is left out. An id with no row in the
                // table also plays none.
                if (ec == std::errc() && end == r.itemId.data() + r.itemId.size()) {
                    if (const auto unlock = config::UnlockItemConfig::Current().TryGet(id)) unlockSound = unlock->UnlockSoundEffect;
                }
            } else {
                sound = r.Type == 4 ? cardPackageSoundEffectRow_ : cardSoundEffectRow_;
            }
            break;
        case 7: throw std::logic_error("openTreasureItemRow.Type == 7 暂无实现");
        default:
            throw std::invalid_argument("OpenTreasureNotification没有此类型的Type：" + std::to_string(r.Type) +
                                        " ItemId：" + r.itemId);
    }
    for (std::size_t i = 0; i < typeObjArray_.size(); ++i) {
        // Exactly the group whose number matches stays active: for group 6 that is entry 5. If the
        // template has fewer groups than the number asked for, all of them are switched off.
        if (typeObjArray_[i]) typeObjArray_[i]->SetActive(static_cast<int>(i) + 1 == group);
    }
    // Null for the types that name no sound, such as 9, 10 and 12 to 14. A Type 3 reward leaves it
    // null too and may play unlockSound instead.
    UIUtils::PlaySound(sound);
    if (!unlockSound.empty()) core::AudioClipManager::PlayEffectSound(unlockSound, false);
    nameText_->text = shown;
    // Tells whether the switch hid the rarity line; a hidden one keeps its old text and colour.
    if (rarityText_->GetGameObject().ActiveSelf()) {
        rarityText_->color = UIUtils::GetGameItemColor(r.Rarity);
        rarityText_->text = UIUtils::GetGameItemColorStr(r.Rarity);
    }
}

// Steps through the rewards and closes after the last. With three rewards the first two clicks
// move to index 1 and 2, and the third hides the popup.
void OpenTreasureNotification::OnBtnClick() {
    if (curItemObjIndex_ + 1 >= static_cast<int>(itemRowList_.size())) {
        PopupOn(*this).Hide();
        return;
    }
    ++curItemObjIndex_;
    UpdateItemObj();
}

// ---------------- start-up dialog ----------------

void ConfirmNotificationInit::Awake() {
    notification_ = &PopupOn(*this);
    // A default wiring, good until the first close or the first ShowBaseConfirmNotification, both
    // of which clear the button's handlers.
    if (cancelBtn) cancelBtn->onClick.Connect([this] { notification_->Hide(); });
    notification_->SetData(this);
    // A closed dialog's callbacks never run again: the buttons are cleared until the next show.
    notification_->onDisabled.Connect([this] {
        if (confirmBtn) confirmBtn->onClick.Clear();
        if (cancelBtn) cancelBtn->onClick.Clear();
    });
}

void ConfirmNotificationInit::SetTitleText(const std::string& str) {
    if (title) title->text = str;
}

// The base runs first, because the static show and hide use notification_, which it sets.
// Afterwards the dialog makes itself reachable through Instance.
void PluginConfirmNotificationInit::Awake() {
    ConfirmNotificationInit::Awake();
    Instance = this;
}

void PluginConfirmNotificationInit::OnDestroy() {
    // Cleared only while it still points here. If a newer dialog has already replaced this one,
    // destroying the old one must not make the new one unreachable.
    if (Instance.Get() == this) Instance = nullptr;
}

// Shows the scene's own dialog with the given texts and callbacks. Either button runs its
// callback, if there is one, and then hides the dialog; both callbacks are replaced at every show.
// It throws when the scene has no such dialog, whereas Hide just returns.
void PluginConfirmNotificationInit::ShowBaseConfirmNotification(const std::string& titleText, const std::string& contentText,
                                                                std::function<void()> onDone,
                                                                const std::string& confirmText,
                                                                const std::string& cancelText,
                                                                std::function<void()> onCancel, bool isShowCancelBtn) {
    PluginConfirmNotificationInit* self = Instance.Get();
    if (self == nullptr) throw std::logic_error("PluginConfirmNotificationInit: no start-up dialog in this scene");
    self->notification_->Show();
    self->SetTitleText(titleText);
    if (self->content) self->content->text = contentText;
    if (self->confirmBtnLabel) self->confirmBtnLabel->text = confirmText;
    if (self->cancelBtnLabel) self->cancelBtnLabel->text = cancelText;
    // Clears before connecting, so the callbacks of an earlier question and the default cancel
    // wiring do not run beside the new one. The action is moved into the handler, which owns it
    // until the button is cleared.
    const auto wire = [self](engine::Button* b, std::function<void()> action) {
        if (b == nullptr) return;
        b->onClick.Clear();
        b->onClick.Connect([self, action = std::move(action)] {
            if (action) action();
            self->notification_->Hide();
        });
    };
    wire(self->confirmBtn.Get(), std::move(onDone));
    wire(self->cancelBtn.Get(), std::move(onCancel));
    if (self->cancelBtn) self->cancelBtn->GetGameObject().SetActive(isShowCancelBtn);
}

// Closes the start-up dialog if there is one; without an instance there is nothing to do.
void PluginConfirmNotificationInit::Hide() {
    PluginConfirmNotificationInit* self = Instance.Get();
    if (self == nullptr) return;
    // A dialog already closed has no hide to play: it goes at once.
    if (!self->notification_->IsVisible() && !self->GetGameObject().ActiveInHierarchy()) {
        self->GetGameObject().GetWorld().Destroy(self->GetGameObject());
        return;
    }
    self->notification_->Hide(true);
}

// ---------------- start-up toast ----------------

void ToastInit::Awake() {
    notification_ = &PopupOn(*this);
    engine::GameObject* line =
        container ? container->GetGameObject().Find("Notification Title Container/Notification Title") : nullptr;
    // The text is looked up by path under the container and checked once here. SetText then writes
    // to it without a check, so a template with other names fails as the toast is created and not
    // at its first message.
    engine::Text* found = line ? line->GetComponent<engine::Text>() : nullptr;
    if (found == nullptr) {
        throw PopupOpenError("ToastInit " + GetGameObject().Name() +
                             ": no text \"Notification Title Container/Notification Title\" under its container");
    }
    text_ = found;
}

// Each new text restarts the countdown, so a message that arrives while another is up replaces it
// and stays for the full LastTime.
void ToastInit::SetText(const std::string& str) {
    text_->text = str;
    hideIn_ = LastTime;
}

// Counts the toast's time down by frame time. A negative hideIn_ means no countdown is running: it
// is set to -1 before the hide, so Hide is called once per text. With 0.01 left and a frame of
// 0.016 the result is below zero and the toast goes in that frame.
void ToastInit::Update() {
    if (hideIn_ < 0) return;
    hideIn_ -= GetGameObject().GetWorld().DeltaTime();
    if (hideIn_ > 0) return;
    hideIn_ = -1;
    notification_->Hide();
}

// Makes the shared popups' component classes known to the global registry and gives the framework
// its toast. It has to run before these popups are opened, since a panel whose class is not
// registered cannot be opened. A new popup component of this kind needs its line here.
void RegisterCommonPopups() {
    RegisterWidgetComponents();
    // The framework toasts through this callback, with a text alone and no sprites.
    UINotificationUtil::SetToastOpener([](const std::string& text) { Popups::ShowToast(text); });
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<ToastNotification>();
    r.TypeOf<WarningNotification>();
    r.TypeOf<ConfirmNotification>();
    r.TypeOf<MultiConfirmNotification>();
    r.TypeOf<TipsNotification>();
    r.TypeOf<CommonRuleNotification>();
    r.TypeOf<OpenTreasureNotification>();
    r.TypeOf<ScreenshotTool>();
    r.TypeOf<ConfirmNotificationInit>();
    r.TypeOf<PluginConfirmNotificationInit>();
    RegisterGatedPopups();
    r.TypeOf<ToastInit>();
    r.TypeOf<TipsInit>();
    r.TypeOf<SpriteMaskMatForUGUI>();
    r.TypeOf<AutoSetAlphaByPhysics2D>();
    r.TypeOf<BaseFullViewNotification>();
    r.TypeOf<AutoAddComponent>();
    r.TypeOf<PanelInit>();
    r.TypeOf<AutoAddDuringBuilderCreate>();
}

// ---------------- openers ----------------

namespace Popups {

namespace {
// Empty until SetStoreOpener is called; a later call replaces the earlier opener, and an empty
// function takes it away again.
std::function<void(const std::string&)> g_storeOpener;
}

// Can throw PopupOpenError when the toast's template cannot be opened. OpenPanel and OpenFeature
// catch that around their toast; other callers have to expect it.
void ShowToast(const std::string& str, const std::string& sprite1Path, const std::string& sprite2Path) {
    UINotificationUtil::PanelOf<ToastNotification>(UINotificationUtil::ToastNotificationPath).Show(str, sprite1Path, sprite2Path);
}

bool PrepareToasts() {
    const std::string& path = UINotificationUtil::ToastNotificationPath;
    // Read before Preload, which puts the popup in the cache. Asked afterwards, the answer could
    // no longer tell a popup made here from one that was already in use, and a toast on screen
    // would be hidden below.
    const bool made = UINotificationUtil::Cached(path) == nullptr;
    engine::Popup* popup = UINotificationUtil::Preload(path);
    auto* toast = popup ? popup->DataAs<ToastNotification>() : nullptr;
    if (toast == nullptr) return false;
    // Done for a popup that already existed as well, so the items are ready however the toast
    // first came to be.
    toast->Prepare(ToastNotification::kPreparedItems);
    // Made here, it waits hidden for the first toast (no frame lays it out meanwhile); one
    // already shown stays as it is.
    if (made) popup->Hide(false, true);
    // The layout passes of the toasts playing at once (and of the popups beside them).
    constexpr std::size_t kLayoutLists = 4;
    // Four lists with room for 32 pointers each are stocked in advance.
    constexpr std::size_t kLayoutRoom = 32;
    engine::StockRoom<engine::RectTransform*>(kLayoutLists, kLayoutRoom);
    return true;
}

// Runs the opener inside a guard. Only what open throws while it runs is caught; a callback that
// the panel calls later is outside. Exceptions not derived from std::exception pass through to the
// caller, unless they are PopupOpenError.
bool OpenPanel(std::string_view panel, std::string_view path, const std::function<void()>& open) {
    try {
        open();
        return true;
    } catch (const PopupOpenError& e) {
        // The two handlers lead to the same toast and the same false. They differ in the log,
        // which tells a popup that could not be opened from one whose data did not hold.
        engine::Logger::Error("cannot open " + std::string(panel) + " (" + std::string(path) + "): " + e.what());
    } catch (const std::exception& e) {
        // A panel whose data does not hold (a table row it names is missing) fails its open too.
        engine::Logger::Error("cannot open " + std::string(panel) + " (" + std::string(path) + "), its data: " + e.what());
    }
    // The toast is a popup too and may fail for the same reason as the panel. Its own guard keeps
    // that second failure from escaping, and the log is then the only trace.
    try {
        ShowToast(GetTranslationSafely(kPanelOpenFailedKey));
    } catch (const PopupOpenError& e) {
        engine::Logger::Error(std::string("no toast to tell it: ") + e.what());
    }
    return false;
}

// Returns true only if the feature was unlocked and its panel opened. A locked feature and a
// failed open both give false, so the result alone does not tell them apart.
bool OpenFeature(int unlockItem, std::string_view panel, std::string_view path, const std::function<void()>& open) {
    if (UIUtils::Account().data().unlockItemSet.contains(unlockItem)) return OpenPanel(panel, path, open);
    // The same number is looked for in the account's unlocked set and used as a position in the
    // table. Without a row the toast falls back to a general text for a locked feature.
    const auto row = config::UnlockItemConfig::Current().GetAt(unlockItem);
    const std::string why = row ? core::Utils::GetWhyUnlockItemLockStr(*row) : GetTranslationSafely("未解锁");
    try {
        ShowToast(why);
    } catch (const PopupOpenError& e) {
        engine::Logger::Error(std::string(panel) + " is locked; no toast to tell it: " + e.what());
    }
    return false;
}

void ShowWarningNotification(const std::string& title, const std::string& message, bool canClickHide, bool cannotHide,
                             std::function<void()> clickAction) {
    UINotificationUtil::PanelOf<WarningNotification>(UINotificationUtil::BaseNotificationPath)
        .Show(title, message, canClickHide, cannotHide, std::move(clickAction));
}

void ShowBaseConfirmNotification(const std::string& title, const std::string& content, std::function<void()> onDone,
                                 std::function<void()> onCancel, const std::string& confirmText) {
    UINotificationUtil::PanelOf<ConfirmNotification>(UINotificationUtil::BaseConfirmNotificationPath)
        .Show(title, content, std::move(onDone), std::move(onCancel), confirmText);
}

// Builds the cost question and passes it to the text form above, with an empty confirm label. Only
// the first {0} of the translated line is replaced, 3 being its length: a cost of 50 puts 50
// there. A translation without {0} is shown unchanged, so the cost does not appear.
void ShowBaseConfirmNotification(int moneyType, int costMoney, std::function<void()> onDone,
                                 std::function<void()> onCancel) {
    std::string content = GetTranslationSafely(moneyType == 0 ? "钻石耗费" : "新春货币耗费");
    if (const auto at = content.find("{0}"); at != std::string::npos) content.replace(at, 3, std::to_string(costMoney));
    ShowBaseConfirmNotification(GetTranslationSafely("提示"), content, std::move(onDone), std::move(onCancel), "");
}

void ShowMultiButtonNotification(const std::string& title, const std::string& content, std::function<void(int)> onDone,
                                 int btnLength, std::function<void()> onCancel, std::vector<std::string> confirmText) {
    UINotificationUtil::PanelOf<MultiConfirmNotification>(UINotificationUtil::MultiButtonNotification)
        .Show2(title, content, std::move(onDone), btnLength, std::move(onCancel), std::move(confirmText));
}

void ShowTips(engine::GameObject& target, const std::string& title, const std::string& tipsStr,
              TipsInit::TipsAndTargetAnchorPoint anchorPoint, TipsInit::Align align, TipsCloseType closeType) {
    UINotificationUtil::PanelOf<TipsNotification>(UINotificationUtil::TipsNotificationPath)
        .SetTips(target, title, tipsStr, anchorPoint, align, closeType);
}

void ShowCommonRuleNotification(const std::string& id) {
    UINotificationUtil::Open<CommonRuleNotification>(UINotificationUtil::CommonRuleNotification, id);
}

void ShowOpenTreasureNotification(const net::S2C_OpenTreasure& protocol) {
    // Refused before Open, so an empty push does not even create the popup. The panel's own Show
    // repeats the check for callers that reach it directly.
    if (!protocol.itemData || protocol.itemData->empty()) {
        engine::Logger::Error("S2C_OpenTreasure " + std::to_string(protocol.openTreasureId) + " without rewards: nothing shown");
        return;
    }
    UINotificationUtil::Open<OpenTreasureNotification>(UINotificationUtil::OpenTreasureNotification, protocol);
}

void ShowOpenTreasureNotification(std::shared_ptr<const config::OpenTreasureConfigRow> treasureRow,
                                  std::vector<std::shared_ptr<const config::OpenTreasureItemConfigRow>> rows,
                                  bool isDontPlayOpenTreasureAnimation, int type) {
    // Checked here so that no popup is created for nothing; unlike the push form, this one logs
    // nothing.
    if (rows.empty()) return;
    UINotificationUtil::Open<OpenTreasureNotification>(UINotificationUtil::OpenTreasureNotification, std::move(treasureRow),
                                                       std::move(rows), isDontPlayOpenTreasureAnimation, type);
}

void SetStoreOpener(std::function<void(const std::string& store)> opener) { g_storeOpener = std::move(opener); }

// Without an opener the request ends in the log, and the caller is not told.
void ShowNewStoreNotification(const std::string& store) {
    if (g_storeOpener) {
        g_storeOpener(store);
    } else {
        engine::Logger::Error("no store window to open " + store);
    }
}

// Opens the window directly and not through OpenPanel, so a failed open reaches the caller as an
// exception. A locked account with no table row for the feature throws as well, where OpenFeature
// would show a general text.
void ShowAchievementNotification() {
    constexpr int kAchievement = 1;
    if (UIUtils::Account().data().unlockItemSet.contains(kAchievement)) {
        UINotificationUtil::GetPopup(UINotificationUtil::AchievementNotification).Show();
        return;
    }
    const auto row = config::UnlockItemConfig::Current().GetAt(kAchievement);
    if (!row) throw std::out_of_range("UnlockItemConfig has no row at position 1");
    ShowToast(core::Utils::GetWhyUnlockItemLockStr(*row));
}

namespace {

// Fills a single-choice list popup and answers with the index of the tapped label. The labels are
// copied into the list, so the caller's vector may go once this returns.
void ShowPickList(std::string_view path, const char* title, const std::vector<std::string>& labels, std::function<void(int)> callBack) {
    engine::Popup& popup = UINotificationUtil::GetPopup(path);
    if (popup.title) popup.title->text = GetTranslationSafely(title);
    popup.Show();
    auto* list = popup.GetComponent<ScrollRectInit>();
    if (list == nullptr) throw PopupOpenError(std::string(path) + " has no ScrollRectInit");
    // The handlers below outlive this call, and a string_view does not own its characters, so they
    // keep a string of their own.
    const std::string kept(path);
    // Runs for an item object together with the data it is to show. The label and the button are
    // both optional in the template; an item without a button shows its text but cannot be picked.
    list->itemInit = [callBack = std::move(callBack), kept](engine::GameObject& item, const std::any& data, int index) {
        if (engine::GameObject* label = item.Find("Label")) {
            if (auto* text = label->GetComponent<engine::Text>()) text->text = std::any_cast<std::string>(data);
        }
        auto* button = item.GetComponent<engine::Button>();
        if (button == nullptr) return;
        // An item may be filled again for other data. Without the clear, one tap would also answer
        // with the index of the earlier filling.
        button->onClick.Clear();
        button->onClick.Connect([callBack, kept, index] {
            // The callback runs before the popup hides; a null callback still closes the list.
            if (callBack) callBack(index);
            UINotificationUtil::HideNotification(kept);
        });
    };
    // The elements must be std::string, which the any_cast in itemInit asks for; another type
    // would throw std::bad_any_cast. itemInit is set before Refresh, so the new items are filled
    // with this call's handler.
    list->dataArray = std::vector<std::any>(labels.begin(), labels.end());
    list->Refresh();
}

}  // namespace

// The index given to callBack counts in the list as it was when the popup opened. A caller that
// looks the lobby up later has to allow for a list that has changed since.
void ShowLobbyNotification(std::function<void(int)> callBack) {
    std::vector<std::string> names;
    for (const room::TypedLobbyInfo& lobby : room::NuvonNetwork::LobbyStatistics()) names.push_back(lobby.Name);
    ShowPickList(UINotificationUtil::LobbyNotificationPath, "服务器列表", names, std::move(callBack));
}

void ShowRoomNotification(std::function<void(int)> callBack) {
    std::vector<std::string> names;
    // The players' names are theirs: shown as they stand, never read as markup.
    for (const auto& player : room::NuvonNetwork::playerList()) names.push_back(engine::NoParse(player ? player->NickName : std::string()));
    ShowPickList(UINotificationUtil::RoomSelectNotificationPath, "房间玩家列表", names, std::move(callBack));
}

// Sets up the shared multi-select popup. Limit, callbacks and item handlers are all written again
// at each call, so nothing of an earlier picker stays behind.
void ShowBaseSelectArrayNotification(const std::vector<std::string>& dataList, const std::vector<int>& selectArray,
                                     int maxSelectNum, std::function<void(const std::vector<int>&)> onConfirmOKAction,
                                     std::function<void(const std::vector<int>&)> onConfirmNoOkAction,
                                     std::function<void(const std::vector<int>&)> onCancelAction) {
    engine::Popup& popup = UINotificationUtil::GetPopup(UINotificationUtil::BaseSelectListNotificationPath);
    popup.Show();
    auto* list = popup.GetComponent<ScrollRectSelectInit>();
    if (list == nullptr) throw PopupOpenError("BaseSelectListNotification has no ScrollRectSelectInit");
    // The smallest int stands for no limit and is not stored as a number. Any other value is the
    // limit: 3 turns the check on with a maximum of 3.
    if (maxSelectNum == std::numeric_limits<int>::min()) {
        list->shouldSelectMaxNum = false;
    } else {
        list->shouldSelectMaxNum = true;
        list->maxSelectNum = maxSelectNum;
    }
    list->onConfirmOKAction = std::move(onConfirmOKAction);
    list->onConfirmNoOkAction = std::move(onConfirmNoOkAction);
    list->onCancelAction = std::move(onCancelAction);
    list->itemInit = [](engine::GameObject& item, const std::any& data, int) {
        if (engine::GameObject* label = item.Find("Label")) {
            if (auto* text = label->GetComponent<engine::Text>()) text->text = std::any_cast<std::string>(data);
        }
    };
    // The tick is the optional child SelectImage, switched with the item's state. An item without
    // that child can still be selected but shows no mark.
    list->itemIsSelectAction = [](engine::GameObject& item, bool selected, int) {
        if (engine::GameObject* mark = item.Find("SelectImage")) mark->SetActive(selected);
    };
    list->dataArray = std::vector<std::any>(dataList.begin(), dataList.end());
    list->Refresh();
    // Applied last, after the list holds the new entries, because the numbers in selectArray refer
    // to them.
    list->SetSelectArray(selectArray);
}

}  // namespace Popups

// ---------------- reward boxes ----------------

namespace UIUtils {

// Turns the three parallel lists of a reward bundle into rows the reveal can show. Entry i of each
// list describes reward i. If a list is missing or the lengths differ, the whole bundle is
// refused, since the entries could no longer be matched; 3 types with 3 configs and 2 amounts give
// nullopt.
std::optional<std::vector<std::shared_ptr<config::OpenTreasureItemConfigRow>>> RewardRows(
    const std::optional<std::vector<int32_t>>& types, const std::optional<std::vector<std::optional<std::string>>>& configs,
    const std::optional<std::vector<int32_t>>& nums) {
    const std::size_t t = types ? types->size() : 0, c = configs ? configs->size() : 0, n = nums ? nums->size() : 0;
    if (!types || !configs || !nums || t != c || t != n) {
        engine::Logger::Error("reward bundle refused: lists of " + std::to_string(t) + ", " + std::to_string(c) + " and " +
                              std::to_string(n) + " entries");
        return std::nullopt;
    }
    std::vector<std::shared_ptr<config::OpenTreasureItemConfigRow>> rows;
    for (std::size_t i = 0; i < t; ++i) {
        const int type = (*types)[i];
        const std::string config = (*configs)[i].value_or("");
        auto row = std::make_shared<config::OpenTreasureItemConfigRow>();
        // Turned off by a case whose table lacks the item. Such a row is still pushed, without
        // item id and amount, so row i keeps standing for entry i.
        bool found = true;
        const auto set = [&](int display, int rarity) {
            row->Type = display;
            row->Rarity = rarity;
        };
        // Translates the granted type into the Type the reveal uses, which are two different
        // numberings: a granted 9 is a skin and becomes Type 1, while a granted 21 becomes Type 9.
        // The rarity comes from the item's table, except for the fixed 0 of type 8 and the fixed 3
        // of type 28.
        switch (type) {
            case 7:
                if (const auto r = config::NewCardPackageConfig::Current().TryGet(config)) set(5, r->Rarity);
                else found = false, engine::Logger::Error("没有" + config + "卡牌");
                break;
            case 8:
                if (config::PropertyConfig::Current().TryGet(config)) set(2, 0);
                else found = false, engine::Logger::Error("不存在" + config + "角色");
                break;
            case 9:
                if (const auto r = config::SkinConfig::Current().TryGet(config)) set(1, r->Rarity);
                else found = false, engine::Logger::Error("不存在" + config + "皮肤");
                break;
            case 21:
                if (const auto r = config::ShipBodyEffectConfig::Current().TryGet(config)) set(9, r->Rarity);
                else found = false;
                break;
            case 22:
                if (const auto r = config::BirthAndEesurrectionEffectConfig::Current().TryGet(config)) set(10, r->Rarity);
                else found = false;
                break;
            case 24:
                if (const auto r = config::PlayerHeadConfig::Current().TryGet(config)) set(12, r->Rarity);
                else found = false;
                break;
            case 25:
                if (const auto r = config::PlayerHeadFrameConfig::Current().TryGet(config)) set(13, r->Rarity);
                else found = false;
                break;
            case 28:
                if (config::PetConfig::Current().TryGet(config)) set(14, 3);
                else found = false;
                break;
            case 30: {
                // A box granted unopened is revealed as the box, never as an empty diamond row.
                const auto id = ParseBoxId(config);
                const auto box = id ? config::NewTreasureConfig::Current().TryGet(*id) : nullptr;
                found = box && box->ForUIType && !box->ForUIType->empty();
                if (found) set(kBoxRewardType, box->Rarity);
                else if (!id) engine::Logger::Error(core::Format("宝箱ID{0}转换Int失败", config));
                else engine::Logger::Error("NewTreasureConfig " + config + " 找不到");
                break;
            }
            default:
                // Any other type is itself a material number. 0 becomes Type 0, 4 becomes Type 6,
                // 18 to 20 become Type 11 and the rest Type 8: a granted 5 with a row in the table
                // gives Type 8.
                if (const auto m = config::MaterialConfig::Current().TryGet(type)) {
                    set(type == 18 || type == 19 || type == 20 ? 11 : type == 0 ? 0 : type == 4 ? 6 : 8, m->Rarity);
                } else {
                    found = false;
                    engine::Logger::Error("没有" + std::to_string(type) + "货币类型判断");
                }
        }
        if (found) {
            const bool material = row->Type == 0 || row->Type == 6 || row->Type == 8 || row->Type == 11;
            // For the material types the item is the granted number itself, which the name and
            // picture code later turns back with std::stoi; the others keep their config id. A
            // granted 0 with amount 50 gives Type 0, itemId "0" and RangeNum {50}, and the reveal
            // reads the 50 from RangeNum because no push is kept.
            row->itemId = material ? std::to_string(type) : config;
            row->RangeNum = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{(*nums)[i]});
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Checks a granted bundle and, if asked, reveals it. False means there were no types or the lists
// did not match; true means only that rows could be built, whether or not a reveal was opened.
bool NewOpenBox(int BoxID, const std::optional<std::vector<int32_t>>& Itemtype,
                const std::optional<std::vector<std::optional<std::string>>>& Itemconfig,
                const std::optional<std::vector<int32_t>>& Itemnum, bool isDontPlayOpenTreasureAnimation,
                bool isDontOpenTreasureView) {
    if (!Itemtype || Itemtype->empty()) return false;
    auto rows = RewardRows(Itemtype, Itemconfig, Itemnum);
    if (!rows) return false;
    std::shared_ptr<config::OpenTreasureConfigRow> chest;
    // Ids below 1 mean rewards without a chest: the row stays null, and the reveal then has no
    // chest controller and no effect.
    if (BoxID >= 1) {
        chest = std::make_shared<config::OpenTreasureConfigRow>();
        // The box's rarity selects the animation: rarity 3 makes UpdateView load the OpenTreasure3
        // controller.
        chest->TreasureColor = config::NewTreasureConfig::Current().Get(BoxID)->Rarity;
    }
    // The reveal opens when isDontOpenTreasureView is true; with false the rows are built for the
    // check alone.
    if (isDontOpenTreasureView) {
        // The opener takes rows it cannot change, so the pointers are copied into a list of
        // pointers to const; the rows themselves are shared.
        std::vector<std::shared_ptr<const config::OpenTreasureItemConfigRow>> shown(rows->begin(), rows->end());
        Popups::ShowOpenTreasureNotification(chest, std::move(shown), isDontPlayOpenTreasureAnimation, 0);
    }
    return true;
}

// Shows a reward in one of two ways: a head icon on its frame, or a single picture in otherImage.
// It handles types 0 to 3 and 6; any other is logged and the images stay as they were.
void SetOpenTreasureItemImage(const config::OpenTreasureItemConfigRow& row, engine::Image& headBgImage, engine::Image& headIconImage,
                              engine::Image& otherImage) {
    // Frame and icon belong together, so they are switched as a pair.
    const auto showHeads = [&](bool on) {
        headBgImage.GetGameObject().SetActive(on);
        headIconImage.GetGameObject().SetActive(on);
    };
    switch (row.Type) {
        case 0:
        case 6:
            showHeads(false);
            otherImage.GetGameObject().SetActive(true);
            otherImage.sprite = SpriteManager::LoadSpriteForce(
                core::Format(row.Type == 0 ? "ChestTreasure/IconChestDiamond_{0}" : "ChestTreasure/IconChestMagicCrystal_{0}", row.Rarity + 1));
            break;
        case 1: {
            (void)config::SkinConfig::Current().Get(row.itemId);
            // A skin's id is split into its character and its skin number, which SetHeadIcon needs
            // apart. If no character comes out, the item id is used as the character.
            std::optional<std::string> hero;
            int skin = 0;
            player::UserDataManager::GetCharacterNameAndSkinId(row.itemId, hero, skin);
            showHeads(true);
            headBgImage.sprite = SpriteManager::LoadSpriteForce("CommonUI/headFrameBigYellow");
            HeadIconUtil::SetHeadIcon(headIconImage, hero.value_or(row.itemId), skin, "CommonUI", std::nullopt, true);
            break;
        }
        case 2:
            showHeads(true);
            headBgImage.sprite = SpriteManager::LoadSpriteForce("CommonUI/headFrameBig");
            HeadIconUtil::SetHeadIcon(headIconImage, row.itemId, 0, "CommonUI", std::nullopt, true);
            break;
        case 3: {
            showHeads(false);
            int id = 0;
            const char* end = row.itemId.data() + row.itemId.size();
            // Empty text, or anything left after the digits such as "12a", throws with the id.
            // UpdateItemObj treats the same case more mildly and only leaves out the sound.
            if (row.itemId.empty() || std::from_chars(row.itemId.data(), end, id).ptr != end) {
                throw std::invalid_argument("SetOpenTreasureItemImage: unlock item " + row.itemId + " is no number");
            }
            otherImage.GetGameObject().SetActive(true);
            otherImage.sprite = SpriteManager::LoadSpriteForce(config::UnlockItemConfig::Current().Get(id)->SpritePath);
            break;
        }
        default:
            engine::Logger::Error("SetOpenTreasureItemImage没有type：" + std::to_string(row.Type));
            break;
    }
}

// Returns the reward's name, with its amount where it has one, and writes its kind to typeName.
// diamonNum is the granted amount, or -1 to take it from the row. Types 1 to 5 ignore the amount,
// and types 9, 10 and 12 to 14 are written with a fixed 1.
std::string GetOpenTreasureItemName(const config::OpenTreasureItemConfigRow& row, std::string& typeName, int diamonNum) {
    // Only the first number of RangeNum counts: {30, 60} gives 30, and a missing or empty list
    // gives 0.
    const int rangeFirst = row.RangeNum && !row.RangeNum->empty() ? (*row.RangeNum)[0] : 0;
    const int count = diamonNum == -1 ? rangeFirst : diamonNum;
    switch (row.Type) {
        case 0:
            typeName = GetTranslationSafely("钻石");
            return std::to_string(count) + GetTranslationSafely("枚");
        case 1:
            typeName = GetTranslationSafely("皮肤");
            return Term<config::SkinConfig>(config::SkinConfig::Current().Get(row.itemId)->Name_I2Localize);
        case 2:
            typeName = GetTranslationSafely("角色");
            return Term<config::PropertyConfig>(config::PropertyConfig::Current().Get(row.itemId)->Name_I2Localize);
        case 3: {
            const auto& u = *config::UnlockItemConfig::Current().Get(std::stoi(row.itemId));
            typeName = GetTranslationSafely(u.Type == 0 ? "游戏地图" : u.Type == 1 ? "游戏功能" : "游戏模式");
            return Term<config::UnlockItemConfig>(u.Name_I2Localize);
        }
        case 4:
            typeName = GetTranslationSafely("卡牌流派");
            return Term<config::CardPackageConfig>(config::CardPackageConfig::Current().Get(row.itemId)->Name_I2Localize);
        case 5:
            typeName = GetTranslationSafely("卡牌");
            return Term<config::CardConfig>(config::CardConfig::Current().Get(row.itemId)->Name_I2Localize);
        case 6:
            typeName = GetTranslationSafely("魔晶");
            return std::to_string(count) + GetTranslationSafely("个");
        case 7: throw std::logic_error("Type == 7暂无实现");
        case 8:
        case 11: {
            // Relies on itemId being a material number, as RewardRows writes it for these types;
            // text that is no number makes std::stoi throw.
            const int id = std::stoi(row.itemId);
            const auto& m = *config::MaterialConfig::Current().Get(id);
            typeName = Term<config::MaterialConfig>(m.TypeName_I2Localize);
            const std::string name = Term<config::MaterialConfig>(m.Name_I2Localize);
            // Type 11 is named as a step up and not as a quantity, so it has no amount. Material
            // 18 has a word of its own, the others share one.
            if (row.Type == 11) return name + " " + GetTranslationSafely(id == 18 ? "进阶" : "提升");
            // With no amount given and none in the row, a fixed conversion text takes the place of
            // a line that would read as zero pieces.
            if (diamonNum == -1 && rangeFirst == 0) return GetTranslationSafely("碎片转换为神粹");
            return name + " " + std::to_string(count) + GetTranslationSafely("个");
        }
        case kBoxRewardType:
            typeName = GetTranslationSafely("宝箱");
            // 30 is the granted type of a box, the same number RewardRows handles.
            return ItemNameAndRarity(row.itemId, 30).first + " " + std::to_string(count) + GetTranslationSafely("个");
        case 9: {
            const std::string name =
                Term<config::ShipBodyEffectConfig>(config::ShipBodyEffectConfig::Current().Get(row.itemId)->ShipBodyName_I2Localize);
            // The name serves as the kind too. A caller that prints both would show it twice,
            // which is why the reveal replaces its label for this type.
            typeName = name;
            return name + "1" + GetTranslationSafely("个");
        }
        case 10: {
            const std::string name = Term<config::BirthAndEesurrectionEffectConfig>(
                config::BirthAndEesurrectionEffectConfig::Current().Get(row.itemId)->EffectName_I2Localize);
            typeName = name;
            return name + "1" + GetTranslationSafely("个");
        }
        case 12:
        case 13:
        case 14: {
            // Stays empty when the table lacks the item, so the result is then only the amount.
            // For these types the reveal looks the row up itself afterwards and throws if it is
            // missing.
            std::string name;
            if (row.Type == 12) {
                if (const auto r = config::PlayerHeadConfig::Current().TryGet(row.itemId)) name = Term<config::PlayerHeadConfig>(r->Name_I2Localize);
            } else if (row.Type == 13) {
                if (const auto r = config::PlayerHeadFrameConfig::Current().TryGet(row.itemId)) name = Term<config::PlayerHeadFrameConfig>(r->Name_I2Localize);
            } else if (const auto r = config::PetConfig::Current().TryGet(row.itemId)) {
                name = Term<config::PetConfig>(r->Name_I2Localize);
            }
            typeName = name;
            return name + "1" + GetTranslationSafely("个");
        }
        default:
            // The kind is a fixed word without translation and the name is empty. In the reveal
            // this is followed by the exception of its own switch.
            typeName = "错误";
            engine::Logger::Error("GetOpenTreasureItemName没有type：" + std::to_string(row.Type));
            return "";
    }
}

}  // namespace UIUtils

}  // namespace ui

namespace ui {

// Makes a button show a tips bubble while it is held: pressed shows, released hides. The two
// numbers are cast to the tips enumerations unchecked, so they must be valid values of those.
void UIUtils::FastSetTipsBtn(engine::Button& btn, const std::string& localizeKey, int tipsAndTargetAnchorPoint, int align,
                             const std::string& tipsTitleKey) {
    // Earlier handlers are dropped first, so calling this again for the same button replaces its
    // tip and does not add a second one.
    btn.onPointerUp.Clear();
    btn.onPointerDown.Clear();
    engine::Ref<engine::GameObject> target(&btn.GetGameObject());
    // The handler keeps the keys and translates them at each press. The target is held as a
    // reference that can be tested, so a press after the object has gone does nothing.
    btn.onPointerDown.Connect([target, localizeKey, tipsTitleKey, tipsAndTargetAnchorPoint, align] {
        if (!target) return;
        Popups::ShowTips(*target, GetTranslationSafely(tipsTitleKey), GetTranslationSafely(localizeKey),
                         static_cast<TipsInit::TipsAndTargetAnchorPoint>(tipsAndTargetAnchorPoint),
                         static_cast<TipsInit::Align>(align), TipsCloseType::CustomClose);
    });
    btn.onPointerUp.Connect([] { UINotificationUtil::HideNotification(UINotificationUtil::TipsNotificationPath); });
}

namespace {

// What a run item's card shows, before the per-type changes.
struct RunItemLook {
    std::string icon;
    int rarity = 0;
    std::string name, introduction;  // translated: the tips bubble shows these
};

// The look an item's fillers write, kept from item to item (main thread): an item shown again
// puts its icon, name and introduction in the storage of the last one's.
RunItemLook& KeptLook() {
    // One object for all items, so what it holds is valid only until the next item is described.
    // Whoever needs the texts later, as the tips handler does, must copy them.
    static RunItemLook look;
    return look;
}

// The table's term ("Config/<Name>/<str>") put together in a kept buffer, made at start.
std::string MakeTermRoom() {
    std::string room;
    // Room for terms of up to 128 characters; a longer one still works, at the price of one
    // growth.
    room.reserve(128);
    return room;
}
// Shared by every TranslateInto call and overwritten each time, so its content counts only within
// that call.
std::string g_term = MakeTermRoom();

// The translation of the table's term written over out.
template <class Table>
void TranslateInto(std::string& out, std::string_view term) {
    Table::WriteI2LocalizeTerm(g_term, term);
    // clear keeps the storage, so appending a text no longer than an earlier one needs no new
    // memory.
    out.clear();
    AppendTranslationSafely(g_term, out);
}

// An item's look; its introduction is looked up only when something shows it (its text or its tips).
template <class Table>
void Describe(RunItemLook& look, const std::string& icon, int rarity, std::string_view name, bool introduced,
              std::string_view introduction) {
    look.icon.assign(icon);
    look.rarity = rarity;
    TranslateInto<Table>(look.name, name);
    if (introduced) {
        TranslateInto<Table>(look.introduction, introduction);
    } else {
        // Cleared and not skipped, since the look is kept from item to item and would otherwise
        // still hold the last item's introduction.
        look.introduction.clear();
    }
}

void ShowSprite(engine::Image& image, const std::string& path) { image.sprite = SpriteManager::LoadSpriteForce(path); }

}  // namespace

// Fills an item card in two steps: the filler that fits the item's type writes the look and the
// exceptions to it into shown, and the code after ItemTypeAction puts them on the widgets. All
// widgets but itemImage may be null and are then left out.
void UIUtils::SetGameUIItem(int type, const std::string& config, engine::Button* btn, engine::Image& itemImage,
                            engine::Image* itemBgImage, engine::Image* rarityImage, engine::Text* nameText,
                            engine::Text* introduceText, engine::Text* rarityText, const std::string& raritySpritePath,
                            const std::string& bgSpritePath, int tipsAndTargetAnchorPoint, int align,
                            std::function<void()> btnExtraDownAction, std::function<void()> btnExtraUpAction) {
    std::string id = config;
    std::string skinId;
    // Only type 1 can carry a skin, after the first hat sign: "gun^red" gives id "gun" and skin
    // "red". For other types the text is taken whole, even if it contains that sign.
    if (type == 1) {
        if (const auto hat = config.find('^'); hat != std::string::npos) {
            id = config.substr(0, hat);
            skinId = config.substr(hat + 1);
        }
    }
    // What the fillers below set. Each filler holds one reference, which a std::function keeps
    // inside itself: a filler with more captures takes a heap block at every item shown.
    struct Shown {
        RunItemLook& look;
        // A view on the caller's path or on a literal in the gold filler; both outlive this call,
        // so no copy is needed.
        std::string_view rarityPrefix;
        // Set only by a filler whose text differs from the table's. The card's text widgets then
        // prefer these, while the tips bubble keeps the look's own.
        std::optional<std::string> name, introduction;
        bool showBg = false;
        std::string bgPath;
        std::string rarityNameSuffix;
        const std::string& skinId;
        const std::string& bgSpritePath;
        bool introduced;
    } shown{KeptLook(), raritySpritePath, {}, {}, false, {}, {}, skinId, bgSpritePath, introduceText != nullptr || btn != nullptr};
    // Emptied before the fillers run, so a type that none of them handles does not show the
    // previous item.
    shown.look.icon.clear();
    shown.look.rarity = 0;
    shown.look.name.clear();
    shown.look.introduction.clear();
    battle::level::DropUtils::ItemTypeCallbacks fill;
    // The fillers refer to locals of this call and may run only before it returns; fill must not
    // be kept beyond that.
    fill.weapon = [&shown](const config::WeaponConfigRow& row) {
        Describe<config::WeaponConfig>(shown.look, row.Sprite, row.Rarity, row.Name_I2Localize, shown.introduced,
                                       row.Introduce_I2Localize);
        // A skin may bring its own weapon picture. If the skin is unknown or lists no picture, the
        // weapon's own stays.
        if (!shown.skinId.empty()) {
            const auto skin = config::SkinConfig::Current().TryGet(shown.skinId);
            if (skin && skin->BaseWeaponSpritePath && !skin->BaseWeaponSpritePath->empty()) {
                shown.look.icon = skin->BaseWeaponSpritePath->front();
            }
        }
    };
    fill.gold = [&shown](const config::GoldConfigRow& row) {
        Describe<config::GoldConfig>(shown.look, row.Sprite, row.Rarity, row.Name_I2Localize, shown.introduced,
                                     row.Introduce_I2Localize);
        // Only this exact prefix is exchanged, so callers with another set of rarity pictures keep
        // theirs. With rarity 2 the picture becomes rewardsGiftBox_soul_2.
        if (row.Type == 1 && shown.rarityPrefix == "CardRewardNotification/rewardsGiftBox_") {
            shown.rarityPrefix = "CardRewardNotification/rewardsGiftBox_soul_";
        }
        shown.name = row.Type == 4 ? GetTranslationSafely("传奇书籍") : GetTranslationSafely("一箱") + GetGameItemTypeName(2, row.ID);
        shown.introduction = GetTranslationSafely(row.Type == 4 ? "一本传奇书" : "一箱宝物") + GetGoldNameNum(row);
    };
    fill.card = [&shown](const config::CardConfigRow& row) {
        Describe<config::CardConfig>(shown.look, row.Icon, row.CardRarity, row.Name_I2Localize, shown.introduced,
                                     row.Introduction_I2Localize);
        shown.showBg = true;
        const std::string rarity = std::to_string(row.CardRarity);
        // Rarities above 3 use the caller's background, collected or not. Below that the frame
        // depends on the collection flag: rarity 2 gives newCardFrameBig_collection_2 for a
        // collection card and newCardFrameBig_2 for another.
        shown.bgPath = row.CardRarity > 3 ? shown.bgSpritePath + rarity
                       : row.IsCollect    ? "NewCardBoxNotiffiction/newCardFrameBig_collection_" + rarity
                                          : "NewCardBoxNotiffiction/newCardFrameBig_" + rarity;
        if (row.IsCollect) shown.rarityNameSuffix = GetTranslationSafely("典藏卡牌");
    };
    fill.skillHolder = [&shown](const config::SkillHolderConfigRow& row) {
        Describe<config::SkillHolderConfig>(shown.look, row.Spirte, row.Rarity, row.Name_I2Localize, shown.introduced,
                                            row.Introduction_I2Localize);
    };
    fill.bottle = [&shown](const config::BottleConfigRow& row) {
        Describe<config::BottleConfig>(shown.look, row.Sprite, row.Rarity, row.Name_I2Localize, shown.introduced,
                                       row.Introduce_I2Localize);
    };
    fill.materialFall = [&shown](const config::MaterialFallConfigRow& row) {
        Describe<config::BottleConfig>(shown.look, row.SpritePath, row.Rarity, row.Name_I2Localize, shown.introduced,
                                       row.Introduction_I2Localize);
    };
    fill.cardPackage = [&shown](const config::NewCardPackageConfigRow& row) {
        const config::CardConfig& cards = config::CardConfig::Current();
        const auto card = cards.Get(row.ID);
        // The account's level of this card decides which row describes it. Below 1 the base row
        // does; at level 2 the introduction comes from the row whose id is the base id followed by
        // 2. Icon, rarity, name and background stay those of the base card.
        const int level = Account().data().newCardPackageData->GetCardLevel(row.ID);
        const auto& described = level < 1 ? card : cards.Get(row.ID + std::to_string(level));
        Describe<config::CardConfig>(shown.look, card->Icon, card->CardRarity, card->Name_I2Localize, shown.introduced,
                                     described->Introduction_I2Localize);
        shown.showBg = true;
        shown.bgPath = shown.bgSpritePath + std::to_string(card->CardRarity);
    };
    // Calls the filler for this type, which completes shown; the widgets are set only after this
    // line.
    battle::level::DropUtils::ItemTypeAction(type, id, fill);
    const RunItemLook& look = shown.look;

    ShowSprite(itemImage, look.icon);
    // The image takes the sprite's own size so that it is not stretched; without a sprite it
    // becomes a square of 60 by 60.
    itemImage.Rect().sizeDelta = itemImage.sprite ? engine::Vector2{static_cast<float>(itemImage.sprite->Rect().width),
                                                                    static_cast<float>(itemImage.sprite->Rect().height)}
                                                  : engine::Vector2{60, 60};
    if (itemBgImage) {
        // Switched off as well as on, because a card widget used again for a weapon would
        // otherwise keep the background of the card shown before.
        itemBgImage->GetGameObject().SetActive(shown.showBg);
        if (shown.showBg) ShowSprite(*itemBgImage, shown.bgPath);
    }
    const engine::Color colour = GetGameItemColor(look.rarity);
    // Assigned in place: a text shown again keeps its storage.
    if (nameText) {
        nameText->text.assign(shown.name ? *shown.name : look.name);
        nameText->color = colour;
    }
    if (introduceText) introduceText->text.assign(shown.introduction ? *shown.introduction : look.introduction);
    if (rarityText) {
        rarityText->text = GetGameItemColorStr(look.rarity) + shown.rarityNameSuffix;
        rarityText->color = colour;
    }
    if (rarityImage) {
        rarityImage->GetGameObject().SetActive(true);
        // The final picture is the prefix followed by the rarity number, so the caller's path has
        // to end right before that number.
        ShowSprite(*rarityImage, std::string(shown.rarityPrefix) + std::to_string(look.rarity));
    }
    if (btn == nullptr) return;
    // The card may be filled many times, and each filling must leave only its own pair of
    // handlers.
    btn->onPointerDown.Clear();
    btn->onPointerUp.Clear();
    engine::Ref<engine::GameObject> target(&itemImage.GetGameObject());
    // Name and introduction are copied into the handler, because the look they come from is
    // overwritten by the next item. They are translated already, unlike the tips of
    // FastSetTipsBtn, so the bubble shows the language of the time the card was filled.
    btn->onPointerDown.Connect([target, name = look.name, introduction = look.introduction, tipsAndTargetAnchorPoint, align,
                                down = std::move(btnExtraDownAction)] {
        // The caller's extra action runs on every press, even when the card's image is gone and no
        // bubble can be shown.
        if (down) down();
        if (!target) return;
        Popups::ShowTips(*target, name, introduction, static_cast<TipsInit::TipsAndTargetAnchorPoint>(tipsAndTargetAnchorPoint),
                         static_cast<TipsInit::Align>(align), TipsCloseType::CustomClose);
    });
    btn->onPointerUp.Connect([up = std::move(btnExtraUpAction)] {
        if (up) up();
        UINotificationUtil::HideNotification(UINotificationUtil::TipsNotificationPath);
    });
}

// Picks the screenshot folder for a platform name and creates it. An unknown name gives an empty
// result and creates nothing. A failed creation is not reported here: the error code only keeps
// create_directories from throwing, and the path is returned all the same.
std::string ScreenshotTool::GetPath(const std::string& platform, const std::string& persistentDataPath,
                                    const std::string& streamingAssetsPath, const std::string& dataPath) {
    std::string folder;
    if (platform == "Android") folder = persistentDataPath;
    else if (platform == "IPhonePlayer") folder = persistentDataPath + "/";
    else if (platform == "WindowsPlayer") folder = streamingAssetsPath;
    else if (platform == "WindowsEditor") folder = dataPath;
    else if (platform == "OSXEditor") folder = dataPath + "/storage/emulated/0/Camera/";
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
    return folder;
}

std::string ScreenshotTool::FileName(const std::string& folder, const std::tm& local) {
    char stamp[32];
    // Month, day, hour, minute and second in two digits, then minute and second once more without
    // padding: 7 March, 09:05:03, gives /030709050353. The leading slash joins the folder, so the
    // folder needs none at its end. The year is not part of the name.
    std::snprintf(stamp, sizeof stamp, "/%02d%02d%02d%02d%02d%d%d", local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, local.tm_min, local.tm_sec);
    // Named to the second: a second shot within that second gets a count instead of
    // overwriting the first.
    std::string name = folder + stamp + ".png";
    // Counts up from 2 until a name is free: after the plain name come -2.png, -3.png and so on.
    for (int n = 2; std::filesystem::exists(name); ++n) name = folder + stamp + "-" + std::to_string(n) + ".png";
    return name;
}

// Takes a screenshot and returns its path. An empty result means that no folder was set or the
// picture could not be saved, so callers test the text before using it.
std::string ScreenshotTool::Jietu() {
    // This build runs on none of the table's platforms: its shots go to the client's data folder.
    std::string folder = GetPath("", "", "", "");
    // No platform matches the empty name, so the folder comes from fallbackFolder, which has to be
    // set before the first shot.
    if (folder.empty()) folder = fallbackFolder;
    if (folder.empty()) {
        engine::Logger::Error("ScreenshotTool: no folder for screenshots on this platform");
        return {};
    }
    std::error_code ec;
    // Creates the folder if it is missing. An error here is not reported; a folder that cannot be
    // used shows itself when saving the picture fails.
    std::filesystem::create_directories(folder, ec);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r writes into the caller's own struct, so no other time call can change the value
    // before the name is built.
    localtime_r(&now, &local);
    const std::string file = FileName(folder, local);
    if (!CaptureScreenByRT(GetWorld(), engine::Camera::ScreenWidth(), engine::Camera::ScreenHeight(), file)) return {};
    return file;
}

bool ScreenshotTool::CaptureScreenByRT(engine::World& world, int width, int height, const std::string& fileName) {
    return engine::SaveScreenshot(world, width, height, fileName);
}

}  // namespace ui
