/*
 * Shows a character's buffs on its marker in two forms: sliders with a stack count, keyed by the
 * first state sprite, and plain icons, keyed by the single sprite. A buff event leads to an On...
 * handler, which refreshes the entry with that key, takes a free one or clones the template. The
 * UpdateUsing... methods retire ended entries to the free lists, and ReleaseBuffStates retires the
 * rest at once. An entry's data pointer doubles as its in-use mark: Init sets it, Clean clears it,
 * and the handlers reuse only entries where it is null.
 */
#include "ui/hud/MarkerBuffStates.h"

#include <algorithm>

#include "battle/buffs/BaseBuffSkill.h"
#include "battle/buffs/BuffSkillContainer.h"
#include "battle/characters/PropertyHolder.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/framework/FindChild.h"
#include "ui/hud/HudGuard.h"
#include "ui/hud/HudShown.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

using battle::buffs::BuffSkillContainer;
using battle::buffs::BuffSkillData;

engine::GameObject* ParentOf(engine::GameObject& o) {
    engine::Transform* p = o.GetTransform().Parent();
    return p != nullptr ? &p->GetGameObject() : nullptr;
}

// A record holds the buff it was taken with while its buff object is there under that index.
bool StillHolds(const BuffSkillData* data, int index) {
    return data != nullptr && data->skill != nullptr && data->skill->index == index;
}

// Null means the buff has no state sprite and gets no slider. Otherwise the pointer leads into the
// buff's config row, so it is good only as long as that row.
const std::string* FirstStateSprite(const BuffSkillData& data) {
    if (data.skill == nullptr || !data.skill->row || !data.skill->row->UIStateSprite || data.skill->row->UIStateSprite->empty()) return nullptr;
    return &data.skill->row->UIStateSprite->front();
}

}  // namespace

// ---- StateSlider ----

UIFollowObj::StateSlider::StateSlider(engine::GameObject& object, UIFollowObj& panel) : follow(&panel), go(&object) {
    slider = object.GetComponent<engine::Slider>();
    constexpr std::string_view me = "UIFollowObj.StateSlider";
    // These children are taken by reference and so must exist in the template. The slider
    // component above may be missing and is tested before use.
    iconImage = &ui::FindChild<engine::Image>(me, object, "Icon");
    lineImage = &ui::FindChild<engine::Image>(me, object, "Fill Area/Fill");
    numbox = &ui::FindChild(me, object, "numbox");
    hundredImage = &ui::FindChild<engine::Image>(me, object, "numbox/num");
    tenImage = &ui::FindChild<engine::Image>(me, object, "numbox/num1");
    individualImage = &ui::FindChild<engine::Image>(me, object, "numbox/num2");
}

// Also runs on a slider already in use: the new record joins the earlier ones, the count grows and
// the entry animation replays. The record must have a buff, a row and a non-empty sprite list,
// which FirstStateSprite has checked for the caller.
void UIFollowObj::StateSlider::Init(const BuffSkillData& record) {
    data = &record;
    buffSkill = record.skill;
    for (auto* image : {hundredImage.Get(), tenImage.Get(), individualImage.Get()}) SetShown(&image->GetGameObject(), false);
    digitSprites.assign(3, std::string());
    // Start pose for Setanimation: the number box off to the side at full size and the icon at
    // triple size. Without this reset a replay would begin at the end pose and show no movement.
    numbox->GetTransform().SetLocalPosition({35, 0, 0});
    numbox->GetTransform().SetLocalScale({1, 1, 1});
    iconImage->GetGameObject().GetTransform().SetLocalScale({3, 3, 3});
    const auto& sprites = record.skill->row->UIStateSprite;
    UIStateSpritePath = (*sprites)[0];
    iconImage->sprite = SpriteManager::LoadSpriteForce(UIStateSpritePath);
    // The second sprite is optional; without it the fill keeps the image it has.
    if (sprites->size() > 1) lineImage->sprite = SpriteManager::LoadSpriteForce((*sprites)[1]);
    beginTime = follow->Now();
    duration = record.skill->duration.AsFloat();
    SetShown(go.Get(), true);
    // Moves the newest or refreshed buff to the end among its siblings.
    go->SetAsLastSibling();
    index = record.skill->index;
    skillIndexs.push_back(index);
    skillDatas.push_back(&record);
    UpdateBulletNum(static_cast<int>(skillDatas.size()));
    Setanimation();
}

void UIFollowObj::StateSlider::Setanimation() {
    engine::Tweens::LocalMove(numbox->GetTransform(), {6, -5, 0}, 0.32f);
    engine::Tweens::Scale(numbox->GetTransform(), {0.38f, 0.38f, 0.38f}, 0.32f);
    engine::Tweens::Scale(iconImage->GetGameObject().GetTransform(), {1, 1, 1}, 0.48f);
}

// Digits fill from the left, so hundredImage holds the leading digit whatever the count: 7 shows 7
// there alone, 42 shows 4 and 2, 123 uses all three images. A count of 0 or less empties both
// record lists and hides the slider.
void UIFollowObj::StateSlider::UpdateBulletNum(int num) {
    digitSprites.assign(3, std::string());
    const auto put = [this](const engine::Ref<engine::Image>& image, std::size_t slot, int digit) {
        digitSprites[slot] = kDigitSprite + std::to_string(digit);
        image->sprite = SpriteManager::LoadSpriteForce(digitSprites[slot]);
        SetShown(&image->GetGameObject(), true);
    };
    const auto hide = [](const engine::Ref<engine::Image>& image) {
        SetShown(&image->GetGameObject(), false);
    };
    if (num <= 0) {
        skillIndexs.clear();
        skillDatas.clear();
        SetShown(go.Get(), false);
        return;
    }
    if (num < 10) {
        put(hundredImage, 0, num);
        hide(tenImage);
        hide(individualImage);
    } else if (num < 100) {
        put(hundredImage, 0, num / 10);
        put(tenImage, 1, num % 10);
        hide(individualImage);
    } else {
        put(hundredImage, 0, (num / 100) % 10);
        put(tenImage, 1, (num / 10) % 10);
        put(individualImage, 2, num % 10);
    }
}

// The latest end time among the held records, so the bar lasts as long as the longest stack. The
// records are read without a check, so Update must drop the gone ones first.
float UIFollowObj::StateSlider::compare() const {
    float latest = 0;
    bool any = false;
    for (const BuffSkillData* d : skillDatas) {
        const float t = d->destroyTime.AsFloat();
        // The first time is taken as it is, so the starting 0 cannot win over a real value.
        latest = any ? std::max(latest, t) : t;
        any = true;
    }
    return latest;
}

bool UIFollowObj::StateSlider::Update() {
    bool dropped = false;
    // Walks backwards so that an erase does not shift the entries still to be visited. Both lists
    // are cut at the same position, because record i is checked against index i.
    for (std::size_t i = skillDatas.size(); i-- > 0;) {
        if (StillHolds(skillDatas[i], skillIndexs[i])) continue;
        skillDatas.erase(skillDatas.begin() + static_cast<std::ptrdiff_t>(i));
        skillIndexs.erase(skillIndexs.begin() + static_cast<std::ptrdiff_t>(i));
        dropped = true;
    }
    if (dropped) UpdateBulletNum(static_cast<int>(skillDatas.size()));
    if (skillDatas.empty()) return false;
    // Remaining share of the last added buff's duration: ending at 25 with the clock at 20 and a
    // duration of 10 gives 0.5. Exactly 0 still counts as running; below 0 the caller retires the
    // slider.
    const float value = (compare() - follow->Now()) / duration;
    if (slider) slider->SetValue(value);
    return value >= 0;
}

void UIFollowObj::StateSlider::Clean() {
    buffSkill = nullptr;
    data = nullptr;
    SetShown(go.Get(), false);
}

// ---- SpecialState ----

UIFollowObj::SpecialState::SpecialState(engine::GameObject& object, UIFollowObj& owner) : go(&object), panel(&owner) {
    Icon = object.GetComponent<engine::Image>();
    IconAniamtor = object.GetComponent<engine::Animator>();
}

// Unlike a slider, an icon follows one record: a second buff with the same sprite replaces the
// first instead of stacking.
void UIFollowObj::SpecialState::Init(const BuffSkillData& record) {
    data = &record;
    buffSkill = record.skill;
    beginTime = panel->Now();
    index = record.skill->index;
    destroytime = record.destroyTime.AsFloat();
    const auto& row = *record.skill->row;
    sprite = row.UISingleSprite;
    if (Icon) Icon->sprite = SpriteManager::LoadSpriteForce(sprite);
    if (IconAniamtor && !row.UISingleAnimator.empty()) {
        IconAniamtor->SetController(UIFollowObj::effectController ? UIFollowObj::effectController(row.UISingleAnimator) : nullptr);
    }
    SetShown(go.Get(), true);
}

// No time is compared here; the icon stays until its record loses the buff or holds another one.
bool UIFollowObj::SpecialState::Updata() const { return StillHolds(data, index); }

void UIFollowObj::SpecialState::Clean() {
    buffSkill = nullptr;
    data = nullptr;
    SetShown(go.Get(), false);
    // Init sets a controller only for rows that name one, so without this a recycled icon could go
    // on playing the previous buff's effect.
    if (IconAniamtor) IconAniamtor->SetController(nullptr);
}

// ---- the marker's strip ----

void UIFollowObj::BindBuffStates() {
    engine::GameObject& root = GetGameObject();
    stateBarObj_ = root.Find("StateObj/OtherStateGrid/StateBar");
    SpecialSate_ = root.Find("StateObj/OtherStateGrid/SpecialState");
    if (engine::GameObject* container = SpecialSate_.Get()) SpecialStateIcon_ = container->Find("Grid/enemyNewBuffIcon");
    SetShown(stateBarObj_.Get(), false);
    SetShown(SpecialStateIcon_.Get(), false);
    SetShown(SpecialSate_.Get(), false);
}

// The index is appended to the event names, so a marker hears its own character's buffs. The
// handlers go through HudGuarded, which keeps an exception out of the code that raised the event.
void UIFollowObj::ListenBuffStates(int index) {
    const std::string suffix = std::to_string(index);
    AddListener<const BuffSkillData*, battle::PropertyHolder*>(BuffSkillContainer::kStateBarEvent + suffix,
                                                                [this](const BuffSkillData* d, battle::PropertyHolder*) {
                                                                    if (d != nullptr) HudGuarded("buff slider", [&] { OnBuffSkillUIInit(*d); });
                                                                });
    AddListener<const BuffSkillData*, battle::PropertyHolder*>(BuffSkillContainer::kSingleIconEvent + suffix,
                                                                [this](const BuffSkillData* d, battle::PropertyHolder*) {
                                                                    if (d != nullptr) HudGuarded("buff icon", [&] { OnSpecialBuffSkillUIInit(*d); });
                                                                });
}

void UIFollowObj::OnBuffSkillUIInit(const BuffSkillData& data) {
    // While reconnecting, ended sliders are retired before the lookup, so the new buff does not
    // join one that is already over.
    if (sim::TandemManager::IsReconnecting()) UpdateUsingStateSlider();
    const std::string* key = FirstStateSprite(data);
    if (key == nullptr) return;
    if (const auto it = stateslidersdic_.find(*key); it != stateslidersdic_.end()) {
        it->second->Init(data);
        return;
    }
    std::shared_ptr<StateSlider> slider;
    for (auto it = unusedStateSliderList_.rbegin(); it != unusedStateSliderList_.rend(); ++it) {
        if ((*it)->data != nullptr) continue;
        slider = *it;
        // A reverse iterator's base() points one past its element, so the next one's base() is the
        // element itself: for the last of three entries that is position 2. The slider was copied
        // out first, so the erase does not destroy it.
        unusedStateSliderList_.erase(std::next(it).base());
        break;
    }
    if (!slider) {
        engine::GameObject* bar = stateBarObj_.Get();
        engine::GameObject* grid = buffGrid_.Get();
        // Without a template or a grid to hold the clone, the buff is simply not shown.
        if (bar == nullptr || grid == nullptr) return;
        slider = std::make_shared<StateSlider>(GetGameObject().GetWorld().Instantiate(*bar, grid), *this);
    }
    slider->Init(data);
    stateslidersdic_.emplace(*key, std::move(slider));
}

void UIFollowObj::OnSpecialBuffSkillUIInit(const BuffSkillData& data) {
    if (sim::TandemManager::IsReconnecting()) UpdateUsingSpecialState();
    if (data.skill == nullptr || !data.skill->row) return;
    const std::string& key = data.skill->row->UISingleSprite;
    if (const auto it = usespecialstatedic_.find(key); it != usespecialstatedic_.end()) {
        it->second->Init(data);
        return;
    }
    std::shared_ptr<SpecialState> icon;
    for (auto it = unusespecialstatelist_.rbegin(); it != unusespecialstatelist_.rend(); ++it) {
        if ((*it)->data != nullptr) continue;
        icon = *it;
        unusespecialstatelist_.erase(std::next(it).base());
        break;
    }
    if (!icon) {
        engine::GameObject* iconTemplate = SpecialStateIcon_.Get();
        if (iconTemplate == nullptr) return;
        // The clone goes under the template's own parent, next to the other icons.
        icon = std::make_shared<SpecialState>(GetGameObject().GetWorld().Instantiate(*iconTemplate, ParentOf(*iconTemplate)), *this);
    }
    icon->Init(data);
    usespecialstatedic_.emplace(key, std::move(icon));
    // Shown on each new icon, because UpdateUsingSpecialState hides the container once the set is
    // empty.
    SetShown(SpecialSate_.Get(), true);
}

void UIFollowObj::UpdateUsingStateSlider() {
    // The loop runs over a copy because entries are erased from the real map on the way. The copy
    // also keeps the key and the slider alive through the erase.
    const auto entries = stateslidersdic_;
    for (const auto& [key, slider] : entries) {
        if (slider->Update()) continue;
        slider->Clean();
        unusedStateSliderList_.push_back(slider);
        stateslidersdic_.erase(key);
    }
}

void UIFollowObj::UpdateUsingSpecialState() {
    // The container is hidden on the first call that finds no icons, which is the call after the
    // one that retired the last of them.
    if (usespecialstatedic_.empty()) {
        SetShown(SpecialSate_.Get(), false);
        return;
    }
    const auto entries = usespecialstatedic_;
    for (const auto& [key, icon] : entries) {
        if (icon->Updata()) continue;
        icon->Clean();
        unusespecialstatelist_.push_back(icon);
        usespecialstatedic_.erase(key);
    }
}

// Empties the strip but keeps the cloned objects for reuse. Both maps are cleared after their
// loops, once each entry is in its free list.
void UIFollowObj::ReleaseBuffStates() {
    for (auto& [key, slider] : stateslidersdic_) {
        slider->Clean();
        // The records belong to the character's container, which goes with it.
        slider->skillDatas.clear();
        // Cleared together with skillDatas, since the two lists are read in parallel and must keep
        // the same length.
        slider->skillIndexs.clear();
        unusedStateSliderList_.push_back(slider);
    }
    stateslidersdic_.clear();
    SetShown(SpecialSate_.Get(), false);
    for (auto& [key, icon] : usespecialstatedic_) {
        icon->Clean();
        unusespecialstatelist_.push_back(icon);
    }
    usespecialstatedic_.clear();
}

}  // namespace ui
