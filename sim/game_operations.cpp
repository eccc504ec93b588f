#include "sim/game_operations.h"

namespace {

using A = ArgumentKind;
using R = ResultKind;

// One row per operation, left unwrapped so that the table reads as one.
// clang-format off
constexpr GameOperationInfo operations[] = {
    {"playerCharacter", 0xD80958FC74E988A6, 0, {}, R::Integer, Answer::Character},
    {"isCharacterInAnyVehicle", 0x997ABD671D25CA0B, 2, {A::Integer, A::Integer}, R::Integer, Answer::InVehicle},
    {"vehicleCharacterIsUsing", 0x6094AD011A2EA87D, 1, {A::Integer}, R::Integer, Answer::Vehicle},
    {"entitySpeed", 0xD5037BA82E12416F, 1, {A::Integer}, R::Float, Answer::Speed},
    {"setEntityMaxSpeed", 0x0E46A3FCBDE2A1B1, 2, {A::Integer, A::Float}, R::None, Answer::None},
    {"setVehicleEngineOn", 0x2497C4717C8B881E, 3, {A::Integer, A::Integer, A::Integer}, R::None, Answer::None},
    {"isVehicleStopped", 0x5721B434AD84D57A, 1, {A::Integer}, R::Integer, Answer::Stopped},
    {"isControlJustPressed", 0x580417101DDB492F, 2, {A::Integer, A::Integer}, R::Integer, Answer::ControlJustPressed},
    {"beginSubtitle", 0xB87A37EEB7FAA67D, 1, {A::Text}, R::None, Answer::None},
    {"addSubtitleText", 0x6C188BE134E074AA, 1, {A::Text}, R::None, Answer::None},
    {"endSubtitle", 0x9D77056A530643F6, 2, {A::Integer, A::Integer}, R::None, Answer::None},
};
// clang-format on

} // namespace

const GameOperationInfo *findGameOperation(std::uint64_t hash) {
    for (const GameOperationInfo &operation : operations)
        if (operation.hash == hash) return &operation;
    return nullptr;
}
