#pragma once
// What the locksteps of one run (its levels one after another) report beyond their own life.

namespace sim::LockstepRun {

// Set at the first checksum mismatch of the run; whoever starts a run clears it (the record
// upload's first level).
inline bool isSendNOK = false;

}  // namespace sim::LockstepRun
