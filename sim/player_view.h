// What a player would notice of one event of the run: a subtitle, a speed
// cap, the engine switched off or on, a wait, a call the simulator does not
// know. The one decoding of the plugin's raw calls that the summary and the
// picture share, so that they can never read a call apart.
#pragma once

#include "sim/trace_event.h"

#include <cstdint>
#include <string>

struct PlayerView {
    enum class Kind : std::uint8_t {
        Nothing,
        Subtitle,
        Cap,
        EngineOff,
        EngineOn,
        Wait,
        UnknownCall
    };
    Kind kind = Kind::Nothing;
    std::string subtitle;   // Subtitle: as the player reads it
    float cap = 0.0f;       // Cap: in m/s, as set; may be NaN
    std::uint32_t wait = 0; // Wait: in ms, more than 0
};

PlayerView playerViewOf(const TraceEvent &event);
