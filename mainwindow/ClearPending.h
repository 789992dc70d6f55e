#pragma once
#include "platform/MessageLoop.h"

// Clears the pending flag of record `index` of a group, once its message has
// been handled; a wParam outside the group names no record.
template <typename Group>
void ClearPending(Group&& group, WParam index)
{
    if (index < group.size())
        group[index].pending = false;
}
