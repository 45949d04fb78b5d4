/*
 * Runs the sigil panel of one pet, with a mode for moving sigils in and out of its slots by
 * dragging and a mode for forging held ones into their targets. GetJewelList collects the held
 * sigils, the dropdown filters them by type, and CreateItem turns the result into rows. A drag
 * from a row lights the slots that accept the sigil and is tested against their centres; a drag
 * from a slot is tested against a single zone. Both end in Equip. Requests are counted when they
 * leave, and a reply is handled only while its counter is above zero, after which the views are
 * rebuilt from the account store.
 */
#include "ui/hero/SigilEquip.h"

#include <algorithm>
#include <stdexcept>

#include "net/ApiMessage.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/PetConfig.h"
#include "config/tables/PetSigilConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsCollections.h"
#include "net/NetSystemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hero/CopyRows.h"
#include "ui/hero/PetItemViews.h"
#include "ui/hero/PetWindow.h"
#include "ui/hero/SigilCraft.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/GlideSequence.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"
#include "ui/widgets/Widgets.h"
#include "ui/bind/NewPetsGemEquipNotification.h"

namespace ui {

namespace {

using core::Utils::GetTranslationSafely;

// The first two light a slot during a drag from the list: accepting, and accepting with the
// pointer over it. The next two light the take-off zone in the same two states.
constexpr const char* kSlotAccepts = "NewPetsNotification/PetGemBar_light_1";
constexpr const char* kSlotOver = "NewPetsNotification/PetGemBar_light_2";
constexpr const char* kZoneDragging = "NewPetsNotification/PetGemBigBar_2_light_white";
constexpr const char* kZoneOver = "NewPetsNotification/PetGemBigBar_2_light_green";
// Background scale of a slot that accepts the dragged sigil; the others stay at 1.
constexpr float kAcceptScale = 1.5f;
// Introductions are indented by eight ideographic spaces.
constexpr const char* kIndent = "\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000";
const engine::Color kTabGrey{175.0f / 255.0f, 141.0f / 255.0f, 121.0f / 255.0f, 1.0f};

// A record without an id reads as an empty string, so callers can compare and look up without
// testing the optional.
std::string PetIdOf(const player::MyPetData& pet) { return pet.petid.value_or(""); }

engine::Vector2 PositionOf(engine::GameObject& go) {
    auto* rect = go.GetComponent<engine::RectTransform>();
    return rect ? rect->Position() : engine::Vector2{};
}

// Puts the object back at its old position after the change of parent, so a dragged icon does not
// jump.
void Reparent(engine::GameObject& go, engine::GameObject& parent) {
    const engine::Vector2 at = PositionOf(go);
    go.GetTransform().SetParent(&parent.GetTransform(), true);
    if (auto* rect = go.GetComponent<engine::RectTransform>()) rect->SetPosition(at);
}

int Held(int id) { return UIUtils::Account().GetMoneyNum(id); }

// Returns term names, not translated text; callers translate on use. A missing row is logged and
// gives an empty list, so callers check their index against the size.
std::vector<std::string> Terms(const std::string& rowId) {
    const auto row = config::BaseI2LocalizeConfig::Current().TryGet(rowId);
    if (!row) {
        engine::Logger::Error("BaseI2LocalizeConfig has no \"" + rowId + "\"");
        return {};
    }
    // The cells are terms of the table's own namespace, as every table's localized cells are.
    std::vector<std::string> terms;
    for (const auto& cell : ListOf(row->value1_I2Localize)) terms.push_back(config::BaseI2LocalizeConfig::GetI2LocalizeTerm(cell));
    return terms;
}

}  // namespace

// ---- hit rules ---------------------------------------------------------------------------------

namespace sigildrag {

// Divides the screen into whole steps and returns the width of one, so the radius grows a little
// to fill the screen. Were kSlotStep 100, a width of 1080 would give 10 steps and a radius of 108;
// a width of 50 gives 0 steps and falls back to 100, which also avoids dividing by zero.
int Radius(int screenWidth) {
    const int steps = screenWidth / kSlotStep;
    return steps > 0 ? screenWidth / steps : kSlotStep;
}

// Gives one flag per centre in the same order, so callers can use the position to find the slot.
// With both radii 100, an offset of (60, 70) sums to 0.85 and is inside, while (80, 70) sums to
// 1.13 and is outside. A point exactly on the edge counts as outside.
std::vector<bool> inOval(engine::Vector2 point, const std::vector<engine::Vector2>& centerPoint, float x, float y) {
    std::vector<bool> out;
    for (const auto& c : centerPoint) {
        const float dx = c.x - point.x, dy = c.y - point.y;
        out.push_back(dx * dx / (x * x) + dy * dy / (y * y) < 1.0f);
    }
    return out;
}

// X and Y are half extents measured from the centre, so the tested area is twice as wide and high.
// The edge itself is outside.
bool inSquare(engine::Vector2 point, engine::Vector2 centerPoint, float X, float Y) {
    return std::abs(centerPoint.x - point.x) / X < 1.0f && std::abs(centerPoint.y - point.y) / Y < 1.0f;
}

}  // namespace sigildrag

// ---- the panel ---------------------------------------------------------------------------------

void NewPetsGemEquipNotification::Awake() {
    BaseUIPanel::Awake();
    ListenReply(&NewPetsGemEquipNotification::OnForgePetSigilCallBack);
    ListenReply(&NewPetsGemEquipNotification::OnEquipPetSigilCallBack);
    const std::string me = "NewPetsGemEquipNotification";
    bind::NewPetsGemEquipNotification w;
    w.Bind(*this);
    iconImg_ = w.gePetImg.Get();
    petAnim_ = &pet::PetAnimatorOf(*iconImg_, me);
    closeBtn_ = w.geClose.Get();
    craftBtn_ = w.geCraft.Get();
    allCraftBtn_ = w.geAllCraft.Get();
    collectBtn_ = w.geCollect.Get();
    jewelItem_ = w.geJewelItem.Get();
    sigilItem_ = w.geSigilItem.Get();
    sigilList_ = w.geSigilList.Get();
    topObj_ = &w.geTop->GetGameObject();
    topIcon_ = w.geTopIcon.Get();
    topName_ = w.geTopName.Get();
    topIntro_ = w.geTopIntro.Get();
    jewelRariety_ = w.geRarity.Get();
    dropdown_ = w.geDropdown->GetGameObject().GetComponent<MyDropdown>();
    // The dropdown is used without a null test from here on, so a layout lacking it stops the
    // setup at once.
    if (!dropdown_) throw WidgetBindError("NewPetsGemEquipNotification: \"geDropdown\" has no MyDropdown");
    equipObj_ = w.geEquip.Get();
    craftObj_ = w.geCraftBody.Get();
    infoObj_ = w.geInfo.Get();
    craftIconImg_ = w.geCraftIcon.Get();
    craftInfoIconImg_ = w.geCraftInfoIcon.Get();
    craftInfoNameTxt_ = w.geCraftInfoName.Get();
    craftInfoIntroTxt_ = w.geCraftInfoIntro.Get();
    cloneObj_ = w.geClone.Get();
    lightImg_ = w.geLight.Get();
    itemMask_ = &w.geMask->GetGameObject();
    engine::GameObject& introList = *w.geIntros;
    engine::GameObject& craftRow = *w.geCraftRow;
    engine::GameObject& tabBar = *w.geTabs;
    notification_ = &social::PopupOf(*this);
    notification_->SetData(this);

    // The number of position markers decides how many slots CreateSigilItem builds, and their
    // order is the slot index used throughout.
    for (auto* go : core::Utils::FindComponentArray<engine::GameObject>(sigilList_->GetTransform(), "Pos", -1)) posGroup_.emplace_back(go);
    // Groups are stored in the order found; UpdateIntroduceInfo pairs group i with slot i.
    for (auto* go : core::Utils::FindComponentArray<engine::GameObject>(introList.GetTransform(), "IntroItem", -1)) {
        IntroGroup g;
        g.smallBar = &FindChild<engine::Image>(*go, "Bg");
        g.nameTxt = &FindChild<engine::Text>(*go, "Bg/NameTxt");
        g.introTxt = &FindChild<engine::Text>(*go, "Scroll View/Viewport/IntroTxt");
        g.introObj = &FindChild(*go, "Scroll View");
        g.tipsTxt = &FindChild<engine::Text>(*go, "TipsText");
        g.tipsObj = &g.tipsTxt->GetGameObject();
        g.frame = &FindChild<engine::Image>(*go, "Frame");
        g.frameIcon = &FindChild<engine::Image>(*go, "Frame/Icon");
        g.titleObj = &FindChild(*go, "TitleBg");
        g.titleTxt = &FindChild<engine::Text>(*go, "TitleBg/TitleTxt");
        g.tipsObj->SetActive(false);
        introGroups_.push_back(g);
    }
    for (auto* go : core::Utils::FindComponentArray<engine::GameObject>(craftRow.GetTransform(), "CraftItem", -1)) {
        craftIcons_.emplace_back(&FindChild<engine::Image>(*go, "IconImg"));
        craftIcons_.back()->GetGameObject().SetActive(false);
    }
    // Effects share their index with craftIcons_, and UpdateCraftInfo switches each pair together.
    for (auto* go : core::Utils::FindComponentArray<engine::GameObject>(craftRow.GetTransform(), "Effect", -1)) {
        craftEffects_.emplace_back(go);
        go->SetActive(false);
    }
    infoObj_->SetActive(false);
    craftIconImg_->GetGameObject().SetActive(false);
    craftInfoIconImg_->GetGameObject().SetActive(false);
    jewelTypeNameList_ = Terms("PetGemTypeName");

    using S = NewPetsGemEquipNotification;
    int k = 0;
    for (auto* go : core::Utils::FindComponentArray<engine::GameObject>(tabBar.GetTransform(), "TabBtn", -1)) {
        Tab t;
        t.button = go->GetComponent<engine::Button>();
        t.image = go->GetComponent<engine::Image>();
        t.text = &FindChild<engine::Text>(*go, "TabText");
        t.icon = &FindChild<engine::Image>(*go, "IconImg");
        if (!t.button || !t.image) throw std::runtime_error(me + ": the tab \"" + go->Name() + "\" is no button with an image");
        // k is captured by value, so each tab keeps its own mode number while the counter moves
        // on.
        OnClick(*t.button, [this, k] { OnModeBtnClick(k); });
        tabs_.push_back(t);
        ++k;
    }

    if (auto* arrow = dropdown_->GetGameObject().Find("down")) {
        if (auto* image = arrow->GetComponent<engine::Image>()) {
            social::SetSprite(*image, "NewPetsNotification/PetGemBigBarCheckBtnPoint");
        }
    }
    const std::vector<std::string> filters = Terms("PetDropTypeName");
    dropdown_->options.clear();
    // The option index doubles as the type filter: 0 shows all types, 1 to 4 show the sigils whose
    // Type equals it. A missing term leaves the label blank but keeps the option, so the numbering
    // does not shift. Icon names count from 1.
    for (int i = 0; i < 5; ++i) {
        const auto at = static_cast<std::size_t>(i);
        dropdown_->options.push_back({at < filters.size() ? GetTranslationSafely(filters[at]) : std::string(),
                                      SpriteManager::LoadSpriteForce(core::Format("NewPetsNotification/PetGemScreenIcon_{0}", i + 1))});
    }
    dropdown_->RefreshShownValue();
    {
        dropdown_->onValueChanged.Connect(WhileAlive([this](int v) { OnDropDown(v); }));
    }
    // These two are the templates for the list rows and the slots, and stay hidden while their
    // clones are shown.
    jewelItem_->SetActive(false);
    sigilItem_->SetActive(false);
    lightImg_->GetGameObject().SetActive(false);
    itemMask_->SetActive(false);
    OnClick(*closeBtn_, &S::OnCloseBtnClick);
    OnClick(*craftBtn_, &S::OnCraftBtnClick);
    OnClick(*allCraftBtn_, &S::OnAllCraftBtnClick);
    OnClick(*collectBtn_, &S::OnCollectBtnClick);
}

void NewPetsGemEquipNotification::OnShow() {
    BaseUIPanel::OnShow();
    // The forge-all preview opened from here sends its own forge: its reply is this panel's.
    NewPetsSigilCraftNotification::markForgeAll = WhileAlive([this] {
        GetClickIndex(1);
        ++pendingForges_;
    });
}

void NewPetsGemEquipNotification::OnHide() {
    BaseUIPanel::OnHide();
    // Unbinds the icons and clears dragging_; the next Show goes through OnModeBtnClick(0), which
    // binds them again.
    OnRemoveAllDrag();
    NewPetsSigilCraftNotification::markForgeAll = nullptr;
    // With the counters at zero, a reply that arrives after the panel is hidden is ignored.
    pendingForges_ = 0;
    pendingEquips_ = 0;
}

// Throws on a null record. The slots are filled before the equip mode is opened, because opening
// it binds dragging to the slots that exist by then.
void NewPetsGemEquipNotification::Show(player::PetPtr data) {
    if (!data) throw std::invalid_argument("NewPetsGemEquipNotification: no pet record");
    BaseUIPanel::Show();
    notification_->Show();
    petData_ = std::move(data);
    UpdateEquipInfo(petData_);
    OnModeBtnClick(0);
}

// An index outside the list gives an empty string, which also covers a type name row that failed
// to load.
std::string NewPetsGemEquipNotification::TypeName(int kind) const {
    const auto at = static_cast<std::size_t>(kind);
    return kind >= 0 && at < jewelTypeNameList_.size() ? GetTranslationSafely(jewelTypeNameList_[at]) : std::string();
}

void NewPetsGemEquipNotification::UpdateEquipInfo(const player::PetPtr& data) {
    const auto row = config::PetConfig::Current().Get(PetIdOf(*data));
    pet::ShowPetFigure(*iconImg_, *petAnim_, *row);
    topObj_->SetActive(false);
    // Must come before UpdateIntroduceInfo, which reads the petSigilArray_ filled here.
    CreateSigilItem(data);
    UpdateIntroduceInfo(data);
}

void NewPetsGemEquipNotification::CreateSigilItem(const player::PetPtr& data) {
    // Without a gem array both iterators are value-initialised and compare equal, so the range is
    // empty and the list is cleared.
    petSigilArray_.assign(data->petgemarray ? data->petgemarray->begin() : std::vector<int32_t>::const_iterator{},
                          data->petgemarray ? data->petgemarray->end() : std::vector<int32_t>::const_iterator{});
    BuildRow(
        *sigilItem_, *sigilList_, sigCloneList_, sigilItemList_, posGroup_.size(),
        [&](engine::GameObject& copy, int i) {
            auto item = std::make_unique<SigilItem>();
            item->View = this;
            item->Go = &copy;
            auto& cw = CellWidgets<bind::NewPetsGemEquipNotification_SigilItem>(copy);
            item->bgImg = cw.gesBg.Get();
            item->stateImg = cw.gesState.Get();
            item->lightImg = cw.gesLight.Get();
            item->icon = cw.gesIcon.Get();
            item->button = cw.gesBtn.Get();
            item->lightImg->GetGameObject().SetActive(false);
            if (auto* rect = copy.GetComponent<engine::RectTransform>()) {
                // Each slot takes the place of the marker with its index.
                if (auto* pos = posGroup_[static_cast<std::size_t>(i)]->GetComponent<engine::RectTransform>()) rect->anchoredPosition = pos->anchoredPosition;
            }
            // The raw pointer stays valid when the owning unique_ptr is moved out, since the entry
            // itself does not move.
            SigilItem* raw = item.get();
            OnClick(*item->button, [raw] { raw->OnClickBtn(); });
            return item;
        },
        [&](SigilItem& item, int i) { item.UpdateSigilItemInfo(data, i); });
}

// ID carries the slot's state: negative is locked, 0 is open and empty, positive is the sigil
// held. A gem array of {12, 0} on three slots shows the sigil 12, a plus and a lock.
void NewPetsGemEquipNotification::SigilItem::UpdateSigilItemInfo(const player::PetPtr& data, int index) {
    petData = data;
    Index = index;
    const auto row = config::PetConfig::Current().Get(PetIdOf(*data));
    const auto& order = ListOf(row->JewelOrder);
    const auto at = static_cast<std::size_t>(index);
    // A gem array shorter than the slots shows the missing ones locked.
    const auto& gems = data->petgemarray;
    ID = gems && at < gems->size() ? (*gems)[at] : -1;
    const int kind = at < order.size() ? order[at] : 0;
    // Sprite names count from 1 and kinds from 0, so kind 0 uses PetGemBar_1.
    social::SetSprite(*bgImg, core::Format("NewPetsNotification/PetGemBar_{0}", kind + 1));
    const bool filled = ID > 0;
    stateImg->GetGameObject().SetActive(!filled);
    icon->GetGameObject().SetActive(filled);
    if (!filled) {
        social::SetSprite(*stateImg, ID < 0 ? "NewPetsNotification/PetGemBar_Lock" : "NewPetsNotification/PetGemBar_Plus");
    } else if (const auto material = config::MaterialConfig::Current().TryGet(ID)) {
        social::SetSprite(*icon, material->UISpritePathBig);
    }
}

// Makes the slot's content the current sigil and rebuilds the list with the type filter reset.
void NewPetsGemEquipNotification::SigilItem::OnClickBtn() {
    View->curId_ = ID;
    View->UpdateDropDown(0);
}

// Fills as many groups as there are both groups and entries in JewelOrder. Slot contents come from
// petSigilArray_, not from data, so CreateSigilItem has to run first for the same pet.
void NewPetsGemEquipNotification::UpdateIntroduceInfo(const player::PetPtr& data) {
    const auto row = config::PetConfig::Current().Get(PetIdOf(*data));
    const auto& order = ListOf(row->JewelOrder);
    for (std::size_t i = 0; i < introGroups_.size() && i < order.size(); ++i) {
        IntroGroup& g = introGroups_[i];
        const int kind = order[i];
        social::SetSprite(*g.smallBar, core::Format("NewPetsNotification/PetGemSmallBar_{0}", kind + 1));
        social::SetSprite(*g.frame, core::Format("NewPetsNotification/PetGemBar_{0}", kind + 1));
        g.nameTxt->text = TypeName(kind);
        const int value = i < petSigilArray_.size() ? petSigilArray_[i] : -1;
        const bool filled = value >= 1;
        g.introObj->SetActive(filled);
        g.frameIcon->GetGameObject().SetActive(filled);
        g.titleObj->SetActive(filled);
        g.tipsObj->SetActive(!filled);
        if (!filled) {
            // A locked slot names its position counted from 1, so index 2 is announced as the
            // third; an open empty slot gets a plain hint.
            g.tipsTxt->text = value < 0 ? core::Format(GetTranslationSafely("PetUnlock"), UIUtils::ConvertToChinese(static_cast<std::int64_t>(i + 1)))
                                        : GetTranslationSafely("PetSigil");
            continue;
        }
        // An id without a sigil row is logged and the loop goes on, so one bad slot does not stop
        // the others from being filled.
        const auto sigil = config::PetSigilConfig::Current().TryGet(value);
        if (!sigil) {
            engine::Logger::Error("NewPetsGemEquipNotification: slot " + std::to_string(i) + " holds " + std::to_string(value) + ", no sigil");
            continue;
        }
        g.introTxt->text = kIndent + GetTranslationSafely(config::PetSigilConfig::GetI2LocalizeTerm(sigil->Introduction_I2Localize));
        social::SetSprite(*g.frameIcon, sigil->UISprite);
        g.titleTxt->text = GetTranslationSafely(config::PetSigilConfig::GetI2LocalizeTerm(sigil->Name_I2Localize));
        g.titleTxt->color = UIUtils::GetGameItemColor(sigil->Rarity);
    }
}

// Mode 0 is equip, any other value is forge. The list is collected first because UpdateDropDown
// builds the rows from it, and dragging is switched last so that rows just built are bound or
// unbound too.
void NewPetsGemEquipNotification::OnModeBtnClick(int index) {
    curType_ = index;
    GetJewelList(index);
    UpdateDropDown(0);
    itemMask_->SetActive(false);
    const bool forge = index != 0;
    craftObj_->SetActive(forge);
    equipObj_->SetActive(!forge);
    if (forge) {
        OnRemoveAllDrag();
        UpdateCraftBtnState();
    } else {
        OnAddAllDrag();
    }
    for (std::size_t t = 0; t < tabs_.size(); ++t) {
        // Compares with the mode reduced to 0 or 1, so just one of the first two tabs can look
        // open.
        const bool open = static_cast<int>(t) == (forge ? 1 : 0);
        tabs_[t].text->color = open ? engine::Color::White() : kTabGrey;
        social::SetSprite(*tabs_[t].icon, core::Format("NewPetsNotification/Pet_tagBtnIcon_{0}_{1}", t + 1, open ? 1 : 2));
        social::SetSprite(*tabs_[t].image, open ? "NewPetsNotification/Pet_tagBtn_1" : "NewPetsNotification/Pet_tagBtn_2");
    }
    // Selects the first row so that the detail area matches the new list; an inactive first clone
    // means there is nothing to select.
    if (!itemList_.empty() && cloneList_[0]->ActiveSelf()) itemList_[0]->OnClickBtn();
}

// Collects held ids that have a sigil row, which leaves out other materials in the same store.
// Mode 1 also leaves out rarities above kForgeTopRarity. The order is ascending, and
// UpdateJewelItem reads it backwards.
void NewPetsGemEquipNotification::GetJewelList(int index) {
    jewelidList_.clear();
    for (const auto& [id, count] : UIUtils::Account().data().materialDic) {
        if (count <= 0) continue;
        const auto row = config::PetSigilConfig::Current().TryGet(id);
        if (!row || (index == 1 && row->Rarity > kForgeTopRarity)) continue;
        jewelidList_.push_back(id);
    }
    std::stable_sort(jewelidList_.begin(), jewelidList_.end(), [](int a, int b) {
        const auto ra = config::PetSigilConfig::Current().Get(a);
        const auto rb = config::PetSigilConfig::Current().Get(b);
        // Comparing pairs orders by type first and by rarity within a type. As (type, rarity),
        // (2,1), (1,4), (1,2) sort to (1,2), (1,4), (2,1) and are shown as (2,1), (1,4), (1,2).
        return std::make_pair(ra->Type, ra->Rarity) < std::make_pair(rb->Type, rb->Rarity);
    });
}

// Applies the type filter to the list already collected, without reading the stock again. After a
// change in stock GetJewelList has to run first.
void NewPetsGemEquipNotification::UpdateJewelItem() {
    std::vector<int> shown;
    for (auto it = jewelidList_.rbegin(); it != jewelidList_.rend(); ++it) {
        if (curShowJewelType_ == 0 || config::PetSigilConfig::Current().Get(*it)->Type == curShowJewelType_) shown.push_back(*it);
    }
    CreateItem(shown);
}

// The clones go under the template's own parent, and cloneList_ runs parallel to itemList_.
void NewPetsGemEquipNotification::CreateItem(const std::vector<int>& jewelList) {
    BuildRow(
        *jewelItem_, *jewelItem_->Parent(), cloneList_, itemList_, jewelList.size(),
        [&](engine::GameObject& copy, int) {
            auto item = std::make_unique<Item>();
            item->View = this;
            item->Go = &copy;
            auto& cw = CellWidgets<bind::NewPetsGemEquipNotification_JewelItem>(copy);
            item->icon = cw.gejIcon.Get();
            item->button = cw.gejBtn.Get();
            item->numTxt = cw.gejNum.Get();
            item->highLight = &cw.gejHigh->GetGameObject();
            item->highLight->SetActive(false);
            Item* raw = item.get();
            OnClick(*item->button, [raw] { raw->OnClickBtn(); });
            // Made while the equip tab is open: it can be dragged at once.
            if (dragging_) raw->OnAddDrag();
            return item;
        },
        [&](Item& item, int i) { item.UpdateJewelItemInfo(jewelList[static_cast<std::size_t>(i)], i); });
}

// The click and drag handlers read ID and Index when they run, so a row given another sigil needs
// no new binding.
void NewPetsGemEquipNotification::Item::UpdateJewelItemInfo(int id, int index) {
    ID = id;
    Index = index;
    if (const auto material = config::MaterialConfig::Current().TryGet(id)) social::SetSprite(*icon, material->UISpritePathBig);
    numTxt->text = std::to_string(Held(id));
}

// curId_ is what the forge button will use, so choosing a row decides what gets forged. The forge
// details are filled in forge mode alone.
void NewPetsGemEquipNotification::Item::OnClickBtn() {
    View->curId_ = ID;
    View->SetItemLightShow(Index);
    if (ID < 1) {
        View->topObj_->SetActive(false);
        return;
    }
    View->UpdateChooseItemInfo(ID);
    if (View->curType_ != 0) View->UpdateCraftInfo(ID);
}

void NewPetsGemEquipNotification::Item::SetHighLightShowOrHide(bool isShow) { highLight->SetActive(isShow); }

void NewPetsGemEquipNotification::OnDropDown(int index) {
    curShowJewelType_ = index;
    UpdateJewelItem();
    dropdown_->RefreshShownValue();
}

// Applies a filter from code. The dropdown is set without notifying, since its change event would
// run OnDropDown and rebuild the list a second time.
void NewPetsGemEquipNotification::UpdateDropDown(int index) {
    OnDropDown(index);
    dropdown_->SetValueWithoutNotify(index);
}

// Looks through jewelidList_, not the whole stock, so the answer depends on the mode it was last
// collected for. Forge mode leaves out sigils above the forgeable rarity.
bool NewPetsGemEquipNotification::AnyForgeable() const {
    return std::any_of(jewelidList_.begin(), jewelidList_.end(), [](int id) { return Held(id) >= kForgeCount; });
}

// Both buttons share one condition, that some listed sigil can be forged, whichever is selected.
// The click handlers make their own checks on the counts.
void NewPetsGemEquipNotification::UpdateCraftBtnState() {
    for (engine::Button* b : {craftBtn_.Get(), allCraftBtn_.Get()}) {
        if (AnyForgeable()) core::Utils::SetUINormal(b->GetGameObject());
        else core::Utils::SetUIGrey(b->GetGameObject());
    }
}

// An id without a sigil row returns early and leaves the area as it was.
void NewPetsGemEquipNotification::UpdateChooseItemInfo(int id) {
    const auto row = config::PetSigilConfig::Current().TryGet(id);
    if (!row) return;
    topObj_->SetActive(true);
    social::SetSprite(*topIcon_, row->UISprite);
    topName_->text = GetTranslationSafely(config::PetSigilConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    topName_->color = UIUtils::GetGameItemColor(row->Rarity);
    social::SetSprite(*jewelRariety_, core::Format("NewPetsNotification/PetGemSmallBar_{0}", row->Type + 1));
    engine::GameObject& badge = jewelRariety_->GetGameObject();
    // The type name goes on the badge's first child, if there is one and it has a text.
    if (badge.ChildCount() > 0) {
        if (auto* text = badge.Child(0).GetComponent<engine::Text>()) text->text = TypeName(row->Type);
    }
    topIntro_->text = kIndent + GetTranslationSafely(config::PetSigilConfig::GetI2LocalizeTerm(row->Introduction_I2Localize));
}

void NewPetsGemEquipNotification::UpdateCraftInfo(int id) {
    const auto row = config::PetSigilConfig::Current().TryGet(id);
    if (!row || row->Rarity > kForgeTopRarity) return;
    const int held = Held(id);
    infoObj_->SetActive(true);
    craftIconImg_->GetGameObject().SetActive(true);
    craftInfoIconImg_->GetGameObject().SetActive(true);
    for (std::size_t j = 0; j < craftIcons_.size(); ++j) {
        // Lights one ingredient icon per sigil held, up to the number of icons: 2 held light the
        // icons 0 and 1.
        const bool shown = static_cast<int>(j) < held;
        craftIcons_[j]->GetGameObject().SetActive(shown);
        if (shown) social::SetSprite(*craftIcons_[j], row->UISprite);
        if (j < craftEffects_.size()) craftEffects_[j]->SetActive(shown);
    }
    // Looks up the product by scanning the table, so a ForgeTarget without a row gives null and
    // ends the method before the product is drawn.
    std::shared_ptr<const config::PetSigilConfig::Row> target;
    for (const auto& r : config::PetSigilConfig::Current().rowList()) {
        if (r->ID == row->ForgeTarget) {
            target = r;
            break;
        }
    }
    if (!target) return;
    social::SetSprite(*craftIconImg_, target->UISprite);
    // The product is darkened while too few are held, so it reads as a preview; the other branch
    // undoes this when a later choice has enough.
    if (held < kForgeCount) core::Utils::SetDarkAuto(craftIconImg_->GetGameObject(), 0.5f);
    else core::Utils::SetDarkNormal(craftIconImg_->GetGameObject());
    social::SetSprite(*craftInfoIconImg_, target->UISprite);
    craftInfoNameTxt_->text = GetTranslationSafely(config::PetSigilConfig::GetI2LocalizeTerm(target->Name_I2Localize));
    craftInfoNameTxt_->color = UIUtils::GetGameItemColor(target->Rarity);
    craftInfoIntroTxt_->text = kIndent + GetTranslationSafely(config::PetSigilConfig::GetI2LocalizeTerm(target->Introduction_I2Localize));
}

// Forges one batch of the selected sigil: exactly kForgeCount are sent, however many are held.
// clickIndex_ is set to 0 for the log entry written when the reply comes.
void NewPetsGemEquipNotification::OnCraftBtnClick() {
    clickIndex_ = 0;
    sigilIDList_.clear();
    sigilNumList_.clear();
    if (Held(curId_) >= kForgeCount) sigilIDList_.push_back(curId_);
    if (sigilIDList_.empty()) {
        Popups::ShowToast(GetTranslationSafely("未达到合成条件"));
        return;
    }
    sigilNumList_.push_back(kForgeCount);
    // Counted only when the request left, otherwise a later reply would be matched to a request
    // that was never made.
    if (UIUtils::Account().ForgePetSigils({curId_}, {kForgeCount})) ++pendingForges_;
}

// Sends nothing itself; it opens the preview, whose own button makes the request.
void NewPetsGemEquipNotification::OnAllCraftBtnClick() {
    if (!AnyForgeable()) {
        Popups::ShowToast(GetTranslationSafely("未达到合成条件"));
        return;
    }
    UINotificationUtil::ShowNewPetsSigilCraftNotification();
}

void NewPetsGemEquipNotification::OnCollectBtnClick() {
    // A failure while opening the collection is logged and stays here, so this panel goes on
    // working.
    try {
        UINotificationUtil::ShowNewPetSigilCollectionNotification();
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("NewPetsGemEquipNotification: the sigil collection did not open: ") + e.what());
    }
}

// Builds three lists joined with semicolons, each entry being the id followed directly by the
// number. Changes of -3 on id 101 and -6 on 102 give "101-3;102-6" as spent; changes of 0 or more
// go to the gained list. The held list is read from the account store at this moment.
void NewPetsGemEquipNotification::LogMaterialID(const net::S2C_ForgePetSigil& reply) {
    std::string spent, gained, held;
    if (reply.materialData) {
        for (const auto& m : *reply.materialData) {
            if (!m) continue;
            std::string& to = m->num < 0 ? spent : gained;
            to += (to.empty() ? "" : ";") + core::Format("{0}{1}", m->id, m->num);
        }
    }
    for (const auto& [id, count] : UIUtils::Account().data().materialDic) {
        if (count <= 0 || !config::PetSigilConfig::Current().TryGet(id)) continue;
        held += (held.empty() ? "" : ";") + core::Format("{0}{1}", id, count);
    }
    if (services.logEvent) services.logEvent(30023, {"0", std::to_string(clickIndex_), spent, gained, held});
}

// Replies that no counted request is waiting for are ignored. The counter drops before the result
// is checked, so a failed forge also uses up its place.
void NewPetsGemEquipNotification::OnForgePetSigilCallBack(const net::S2C_ForgePetSigil& reply) {
    if (pendingForges_ == 0) return;
    --pendingForges_;
    if (reply.rtCode != net::ApiMessage::kSuccess) {
        Popups::ShowToast(GetTranslationSafely("合成失败"));
        return;
    }
    // The stock has changed, so the ids are collected again before the rows and button states that
    // depend on them are refreshed.
    GetJewelList(1);
    UpdateJewelItem();
    UpdateCraftBtnState();
    UpdateDropDown(0);
    if (!itemList_.empty() && cloneList_[0]->ActiveSelf()) itemList_[0]->OnClickBtn();
    LogMaterialID(reply);
    Popups::ShowToast(GetTranslationSafely("合成成功"));
}

void NewPetsGemEquipNotification::OnEquipPetSigilCallBack(const net::S2C_EquipPetSigil& reply) {
    if (pendingEquips_ == 0) return;
    --pendingEquips_;
    // Matches the type passed to Equip, where 0 puts a sigil on and 1 takes it off, and picks the
    // wording of the toast.
    const bool off = reply.type != 0;
    // A reply for a pet other than the one shown takes the failure branch, and nothing is redrawn.
    if (reply.rtCode != net::ApiMessage::kSuccess || reply.petId.value_or("") != PetIdOf(*petData_)) {
        Popups::ShowToast(GetTranslationSafely(off ? "卸下失败" : "装配失败"));
        return;
    }
    // The account store has taken the pet list and the sigil counts already.
    const std::string id = PetIdOf(*petData_);
    // Switches to the store's current record of this pet, as petData_ may still point to the one
    // from before the change. If none matches, the old record is kept.
    for (const auto& p : UIUtils::Account().data().petDataArray) {
        if (PetIdOf(*p) == id) petData_ = p;
    }
    UpdateEquipInfo(petData_);
    GetJewelList(0);
    UpdateDropDown(0);
    // The pet window is refreshed only if it already exists and is visible, and gets the same new
    // record, so both views agree.
    if (engine::Popup* window = UINotificationUtil::Cached(UINotificationUtil::NewPetsNotification); window && window->IsVisible()) {
        if (auto* panel = window->DataAs<NewPetsNotification>()) {
            panel->SetCurPetData(petData_);
            panel->UpdateViewInfo(petData_);
        }
    }
    Popups::ShowToast(GetTranslationSafely(off ? "卸下成功" : "装配成功"));
}

// sigilId is the sigil to move and index the slot. A type of 0 puts it on and 1 takes it off.
void NewPetsGemEquipNotification::Equip(int sigilId, int index, int type) {
    curId_ = sigilId;
    if (UIUtils::Account().EquipPetSigil(PetIdOf(*petData_), sigilId, index, type)) ++pendingEquips_;
}

void NewPetsGemEquipNotification::OnCloseBtnClick() { notification_->Hide(); }

// ---- dragging ----------------------------------------------------------------------------------

void NewPetsGemEquipNotification::OnAddAllDrag() {
    // Set so that CreateItem also binds rows it makes later, for example when the filter is
    // changed.
    dragging_ = true;
    for (auto& s : sigilItemList_) s->OnAddDrag();
    for (auto& i : itemList_) i->OnAddDrag();
}

// Clearing dragging_ keeps rows made in forge mode from being bound.
void NewPetsGemEquipNotification::OnRemoveAllDrag() {
    dragging_ = false;
    for (auto& s : sigilItemList_) s->OnRemoveDrag();
    for (auto& i : itemList_) i->OnRemoveDrag();
}

namespace {

// One binding per entry: an icon already carrying a drag component keeps it.
template <class Entry>
void Bind(Entry& entry) {
    // Makes repeated calls harmless: OnAddAllDrag also runs over rows that CreateItem has bound
    // already.
    if (entry.dragItem) return;
    engine::GameObject& icon = entry.icon->GetGameObject();
    UIDragItem* drag = icon.GetComponent<UIDragItem>();
    if (drag == nullptr) drag = &icon.AddComponent<UIDragItem>();
    entry.dragItem = drag;
    // The handlers keep a plain pointer to the entry, so an entry must be unbound before it is
    // destroyed.
    Entry* self = &entry;
    drag->onBeginDrag = [self](engine::Vector2 p) { self->OnBeginDrag(p); };
    drag->onDrag = [self](engine::Vector2 p) { self->OnDrag(p); };
    drag->onEndDrag = [self](engine::Vector2 p) { self->OnEndDrag(p); };
}

template <class Entry>
void Unbind(Entry& entry) {
    // The type of entry.icon depends on Entry, so the template keyword is needed for the angle
    // bracket to be read as a template argument list.
    UIDragItem* drag = entry.icon ? entry.icon->GetGameObject().template GetComponent<UIDragItem>() : nullptr;
    entry.dragItem = nullptr;
    if (drag == nullptr) return;
    // The handlers hold a pointer to the entry, so they are dropped before the component goes.
    drag->onBeginDrag = nullptr;
    drag->onDrag = nullptr;
    drag->onEndDrag = nullptr;
    drag->GetWorld().DestroyImmediate(*drag);
}

}  // namespace

void NewPetsGemEquipNotification::Item::OnAddDrag() { Bind(*this); }
void NewPetsGemEquipNotification::Item::OnRemoveDrag() { Unbind(*this); }
void NewPetsGemEquipNotification::SigilItem::OnAddDrag() { Bind(*this); }
void NewPetsGemEquipNotification::SigilItem::OnRemoveDrag() { Unbind(*this); }

// Leaves a copy of the icon in the row while the real one is dragged away. An earlier copy is
// removed first, so there is at most one.
void NewPetsGemEquipNotification::CloneMoveItem(engine::GameObject& item, engine::Vector2 pos, engine::GameObject& trans) {
    DeleteCloneItem();
    engine::GameObject& copy = item.GetWorld().Instantiate(item, item.Parent());
    copy.SetName("itemInfo");
    // The copy brings the icon's drag component along; it is removed so that the copy cannot be
    // dragged itself.
    if (auto* drag = copy.GetComponent<UIDragItem>()) copy.GetWorld().DestroyImmediate(*drag);
    if (auto* rect = copy.GetComponent<engine::RectTransform>()) rect->SetPosition(pos);
    copy.GetTransform().SetLocalScale({1, 1, 1});
    Reparent(copy, trans);
    copy.SetActive(true);
    cloneItem_ = &copy;
}

// Can be called with no copy present, as CloneMoveItem does; the reference is cleared so that a
// second call finds nothing to destroy.
void NewPetsGemEquipNotification::DeleteCloneItem() {
    if (engine::GameObject* clone = cloneItem_.Get()) clone->GetWorld().DestroyImmediate(*clone);
    cloneItem_ = nullptr;
}

void NewPetsGemEquipNotification::SetBgScale(engine::Vector2 size, int index) {
    // A negative index turns into a huge unsigned value and fails the bounds check below, so it is
    // ignored like one past the end.
    const auto at = static_cast<std::size_t>(index);
    if (at < sigilItemList_.size()) sigilItemList_[at]->SetBgScale(size);
}

void NewPetsGemEquipNotification::SetLightImg(bool isShow, const std::string& path, int index) {
    const auto at = static_cast<std::size_t>(index);
    if (at < sigilItemList_.size()) sigilItemList_[at]->SetLightImg(isShow, path);
}

void NewPetsGemEquipNotification::SetRightLightImage(bool isShow, const std::string& path) {
    lightImg_->GetGameObject().SetActive(isShow);
    social::SetSprite(*lightImg_, path);
}

// Visits all rows, so choosing one also switches off the one chosen before.
void NewPetsGemEquipNotification::SetItemLightShow(int index) {
    for (auto& i : itemList_) i->SetHighLightShowOrHide(i->Index == index);
}

// Finds the slots that take this sigil and records them in two parallel lists, index and centre,
// which the drag handlers read. With JewelOrder {0, 2, 3}, slots {0, 15, -1} and a sigil of type
// 2, slot 0 accepts as kind 0 takes any type, slot 1 accepts although it holds 15, and slot 2 is
// locked, so indexList_ is {0, 1}.
void NewPetsGemEquipNotification::SetSigilLightEffect(int id) {
    indexList_.clear();
    equipCenterList_.clear();
    const auto sigil = config::PetSigilConfig::Current().TryGet(id);
    const auto pet = config::PetConfig::Current().Get(PetIdOf(*petData_));
    const auto& order = ListOf(pet->JewelOrder);
    // An id without a sigil row ends the loop at once and leaves both lists empty, so the drag has
    // nowhere to land.
    for (std::size_t i = 0; i < sigilItemList_.size() && sigil; ++i) {
        const int value = i < petSigilArray_.size() ? petSigilArray_[i] : -1;
        if (value < 0) continue;
        const int kind = i < order.size() ? order[i] : -1;
        if (kind != sigil->Type && kind != 0) {
            SetBgScale({1, 1}, static_cast<int>(i));
            SetLightImg(false, kSlotAccepts, static_cast<int>(i));
            continue;
        }
        SetBgScale({kAcceptScale, kAcceptScale}, static_cast<int>(i));
        SetLightImg(true, kSlotAccepts, static_cast<int>(i));
        // Uses the fixed marker of the slot where there is one, and the slot object itself
        // otherwise.
        equipCenterList_.push_back(i < posGroup_.size() ? PositionOf(*posGroup_[i]) : PositionOf(*sigilItemList_[i]->Go));
        indexList_.push_back(static_cast<int>(i));
    }
    // The radius is needed only when there is a centre to test, so it is not computed for an empty
    // list.
    if (!equipCenterList_.empty()) CanlculateRound(equipCenterList_);
}

void NewPetsGemEquipNotification::CanlculateRound(const std::vector<engine::Vector2>&) {
    radius_ = static_cast<float>(sigildrag::Radius(engine::Camera::ScreenWidth()));
}

// Resets all slots, not just the accepting ones, and leaves indexList_ and equipCenterList_ as
// they are until the next drag fills them.
void NewPetsGemEquipNotification::OnEndItemDragMove() {
    for (std::size_t i = 0; i < sigilItemList_.size(); ++i) {
        SetBgScale({1, 1}, static_cast<int>(i));
        SetLightImg(false, kSlotAccepts, static_cast<int>(i));
    }
}

// Read from the light image on each call, so the zone follows the layout.
engine::Vector2 NewPetsGemEquipNotification::ZoneCentre() const { return PositionOf(lightImg_->GetGameObject()); }

void NewPetsGemEquipNotification::Item::OnBeginDrag(engine::Vector2 worldPos) {
    beginPos = worldPos;
    engine::GameObject& iconObj = icon->GetGameObject();
    // The copy has to be taken before the icon leaves the row, because it is created under the
    // icon's current parent.
    View->CloneMoveItem(iconObj, worldPos, *Go);
    Reparent(iconObj, *View->cloneObj_);
    View->SetSigilLightEffect(ID);
    View->SetItemLightShow(Index);
    View->itemMask_->SetActive(true);
    // The copy was just added to the row; moving the number and the highlight to the end of the
    // siblings draws them over it.
    numTxt->GetGameObject().SetAsLastSibling();
    highLight->SetAsLastSibling();
}

void NewPetsGemEquipNotification::Item::OnDrag(engine::Vector2 worldPos) {
    const auto over = sigildrag::inOval(worldPos, View->equipCenterList_, View->radius_, View->radius_);
    // The flags come in the order of equipCenterList_, so flag k belongs to the slot
    // indexList_[k], not to slot k.
    for (std::size_t k = 0; k < over.size(); ++k) View->SetLightImg(true, over[k] ? kSlotOver : kSlotAccepts, View->indexList_[k]);
}

void NewPetsGemEquipNotification::Item::OnEndDrag(engine::Vector2 worldPos) {
    View->DeleteCloneItem();
    Reparent(icon->GetGameObject(), *Go);
    // Copied before the request goes out, so the slot numbers used below do not depend on the
    // view's list staying unchanged.
    const std::vector<int> accepting = View->indexList_;
    const auto over = sigildrag::inOval(worldPos, View->equipCenterList_, View->radius_, View->radius_);
    if (!accepting.empty()) View->OnEndItemDragMove();
    for (std::size_t k = 0; k < over.size(); ++k) {
        // The first slot hit wins and the loop stops, so overlapping circles still lead to a
        // single request. With no hit nothing is sent.
        if (!over[k]) continue;
        View->Equip(ID, accepting[k], 0);
        break;
    }
    numTxt->GetGameObject().SetAsLastSibling();
    highLight->SetAsLastSibling();
    View->itemMask_->SetActive(false);
}

// Scales the background alone; the icon and the light keep their size.
void NewPetsGemEquipNotification::SigilItem::SetBgScale(engine::Vector2 size) { bgImg->GetTransform().SetLocalScale({size.x, size.y, 1}); }

void NewPetsGemEquipNotification::SigilItem::SetLightImg(bool isShow, const std::string& path) {
    lightImg->GetGameObject().SetActive(isShow);
    social::SetSprite(*lightImg, path);
}

// No copy is left behind here, unlike a drag from the list, so the slot looks empty while its
// sigil is moved.
void NewPetsGemEquipNotification::SigilItem::OnBeginDrag(engine::Vector2 worldPos) {
    beginPos = worldPos;
    Reparent(icon->GetGameObject(), *View->cloneObj_);
    View->SetRightLightImage(true, kZoneDragging);
    View->itemMask_->SetActive(true);
}

void NewPetsGemEquipNotification::SigilItem::OnDrag(engine::Vector2 worldPos) {
    const bool inside = sigildrag::inSquare(worldPos, View->ZoneCentre(), sigildrag::kZoneHalfWidth, sigildrag::kZoneHalfHeight);
    View->SetRightLightImage(true, inside ? kZoneOver : kZoneDragging);
}

void NewPetsGemEquipNotification::SigilItem::OnEndDrag(engine::Vector2 worldPos) {
    Reparent(icon->GetGameObject(), *Go);
    // The same test and extents as in OnDrag, so a release counts exactly where the zone was shown
    // as hit.
    const bool inside = sigildrag::inSquare(worldPos, View->ZoneCentre(), sigildrag::kZoneHalfWidth, sigildrag::kZoneHalfHeight);
    View->SetRightLightImage(false, kZoneDragging);
    View->itemMask_->SetActive(false);
    // Inside the zone the sigil is taken off slot Index; the views change once the reply arrives.
    // Outside it nothing is sent and the list is rebuilt with the filter reset.
    if (inside) View->Equip(ID, Index, 1);
    else View->UpdateDropDown(0);
}

void ShowNewPetsGemEquipNotification(player::PetPtr data) {
    UINotificationUtil::Open<NewPetsGemEquipNotification>(UINotificationUtil::NewPetsGemEquipNotification, std::move(data));
}

}  // namespace ui
