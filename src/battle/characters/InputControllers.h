#pragma once
// The input controllers that add a device's own keys to the record, chosen by the character's
// object template:
//   PCInputController       faces the pointer (key 4) every tick;
//   MoblieInputController   aims at the touch device's target or along the movement (keys 29, 30);
//   AstarTestInputController samples only the click and the pointer (keys 2 and 3) for path tests:
//                           the record is never applied, and no connection state is kept.

#include <cstdint>
#include <vector>

#include "battle/characters/BaseInputController.h"
#include "sim/math/TDVector2.h"

namespace battle {

class PCInputController : public BaseInputController {
public:
    void OnSyncedUpdate() override;

protected:
    void AddDeviceKeys(PlayerInputRecord& record, const IInputDevice& device) override;
};

class MoblieInputController : public BaseInputController {
public:
    // The aimed holder index of the last applied record (tracked).
    std::int32_t targetIndex = 0;

    void OnSyncedUpdate() override;
    void OnCharacterDead() override;

protected:
    void AddDeviceKeys(PlayerInputRecord& record, const IInputDevice& device) override;
};

class AstarTestInputController : public BaseInputController {
public:
    // Path nodes of the test (tracked; stays empty).
    std::vector<sim::TDVector2> pathNodes;

    void OnSyncedStart() override;
    void OnPreSyncedUpdate() override {}
    void OnSyncedInput() override;
};

}  // namespace battle
