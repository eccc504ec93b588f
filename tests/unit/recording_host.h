// A GameHost for unit tests: answers from plain fields and records every call
// as one line, in the simulator's trace's words, taken from its printer, so
// that expected call sequences read like the rules they check and like the
// drives' traces.
#pragma once

#include "config/key_bindings.h"
#include "host/game_host.h"
#include "sim/trace_printer.h"
#include "transmission/gearbox.h"
#include "usual_keys.h"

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
        TraceEvent wait;
        wait.kind = TraceEventKind::ScriptWait;
        wait.value = milliseconds;
        calls.push_back(traceText(wait));
        if (onWait) onWait(milliseconds);
    }
    Handle playerCharacter() override {
        return answer(call(GameOperation::PlayerCharacter, {}, integerSlot(character)));
    }
    std::int32_t isCharacterInAnyVehicle(Handle c, std::int32_t atGetIn) override {
        return answer(call(GameOperation::IsCharacterInAnyVehicle,
                           {integerSlot(c), integerSlot(atGetIn)}, integerSlot(inVehicle)));
    }
    Handle vehicleCharacterIsUsing(Handle c) override {
        return answer(
            call(GameOperation::VehicleCharacterIsUsing, {integerSlot(c)}, integerSlot(vehicle)));
    }
    float entitySpeed(Handle entity) override {
        call(GameOperation::EntitySpeed, {integerSlot(entity)}, floatSlot(speed));
        return speed;
    }
    void setEntityMaxSpeed(Handle entity, float cap) override {
        call(GameOperation::SetEntityMaxSpeed, {integerSlot(entity), floatSlot(cap)});
    }
    void setVehicleEngineOn(Handle v, std::int32_t on, std::int32_t instantly) override {
        call(GameOperation::SetVehicleEngineOn,
             {integerSlot(v), integerSlot(on), integerSlot(instantly)});
    }
    std::int32_t isVehicleStopped(Handle v) override {
        return answer(
            call(GameOperation::IsVehicleStopped, {integerSlot(v)}, integerSlot(stopped)));
    }
    std::int32_t isControlJustPressed(std::int32_t group, std::int32_t control) override {
        const bool pressed = group == 2 && padControls.count(control) != 0;
        return answer(call(GameOperation::IsControlJustPressed,
                           {integerSlot(group), integerSlot(control)}, pressed ? 1 : 0));
    }
    void beginSubtitle(const char *type) override {
        call(GameOperation::BeginSubtitle, {textSlot(type)});
    }
    void addSubtitleText(const char *text) override {
        call(GameOperation::AddSubtitleText, {textSlot(text)});
    }
    void endSubtitle(std::int32_t ms, std::int32_t now) override {
        call(GameOperation::EndSubtitle, {integerSlot(ms), integerSlot(now)});
    }
    // A key as the simulator polls it: 0x8000 down, 0x0000 up.
    bool isKeyDown(std::int32_t key) override {
        const bool down = key != 0 && heldKeys.count(key) != 0;
        TraceEvent poll;
        poll.kind = TraceEventKind::KeyPoll;
        poll.key = key;
        poll.keyState = down ? 0x8000 : 0x0000;
        calls.push_back(traceText(poll));
        return down;
    }
    std::uint32_t tickCount() override {
        TraceEvent read;
        read.kind = TraceEventKind::TickRead;
        read.value = tick;
        calls.push_back(traceText(read));
        return tick;
    }

    // Calls recorded so far that begin with `prefix`.
    std::vector<std::string> callsStartingWith(const std::string &prefix) const {
        std::vector<std::string> found;
        for (const std::string &made : calls)
            if (made.compare(0, prefix.size(), prefix) == 0) found.push_back(made);
        return found;
    }

  private:
    // Records the call in the trace's words; returns the answer's slot.
    std::uint64_t call(GameOperation id, std::vector<std::uint64_t> slots,
                       std::uint64_t result = 0) {
        TraceEvent event;
        event.kind = TraceEventKind::GameCall;
        event.operation = &gameOperation(id);
        event.hash = event.operation->hash;
        event.arguments = slots.data();
        event.argumentCount = slots.size();
        event.answer = static_cast<std::uint32_t>(result);
        calls.push_back(traceText(event));
        return result;
    }
    static std::int32_t answer(std::uint64_t slot) { return slotInteger(slot); }
};

// The cap the gearbox sets on vehicle 7 in `gear`, from the gearbox's table,
// so that the tests follow a change of the table's figures.
inline std::string capCall(Gear gear) {
    return "setEntityMaxSpeed 7 " + speedText(gearLimits[static_cast<int>(gear)].speedCap);
}
