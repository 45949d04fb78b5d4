// The end of a run: the settlement waits for the game server's confirmation; a person then looks
// at the run's end screens and goes back to the lobby from them (ClientSession::BackToLobby).
#include "app/ClientSession.h"

#include "app/MatchClient.h"
#include "net/messages/AllMessages.h"

namespace app {

namespace {
bool Queued(const session::ResendCountManager& resend, const std::string& uid, const net::BaseProtocol* message) {
    const auto* list = resend.Find(uid);
    if (!list) return false;
    for (const auto& m : *list) {
        if (m.get() == message) return true;
    }
    return false;
}
}  // namespace

void ClientSession::StepSettling() {
    const std::string uid = LocalUserId();
    if (!run_->settlement || !Queued(*resend_, uid, run_->settlement.get())) {
        // Confirmed: the server has counted it and the queue let it go.
        if (run_->settlement) {
            run_->settled = true;
            Print("settled " + run_->settlement->roomId.value_or("") + " " + uid);
        }
        SettlingDone();
    } else if (Clock::now() > run_->settleBy) {
        std::fprintf(stderr, "client %s: the settlement was not confirmed; it stays queued\n",
                     options_.name.c_str());
        SettlingDone();
    }
}

void ClientSession::SettlingDone() {
    // The run is settled: the bot's client ends; a person at the window looks at the run's end
    // screens and goes back to the lobby from them (a run kept with --record, or cut at --ticks,
    // ends as the bot's).
    phase_ = driver_->LooksAtTheRunsEnd() && options_.record.empty() && !run_->cutAtTicks ? ClientPhase::Over : ClientPhase::Done;
}

void ClientSession::StepOver() {
    // The trophies' way out, or a match given up through the settings window.
    if (run_->trophiesClosed || run_->leftThroughSettings) BackToLobby();
}

}  // namespace app
