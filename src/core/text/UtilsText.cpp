/*
 * Helpers for player-facing text, time, ids and numbers, with no state of their own. Translations
 * go through GetTranslationSafely or its appending twin to the localization manager, and
 * ConnectConfigTranslation passes the same lookup to the config tables. Countdown and progress
 * values share one float to int conversion with a defined result for out-of-range input. The
 * remaining functions are small calculations on their arguments.
 */
#include "core/text/UtilsText.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>

#include "config/ConfigHelper.h"
#include "config/core/BaseTypeTranslate.h"
#include "core/text/StringFormat.h"
#include "platform/localization/LocalizationManager.h"

namespace core::Utils {
namespace {
// float -> int as x86's conversion does it: anything that is not a finite value in range gives
// int.MinValue (C++ leaves that conversion undefined).
int ToIntLikeHardware(double v) {
    // Written as a negated range test so that NaN, for which each comparison is false, is caught
    // as well.
    if (!(v >= -2147483648.0 && v < 2147483648.0)) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Pads but never cuts: 7 gives "07" and 123 stays "123".
std::string Pad2(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? std::string(2 - s.size(), '0') + s : s;
}

constexpr std::string_view kUnlockItemTerm = "Config/UnlockItemConfig/";
}  // namespace

std::string GetTranslationSafely(std::string_view term) {
    return localization::LocalizationManager::GetTranslationOrTerm(term);
}

void AppendTranslationSafely(std::string_view term, std::string& out) {
    localization::LocalizationManager::AppendTranslationOrTerm(term, out);
}

std::string GetTranslationDontDebug(std::string_view term) { return GetTranslationSafely(term); }

std::string GetApiMessageTranslation(int code) { return GetTranslationSafely("ApiMessage/" + std::to_string(code)); }

void ConnectConfigTranslation() {
    // The lambda captures nothing, so it may be kept and called long after this function returns.
    config::ConfigHelper::SetTranslator([](std::string_view term) { return GetTranslationSafely(term); });
}

std::string GetWhyUnlockItemLockStr(std::string_view nokIntroduce, std::string_view name) {
    if (!nokIntroduce.empty()) return GetTranslationSafely(std::string(kUnlockItemTerm) + std::string(nokIntroduce));
    // The translated sentence is itself the format, so a malformed brace item in a translation
    // throws here. If the translation is missing, the term has no item and comes back without the
    // name.
    return Format(GetTranslationSafely("未解锁巡夜信物不足"),
                  GetTranslationSafely(std::string(kUnlockItemTerm) + std::string(name)));
}

std::string DeltaTimeCountdown(float deltaTime, bool showHour) {
    if (deltaTime <= 0) return showHour ? "00:00:00" : "00:00";
    // Rounded up before splitting, so 59.2 gives 60 and shows "01:00", not "00:60".
    const int s = ToIntLikeHardware(std::ceil(static_cast<double>(deltaTime)));
    if (showHour) {
        const int hours = s / 3600;
        // Minutes left after the full hours: 3661 seconds give 1 hour, 61 - 60 = 1 minute and 1
        // second, "01:01:01". Without hours the same time shows "61:01".
        const int minutes = s / 60 - hours * 60;
        return Pad2(hours) + ":" + Pad2(minutes) + ":" + Pad2(s % 60);
    }
    return Pad2(s / 60) + ":" + Pad2(s % 60);
}

std::int64_t GetCurrentTimeStamp() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::round<std::chrono::milliseconds>(now).count();
}

std::chrono::local_seconds GetCurrentTime(std::int64_t timeStamp) {
    std::time_t epoch = 0;
    std::tm local{};
    // The offset is read for instant 0, so later changes of the zone's offset, such as summer
    // time, do not enter the result.
    localtime_r(&epoch, &local);
    return std::chrono::local_seconds(std::chrono::seconds(static_cast<std::int64_t>(local.tm_gmtoff) + timeStamp));
}

// 1499 gives 1 and 1500 gives 2. -1500 gives -1, because the remainder is -500.
int Get1000NumRound(int num) { return num / 1000 + (num % 1000 > 499 ? 1 : 0); }

int SizeOfInt(int x) {
    // Needs no bound: the last table entry is the largest int, so some entry always stops the
    // loop. 1000 passes 9, 99 and 999 and stops at index 3, giving 4.
    for (std::size_t i = 0;; ++i) {
        if (x <= sizeTable[i]) return static_cast<int>(i) + 1;
    }
}

void GetBaseStrAndLevel(std::string_view str, std::string& baseStr, int& level) {
    std::size_t start = str.size();
    while (start > 0 && str[start - 1] >= '0' && str[start - 1] <= '9') --start;
    if (start == str.size()) {
        baseStr = std::string(str);
        level = 0;
        return;
    }
    // str is read again after this assignment, so it must not be a view of baseStr's own text. A
    // str of digits alone leaves baseStr empty.
    baseStr = std::string(str.substr(0, start));
    level = config::BaseTypeTranslate::ToInt(str.substr(start));
}

std::string GetWeaponSerialize(std::string_view weaponId) {
    return weaponId.empty() ? std::string("1^") : std::string(weaponId) + "^";
}

std::string GetWeaponSerialize(std::string_view weaponId1, std::string_view weaponId2) {
    if (weaponId1.empty() && weaponId2.empty()) return {};
    // A single empty id still gets its placeholder form: "a" and "" give "a^$1^".
    return GetWeaponSerialize(weaponId1) + "$" + GetWeaponSerialize(weaponId2);
}

int CalculateProgess(float passTime, float totalTime, int count) {
    const float step = totalTime / static_cast<float>(count);
    const int reached = ToIntLikeHardware(std::floor(static_cast<double>(passTime / step)));
    // Only the upper end is limited. With totalTime 10 and count 4 a step is 2.5: passTime 5 gives
    // 2, and passTime 10 gives 4, cut to 3.
    return reached > count - 1 ? count - 1 : reached;
}

std::string NumberToChinese(int number) {
    static constexpr std::string_view kDigits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    const std::string text = std::to_string(number);
    const char first = text[0];
    std::string out(first >= '1' && first <= '9' ? kDigits[first - '0'] : kDigits[0]);
    if (text.size() < 2) return out;
    // The unit follows from the length of the text, so it has to be chosen before the first
    // character is dropped.
    switch (text.size()) {
        case 2: case 6: out += "十"; break;
        case 3: case 7: out += "百"; break;
        case 4: out += "千"; break;
        case 5: out += "万"; break;
        default: break;
    }
    int rest = 0;
    const char* b = text.data() + 1;
    const char* e = text.data() + text.size();
    if (auto r = std::from_chars(b, e, rest); r.ec == std::errc::result_out_of_range) {
        throw std::overflow_error("Value was either too large or too small for an Int32.");
    }
    // Reading the rest as a number drops its leading zeros: 105 writes 一百, then "05" becomes 5 and
    // adds 五. A rest of 0 still writes 零. The rest is always shorter than the text, so the
    // recursion ends.
    return out + NumberToChinese(rest);
}

}  // namespace core::Utils
