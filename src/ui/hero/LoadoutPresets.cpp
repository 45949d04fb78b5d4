/*
 * Resolves the account's stored preset slots into drawable rows, applies a chosen one by sending
 * wear requests, and edits a slot through three drop-down lists. Data starts in the account store:
 * UpdateView checks each stored slot against the account's heroes, talent pages, card pages and
 * pets, and draws the valid ones with the static setters, which the editor also uses for its own
 * widgets. An edit click hands the row's data and index to the editor, whose save first notes the
 * slot on the list and then sends the message. The reply comes back to UseShort, which redraws the
 * rows from the store. Both panels must have run Awake before anything else, since it binds the
 * widgets the other methods dereference.
 */
#include "ui/hero/LoadoutPresets.h"

#include <map>
#include <stdexcept>

#include "net/ApiMessage.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/NewCardTypeConfig.h"
#include "config/tables/PetConfig.h"
#include "config/tables/TalentPageConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/bind/NewShortcutApplicationNotification.h"
#include "ui/bind/NewShortcutApplicationInfoNotification.h"

namespace ui {
namespace {

constexpr int kPageChoices = 2;  // the editor offers a hero's first two talent pages
// Used twice: as the upper limit on list rows and as the number of card pages the editor offers.
// As a row limit it has to stay within the ten slots UpdateView accepts, because a row past them
// could not be filled.
constexpr int kCardPages = 10;
constexpr const char* kUp = "NewShortcutApplicationNotification/editBuildSelectPointToUp";
constexpr const char* kDown = "NewShortcutApplicationNotification/editBuildSelectPointToDown";
using core::Utils::GetTranslationSafely;

// A function-local static is built on first use, so the services can be set from any start-up code
// regardless of initialisation order. Until then both functions are empty, and OnClickUseBtn tests
// each one before calling it.
PresetServices& PresetServicesSlot() {
    static PresetServices s;
    return s;
}

// Finds the list panel from the editor's side. It depends on the list's Awake having stored itself
// with SetData; without a cached popup, or with other data in it, the result is null and callers
// have to test for that.
NewShortcutApplicationNotification* List() {
    engine::Popup* p = UINotificationUtil::Cached(UINotificationUtil::NewShortcutApplicationNotification);
    return p ? dynamic_cast<NewShortcutApplicationNotification*>(p->Data()) : nullptr;
}

// Accepts a null widget because a PresetWidgets is often only partly filled: a role entry has no
// pet widgets, a pet entry has no card widgets.
void Shown(engine::Component* c, bool on) {
    if (c) c->GetGameObject().SetActive(on);
}

}  // namespace

// Replaces both functions together; passing a default PresetServices clears them, after which a
// use click behaves as outside the lobby.
void SetPresetServices(PresetServices services) { PresetServicesSlot() = std::move(services); }

// ---- drawing a preset --------------------------------------------------------------------------

void NewShortcutApplicationNotification::SetInfo(const player::MyRoleData& role, int talentPageIndex, const PresetWidgets& w) {
    const std::string hero = role.role.value_or("");
    // The name rows are numbered from 1 while the hero index counts from 0, so index 2 reads the
    // row "RoleName3".
    const int n = player::UserDataManager::CharacterNameIndex(hero) + 1;
    if (w.heroName) {
        // The row, its term list and the list's first term are all optional here; if the row is
        // missing or the list is empty, the raw hero id is shown instead of a blank name.
        const auto row = config::BaseI2LocalizeConfig::Current().TryGet("RoleName" + std::to_string(n));
        w.heroName->text = row && row->value1_I2Localize && !row->value1_I2Localize->empty()
                               ? GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm(row->value1_I2Localize->front()))
                               : hero;
    }
    // The index is checked here because it may come from a stored slot. Outside the range, the
    // talent name and icon are left as they are, while the hero name and portrait are still drawn.
    if (talentPageIndex >= 0 && static_cast<std::size_t>(talentPageIndex) < role.myTalentPageDataList.size()) {
        const auto& page = role.myTalentPageDataList[static_cast<std::size_t>(talentPageIndex)];
        if (page && page->row) {
            if (w.talentName) w.talentName->text = GetTranslationSafely(config::TalentPageConfig::GetI2LocalizeTerm(page->row->Name_I2Localize));
            // The icon is the second path in the list, so at least two entries are needed before
            // [1] may be read.
            if (w.talentIcon && page->row->TalentSpritePath && page->row->TalentSpritePath->size() > 1) {
                social::SetSprite(*w.talentIcon, (*page->row->TalentSpritePath)[1]);
            }
        }
    }
    if (w.headImage) HeadIconUtil::SetHeadIcon(*w.headImage, hero, role.curSkin, "CommonUI", std::nullopt, false);
}

void NewShortcutApplicationNotification::SetCardItem(const net::NewCardPageData& page, const PresetWidgets& w) {
    if (w.cardName) w.cardName->text = page.name.value_or("");
    // The type with most cards; on a tie the smaller type (counted in key order, strictly greater wins).
    std::map<int, int> counts;
    for (const net::String& id : page.newCardPackageConfig.value_or(std::vector<net::String>{})) {
        const auto row = config::NewCardPackageConfig::Current().TryGet(id.value_or(""));
        // A card without a table row is logged and left out of the count, so one unknown id does
        // not stop the rest of the page from choosing an icon.
        if (!row) {
            engine::Logger::Error("NewShortcutApplicationNotification: card \"" + id.value_or("") + "\" has no row");
            continue;
        }
        ++counts[row->NewCardTypeConfig];
    }
    // A page with no countable card has no leading type, and begin() below must not be read on an
    // empty map, so the icon is left alone.
    if (counts.empty() || !w.cardIcon) return;
    // Starts from the smallest type and moves only on a strictly larger count. Cards of types 3,
    // 1, 3, 1 give {1:2, 3:2}: best starts at 1, type 3 has 2, which is not more than 2, and type
    // 1 stays. One more card of type 3 makes its count 3, and 3 wins.
    int best = counts.begin()->first, most = counts.begin()->second;
    for (const auto& [type, count] : counts) {
        if (count > most) best = type, most = count;
    }
    if (const auto type = config::NewCardTypeConfig::Current().TryGet(best)) social::SetSprite(*w.cardIcon, type->Sprite);
}

void NewShortcutApplicationNotification::SetPet(const player::MyPetData& pet, const PresetWidgets& w) {
    const std::string id = pet.petid.value_or("");
    // Visibility is set both ways, not just switched off, because the same widgets are redrawn for
    // different presets: a row that last showed a slot without a pet must get its icon and name
    // back.
    Shown(w.petIcon.Get(), !id.empty());
    Shown(w.petName.Get(), !id.empty());
    if (id.empty()) return;
    const auto row = config::PetConfig::Current().TryGet(id);
    if (!row) return;
    if (w.petIcon) social::SetSprite(*w.petIcon, row->HeadPath);
    if (w.petName) w.petName->text = GetTranslationSafely(config::PetConfig::GetI2LocalizeTerm(row->Name_I2Localize));
}

// ---- the list ----------------------------------------------------------------------------------

void NewShortcutApplicationNotification::Awake() {
    BaseUIPanel::Awake();
    // Registers for save replies once, in Awake; UseShort then decides whether a reply belongs to
    // a save noted on this panel.
    ListenReply(&NewShortcutApplicationNotification::UseShort);
    const std::string me = "NewShortcutApplicationNotification";
    bind::NewShortcutApplicationNotification w;
    w.Bind(*this);
    template_ = w.lTemplate.Get();
    closeBtn_ = w.lClose.Get();
    notification_ = &social::PopupOf(*this);
    // This is the pointer List() reads back, so the editor can reach NoteSave on this panel.
    notification_->SetData(this);
    const auto row = config::BaseSettingConfig::Current().TryGet("FastEditNum");
    // A setting of 4 gives 4 rows, 12 is cut to 10, and a negative value or a missing row gives
    // none. ItemList_ ends up with exactly this many items, which is why UpdateView can use
    // EditNum_ as the bound for its row index.
    EditNum_ = row ? std::clamp(row->Value1, 0, kCardPages) : 0;
    // The template stays inactive as a pattern, so each copy has to be activated on its own below.
    template_->SetActive(false);
    for (int k = 0; k < EditNum_; ++k) {
        engine::GameObject& clone = GetWorld().Instantiate(*template_, template_->Parent());
        clone.GetTransform().SetLocalScale({1, 1, 1});
        clone.SetActive(true);
        Item item;
        item.root = &clone;
        auto& cw = CellWidgets<bind::NewShortcutApplicationNotification_Item>(clone);
        item.numText = cw.iNum.Get();
        item.editBtn = cw.iEdit.Get();
        item.w.headImage = cw.iHead.Get();
        item.w.heroName = cw.iHero.Get();
        item.w.talentName = cw.iTalent.Get();
        item.w.talentIcon = cw.iTalentIcon.Get();
        item.w.cardIcon = cw.iCardIcon.Get();
        item.w.cardName = cw.iCardName.Get();
        item.w.petIcon = cw.iPetIcon.Get();
        item.w.petName = cw.iPetName.Get();
        item.useBtn = cw.iUse.Get();
        item.box = cw.iBox.Get();
        item.itemindex = k;
        item.numText->text = std::to_string(k + 1);
        // The handlers capture the row number and look the data up at click time. UpdateView
        // replaces playerdata on every refresh, so a copy taken here would stay empty, and a
        // reference to the local item would dangle once it is moved into the vector.
        OnClick(*item.editBtn, [this, k] { OnClickEditBtn(k, items()[static_cast<std::size_t>(k)].playerdata); });
        OnClick(*item.useBtn, [this, k] { OnClickUseBtn(k, items()[static_cast<std::size_t>(k)].playerdata); });
        ItemList_.push_back(std::move(item));
    }
    OnClick(*closeBtn_, [this] { OnCloseBtn(); });
}

void NewShortcutApplicationNotification::Show() {
    BaseUIPanel::Show();
    // Rows are filled before the popup is shown, so it opens with the store's present contents and
    // not with those of the last visit.
    UpdateView(UIUtils::Account().data().shortcutUseDataArrays);
    notification_->Show();
}

void NewShortcutApplicationNotification::UpdateView(const std::array<std::shared_ptr<net::S2C_ShortcutUseData>, 10>& slots) {
    const player::UserData& d = UIUtils::Account().data();
    // shortcutsArrays_ follows the position in the store's array, while ItemList_ follows the
    // index written inside each entry. The two need not agree: an entry at position 0 with index 3
    // fills shortcutsArrays_[0] and row 3.
    shortcutsArrays_.assign(slots.size(), nullptr);
    for (Item& item : ItemList_) {
        // Every row is emptied first and switched on again only at the end of a successful pass.
        // Each continue below therefore leaves its row hidden and without data, and a use click on
        // it does nothing.
        item.box->SetActive(false);
        item.playerdata.reset();
    }
    for (std::size_t pos = 0; pos < slots.size(); ++pos) {
        const auto& entry = slots[pos];
        if (!entry) continue;
        const std::string where = "preset slot " + std::to_string(entry->index) + ": ";
        // What the slot names must be the account's, or the slot shows empty.
        const int hero = player::UserDataManager::CharacterNameIndex(entry->roleName.value_or(""));
        // The hero's name index doubles as its position in roleDataArray, so it needs both the
        // negative check for an unknown name and the upper bound.
        if (hero < 0 || static_cast<std::size_t>(hero) >= d.roleDataArray.size()) {
            engine::Logger::Error(where + "\"" + entry->roleName.value_or("") + "\" is no hero of the account");
            continue;
        }
        const player::RolePtr role = d.roleDataArray[static_cast<std::size_t>(hero)];
        if (entry->tanlentPageindex < 0 || static_cast<std::size_t>(entry->tanlentPageindex) >= role->myTalentPageDataList.size()) {
            engine::Logger::Error(where + "talent page " + std::to_string(entry->tanlentPageindex) + " is outside the hero's pages");
            continue;
        }
        const auto& pages = d.newCardPackageData->GetAllnewCardPageDataList();
        if (entry->cardPageindex < 0 || static_cast<std::size_t>(entry->cardPageindex) >= pages.size()) {
            engine::Logger::Error(where + "card page " + std::to_string(entry->cardPageindex) + " is outside the pages");
            continue;
        }
        // A slot without a pet gets a blank record instead of null. SetPet and WearPet dereference
        // MyPetdData without a test and treat a missing id as no pet, so the pointer has to be set
        // even then.
        player::PetPtr pet = std::make_shared<player::MyPetData>();
        if (const std::string id = entry->petName.value_or(""); !id.empty()) {
            // From here null means not found: the blank record is dropped before the search, so
            // that a named pet the account lacks is told apart from a slot that names none.
            pet.reset();
            for (const auto& p : d.petDataArray) {
                if (p && p->petid.value_or("") == id) {
                    pet = p;
                    break;
                }
            }
            if (!pet) {
                engine::Logger::Error(where + "\"" + id + "\" is no pet of the game");
                continue;
            }
        }
        // The test comes after the lookups, so a slot beyond the visible rows is still checked and
        // logged. With 4 rows, an entry with index 6 passes through the checks and stops here,
        // before it could index ItemList_ out of range.
        if (entry->index < 0 || entry->index >= EditNum_) continue;  // kept in the store, no row shows it
        auto data = std::make_shared<PlayerData>(entry->index, role, pet, pages[static_cast<std::size_t>(entry->cardPageindex)],
                                                 entry->tanlentPageindex, entry->cardPageindex);
        // Role, pet and card page are shared pointers to the store's own records, not copies, so
        // the preset sees later changes made to those objects.
        shortcutsArrays_[pos] = data;
        Item& item = ItemList_[static_cast<std::size_t>(entry->index)];
        item.playerdata = data;
        SetInfo(*data->RoleData, data->TalentPageIndex, item.w);
        SetCardItem(*data->MyCardData, item.w);
        SetPet(*data->MyPetdData, item.w);
        item.box->SetActive(true);
    }
}

void NewShortcutApplicationNotification::UseShort(const net::S2C_ShortcutUseData& data) {
    // Only the answer to a save sent from here, once; the store keeps it only on success.
    if (pendingSaves_.erase(data.index) == 0) return;
    // A refusal is only logged; the redraw below runs either way and brings the row back to what
    // the store holds.
    if (data.rtCode != net::ApiMessage::kSuccess) engine::Logger::Warning("preset slot " + std::to_string(data.index) + ": the save was refused");
    UpdateView(UIUtils::Account().data().shortcutUseDataArrays);
}

void NewShortcutApplicationNotification::OnClickEditBtn(int Index, const PlayerDataPtr& data) {
    CurItem_ = Index;
    // data is null for an empty slot, which is how the editor knows to start from default choices;
    // the index is passed separately because a null record cannot carry it.
    ShowNewShortcutApplicationInfoNotification(data, Index);
}

void NewShortcutApplicationNotification::OnClickUseBtn(int, const PlayerDataPtr& data) {
    if (!data) return;
    // Three separate requests go out, one for each part of the preset. Each helper does its own
    // checks, so a part that is rejected here does not hold back the others.
    WearTalent(*data->RoleData, data->TalentPageIndex);
    WearCardPage(data->cardPageIndex);
    WearPet(*data->MyPetdData);
    // An unset inLobby counts as not being in the lobby. In that case the wear requests are still
    // sent, but no character is swapped and the popup stays open.
    if (PresetServicesSlot().inLobby && PresetServicesSlot().inLobby()) {
        if (PresetServicesSlot().appleRecreateCharacter) PresetServicesSlot().appleRecreateCharacter(*data);
        notification_->Hide();
    }
}

void NewShortcutApplicationNotification::WearTalent(const player::MyRoleData& role, int talentPageIndex) {
    // The worn flags change when the store takes the reply, on the hero the reply names.
    if (talentPageIndex < 0 || static_cast<std::size_t>(talentPageIndex) >= role.myTalentPageDataList.size() ||
        !role.myTalentPageDataList[static_cast<std::size_t>(talentPageIndex)]->row) {
        engine::Logger::Error("preset: talent page " + std::to_string(talentPageIndex) + " of " + role.role.value_or("") + " does not exist");
        return;
    }
    net::C2S_WearTalenPage m;
    m.uid = UIUtils::Account().userId();
    m.role = role.role;
    // The server is told the page's table ID, not its position in the hero's list, which is why a
    // page without a row is turned away above.
    m.talentPageId = role.myTalentPageDataList[static_cast<std::size_t>(talentPageIndex)]->row->ID;
    UIUtils::Account().net().SendMessage(m, false);
}

void NewShortcutApplicationNotification::WearCardPage(int cardPageIndex) {
    // The stored page itself, not the first page of the same name.
    const auto& pages = UIUtils::Account().data().newCardPackageData->GetAllnewCardPageDataList();
    if (cardPageIndex < 0 || static_cast<std::size_t>(cardPageIndex) >= pages.size()) {
        engine::Logger::Error("preset: card page " + std::to_string(cardPageIndex) + " does not exist");
        return;
    }
    net::C2S_WearCardPage m;
    m.uid = UIUtils::Account().userId();
    // Unlike the talent page, a card page is identified by its position in the list, so the index
    // must refer to the same order the store uses.
    m.index = cardPageIndex;
    UIUtils::Account().net().SendMessage(m, false);
}

void NewShortcutApplicationNotification::WearPet(const player::MyPetData& pet) {
    const std::string id = pet.petid.value_or("");
    // A preset without a pet sends nothing, so the pet in use stays as it is.
    if (!id.empty()) UIUtils::Account().UsePet(id, true);
}

void NewShortcutApplicationNotification::OnCloseBtn() { notification_->Hide(); }

// ---- the editor --------------------------------------------------------------------------------

void NewShortcutApplicationInfoNotification::Awake() {
    BaseUIPanel::Awake();
    const std::string me = "NewShortcutApplicationInfoNotification";
    bind::NewShortcutApplicationInfoNotification w;
    w.Bind(*this);
    numText_ = w.eNum.Get();
    top_.headImage = w.eHead.Get();
    top_.heroName = w.eHero.Get();
    top_.talentName = w.eTalent.Get();
    top_.talentIcon = w.eTalentIcon.Get();
    roleDownBtn_ = w.eRoleDown.Get();
    top_.cardIcon = w.eCardIcon.Get();
    top_.cardName = w.eCardName.Get();
    cardDownBtn_ = w.eCardDown.Get();
    top_.petIcon = w.ePetIcon.Get();
    top_.petName = w.ePetName.Get();
    petDownBtn_ = w.ePetDown.Get();
    roleGrid_ = w.eRoleGrid.Get();
    cardGrid_ = w.eCardGrid.Get();
    petGrid_ = w.ePetGrid.Get();
    saveBtn_ = w.eSave.Get();
    roleTemplate_ = &w.eRoleT->GetGameObject();
    cardTemplate_ = &w.eCardT->GetGameObject();
    petTemplate_ = &w.ePetT->GetGameObject();
    maskBtn_ = w.eMask.Get();
    notification_ = &social::PopupOf(*this);
    notification_->SetData(this);
    auto arrow = [&](engine::Button& b) -> engine::Image& {
        engine::GameObject* go = b.GetGameObject().Find("Image");
        engine::Image* img = go ? go->GetComponent<engine::Image>() : nullptr;
        // Fails at start-up with the button's name, because every later open or close of a list
        // draws on these images without a null test.
        if (img == nullptr) throw std::runtime_error(me + ": drop-down \"" + b.GetGameObject().Name() + "\" lacks its \"Image\" arrow");
        return *img;
    };
    roleDownImg_ = &arrow(*roleDownBtn_);
    cardDownImg_ = &arrow(*cardDownBtn_);
    petDownImg_ = &arrow(*petDownBtn_);
    for (engine::GameObject* t : {roleTemplate_.Get(), cardTemplate_.Get(), petTemplate_.Get()}) t->SetActive(false);
    auto hook = [this](engine::Button& b, void (NewShortcutApplicationInfoNotification::*f)()) { OnClick(b, f); };
    hook(*roleDownBtn_, &NewShortcutApplicationInfoNotification::OnClickRoleDownBtn);
    hook(*cardDownBtn_, &NewShortcutApplicationInfoNotification::OnClickCardDownBtn);
    hook(*petDownBtn_, &NewShortcutApplicationInfoNotification::OnClicPetkDownBtn);
    hook(*saveBtn_, &NewShortcutApplicationInfoNotification::OnClickSaveBtn);
    hook(*maskBtn_, &NewShortcutApplicationInfoNotification::OnMaskClick);
}

void NewShortcutApplicationInfoNotification::OnShow() {
    BaseUIPanel::OnShow();
    // Clears only the flags; the grids and arrows are closed by the Init methods that Show runs,
    // or by SetNormalSetting.
    IsRoleUp_ = IsCardUp_ = IsPetUp_ = false;
}

NewShortcutApplicationInfoNotification::Entry NewShortcutApplicationInfoNotification::MakeEntry(
    engine::GameObject& entryTemplate, std::function<void()> onClick) {
    engine::GameObject& clone = GetWorld().Instantiate(entryTemplate, entryTemplate.Parent());
    clone.GetTransform().SetLocalScale({1, 1, 1});
    clone.SetActive(true);
    Entry entry;
    entry.root = &clone;
    // A copy whose root has no Button is still returned and drawn, but it cannot be picked.
    if (auto* b = clone.GetComponent<engine::Button>()) b->onClick.Connect(std::move(onClick));
    return entry;
}

void NewShortcutApplicationInfoNotification::Light(std::vector<Entry>& list, std::size_t index) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Turns one frame on and all the others off in a single pass. Only the Select handlers
        // call it, so freshly built lists have no lit frame until an entry is clicked.
        if (list[i].frame) list[i].frame->SetActive(i == index);
    }
}

namespace {
// Destroys the earlier entries under a template's parent (the copies' names end in "(Clone)").
void ClearClones(engine::GameObject& entryTemplate) {
    // Copies are recognised by name among all children of the parent, and the template is one of
    // those children. Its own name must therefore not contain "Clone", or it would be destroyed
    // with them.
    engine::GameObject* parent = entryTemplate.Parent();
    if (parent == nullptr) return;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
        engine::GameObject& c = parent->Child(i);
        if (c.Name().find("Clone") != std::string::npos) {
            c.SetActive(false);
            c.GetWorld().Destroy(c);
        }
    }
}
}  // namespace

void NewShortcutApplicationInfoNotification::InitRole() {
    ClearClones(*roleTemplate_);
    // The vector is emptied together with the objects, so that new entries count from 0 again and
    // the indices held by the click handlers match their places in the list.
    roles_.clear();
    IsRoleUp_ = false;
    roleGrid_->SetActive(false);
    SetUpBtmImage(*roleDownImg_, false);
    for (const player::RolePtr& role : UIUtils::Account().data().roleDataArray) {
        // A level of -1 marks a hero the account does not own.
        if (!role || role->roleLevel == -1) continue;
        for (int page = 0; page < kPageChoices && static_cast<std::size_t>(page) < role->myTalentPageDataList.size(); ++page) {
            if (role->myTalentPageDataList[static_cast<std::size_t>(page)]->myTalentDataList.empty()) continue;
            // The entry's place in the list, not the hero's, since one hero may give two entries
            // or none. If the first hero has talents on both pages and the second only on page 1,
            // they get 0 and 1, then 2 with page 1.
            const int index = static_cast<int>(roles_.size());
            Entry entry = MakeEntry(*roleTemplate_, WhileAlive([this, index, role, page] { SelectRoleBtnClick(index, role, page); }));
            auto& cw = CellWidgets<bind::NewShortcutApplicationInfoNotification_RoleEntry>(*entry.root);
            entry.frame = &cw.rFrame->GetGameObject();
            entry.frame->SetActive(false);
            entry.w.headImage = cw.rHead.Get();
            entry.w.heroName = cw.rHero.Get();
            entry.w.talentName = cw.rTalent.Get();
            entry.w.talentIcon = cw.rTalentIcon.Get();
            NewShortcutApplicationNotification::SetInfo(*role, page, entry.w);
            roles_.push_back(std::move(entry));
        }
    }
}

void NewShortcutApplicationInfoNotification::InitCard() {
    ClearClones(*cardTemplate_);
    cards_.clear();
    IsCardUp_ = false;
    cardGrid_->SetActive(false);
    SetUpBtmImage(*cardDownImg_, false);
    const auto& pages = UIUtils::Account().data().newCardPackageData->GetAllnewCardPageDataList();
    for (int i = 0; i < kCardPages && static_cast<std::size_t>(i) < pages.size(); ++i) {
        const auto page = pages[static_cast<std::size_t>(i)];
        // No page is skipped, so i serves both as the entry's place for the frame and as the card
        // page index that is saved. Leaving a page out of this loop would need two separate
        // numbers, as in InitRole.
        Entry entry = MakeEntry(*cardTemplate_, WhileAlive([this, page, i] { SelectCardBtnClick(page, i); }));
        auto& cw = CellWidgets<bind::NewShortcutApplicationInfoNotification_CardEntry>(*entry.root);
        entry.frame = &cw.cFrame->GetGameObject();
        entry.frame->SetActive(false);
        entry.w.cardIcon = cw.cIcon.Get();
        entry.w.cardName = cw.cName.Get();
        NewShortcutApplicationNotification::SetCardItem(*page, entry.w);
        cards_.push_back(std::move(entry));
    }
}

void NewShortcutApplicationInfoNotification::InitPet() {
    ClearClones(*petTemplate_);
    pets_.clear();
    IsPetUp_ = false;
    petGrid_->SetActive(false);
    SetUpBtmImage(*petDownImg_, false);
    for (const player::PetPtr& pet : UIUtils::Account().data().petDataArray) {
        if (!pet || pet->GetLevel(pet->petid.value_or("")) == -1) continue;
        // Taken after the filter, so it counts the entries made so far and not the position in
        // petDataArray.
        const int index = static_cast<int>(pets_.size());
        Entry entry = MakeEntry(*petTemplate_, WhileAlive([this, pet, index] { SelectPetBtnClick(pet, index); }));
        auto& cw = CellWidgets<bind::NewShortcutApplicationInfoNotification_PetEntry>(*entry.root);
        entry.frame = &cw.pFrame->GetGameObject();
        entry.frame->SetActive(false);
        entry.w.petIcon = cw.pIcon.Get();
        entry.w.petName = cw.pName.Get();
        NewShortcutApplicationNotification::SetPet(*pet, entry.w);
        pets_.push_back(std::move(entry));
    }
}

void NewShortcutApplicationInfoNotification::Show(PlayerDataPtr data, int index) {
    BaseUIPanel::Show();
    // The lists are rebuilt on every opening, so heroes, pages and pets gained since the last one
    // appear. This also closes all three drop-downs.
    InitRole();
    InitCard();
    InitPet();
    // Slots count from 0 in the code and from 1 on screen: index 0 is shown as 1.
    numText_->text = std::to_string(index + 1);
    MyPlayerdata_ = data;
    curindex_ = index;
    if (data) {
        SetCurData(data->RoleData, data->TalentPageIndex, data->MyCardData, data->MyPetdData, data->cardPageIndex);
    } else {
        // An empty slot starts on the first entry of each list.
        const player::UserData& d = UIUtils::Account().data();
        player::RolePtr role;
        int page = 0;
        for (const player::RolePtr& r : d.roleDataArray) {
            if (!r || r->roleLevel == -1) continue;
            for (int p = 0; p < kPageChoices && static_cast<std::size_t>(p) < r->myTalentPageDataList.size(); ++p) {
                // The test on role keeps the first match while the loops run on. If the first
                // owned hero has nothing on page 0 but talents on page 1, the result is that hero
                // with page 1. The filter matches InitRole, so the default is the first entry of
                // that list.
                if (!role && !r->myTalentPageDataList[static_cast<std::size_t>(p)]->myTalentDataList.empty()) role = r, page = p;
            }
        }
        player::PetPtr pet;
        for (const player::PetPtr& p : d.petDataArray) {
            if (!pet && p && p->GetLevel(p->petid.value_or("")) != -1) pet = p;
        }
        const auto& pages = d.newCardPackageData->GetAllnewCardPageDataList();
        // With no owned pet a blank record is used, which hides the pet widgets and is saved as an
        // empty pet name. With no card pages the card is null, and ShowChoice skips it.
        SetCurData(role, page, pages.empty() ? nullptr : pages.front(), pet ? pet : std::make_shared<player::MyPetData>(), 0);
    }
    notification_->Show();
}

void NewShortcutApplicationInfoNotification::SetCurData(const player::RolePtr& role, int talentindex,
                                                        const std::shared_ptr<net::NewCardPageData>& card, const player::PetPtr& pet,
                                                        int cardpageindex) {
    curroledata_ = role;
    curtalentindex_ = talentindex;
    curcard_ = card;
    curcardpageindex_ = cardpageindex;
    curpet_ = pet;
    ShowChoice();
}

void NewShortcutApplicationInfoNotification::ShowChoice() {
    if (curroledata_) NewShortcutApplicationNotification::SetInfo(*curroledata_, curtalentindex_, top_);
    if (curcard_) NewShortcutApplicationNotification::SetCardItem(*curcard_, top_);
    if (curpet_) NewShortcutApplicationNotification::SetPet(*curpet_, top_);
}

void NewShortcutApplicationInfoNotification::SelectRoleBtnClick(int index, const player::RolePtr& role, int talentindex) {
    Light(roles_, static_cast<std::size_t>(index));
    curroledata_ = role;
    curtalentindex_ = talentindex;
    ShowChoice();
    // curClickBtn_ is already -1 at this point, because Toggle's call to OnMaskClick used it up,
    // so this call closes all the lists instead of flipping one.
    OnMaskClick();
}

void NewShortcutApplicationInfoNotification::SelectCardBtnClick(const std::shared_ptr<net::NewCardPageData>& page, int index) {
    Light(cards_, static_cast<std::size_t>(index));
    curcard_ = page;
    curcardpageindex_ = index;
    ShowChoice();
    OnMaskClick();
}

void NewShortcutApplicationInfoNotification::SelectPetBtnClick(const player::PetPtr& pet, int index) {
    Light(pets_, static_cast<std::size_t>(index));
    curpet_ = pet;
    ShowChoice();
    OnMaskClick();
}

void NewShortcutApplicationInfoNotification::SetUpBtmImage(engine::Image& arrow, bool open) { social::SetSprite(arrow, open ? kUp : kDown); }

void NewShortcutApplicationInfoNotification::Toggle(int kind) {
    // Leaves the clicked list's number for OnMaskClick, which does the actual flip. With the hero
    // list open, a click on cards (2) finds IsCardUp_ false, closes everything, then flips cards
    // to open. A second click finds it open, skips the reset and flips it to closed. So at most
    // one list is open at a time.
    curClickBtn_ = kind;
    const bool open = kind == 1 ? IsRoleUp_ : kind == 2 ? IsCardUp_ : IsPetUp_;
    if (!open) SetNormalSetting();
    OnMaskClick();
}

void NewShortcutApplicationInfoNotification::OnClickRoleDownBtn() { Toggle(1); }
void NewShortcutApplicationInfoNotification::OnClickCardDownBtn() { Toggle(2); }
void NewShortcutApplicationInfoNotification::OnClicPetkDownBtn() { Toggle(3); }

void NewShortcutApplicationInfoNotification::OnMaskClick() {
    struct List {
        bool* flag;
        engine::Image* arrow;
        engine::GameObject* grid;
    };
    // The order must match the numbers passed to Toggle: 1 hero, 2 card, 3 pet, read as lists[kind
    // - 1].
    const List lists[] = {{&IsRoleUp_, roleDownImg_.Get(), roleGrid_.Get()},
                          {&IsCardUp_, cardDownImg_.Get(), cardGrid_.Get()},
                          {&IsPetUp_, petDownImg_.Get(), petGrid_.Get()}};
    if (curClickBtn_ >= 1 && curClickBtn_ <= 3) {
        const List& l = lists[curClickBtn_ - 1];
        *l.flag = !*l.flag;
        SetUpBtmImage(*l.arrow, *l.flag);
        l.grid->SetActive(*l.flag);
        // The number counts for one flip only. If it stayed set, the next click on the mask would
        // reopen this list instead of closing them all.
        curClickBtn_ = -1;
        return;
    }
    SetNormalSetting();
    curClickBtn_ = -1;
}

void NewShortcutApplicationInfoNotification::SetNormalSetting() {
    IsRoleUp_ = IsCardUp_ = IsPetUp_ = false;
    for (engine::GameObject* g : {roleGrid_.Get(), cardGrid_.Get(), petGrid_.Get()}) g->SetActive(false);
    // Flags, grids and arrows are reset together; Toggle decides from the flags alone, so a grid
    // closed without its flag would need two clicks to open again.
    for (engine::Image* a : {roleDownImg_.Get(), cardDownImg_.Get(), petDownImg_.Get()}) SetUpBtmImage(*a, false);
}

void NewShortcutApplicationInfoNotification::OnClickSaveBtn() {
    if (!curroledata_) {
        // No owned hero with a learned page: nothing to save.
        engine::Logger::Warning("NewShortcutApplicationInfoNotification: no hero chosen, nothing saved");
        notification_->Hide();
        return;
    }
    net::C2S_ShortcutUseData m;
    m.uid = UIUtils::Account().userId();
    m.index = curindex_;
    // Both page numbers are positions in the account's lists, the same form UpdateView checks and
    // resolves when the slot comes back.
    m.tanlentPageindex = curtalentindex_;
    m.roleName = curroledata_->role;
    m.petName = curpet_ ? curpet_->petid.value_or("") : std::string();
    m.cardPageindex = curcardpageindex_;
    // Noted before sending, so that the slot is already pending when the reply arrives; UseShort
    // ignores a reply for a slot that was not noted. Without a list panel there is nothing to
    // refresh, and the save is sent all the same.
    if (NewShortcutApplicationNotification* list = List()) list->NoteSave(curindex_);
    UIUtils::Account().net().SendMessage(m, false);
    notification_->Hide();
}

void ShowNewShortcutApplicationInfoNotification(PlayerDataPtr data, int index) {
    UINotificationUtil::Open<NewShortcutApplicationInfoNotification>(UINotificationUtil::NewShortcutApplicationInfoNotification,
                                                                     std::move(data), index);
}

}  // namespace ui
