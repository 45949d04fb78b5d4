#pragma once
// A red dot on a button. Its owner gives it a question (true shows the dot) and the event names
// that ask it again; it listens on the event bus exactly while active and enabled, and is asked
// afresh on every enable. Other dots may mirror it: every SetView of this dot is pushed to them,
// in order. Mirror links never form a cycle (one that would is refused).

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/events/EventDispatcher.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Object.h"

namespace ui {

class UIRedImageHelper : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<UIRedImageHelper>& f) {
        f.Add("redImageObj", &UIRedImageHelper::redImageObj).Add("sameFuncHelperList", &UIRedImageHelper::sameFuncHelperList);
    }
    engine::Ref<engine::GameObject> redImageObj;
    std::vector<std::string> listenEventName;
    std::vector<engine::Ref<UIRedImageHelper>> sameFuncHelperList;
    std::vector<engine::Ref<UIRedImageHelper>> attachRedHelperList;

    const std::function<bool()>& updateViewAction() const { return updateViewAction_; }
    void SetUpdateViewAction(std::function<bool()> action) { updateViewAction_ = std::move(action); }

    // Adds the name and sets the question; listening now (active and enabled): attaches and asks.
    void Init(const std::string& eventName, std::function<bool()> action);
    // One more name; attached at once while listening, without asking.
    void AddListenerMore(const std::string& eventName);
    // Makes helper mirror this dot and pushes this dot's state to it.
    void AddSameFuncHelper(UIRedImageHelper& helper);
    // Detaches, forgets names, question and mirror links both ways, then hides the dot.
    void Clean();

    // Registrations on the bus now (one per attached name, repeats included).
    std::size_t AttachedCount() const { return attached_.size(); }

protected:
    void UpdateView();
    virtual void SetView(bool isActive);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Attach(const std::string& eventName);
    void DetachAll();
    bool Mirrors(const UIRedImageHelper& target) const;  // target reached through the mirror lists

    std::function<bool()> updateViewAction_;
    std::vector<std::pair<std::string, core::EventHandle>> attached_;
};

}  // namespace ui
