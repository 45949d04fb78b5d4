#pragma once
// Components that add further components to their object by class name when it is created (the
// names are those of the component registry): AutoAddComponent, which then tells the object's
// components and goes away, and PanelInit. AutoAddDuringBuilderCreate is authoring data only.

#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace ui {

// A component told that AutoAddComponent has added its classes to the object.
class IAwakeAfterAutoAdd {
public:
    virtual ~IAwakeAfterAutoAdd() = default;
    virtual void AwakeAfterAutoAdd() = 0;
};

// Adds its classes ("PropertyHolder" first when listed, then the rest in order), tells the
// object's components (IAwakeAfterAutoAdd), and destroys itself two frames after it started.
// A name the registry does not know fails the creation step (std::invalid_argument).
class AutoAddComponent : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<AutoAddComponent>& f) {
        f.Add("componentNameList", &AutoAddComponent::componentNameList);
    }
    std::vector<std::string> componentNameList;

protected:
    void Awake() override;
    void Start() override { framesLeft_ = 2; }
    void Update() override;

private:
    int framesLeft_ = -1;
};

// Adds its classes in order; an empty list does nothing.
class PanelInit : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<PanelInit>& f) { f.Add("initComponentName", &PanelInit::initComponentName); }
    std::vector<std::string> initComponentName;

protected:
    void Awake() override;
};

// What the authoring tools add while they build an object; nothing at run time.
class AutoAddDuringBuilderCreate : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<AutoAddDuringBuilderCreate>& f) {
        f.Add("componentName", &AutoAddDuringBuilderCreate::componentName);
    }
    std::vector<std::string> componentName;
};

}  // namespace ui
