#include "backends/win32/Win32InstanceMutex.h"

#include <windows.h>

#include "backends/win32/Win32Text.h"

InstanceClaim Win32InstanceMutex::Claim(const std::string& name)
{
    const std::wstring full = L"Local\\" + win32text::WideFromUtf8(name);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, full.c_str());
    if (!mutex)
        return InstanceClaim::Unavailable;
    // The handle is kept open on purpose, also when the name was already
    // there: the claim lasts until the process ends.
    return GetLastError() == ERROR_ALREADY_EXISTS ? InstanceClaim::HeldElsewhere : InstanceClaim::Acquired;
}
