#include "skin/WaitPumpingMessages.h"

#include "platform/Clock.h"
#include "platform/MessageLoop.h"

void WaitPumpingMessages(MessageLoop& loop)
{
    Clock& clock = loop.GetClock();
    const uint32_t start = clock.TickCount32();
    for (;;) {
        const uint32_t elapsed = clock.TickCount32() - start;
        if (elapsed >= kWaitPumpingMessagesMs)
            return;
        loop.PumpMessages(kWaitPumpingMessagesMs - elapsed);
    }
}
