/*
 * Lists the contents of a treasure box as entries with an icon, an amount and a tips button,
 * together with an introduction text. Showing it stores the box id and the text, opens the popup
 * and then fills the entries from the box's config row. The entries are copies of a hidden
 * template, made when first needed and reused for later boxes. One or two entries are set at fixed
 * positions, while a longer list is left to the horizontal layout and can be scrolled.
 */
#include "ui/daily/ChestPreview.h"

#include <stdexcept>

#include "config/tables/MaterialConfig.h"
#include "config/tables/NewTreasureConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Popup.h"
#include "platform/ui/ScrollRect.h"
#include "ui/bind/ViewTreasureChestNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/SocialWidgets.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;

constexpr int kTipsAnchor = static_cast<int>(TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp);
constexpr int kTipsAlign = static_cast<int>(TipsInit::Align::TipsRightAndTargetLeft);

template <class T>
engine::Ref<T> EntryPart(engine::GameObject& go, const std::string& child) {
    // An empty child name means the widget sits on the entry's own object. A missing child and a
    // missing widget both end in the throw below, so a built BoxItem has all its references bound.
    engine::GameObject* at = child.empty() ? &go : go.Find(child);
    T* part = at != nullptr ? at->GetComponent<T>() : nullptr;
    if (part == nullptr) {
        throw std::runtime_error("BoxItem: entry \"" + go.Name() + "\" lacks " + (child.empty() ? "its root widget" : "\"" + child + "\""));
    }
    return engine::Ref<T>(part);
}

}  // namespace

// ---- BoxItem ---------------------------------------------------------------------------------

BoxItem::BoxItem(engine::GameObject& go)
    : go_(&go),
      icon_(EntryPart<engine::Image>(go, "")),
      name_(EntryPart<engine::Text>(go, "name")),
      num_(EntryPart<engine::Text>(go, "num")),
      itembtn_(EntryPart<engine::Button>(go, "")) {}

void BoxItem::UpdateBoxItem(int type, const std::string& config, int number) {
    (void)config;
    itemtype_ = type;
    std::string tipsTitle, tipsText;
    // For types 0 to 6 the type is itself the key of the material table, which supplies the icon,
    // the name and the tips texts.
    if (type >= 0 && type <= 6) {
        const auto material = config::MaterialConfig::Current().Get(type);
        social::SetSprite(*icon_, material->UIShopSprite);
        tipsTitle = config::MaterialConfig::GetI2LocalizeTerm(material->Name_I2Localize);
        tipsText = config::MaterialConfig::GetI2LocalizeTerm(material->Introduction_I2Localize);
        // The name is translated here, while the tips button is handed the terms themselves.
        name_->text = GetTranslationSafely(tipsTitle);
    } else if (type == 7) {
        engine::Logger::Error("新卡牌魔盒（碑文）");
        tipsTitle = "新卡牌魔盒(碑文)";
    } else if (type == 8) {
        engine::Logger::Error("角色");
        tipsTitle = "角色";
    } else if (type == 9) {
        engine::Logger::Error("皮肤");
        tipsTitle = "皮肤";
    }
    num_->text = "x " + std::to_string(number);
    UIUtils::FastSetTipsBtn(*itembtn_, tipsText, kTipsAnchor, kTipsAlign, tipsTitle);
}

// ---- ViewTreasureChestNotification -----------------------------------------------------------

void ViewTreasureChestNotification::Awake() {
    BaseUIPanel::Awake();
    const std::string me = "ViewTreasureChestNotification";
    bind::ViewTreasureChestNotification w;
    w.Bind(*this);
    closebtn_ = w.vClose;
    boxItem_ = &w.vItem->GetGameObject();
    boxintroduce_ = w.vIntro;
    scrollrect_ = w.vScroll;
    horizontalLayout_ = w.vLayout;
    itemGroup_ = horizontalLayout_->GetComponent<engine::HorizontalLayoutGroup>();
    // SetStripLaidOut uses the layout without testing it, so its absence has to show up here.
    if (!itemGroup_) throw std::runtime_error(me + ": the entries' parent has no horizontal layout");
    notification_ = &social::PopupOf(*this);
    // Only the copies are ever shown; InitBoxItem switches each one on after filling it.
    boxItem_->SetActive(false);
    OnClick(*closebtn_, &ViewTreasureChestNotification::OnCloseBtn);
}

void ViewTreasureChestNotification::Show(int BoxID, const std::string& content) {
    // The id and the text are stored first because InitBoxItem and SetBoxIntroduce read them from
    // the fields.
    boxid_ = BoxID;
    contentTxt_ = content;
    notification_->Show();
    InitBoxItem();
    SetBoxIntroduce();
}

void ViewTreasureChestNotification::OnHide() {
    // Entries are hidden and not destroyed, so the next box can reuse them.
    for (auto& item : allBoxItems_) item->go().SetActive(false);
}

void ViewTreasureChestNotification::OnCloseBtn() { notification_->Hide(); }

// Scrolling and automatic layout are switched together: an enabled layout group places its
// children itself and would override positions set by hand.
void ViewTreasureChestNotification::SetStripLaidOut(bool on) {
    scrollrect_->horizontal = on;
    itemGroup_->SetEnabled(on);
}

void ViewTreasureChestNotification::InitBoxItem() {
    const auto row = config::NewTreasureConfig::Current().Get(boxid_);
    // A box without a type list shows no entries. Those left from an earlier box have to be hidden
    // before the early return.
    if (!row->ForUIType) {
        for (auto& item : allBoxItems_) item->go().SetActive(false);
        SetStripLaidOut(false);
        return;
    }
    const auto& types = *row->ForUIType;
    for (std::size_t i = 0; i < types.size(); ++i) {
        // Existing entries are refilled first and new ones are made only for the shortfall: with
        // one entry in the pool, a box of three types makes two copies.
        if (i >= allBoxItems_.size()) {
            engine::GameObject& copy = boxItem_->GetWorld().Instantiate(*boxItem_, boxItem_->Parent());
            allBoxItems_.push_back(std::make_unique<BoxItem>(copy));
        }
        // An amount list shorter than the types is the table's fault: the line shows no amount.
        const int number = row->ForUINum && i < row->ForUINum->size() ? (*row->ForUINum)[i] : 0;
        allBoxItems_[i]->UpdateBoxItem(types[i], "", number);
        allBoxItems_[i]->go().SetActive(true);
    }
    // Views beyond this box's lines stay hidden from the last hide.
    for (std::size_t i = types.size(); i < allBoxItems_.size(); ++i) allBoxItems_[i]->go().SetActive(false);
    if (types.size() > 2) {
        SetStripLaidOut(true);
        return;
    }
    // The layout is turned off before the positions are written, so that they hold. A single entry
    // takes SingleItemPos and a pair takes the two TowItemPos places; an empty list leaves nothing
    // to place.
    SetStripLaidOut(false);
    if (types.size() == 1) {
        allBoxItems_[0]->go().GetTransform().SetLocalPosition(SingleItemPos);
    } else if (types.size() == 2) {
        for (std::size_t i = 0; i < 2; ++i) allBoxItems_[i]->go().GetTransform().SetLocalPosition(TowItemPos[i]);
    }
}

void ViewTreasureChestNotification::SetBoxIntroduce() {
    (void)config::NewTreasureConfig::Current().Get(boxid_);
    boxintroduce_->GetGameObject().SetActive(true);
    // The caller's text takes precedence, and an empty one falls back to the localized default.
    boxintroduce_->text = !contentTxt_.empty() ? contentTxt_ : UIUtils::FastGetBaseI2LocalizeConfigLocalize("OpenTreasureChestToGet", 0);
}

void ShowViewTreasureChestNotification(int BoxID, const std::string& content) {
    UINotificationUtil::Open<ViewTreasureChestNotification>(UINotificationUtil::ViewTreasureChestNotification, BoxID, content);
}

}  // namespace ui
