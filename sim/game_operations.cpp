/*
 * A constant table ties each game operation to its printed name, hash, argument kinds and result
 * kind. One lookup searches it by hash, the other indexes it by enumerator, and both hand out
 * addresses inside it, which stay valid for the whole run. Indexing works only while the rows
 * follow the enum's order, so two compile-time checks compare the table with the enum.
 */
#include "sim/game_operations.h"

#include <iterator>

namespace {

using A = ArgumentKind;
using R = ResultKind;
using O = GameOperation;

// One row per operation, left unwrapped so that the table reads as one.
// clang-format off
constexpr GameOperationInfo operations[] = {
    {O::PlayerCharacter, "playerCharacter", 0xD80958FC74E988A6, 0, {}, R::Integer},
    {O::IsCharacterInAnyVehicle, "isCharacterInAnyVehicle", 0x997ABD671D25CA0B, 2, {A::Integer, A::Integer}, R::Integer},
    {O::VehicleCharacterIsUsing, "vehicleCharacterIsUsing", 0x6094AD011A2EA87D, 1, {A::Integer}, R::Integer},
    {O::EntitySpeed, "entitySpeed", 0xD5037BA82E12416F, 1, {A::Integer}, R::Float},
    {O::SetEntityMaxSpeed, "setEntityMaxSpeed", 0x0E46A3FCBDE2A1B1, 2, {A::Integer, A::Float}, R::None},
    {O::SetVehicleEngineOn, "setVehicleEngineOn", 0x2497C4717C8B881E, 3, {A::Integer, A::Integer, A::Integer}, R::None},
    {O::IsVehicleStopped, "isVehicleStopped", 0x5721B434AD84D57A, 1, {A::Integer}, R::Integer},
    {O::IsControlJustPressed, "isControlJustPressed", 0x580417101DDB492F, 2, {A::Integer, A::Integer}, R::Integer},
    {O::BeginSubtitle, "beginSubtitle", 0xB87A37EEB7FAA67D, 1, {A::Text}, R::None},
    {O::AddSubtitleText, "addSubtitleText", 0x6C188BE134E074AA, 1, {A::Text}, R::None},
    {O::EndSubtitle, "endSubtitle", 0x9D77056A530643F6, 2, {A::Integer, A::Integer}, R::None},
};
// clang-format on
static_assert(std::size(operations) == static_cast<std::size_t>(GameOperation::Count),
              "one row per operation");

// The size check alone would accept two swapped rows, and gameOperation would then return the
// wrong one without a sign.
constexpr bool rowsInOrder() {
    for (std::size_t i = 0; i < std::size(operations); ++i)
        if (static_cast<std::size_t>(operations[i].id) != i) return false;
    return true;
}
static_assert(rowsInOrder(), "each operation's row stands at its place in GameOperation");

} // namespace

// Compares row by row; a hash that stood in two rows would find the first.
const GameOperationInfo *findGameOperation(std::uint64_t hash) {
    for (const GameOperationInfo &operation : operations)
        if (operation.hash == hash) return &operation;
    return nullptr;
}

// The id is not range-checked: Count lies one past the last row and must not be passed.
const GameOperationInfo &gameOperation(GameOperation id) {
    return operations[static_cast<std::size_t>(id)];
}
