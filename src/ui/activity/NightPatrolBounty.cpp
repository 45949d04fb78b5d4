/*
 * Builds a daily task page from the account's task records, plus an activeness value and box
 * states that belong to the page's owner and are reached through pointers. The reply handlers
 * check the return code first, then write new values to both the owner and the account data, so
 * the two copies stay equal. The open-view reply and the refresh event rebuild rows and boxes
 * through UpdateTaskItem; the claim and box replies store their result, raise the daily-task event
 * and do not redraw the page themselves. Taps send requests, call installed hooks or show a toast,
 * and leave the stored state to the replies.
 */
#include "ui/activity/NightPatrolBounty.h"

#include "net/ApiMessage.h"
#include "platform/log/UnfilledHook.h"
#include "ui/widgets/PanelValues.h"

#include <stdexcept>

#include "config/tables/NewTreasureConfig.h"
#include "config/tables/TaskConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/social/SocialWidgets.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;

// Returns the named child itself or its T component. A missing child and a missing component end
// in the same exception, so a TaskBox that was constructed holds no null widget.
template <class T>
engine::Ref<T> BoxChild(engine::GameObject& go, const char* name) {
    engine::GameObject* child = go.Find(name);
    T* part = nullptr;
    if (child != nullptr) {
        // The branch has to be chosen at compile time: with T as Button, assigning the GameObject
        // pointer to part would not compile.
        if constexpr (std::is_same_v<T, engine::GameObject>) part = child;
        else part = child->GetComponent<T>();
    }
    if (part == nullptr) throw std::runtime_error("NightPatrolBounty.TaskBox: \"" + go.Name() + "\" lacks its \"" + name + "\"");
    return engine::Ref<T>(part);
}

// Called after the new values are stored, so that listeners reading the account or the owner see
// them.
void RaiseRefresh() { core::EventDispatcher::Instance().Dispatcher(core::EventName::RedImageEvent::DailyTask); }

}  // namespace

// The tests run from the highest bound down and the first match wins: 25000 fails the first,
// passes the second and ends in "missionLevel_A", while 9999 keeps the bare prefix.
std::string TaskDifficultySprite(int taskId) {
    std::string sprite = "HuntingInfoNotification/missionLevel_";
    if (taskId >= 30000) sprite += "S";
    else if (taskId >= 20000) sprite += "A";
    else if (taskId >= 10000) sprite += "B";
    return sprite;
}

// ---- task rows -------------------------------------------------------------------------------

NightPatrolBounty::TaskItem::TaskItem(const RowWidgets& w, std::shared_ptr<net::S2C_DailyTaskData> data, NightPatrolBounty& demon)
    : taskdifficult_(w.difficulty),
      rewardtype_(w.rewardType),
      taskcontent_(w.content),
      taskactive_(w.active),
      taskreward_(w.reward),
      taskschedule_(w.schedule),
      receivebtn_(w.receive),
      gotobtn_(w.goTo),
      taskreceived_(w.received),
      taskdata_(std::move(data)),
      demon_(&demon) {
    // Drawing at once also sets row_, which OnClickGoTo dereferences. The record must not be null;
    // UpdateTaskItem skips null ones before it gets here.
    UpdataTask();
}

// Points an existing row at another record. The redraw clears the button it is about to connect,
// so repeated calls do not make one tap fire twice.
void NightPatrolBounty::TaskItem::Init(std::shared_ptr<net::S2C_DailyTaskData> data) {
    taskdata_ = std::move(data);
    UpdataTask();
}

// The config row is fetched first because the texts below and OnClickGoTo read it, and pending
// reports are taken in before num and isFinish are shown.
void NightPatrolBounty::TaskItem::UpdataTask() {
    row_ = config::DailyTaskConfig::Current().Get(taskdata_->taskId);
    // Pending reports in arrival order, so the newest one's values stay.
    UIUtils::Account().TakePendingTaskReports(*taskdata_);
    taskcontent_->text = GetTranslationSafely(config::DailyTaskConfig::GetI2LocalizeTerm(row_->Name_I2Localize));
    taskactive_->text = "x" + std::to_string(row_->RewardActivevalue);
    UIUtils::SetCostNum(*rewardtype_, *taskreward_, row_->RewardType, row_->RewardNum, "x{0}");
    social::SetSprite(*taskdifficult_, TaskDifficultySprite(taskdata_->taskId));
    const std::string label = UIUtils::FastGetBaseI2LocalizeConfigLocalize("schedule", 0);
    const std::string num = std::to_string(taskdata_->num), target = std::to_string(row_->Num);
    // With 2 of 5 done only the "2" is coloured; once the task is finished the colour tag closes
    // after the target, so the whole "5/5" is coloured.
    taskschedule_->text = taskdata_->isFinish ? label + ":<color=#3FFF01>" + num + "/" + target + "</color>"
                                              : label + ":<color=#3FFF01>" + num + "</color>/" + target;
    // One of three widgets shows at a time: the go-to button while unfinished, the receive button
    // when finished but unclaimed, the received mark after the claim.
    if (taskdata_->isFinish) {
        gotobtn_->GetGameObject().SetActive(false);
        receivebtn_->GetGameObject().SetActive(!taskdata_->isReceive);
        taskreceived_->SetActive(taskdata_->isReceive);
        receivebtn_->onClick.Clear();
        receivebtn_->onClick.Connect([this] { OnClickReceive(); });
    } else {
        gotobtn_->onClick.Clear();
        receivebtn_->GetGameObject().SetActive(false);
        taskreceived_->SetActive(false);
        gotobtn_->GetGameObject().SetActive(true);
        gotobtn_->onClick.Connect([this] { OnClickGoTo(); });
    }
}

// Sends the request and leaves the row as it is; isReceive is set in OnReceiveDailyTaskCallBack
// once the server has agreed.
void NightPatrolBounty::TaskItem::OnClickReceive() {
    player::UserDataManager& account = UIUtils::Account();
    net::C2S_ReceiveDailyTask m;
    m.uid = account.userId();
    m.taskId = taskdata_->taskId;
    account.net().SendMessage(m, false);
}

void NightPatrolBounty::TaskItem::OnClickGoTo() {
    const int checkType = row_->CheckType;
    // For CheckType 1 the && stops early, so neither the hook nor its unfilled report is reached.
    // The log line below is written either way.
    if (checkType != 1 && engine::RequiredHook(NightPatrolBounty::goTo, "NightPatrolBounty.goTo", "the lobby's scopes (app::EnterLobbyScopes)"))
        NightPatrolBounty::goTo(checkType);
    engine::Logger::Info("去往的场景类型：" + std::to_string(checkType));
}

// ---- boxes -----------------------------------------------------------------------------------

NightPatrolBounty::TaskBox::TaskBox(engine::GameObject& go, int index, int state, bool hasState, NightPatrolBounty& page)
    : boxbtn_(BoxChild<engine::Button>(go, "boxbtn")),
      boxImage_(BoxChild<engine::Image>(go, "boxbtn")),
      activebg_(BoxChild<engine::GameObject>(go, "bg")),
      effect_(BoxChild<engine::GameObject>(go, "effect")),
      redimage_(BoxChild<engine::GameObject>(go, "redimg")),
      activetext_(BoxChild<engine::Text>(go, "Text")),
      page_(&page) {
    // The button may still carry the handler of an earlier TaskBox. Clearing it before the early
    // return below keeps an inert box from calling into a deleted controller.
    boxbtn_->onClick.Clear();
    // Row 1 holds two parallel lists: entry i of ActiveValue is the threshold of box i and entry i
    // of BoxID its chest. An absent list counts as empty.
    const auto row = config::TaskConfig::Current().Get(1);
    const std::vector<int> thresholds = row->ActiveValue ? std::vector<int>(row->ActiveValue->begin(), row->ActiveValue->end())
                                                         : std::vector<int>{};
    BoxID_ = row->BoxID ? std::vector<int>(row->BoxID->begin(), row->BoxID->end()) : std::vector<int>{};
    const auto i = static_cast<std::size_t>(index);
    // The box objects outlive their controllers: a box not openable now loses the marks of an
    // earlier draw, as the layout has them hidden.
    activebg_->SetActive(false);
    effect_->SetActive(false);
    redimage_->SetActive(false);
    // A box the row gives no threshold or chest, or the server no state, is inert.
    if (!hasState || i >= thresholds.size() || i >= BoxID_.size()) return;
    // Set only past the check above, so an inert box keeps state 0.
    state_ = state;
    activetext_->text = std::to_string(thresholds[i]);
    const int rarity = config::NewTreasureConfig::Current().Get(BoxID_[i])->Rarity;
    if (state_ == 1) {
        // Reaching the threshold exactly is enough: at a threshold of 60, an activeness of 60
        // opens the box and 59 leaves it closed with picture state 0.
        const bool open = page_->activevalue() >= thresholds[i];
        effect_->SetActive(open);
        activebg_->SetActive(open);
        redimage_->SetActive(open);
        SetBoxBtnState(rarity, open ? 1 : 0);
    } else if (state_ == 2) {
        SetBoxBtnState(rarity, 2);
    }
    // The threshold is copied into the handler because the list is local to this constructor;
    // state_ and the activeness are read at the tap.
    boxbtn_->onClick.Connect([this, index, need = thresholds[i]] { OnClickBox(index, need); });
}

// Sprite numbers start one below the rarity: rarity 3 with state 2 gives "chestRewardLIcon_2_2".
void NightPatrolBounty::TaskBox::SetBoxBtnState(int rarity, int state) {
    social::SetSprite(*boxImage_, "ChestTreasure/chestRewardLIcon_" + std::to_string(rarity - 1) + "_" + std::to_string(state));
}

// Compares with the activeness at the time of the tap, which may have moved since the box was
// drawn. The point is the zero-based box index, already checked against BoxID_ before the handler
// was connected. States other than 1 and 2 do nothing.
void NightPatrolBounty::TaskBox::OnClickBox(int point, int needvalue) {
    if (state_ == 1 && page_->activevalue() < needvalue) {
        if (engine::RequiredHook(NightPatrolBounty::openChestPreview, "NightPatrolBounty.openChestPreview", "ui::RegisterDailyPanels"))
            NightPatrolBounty::openChestPreview(BoxID_[static_cast<std::size_t>(point)]);
    } else if (state_ == 1) {
        UIUtils::Account().OpenActiveBox(point);
    } else if (state_ == 2) {
        Popups::ShowToast(GetTranslationSafely("该宝箱已经领取过"));
    }
}

// ---- the page --------------------------------------------------------------------------------

NightPatrolBounty::NightPatrolBounty(const Widgets& widgets, BountyOwner owner) : owner_(std::move(owner)) {
    // The pointers are kept and dereferenced later without another check, so the owner's variables
    // must outlive the page.
    if (owner_.activevalue == nullptr || owner_.activeboxstate == nullptr) {
        throw std::invalid_argument("NightPatrolBounty: the owner gives no activeness or box states");
    }
    if (!widgets.top || !widgets.active || !widgets.slider || !widgets.boxes || !widgets.row || !widgets.bindRow) {
        throw std::invalid_argument("NightPatrolBounty: the owner gives the page without its widgets");
    }
    toptext_ = widgets.top;
    activetext_ = widgets.active;
    activeslider_ = widgets.slider;
    allbox_ = widgets.boxes;
    taskitem_ = widgets.row;
    bindRow_ = widgets.bindRow;
    // This row is only the pattern for copies; left active it would appear as an extra, unfilled
    // task.
    taskitem_->SetActive(false);
    FindBoxes();
    // Without the activeness row the page still opens; its rebuild then fails on the row.
    const auto row = config::TaskConfig::Current().TryGet(1);
    // The last threshold stands for a full bar: with 20, 60, 100 the slider divides by 100. It
    // must be set before SetSlider runs.
    tatolactive_ = row && row->ActiveValue && !row->ActiveValue->empty() ? row->ActiveValue->back() : 0;
    SetTop();
    SetSlider();
}

NightPatrolBounty::~NightPatrolBounty() = default;

// Counts up from Box1 and stops at the first gap, so without a Box3 a Box4 is not picked up. The
// controller list gets the same length but holds nulls until UpdateTaskItem fills it.
void NightPatrolBounty::FindBoxes() {
    boxArray_.clear();
    for (int n = 1;; ++n) {
        engine::GameObject* box = allbox_->Find("Box" + std::to_string(n));
        if (box == nullptr) break;
        boxArray_.emplace_back(box);
    }
    taskBoxArray_.clear();
    taskBoxArray_.resize(boxArray_.size());
}

void NightPatrolBounty::SetTop() { toptext_->text = UIUtils::FastGetBaseI2LocalizeConfigLocalize("Activevalue", 0); }

// The bar runs from 0 to 1, so an activeness of 30 with a full value of 120 sets 0.25.
void NightPatrolBounty::SetSlider() {
    activeslider_->minValue = 0;
    activeslider_->maxValue = 1;
    // No full value: an empty bar rather than a division by zero.
    const float value = tatolactive_ > 0 ? static_cast<float>(activevalue()) / static_cast<float>(tatolactive_) : 0.0f;
    activeslider_->SetValueWithoutNotify(value);
}

// Rebuilds the rows instead of updating them. The controllers go first, since they refer to
// widgets on the copies destroyed next.
void NightPatrolBounty::UpdateTaskItem(const std::vector<std::shared_ptr<net::S2C_DailyTaskData>>& data) {
    taskItemsArray_.clear();
    taskItemsArray_.reserve(data.size());
    for (auto it = TaskItemGames_.rbegin(); it != TaskItemGames_.rend(); ++it) {
        // Old copies are removed at once, so the list length measured further down counts the new
        // rows alone.
        if (*it) (*it)->GetWorld().DestroyImmediate(**it);
    }
    TaskItemGames_.clear();
    for (const auto& record : data) {
        if (!record) continue;
        // The result is dropped on purpose of order: if this lookup throws, no copy has been made
        // yet. TaskItem fetches the row again for itself.
        config::DailyTaskConfig::Current().Get(record->taskId);
        engine::GameObject& copy = taskitem_->GetWorld().Instantiate(*taskitem_, taskitem_->Parent());
        copy.GetTransform().SetLocalScale({1, 1, 1});
        // Recorded before binding, so that a copy whose binding throws is still destroyed by the
        // next rebuild.
        TaskItemGames_.emplace_back(&copy);
        taskItemsArray_.push_back(std::make_unique<TaskItem>(bindRow_(copy), record, *this));
        // Shown after TaskItem has filled it, and before the list is measured, so the row counts
        // towards the length.
        copy.SetActive(true);
    }
    // The rows scroll in the page's list: its content is as tall as all of them.
    if (engine::GameObject* list = taskitem_->Parent()) {
        auto* rows = list->GetComponent<engine::VerticalLayoutGroup>();
        auto* rect = list->GetComponent<engine::RectTransform>();
        if (rows != nullptr && rect != nullptr) rect->sizeDelta.y = rows->PreferredLength(*rect);
    }
    // Tries again if the constructor found no boxes. FindBoxes sizes both arrays alike, which the
    // shared index below relies on.
    if (boxArray_.empty()) FindBoxes();
    const std::vector<int32_t>& states = activeboxstate();
    for (std::size_t i = 0; i < boxArray_.size(); ++i) {
        const bool hasState = i < states.size();
        // With five boxes and three states, indexes 3 and 4 pass hasState false. The new
        // controller is built before the old one is released, and its constructor takes the old
        // handler off the shared button.
        taskBoxArray_[i] = std::make_unique<TaskBox>(*boxArray_[i], static_cast<int>(i), hasState ? states[i] : 0, hasState, *this);
    }
    activetext_->text = std::to_string(activevalue());
    SetSlider();
}

void NightPatrolBounty::OnOpenViewCallBack(const net::S2C_OpenTaskView& protocol) {
    if (protocol.rtCode != net::ApiMessage::kSuccess) return;
    player::UserData& data = UIUtils::Account().mutableData();
    *owner_.activeboxstate = protocol.activeBoxState ? *protocol.activeBoxState : std::vector<int32_t>{};
    *owner_.activevalue = protocol.activeValue;
    // Both copies must be current before the rebuild, because the boxes and the slider read the
    // owner's values. A reply without states leaves an empty list, which makes the boxes inert.
    data.activeBoxState = *owner_.activeboxstate;
    data.activeValue = protocol.activeValue;
    // The task records come from the account data; this handler takes only the activeness and box
    // states from the reply.
    UpdateTaskItem(data.dailyTaskDataArray);
}

// A failure shows the server's message and changes nothing. On success the reward texts come from
// the config row, since this code takes only the task id and the new activeness from the reply.
void NightPatrolBounty::OnReceiveDailyTaskCallBack(const net::S2C_ReceiveDailyTask& protocol) {
    if (protocol.rtCode != net::ApiMessage::kSuccess) {
        Popups::ShowWarningNotification(GetTranslationSafely("提示"), core::Utils::GetApiMessageTranslation(protocol.rtCode), true);
        return;
    }
    const auto row = config::DailyTaskConfig::Current().Get(protocol.taskId);
    Popups::ShowToast(core::Format(GetTranslationSafely(row->RewardType != 0 ? "新春货币获得" : "钻石获得"),
                                          std::to_string(row->RewardNum)));
    Popups::ShowToast(core::Format(GetTranslationSafely("活跃值获得") + "{0}", std::to_string(row->RewardActivevalue)));
    player::UserData& data = UIUtils::Account().mutableData();
    for (const auto& task : data.dailyTaskDataArray) {
        if (task && task->taskId == protocol.taskId) {
            // The drawn rows share these records through shared_ptr, so the flag reaches the row's
            // own data too, though its widgets change only at the next redraw.
            task->isReceive = true;
            break;
        }
    }
    *owner_.activevalue = protocol.ActiveValue;
    data.activeValue = protocol.ActiveValue;
    RaiseRefresh();
    session::LogManager::Instance().LogEventToServer(kTaskFinishEvent, nullptr, {"0", std::to_string(protocol.taskId)});
    // Optional, unlike the pointers checked in the constructor: an owner without dots may leave it
    // empty.
    if (owner_.showTaskRedImg) owner_.showTaskRedImg();
}

void NightPatrolBounty::OnOpenBoxCallBack(const net::S2C_OpenActiveBox& protocol) {
    if (protocol.rtCode != net::ApiMessage::kSuccess) return;
    *owner_.activeboxstate = protocol.activeBoxState ? *protocol.activeBoxState : std::vector<int32_t>{};
    UIUtils::Account().mutableData().activeBoxState = *owner_.activeboxstate;
    // Stands in when the reply carries no box data. It is static so that the reference below stays
    // valid, and the calls that follow need no null checks.
    static const net::S2C_OpenBox kNoBox;
    const net::S2C_OpenBox& box = protocol.openBoxData ? *protocol.openBoxData : kNoBox;
    UIUtils::NewOpenBox(box.boxID, box.typeArray, box.configArray, box.numArray, false, true);
    RaiseRefresh();
    if (owner_.showTaskRedImg) owner_.showTaskRedImg();
    session::LogManager& log = session::LogManager::Instance();
    log.LogEventToServer(kOpenBoxEvent, nullptr,
                         {"0", "2", std::to_string(box.boxID), JoinedEntries(box.typeArray), JoinedEntries(box.configArray),
                          JoinedEntries(box.numArray)});
    if (owner_.logBoxMaterials) log.LogByMaterialType(ListOf(box.typeArray), ListOf(box.numArray), {2, 2, -1, -1});
}

// Sends no request; it redraws from the records the account already holds.
void NightPatrolBounty::OnTaskRefreh() { UpdateTaskItem(UIUtils::Account().data().dailyTaskDataArray); }

}  // namespace ui
