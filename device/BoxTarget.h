#pragma once
#include <string_view>

#include "device/BoxSession.h"
#include "platform/SerialDevice.h"

// Where a program's command goes: the box on one COM port, or every box
// discovery finds.
struct BoxTarget {
    int com = 0;
    bool all = false;
};

// A COM port number as typed after --com: 1 to 255. False for anything else.
bool ParseComNumber(std::string_view text, int& com);

// How opening one box ended: the port did not open (openError says why), the
// box did not answer its query (query says why), or its settings are in the
// session's records.
struct OneBoxResult {
    bool opened = false;
    SerialOpenError openError;
    SessionResult query;

    bool Ok() const { return opened && query.Ok(); }
};

// Makes the box on COM port com the session's only box and reads its settings
// into the records, as the tools address one box.
OneBoxResult OpenOneBox(BoxSession& session, int com);
// OpenOneBox in two steps, for a caller that shows a window between them: the
// port opened as the session's only box (at once; false with error set), then
// the box's settings read (up to the answer wait, which the session's stop
// cuts short).
bool OpenOnePort(BoxSession& session, int com, SerialOpenError& error);
SessionResult QueryOneBox(BoxSession& session);
