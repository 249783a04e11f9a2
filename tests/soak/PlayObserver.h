#pragma once

// The soak bot's view of the running game, read into snapshots.

#include "soak/PlaySnapshot.h"

// Reads the running game into a snapshot: the scene stack, every level layer that runs or is
// held under the pause scene with its heads-up display, the effects played since the last
// call (it takes the audio record), and the stored settings. The settings file is read only
// when readSettingsFile is true, since that costs a file read.
PlaySnapshot observePlay(bool readSettingsFile);
