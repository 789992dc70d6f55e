#include "backends/win32/Win32InstanceMutex.h"

#include <windows.h>

#include "backends/win32/Win32Text.h"

InstanceClaim Win32InstanceMutex::Claim(const std::string& name)
{
    const std::wstring full = L"Local\\" + WideFromUtf8(name);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, full.c_str());
    if (!mutex)
        return InstanceClaim::Unavailable;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // Someone else's mutex: this handle must not keep it alive once its
        // holder has ended, or no later start could claim the name.
        CloseHandle(mutex);
        return InstanceClaim::HeldElsewhere;
    }
    // The handle of a won claim stays open on purpose until the process ends.
    return InstanceClaim::Acquired;
}
