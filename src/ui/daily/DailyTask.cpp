/*
 * Draws the account's daily tasks as rows with claim buttons and switches the four tabs of the
 * popup around them. A claim travels from a row's click handler to the server; the reply then
 * marks the task in the account store, redraws the rows from it and fires the red dot event, so
 * the store is the one state the parts share. The popup picks the tab by activating that tab's
 * object and hiding the rest. Awake must run first in both components, because it binds the
 * widgets that the later calls use without checks.
 */
#include "ui/daily/DailyTask.h"

#include <stdexcept>

#include "config/tables/DailyTaskConfig.h"
#include "config/tables/MaterialConfig.h"
#include "core/events/EventName.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "platform/ui/ScrollRect.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/DailyTaskNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/CellList.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/UtilsView.h"
#include "ui/framework/WhileAlive.h"

namespace ui {
namespace {

namespace ev = core::EventName;
using core::Utils::GetTranslationSafely;

}  // namespace

// ---- DailyTaskItem ---------------------------------------------------------------------------

DailyTaskItem::DailyTaskItem(engine::GameObject& row) : row_(&row) {
    bind::DailyTaskNotification_Item w;
    w.Bind(row, "DailyTaskSubPanel");
    contentText_ = w.iContent;
    numText_ = w.iNum;
    rewardNumText_ = w.iReward;
    btn_ = w.iBtn;
    undoneObj_ = &w.iUndone->GetGameObject();
    doneObj_ = &w.iDone->GetGameObject();
    finishObj_ = &w.iFinish->GetGameObject();
    rewardImage_ = w.iRewardImg;
    // The button's object stays active in each state; UpdateView changes only its look and its
    // handler.
    btn_->GetGameObject().SetActive(true);
}

// Can run again and again on one row: texts, state objects, button look, sound and click handler
// are all set anew from the entry.
void DailyTaskItem::UpdateView(const net::S2C_DailyTaskData& entry) {
    const auto row = config::DailyTaskConfig::Current().Get(entry.taskId);
    contentText_->text = GetTranslationSafely(config::DailyTaskConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    // With 2 of 5 done only the 2 is green; once finished the whole "5/5" is.
    numText_->text = core::Format(entry.isFinish ? "<color=#3FFF01>{0}/{1}</color>" : "<color=#3FFF01>{0}</color>/{1}",
                                  entry.num, row->Num);
    // A reward type without a material row leaves the picture as it is.
    if (const auto money = config::MaterialConfig::Current().TryGet(row->RewardType)) {
        social::SetSprite(*rewardImage_, money->UISpritePathSmall);
    }
    rewardNumText_->text = core::Format("x{0}", row->RewardNum);

    // Exactly one of the three state objects ends up active: received wins whatever isFinish says,
    // then unfinished, and what remains is claimable.
    const bool claimable = !entry.isReceive && entry.isFinish;
    finishObj_->SetActive(entry.isReceive);
    undoneObj_->SetActive(!entry.isReceive && !entry.isFinish);
    doneObj_->SetActive(claimable);
    // A reused row may have carried another task's claim: only a claimable row keeps one.
    btn_->onClick.Clear();
    // Both received and unfinished rows leave here, grey and without a click handler, so a tap on
    // them sends nothing.
    if (!claimable) {
        core::Utils::SetUIGreyBtn(*btn_, false);
        clickSound_ = kUnavailableSound;
        return;
    }
    core::Utils::SetUINormalBtn(*btn_);
    clickSound_ = kClaimSound;
    // The handler takes the id by value: the entry belongs to the account's list, which a login
    // may replace, and this item can move when the vector holding it grows, so neither a reference
    // nor this would stay valid.
    const int taskId = entry.taskId;
    btn_->onClick.Connect([taskId] {
        net::C2S_ReceiveDailyTask m;
        m.uid = UIUtils::Account().userId();
        m.taskId = taskId;
        // Nothing is marked as claimed here; the row changes once OnReceiveDailyTaskCallBack gets
        // the reply.
        UIUtils::Account().net().SendMessage(m, false);
    });
}

// ---- DailyTaskSubPanel -----------------------------------------------------------------------

void DailyTaskSubPanel::Awake() {
    BaseUIPanel::Awake();
    bind::DailyTaskNotification_DailyTask w;
    w.Bind(*this);
    engine::GameObject& scroll = *w.dScroll;
    itemTemplate_ = scroll.Find("Item");
    if (!itemTemplate_) throw std::runtime_error("DailyTaskSubPanel: the list lacks its \"Item\" row");
    itemTemplate_->SetActive(false);
    // The list is tied to the nearest enclosing popup element, found by walking up the parents;
    // without one the scroll rect keeps its own settings.
    if (auto* scrollRect = scroll.GetComponent<engine::ScrollRect>()) {
        engine::GameObject* parent = GetGameObject().Parent();
        for (; parent != nullptr; parent = parent->Parent()) {
            if (auto* element = parent->GetComponent<engine::PopupElement>()) {
                core::Utils::SetScrollRectInUIElement(*element, *scrollRect);
                break;
            }
        }
    }
    ListenReply(&DailyTaskSubPanel::OnReceiveDailyTaskCallBack);
    ListenReply(&DailyTaskSubPanel::OnLoginCallBack);
}

void DailyTaskSubPanel::OnShow() {
    BaseUIPanel::OnShow();
    RefreshRows();
}

void DailyTaskSubPanel::RefreshRows() {
    // The count is taken from the list each time: a reconnection login may bring another one.
    const auto& tasks = UIUtils::Account().data().dailyTaskDataArray;
    // Item k is bound once, to cell k, so a cell has to keep its index between calls. The items
    // only grow: after five tasks and then three, five items exist and the first three are
    // redrawn.
    const auto cells = social::FillCells(*itemTemplate_, cells_, tasks.size());
    while (items_.size() < cells.size()) items_.emplace_back(*cells[items_.size()]);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        // A null entry is skipped but keeps its index, so the rows after it still match the list.
        if (tasks[i]) items_[i].UpdateView(*tasks[i]);
    }
}

// The pointers lead into items_ and become invalid when a later refresh adds rows, so use them at
// once and don't store them.
std::vector<DailyTaskItem*> DailyTaskSubPanel::Rows() {
    std::vector<DailyTaskItem*> out;
    for (DailyTaskItem& item : items_) {
        if (item.row().ActiveSelf()) out.push_back(&item);
    }
    return out;
}

// A refusal shows its reason and returns before anything is marked, which leaves the row claimable
// for another try.
void DailyTaskSubPanel::OnReceiveDailyTaskCallBack(const net::S2C_ReceiveDailyTask& protocol) {
    if (protocol.rtCode != net::ApiMessage::kSuccess) {
        Popups::ShowWarningNotification(GetTranslationSafely("提示"), core::Utils::GetApiMessageTranslation(protocol.rtCode));
        return;
    }
    const auto row = config::DailyTaskConfig::Current().Get(protocol.taskId);
    Popups::ShowToast(core::Format(GetTranslationSafely(row->RewardType != 0 ? "新春货币获得" : "钻石获得"), row->RewardNum));
    // The stored task is marked before RefreshRows, which reads the same list; the red dot event
    // comes last so that its listeners find the claim already recorded.
    for (const auto& task : UIUtils::Account().mutableData().dailyTaskDataArray) {
        if (task && task->taskId == protocol.taskId) task->isReceive = true;
    }
    RefreshRows();
    core::EventDispatcher::Instance().Dispatcher(ev::RedImageEvent::DailyTask);
}

void DailyTaskSubPanel::OnLoginCallBack(const net::S2C_Login& protocol) {
    if (protocol.rtCode == net::ApiMessage::kSuccess) RefreshRows();
}

// ---- DailyTaskNotification -------------------------------------------------------------------

void DailyTaskNotification::Awake() {
    const std::string me = "DailyTaskNotification";
    bind::DailyTaskNotification w;
    w.Bind(*this);
    closeBtn_ = w.dClose;
    newYearMoneyText_ = w.dMoney;
    tapBtnTra_ = w.dTabs;
    newYearActivityObj_ = w.dAct;
    dailyTaskObj_ = w.dDaily;
    rewardChangeObj_ = w.dExchange;
    QandAObj_ = w.dQA;
    notification_ = &social::PopupOf(*this);
    // The popup's openers find this component in the popup's data slot.
    if (notification_->Data() == nullptr) notification_->SetData(this);
    for (int i = 0; i < kTabs; ++i) {
        // Tabs count from 0 in code and from 1 in the layout: index 0 is "Btn1", index 3 is
        // "Btn4".
        engine::GameObject* tab = tapBtnTra_->Find("Btn" + std::to_string(i + 1));
        auto* btn = tab ? tab->GetComponent<engine::Button>() : nullptr;
        engine::GameObject* background = tab ? tab->Find("Background") : nullptr;
        auto* image = background ? background->GetComponent<engine::Image>() : nullptr;
        if (btn == nullptr || image == nullptr) {
            throw std::runtime_error(me + ": the tab bar lacks \"Btn" + std::to_string(i + 1) + "\" with its \"Background\"");
        }
        tapBtnArray_.emplace_back(btn);
        tapBtnImageArray_.emplace_back(image);
        OnClick(*btn, *this, [this, i] {
            OnTapBtnClick(i);
        });
    }
    // The order is the tab index used by Show and OnTapBtnClick; the starting index 1 is therefore
    // the daily task object.
    tapObjArray_ = {newYearActivityObj_, dailyTaskObj_, rewardChangeObj_, QandAObj_};
    OnClick(*closeBtn_, *this, [this] {
        OnCloseBtnClick();
    });
    // Kept while the popup lives, shown or not: the line follows the balance.
    moneyListener_ = core::EventDispatcher::Instance().AddListener(ev::UserDataEvent::OnNewYearMoneyChange,
                                                                   WhileAlive(*this, [this](const core::EventArgs&) {
                                                                       UpdateNewYearMoney();
                                                                   }));
    moneyListening_ = true;
}

// The flag keeps the removal to a handle that was really added, and to one time, should this run
// without Awake or twice.
void DailyTaskNotification::OnDestroy() {
    if (moneyListening_) core::EventDispatcher::Instance().RemoveListener(ev::UserDataEvent::OnNewYearMoneyChange, moneyListener_);
    moneyListening_ = false;
}

// The index is stored before UpdateView, which draws from it. An index outside 0 to 3 matches no
// tab and leaves all four objects hidden.
void DailyTaskNotification::Show(int panelIndex) {
    notification_->Show();
    if (panelIndex != -1) curTapBtnIndex_ = panelIndex;
    UpdateView();
}

void DailyTaskNotification::UpdateView() {
    UpdateNewYearMoney();
    UpdateTapView();
}

void DailyTaskNotification::UpdateNewYearMoney() {
    newYearMoneyText_->text = std::to_string(UIUtils::Account().newYearMoney());
}

// Activating the daily task object is also what brings its list up, as the sub panel is shown with
// its tab.
void DailyTaskNotification::UpdateTapView() {
    for (std::size_t i = 0; i < tapBtnImageArray_.size() && i < tapObjArray_.size(); ++i) {
        if (tapObjArray_[i]) tapObjArray_[i]->SetActive(static_cast<int>(i) == curTapBtnIndex_);
    }
}

void DailyTaskNotification::OnTapBtnClick(int index) {
    // A tap on the open tab changes nothing, so its content is not shown anew.
    if (index == curTapBtnIndex_) return;
    curTapBtnIndex_ = index;
    UpdateTapView();
}

void DailyTaskNotification::OnCloseBtnClick() { UINotificationUtil::HideNotification(UINotificationUtil::DailyTaskNotification); }

// The search includes inactive children, so the list is found while another tab is open; null
// means the tab object or the panel is absent.
DailyTaskSubPanel* DailyTaskNotification::subPanel() const {
    return dailyTaskObj_ ? dailyTaskObj_->GetComponentInChildren<DailyTaskSubPanel>(true) : nullptr;
}

void ShowDailyTaskNotification(int panelIndex) {
    UINotificationUtil::Open<DailyTaskNotification>(UINotificationUtil::DailyTaskNotification, panelIndex);
}

}  // namespace ui
