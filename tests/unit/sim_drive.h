// Drives the simulated host the way the plugin does, through the production
// GameHost and the primitives korvane-sim exports, so that a view under test
// takes the very events a run hands it.
#pragma once

#include "host/game_host.h"
#include "host/script_hook_host.h"
#include "sim/scenario.h"
#include "sim/sim_host.h"

#include <cstdint>

struct SimDrive {
    explicit SimDrive(TraceSink &sink) { simSetSinks({&sink}); }
    ~SimDrive() { simSetSinks({}); }
    SimDrive(const SimDrive &) = delete;
    SimDrive &operator=(const SimDrive &) = delete;

    // The next frame begins, answering from `world`.
    void frame(const WorldState &world = {}) {
        simBeginFrame(world, tick, ++number);
        tick += frameTickStep;
    }
    void frameAt(float speed) {
        WorldState world;
        world.speed = speed;
        frame(world);
    }

    GameHost &host = scriptHookHost();
    std::uint64_t number = 0;
    std::uint32_t tick = firstFrameTick;
};
