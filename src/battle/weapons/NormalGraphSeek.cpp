/*
 * Resolves the shared seeker through the singleton manager on each Instance call.
 */
#include "battle/weapons/NormalGraphSeek.h"

#include "core/singletons/SingletonManager.h"

namespace battle::weapons {

NormalGraphSeek& NormalGraphSeek::Instance() { return core::SingletonManager::GetInstance<NormalGraphSeek>(false); }

}  // namespace battle::weapons
