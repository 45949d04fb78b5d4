/*
 * Picks branches and makes small state changes for a behaviour tree. A branch task settles its
 * child either in OnStart or at the moment the index is asked for. FrequencyTask and
 * FrequencyAction meet only through bt->timeDic, where equal keys let the action move the branch's
 * count.
 */
#include "battle/ai/tasks/StateTasks.h"

#include <string>

#include "core/events/EventDispatcher.h"
#include "core/utils/UtilsRandom.h"
#include "platform/log/Logger.h"

namespace battle::ai {

void RandomParentTask::OnStart() {
    ITreeContext* ctx = owner ? owner->context : &DefaultTreeContext();
    // Drawn in OnStart and stored, so asking for the child index again gives the same branch
    // without a new draw.
    childIndex = core::Utils::CalculateProbability(probabilityArray, 100,
                                                   [ctx](int lo, int hi) { return ctx->Range(lo, hi); });
}

void RandomParentTask::VisitFields(FieldVisitor& v) {
    v.IntList("probabilityArray", probabilityArray);
    Composite::VisitFields(v);
}

// Asking is what counts an entry: with time 2 and a count of 0, two calls return child 0 and raise
// the count to 2, and the third returns child 1.
int FrequencyTask::CurrentChildIndex() const {
    if (!bt) return 0;
    int& count = bt->timeDic[index];
    if (count >= time) return 1;
    if (isSelfAdd) ++count;
    return 0;
}

void FrequencyTask::VisitFields(FieldVisitor& v) {
    v.Int("index", index);
    v.Bool("isSelfAdd", isSelfAdd);
    v.Int("time", time);
    Composite::VisitFields(v);
}

TaskStatus FrequencyAction::OnUpdate() {
    if (frequencyTaskIndex == -1 || !bt) return TaskStatus::Success;
    bt->timeDic[frequencyTaskIndex] += num;
    return TaskStatus::Success;
}

void FrequencyAction::VisitFields(FieldVisitor& v) {
    v.Int("frequencyTaskIndex", frequencyTaskIndex);
    v.Int("num", num);
}

void SetSomeStateAction::OnStart() {
    if (holder && holder->HasNpcTalker()) holder->SetCanNotTalkingAnyMore(setCanNotTalkAnyMore);
}

int SetBloodShowTask::CurrentChildIndex() const {
    if (holder) {
        core::EventDispatcher::Instance().Dispatcher("GameEventOnShowBlood" + std::to_string(holder->Index()), isShowBlood);
    }
    return 0;
}

void SaveAction::OnStart() {
    if (!bt || !holder) return;
    beginSaveTime = bt->Now() + waitTime;
    isCallPickUp = false;
    IAiPickUp* pickUp = holder->PickUpController();
    if (!pickUp) {
        engine::Logger::Error(bt->objectName + "没有救人功能");
        return;
    }
    pickUp->SetFindType(IAiPickUp::DataType::Save);
}

// Once PickUp is accepted the task runs while IsSaving holds, then ends with Failure; no path
// returns Success, so a parent must not wait for one.
TaskStatus SaveAction::OnUpdate() {
    if (!bt || !holder) return TaskStatus::Failure;
    IAiPickUp* pickUp = holder->PickUpController();
    if (!pickUp) return TaskStatus::Failure;
    if (bt->Now() < beginSaveTime) return TaskStatus::Running;
    if (!isCallPickUp) {
        if (pickUp->CurrentKind() == IAiPickUp::DataType::Save && pickUp->PickUp()) {
            isCallPickUp = true;
            return TaskStatus::Running;
        }
        return TaskStatus::Failure;
    }
    return pickUp->IsSaving() ? TaskStatus::Running : TaskStatus::Failure;
}

// Takes back the Save find type set in OnStart.
void SaveAction::OnEnd() {
    if (!holder) return;
    if (IAiPickUp* pickUp = holder->PickUpController()) pickUp->SetFindType(IAiPickUp::DataType::None);
}

}  // namespace battle::ai
