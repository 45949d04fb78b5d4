#pragma once
// A person's device while the hero has no controls (a guide stage before its intro hands the
// stage over, and during its ending): the device is still read, so what is pressed meanwhile is
// spent, but the records are idle and the stick stands still; once released, the press counters
// go back to where they stood when the hold began, so no press made during the hold arrives late.

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/characters/InputServices.h"

namespace battle {

class HeldInputDevice final : public IInputDevice {
public:
    // held is read on the lockstep's send task; the inner device must outlive this one.
    HeldInputDevice(IInputDevice& inner, std::shared_ptr<std::atomic<bool>> held);

    [[nodiscard]] PlayerInputRecord SampleRecord() override;
    void SetButtonIndex(ButtonName button, std::uint8_t index) override { inner_.SetButtonIndex(button, index); }
    [[nodiscard]] std::int32_t PendingOtherMessageTick() const override { return inner_.PendingOtherMessageTick(); }
    void SetOtherMessage(std::int32_t tick, const std::string& message) override { inner_.SetOtherMessage(tick, message); }
    void SetUISelectKey(std::int32_t tick, int key) override { inner_.SetUISelectKey(tick, key); }
    void SetPredictionPosAndVelocity(const sim::TDVector2& position, std::vector<std::uint8_t> speedBytes,
                                     std::int32_t tick) override {
        inner_.SetPredictionPosAndVelocity(position, std::move(speedBytes), tick);
    }
    void SetRotateAngleAndTargetIndex(sim::FP angle, std::int32_t targetIndex) override {
        inner_.SetRotateAngleAndTargetIndex(angle, targetIndex);
    }
    void ForgetBattle() override {
        inner_.ForgetBattle();
        haveCounters_ = false;
    }
    [[nodiscard]] sim::TDVector2 MoveInput() const override;
    [[nodiscard]] std::optional<sim::TDVector2> Direction1(const sim::TDVector2& from) const override;
    [[nodiscard]] std::optional<std::pair<bool, sim::TDVector2>> ClickScreen() const override;
    [[nodiscard]] std::optional<std::pair<std::int32_t, std::string>> UIOtherMessage() const override {
        return inner_.UIOtherMessage();
    }
    void SetUIOtherMessage(int type, const std::string& message) override { inner_.SetUIOtherMessage(type, message); }
    void ResetUIOtherMessage(std::int32_t tick, const std::string& message) override { inner_.ResetUIOtherMessage(tick, message); }
    [[nodiscard]] std::optional<std::pair<sim::FP, std::int32_t>> RotateAngleAndTargetIndex() const override;

private:
    [[nodiscard]] bool Held() const { return held_->load(); }

    IInputDevice& inner_;
    std::shared_ptr<std::atomic<bool>> held_;
    // The press counters of the last record that went out (or, before any, of the first one read
    // while held): where a release puts the device back. Touched on the send task only.
    std::array<std::uint8_t, kButtonCount> counters_{};
    bool haveCounters_ = false;
    bool wasHeld_ = false;
};

}  // namespace battle
