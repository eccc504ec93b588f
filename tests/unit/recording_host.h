// A GameHost for unit tests: answers from plain fields and records every call
// as one line, in the same words as the simulator's trace, so that expected
// call sequences read like the rules they check.
#pragma once

#include "config/key_bindings.h"
#include "host/game_host.h"
#include "transmission/gearbox.h"
#include "usual_keys.h"

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

struct RecordingHost : GameHost {
    Handle character = 1;
    Handle vehicle = 7;
    std::int32_t inVehicle = 1;
    float speed = 0.0f;
    std::int32_t stopped = 0;
    std::set<std::int32_t> heldKeys;
    std::set<std::int32_t> padControls; // of input group 2
    std::uint32_t tick = 100000;
    std::function<void(std::uint32_t)> onWait; // runs inside scriptWait

    std::vector<std::string> calls;

    void scriptWait(std::uint32_t milliseconds) override {
        record("scriptWait " + std::to_string(milliseconds));
        if (onWait) onWait(milliseconds);
    }
    Handle playerCharacter() override { return answer("playerCharacter", character); }
    std::int32_t isCharacterInAnyVehicle(Handle c, std::int32_t atGetIn) override {
        return answer("isCharacterInAnyVehicle " + number(c) + " " + number(atGetIn), inVehicle);
    }
    Handle vehicleCharacterIsUsing(Handle c) override {
        return answer("vehicleCharacterIsUsing " + number(c), vehicle);
    }
    float entitySpeed(Handle entity) override {
        record("entitySpeed " + number(entity) + " -> " + number(speed));
        return speed;
    }
    void setEntityMaxSpeed(Handle entity, float cap) override {
        record("setEntityMaxSpeed " + number(entity) + " " + number(cap));
    }
    void setVehicleEngineOn(Handle v, std::int32_t on, std::int32_t instantly) override {
        record("setVehicleEngineOn " + number(v) + " " + number(on) + " " + number(instantly));
    }
    std::int32_t isVehicleStopped(Handle v) override {
        return answer("isVehicleStopped " + number(v), stopped);
    }
    std::int32_t isControlJustPressed(std::int32_t group, std::int32_t control) override {
        const bool pressed = group == 2 && padControls.count(control) != 0;
        return answer("isControlJustPressed " + number(group) + " " + number(control),
                      pressed ? 1 : 0);
    }
    void beginSubtitle(const char *type) override {
        record("beginSubtitle \"" + std::string(type) + "\"");
    }
    void addSubtitleText(const char *text) override {
        record("addSubtitleText \"" + std::string(text) + "\"");
    }
    void endSubtitle(std::int32_t ms, std::int32_t now) override {
        record("endSubtitle " + number(ms) + " " + number(now));
    }
    bool isKeyDown(std::int32_t key) override {
        const bool down = key != 0 && heldKeys.count(key) != 0;
        record("isKeyDown " + number(key) + " -> " + (down ? "1" : "0"));
        return down;
    }
    std::uint32_t tickCount() override {
        record("tickCount -> " + std::to_string(tick));
        return tick;
    }

    // Calls recorded so far that begin with `prefix`.
    std::vector<std::string> callsStartingWith(const std::string &prefix) const {
        std::vector<std::string> found;
        for (const std::string &call : calls)
            if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
        return found;
    }

  private:
    void record(std::string call) { calls.push_back(std::move(call)); }
    std::int32_t answer(const std::string &call, std::int32_t result) {
        record(call + " -> " + number(result));
        return result;
    }
    static std::string number(std::int32_t value) { return std::to_string(value); }

  public:
    static std::string number(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }
};

// The cap the gearbox sets on vehicle 7 in `gear`, from the gearbox's table,
// so that the tests follow a change of the table's figures.
inline std::string capCall(Gear gear) {
    return "setEntityMaxSpeed 7 " +
           RecordingHost::number(gearLimits[static_cast<int>(gear)].speedCap);
}
