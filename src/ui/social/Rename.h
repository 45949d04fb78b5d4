#pragma once
// The rename popup: shows the rename cards held, checks the new name against the name rule
// (the pattern of the localisation term "名称规范正则", then 3 to 16 UTF-16 units), asks for the
// card, and sends the request. The server checks the name again and charges the card; the
// popup's own deduction only shows the change before the server's balances arrive.

#include <functional>
#include <string>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

class NewRenameNotification : public BaseUIPanel {
public:
    // Where a player without a card goes (the gift-pack window's rename card column) and what
    // else shows the name (the lobby's party display, the settings window's account page); the
    // client's panel registration fills them. openRenameCardOffer is required (called empty it
    // reports itself unfilled); showNewName optional (only this popup shows the new name).
    struct Services {
        std::function<void()> openRenameCardOffer;
        std::function<void(const std::string& nickname)> showNewName;
    };
    static inline Services services;

    void Show() override;
    void OnRenameBtnClick();
    void OnCloseBtnClick();
    void OnChangeNameCallBack(const net::S2C_ChangeName& protocol);

    // The local name rule: the toast key of the first rule broken, empty when the name passes.
    [[nodiscard]] static std::string CheckName(const std::string& name);
    [[nodiscard]] int materialType() const { return materialType_; }
    [[nodiscard]] int num() const { return num_; }

protected:
    void Awake() override;

private:
    void Refresh();
    void SendRename();

    engine::Ref<engine::Text> numTxt_, renameTxt_;
    engine::Ref<engine::Button> renameBtn_, closeBtn_;
    engine::Ref<engine::Image> iconImg_;
    engine::Ref<engine::InputField> renameInput_;
    int materialType_ = 0;
    int num_ = 0;
};

}  // namespace ui
