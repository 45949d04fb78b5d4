#include "battle/levelobjects/LevelObjectServices.h"

namespace battle::level {

namespace {
LevelObjectServices*& Installed() {
    static LevelObjectServices* installed = nullptr;
    return installed;
}
}  // namespace

LevelObjectServices& LevelObjectServices::Get() {
    static LevelObjectServices defaults;
    LevelObjectServices* s = Installed();
    return s ? *s : defaults;
}

void LevelObjectServices::Set(LevelObjectServices* services) { Installed() = services; }

}  // namespace battle::level
