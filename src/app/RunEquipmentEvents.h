#pragma once
// The equipment's events of the local player's peer, put on the event bus in the forms their
// listeners take: the task counters (card pick-ups and activations, combos, weapon pick-ups)
// and the head-up panels.

#include <set>
#include <string>

#include "battle/match/MatchEquipment.h"

namespace app {

class RunEquipmentServices : public match::MatchEquipmentServices {
public:
    void RaiseEvent(const std::string& name, battle::PropertyHolder* holder, const std::string& argument) override;

private:
    std::set<std::string> unknown_;  // names already warned of
};

}  // namespace app
