#pragma once
// The sigil extraction: the magic (kind 0) and advanced (kind 1) draws at the "ExtralSigil"
// row's prices, each free once its waiting time, kept by the game server, has run out. The panel
// counts both times down once a second; a draw names the price it shows and the server, which
// decides free or paid from its own clocks, refuses any other.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Image;
class Popup;
class Text;
}  // namespace engine

namespace net {
class S2C_CondensedTime;
class S2C_ExtractSigil;
}  // namespace net

namespace ui {

class NewPetSigilExtractNotification : public BaseUIPanel {
public:
    // Optional: no analytics without it.
    struct Services {
        // Analytics: an event number and its values.
        std::function<void(int event, const std::vector<std::string>& values)> logEvent;
    };
    static inline Services services;
    static inline NewPetSigilExtractNotification* Instance = nullptr;

    // One extraction block.
    struct Condensedextract {
        NewPetSigilExtractNotification* View = nullptr;
        engine::Ref<engine::Button> btn;
        engine::Ref<engine::Image> costIcon;
        engine::Ref<engine::Text> costTxt, timeTxt;
        engine::Ref<engine::GameObject> NewText;
        int mType = 0, mNum = 0, mextractType = 0;
        void InitBtn(int type, int num, int extractType);
        void UpdataTimeText(std::int64_t time, bool IsDay);
        void OnCliclMergeClick();
    };

    using BaseUIPanel::Show;
    void Show() override;
    void OnClickCloseBtn();
    void OnClickQueBtn();
    void UpdateText();

    [[nodiscard]] const Condensedextract& magicBlock() const { return magic_; }
    [[nodiscard]] const Condensedextract& advancedBlock() const { return advanced_; }
    // Seconds to the kind's next free draw; negative: no countdown. Unknown (-1) until the
    // server's first time reply.
    std::int64_t magicTime = -1, advancedTime = -1;
    bool IsCountDown = false;
    int ReduceType = 0, ReduceNum = 0;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;
    void Update() override;

private:
    void TimeCountDown();
    void OnCondensedTimeCallBack(const net::S2C_CondensedTime& m);
    void OnExtractSigilCallBack(const net::S2C_ExtractSigil& m);
    void Sent(int type, int num);

    engine::Ref<engine::Button> closeBtn_, queBtn_;
    engine::Ref<engine::Text> ownTxt_[2];
    engine::Ref<engine::Image> ownIcon_[2];
    engine::Ref<engine::Popup> notification_;
    Condensedextract magic_, advanced_;
    std::vector<int> types_, nums_;
    int pendingTimes_ = 0, pendingDraws_ = 0;
    double tick_ = 0;
};

}  // namespace ui
