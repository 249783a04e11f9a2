#pragma once

// The game copied where every user can reach it, for the tests that run it as another user.

#include <string>

// The game's executable with its assets/ beside it (where it looks first), copied once per
// process into a folder that every user can enter and read, and removed when the process ends.
// A build may sit in a folder only its owner can enter (root's home is mode 0700), so a game
// run as another user runs this copy. Returns the copy's executable; empty, with why set to
// a sentence saying what stands in the way, when no such folder can be had here.
std::string gameCopyForOthers(std::string& why);
