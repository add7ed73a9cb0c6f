// The game's controls as a player reads them: one table that --help, the
// manual page and the README's Controls table are made from. What each key
// does in code is KeyMeaning's and the screens' business; a test plays the
// rows that name a key.
#pragma once

#include <vector>

#include "engine/host/application.h"

/// Every control, in the order a player meets them.
const std::vector<engine::ControlRow>& gameControls();
