#pragma once
// An input device without a person: headless play, bots and tests. Each tick's record comes from
// a script, a function of the tick the lockstep is sending; the default script walks in one of
// eight directions, turning every few ticks, and presses Button1 now and then, drawn from its
// own seeded generator (never from the simulation's streams).

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include "battle/characters/InputServices.h"
#include "battle/input/PcInputState.h"

namespace battle {

class ScriptedInputDevice final : public IInputDevice {
public:
    using Script = std::function<PlayerInputRecord(int tick)>;

    explicit ScriptedInputDevice(Script script);
    // A record that moves nothing and presses nothing: every index, tick and prediction key absent.
    [[nodiscard]] static PlayerInputRecord IdleRecord();
    // The wandering script of a seed.
    static Script Wander(std::uint32_t seed);
    // One frame of controls per tick, through the keyboard device's rules (an empty frame once
    // the list ends): the records a person pressing those keys would send.
    static Script FromControls(std::vector<ControlFrame> frames);

    // Called from the lockstep's send task: every call is the next tick of the script.
    [[nodiscard]] PlayerInputRecord SampleRecord() override;
    void SetButtonIndex(ButtonName button, std::uint8_t index) override;
    [[nodiscard]] std::int32_t PendingOtherMessageTick() const override;
    void SetOtherMessage(std::int32_t tick, const std::string& message) override;
    void SetUISelectKey(std::int32_t tick, int key) override { SendUISelect(tick, key); }
    // A synced panel's choice (a route button), as a person's click leaves it on the keyboard
    // device: sent with the records the panel collects until the panel has taken it.
    [[nodiscard]] std::optional<std::pair<std::int32_t, std::string>> UIOtherMessage() const override;
    void SetUIOtherMessage(int type, const std::string& message) override;
    void ResetUIOtherMessage(std::int32_t tick, const std::string& message) override;

    // The local prediction's hand-over, sent with the following records (as a keyboard device
    // does); the stick the prediction reads is the movement of the last record sampled.
    void SetPredictionPosAndVelocity(const sim::TDVector2& position, std::vector<std::uint8_t> speedBytes,
                                     std::int32_t tick) override;
    [[nodiscard]] sim::TDVector2 MoveInput() const override;

    // A message sent with the following records until a character applies it.
    void SendOtherMessage(std::int32_t tick, const std::string& message);
    // A panel answer (dialogue choice) sent with the following records, stamped with tick.
    void SendUISelect(std::int32_t tick, int key);
    [[nodiscard]] int SampledTicks() const;

private:
    mutable std::mutex mutex_;
    Script script_;
    int tick_ = 0;
    std::int32_t otherMessageTick_ = 0;
    std::string otherMessage_;
    std::int32_t uiSelectTick_ = 0;
    int uiSelect_ = 0;
    std::int32_t uiOtherMessageTick_ = 0;
    std::string uiOtherMessage_;
    bool predicted_ = false;
    sim::TDVector2 predictionPos_;
    std::vector<std::uint8_t> predictionVelocity_;
    std::int32_t predictionTick_ = 0;
    sim::TDVector2 lastMove_;
};

}  // namespace battle
