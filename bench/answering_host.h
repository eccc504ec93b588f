// A GameHost whose operations do nothing but answer from plain fields: what
// a pass costs on its own, without any host behind it.
#pragma once

#include "host/game_host.h"

#include <array>
#include <cstdint>

// Starts as a moving vehicle with no key held. The operations that would act on the game leave
// these fields as the benchmark set them.
struct AnsweringHost final : GameHost {
    std::int32_t inVehicle = 1;
    float speed = 30.0f;
    std::int32_t stopped = 0;
    std::array<bool, 256> heldKeys{};

    void scriptWait(std::uint32_t) override {}
    Handle playerCharacter() override { return 1; }
    std::int32_t isCharacterInAnyVehicle(Handle, std::int32_t) override { return inVehicle; }
    // Follows inVehicle, so the two answers agree: handle 7 in a vehicle, 0 on foot.
    Handle vehicleCharacterIsUsing(Handle) override { return inVehicle != 0 ? 7 : 0; }
    float entitySpeed(Handle) override { return speed; }
    void setEntityMaxSpeed(Handle, float) override {}
    void setVehicleEngineOn(Handle, std::int32_t, std::int32_t) override {}
    std::int32_t isVehicleStopped(Handle) override { return stopped; }
    std::int32_t isControlJustPressed(std::int32_t, std::int32_t) override { return 0; }
    void beginSubtitle(const char *) override {}
    void addSubtitleText(const char *) override {}
    void endSubtitle(std::int32_t, std::int32_t) override {}
    bool isKeyDown(std::int32_t key) override {
        // Key 0 reads as up even if its slot is set; negative codes and those from 256 up would
        // fall outside the array.
        return key > 0 && key < static_cast<std::int32_t>(heldKeys.size()) &&
               heldKeys[static_cast<std::size_t>(key)];
    }
    // The clock stands still, so no time passes between passes.
    std::uint32_t tickCount() override { return 100000; }
};
