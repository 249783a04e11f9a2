// e to a power with the same bits on every machine and in the browser.

#pragma once

namespace engine {

// e^x, correctly rounded but for inputs a hair from halfway between two doubles, and the same
// bits wherever the game runs: the C libraries differ in the last bit for about one input in
// a million (glibc's picks a variant by processor; the browser build's is musl's), and a step
// of the physics that differs once parts a replay from the session it records. Plain double
// arithmetic only (sums and products carried exactly in pairs of doubles), compiled without
// fused multiply-adds. Overflows to infinity above 709.78, underflows to 0 below -745.2.
double steadyExp(double x);

} // namespace engine
