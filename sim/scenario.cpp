#include "sim/scenario.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace {

bool parseInteger(const std::string &text, bool allowHex, std::int64_t low, std::int64_t high,
                  std::int64_t &value) {
    if (text.empty()) return false;
    std::size_t at = 0;
    bool negative = false;
    if (text[at] == '-' || text[at] == '+') negative = text[at++] == '-';
    int base = 10;
    if (allowHex && text.size() > at + 2 && text[at] == '0' &&
        (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        base = 16;
        at += 2;
    }
    if (at == text.size()) return false;
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        magnitude = magnitude * base + digit;
        if (magnitude > (std::int64_t{1} << 33)) return false; // far past any range asked for
    }
    value = negative ? -magnitude : magnitude;
    return value >= low && value <= high;
}

bool parseInt32(const std::string &text, bool allowHex, std::int32_t &value) {
    std::int64_t wide = 0;
    if (!parseInteger(text, allowHex, std::numeric_limits<std::int32_t>::min(),
                      std::numeric_limits<std::int32_t>::max(), wide))
        return false;
    value = static_cast<std::int32_t>(wide);
    return true;
}

bool parseUint32(const std::string &text, std::uint32_t &value) {
    std::int64_t wide = 0;
    if (!parseInteger(text, false, 0, std::numeric_limits<std::uint32_t>::max(), wide))
        return false;
    value = static_cast<std::uint32_t>(wide);
    return true;
}

// A decimal number (sign, digits, fraction, exponent) or "nan".
bool parseSpeed(const std::string &text, float &value) {
    if (text == "nan") {
        value = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    bool digits = false;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, digits = true;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, digits = true;
    }
    if (!digits) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        bool exponentDigits = false;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, exponentDigits = true;
        if (!exponentDigits) return false;
    }
    if (at != text.size()) return false;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE ||
        std::fabs(parsed) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    value = static_cast<float>(parsed);
    return true;
}

bool parseKeyList(const std::string &text, bool allowHex, std::vector<std::int32_t> &keys) {
    keys.clear();
    if (text.empty()) return true;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        std::int32_t key = 0;
        if (!parseInt32(text.substr(start, comma - start), allowHex, key)) return false;
        keys.push_back(key);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// Applies one name=value field to the line; returns an error text, or "".
std::string applyField(const std::string &name, const std::string &value, FrameLine &line) {
    WorldState &world = line.world;
    bool ok = true;
    if (name == "character")
        ok = parseInt32(value, false, world.character);
    else if (name == "vehicle")
        ok = parseInt32(value, false, world.vehicle);
    else if (name == "in_vehicle")
        ok = parseInt32(value, false, world.inVehicle);
    else if (name == "stopped")
        ok = parseInt32(value, false, world.stopped);
    else if (name == "speed")
        ok = parseSpeed(value, world.speed);
    else if (name == "keys")
        ok = parseKeyList(value, true, world.heldKeys);
    else if (name == "tapped")
        ok = parseKeyList(value, true, world.tappedKeys);
    else if (name == "pad")
        ok = parseKeyList(value, false, world.padControls);
    else if (name == "tick") {
        std::uint32_t tick = 0;
        ok = parseUint32(value, tick);
        line.tick = tick;
    } else if (name == "repeat") {
        ok = parseUint32(value, line.repeat);
        if (ok && line.repeat == 0) return "repeat must be at least 1";
    } else
        return "unknown field '" + name + "'";
    return ok ? "" : "bad value '" + value + "' for field '" + name + "'";
}

} // namespace

bool parseScenario(const std::string &text, Scenario &scenario, std::string &error) {
    scenario.lines.clear();
    WorldState persistent;
    std::istringstream in(text);
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        const std::string body = raw.substr(0, raw.find('#'));
        std::istringstream words(body);
        std::string word;
        if (!(words >> word)) continue; // blank or comment only
        const std::string where = std::to_string(number) + ": ";
        if (word != "frame") {
            error = where + "expected a line starting with 'frame', found '" + word + "'";
            return false;
        }
        FrameLine line;
        line.world = persistent;
        line.world.tappedKeys.clear();
        line.world.padControls.clear();
        while (words >> word) {
            const std::size_t equals = word.find('=');
            if (equals == std::string::npos || equals == 0) {
                error = where + "expected name=value, found '" + word + "'";
                return false;
            }
            const std::string problem =
                applyField(word.substr(0, equals), word.substr(equals + 1), line);
            if (!problem.empty()) {
                error = where + problem;
                return false;
            }
        }
        persistent = line.world;
        scenario.lines.push_back(line);
    }
    return true;
}
