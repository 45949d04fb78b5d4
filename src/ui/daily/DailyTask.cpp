#include "ui/daily/DailyTask.h"

#include <stdexcept>

#include "config/tables/DailyTaskConfig.h"
#include "config/tables/MaterialConfig.h"
#include "core/events/EventName.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "platform/ui/ScrollRect.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/CellList.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/UtilsView.h"

namespace ui {
namespace {

constexpr int kOk = 2001;
namespace ev = core::EventName;
using core::Utils::GetTranslationSafely;

template <class T>
engine::Ref<T> RowPart(engine::GameObject& row, std::size_t index) {
    T* part = social::CellPart<T>(row, index);
    if (part == nullptr) {
        throw std::runtime_error("DailyTaskItem: row \"" + row.Name() + "\" lacks its widget " + std::to_string(index));
    }
    return engine::Ref<T>(part);
}

}  // namespace

// ---- DailyTaskItem ---------------------------------------------------------------------------

DailyTaskItem::DailyTaskItem(engine::GameObject& row)
    : row_(&row),
      contentText_(RowPart<engine::Text>(row, 0)),
      numText_(RowPart<engine::Text>(row, 1)),
      rewardNumText_(RowPart<engine::Text>(row, 2)),
      btn_(RowPart<engine::Button>(row, 3)),
      undoneObj_(RowPart<engine::GameObject>(row, 4)),
      doneObj_(RowPart<engine::GameObject>(row, 5)),
      finishObj_(RowPart<engine::GameObject>(row, 6)),
      rewardImage_(RowPart<engine::Image>(row, 7)) {
    btn_->GetGameObject().SetActive(true);
}

void DailyTaskItem::UpdateView(const net::S2C_DailyTaskData& entry) {
    const auto row = config::DailyTaskConfig::Current().Get(entry.taskId);
    contentText_->text = GetTranslationSafely(config::DailyTaskConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    numText_->text = core::Format(entry.isFinish ? "<color=#3FFF01>{0}/{1}</color>" : "<color=#3FFF01>{0}</color>/{1}",
                                  entry.num, row->Num);
    if (const auto money = config::MaterialConfig::Current().TryGet(row->RewardType)) {
        social::SetSprite(*rewardImage_, money->UISpritePathSmall);
    }
    rewardNumText_->text = core::Format("x{0}", row->RewardNum);

    const bool claimable = !entry.isReceive && entry.isFinish;
    finishObj_->SetActive(entry.isReceive);
    undoneObj_->SetActive(!entry.isReceive && !entry.isFinish);
    doneObj_->SetActive(claimable);
    // A reused row may have carried another task's claim: only a claimable row keeps one.
    btn_->onClick.Clear();
    if (!claimable) {
        core::Utils::SetUIGreyBtn(*btn_, false);
        clickSound_ = kUnavailableSound;
        return;
    }
    core::Utils::SetUINormalBtn(*btn_);
    clickSound_ = kClaimSound;
    const int taskId = entry.taskId;
    btn_->onClick.Connect([taskId] {
        net::C2S_ReceiveDailyTask m;
        m.uid = UIUtils::Account().userId();
        m.taskId = taskId;
        UIUtils::Account().net().SendMessage(m, false);
    });
}

// ---- DailyTaskSubPanel -----------------------------------------------------------------------

void DailyTaskSubPanel::Awake() {
    BaseUIPanel::Awake();
    UIElementBuilder& e = social::ElementsOf(*this);
    engine::GameObject& scroll = social::Bound<engine::GameObject>(e, 0, "DailyTaskSubPanel");
    social::DropElements(*this);
    itemTemplate_ = scroll.Find("Item");
    if (!itemTemplate_) throw std::runtime_error("DailyTaskSubPanel: the list lacks its \"Item\" row");
    itemTemplate_->SetActive(false);
    if (auto* scrollRect = scroll.GetComponent<engine::ScrollRect>()) {
        engine::GameObject* parent = GetGameObject().Parent();
        for (; parent != nullptr; parent = parent->Parent()) {
            if (auto* element = parent->GetComponent<engine::PopupElement>()) {
                core::Utils::SetScrollRectInUIElement(*element, *scrollRect);
                break;
            }
        }
    }
}

void DailyTaskSubPanel::Listen(bool on) {
    net::NetSystemManager& net = UIUtils::Account().net();
    if (listening_) {
        net.RemoveListener<net::S2C_ReceiveDailyTask>(this, &DailyTaskSubPanel::OnReceiveDailyTaskCallBack);
        net.RemoveListener<net::S2C_Login>(this, &DailyTaskSubPanel::OnLoginCallBack);
        listening_ = false;
    }
    if (on) {
        net.AddListener<net::S2C_ReceiveDailyTask>(this, &DailyTaskSubPanel::OnReceiveDailyTaskCallBack);
        net.AddListener<net::S2C_Login>(this, &DailyTaskSubPanel::OnLoginCallBack);
        listening_ = true;
    }
}

void DailyTaskSubPanel::OnShow() {
    BaseUIPanel::OnShow();
    Listen(true);
    RefreshRows();
}

void DailyTaskSubPanel::OnHide() {
    Listen(false);
    BaseUIPanel::OnHide();
}

void DailyTaskSubPanel::OnDestroy() {
    Listen(false);
    BaseUIPanel::OnDestroy();
}

void DailyTaskSubPanel::RefreshRows() {
    // The count is taken from the list each time: a reconnection login may bring another one.
    const auto& tasks = UIUtils::Account().data().dailyTaskDataArray;
    const auto cells = social::FillCells(*itemTemplate_, cells_, tasks.size());
    while (items_.size() < cells.size()) items_.emplace_back(*cells[items_.size()]);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (tasks[i]) items_[i].UpdateView(*tasks[i]);
    }
}

std::vector<DailyTaskItem*> DailyTaskSubPanel::Rows() {
    std::vector<DailyTaskItem*> out;
    for (DailyTaskItem& item : items_) {
        if (item.row().ActiveSelf()) out.push_back(&item);
    }
    return out;
}

void DailyTaskSubPanel::OnReceiveDailyTaskCallBack(const net::S2C_ReceiveDailyTask& protocol) {
    if (protocol.rtCode != kOk) {
        Popups::ShowWarningNotification(GetTranslationSafely("提示"), core::Utils::GetApiMessageTranslation(protocol.rtCode));
        return;
    }
    const auto row = config::DailyTaskConfig::Current().Get(protocol.taskId);
    Popups::ShowToast(core::Format(GetTranslationSafely(row->RewardType != 0 ? "新春货币获得" : "钻石获得"), row->RewardNum));
    for (const auto& task : UIUtils::Account().mutableData().dailyTaskDataArray) {
        if (task && task->taskId == protocol.taskId) task->isReceive = true;
    }
    RefreshRows();
    core::EventDispatcher::Instance().Dispatcher(ev::RedImageEvent::DailyTask);
}

void DailyTaskSubPanel::OnLoginCallBack(const net::S2C_Login& protocol) {
    if (protocol.rtCode == kOk) RefreshRows();
}

// ---- DailyTaskNotification -------------------------------------------------------------------

void DailyTaskNotification::Awake() {
    UIElementBuilder& e = social::ElementsOf(*this);
    const std::string me = "DailyTaskNotification";
    closeBtn_ = &social::Bound<engine::Button>(e, 0, me);
    newYearMoneyText_ = &social::Bound<engine::Text>(e, 1, me);
    tapBtnTra_ = &social::Bound<engine::GameObject>(e, 2, me);
    newYearActivityObj_ = &social::Bound<engine::GameObject>(e, 3, me);
    dailyTaskObj_ = &social::Bound<engine::GameObject>(e, 4, me);
    rewardChangeObj_ = &social::Bound<engine::GameObject>(e, 5, me);
    QandAObj_ = &social::Bound<engine::GameObject>(e, 6, me);
    social::DropElements(*this);
    notification_ = &social::PopupOf(*this);
    // The popup's openers find this component in the popup's data slot.
    if (notification_->Data() == nullptr) notification_->SetData(this);
    engine::Ref<DailyTaskNotification> self(this);
    for (int i = 0; i < kTabs; ++i) {
        engine::GameObject* tab = tapBtnTra_->Find("Btn" + std::to_string(i + 1));
        auto* btn = tab ? tab->GetComponent<engine::Button>() : nullptr;
        engine::GameObject* background = tab ? tab->Find("Background") : nullptr;
        auto* image = background ? background->GetComponent<engine::Image>() : nullptr;
        if (btn == nullptr || image == nullptr) {
            throw std::runtime_error(me + ": the tab bar lacks \"Btn" + std::to_string(i + 1) + "\" with its \"Background\"");
        }
        tapBtnArray_.emplace_back(btn);
        tapBtnImageArray_.emplace_back(image);
        btn->onClick.Connect([self, i] {
            if (self) self->OnTapBtnClick(i);
        });
    }
    tapObjArray_ = {newYearActivityObj_, dailyTaskObj_, rewardChangeObj_, QandAObj_};
    closeBtn_->onClick.Connect([self] {
        if (self) self->OnCloseBtnClick();
    });
    // Kept while the popup lives, shown or not: the line follows the balance.
    moneyListener_ = core::EventDispatcher::Instance().AddListener(ev::UserDataEvent::OnNewYearMoneyChange,
                                                                   [self](const core::EventArgs&) {
                                                                       if (self) self->UpdateNewYearMoney();
                                                                   });
    moneyListening_ = true;
}

void DailyTaskNotification::OnDestroy() {
    if (moneyListening_) core::EventDispatcher::Instance().RemoveListener(ev::UserDataEvent::OnNewYearMoneyChange, moneyListener_);
    moneyListening_ = false;
}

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

void DailyTaskNotification::UpdateTapView() {
    for (std::size_t i = 0; i < tapBtnImageArray_.size() && i < tapObjArray_.size(); ++i) {
        if (tapObjArray_[i]) tapObjArray_[i]->SetActive(static_cast<int>(i) == curTapBtnIndex_);
    }
}

void DailyTaskNotification::OnTapBtnClick(int index) {
    if (index == curTapBtnIndex_) return;
    curTapBtnIndex_ = index;
    UpdateTapView();
}

void DailyTaskNotification::OnCloseBtnClick() { UINotificationUtil::HideNotification(UINotificationUtil::DailyTaskNotification); }

DailyTaskSubPanel* DailyTaskNotification::subPanel() const {
    return dailyTaskObj_ ? dailyTaskObj_->GetComponentInChildren<DailyTaskSubPanel>(true) : nullptr;
}

void ShowDailyTaskNotification(int panelIndex) {
    UINotificationUtil::Open<DailyTaskNotification>(UINotificationUtil::DailyTaskNotification, panelIndex);
}

}  // namespace ui
