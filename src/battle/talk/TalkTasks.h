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

// Gives the NPC the named tree for its next talks and runs child 0.
class SetTalkTree : public BaseTalk {
public:
    void VisitFields(ai::FieldVisitor& v) override;
    std::string talkTreePath;
    bool isForceRunChild = false;

protected:
    int OnTalk() override;
    int currentChildIndex() override { return OnTalk(); }
};

class NPCTalk : public BaseTalk {
public:
    void OnStart() override;
    void VisitFields(ai::FieldVisitor& v) override;
    std::vector<int> probability;
    bool multiResult = true;
    int index = 0;
    bool isStaticIndex = false;
    std::vector<std::string> talkArray;
    int showTalkArrayIndex = 0;

protected:
    int OnTalk() override;
    int currentChildIndex() override { return multiResult ? showTalkArrayIndex : 0; }
};

// Card removal for gold or hit points, once per player and NPC. Children: 0 done, 1 declined or
// cancelled, 2 no cards, 3 already used.
class CardShopTalk : public BaseTalk {
public:
    void OnStart() override;
    void VisitFields(ai::FieldVisitor& v) override;
    std::string cardShopConfig;
    int step = 0;

protected:
    int OnTalk() override;

private:
    int chosen_ = 0;
};

class OpenNotificationTalk : public BaseTalk {
public:
    void VisitFields(ai::FieldVisitor& v) override;
    int notification = 0;
    int param = 0;

protected:
    int OnTalk() override;
};

}  // namespace battle::talk
