/*
 * Fills the pet window's cloned rows for pets, sigil slots and skills, and puts a pet's figure and
 * animation controller on a panel's picture. Each view binds its widgets in its constructor, keeps
 * the record it was last given and reads the config tables again on each update, so a row can be
 * handed another pet without being rebuilt. A pet row also passes its press to the window, with
 * its own record and index. A skill row stays unfilled until its first update and draws on two
 * lists, the addition row's special skills first and then the pet's own.
 */
#include "ui/hero/PetItemViews.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "config/tables/MaterialConfig.h"
#include "config/tables/PetConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "ui/common/GoodsItem.h"
#include "ui/bind/NewPetsNotification.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/Widgets.h"

namespace ui::pet {

namespace {

using core::Utils::GetTranslationSafely;

}  // namespace

// The animator is checked before the picture is changed, so a panel built without one fails here,
// with the panel and the object named, and not later on a null pointer.
engine::Animator& PetAnimatorOf(engine::Image& picture, const std::string& panel) {
    auto* animator = picture.GetGameObject().GetComponent<engine::Animator>();
    if (animator == nullptr) throw std::runtime_error(panel + ": the pet picture \"" + picture.GetGameObject().Name() + "\" has no animator");
    ImageFollowsAnimator::On(picture.GetGameObject());
    return *animator;
}

void ShowPetFigure(engine::Image& picture, engine::Animator& animator, const config::PetConfig::Row& row) {
    social::SetSprite(picture, row.PetSpritePath);
    // The native size comes from the sprite, so this has to follow SetSprite; the other way round
    // the figure would take the size of the picture shown before.
    picture.SetNativeSize();
    if (row.AnimatorPath.empty()) return;
    // With no loader installed the controller is set to null. That differs from an empty path,
    // where the previous controller stays.
    animator.SetController(UIGoodsItem::controllerLoader ? UIGoodsItem::controllerLoader(row.AnimatorPath) : nullptr);
}

int PetWindowView::GetSpecialSkillCount(const config::PetAdditionConfig::Row& row) {
    const auto& types = ListOf(row.SkillType);
    // SkillType {0, 0, 1} gives 2. SkillItem uses this count as the border between its two skill
    // lists.
    return static_cast<int>(std::count(types.begin(), types.end(), 0));
}

// ---- PetItem -----------------------------------------------------------------------------------

PetItem::PetItem(engine::GameObject& row, PetWindowView& view, int index, player::PetPtr pet)
    : View(&view), Index(index) {
    bind::NewPetsNotification_PetItem w;
    w.Bind(row, "PetItem");
    iconImg = w.pwiIcon.Get();
    redImg = w.pwiRed.Get();
    petBtn = w.pwiBtn.Get();
    ligtImg = &w.pwiLight->GetGameObject();
    game = &row;
    // The update writes through iconImg, so the widgets must be bound by now. The press is
    // connected last, once the record and index it hands over are set.
    UpdatePetItemInfo(std::move(pet));
    redImg->GetGameObject().SetActive(false);
    clickConnection_ = petBtn->onClick.Connect([this] { OnPetBtnClick(); });
}

PetItem::~PetItem() {
    // The handler holds a raw this, and the button can outlive this view; a press after that would
    // run on a destroyed object.
    if (petBtn) petBtn->onClick.Disconnect(clickConnection_);
}

void PetItem::UpdatePetItemInfo(player::PetPtr data) {
    myPetData = std::move(data);
    // The record is dereferenced at once and must not be null.
    social::SetSprite(*iconImg, config::PetConfig::Current().Get(myPetData->petid.value_or(""))->HeadPath);
}

void PetItem::SetLightImgShowOrHide(bool isShow) { ligtImg->SetActive(isShow); }

void PetItem::OnPetBtnClick() {
    // The window learns the current pet before the highlight moves and the details are redrawn, so
    // neither step works with the pet chosen before.
    View->SetCurPetData(myPetData);
    View->SetPetsItemHightLight(Index);
    View->UpdatePetsViewInfo(myPetData);
}

// ---- JewelItem ---------------------------------------------------------------------------------

JewelItem::JewelItem(engine::GameObject& row, PetWindowView& view, int index, player::PetPtr pet) : View(&view) {
    bind::NewPetsNotification_JewelItem w;
    w.Bind(row, "JewelItem");
    jewelBgImg = w.pwjBg.Get();
    iconImg = w.pwjIcon.Get();
    lockImg = &w.pwjLock->GetGameObject();
    nomalImg = &w.pwjNormal->GetGameObject();
    jewelBtn = w.pwjBtn.Get();
    UpdateJewelItemInfo(std::move(pet), index);
}

void JewelItem::UpdateJewelItemInfo(player::PetPtr data, int index) {
    myPetData = std::move(data);
    Index = index;
    const auto row = config::PetConfig::Current().Get(myPetData->petid.value_or(""));
    const auto& order = ListOf(row->JewelOrder);
    const auto at = static_cast<std::size_t>(index);
    // The table decides how many slots exist, so an index outside JewelOrder throws, while a short
    // gem array is tolerated below.
    if (index < 0 || at >= order.size()) {
        throw std::out_of_range("JewelItem: slot " + std::to_string(index) + " past the JewelOrder of " + row->ID);
    }
    // JewelOrder counts from 0 and the sprites from 1: an entry of 2 shows PetGemBar_3.
    social::SetSprite(*jewelBgImg, core::Format("NewPetsNotification/PetGemBar_{0}", order[at] + 1));
    // The gem array comes from the server and may be shorter than the slots of the table.
    const auto& gems = myPetData->petgemarray;
    // Here -1 means locked, 0 open but empty, and other values are material ids. With gems {0, 15}
    // and three slots, slot 0 shows empty, slot 1 the icon of material 15, and slot 2, past the
    // array, the lock.
    const int v = gems && at < gems->size() ? (*gems)[at] : -1;
    iconImg->GetGameObject().SetActive(v != -1 && v != 0);
    lockImg->SetActive(v == -1);
    nomalImg->SetActive(v == 0);
    if (v != -1 && v != 0) social::SetSprite(*iconImg, config::MaterialConfig::Current().Get(v)->UISpritePathBig);
}

// ---- SkillItem ---------------------------------------------------------------------------------

SkillItem::SkillItem(engine::GameObject& row, PetWindowView& view, int index) : View(&view), Index(index) {
    bind::NewPetsNotification_SkillItem w;
    w.Bind(row, "SkillItem");
    iconImg = w.pwsIcon.Get();
    skillNameTxt = w.pwsName.Get();
    unlockTxt = w.pwsUnlock.Get();
}

void SkillItem::UpdateSkillItemInfo(player::PetPtr data, int index) {
    myPetData = std::move(data);
    Index = index;
    const std::string id = myPetData->petid.value_or("");
    const auto row = config::PetConfig::Current().Get(id);
    // A negative level is looked up as level 1; level 0 stays 0.
    const int level = myPetData->petlevel < 0 ? 1 : myPetData->petlevel;
    // A level without an addition row has no special skills: the window counts it so too.
    const auto addition = config::PetAdditionConfig::Current().TryGet(id + std::to_string(level));
    const int special = addition ? PetWindowView::GetSpecialSkillCount(*addition) : 0;
    // Sprites, names, effects and unlock values are separate lists that may differ in length, so
    // each read is checked by itself.
    auto at = [](const auto& list, int i) {
        const auto& v = ListOf(list);
        if (i < 0 || static_cast<std::size_t>(i) >= v.size()) throw std::out_of_range("SkillItem: skill " + std::to_string(i) + " past its list");
        return v[static_cast<std::size_t>(i)];
    };
    if (index < special) {
        // Without sprites the row keeps the picture and texts it had.
        if (ListOf(addition->SkillSpritePath).empty()) return;
        social::SetSprite(*iconImg, at(addition->SkillSpritePath, index));
        skillNameTxt->text = GetTranslationSafely(config::PetAdditionConfig::GetI2LocalizeTerm(at(addition->SkillName_I2Localize, index)));
        unlockTxt->text = GetTranslationSafely(config::PetAdditionConfig::GetI2LocalizeTerm(at(addition->SkillEffect_I2Localize, index)));
        return;
    }
    if (ListOf(row->SkillSpritePath).empty()) return;
    // The index runs over both lists: with 2 special skills, index 3 is entry 1 of the pet's own
    // skills.
    const int j = index - special;
    social::SetSprite(*iconImg, at(row->SkillSpritePath, j));
    skillNameTxt->text = GetTranslationSafely(config::PetConfig::GetI2LocalizeTerm(at(row->SkillName_I2Localize, j)));
    unlockTxt->text = core::Format(GetTranslationSafely("PetUnlock1"), at(row->SkillUnlock, j));
}

}  // namespace ui::pet
