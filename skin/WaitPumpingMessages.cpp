/*
 * Keeps the loop running for a fixed time. While idle work remains, it alternates one idle step
 * with a non-blocking pump; after that, it pumps with the remaining time as the deadline.
 */
#include "skin/WaitPumpingMessages.h"

#include "platform/Clock.h"
#include "platform/MessageLoop.h"

void WaitPumpingMessages(MessageLoop& loop, const std::function<bool()>& idleStep)
{
    Clock& clock = loop.GetClock();
    const uint32_t start = clock.TickCount32();
    bool working = static_cast<bool>(idleStep);
    for (;;) {
        // Elapsed time uses unsigned subtraction: a start of 0xFFFFFF00 and a tick count of
        // 0x00000100 give 512.
        const uint32_t elapsed = clock.TickCount32() - start;
        if (elapsed >= kWaitPumpingMessagesMs)
            return;
        if (working) {
            loop.PumpMessages(0);
            working = idleStep();
            continue;
        }
        loop.PumpMessages(kWaitPumpingMessagesMs - elapsed);
    }
}
