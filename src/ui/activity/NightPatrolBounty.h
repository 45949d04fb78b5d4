#pragma once
// The daily task page: the day's activeness with its bar, the activeness boxes and one row per
// daily task. The hub and the hunter info popup both show it; each hands the page its own
// activeness and box states, registers the page's replies while shown and redraws its dots.
// Box states the server sends are read no further than the boxes the layout has, and boxes
// past the states draw inert.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/tables/DailyTaskConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace engine {
class GameObject;
}

namespace ui {

// What the page reads and writes of its owner.
struct BountyOwner {
    int* activevalue = nullptr;
    std::vector<int32_t>* activeboxstate = nullptr;
    std::function<void()> showTaskRedImg;
    // The older popup logs no materials for an opened box.
    bool logBoxMaterials = true;
};

class NightPatrolBounty {
public:
    static constexpr int kTaskFinishEvent = 30001;
    static constexpr int kOpenBoxEvent = 20006;
    static constexpr const char* kRefreshEvent = "RedImageEventDailyTask";

    // Where a task is done, by its CheckType; the client's lobby installs it. Required: called
    // empty it reports itself unfilled.
    static inline std::function<void(int checkType)> goTo;
    // The chest preview of a box not yet reached (the daily panels' registration). Required:
    // called empty it reports itself unfilled.
    static inline std::function<void(int chestId)> openChestPreview;

    // A task row's widgets, bound on a copy of the page's row by the owner's binding.
    struct RowWidgets {
        engine::Image* difficulty = nullptr;
        engine::Text* content = nullptr;
        engine::Text* active = nullptr;
        engine::Text* reward = nullptr;
        engine::Text* schedule = nullptr;
        engine::Button* receive = nullptr;
        engine::Button* goTo = nullptr;
        engine::GameObject* received = nullptr;
        engine::Image* rewardType = nullptr;
    };

    class TaskItem {
    public:
        TaskItem(const RowWidgets& widgets, std::shared_ptr<net::S2C_DailyTaskData> data, NightPatrolBounty& demon);
        void Init(std::shared_ptr<net::S2C_DailyTaskData> data);
        void UpdataTask();
        void OnClickGoTo();
        void OnClickReceive();
        [[nodiscard]] const net::S2C_DailyTaskData& taskdata() const { return *taskdata_; }
        [[nodiscard]] const engine::Text& taskcontent() const { return *taskcontent_; }
        [[nodiscard]] const engine::Text& taskactive() const { return *taskactive_; }
        [[nodiscard]] const engine::Text& taskreward() const { return *taskreward_; }
        [[nodiscard]] const engine::Text& taskschedule() const { return *taskschedule_; }
        [[nodiscard]] const engine::Image& taskdifficult() const { return *taskdifficult_; }
        [[nodiscard]] const engine::Button& receivebtn() const { return *receivebtn_; }
        [[nodiscard]] const engine::Button& gotobtn() const { return *gotobtn_; }
        [[nodiscard]] const engine::GameObject& taskreceived() const { return *taskreceived_; }

    private:
        engine::Ref<engine::Image> taskdifficult_, rewardtype_;
        engine::Ref<engine::Text> taskcontent_, taskactive_, taskreward_, taskschedule_;
        engine::Ref<engine::Button> receivebtn_, gotobtn_;
        engine::Ref<engine::GameObject> taskreceived_;
        std::shared_ptr<net::S2C_DailyTaskData> taskdata_;
        NightPatrolBounty* demon_;
        config::DailyTaskConfig::RowPtr row_;
    };

    class TaskBox {
    public:
        // A box without a server state (`hasState` false) draws as the layout has it and ignores taps.
        TaskBox(engine::GameObject& go, int index, int state, bool hasState, NightPatrolBounty& page);
        void SetBoxBtnState(int rarity, int state);
        void OnClickBox(int point, int needvalue);
        [[nodiscard]] int state() const { return state_; }
        [[nodiscard]] const engine::GameObject& redimage() const { return *redimage_; }
        [[nodiscard]] const engine::GameObject& effect() const { return *effect_; }
        [[nodiscard]] const engine::Text& activetext() const { return *activetext_; }
        [[nodiscard]] const engine::Image& boxImage() const { return *boxImage_; }
        [[nodiscard]] const engine::Button& boxbtn() const { return *boxbtn_; }

    private:
        engine::Ref<engine::Button> boxbtn_;
        engine::Ref<engine::Image> boxImage_;
        engine::Ref<engine::GameObject> activebg_, effect_, redimage_;
        engine::Ref<engine::Text> activetext_;
        std::vector<int> BoxID_;
        int state_ = 0;
        NightPatrolBounty* page_;
    };

    // The page's widgets, bound by its owner from the owner's template (the hub and the older
    // task popup list them under their own ids).
    struct Widgets {
        engine::Text* top = nullptr;
        engine::Text* active = nullptr;
        engine::Slider* slider = nullptr;
        engine::GameObject* boxes = nullptr;
        engine::GameObject* row = nullptr;
        std::function<RowWidgets(engine::GameObject& copy)> bindRow;
    };
    NightPatrolBounty(const Widgets& widgets, BountyOwner owner);
    ~NightPatrolBounty();

    void UpdateTaskItem(const std::vector<std::shared_ptr<net::S2C_DailyTaskData>>& data);
    void SetTop();
    void SetSlider();

    // The replies and the refresh event, as the owner passes them on while shown.
    void OnOpenViewCallBack(const net::S2C_OpenTaskView& protocol);
    void OnReceiveDailyTaskCallBack(const net::S2C_ReceiveDailyTask& protocol);
    void OnOpenBoxCallBack(const net::S2C_OpenActiveBox& protocol);
    void OnTaskRefreh();

    [[nodiscard]] int activevalue() const { return *owner_.activevalue; }
    [[nodiscard]] const std::vector<int32_t>& activeboxstate() const { return *owner_.activeboxstate; }
    [[nodiscard]] int tatolactive() const { return tatolactive_; }
    [[nodiscard]] const std::vector<std::unique_ptr<TaskItem>>& taskItemsArray() const { return taskItemsArray_; }
    [[nodiscard]] const std::vector<std::unique_ptr<TaskBox>>& taskBoxArray() const { return taskBoxArray_; }
    [[nodiscard]] const engine::Text& activetext() const { return *activetext_; }
    [[nodiscard]] const engine::Text& toptext() const { return *toptext_; }
    [[nodiscard]] const engine::Slider& activeslider() const { return *activeslider_; }

private:
    void FindBoxes();

    BountyOwner owner_;
    engine::Ref<engine::Text> toptext_, activetext_;
    engine::Ref<engine::Slider> activeslider_;
    engine::Ref<engine::GameObject> allbox_, taskitem_;
    std::function<RowWidgets(engine::GameObject&)> bindRow_;
    std::vector<std::unique_ptr<TaskItem>> taskItemsArray_;
    std::vector<std::unique_ptr<TaskBox>> taskBoxArray_;
    std::vector<engine::Ref<engine::GameObject>> TaskItemGames_;
    std::vector<engine::Ref<engine::GameObject>> boxArray_;
    int tatolactive_ = 0;
};

// The difficulty sprite of a task id: S from 30000, A from 20000, B from 10000, none below.
std::string TaskDifficultySprite(int taskId);

}  // namespace ui
