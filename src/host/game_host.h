// GameHost: the one door between the plugin's logic and the world. The switch
// and the gearbox call nothing else, so that they run unchanged against the
// script host on Windows, the simulator on Linux and a recording fake in tests.
//
// Handles are the game's 32-bit integers, truth values come back as 32-bit
// integers (nonzero is true), speeds are float metres per second. Nothing here
// reports a failure: every result is used as it comes back.
#pragma once

#include <cstdint>

using Handle = std::int32_t;

struct GameHost {
    virtual ~GameHost() = default;

    // Hands control back to the game; returns once the host resumes the
    // script, at least `milliseconds` later (0 only yields).
    virtual void scriptWait(std::uint32_t milliseconds) = 0;

    // The game's script operations, one each.
    virtual Handle playerCharacter() = 0;
    virtual std::int32_t isCharacterInAnyVehicle(Handle character, std::int32_t atGetIn) = 0;
    virtual Handle vehicleCharacterIsUsing(Handle character) = 0;
    virtual float entitySpeed(Handle entity) = 0;
    virtual void setEntityMaxSpeed(Handle entity, float speed) = 0;
    virtual void setVehicleEngineOn(Handle vehicle, std::int32_t on, std::int32_t instantly) = 0;
    virtual std::int32_t isVehicleStopped(Handle vehicle) = 0;
    virtual std::int32_t isControlJustPressed(std::int32_t inputGroup, std::int32_t control) = 0;
    virtual void beginSubtitle(const char *textType) = 0;
    virtual void addSubtitleText(const char *text) = 0;
    virtual void endSubtitle(std::int32_t milliseconds, std::int32_t drawImmediately) = 0;

    // True while the key is held at the moment of the call. Code 0 names no
    // key and is never down.
    virtual bool isKeyDown(std::int32_t virtualKey) = 0;

    // Milliseconds since the system started; wraps to 0 after 4294967295, so
    // compare it unsigned and with wrapping sums. Only for measuring how long
    // a key has been held, not as a frame clock.
    virtual std::uint32_t tickCount() = 0;

    // showSubtitle and playerVehicle, below, for a caller that holds a GameHost.
    void showSubtitle(const char *text);
    Handle playerVehicle();
};

// The logic is written over the host's type, so that the plugin's pass calls
// its one production host directly (a final class the compiler sees through)
// while the tests run it against a recording GameHost.

// Shows `text` for 2500 ms in place of whatever subtitle is on screen.
// The text must outlive the call; every caller passes a literal.
template <typename Host> void showSubtitle(Host &host, const char *text) {
    host.beginSubtitle("STRING");
    host.addSubtitleText(text);
    host.endSubtitle(2500, 1);
}

// The vehicle the player's character is using, asked afresh each call:
// the game may hand out another handle from one moment to the next.
template <typename Host> Handle playerVehicle(Host &host) {
    return host.vehicleCharacterIsUsing(host.playerCharacter());
}

inline void GameHost::showSubtitle(const char *text) { ::showSubtitle(*this, text); }
inline Handle GameHost::playerVehicle() { return ::playerVehicle(*this); }
