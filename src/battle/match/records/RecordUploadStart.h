#pragma once
// The record upload's place in the client: the start-up initialises the store and its hooks
// once, the lobby checks for uploads at each of its starts and finishes running ones every
// frame.
//
//   error logs   -> the log manager counts them, Bug for the room data manager's room
//   first level  -> the room data manager registers the room (Tower for tower-like runs)
//   level pass   -> NOK when the run's lockstep reported a checksum mismatch
//   pause, quit  -> the store is written

#include <string>

namespace core {
class SystemStateManager;
}

namespace match {

// recordUrl: the settings asset's upload address (empty: records are kept and cleaned up, nothing
// is posted).
// appState: the application's pause and quit (may be null: the caller writes the store itself).
void StartRecordUploads(const std::string& recordUrl, core::SystemStateManager* appState);
// The lobby's scene set-up: starts uploads (with an upload address) and cleans up.
void CheckRecordUploadsInLobby();

}  // namespace match
