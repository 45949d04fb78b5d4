#pragma once
// The engine log lives in platform_log (a dependency of the engine), in the same namespace.
#include "platform/log/Logger.h"
