/*
 * Turns the command line into a filled ClientOptions and builds the usage text that goes with it.
 * ParseClientOptions walks the arguments once: switches without a value are settled first, then
 * the option's value is taken from the next argument, checked and stored. Rules that tie two
 * options together wait until the walk is over, so the order in which those options were typed
 * does not matter. A refusal returns false with a sentence in error, and the small helpers above
 * keep number and name checks the same across options.
 */
#include "app/ClientOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <limits>
#include "core/DevBuild.h"
#include "platform/log/TimeScale.h"

namespace app {
namespace {

#if GAME_DEV_BUILD
// A constant instead of #if around each developer option, so their branches are compiled in both
// builds. Where it is false, those options match no branch and end in an error, as a misspelt one
// does.
constexpr bool kDevBuild = true;
#else
constexpr bool kDevBuild = false;
#endif

// The whole text must be one decimal number within min and max, both included. from_chars skips no
// spaces and takes no leading plus; "12x" stops at the x, so ptr is not last and the text is
// refused. A number too large for long long comes back as an error code, not a wrapped value. When
// this returns false, out may still hold a parsed number that was out of range, so use it only
// after true.
bool ParseInt(const std::string& text, long long min, long long max, long long& out) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && !text.empty() && out >= min && out <= max;
}

// Names become the account id and the nickname: short, and nothing a log or path could misread.
bool ValidName(const std::string& s, std::size_t maxLength) {
    // maxLength itself is allowed: with 32, a name of 32 characters passes and one of 33 does not.
    // Size counts bytes.
    if (s.empty() || s.size() > maxLength) return false;
    // The ranges are spelled out instead of asking isalnum, so the answer does not depend on the
    // locale, and bytes outside ASCII are refused.
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::string ClientUsage() {
    std::string usage =
        "usage: client [--server HOST:PORT] [--room NAME] [--ticks N] [--name NAME] [--players N]\n"
        "              [--print-every N] [--report-dir DIR] [--seed N] [--timeout SECONDS] [--time-scale N]\n"
        "              [--data DIR] [--tables DIR] [--log-server http://HOST:PORT] [--window]\n"
        "              [--window-size WxH]\n"
        "              [--screenshot FILE] [--upload-server http://HOST:PORT] [--record FILE]\n"
        "              [--package DIR] [--cdn URL --content-key FILE] [--bot] [--guest-login]\n"
        "              [--levels NAME,NAME...] [--leave-at TICK] [--screens DIR] [--join] [--adventure]\n"
        "              [--mode adventure|levels|longmap|difficult|abyss|tower|endless|puppet-city|phantom-theater]\n"
        "              [--prologue] [--language NAME] [--channel HOST:PORT] [--payment-host HOST]";
    // Listed under the same constant that guards the parsing, so the help names no developer
    // option that this build would refuse. A new developer option needs both places changed.
    if (kDevBuild) usage += "\n              [--perturb-tick N] [--console TICK:TYPE:ARGUMENT] [--input-script FILE] [--reward-wait SECONDS] [--bot-revives] [--map-waits-for-party]\n              [--developer [--developer-simple-room]] [--status-line] [--lobby-purchase buy|cancel|watch]";
    return usage + "\n       client --replay FILE\n       client boot --help\n       client --help\n";
}

// args starts at the first option, without the program's name, since entry 0 is already read as a
// flag. o is changed in place: options not given keep what the caller put there, and a repeated
// one overwrites the earlier value. After false, o may be partly filled by the options before the
// refused one; error is written only on that path.
bool ParseClientOptions(const std::vector<std::string>& args, ClientOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Switches must be matched above the point where a value is fetched. One placed below it
        // would swallow the next argument, or fail with a missing value at the end of the line.
        if (flag == "--window") {
            o.window = true;
            continue;
        }
        if (flag == "--bot") {
            o.bot = true;
            continue;
        }
        if (flag == "--adventure") {
            o.adventure = true;
            continue;
        }
        if (flag == "--prologue") {
            o.prologue = true;
            continue;
        }
        if (flag == "--developer" && kDevBuild) {
            o.developer = true;
            continue;
        }
        if (flag == "--developer-simple-room" && kDevBuild) {
            o.developerSimpleRoom = true;
            continue;
        }
        if (flag == "--status-line" && kDevBuild) {
            o.statusLine = true;
            continue;
        }
        if (flag == "--bot-revives" && kDevBuild) {
            o.botRevives = true;
            continue;
        }
        if (flag == "--map-waits-for-party" && kDevBuild) {
            o.mapWaitsForParty = true;
            continue;
        }
        if (flag == "--guest-login") {
            o.guestLogin = true;
            continue;
        }
        if (flag == "--join") {
            o.joinRoom = true;
            continue;
        }
        // Returns at once: later arguments are not read and the checks after the loop do not run,
        // so help works beside an incomplete set of options. A bad option before it is still
        // refused.
        if (flag == "--help") {
            o.help = true;
            return true;
        }
        if (i + 1 >= args.size()) {
            error = "missing value after " + flag;
            return false;
        }
        // Stepping i here makes the loop's own step land on the next option: for "--room a --bot",
        // the value is read at 1 and the loop goes on at 2.
        const std::string& value = args[++i];
        long long n = 0;
        // Leaves the number in n and words the error itself, so a branch just returns false or
        // casts n. The ranges passed in must fit the field they are cast to, as nothing checks
        // again after the cast.
        const auto number = [&](long long min, long long max) {
            if (ParseInt(value, min, max, n)) return true;
            error = flag + " wants a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                    ", not '" + value + "'";
            return false;
        };
        if (flag == "--server") {
            // Splits at the last colon, so "a:b:70" gives host "a:b" and port 70. A colon in first
            // place would mean an empty host and is refused.
            const auto colon = value.rfind(':');
            if (colon == std::string::npos || colon == 0) {
                error = "--server wants HOST:PORT, not '" + value + "'";
                return false;
            }
            o.serverHost = value.substr(0, colon);
            if (!ParseInt(value.substr(colon + 1), 1, 65535, n)) {
                error = "--server: the port must be 1 to 65535, not '" + value.substr(colon + 1) + "'";
                return false;
            }
            o.serverPort = static_cast<std::uint16_t>(n);
        } else if (flag == "--channel") {
            const auto colon = value.rfind(':');
            // The order of the conditions matters: the port's substr is reached only once a colon
            // is known to exist. Host and port are stored together after both have passed.
            if (colon == std::string::npos || colon == 0 || !ParseInt(value.substr(colon + 1), 1, 65535, n)) {
                error = "--channel wants HOST:PORT, not '" + value + "'";
                return false;
            }
            o.channelHost = value.substr(0, colon);
            o.channelPort = static_cast<std::uint16_t>(n);
        } else if (flag == "--payment-host") {
            // The name rule allows dots and hyphens but no colon, so a port cannot be attached
            // here.
            if (!ValidName(value, 64)) {
                error = "--payment-host: a host name or address, not '" + value + "'";
                return false;
            }
            o.paymentHost = value;
        } else if (flag == "--room") {
            if (!ValidName(value, 64)) {
                error = "--room: 1 to 64 letters, digits, '_', '-' or '.'";
                return false;
            }
            o.room = value;
        } else if (flag == "--name") {
            if (!ValidName(value, 32)) {
                error = "--name: 1 to 32 letters, digits, '_', '-' or '.'";
                return false;
            }
            o.name = value;
        } else if (flag == "--ticks") {
            if (!number(1, 10'000'000)) return false;
            o.ticks = static_cast<int>(n);
        } else if (flag == "--leave-at") {
            // Zero is a real tick: ClientDriver::DuringBattle skips the leaving only for a
            // negative leaveTick, so a range reaching below zero would let the option switch
            // itself off.
            if (!number(0, 10'000'000)) return false;
            o.leaveTick = static_cast<int>(n);
        } else if (flag == "--players") {
            if (!number(1, 4)) return false;
            o.players = static_cast<int>(n);
        } else if (flag == "--print-every") {
            if (!number(1, 1'000'000)) return false;
            o.printEvery = static_cast<int>(n);
        } else if (flag == "--report-dir") {
            if (value.empty()) {
                error = "--report-dir wants a folder";
                return false;
            }
            o.reportDir = value;
        } else if (flag == "--seed") {
            // The top value, 4294967295, does not fit a 32-bit int; n being long long lets it be
            // compared before the cast.
            if (!number(0, std::numeric_limits<std::uint32_t>::max())) return false;
            o.seed = static_cast<std::uint32_t>(n);
        } else if (flag == "--window-size") {
            // WxH: the window's first size (a person may resize it), the pictures' without one.
            const auto x = value.find('x');
            // The height needs its own variable because n holds the width until both are stored.
            // "1280x720" splits at index 4; a second x would stay in the height's text and fail
            // there.
            long long h = 0;
            if (x == std::string::npos || !ParseInt(value.substr(0, x), 320, 4096, n) || !ParseInt(value.substr(x + 1), 240, 4096, h)) {
                error = "--window-size wants WIDTHxHEIGHT, 320 to 4096 by 240 to 4096, not '" + value + "'";
                return false;
            }
            o.windowWidth = static_cast<int>(n);
            o.windowHeight = static_cast<int>(h);
        } else if (flag == "--timeout") {
            if (!number(1, 86'400)) return false;
            o.timeoutSeconds = static_cast<int>(n);
        } else if (flag == "--time-scale") {
            // The limit comes from TimeScale itself, so raising it there widens this option too.
            if (!number(1, engine::TimeScale::kMaxFactor)) return false;
            o.timeScale = static_cast<int>(n);
        } else if (flag == "--data") {
            if (value.empty()) {
                error = "--data wants a folder";
                return false;
            }
            o.dataDir = value;
        } else if (flag == "--tables") {
            if (value.empty()) {
                error = "--tables wants a folder";
                return false;
            }
            o.tablesDir = value;
        } else if (flag == "--package") {
            if (value.empty()) {
                error = "--package wants a folder";
                return false;
            }
            o.packageDir = value;
        } else if (flag == "--cdn") {
            if (value.rfind("http://", 0) != 0 || value.size() <= 7) {
                error = "--cdn wants http://HOST:PORT/PATH, not '" + value + "'";
                return false;
            }
            o.cdnUrl = value;
        } else if (flag == "--language") {
            // The lambda takes unsigned char because isalpha is undefined for negative values,
            // which a plain char may hold.
            const bool word = !value.empty() && value.size() <= 32 &&
                              std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
            if (!word) {
                error = "--language wants a language name such as English, not '" + value + "'";
                return false;
            }
            o.language = value;
        } else if (flag == "--content-key") {
            // The key itself is stored, not the path, so the file must be readable while options
            // are parsed. Extraction takes the first word and drops surrounding whitespace such as
            // a final newline; a file without a word fails like one that cannot be opened.
            std::ifstream in(value);
            if (!(in >> o.contentPublicKey)) {
                error = "--content-key: cannot read the key file '" + value + "'";
                return false;
            }
        } else if (flag == "--log-server" || flag == "--upload-server") {
            if (value.rfind("http://", 0) != 0 || value.size() <= 7) {
                error = flag + " wants http://HOST:PORT, not '" + value + "'";
                return false;
            }
            (flag == "--log-server" ? o.logServer : o.uploadServer) = value;
        } else if (flag == "--screenshot") {
            if (value.empty()) {
                error = "--screenshot wants a file name";
                return false;
            }
            o.screenshot = value;
        } else if (flag == "--screens") {
            if (value.empty()) {
                error = "--screens wants a folder";
                return false;
            }
            o.screensDir = value;
        } else if (flag == "--record" || flag == "--replay") {
            if (value.empty()) {
                error = flag + " wants a file name";
                return false;
            }
            (flag == "--record" ? o.record : o.replay) = value;
        } else if (flag == "--mode") {
            // These two are told apart by the adventure flag and leave mode empty; the others are
            // carried by name in mode. PersonAtWindow::TakesTheAdventureBegin relies on an empty
            // mode to mean that no other mode was asked for.
            if (value == "adventure" || value == "levels") {
                o.adventure = value == "adventure";
                o.mode.clear();
            } else if (value == "longmap" || value == "difficult" || value == "abyss" || value == "tower" || value == "endless" ||
                       value == "puppet-city" || value == "phantom-theater") {
                o.mode = value;
                o.adventure = false;  // a mode's room plays its own way, not the adventure map's
            } else {
                error = "--mode wants adventure, levels, longmap, difficult, abyss, tower, endless, puppet-city or phantom-theater, not '" + value + "'";
                return false;
            }
        } else if (flag == "--levels") {
            // A second --levels replaces the first list instead of adding to it.
            o.levels.clear();
            // The bound includes value.size() so that an empty last piece is seen and refused: for
            // "a," the second round starts at 2, equal to the size, and finds no name. "a,b" gives
            // a, then b from 2 to 3, and ends with at at 4.
            for (std::size_t at = 0; at <= value.size();) {
                // Without a further comma find returns npos; min turns that into the end of the
                // text, which also keeps comma + 1 from wrapping to 0.
                const std::size_t comma = std::min(value.find(',', at), value.size());
                const std::string level = value.substr(at, comma - at);
                const bool named = !level.empty() && std::all_of(level.begin(), level.end(), [](char c) {
                    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                });
                if (!named) {
                    error = "--levels wants scene names (letters, digits, '_') separated by ',', not '" + value + "'";
                    return false;
                }
                o.levels.push_back(level);
                at = comma + 1;
            }
        } else if (flag == "--input-script" && kDevBuild) {
            if (value.empty()) {
                error = "--input-script wants a file name";
                return false;
            }
            o.inputScript = value;
        } else if (flag == "--lobby-purchase" && kDevBuild) {
            if (value != "buy" && value != "cancel" && value != "watch") {
                error = "--lobby-purchase wants buy, cancel or watch, not '" + value + "'";
                return false;
            }
            o.lobbyPurchase = value;
        } else if (flag == "--reward-wait" && kDevBuild) {
            if (!number(0, 600)) return false;
            o.rewardWaitSeconds = static_cast<int>(n);
        } else if (flag == "--perturb-tick" && kDevBuild) {
            if (!number(0, 10'000'000)) return false;
            o.perturbTick = static_cast<int>(n);
        } else if (flag == "--console" && kDevBuild) {
            const auto first = value.find(':');
            // A missing first colon makes second npos too, so the one test on second below covers
            // both, and must come before the substr lengths computed from them.
            const auto second = first == std::string::npos ? first : value.find(':', first + 1);
            long long tick = 0;
            long long type = 0;
            if (second == std::string::npos || !ParseInt(value.substr(0, first), 0, 10'000'000, tick) ||
                !ParseInt(value.substr(first + 1, second - first - 1), 0, 29, type)) {
                error = "--console wants TICK:TYPE:ARGUMENT (a tick, a command type 0 to 29), not '" + value + "'";
                return false;
            }
            o.consoleTick = static_cast<int>(tick);
            o.consoleType = static_cast<int>(type);
            // Everything after the second colon is kept as it is, so the argument may hold colons
            // or be empty: "100:5:a:b" gives tick 100, type 5 and "a:b".
            o.consoleArgument = value.substr(second + 1);
        } else {
            error = "unknown option " + flag;
            return false;
        }
    }
    // One direction only: a key given without --cdn is accepted.
    if (!o.cdnUrl.empty() && o.contentPublicKey.empty()) {
        error = "--cdn needs --content-key";
        return false;
    }
    // The script stands in for a person at the window, and PersonAtWindow is the driver that reads
    // it; ClientBot does not look at it.
    if (!o.inputScript.empty() && (!o.window || o.bot)) {
        error = "--input-script plays into the window: it needs --window and no --bot";
        return false;
    }
    // Compares the value, not the option's presence, so "--time-scale 1" passes together with
    // --window.
    if (o.timeScale != 1 && o.window) {
        error = "--time-scale is for headless runs: a window draws at the wall clock's pace";
        return false;
    }
    if (!o.replay.empty() && !o.record.empty()) {
        error = "--replay plays a record: it cannot --record one";
        return false;
    }
    return true;
}

}  // namespace app
