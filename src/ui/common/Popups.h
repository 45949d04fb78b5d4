#pragma once
// The shared popups' openers: every panel's standard feedback (toast, warning, confirm, choice,
// tips), the rules and reward reveal popups, the selection lists, and the openers of the
// catalogue that show a toast or a confirm. Each takes its popup through UINotificationUtil.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Object.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace battle {
class IInputDevice;
}
namespace engine {
class GameObject;
}
namespace config {
struct OpenTreasureConfigRow;
struct OpenTreasureItemConfigRow;
}  // namespace config

namespace ui {

class ToastNotification;

// How a tips bubble sits beside its target (the enumerations), and the start-up scenes' bubble,
// before the popup library exists: widgets assigned in the scene, no outside-touch close, and its
// own placement in the bubble canvas's units (the width measures the text only; "from the
// centre" shifts by half the target's width).
class TipsInit : public engine::Behaviour {
public:
    enum class TipsAndTargetAnchorPoint : int { TipsDownAndTargetUp = 0, TipsUpAndTargetDown = 1, Middle = 2 };
    enum class Align : int {
        TipsLeftAndTargetRight = 0,
        TipsRightAndTargetLeft = 1,
        Middle = 2,
        TipsLeftAndTargetMiddle = 3,
        TipsRightAndTargetMiddle = 4,
    };
    static void DescribeFields(engine::FieldList<TipsInit>& f) {
        f.Add("tipsTitleText", &TipsInit::tipsTitleText)
            .Add("tipsText", &TipsInit::tipsText)
            .Add("bgRect", &TipsInit::bgRect)
            .Add("textMaxWidth", &TipsInit::textMaxWidth);
    }
    engine::Ref<engine::Text> tipsTitleText, tipsText;
    engine::Ref<engine::RectTransform> bgRect;
    float textMaxWidth = 220.0f;

    // Stores the bubble's target and texts and shows it; the layout runs as the show starts. A
    // target that is no widget on a canvas throws there (std::invalid_argument).
    void SetTips(engine::GameObject& targetObj, const std::string& title, const std::string& tips,
                 TipsAndTargetAnchorPoint anchorPoint, Align align);

protected:
    void Awake() override;

private:
    void OnInAnimationsStart();

    engine::Ref<engine::Popup> notification_;
    float offsetWidth_ = 0, offsetHeight_ = 0;
    engine::Ref<engine::GameObject> targetObj_;
    std::string title_, tips_;
    TipsAndTargetAnchorPoint anchorPoint_{};
    Align align_{};
};
enum class TipsCloseType : int { CustomClose = 0, ClickOutSideClose = 1 };

namespace Popups {

void ShowToast(const std::string& str, const std::string& sprite1Path = "", const std::string& sprite2Path = "");
// The toast popup made ahead, hidden (as a screen that will toast loads), with its items ready
// for the toasts a battle raises close together (ToastNotification::kPreparedItems); false when
// its template is not there (nothing logged then).
bool PrepareToasts();
// The toast's text when a panel cannot be opened.
inline constexpr const char* kPanelOpenFailedKey = "界面暂时无法打开";
// Runs a panel's opener. An open that fails (no template, a panel class not registered, a table
// row its data names missing) is logged with the template path and the panel's name and told by
// a toast; the caller goes on.
// False when it failed.
bool OpenPanel(std::string_view panel, std::string_view path, const std::function<void()>& open);
// The same for a feature behind an unlock item: a locked one toasts why it is locked instead.
bool OpenFeature(int unlockItem, std::string_view panel, std::string_view path, const std::function<void()>& open);
void ShowWarningNotification(const std::string& title, const std::string& message, bool canClickHide = true,
                             bool cannotHide = false, std::function<void()> clickAction = nullptr);
void ShowBaseConfirmNotification(const std::string& title, const std::string& content, std::function<void()> onDone,
                                 std::function<void()> onCancel = nullptr, const std::string& confirmText = "");
// The money form: "提示" and the diamond cost line for 0, the festival currency's for any other.
void ShowBaseConfirmNotification(int moneyType, int costMoney, std::function<void()> onDone,
                                 std::function<void()> onCancel = nullptr);
void ShowMultiButtonNotification(const std::string& title, const std::string& content, std::function<void(int)> onDone,
                                 int btnLength, std::function<void()> onCancel = nullptr,
                                 std::vector<std::string> confirmText = {});
void ShowTips(engine::GameObject& target, const std::string& title, const std::string& tipsStr,
              TipsInit::TipsAndTargetAnchorPoint anchorPoint, TipsInit::Align align, TipsCloseType closeType);
void ShowCommonRuleNotification(const std::string& id);
void ShowOpenTreasureNotification(const net::S2C_OpenTreasure& protocol);
void ShowOpenTreasureNotification(std::shared_ptr<const config::OpenTreasureConfigRow> treasureRow,
                                  std::vector<std::shared_ptr<const config::OpenTreasureItemConfigRow>> rows,
                                  bool isDontPlayOpenTreasureAnimation, int type);
// The store window has no panel yet: the opener is set by whoever provides one (logged without).
void SetStoreOpener(std::function<void(const std::string& store)> opener);
void ShowNewStoreNotification(const std::string& store);

// Unlock-gated: the achievement window when the account has unlocked it, else the lock toast.
void ShowAchievementNotification();

// The developer screens' pickers: the room server's lobbies (by name) and the current room's
// players (by nick name), taken once as the popup opens; a tap calls back with the entry's index
// and hides the popup.
void ShowLobbyNotification(std::function<void(int)> callBack);
void ShowRoomNotification(std::function<void(int)> callBack);
// The string multi-select of the room editor's pickers: the entries, pre-selected in the given
// order; maxSelectNum int-min accepts any number. The caller's callbacks hide the popup.
void ShowBaseSelectArrayNotification(const std::vector<std::string>& dataList, const std::vector<int>& selectArray,
                                     int maxSelectNum, std::function<void(const std::vector<int>&)> onConfirmOKAction,
                                     std::function<void(const std::vector<int>&)> onConfirmNoOkAction,
                                     std::function<void(const std::vector<int>&)> onCancelAction);

// The card shop's choice of picked-up cards to give up (CardConfig ids in hand order). The
// answer leaves this client once, through the local device's next input records: the selected
// positions as the card shop message, or UI choice -1 for a cancel. The card shop conversation
// hides the popup when it applies the answer (HideClearCardNotification).
void ShowClearCardNotification(const std::vector<std::string>& pickUpCardIds, int clearCardNum,
                               battle::IInputDevice* device);
void HideClearCardNotification();

}  // namespace Popups
}  // namespace ui
