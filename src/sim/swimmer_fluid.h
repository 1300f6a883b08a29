// The water's push on a swimbot's body: every part's force, torque and energy loss,
// summed in part order. Where the processor has sixteen-float registers, the parts'
// terms are computed all at once, one part per lane, each lane doing one part's
// operations in the order the part-by-part loop does; the sums stay in part order,
// so both paths give the same floats.
#pragma once

#include "sim/swimmer_record.h"

// Velocity and spin change, energy is taken; returns the energy the water took (which
// the caller hands to the pool). Takes the lanes where they are in use.
float push_body_by_water(swimmer_type* sw, float swim_cost);
// The same, one part at a time.
float push_body_by_water_one_by_one(swimmer_type* sw, float swim_cost);

// Whether the processor has the lanes' instructions.
bool body_lanes_available();
// The lanes are used wherever available unless switched off (for tests and benchmarks).
void use_body_lanes(bool on);
bool body_lanes_in_use();
