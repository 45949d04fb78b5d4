#pragma once
// Utils: translation, text and time helpers (the Utils namespace is split by area; see
// core/utils/Utils.h). Main thread; none of these touches the simulation.
//
// Every player-facing text passes through GetTranslationSafely: a missing translation gives the
// term itself, never an empty text, so a missing entry shows as its key.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace core::Utils {

// The largest value of each decimal digit count: 9, 99, ..., 999999999, then int.MaxValue.
inline constexpr std::array<int, 10> sizeTable{9,      99,      999,      9999,      99999,
                                               999999, 9999999, 99999999, 999999999, 2147483647};

// The term's translation in the current language, else the term.
std::string GetTranslationSafely(std::string_view term);
// The same added to the end of out, without a text of its own.
void AppendTranslationSafely(std::string_view term, std::string& out);
std::string GetTranslationDontDebug(std::string_view term);
// The text of a server result code: the translation of "ApiMessage/<code>".
std::string GetApiMessageTranslation(int code);
// Hands GetTranslationSafely to the config tables (ConfigHelper::ToI2Localize); the start-up
// calls it once the localization sources are registered.
void ConnectConfigTranslation();

// Why an unlockable item is still locked, from its two text cells (UnlockItemConfig's
// NOKIntroduce_I2Localize and Name_I2Localize).
std::string GetWhyUnlockItemLockStr(std::string_view nokIntroduce, std::string_view name);
template <class UnlockItemRow>
std::string GetWhyUnlockItemLockStr(const UnlockItemRow& row) {
    return GetWhyUnlockItemLockStr(row.NOKIntroduce_I2Localize, row.Name_I2Localize);
}

// "mm:ss" (minutes not limited to 59) or "hh:mm:ss" of deltaTime seconds rounded up; "00:00" or
// "00:00:00" for deltaTime <= 0.
std::string DeltaTimeCountdown(float deltaTime, bool showHour);
// Milliseconds from 1970-01-01 00:00 UTC to now, rounded half to even.
std::int64_t GetCurrentTimeStamp();
// 1970-01-01 00:00 in the device's local time zone (its offset on that day), plus timeStamp
// seconds.
std::chrono::local_seconds GetCurrentTime(std::int64_t timeStamp);
// num / 1000 towards zero, plus 1 when num % 1000 > 499 (negative values are never rounded up).
int Get1000NumRound(int num);
// Decimal digits of x (1 for every negative number).
int SizeOfInt(int x);
// "Sword12" -> "Sword" and 12: the trailing run of digits 0-9 read by the config cell reader; no
// run: the whole string and 0.
void GetBaseStrAndLevel(std::string_view str, std::string& baseStr, int& level);
// "" when both are empty, else "<one>$<two>" of the one-weapon forms.
std::string GetWeaponSerialize(std::string_view weaponId1, std::string_view weaponId2);
// "1^" for an empty id, else the id followed by "^".
std::string GetWeaponSerialize(std::string_view weaponId);
// floor(passTime / (totalTime / count)) in float arithmetic, at most count - 1. A quotient that
// is not a finite int (count or totalTime 0) converts to int.MinValue, as the hardware does.
int CalculateProgess(float passTime, float totalTime, int count);
// Chinese numerals digit by digit: 25 -> 二十五, 10 -> 一十零, 105 -> 一百五. int.MinValue
// throws std::overflow_error (its digits after the sign do not fit an int).
std::string NumberToChinese(int number);

}  // namespace core::Utils
