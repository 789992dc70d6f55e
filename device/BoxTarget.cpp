/*
 * Opens the box on one COM port as the session's only box and reads its settings. OpenOnePort
 * claims slot 0 and sets the count to 1, then QueryOneBox selects slot 0 and copies firmware and
 * id from the confirmed records. OpenOneBox runs both and skips the query when the port fails.
 */
#include "device/BoxTarget.h"

#include "device/SettingsRecord.h"
#include "device/WholeNumber.h"

bool ParseComNumber(std::string_view text, int& com)
{
    // com is written only on success, so a caller's value survives text such as "0" or "300".
    const std::optional<int> number = ParseWholeNumber(text, 1, 255);
    if (number)
        com = *number;
    return number.has_value();
}

bool OpenOnePort(BoxSession& session, int com, SerialOpenError& error)
{
    DeviceList& devices = session.Devices();
    BoxEntry& entry = devices.entries[0];
    // Slot 0 is used whatever the list held before; on failure count keeps its old value.
    if (!entry.link.Open(com)) {
        error = entry.link.LastOpenError();
        return false;
    }
    entry.comNumber = uint8_t(com);
    devices.count = 1;
    return true;
}

SessionResult QueryOneBox(BoxSession& session)
{
    const SessionResult query = session.Select(0);
    if (query.Ok()) {
        BoxEntry& entry = session.Devices().entries[0];
        // Only a successful query updates these fields; otherwise they keep their earlier values.
        entry.firmwareVersion = session.Confirmed()[Record::kFirmware];
        entry.boxId = session.Confirmed()[Record::kBoxId];
    }
    return query;
}

OneBoxResult OpenOneBox(BoxSession& session, int com)
{
    OneBoxResult result;
    result.opened = OpenOnePort(session, com, result.openError);
    if (result.opened)
        result.query = QueryOneBox(session);
    return result;
}
