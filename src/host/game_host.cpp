/*
 * Both helpers only chain GameHost's virtual operations, so any implementation inherits them.
 */
#include "host/game_host.h"

void GameHost::showSubtitle(const char *text) {
    beginSubtitle("STRING");
    addSubtitleText(text);
    endSubtitle(2500, 1);
}

Handle GameHost::playerVehicle() { return vehicleCharacterIsUsing(playerCharacter()); }
