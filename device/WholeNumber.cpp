/*
 * Reads digits left to right and gives none once the running value passes high, so long digit
 * strings cannot overflow. low is checked only at the end.
 */
#include "device/WholeNumber.h"

std::optional<int> ParseWholeNumber(std::string_view text, int low, int high)
{
    if (text.empty())
        return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > high)
            return std::nullopt;
    }
    if (value < low)
        return std::nullopt;
    return int(value);
}
