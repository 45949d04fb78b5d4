/*
 * Shows the local player's special buffs as icons, one per sprite within each of two maps. Init
 * subscribes to a character's buff event, whose handler sorts each buff: one that a held bottle
 * adds goes to UseScenesDic_, where the mask shows the uses left, any other to
 * usespecialstatedic_, where it shows the time left. Icons that run out are hidden and kept in
 * unusespecialstatelist_ for the next buff. The icons hold plain pointers to buff records they do
 * not own, so ownership is checked before a stored record is read.
 */
#include "ui/hud/BuffGridSubPanel.h"

#include <algorithm>

#include "battle/buffs/BaseBuffSkill.h"
#include "battle/buffs/BuffSkillContainer.h"
#include "battle/buffs/SkillControllerBuffs.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/EquipmentManager.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/BuffSkillConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/FindChild.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hud/HudGuard.h"
#include "ui/hud/HudShown.h"
#include "ui/hud/UIFollowObj.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

using battle::buffs::BuffSkillData;

}  // namespace

// A record its character's container let go (a buff that ended, a character gone with its scene)
// is freed: the icons' records are looked for among the owner's before they are read.
bool BuffGridSubPanel::StillOwned(const BuffSkillData* data) const {
    // hasOwner_ tells an owner that has gone from one that was never set: the first makes every
    // record invalid, the second lets the check go on.
    if (data == nullptr || (hasOwner_ && !owner_)) return false;
    const battle::PropertyHolder* holder = owner_.Get();
    const auto* controller = holder != nullptr ? holder->GetGameObject().GetComponent<battle::skills::BaseSkillController>() : nullptr;
    const auto* buffs =
        controller != nullptr ? dynamic_cast<const battle::buffs::ControllerBuffSkillContainer*>(controller->buffSkillContainer.get()) : nullptr;
    // Records fed without a character's container keep their own lifetime.
    if (buffs == nullptr) return true;
    // Compares addresses and does not read through data, which may point to freed memory.
    for (const auto& record : buffs->container.buffSkillDataList) {
        if (record.get() == data) return true;
    }
    return false;
}

// Ownership is tested first, because the later terms read the record. The index remembered by Init
// must match too: a new record can be given the address of a freed one, and would otherwise pass
// for the old buff.
bool BuffGridSubPanel::BuffItem::StillHolds(const BuffSkillData* record, int at) const {
    return panel != nullptr && panel->StillOwned(record) && record->skill != nullptr && record->skill->index == at;
}

// ---- BuffItem ----

BuffGridSubPanel::BuffItem::BuffItem(engine::GameObject& object, BuffGridSubPanel& owner) : go(&object), panel(&owner) {
    Icon = &ui::FindChild<engine::Image>("BuffGridSubPanel.BuffItem", object, "Icon");
    mask = &ui::FindChild<engine::Image>("BuffGridSubPanel.BuffItem", object, "mask");
    buffbtn = object.GetComponent<engine::Button>();
}

// Runs for a fresh icon and again for one in use, when another buff with the same sprite arrives.
// The texts, duration and counts are then overwritten, while the record is added to those already
// held. A non-null data marks the icon as taken.
void BuffGridSubPanel::BuffItem::Init(const BuffSkillData& record, int total, int last) {
    data = &record;
    buffSkill = record.skill;
    index = record.skill->index;
    const auto& row = *record.skill->row;
    sprite = row.UISpecialSprite;
    Icon->sprite = SpriteManager::LoadSpriteForce(sprite);
    SetShown(go.Get(), true);
    explanation = config::BuffSkillConfig::GetI2LocalizeTerm(row.UISpecial_I2Localize);
    SetShown(&mask->GetGameObject(), false);
    if (engine::Button* btn = buffbtn.Get()) {
        constexpr int below = static_cast<int>(TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp);
        constexpr int right = static_cast<int>(TipsInit::Align::TipsRightAndTargetLeft);
        // Timed buffs come with a total of 0 and get the plain tip. Bottle buffs with a total of 1
        // or more get a second line holding the number left.
        if (total < 1) {
            tipText = core::Utils::GetTranslationSafely(explanation);
            UIUtils::FastSetTipsBtn(*btn, explanation, below, right, "提示");
        } else {
            // The cell's own tip: the text as composed, not looked up again.
            std::string levels;
            HudGuarded("special buff tip", [&] { levels = UIUtils::FastGetBaseI2LocalizeConfigLocalize(kExtraSceneNumRow, 0); });
            tipText = core::Utils::GetTranslationSafely(explanation) + "\n" + core::Format(levels, last);
            // Init can run again on the same button, so the earlier handlers are cleared;
            // otherwise a press would also show the tip with the old count.
            btn->onPointerDown.Clear();
            btn->onPointerUp.Clear();
            engine::Ref<engine::GameObject> target = go;
            btn->onPointerDown.Connect([target, text = tipText] {
                if (!target) return;
                Popups::ShowTips(*target, core::Utils::GetTranslationSafely("提示"), text,
                                 static_cast<TipsInit::TipsAndTargetAnchorPoint>(below), static_cast<TipsInit::Align>(right),
                                 TipsCloseType::CustomClose);
            });
            // The tip is opened with CustomClose, so releasing the pointer has to hide it here.
            btn->onPointerUp.Connect([] { UINotificationUtil::HideNotification(UINotificationUtil::TipsNotificationPath); });
        }
    }
    duration = record.skill->duration.AsFloat();
    totalnum = total;
    lastnum = last;
    // The two lists run in parallel, record and index at the same position; whatever adds to or
    // erases from one must do the same to the other.
    skillDatas.push_back(&record);
    skillIndexs.push_back(index);
}

bool BuffGridSubPanel::BuffItem::UpdateTimeBuff(float now) {
    // Goes backwards so that an erase does not shift entries still to be visited.
    for (std::size_t i = skillDatas.size(); i-- > 0;) {
        if (StillHolds(skillDatas[i], skillIndexs[i])) continue;
        skillDatas.erase(skillDatas.begin() + static_cast<std::ptrdiff_t>(i));
        skillIndexs.erase(skillIndexs.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (skillDatas.empty()) return false;
    // Buffs sharing the icon count as one that lasts until the latest end. With ends at 12 and 15,
    // a time of 10 and a duration of 10, the mask is (15 - 10) / 10 = 0.5. At exactly 0 the icon
    // stays; below 0 the caller retires it.
    float latest = skillDatas.front()->destroyTime.AsFloat();
    for (const BuffSkillData* d : skillDatas) latest = std::max(latest, d->destroyTime.AsFloat());
    const float fraction = (latest - now) / duration;
    mask->fillAmount = fraction;
    return fraction >= 0;
}

// Judges by the newest record alone. A count of 0 keeps the icon with an empty mask and a negative
// one retires it: 1 left of 4 fills 0.25, and a total of 0 gives 0 without dividing.
bool BuffGridSubPanel::BuffItem::Updata() {
    if (skillDatas.empty() || !StillHolds(skillDatas.back(), skillIndexs.back()) || lastnum < 0) return false;
    mask->fillAmount = totalnum != 0 ? static_cast<float>(lastnum) / static_cast<float>(totalnum) : 0.0f;
    return true;
}

// Hides the cell without destroying it. The null data is the mark by which GetSpecialState
// recognises a free icon.
void BuffGridSubPanel::BuffItem::Clean() {
    data = nullptr;
    buffSkill = nullptr;
    SetShown(go.Get(), false);
}

// ---- BuffGridSubPanel ----

void BuffGridSubPanel::Awake() {
    BaseUIPanel::Awake();
    // This child is the template that Place copies. It stays hidden itself, and BuffItem::Init
    // shows each copy.
    SpecialBuff_ = GetGameObject().Find("Item");
    SetShown(SpecialBuff_.Get(), false);
}

// The hook comes first, then the lockstep clock, then 0 when neither exists. The result is
// compared with the records' destroyTime, so a hook has to use the same clock.
float BuffGridSubPanel::Now() const {
    if (UIFollowObj::simulationTime) return UIFollowObj::simulationTime();
    return sim::TandemManager::Instance() != nullptr ? sim::TandemManager::TimeF() : 0.0f;
}

void BuffGridSubPanel::Init(battle::PropertyHolder& holder) {
    const std::string name = battle::buffs::BuffSkillContainer::kGridEvent + std::to_string(holder.index);
    // Removing the name first keeps a second Init for the same index from handling each event
    // twice.
    RemoveListener(name);
    AddListener<const BuffSkillData*, battle::PropertyHolder*>(name, [this](const BuffSkillData* d, battle::PropertyHolder* h) {
        HudGuarded("special buff", [&] { OnSpecialBuffSkillUIInit(d, h); });
    });
}

void BuffGridSubPanel::OnSpecialBuffSkillUIInit(const BuffSkillData* buffSkill, battle::PropertyHolder* holder) {
    // During a reconnect the icons are also checked on each event, without waiting for the next
    // Update.
    if (sim::TandemManager::IsReconnecting()) {
        UpdateUsingSpecialState();
        UpdateTimeSpecialState();
    }
    if (holder == nullptr) {
        engine::Logger::Error("BuffGridSubPanel holder error");
        return;
    }
    const auto* equipment = holder->GetGameObject().GetComponent<battle::equipment::EquipmentManager>();
    // Place and Init read the skill and its row without testing them, so incomplete records must
    // stop here.
    if (equipment == nullptr || buffSkill == nullptr || buffSkill->skill == nullptr || !buffSkill->skill->row) return;
    if (!holder->isLocalPlayerHolder) return;
    // The shown states belong to one character: a new one (the next scene's hero, the one before
    // it gone with its scene before this panel's frame saw it go) starts from none.
    if (hasOwner_ && owner_.Get() != holder) ReleaseAll();
    // Set before any icon is placed or checked, since StillOwned searches this owner's records.
    owner_ = holder;
    hasOwner_ = true;
    bool matched = false;
    if (const auto& slots = equipment->bottleSlots; slots && !slots->bottleLeftList.empty()) {
        const auto& bottles = config::BottleConfig::Instance();
        // The two lists are read by a common index, so the shorter one sets the limit. Without a
        // bottle table the loop does not run and the buff is treated as timed.
        const std::size_t n = std::min(slots->bottleLeftList.size(), slots->bottleLeftTimesList.size());
        for (std::size_t i = 0; i < n && bottles; ++i) {
            const auto row = bottles->TryGet(slots->bottleLeftList[i]);
            if (!row || !row->AddBuffSkill) continue;
            const auto& adds = *row->AddBuffSkill;
            if (std::find(adds.begin(), adds.end(), buffSkill->skill->row->Id) == adds.end()) continue;
            // The loop goes on after a match: if two bottles add this buff, both set the same icon
            // and the later one's counts remain.
            SpecialBuffExSceneNum(*buffSkill, row->ExtraSceneNum, slots->bottleLeftTimesList[i]);
            matched = true;
        }
    }
    if (!matched) SpecialBuffExSceneNum(*buffSkill);
    UpdateUsingSpecialState();
}

void BuffGridSubPanel::SpecialBuffExSceneNum(const BuffSkillData& buffSkill, int MaxExSceneNum, int LastNum) {
    Place(UseScenesDic_, buffSkill, MaxExSceneNum, LastNum);
}

void BuffGridSubPanel::SpecialBuffExSceneNum(const BuffSkillData& buffSkill) { Place(usespecialstatedic_, buffSkill, 0, 0); }

// The sprite path is the key, so buffs with the same picture share an icon within one map. A known
// key is set up again in place; otherwise a free icon is taken, and the template is copied beside
// itself only when there is none.
void BuffGridSubPanel::Place(std::map<std::string, std::shared_ptr<BuffItem>>& dic, const BuffSkillData& data, int total, int last) {
    const std::string& key = data.skill->row->UISpecialSprite;
    if (const auto it = dic.find(key); it != dic.end()) {
        it->second->Init(data, total, last);
        return;
    }
    std::shared_ptr<BuffItem> item = GetSpecialState();
    if (!item) {
        engine::GameObject* cell = SpecialBuff_.Get();
        if (cell == nullptr) return;
        engine::Transform* parent = cell->GetTransform().Parent();
        item = std::make_shared<BuffItem>(GetGameObject().GetWorld().Instantiate(*cell, parent != nullptr ? &parent->GetGameObject() : nullptr),
                                          *this);
    }
    item->Init(data, total, last);
    dic.emplace(key, std::move(item));
}

std::shared_ptr<BuffGridSubPanel::BuffItem> BuffGridSubPanel::GetSpecialState() {
    for (auto it = unusespecialstatelist_.rbegin(); it != unusespecialstatelist_.rend(); ++it) {
        if ((*it)->data != nullptr) continue;
        std::shared_ptr<BuffItem> item = *it;
        // A reverse iterator's base() lies one past its element, so it is advanced first to erase
        // the right one. The pointer was copied before, and the return follows at once because the
        // erase invalidates the iterator.
        unusespecialstatelist_.erase(std::next(it).base());
        return item;
    }
    return nullptr;
}

void BuffGridSubPanel::UpdateTimeSpecialState() {
    const float now = Now();
    // Walks a copy, because erasing from the map would invalidate the loop's position in it. The
    // key used for the erase belongs to the copy as well.
    const auto entries = usespecialstatedic_;
    for (const auto& [key, item] : entries) {
        if (item->UpdateTimeBuff(now)) continue;
        item->Clean();
        unusespecialstatelist_.push_back(item);
        usespecialstatedic_.erase(key);
    }
}

// Does the same for the bottle icons, judged by uses left. It is called from the buff event, not
// from Update, as those counts arrive with the event.
void BuffGridSubPanel::UpdateUsingSpecialState() {
    const auto entries = UseScenesDic_;
    for (const auto& [key, item] : entries) {
        if (item->Updata()) continue;
        item->Clean();
        unusespecialstatelist_.push_back(item);
        UseScenesDic_.erase(key);
    }
}

void BuffGridSubPanel::Update() {
    // Comes before the timed icons are checked, so that none of them is asked about records of a
    // character that has gone.
    if (hasOwner_ && !owner_) ReleaseAll();
    UpdateTimeSpecialState();
}

// Empties both maps into the free list. The record lists are cleared too: once hasOwner_ is false
// and owner_ is empty, StillOwned accepts any non-null record, so a pointer left in a reused icon
// would be read after its record was freed.
void BuffGridSubPanel::ReleaseAll() {
    for (auto* dic : {&usespecialstatedic_, &UseScenesDic_}) {
        for (auto& [key, item] : *dic) {
            item->Clean();
            item->skillDatas.clear();
            item->skillIndexs.clear();
            unusespecialstatelist_.push_back(item);
        }
        dic->clear();
    }
    hasOwner_ = false;
}

}  // namespace ui
