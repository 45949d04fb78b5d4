#pragma once
// Two small clocks of the account between server updates: vitality regenerating point by point,
// and the seconds left in the exchange activity. Both count whole seconds of frame time, and only
// in the scenes where the lobby shows them; a server value always replaces the local count.

#include <cstdint>
#include <string>

#include "net/messages/AllMessages.h"

namespace player {

class StrengthDataManager {
 public:
  // Reads the plain cap ("VitalityMax") and the interval ("RefreshVitality"); throws when missing.
  StrengthDataManager();

  void SetInfo(const net::VitalityData& data);
  // Days left on the month card: above 0 the month-card cap, else the plain cap again.
  void RefreshMaxValue(int day);
  void Update(float deltaTime);
  void AfterSceneLoaded(const std::string& sceneName);

  int MaxStrength = 0;
  int curStrength = 0;
  float nextRefreshTime = 0;
  int intervalTime = 0;
  float planTime = 0;
  int tempintervalTime = 0;
  bool isNeedRefresh = false;

 private:
  // Gathers frame time; true when a whole second completed (the rest of it is dropped).
  bool TickSecond(float deltaTime);
};

class ActiveTimeDataManager {
 public:
  void SetCurLoginTime(int64_t curtime);
  void Update(float deltaTime);
  void AfterSceneLoaded(const std::string& sceneName);

  int64_t CuntDownTime = 0;
  int64_t EndTime = 0;
  int64_t CurTime = 0;
  bool isNeedRefresh = false;
  float planTime = 0;
};

}  // namespace player
