#pragma once
// UIUtils: how every panel shows items, rarities, money, prices and times the same way. No
// state of its own: balances come from the account store (Account(), the process-wide one
// unless a test installs another), texts from the config tables and the translations.
// Main thread only.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
namespace player {
class UserDataManager;
class MyRoleData;
}  // namespace player
namespace battle {
class PropertyHolder;
}  // namespace battle
namespace config {
struct SkinConfigRow;
struct GoldConfigRow;
struct OpenTreasureItemConfigRow;
}  // namespace config

namespace ui::UIUtils {

// The account whose balances prices are measured against; null restores the process-wide one.
void SetAccount(player::UserDataManager* store);
player::UserDataManager& Account();
// The level of the account's card package with that id, -1 when it owns none.
int GetCardPackageLevel(const std::string& cardPackageId);

// ---- rarities ----
// The five rarities: 0 white "普通", 1 #43CFFF "稀有", 2 #FE5DFF "史诗", 3 #F7C323 "传说",
// 4 #D22527 "绝世". Another value is logged and shows black, or the untranslated "错误".
engine::Color GetGameItemColor(int rarity);
std::string GetGameItemColorStr(int rarity);
engine::Color GetOpenTreasureItemColor(int rarity, std::string& rarityStr);
// "RRGGBB" of a colour, upper case (rich-text colour tags).
std::string ColorHex(const engine::Color& c);

// The icon-type scope of a material id.
enum class BaseSettingEnum : int {
    ForgeIconTypeScope = 0,
    DrawingIconTypeScope = 1,
    MoneyIconTypeScope = 2,
    ActivityIconTypeScope = 3,
    BadgeIconTypeScope = 4,
    CardFrageIconTypeScope = 5,
    FactorIconTypeScope = 6,
    MaterialTypeForUIScope = 7,
    SigilIconTypeScope = 8,
    RenameCardTypeScope = 23,
    FactorFrageIconTypeScope = 100,
    PetBakeLevelIconTypeScope = 2098,
    Null = 2099,
};
std::string_view BaseSettingName(BaseSettingEnum scope);
// The first scope (in value order) whose BaseSettingConfig row "<name>" holds the id in its
// bounds Value3 [lo, hi]. Bounds written high to low are read negated; the row stays as loaded.
// A missing row or one with fewer than two bounds throws.
BaseSettingEnum GetBaseSetting(int type);
std::string GetPetSigilTypeName(int type);
// The rarity of an item (type code and config id); a row the tables lack throws.
int GetMaterialRarity(int type, const std::string& config);
// The item's kind label (rarity name and kind, from the "MaterialTypeName" texts) and its colour.
struct KindLabel {
    std::string text;
    engine::Color color = engine::Color::White();
    bool written = false;  // false: the label is left as it was
};
KindLabel MaterialKindLabel(const std::string& config, int type);
void SetMaterialColorByRarity(const std::string& config, int type, engine::Text& text);
// A reward box's id from its decimal text; none for another text.
std::optional<int> ParseBoxId(const std::string& text);
// The material a reward box (its id as decimal text) is shown as: its first display entry. A box
// the table lacks, or one without display entries, throws.
int FirstUIType(const std::string& boxId);
// The item's translated name and its rarity.
std::pair<std::string, int> ItemNameAndRarity(const std::string& config, int type);
void SetItemName(const std::string& config, int type, engine::Text& nameTxt, bool isColor);

// ---- item icons ----
// The slot kind of SetItemIcon: 0 a normal slot, 2 a shop slot; any other skips the drawing
// that depends on the kind.
// Draws an item (type code and config id) into a slot: the head frame behind a head picture,
// the icon, the card rarity frame and the count (shown from 2). A config id its table lacks
// throws; an unparsable reward box id is logged and only the count is written.
void SetItemIcon(const std::string& config, int type, engine::Image& headIconBg, engine::Image& iconImage, int num,
                 engine::Image& cardRarityImg, engine::Text& numTxt, int materialIconPath);
// Holding the button shows the item's tips bubble: the reward lists' texts, and the goods slots'
// (which take the material's texts when the slot has no config id).
void SetRewardItemIcon(const std::string& config, int type, engine::Button& Btn);
void SetItemTipsBtn(engine::Button& clickBtn, int Type, const std::optional<std::string>& config);
// A card widget: picture, card back, rarity frame, name, and one star per level (-1: the
// player's level of that card).
void SetNewCardPackage(const std::string& cardId, engine::Image& iconImage, engine::Image& cardTypeImage,
                       engine::Image& cardRarityImage, engine::Text& nameText, engine::GameObject& levelParent, int level);
// The account's head frame, or a given one; an unknown frame keeps the image's sprite.
void SetPlayerHeadFrame(engine::Image& frameImg);
void SetPlayerHeadFrameNew(engine::Image& frameImg, const std::string& frameId);
// Sizing: the icon parent's size less 13 over the target's width (both components), in
// hundredths; an icon drawn at 34 x 34 units times the vector; a frame at its native size
// with the icon's scale.
engine::Vector2 GetSizeOffset(engine::Image& iconImg, engine::Vector2 targetSize);
void SetSpriteRect(const std::string& Path, engine::Image& image, engine::Vector2 vector);
void SetFrameAndCardRaritySpriteRect(engine::Image& iconImage, engine::Image& image, const std::optional<std::string>& Path);

// ---- run items ----
// The translated kind of an in-run item: 1 weapon, 2 gold by its GoldConfig row's money kind,
// 3 card, 4 skill, 5 potion. Another type, or a gold row of another kind, throws
// std::invalid_argument; a gold id the table lacks throws in the lookup.
std::string GetGameItemTypeName(int type, const std::string& config);
// Fills a run item's card from its in-run type (1 to 7) and config id ("<weapon>^<skin>" for a
// weapon in a skin): icon (sized to its sprite, 60 x 60 without one), background, rarity frame
// (raritySpritePath + rarity), name in the rarity colour, introduction and rarity name; every
// widget but itemImage may be absent. With a button, holding it shows the item's name and
// introduction in the tips bubble at the icon (after btnExtraDownAction) and releasing hides it
// (after btnExtraUpAction); a second set-up replaces the first. A type outside 1 to 7 throws
// before anything is drawn.
void SetGameUIItem(int type, const std::string& config, engine::Button* btn, engine::Image& itemImage,
                   engine::Image* itemBgImage, engine::Image* rarityImage, engine::Text* nameText,
                   engine::Text* introduceText, engine::Text* rarityText, const std::string& raritySpritePath,
                   const std::string& bgSpritePath, int tipsAndTargetAnchorPoint, int align,
                   std::function<void()> btnExtraDownAction = nullptr, std::function<void()> btnExtraUpAction = nullptr);
// "<color=#RRGGBB><kind>*<amount></color>" of a gold row, in its money kind's colour; a row of
// another kind throws std::invalid_argument.
std::string GetGoldNameNum(const config::GoldConfigRow& goldRow);

// ---- money ----
// The colour of a money type's name: its SpecialColor (0xRRGGBB) or, without one, its rarity's.
engine::Color GetMoneyColorNew(int moneyType);
// "<held>/<cost>": the held amount red (FF050B) when short of the cost, else gold (F7C323); the
// cost in the money's colour, or white.
std::string MoneyCostTextNew(int moneyType, int costNum, bool needSetMoneyColor);
void SetMoneyCostTextNew(engine::Text& text, int moneyType, int costNum, bool needSetMoneyColor);
std::string MoneyCostTextNew1(int moneyType, int costNum, bool needSetMoneyColor);
void SetMoneyCostTextNew1(engine::Text& text, int moneyType, int costNum, bool needSetMoneyColor);
// The older fixed icons of money types 0 to 6: "CommonUI/" + the current sprite's name up to its
// last '_' + the type ("moneyIcon_" for an image without a sprite); another type is logged and
// the image kept.
void SetMoneySprite(engine::Image& moneyImage, int moneyType);
// The icon, and the amount as decimal text or put in for "{0}" of numFormat.
void SetCostNum(engine::Image& image, engine::Text& text, int type, int num, std::string_view numFormat = {});
// The translated fixed name of money types 0 to 6 in the older colour table; another type is
// logged and the text kept.
void SetMoneyTextAndColor(engine::Text& text, int moneyType);
// The MaterialConfig row's translated name in GetMoneyColorNew's colour.
void SetMoneyTextNameAndColorNew(engine::Text& text, int moneyType);
// The money type's MaterialConfig sprite: UISpritePathSmall for spriteType 0, else
// UISpritePathBig (a missing row throws). The form with a tips anchor and alignment also puts
// the material's name and introduction on the image's button as press-and-hold tips.
void SetMoneySpriteNew(engine::Image& image, int moneyType, int spriteType);
void SetMoneySpriteNew(engine::Image& image, int moneyType, int spriteType, int tipsAndTargetAnchorPoint, int align);
// The translated "<name>不足" toast; a type without name is logged and shows nothing.
void ShowToastMoneyNotEnough(int moneyType);
bool ShowToastIfEnoughToBuy(int moneyType, int money);
void ShowToastToBuy(int moneyType, int money, std::function<void()> onConfirm);
// One confirm dialog listing every cost; on confirm the balances are checked again (they may
// have fallen since the dialog opened) and onConfirm runs only when every cost is held.
void ShowMoreToastToBuy(const std::vector<int>& moneyType, const std::vector<int>& money, std::function<void()> onConfirm);
// The price of a skin: the entry of its price list for how many other characters already own
// the skin of that number; nextPrice the one after, or 0.
int GetSkinPrice(const std::vector<std::shared_ptr<player::MyRoleData>>& roles, const config::SkinConfigRow& row,
                 int& nextPrice);
std::string GetSkinPriceText(const std::vector<std::shared_ptr<player::MyRoleData>>& roles, const config::SkinConfigRow& row);

// ---- rewards ----
// The reveal rows of a reward bundle the server granted (three parallel lists), or none for a
// malformed bundle (a list absent or the lists of unequal length: logged). A reward whose row
// the tables lack is logged and kept as an empty row. The account is not touched: the store
// mirrors what the server granted, from the reply its own request waits for.
std::optional<std::vector<std::shared_ptr<config::OpenTreasureItemConfigRow>>> RewardRows(
    const std::optional<std::vector<int32_t>>& types, const std::optional<std::vector<std::optional<std::string>>>& configs,
    const std::optional<std::vector<int32_t>>& nums);
// Reveals a granted bundle (when isDontOpenTreasureView): the chest of BoxID (none below 1)
// and the reward rows. An empty or malformed bundle opens nothing. Returns whether the bundle
// was accepted.
bool NewOpenBox(int BoxID, const std::optional<std::vector<int32_t>>& Itemtype,
                const std::optional<std::vector<std::optional<std::string>>>& Itemconfig,
                const std::optional<std::vector<int32_t>>& Itemnum, bool isDontPlayOpenTreasureAnimation,
                bool isDontOpenTreasureView);
// A reward row drawn into a head frame, a head and an icon: diamonds and crystal (types 0 and 6)
// as chests of the row's rarity, a skin (1) or character (2) as its head, an unlock item (3) as
// its own sprite; another type is logged.
void SetOpenTreasureItemImage(const config::OpenTreasureItemConfigRow& row, engine::Image& headBgImage, engine::Image& headIconImage,
                              engine::Image& otherImage);
// The display type of a reward box granted unopened, in the reveal records built by code: it
// keeps the item type code, since no display type of the item tables stands for a box.
inline constexpr int kBoxRewardType = 30;
// The display name of a reward row and its kind; diamonNum -1 takes the row's own count.
std::string GetOpenTreasureItemName(const config::OpenTreasureItemConfigRow& row, std::string& typeName, int diamonNum);

// ---- time, date, Chinese numerals ----
// days, hours, minutes, seconds (num 1 to 3 units, any other all four), each number in gold
// followed by its unit text.
std::string ConventLongTimeToString(std::int64_t time, int num);
struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};
// The Unix seconds of a local date-time of the device.
std::int64_t ConvertDateTimeToLong(const DateTime& local);
// A Unix time as the date-time in UTC+8 (the server's day), whatever the device's zone.
DateTime ConvertLongToDateTime(std::int64_t timestamp);
// The device's clock in Unix seconds (tests may replace it; an empty function restores it).
void SetClock(std::function<std::int64_t()> nowUnixSeconds);
std::int64_t NowUnixSeconds();
bool CheckDayTime(std::int64_t time, int dayCount);
bool CheckSecondTime(std::int64_t time);
std::string ConvertToChinese(std::int64_t input);

// ---- small checks ----
bool SetGiftBtnGrey(int totalnum, int lavenum, int laveTime);
std::string BigMapSceneToBaseBigMap(const std::string& sceneName);
// Some card package's next level (its unlock when not owned) is affordable now.
bool CanCardBoxLevelUp();
// Some owned card below its top level has the material of its next level.
bool CardIsCanLevelUp();
// 1 for up to two factors, 2 for three or four, 3 for more; 3 more in a room of difficulty 2.
int GetFactorDifficulty(int factorLength);
// The skill-effect display setting on an effect object of that character: shown for every
// player (0), for the local player only (1), or for none.
void ShowAndHidePlayerEffect(const battle::PropertyHolder& holder, engine::GameObject& go);
// The stored skill-effect display (0 every player's, 1 the local player's only, 2 none; 0 when
// unset) and the card auto-activation ("True"/"False"; def when unset or unreadable, which is
// then stored).
int GetPlayerSkillEffectShow();
void SetPlayerSkillEffectShow(int choice);
bool GetPlayerAutoActiveCard(bool def);
void SetPlayerAutoActiveCard(bool on);

}  // namespace ui::UIUtils

namespace engine {
class Button;
class World;
}  // namespace engine

namespace ui::UIUtils {

// Holding the button shows the tips bubble at it (title and text translated), releasing hides
// it; setting a button up again replaces its earlier tips.
void FastSetTipsBtn(engine::Button& btn, const std::string& localizeKey, int tipsAndTargetAnchorPoint, int align,
                    const std::string& tipsTitleKey);

}  // namespace ui::UIUtils

namespace ui {

// Screenshots of a camera's view to PNG. Names carry the local time to the second and a count,
// so two shots within one second never overwrite each other.
class ScreenshotTool : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<ScreenshotTool>& f) { f.Add("GameCamera", &ScreenshotTool::GameCamera); }
    engine::Ref<engine::Camera> GameCamera;  // the view captured
    // Where shots go on a platform the folder table does not name (this build's desktop): the
    // client's data folder. Empty: such a shot is refused (logged) rather than written at "/".
    static inline std::string fallbackFolder;

    // Captures the screen now into the platform's folder, named by the local time; the file
    // written, or empty when it was not.
    std::string Jietu();

    // The folder of the platform ("Android", "IPhonePlayer", "WindowsPlayer", "WindowsEditor",
    // "OSXEditor"; others ""), created when missing.
    static std::string GetPath(const std::string& platform, const std::string& persistentDataPath,
                               const std::string& streamingAssetsPath, const std::string& dataPath);
    // "/MMddHHmmss" + minute and second without leading zeros, then "-<n>" from the second shot
    // of the same name on, and ".png".
    static std::string FileName(const std::string& folder, const std::tm& local);
    // Renders the world's view at its screen size into the file; false when it was not written.
    static bool CaptureScreenByRT(engine::World& world, int width, int height, const std::string& fileName);
};

}  // namespace ui
