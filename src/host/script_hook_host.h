// The production GameHost: game operations invoked by hash through the script
// host's primitives, keys and clock from the operating system. Final, so that
// the pass, written over the host's type, calls it directly.
#pragma once

#include "host/game_host.h"

struct ScriptHookHost final : GameHost {
    void scriptWait(std::uint32_t milliseconds) override;
    Handle playerCharacter() override;
    std::int32_t isCharacterInAnyVehicle(Handle character, std::int32_t atGetIn) override;
    Handle vehicleCharacterIsUsing(Handle character) override;
    float entitySpeed(Handle entity) override;
    void setEntityMaxSpeed(Handle entity, float speed) override;
    void setVehicleEngineOn(Handle vehicle, std::int32_t on, std::int32_t instantly) override;
    std::int32_t isVehicleStopped(Handle vehicle) override;
    std::int32_t isControlJustPressed(std::int32_t inputGroup, std::int32_t control) override;
    void beginSubtitle(const char *textType) override;
    void addSubtitleText(const char *text) override;
    void endSubtitle(std::int32_t milliseconds, std::int32_t drawImmediately) override;
    bool isKeyDown(std::int32_t virtualKey) override;
    std::uint32_t tickCount() override;
};

// The module's one instance, stateless and usable from load on.
ScriptHookHost &scriptHookHost();
