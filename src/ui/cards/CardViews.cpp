/*
 * Draws the card pieces that several panels share and wires the card panels into the rest of the
 * client. The drawing helpers read the config tables and the account's card levels and write
 * straight into widgets the caller passes in, keeping no state of their own. RegisterCardPanels
 * sets static callbacks on the HUD, the chat bar, the match and other panels; these find their
 * target panel when they fire, so they must be set before those callers use them, but no panel has
 * to exist yet.
 */
#include "ui/cards/CardViews.h"

#include "ui/cards/CardCollection.h"
#include "ui/cards/CardMagicBox.h"

#include "battle/match/MatchEquipment.h"
#include "config/ConfigHelper.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/NewCardTypeConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "player/store/UserDataManager.h"
#include "ui/cards/CardActivation.h"
#include "ui/cards/CardBackpack.h"
#include "ui/cards/CardCombination.h"
#include "ui/cards/CardDetailBox.h"
#include "ui/cards/CardRunServices.h"
#include "ui/cards/ComboCodex.h"
#include "ui/cards/DeckEditor.h"
#include "ui/cards/DeckOrderEditor.h"
#include "ui/cards/RunMagicBox.h"
#include "ui/cards/Summon.h"
#include "ui/hud/UIGame.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardRewardNotification.h"
#include "ui/social/Chat.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/framework/FindChild.h"

namespace ui::cards {

// A collector's card of rarity 1 still gets the plain frame: (true, 1, 1) ends in
// "newCardFrameBig_1", while (true, 3, 3) ends in "newCardFrameBig_collection_3".
std::string CardFrameSprite(bool isCollect, int collectRarity, int rarity) {
    if (isCollect && collectRarity >= 2) return "NewCardBoxNotiffiction/newCardFrameBig_collection_" + std::to_string(collectRarity);
    return "NewCardBoxNotiffiction/newCardFrameBig_" + std::to_string(rarity);
}

void ShowLevelStars(engine::GameObject* levelParent, const std::string& cardId) {
    if (levelParent == nullptr) return;
    // Starts as the card's own id, so a card for which IsExtraCard writes no origin is looked up
    // under its own level.
    std::string origin = cardId;
    config::ConfigHelper::IsExtraCard(cardId, origin);
    const auto& cards = UIUtils::Account().data().newCardPackageData;
    const int level = cards ? cards->GetCardLevel(origin) : -1;
    // The index is cast to int because level can be -1: in an unsigned comparison -1 would become
    // the largest value and light every star. With level 2 and five children, children 0 and 1
    // show and 2 to 4 are hidden.
    for (std::size_t i = 0; i < levelParent->ChildCount(); ++i) levelParent->Child(i).SetActive(static_cast<int>(i) < level);
    levelParent->SetActive(true);
}

void FillBigCard(const std::string& cardId, const BigCardWidgets& w) {
    // Both rows are read before any widget is written, so a missing row throws with the view still
    // unchanged. The card row is needed even when the caller passes no name widget.
    const auto card = config::CardConfig::Current().Get(cardId);
    const auto package = config::NewCardPackageConfig::Current().Get(cardId);
    const int rarity = package->Rarity;
    if (w.icon) w.icon->sprite = SpriteManager::LoadSpriteForce(package->UISpriteBig);
    if (w.type) {
        // Unlike the card and package rows, a missing type row is tolerated: the type image then
        // keeps the sprite it had, which in a reused view is the previous card's.
        if (const auto type = config::NewCardTypeConfig::Current().TryGet(package->NewCardTypeConfig)) {
            w.type->sprite = SpriteManager::LoadSpriteForce(type->CardBackSprite);
        }
    }
    if (w.rarity) w.rarity->sprite = SpriteManager::LoadSpriteForce(CardFrameSprite(package->IsCollect && rarity > 1, rarity, rarity));
    if (w.name) {
        w.name->color = UIUtils::GetGameItemColor(rarity);
        w.name->text = core::Utils::GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(card->Name_I2Localize));
    }
}

// Falls through to translating the row name itself when the table isn't loaded, the row is
// missing, or its term list is null or empty; the emptiness test is what makes front() valid.
std::string BaseTerm(std::string_view rowName) {
    if (const auto& table = config::BaseI2LocalizeConfig::Instance()) {
        if (const auto row = table->TryGet(std::string(rowName)); row && row->value1_I2Localize && !row->value1_I2Localize->empty())
            return core::Utils::GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm(row->value1_I2Localize->front()));
    }
    return core::Utils::GetTranslationSafely(rowName);
}

// The new size and the hidden frame stay on the widgets, so a place that later shows an ordinary
// card has to set both again. A null frame is allowed.
void DrawComboIcon(const config::CardComboConfig::Row& row, engine::Image& icon, engine::Image* frame) {
    icon.sprite = SpriteManager::LoadSpriteForce(row.IconSpritePath);
    if (auto* rect = icon.GetGameObject().GetComponent<engine::RectTransform>()) rect->sizeDelta = {104.0f, 104.0f};
    if (frame) frame->GetGameObject().SetActive(false);
}

std::shared_ptr<engine::Sequence> BlinkGroup(engine::CanvasGroup& group, float half) {
    // The closures hold a Ref and test it on each access instead of keeping the raw reference,
    // because the endless sequence can outlive the canvas group. Once the group is gone the getter
    // answers 1 and the setter does nothing.
    engine::Ref<engine::CanvasGroup> g(&group);
    auto alive = [g] { return static_cast<bool>(g); };
    auto get = [g] { return g ? g->alpha : 1.0f; };
    auto set = [g](float a) {
        if (g) g->alpha = a;
    };
    auto blink = engine::Tweens::MakeSequence();
    blink->Append(engine::Tweens::To<float>(get, set, 0.3f, half, alive));
    blink->Append(engine::Tweens::To<float>(get, set, 1.0f, half, alive));
    // Two steps of `half` seconds make one loop, so the default of 1 second gives a 2 second
    // blink. The second step ends at alpha 1, which assumes the group started fully opaque.
    blink->SetLoops(-1);
    return blink;
}

void ShowElement(engine::Component& panel) {
    auto* popup = panel.GetComponent<engine::Popup>();
    if (popup != nullptr && !popup->IsVisible()) popup->Show();
}

namespace {

// Null when no popup is cached under the path or its data isn't this panel. A cached popup may be
// hidden, so a result here doesn't mean that the box is on screen.
NewCardMagicBoxNotification* CachedMagicBox() {
    engine::Popup* popup = UINotificationUtil::Cached(NewCardMagicBoxNotification::kPath);
    return popup ? popup->DataAs<NewCardMagicBoxNotification>() : nullptr;
}

}  // namespace

std::unique_ptr<ComboCardItem> MakeComboCardItem(engine::GameObject& go, const config::CardComboConfigRow& row, int index,
                                                 std::function<void()> onClick) {
    auto item = std::make_unique<ComboCardItem>();
    // The item refers to the cell and its parts without owning them. The click handler is moved
    // into the button and not kept in the item, so whatever onClick captures must stay valid for
    // as long as the button can be clicked.
    item->go = &go;
    item->icon = &ui::FindChild<engine::Image>("ComboCardItem", go, "Icon");
    item->light = &ui::FindChild("ComboCardItem", go, "Light");
    item->combocardid = row.ID;
    item->index = index;
    item->icon->sprite = SpriteManager::LoadSpriteForce(row.IconSpritePath);
    item->light->SetActive(false);
    ComponentOrThrow<engine::Button>(go).onClick.Connect(std::move(onClick));
    return item;
}

// The hooks are plain assignments, so a second call replaces each with an equal one instead of
// stacking handlers.
void RegisterCardPanels() {
    // The lobby's new-year money counter changed: an open summon panel shows the new stone count.
    UIGame::refreshSummonStone = [] {
        if (auto* summon = UIPanelManager::GetPanel<SummonCardNotification>()) summon->RefreshSummonStone();
    };
    UIChat::onCardBoxClick = [](int activations) { ShowNewCardActivationNotification(activations); };
    UIChat::onBackpackClick = [](battle::PropertyHolder* remembered) {
        auto& holder = CardRunServices::Get().statusHolder;
        // The holder from the run services wins; the one the chat bar remembered is used when the
        // service is unset or returns null.
        battle::PropertyHolder* shown = holder ? holder() : nullptr;
        ShowNewBackPackNotification(shown != nullptr ? shown : remembered);
    };
    UIChat::refreshBackpack = [](battle::PropertyHolder& holder) {
        auto* backpack = UIPanelManager::GetPanel<NewBackPackNotification>();
        // False tells the chat bar that no backpack panel was there to refresh.
        if (backpack == nullptr) return false;
        backpack->RefreshGridData(&holder);
        return true;
    };
    // The local character received an activated card: the popup's count falls.
    match::MatchEquipmentServices::onCardActivated = [](battle::PropertyHolder& holder) {
        if (NewCardActivationNotification::Instance) NewCardActivationNotification::Instance->OnActiveViewClose(&holder);
    };
    // The single card view acts on the in-level magic box when one was opened in this scene.
    NewCardActiveNotification::onMagicBoxCount = [](int count) {
        if (auto* box = CachedMagicBox()) box->UpdateCardAction(count);
    };
    NewCardActiveNotification::closeMagicBox = [] {
        if (auto* box = CachedMagicBox()) box->OnClickClose();
    };
    // The run's card reward replaces the magic box (and its single card view), else the backpack.
    run::CardRewardNotification::closeReplacedPanels = [] {
        // Being cached isn't enough here: a hidden popup counts as absent, so that a magic box
        // closed earlier doesn't keep the backpack branch from running.
        auto shown = [](std::string_view path) {
            engine::Popup* popup = UINotificationUtil::Cached(path);
            return popup != nullptr && popup->IsVisible() ? popup : nullptr;
        };
        if (engine::Popup* box = shown(NewCardMagicBoxNotification::kPath)) {
            // The single card view is hidden just when the magic box is visible too; on its own it
            // stays open. The box is then closed through its panel's OnClickClose, the same path
            // closeMagicBox uses, whereas the single view and the backpack are hidden directly.
            if (engine::Popup* single = shown(NewCardActiveNotification::kPath)) single->Hide();
            if (auto* panel = box->DataAs<NewCardMagicBoxNotification>()) panel->OnClickClose();
        } else if (engine::Popup* backpack = shown(NewBackPackNotification::kPath)) {
            backpack->Hide();
        }
    };
    // TypeOf is called for its effect on the global registry and its result is dropped. A new
    // component class named by a card template needs its own line here.
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<NewCardActivationNotification>();
    r.TypeOf<NewCardActiveNotification>();
    r.TypeOf<NewBackPackNotification>();
    r.TypeOf<CardcombinationNotification>();
    r.TypeOf<SummonCardNotification>();
    r.TypeOf<SummonCardpoolNotification>();
    r.TypeOf<SummonrewardNotification>();
    r.TypeOf<CardMagicBoxNotification>();
    r.TypeOf<NewCardPackageEditorSortNotification>();
    r.TypeOf<NewCardPackageEditorSubPanel>();
    r.TypeOf<NewCardBoxNotification>();
    r.TypeOf<NewCombinationDrawingNotification>();
    r.TypeOf<NewCardMagicBoxNotification>();
    r.TypeOf<NewCardPackageNotification>();
    r.TypeOf<ScrollPanel>();
}

}  // namespace ui::cards
