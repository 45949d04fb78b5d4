#pragma once
// The dialogue steps of talk trees. A step shows its question, returns -1 to wait, and is
// evaluated again when the next answer, other-message or timer ticks the tree.

#include <string>
#include <vector>

#include "battle/ai/tree/Task.h"
#include "battle/ai/tree/TaskRegistry.h"
#include "battle/talk/Talk.h"

namespace battle::talk {

// Registers the talk task classes under their asset names.
void RegisterTalkTasks(ai::TaskRegistry& registry);

// A weighted pick on the trees' Normal stream; a draw past the weights gives 0.
int CalculateProbability(ai::ITreeContext& context, const std::vector<int>& weights, int maxProbability);

class BaseTalk : public ai::Composite {
public:
    void OnAwake() override;
    void OnStart() override { isStart = true; }
    [[nodiscard]] bool CanExecute() const override { return executionStatus == TaskStatus::Inactive; }
    void OnChildExecuted(TaskStatus /*status*/) override { executionStatus = TaskStatus::Success; }
    void OnEnd() override { executionStatus = TaskStatus::Inactive; }
    // The runtime asks this on every evaluation: the first one after start runs OnTalk.
    [[nodiscard]] int CurrentChildIndex() const final;

    TalkBehaviorTree* bt = nullptr;
    ITalkCharacter* holder = nullptr;
    TaskStatus executionStatus = TaskStatus::Inactive;
    bool isStart = true;

protected:
    // The child to run, or -1 to wait.
    virtual int OnTalk() = 0;
    // The answer's child: the applied answer, the last child for one beyond.
    virtual int currentChildIndex();
    [[nodiscard]] NPCTalker* Npc() const { return bt ? bt->npcTalker : nullptr; }
    [[nodiscard]] bool IsLocal() const { return holder && holder->IsLocal(); }
    [[nodiscard]] ITalkPanels* Panels() const { return bt && bt->scene ? &bt->scene->Panels() : nullptr; }
};

class TalkFinish : public ai::Action {
public:
    void OnAwake() override;
    void OnStart() override;
    void VisitFields(ai::FieldVisitor& v) override;
    std::string debugStr;
    int talkFrequencyTalkIndex = -1;
    bool cannotTalkAnyMore = false;
    bool IsRecord = false;
    TalkBehaviorTree* bt = nullptr;
    ITalkCharacter* holder = nullptr;
};

class TalkFrequencyTalk : public BaseTalk {
public:
    void VisitFields(ai::FieldVisitor& v) override;
    int index = 0;
    bool isSelfAdd = true;
    int time = 1;
    bool IsRecord = false;

protected:
    int OnTalk() override;
};

class WaitTalk : public BaseTalk {
public:
    void OnStart() override;
    void OnBehaviorComplete() override;
    void VisitFields(ai::FieldVisitor& v) override;
    int waitTime = 0;
    bool isRandom = false;
    int waitMinTime = 0;
    int waitMaxTime = 0;
    int tickTimerIndex = -1;

protected:
    int OnTalk() override { return -1; }
    int currentChildIndex() override { return 0; }
};

class PlayerTalk : public BaseTalk {
public:
    void VisitFields(ai::FieldVisitor& v) override;
    std::vector<std::string> talkArray;
    bool multiResult = true;
    bool IsAlone = false;
    std::vector<std::string> WeaponArray;
    // The answers shown together with an NPC line: 1 when the player's weapon is listed.
    int GetTalkContent();

protected:
    int OnTalk() override;
    int currentChildIndex() override { return multiResult ? BaseTalk::currentChildIndex() : 0; }
    void Show();
};

// Usable in any tree. In a talk tree it gives the NPC the named tree for its next talks and runs
// child 0; in another tree it gives it to the tree's own character's NPC talker, makes the
// character invincible and runs child 0 only with isForceRunChild (else it holds its place).
class SetTalkTree : public ai::Composite {
public:
    void OnAwake() override;
    [[nodiscard]] bool CanExecute() const override { return executionStatus == TaskStatus::Inactive; }
    void OnChildExecuted(TaskStatus /*status*/) override { executionStatus = TaskStatus::Success; }
    void OnEnd() override { executionStatus = TaskStatus::Inactive; }
    [[nodiscard]] int CurrentChildIndex() const override;
    void VisitFields(ai::FieldVisitor& v) override;
    ai::BaseBehaviorTree* bt = nullptr;
    ai::IAiUnit* holder = nullptr;
    TaskStatus executionStatus = TaskStatus::Inactive;
    std::string talkTreePath;
    bool isForceRunChild = false;
};

// Presentation: the NPC's animator parameter "TalkAnimatorParam".
class SetNPCAnimator : public BaseTalk {
public:
    enum AnimatorParam : int { Idle = 0, Run, Dead, BeHit, Skill0, Skill1, Skill2, Skill3, Skill4 };
    void VisitFields(ai::FieldVisitor& v) override;
    int animatorParam = Idle;

protected:
    int OnTalk() override;
};

// Chooses the special scene of the next level change.
class SetSpecialSceneTalk : public BaseTalk {
public:
    void VisitFields(ai::FieldVisitor& v) override;
    std::vector<int> probability;
    std::vector<std::string> specialScene;

protected:
    int OnTalk() override;
};

// The NPC's line; the branch of the chosen line runs at once.
class NPCTalk : public BaseTalk {
public:
    void OnStart() override;
    void VisitFields(ai::FieldVisitor& v) override;
    std::vector<int> probability;
    bool multiResult = true;
    int index = 0;
    bool isStaticIndex = false;
    std::vector<std::string> talkArray;
    // Answer sets per weapon group (PlayerTalk) and their buffs (AddBuffSkillTalk).
    std::vector<ai::Task*> PlayerTalkArray;
    std::vector<ai::Task*> PlayerAddBuffArray;
    bool Ismultiple = false;
    int TalkIndex = -1;
    int showTalkArrayIndex = 0;
    // The buff of the answer set that fits the player's weapon.
    void MoreAddBuffOnClick();

protected:
    int OnTalk() override;
    int currentChildIndex() override { return multiResult ? showTalkArrayIndex : 0; }
};

}  // namespace battle::talk
