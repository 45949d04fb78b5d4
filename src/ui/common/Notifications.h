#pragma once
// The shared popups' components: toast, warning, confirm and multi-button dialogs, tips bubble,
// rules page, reward reveal and the start-up confirm dialog. Each sits on its template's root
// next to the Popup and is the popup's custom data; the openers are in Popups.h.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/common/Popups.h"
#include "ui/framework/BaseUIPanel.h"

namespace config {
struct BaseSettingConfigRow;
struct OpenTreasureConfigRow;
struct OpenTreasureItemConfigRow;
}  // namespace config

namespace engine {
class Animator;
}  // namespace engine

namespace ui {

class GlideSequence;
class AutoSetTextSize;

// Several lines at once, each an item of the popup's "Layout" playing its authored animation;
// at most eleven play together, the twelfth request while eleven play is dropped.
class ToastNotification : public engine::Behaviour {
public:
    static constexpr int kMaxPlaying = 11;
    static constexpr float kIconWidth = 342.3f;

    // Room each item's text keeps for a toast's line.
    static constexpr std::size_t kTextRoom = 256;
    // The items made ahead: as many toasts as a chest's pick-ups raise close together. More at
    // once take new items; every item is laid out at every frame, shown or not, so not all
    // kMaxPlaying are made ahead.
    static constexpr std::size_t kPreparedItems = 4;

    void Show(const std::string& str, const std::string& sprite1Path, const std::string& sptire2Path);
    // Makes items until `items` exist (at most kMaxPlaying), each woken and played once to its
    // end with a long line, so that a toast later takes a ready item, its tweens, text and
    // measures (a battle makes them as it loads, not at its first pick-up).
    void Prepare(std::size_t items);
    [[nodiscard]] int curShowNum() const { return curShowNum_; }
    [[nodiscard]] std::size_t createdItems() const { return created_; }

protected:
    void Awake() override;

private:
    struct ItemData {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::RectTransform> tra;
        engine::Ref<engine::Text> text;
        engine::Ref<AutoSetTextSize> autoSetTextSize;
        engine::Ref<GlideSequence> sequence;
        engine::Ref<engine::Image> image1;
        engine::Ref<engine::Image> image2;
    };
    static bool SetItemImage(engine::Image& image, const std::string& spritePath);
    ItemData MakeItem();

    engine::Ref<engine::GameObject> itemObj_;
    engine::Ref<engine::GameObject> layoutTra_;
    engine::Ref<engine::Popup> notification_;
    std::vector<ItemData> unusedItemList_;
    int curShowNum_ = 0;
    std::size_t created_ = 0;
};

// One warning at a time; requests made while one is on screen wait, oldest first, and each
// takes the popup's place as the previous one starts hiding.
class WarningNotification : public engine::Behaviour {
public:
    static constexpr float TextMoreHeight = 20.0f;
    struct Data {
        std::string title, message;
        bool canClickHide = true, cannotHide = false;
        std::function<void()> clickAction;
    };
    static inline engine::Ref<WarningNotification> Instance;

    void Show(const std::string& title, const std::string& message, bool canClickHide, bool cannotHide,
              std::function<void()> clickAction);
    // The warning of this title and message goes at once, shown or waiting behind the shown one
    // (the next waiting one then shows); false when there is none, closed already. One that may
    // not be hidden stays.
    bool TakeDown(const std::string& title, const std::string& message);
    engine::Ref<engine::Text> messageText;
    std::deque<Data> dataList;

protected:
    void Awake() override;

private:
    void UpdateView(const Data& d);
    bool UpdateOnHide();

    engine::Ref<engine::Text> titleText_;
    engine::Ref<engine::Button> closeBtn_;
    engine::Ref<engine::ScrollRect> scrollRect_;
    engine::Ref<engine::Popup> notification_;
    bool isFirst_ = true;
    engine::Vector2 baseTextSize_{};
};

class ConfirmNotification : public engine::Behaviour {
public:
    struct Data {
        virtual ~Data() = default;
        std::string title, content;
        std::function<void()> onDone, onCancel;
        std::string confirmText;
    };
    void Show(const std::string& title, const std::string& content, std::function<void()> onDone,
              std::function<void()> onCancel, const std::string& confirmText);
    void Hide();
    [[nodiscard]] std::size_t waiting() const { return dataQueue_.size(); }

protected:
    void Awake() override;
    void AddToQueue(std::shared_ptr<Data> data);
    virtual void UpdateView(const std::shared_ptr<Data>& data);

    engine::Ref<engine::Text> titleText_, messageText_, confirmBtnText_;
    engine::Ref<engine::Button> confirmBtn_, cancelBtn_;
    engine::Ref<engine::ScrollRect> scrollRect_;
    engine::Ref<engine::Popup> notification_;

private:
    engine::Vector2 baseContentSizeDelta_{};
    std::deque<std::shared_ptr<Data>> dataQueue_;
    bool isFirst_ = true;
};

// Up to four numbered or labelled choices ("ConfirmBtn1".."ConfirmBtn4" under the popup); the
// offered ones are shown, the rest hidden.
class MultiConfirmNotification : public ConfirmNotification {
public:
    struct MultiData : Data {
        int btnLength = 0;
        std::function<void(int)> indexAction;
        std::vector<std::string> confirmTextArray;
    };
    void Show2(const std::string& title, const std::string& content, std::function<void(int)> onDone, int btnLength,
               std::function<void()> onCancel, std::vector<std::string> confirmText);

protected:
    void Awake() override;
    void UpdateView(const std::shared_ptr<Data>& data) override;

private:
    std::vector<engine::Ref<engine::Button>> confirmButtonArray_;
    std::vector<engine::Ref<engine::Text>> confirmButtonTextArray_;
};

// The bubble beside a target widget, sized to its text up to textMaxWidth. A subclass on
// another template may bind more widgets, add areas that count as inside the bubble and give
// the bubble a fixed size before the layout.
class TipsNotification : public engine::Behaviour {
public:
    // hookTipsSizeDelta.x while no fixed size is set (2^31).
    static constexpr float kUnsetSize = 2147483648.0f;
    // The popup whose class is exactly this one (not a subclass's).
    static inline engine::Ref<TipsNotification> Instance;
    float textMaxWidth = 220.0f;

    // Showing the bubble cancels a pending delayed show.
    void SetTips(engine::GameObject& targetObj, const std::string& title, const std::string& tips,
                 TipsInit::TipsAndTargetAnchorPoint anchorPoint, TipsInit::Align align, TipsCloseType closeType);
    // Shows the bubble 0.5 s from now (real time) unless cancelled; a target gone by then shows
    // nothing. The handle is what Hide takes.
    static int SetTipsDelayHalf(engine::GameObject& targetObj, const std::string& title, const std::string& tips,
                                TipsInit::TipsAndTargetAnchorPoint anchorPoint, TipsInit::Align align,
                                TipsCloseType closeType);
    // For the current delayed show's handle: cancels it, or hides the bubble it showed. Another
    // handle (older, or replaced by a direct SetTips), or no tips popup yet: nothing.
    static void Hide(int index);
    [[nodiscard]] static int PendingDelayHandle() { return vessaTimerIndex_; }
    [[nodiscard]] engine::RectTransform& bgRect() const { return *bgRect_; }
    // The inside of the bubble for the outside-touch check, in canvas units.
    [[nodiscard]] const engine::Rect& insideRect() const { return rectArray_.front(); }
    // Every area that keeps the bubble open on a touch (entry 0 the bubble).
    [[nodiscard]] const std::vector<engine::Rect>& insideRects() const { return rectArray_; }
    [[nodiscard]] engine::Popup& notification() const { return *notification_; }

protected:
    // The creation step: BindWidgets, the margins, the show and scene hooks, CreateRectArray.
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    // Binds the template's widgets by id through its generated binding; a bubble on another
    // template binds its own list and hands the three the base needs to SetBubbleWidgets.
    virtual void BindWidgets();
    void SetBubbleWidgets(engine::Text& title, engine::Text& text, engine::RectTransform& bg);
    // One area, the bubble's; a subclass may make more and fill them after the layout.
    virtual void CreateRectArray();
    // Sets the texts, sizes and places the bubble and fills area 0; runs on every show.
    virtual void OnInAnimationsStart();

    [[nodiscard]] engine::Text& tipsTitleText() const { return *tipsTitleText_; }
    [[nodiscard]] engine::Text& tipsText() const { return *tipsText_; }
    std::vector<engine::Rect>& rectArray() { return rectArray_; }
    // A fixed bubble size for the next layout; x = kUnsetSize sizes the bubble to its texts.
    engine::Vector2 hookTipsSizeDelta{kUnsetSize, 0.0f};

private:
    engine::Ref<engine::Text> tipsTitleText_, tipsText_;
    engine::Ref<engine::RectTransform> bgRect_;
    engine::Ref<engine::Popup> notification_;
    float offsetWidth_ = 0, offsetHeight_ = 0;
    engine::Ref<engine::GameObject> targetObj_;
    std::string title_, tips_;
    TipsInit::TipsAndTargetAnchorPoint anchorPoint_{};
    TipsInit::Align align_{};
    TipsCloseType closeType_ = TipsCloseType::CustomClose;
    std::vector<engine::Rect> rectArray_{engine::Rect{}};
    // The pending delayed show's timer (-1: none); the delayed show keeps it through its SetTips.
    static inline int vessaTimerIndex_ = 0;
    static inline bool dontResetVessaTimerIndex_ = false;
    double closeCheckFrom_ = -1;  // real time from which outside touches close the bubble
    bool wasPointerDown_ = false;
    std::uint64_t beforeLoad_ = 0;
};

// A rules page from one CommonRuleConfig row: title, two title icons, one entry per heading.
class CommonRuleNotification : public BaseUIPanel {
public:
    using BaseUIPanel::Show;
    void Show(const std::string& id);
    [[nodiscard]] int count() const { return count_; }

protected:
    void Awake() override;

private:
    struct RuleItem {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Image> iconLeft, iconRight;
        engine::Ref<engine::Text> titleText, ruleText;
        int index = 0;
    };
    void UpdateRuleContent(RuleItem& item, const std::string& id);

    engine::Ref<engine::Image> leftTitleIcon_, rightTitleIcon_;
    engine::Ref<engine::Text> titleText_;
    engine::Ref<engine::Button> closeBtn_;
    engine::Ref<engine::GameObject> ruleItem_;
    engine::Ref<engine::RectTransform> content_;
    std::vector<RuleItem> ruleItems_;
    int count_ = 0;
};

// The rewards one at a time: the button steps to the next and closes after the last.
class OpenTreasureNotification : public BaseUIPanel {
public:
    using BaseUIPanel::Show;
    void Show(const net::S2C_OpenTreasure& protocol);
    void Show(std::shared_ptr<const config::OpenTreasureConfigRow> treasureRow,
              std::vector<std::shared_ptr<const config::OpenTreasureItemConfigRow>> itemRowArray,
              bool isDontPlayOpenTreasureAnimation, int type);
    [[nodiscard]] int curItemObjIndex() const { return curItemObjIndex_; }
    [[nodiscard]] std::size_t rewardCount() const { return itemRowList_.size(); }
    [[nodiscard]] const std::vector<std::shared_ptr<const config::OpenTreasureItemConfigRow>>& itemRows() const { return itemRowList_; }

protected:
    void Awake() override;

private:
    void OnBtnClick();
    void UpdateView(bool isDontPlayAnimation);
    void UpdateItemObj();
    int GetItemNum() const;

    engine::Ref<engine::Text> rarityText_, nameText_, getText_;
    engine::Ref<engine::Button> btn_;
    engine::Ref<engine::GameObject> effectImageObj_, itemObj_;
    engine::Ref<engine::Image> type0Image_, iconImage_, bgImage_, type7EffectImage_, type8EffectImage_;
    // The chest: the template carries no animator, so the reveal adds one.
    engine::Ref<engine::Animator> treasureAnimator_;
    engine::Ref<engine::Image> treasureImage_;
    std::shared_ptr<const config::BaseSettingConfigRow> openTreasureSoundEffectRow_, diamondSoundEffectRow_,
        skinSoundEffectRow_, characterSoundEffectRow_, cardPackageSoundEffectRow_, cardSoundEffectRow_, normalGetRewardRow_;
    std::vector<engine::Ref<engine::GameObject>> typeObjArray_;
    std::optional<net::S2C_OpenTreasure> protocol_;
    std::shared_ptr<const config::OpenTreasureConfigRow> row_;
    std::vector<std::shared_ptr<const config::OpenTreasureItemConfigRow>> itemRowList_;
    int curItemObjIndex_ = 0;
    int type_ = 0;
};

// The first scene's own confirm dialog, before tables, bundles and the opener exist: no queue,
// no translation; widgets assigned in the scene.
class ConfirmNotificationInit : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<ConfirmNotificationInit>& f) {
        f.Add("confirmBtn", &ConfirmNotificationInit::confirmBtn).Add("cancelBtn", &ConfirmNotificationInit::cancelBtn)
            .Add("confirmBtnLabel", &ConfirmNotificationInit::confirmBtnLabel)
            .Add("cancelBtnLabel", &ConfirmNotificationInit::cancelBtnLabel).Add("title", &ConfirmNotificationInit::title)
            .Add("content", &ConfirmNotificationInit::content);
    }
    engine::Ref<engine::Button> confirmBtn, cancelBtn;
    engine::Ref<engine::Text> confirmBtnLabel, cancelBtnLabel, title, content;
    void SetTitleText(const std::string& str);

protected:
    void Awake() override;
    engine::Ref<engine::Popup> notification_;
};

class PluginConfirmNotificationInit : public ConfirmNotificationInit {
public:
    static void DescribeFields(engine::FieldList<PluginConfirmNotificationInit>& f) {
        f.Inherit<ConfirmNotificationInit>();
    }
    static inline engine::Ref<PluginConfirmNotificationInit> Instance;
    // Fails (std::logic_error) while no start-up dialog exists.
    static void ShowBaseConfirmNotification(const std::string& title, const std::string& content,
                                            std::function<void()> onDone, const std::string& confirmText,
                                            const std::string& cancelText, std::function<void()> onCancel,
                                            bool isShowCancelBtn);
    static void Hide();

protected:
    void Awake() override;
    void OnDestroy() override;
};

// The start-up scenes' one-line toast, before bundles and the opener exist: the text set last
// stays 1.5 s (scaled frame time), then the popup hides; every SetText restarts the countdown.
// SetText does not show the popup; the text is "Notification Title Container/Notification Title"
// under the container assigned in the scene.
class ToastInit : public engine::Behaviour {
public:
    static constexpr float LastTime = 1.5f;
    static void DescribeFields(engine::FieldList<ToastInit>& f) { f.Add("container", &ToastInit::container); }
    engine::Ref<engine::RectTransform> container;
    void SetText(const std::string& str);
    [[nodiscard]] engine::Text& text() const { return *text_; }
    [[nodiscard]] bool IsCountingDown() const { return hideIn_ >= 0; }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Popup> notification_;
    engine::Ref<engine::Text> text_;
    float hideIn_ = -1;  // seconds left of the pending hide; -1: none
};

// Registers the classes of the shared popups' templates (after RegisterUIComponents).
void RegisterCommonPopups();

}  // namespace ui
