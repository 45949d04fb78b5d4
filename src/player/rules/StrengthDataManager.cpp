/*
 * Advances two countdowns from frame time: one hands out vitality points up to a cap, the other
 * runs down to the end of the exchange activity. AfterSceneLoaded switches each on or off by
 * scene, and while off the values stand still.
 */
#include "player/rules/StrengthDataManager.h"

#include "config/tables/BaseSettingConfig.h"

namespace player {
namespace {
int Setting(const char* id) { return config::BaseSettingConfig::Current().Get(id)->Value1; }
bool IsLobbyOrMain(const std::string& scene) { return scene == "Lobby" || scene == "Main"; }
}  // namespace

StrengthDataManager::StrengthDataManager() : MaxStrength(Setting("VitalityMax")), intervalTime(Setting("RefreshVitality")) {}

void StrengthDataManager::SetInfo(const net::VitalityData& data) {
  curStrength = data.curVitality;
  nextRefreshTime = static_cast<float>(data.nextrefreshTimedata);
  tempintervalTime = intervalTime;
}

void StrengthDataManager::RefreshMaxValue(int day) {
  // An expired card lowers the cap again; otherwise the lobby keeps showing the month-card cap.
  MaxStrength = day > 0 ? Setting("VitalityMaxMonthCard") : Setting("VitalityMax");
}

bool StrengthDataManager::TickSecond(float deltaTime) {
  planTime += deltaTime;
  if (planTime < 1.0f) return false;
  planTime = 0;
  return true;
}

void StrengthDataManager::Update(float deltaTime) {
  // At the cap the countdown stops where it is and goes on once vitality is spent.
  if (!isNeedRefresh || curStrength >= MaxStrength) return;
  if (nextRefreshTime > 0) {
    if (TickSecond(deltaTime)) {
      nextRefreshTime -= 1;
      // The server's remaining time is used up first, then full intervals follow. With 3 seconds
      // left and an interval of 300, the first point comes after 3 seconds and the next 300 later.
      if (nextRefreshTime == 0) ++curStrength;
    }
  } else if (tempintervalTime >= 1) {
    if (TickSecond(deltaTime)) {
      if (--tempintervalTime == 0) {
        ++curStrength;
        tempintervalTime = intervalTime;
      }
    }
  }
}

void StrengthDataManager::AfterSceneLoaded(const std::string& sceneName) {
  // Matches any scene name that starts with "Room".
  isNeedRefresh = IsLobbyOrMain(sceneName) || sceneName.rfind("Room", 0) == 0;
}

void ActiveTimeDataManager::SetCurLoginTime(int64_t curtime) {
  EndTime = Setting("ExchangeEndTime");
  CurTime = curtime;
  // Zero or less means the activity is over, and Update then does nothing.
  CuntDownTime = EndTime - curtime;
}

void ActiveTimeDataManager::Update(float deltaTime) {
  if (!isNeedRefresh || CuntDownTime <= 0) return;
  planTime += deltaTime;
  if (planTime >= 1.0f) {
    planTime = 0;
    --CuntDownTime;
  }
}

void ActiveTimeDataManager::AfterSceneLoaded(const std::string& sceneName) { isNeedRefresh = IsLobbyOrMain(sceneName); }

}  // namespace player
