#include "device/BoxTarget.h"

#include "device/SettingsRecord.h"
#include "device/WholeNumber.h"

bool ParseComNumber(std::string_view text, int& com)
{
    const std::optional<int> number = ParseWholeNumber(text, 1, 255);
    if (number)
        com = *number;
    return number.has_value();
}

OneBoxResult OpenOneBox(BoxSession& session, int com)
{
    OneBoxResult result;
    DeviceList& devices = session.Devices();
    BoxEntry& entry = devices.entries[0];
    if (!entry.link.Open(com)) {
        result.openError = entry.link.LastOpenError();
        return result;
    }
    result.opened = true;
    entry.comNumber = uint8_t(com);
    devices.count = 1;
    result.query = session.Select(0);
    if (result.query.Ok()) {
        entry.firmwareVersion = session.Confirmed()[Record::kFirmware];
        entry.boxId = session.Confirmed()[Record::kBoxId];
    }
    return result;
}
