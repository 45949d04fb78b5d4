// Item icons, tips and card widgets by item type code: the slot drawing every reward list, shop,
// gift pack and goods slot shares.

#include <cmath>
#include <stdexcept>
#include <string>

#include "config/tables/BirthAndEesurrectionEffectConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/NewCardTypeConfig.h"
#include "config/tables/NewTreasureConfig.h"
#include "config/tables/PetConfig.h"
#include "config/tables/PlayerHeadConfig.h"
#include "config/tables/PlayerHeadFrameConfig.h"
#include "config/tables/ShipBodyEffectConfig.h"
#include "config/tables/SkinConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/rules/PlayerNewCardPackageData.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/widgets/SpriteManager.h"

namespace ui::UIUtils {

namespace {

using core::Utils::GetTranslationSafely;

// Two decimals, ties to the even digit.
float Round2(float v) { return static_cast<float>(std::nearbyint(static_cast<double>(v) * 100.0) / 100.0); }

// Null when the object has no RectTransform; callers test for it before sizing.
engine::RectTransform* RectOf(engine::Component& c) { return c.GetGameObject().GetComponent<engine::RectTransform>(); }

engine::Transform& TransformOf(engine::Component& c) { return c.GetGameObject().GetTransform(); }

void SetScale(engine::Component& c, float x, float y) { TransformOf(c).SetLocalScale({x, y, 0.0f}); }

// Moves the image to (its x, y, 0).
void SetY(engine::Component& c, float y) {
    engine::Transform& t = TransformOf(c);
    t.SetLocalPosition({t.LocalPosition().x, y, 0.0f});
}

// Copies the icon's local x, so the two line up only as far as their parents do. The y is
// absolute, not an offset from the icon.
void PlaceAtIconX(engine::Component& c, const engine::Component& icon, float y) {
    TransformOf(c).SetLocalPosition({icon.GetGameObject().GetTransform().LocalPosition().x, y, 0.0f});
}

void SetActive(engine::Component& c, bool on) { c.GetGameObject().SetActive(on); }

// The term of a cell, untranslated: its callers translate later. Named apart from the
// translating helpers of the reward popups, which share its unity unit and namespace.
template <class Table>
std::string TermKey(std::string_view cell) {
    // Gives the localisation key, not the displayed text.
    return Table::GetI2LocalizeTerm(cell);
}

// The icon of a material by its scope, for the normal (0) and the shop (2) slot.
void MaterialIcon(int type, engine::Image& iconImage, int m, engine::Vector2 off) {
    const auto& row = *config::MaterialConfig::Current().Get(type);
    // The shop slot has one sprite for all materials and is fitted by the caller's factor; the
    // choice by scope below is for the normal slot alone.
    if (m == 2) return SetSpriteRect(row.UIShopSprite, iconImage, off);
    if (m != 0) return;
    // At kind 0 the scope decides sprite and scale: money takes the big sprite, factors and types
    // without a scope the shop sprite, sigils the shop sprite enlarged to 1.2, and the rest the
    // small one.
    switch (GetBaseSetting(type)) {
        case BaseSettingEnum::MoneyIconTypeScope: return SetSpriteRect(row.UISpritePathBig, iconImage, {1, 1});
        case BaseSettingEnum::FactorIconTypeScope:
        case BaseSettingEnum::Null: return SetSpriteRect(row.UIShopSprite, iconImage, {1, 1});
        case BaseSettingEnum::SigilIconTypeScope: return SetSpriteRect(row.UIShopSprite, iconImage, {1.2f, 1.2f});
        default: return SetSpriteRect(row.UISpritePathSmall, iconImage, {1, 1});
    }
}

// Slot kinds 0 and 2 draw; any other skips the kind-dependent steps.
bool Draws(int m) { return m == 0 || m == 2; }

}  // namespace

// The whole text must be one int. "12" gives 12; "12a" stops after two of three characters and
// gives nothing; a number too large for int makes stoi throw, which also ends as nothing. Leading
// blanks and a sign are accepted, as stoi does.
std::optional<int> ParseBoxId(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::size_t used = 0;
    try {
        const int v = std::stoi(text, &used, 10);
        if (used != text.size()) return std::nullopt;
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Gives the factor that grows a 34-unit icon to its parent less a margin of 13. With a target of
// 34 by 34, a parent of 81 by 81 gives (81 - 13) / 34 = 2. Without a parent or its RectTransform
// the size counts as 0, and the absolute value makes that 13 / 34, rounded to 0.38, rather than a
// negative scale that would mirror the icon.
engine::Vector2 GetSizeOffset(engine::Image& iconImg, engine::Vector2 targetSize) {
    engine::Vector2 size{};
    if (engine::GameObject* parent = iconImg.GetGameObject().Parent()) {
        if (auto* rect = parent->GetComponent<engine::RectTransform>()) {
            size = rect->Size();
            // Before the first layout pass the rectangle is its authored size.
            if (size.x == 0.0f && size.y == 0.0f) size = rect->sizeDelta;
        }
    }
    return {Round2(std::fabs(size.x - 13.0f) / targetSize.x), Round2(std::fabs(size.y - 13.0f) / targetSize.x)};
}

// Sizes the rectangle to the sprite's pixels, then scales each axis to 34 units times vector. A 68
// by 50 sprite with {1, 1} gets the scales 0.5 and 0.68 and is drawn 34 by 34, so a sprite that is
// not square is stretched to a square.
void SetSpriteRect(const std::string& Path, engine::Image& image, engine::Vector2 vector) {
    image.sprite = Path.empty() ? nullptr : SpriteManager::LoadSpriteForce(Path);
    if (!image.sprite) return;  // nothing to size by: the image stays without sprite
    const engine::RectInt r = image.sprite->Rect();
    // Returns before the divisions by width and height; the new sprite stays on, with the old size
    // and scale.
    if (r.width <= 0 || r.height <= 0) return;
    if (auto* rect = RectOf(image)) rect->sizeDelta = {static_cast<float>(r.width), static_cast<float>(r.height)};
    SetScale(image, vector.x * Round2(34.0f / static_cast<float>(r.width)), vector.y * Round2(34.0f / static_cast<float>(r.height)));
}

// Copies the icon's present scale, so it has to run after the icon was scaled. Without a path the
// sprite is cleared and only the scale is carried over.
void SetFrameAndCardRaritySpriteRect(engine::Image& iconImage, engine::Image& image, const std::optional<std::string>& Path) {
    image.sprite = Path ? SpriteManager::LoadSpriteForce(*Path) : nullptr;
    if (image.sprite) image.SetNativeSize();
    TransformOf(image).SetLocalScale(TransformOf(iconImage).LocalScale());
}

// Draws one item in three stages: defaults for the frame and the rarity image, a case by type that
// loads the row and places the icon, and a common end that sets the icon's y and the count. Slots
// are filled repeatedly, so a new case must set the active state of headIconBg itself; the
// defaults do not touch it.
void SetItemIcon(const std::string& config, int type, engine::Image& headIconBg, engine::Image& iconImage, int num,
                 engine::Image& cardRarityImg, engine::Text& numTxt, int materialIconPath) {
    // The slot kind, in spite of the parameter's name: 0 is the normal slot, 2 the shop slot.
    const int m = materialIconPath;
    // Hidden up front because just the card case shows it again; otherwise a slot that held a card
    // would keep its rarity frame over the next item.
    SetActive(cardRarityImg, false);
    headIconBg.sprite = SpriteManager::LoadSpriteForce("HuntingInfoNotification/headFrameBig_action");
    if (headIconBg.sprite) headIconBg.SetNativeSize();
    SetScale(headIconBg, 0.35f, 0.35f);
    // Measured once from the icon's parent, which the cases below do not resize.
    const engine::Vector2 off = GetSizeOffset(iconImage, {34, 34});
    // Cleared by the cases that settle the icon's height themselves, since the common end would
    // put it back to 0.
    bool reset = true;
    switch (type) {
        case 7: {
            SetActive(headIconBg, false);
            SetActive(cardRarityImg, true);
            const auto& package = *config::NewCardPackageConfig::Current().Get(config);
            if (Draws(m)) {
                // The icon is scaled first because the next call copies its scale to the rarity
                // image.
                SetSpriteRect(package.UISpriteBig, iconImage, m == 0 ? engine::Vector2{0.9f, 0.9f} : engine::Vector2{0.8f * off.x, 0.8f * off.y});
                // Passes no path, so this clears the rarity sprite and takes over the scale; the
                // sprite itself is loaded after this block, for every slot kind.
                SetFrameAndCardRaritySpriteRect(iconImage, cardRarityImg, std::nullopt);
            }
            const std::string frame = package.IsCollect ? "NewCardBoxNotiffiction/newCardFrameBig_collection_"
                                                        : "NewCardBoxNotiffiction/newCardFrameBig_";
            // The rarity number completes the sprite name: a collection card of rarity 3 uses
            // "newCardFrameBig_collection_3".
            cardRarityImg.sprite = SpriteManager::LoadSpriteForce(frame + std::to_string(package.Rarity));
            break;
        }
        case 8: {
            SetActive(headIconBg, true);
            const auto& row = *config::SkinConfig::Current().Get(config);
            // Here the row id itself is handed over with skin 0, while type 9 below first splits
            // the id into a character name and a skin number.
            HeadIconUtil::SetHeadIcon(iconImage, row.ID, 0, "CommonUI", std::nullopt, false);
            if (m == 0) {
                SetScale(iconImage, 0.35f, 0.35f);
                SetScale(headIconBg, 0.35f, 0.35f);
                PlaceAtIconX(headIconBg, iconImage, -3);
            } else if (m == 2) {
                SetScale(iconImage, 0.65f, 0.65f);
                SetScale(headIconBg, 0.65f, 0.65f);
                PlaceAtIconX(headIconBg, iconImage, -9);
            }
            break;
        }
        case 9: {
            SetActive(headIconBg, true);
            const auto& row = *config::SkinConfig::Current().Get(config);
            std::optional<std::string> name;
            int skin = 0;
            // Fills name and skin through its reference parameters; a name left unset goes on as
            // an empty string.
            player::UserDataManager::GetCharacterNameAndSkinId(row.ID, name, skin);
            const SpritePtr frame = SpriteManager::LoadSpriteForce("CommonUI/headBig_04");
            iconImage.sprite = frame;
            HeadIconUtil::SetHeadIcon(iconImage, name.value_or(""), skin, "CommonUI", std::nullopt, false);
            // The rectangle takes its size from the headBig_04 frame, whatever portrait was set in
            // between, so portraits of different sizes fill the same area.
            if (frame) {
                if (auto* rect = RectOf(iconImage)) rect->sizeDelta = {static_cast<float>(frame->Rect().width), static_cast<float>(frame->Rect().height)};
            }
            // Measured against the portrait's 188 units instead of 34: a parent 201 wide gives
            // (201 - 13) / 188 = 1, so the shop slot's horizontal scale becomes 1.5.
            const engine::Vector2 off9 = GetSizeOffset(iconImage, {188, 172});
            if (m == 0) {
                SetScale(iconImage, 0.35f, 0.35f);
                SetScale(headIconBg, 0.35f, 0.35f);
                PlaceAtIconX(headIconBg, iconImage, -3);
            } else if (m == 2) {
                SetScale(iconImage, 1.5f * off9.x, 1.5f * off9.y);
                SetScale(headIconBg, 1.5f * off9.x, 1.5f * off9.y);
                PlaceAtIconX(headIconBg, iconImage, -11);
            }
            // Raised for all slot kinds, which is why the common reset to 0 is switched off. The
            // background was placed by the icon's x alone, so this later move does not shift it.
            SetY(iconImage, 7);
            reset = false;
            break;
        }
        case 21: {
            SetActive(headIconBg, false);
            const auto row = config::ShipBodyEffectConfig::Current().TryGet(config);
            if (!row) throw std::out_of_range("ShipBodyEffectConfig " + config + " 找不到");
            // The normal slot keeps the plain 34-unit size; the shop slot grows the icon to its
            // parent.
            if (Draws(m)) SetSpriteRect(row->ShipEffectUISpritePath, iconImage, m == 0 ? engine::Vector2{1, 1} : off);
            break;
        }
        case 22: {
            SetActive(headIconBg, false);
            const auto& row = *config::BirthAndEesurrectionEffectConfig::Current().Get(config);
            // Unlike type 21, the fitted factor applies to the normal slot as well.
            if (Draws(m)) SetSpriteRect(row.EffectUiSpritePath, iconImage, off);
            break;
        }
        case 24: {
            SetActive(headIconBg, true);
            // Set before the check of the slot kind, so for a kind that does not draw, the icon's
            // y stays as it was.
            reset = false;
            if (!Draws(m)) break;
            const auto& row = *config::PlayerHeadConfig::Current().Get(config);
            SetSpriteRect(row.SpritePath, iconImage, {1, 1});
            // Swaps the default big frame for the small one and replaces its 0.35 scale with the
            // icon's, so it must follow SetSpriteRect.
            SetFrameAndCardRaritySpriteRect(iconImage, headIconBg, std::string("CommonUI/headFrameSmall"));
            SetY(iconImage, 0);
            if (m == 2) PlaceAtIconX(headIconBg, iconImage, -9);
            break;
        }
        case 25: {
            SetActive(headIconBg, false);
            const auto& row = *config::PlayerHeadFrameConfig::Current().Get(config);
            if (Draws(m)) SetSpriteRect(row.SpritePath, iconImage, m == 0 ? engine::Vector2{1, 1} : off);
            break;
        }
        case 28: {
            SetActive(headIconBg, false);
            const auto& row = *config::PetConfig::Current().Get(config);
            if (Draws(m)) SetSpriteRect(row.HeadPath, iconImage, m == 0 ? engine::Vector2{1, 1} : off);
            break;
        }
        case 30: {
            // A box is drawn as its first display item by a nested call, which settles the icon's
            // y itself. Resetting it again here would undo, for example, the height of 7 that type
            // 9 sets.
            reset = false;
            const std::optional<int> boxId = ParseBoxId(config);
            // An id that is no number is logged, not thrown: the slot keeps its former icon, and
            // the count below is still written.
            if (!boxId) {
                engine::Logger::Error(core::Format("宝箱ID{0}转换Int失败", config));
                break;
            }
            const auto& box = *config::NewTreasureConfig::Current().Get(*boxId);
            // Both lists need at least one entry, because index 0 of each is read below.
            if (!box.ForUIType || box.ForUIType->empty() || !box.ForUINum || box.ForUINum->empty()) {
                throw std::out_of_range("NewTreasureConfig " + config + " has no display item");
            }
            const int shown = (*box.ForUINum)[0];
            numTxt.text = std::to_string(shown);
            // The nested call gets an empty config, so the display type should be one that needs
            // no row id, such as a material. Nesting ends after one level: a display type of 30
            // would fail to parse the empty id and be logged.
            SetItemIcon("", (*box.ForUIType)[0], headIconBg, iconImage, shown, cardRarityImg, numTxt, m);
            break;
        }
        default:
            // Types without a case of their own are taken as materials, with the type code as the
            // row key and no frame behind the icon.
            SetActive(headIconBg, false);
            MaterialIcon(type, iconImage, m, off);
            break;
    }
    if (reset) SetY(iconImage, 0);
    // Runs last for boxes too, so num as passed to the outer call replaces the count the nested
    // call wrote. 3 shows "3"; 1, 0 and negative numbers show nothing.
    numTxt.text = num >= 2 ? std::to_string(num) : std::string();
}

namespace {

// The two strings of a tips bubble. They are normally localisation keys, though some cases put
// finished text in them.
struct TipsKeys {
    std::string text, title;
};

TipsKeys MaterialTips(int type) {
    const auto& row = *config::MaterialConfig::Current().Get(type);
    return {TermKey<config::MaterialConfig>(row.Introduction_I2Localize), TermKey<config::MaterialConfig>(row.Name_I2Localize)};
}

// A reward box has no material row: its tips are a placeholder while its row exists.
TipsKeys BoxTips(const std::string& config) {
    // An id that is no number leaves both strings empty, without a log entry or an exception.
    TipsKeys keys;
    if (const std::optional<int> id = ParseBoxId(config)) {
        (void)config::NewTreasureConfig::Current().Get(*id);
        keys = {"暂时没写", "暂时没写"};
    }
    return keys;
}

// The one place that sets the bubble's anchor and alignment, so tips from both functions below
// open alike. The text goes in before the alignment and the title after it.
void TipsAt(engine::Button& btn, const TipsKeys& keys) {
    FastSetTipsBtn(btn, keys.text, static_cast<int>(TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp),
                   static_cast<int>(TipsInit::Align::TipsRightAndTargetLeft), keys.title);
}

}  // namespace

// Sets only the button's tips; no icon is drawn here. It differs from SetItemTipsBtn in needing a
// config and in its sources: a card's text comes from the card row, skins have their own case, and
// types 24 and 25 fall through to the material row.
void SetRewardItemIcon(const std::string& config, int type, engine::Button& Btn) {
    TipsKeys keys;
    switch (type) {
        case 7: {
            const auto& card = *config::CardConfig::Current().Get(config);
            (void)config::NewCardPackageConfig::Current().Get(config);
            keys = {TermKey<config::CardConfig>(card.Introduction_I2Localize), TermKey<config::CardConfig>(card.Name_I2Localize)};
            break;
        }
        case 8:
        case 9: {
            // A skin's name serves as both text and title, as do the names in cases 21 and 22.
            const std::string name = TermKey<config::SkinConfig>(config::SkinConfig::Current().Get(config)->Name_I2Localize);
            keys = {name, name};
            break;
        }
        case 21: {
            const auto row = config::ShipBodyEffectConfig::Current().TryGet(config);
            if (!row) throw std::out_of_range("ShipBodyEffectConfig " + config + " 找不到");
            const std::string name = TermKey<config::ShipBodyEffectConfig>(row->ShipBodyName_I2Localize);
            keys = {name, name};
            break;
        }
        case 22: {
            const std::string name = TermKey<config::BirthAndEesurrectionEffectConfig>(
                config::BirthAndEesurrectionEffectConfig::Current().Get(config)->EffectName_I2Localize);
            keys = {name, name};
            break;
        }
        case 30: keys = BoxTips(config); break;
        default: keys = MaterialTips(type); break;
    }
    TipsAt(Btn, keys);
}

void SetItemTipsBtn(engine::Button& clickBtn, int Type, const std::optional<std::string>& config) {
    TipsKeys keys;
    // Without an id no item row can be looked up, so even a card or head type is described by the
    // material row of its type code.
    if (!config) {
        keys = MaterialTips(Type);
        return TipsAt(clickBtn, keys);
    }
    const std::string& id = *config;
    switch (Type) {
        case 7: {
            const auto& card = *config::CardConfig::Current().Get(id);
            const auto package = config::NewCardPackageConfig::Current().TryGet(id);
            // Checked by hand so that the exception names the table and the id.
            if (!package) throw std::out_of_range("NewCardPackageConfig " + id + " 找不到");
            // The text comes from the package row and the title from the card row, so a card needs
            // an entry in both tables under the same id.
            keys = {TermKey<config::NewCardPackageConfig>(package->CardExplanation_I2Localize), TermKey<config::CardConfig>(card.Name_I2Localize)};
            break;
        }
        case 21: {
            const auto row = config::ShipBodyEffectConfig::Current().TryGet(id);
            if (!row) throw std::out_of_range("ShipBodyEffectConfig " + id + " 找不到");
            // The effect's name is the text here, under a fixed title key shared by all effects of
            // this type.
            keys = {TermKey<config::ShipBodyEffectConfig>(row->ShipBodyName_I2Localize), "Adornment_ark"};
            break;
        }
        case 22: {
            const auto& effect = *config::BirthAndEesurrectionEffectConfig::Current().Get(id);
            // The text is the general one of material row 22, so that row must exist besides the
            // effect's own; only the title is specific to the effect.
            keys = {MaterialTips(22).text, TermKey<config::BirthAndEesurrectionEffectConfig>(effect.EffectName_I2Localize)};
            break;
        }
        case 24: {
            const auto row = config::PlayerHeadConfig::Current().TryGet(id);
            if (!row) throw std::out_of_range("PlayerHeadConfig " + id + " 找不到");
            // Already translated: the bubble's translation of a text without a term leaves it as it is.
            keys = {GetTranslationSafely(TermKey<config::PlayerHeadConfig>(row->Introduce_I2Localize)),
                    GetTranslationSafely(TermKey<config::PlayerHeadConfig>(row->Name_I2Localize))};
            break;
        }
        case 25: {
            const auto row = config::PlayerHeadFrameConfig::Current().TryGet(id);
            if (!row) throw std::out_of_range("PlayerHeadFrameConfig " + id + " 找不到");
            keys = {TermKey<config::PlayerHeadFrameConfig>(row->Introduce_I2Localize), TermKey<config::PlayerHeadFrameConfig>(row->Name_I2Localize)};
            break;
        }
        // A goods slot of a box (a rebate row's, a gift pack's) would otherwise ask the material
        // table for a row it never has, and its panel would not open.
        case 30: keys = BoxTips(id); break;
        // Includes skins (8 and 9) and pets (28): their config is ignored and the material row of
        // the type code describes them.
        default: keys = MaterialTips(Type); break;
    }
    TipsAt(clickBtn, keys);
}

// Fills a whole card widget: art, type back, rarity frame, coloured name and level stars. The
// background and star bar are not passed in but looked up from the icon's parent, so the icon must
// stay a direct child of the card's root for them to change.
void SetNewCardPackage(const std::string& cardId, engine::Image& iconImage, engine::Image& cardTypeImage,
                       engine::Image& cardRarityImage, engine::Text& nameText, engine::GameObject& levelParent, int level) {
    const auto& card = *config::CardConfig::Current().Get(cardId);
    const auto& package = *config::NewCardPackageConfig::Current().Get(cardId);
    // The type row is reached through the package row's column, not by the card id.
    const auto& cardType = *config::NewCardTypeConfig::Current().Get(package.NewCardTypeConfig);
    engine::Image* background = nullptr;
    engine::Image* starBar = nullptr;
    if (engine::GameObject* parent = iconImage.GetGameObject().Parent()) {
        background = parent->GetComponent<engine::Image>();
        // Looked up by object name: renaming "LevelParentObj" in a template would leave its star
        // bar with the authored sprite. Templates without it are accepted.
        if (engine::GameObject* bar = parent->Find("LevelParentObj")) starBar = bar->GetComponent<engine::Image>();
    }
    iconImage.sprite = SpriteManager::LoadSpriteForce(package.UISpriteBig);
    cardTypeImage.sprite = SpriteManager::LoadSpriteForce(cardType.CardBackSprite);
    // Either row can mark the card as a collection card, whereas SetItemIcon reads the package row
    // alone. The flag then selects frame, background and star bar together.
    const bool collect = card.IsCollect || package.IsCollect;
    const std::string rarity = std::to_string(package.Rarity);
    cardRarityImage.sprite = SpriteManager::LoadSpriteForce(
        (collect ? "NewCardBoxNotiffiction/newCardFrameBig_collection_" : "NewCardBoxNotiffiction/newCardFrameBig_") + rarity);
    if (background) {
        background->sprite = SpriteManager::LoadSpriteForce(collect ? "NewCardBoxNotiffiction/newCardBackNormal_collection"
                                                                    : "NewCardBoxNotiffiction/newCardBackNormal");
    }
    if (starBar) {
        starBar->sprite = SpriteManager::LoadSpriteForce(collect ? "NewCardBoxNotiffiction/newCardBackNormalStarBar_collection"
                                                                 : "NewCardBoxNotiffiction/newCardBackNormalStarBar");
    }
    nameText.text = GetTranslationSafely(TermKey<config::CardConfig>(card.Name_I2Localize));
    nameText.color = GetGameItemColor(package.Rarity);
    // -1 stands for the level the local account has for this card; pass a real level to show
    // another player's card or a preview.
    if (level == -1) level = Account().data().newCardPackageData->GetCardLevel(cardId);
    int i = 0;
    // Switches on the first level children and the rest off, so a reused widget loses its old
    // stars. Level 2 of five children lights two; 0 lights none, and a level above the number of
    // children lights all.
    for (engine::GameObject* child : levelParent.Children()) child->SetActive(i++ < level);
}

// Shows the local account's own frame; for another player, call the function below with that
// player's frame id.
void SetPlayerHeadFrame(engine::Image& frameImg) { SetPlayerHeadFrameNew(frameImg, Account().data().playerHeadFrame); }

// An unknown or empty-row id is no error: the image keeps its current sprite, which on a reused
// widget can be the previous player's frame.
void SetPlayerHeadFrameNew(engine::Image& frameImg, const std::string& frameId) {
    if (const auto row = config::PlayerHeadFrameConfig::Current().TryGet(frameId)) {
        frameImg.sprite = SpriteManager::LoadSpriteForce(row->SpritePath);
    }
}

}  // namespace ui::UIUtils
