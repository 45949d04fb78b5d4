#pragma once
// Panels whose behaviour a hot patch supplies as a list of panel parts. Without a patch a
// holder is a plain, empty panel.
//
// The UI framework's panel base is not built yet: BaseUIPanel here is the seam a holder needs
// of it (the panel's wake and destroy callbacks, show and hide, and the name its manager keeps
// it under), to be replaced by the framework's own panel when that lands.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace scripts {

class BaseUIPanel : public engine::Behaviour {
public:
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void Show() {}
    // The name the panel manager keeps one panel under: the panel's class name.
    virtual std::string GetSpecialName() const;

protected:
    void Awake() override {}
    void OnDestroy() override {}
};

class IFixUIPanel {
public:
    virtual ~IFixUIPanel() = default;
    virtual void Awake(engine::GameObject& panelObject) = 0;
    virtual void OnShow() = 0;
    virtual void OnHide() = 0;
    virtual void Show() = 0;
    virtual void Update() = 0;
    virtual void OnDestroy() = 0;
};

using IFixUIPanelArray = std::vector<std::shared_ptr<IFixUIPanel>>;

class IFixUIPanelManager {
public:
    // The parts of a holder index: none, unless a hot patch installs a provider.
    static IFixUIPanelArray GetIFixUIPanelArray(int ifixIndex);
    static void SetProvider(std::function<IFixUIPanelArray(int ifixIndex)> provider);
};

class IFixHolderUIPanel : public BaseUIPanel {
public:
    int ifixIndex = 0;
    IFixUIPanelArray fixUIPanelArray;

    void OnShow() override;
    void OnHide() override;
    void Show() override;
    // The index as decimal text: one panel per index.
    std::string GetSpecialName() const override { return std::to_string(ifixIndex); }

protected:
    void Awake() override;
    void OnDestroy() override;
};

class IFixHolderUIPanelWithUpdate : public IFixHolderUIPanel {
protected:
    void Update() override;
};

// Holders that other panels derive from: kept under their class name like ordinary panels.
class FixedHolderUIPanel : public IFixHolderUIPanel {
public:
    std::string GetSpecialName() const override { return BaseUIPanel::GetSpecialName(); }
};

class FixedHolderUIPanelWithUpdate : public IFixHolderUIPanelWithUpdate {
public:
    std::string GetSpecialName() const override { return BaseUIPanel::GetSpecialName(); }
};

}  // namespace scripts
