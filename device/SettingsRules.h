#pragma once
#include "device/BoxPacket.h"

// Which adjustments a settings record allows. The window enables its bezel
// and DP2 controls by these rules, and the command-line tool refuses values
// that the window could not have produced.

struct BezelsOffered {
    bool h = false;
    bool v = false;
};

// Bezel compensation exists only at 60 Hz with clock sync "OFF", outside
// Clone and with an H limit above 0: H alone in the 1 x 2 and 1 x 4 stretches,
// H and V in 2 x 2. Settings the box never reports (clock sync above 2, the
// unused layout 3) leave both offered.
BezelsOffered BezelsOfferedFor(const BoxPacket& record);

// DP2 has a resolution of its own in "Stretch 1 x 2" and in Clone; in the
// other stretches both outputs show one picture and DP2 follows DP1.
bool Dp2FollowsDp1(const BoxPacket& record);
