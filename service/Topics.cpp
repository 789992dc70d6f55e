/*
 * Builds box topics under <prefix>/<node>/COM<n>, and parses command topics back into a port
 * number and the rest of the path.
 */
#include "service/Topics.h"

std::string Topics::Box(int com, const std::string& leaf) const
{
    return prefix_ + "/" + node_ + "/COM" + std::to_string(com) + "/" + leaf;
}

bool Topics::ParseBoxTopic(const std::string& topic, int& com, std::string& command) const
{
    const std::string start = prefix_ + "/" + node_ + "/COM";
    if (topic.compare(0, start.size(), start) != 0)
        return false;
    size_t i = start.size();
    int value = 0;
    size_t digits = 0;
    // At most three digits are read. "zentile/pc/COM12/set/h_bezel" gives com 12 and command
    // "set/h_bezel". "COM1234/set" fails because after three digits the next character is '4', not
    // '/'.
    while (i < topic.size() && topic[i] >= '0' && topic[i] <= '9' && digits < 3) {
        value = value * 10 + (topic[i] - '0');
        ++i;
        ++digits;
    }
    // A leading zero ("COM012") and values outside 1..255 are rejected. The digit count is tested
    // first, so the character at start.size() is read only when it exists.
    if (digits == 0 || topic[start.size()] == '0' || value < 1 || value > 255 || i >= topic.size() ||
        topic[i] != '/')
        return false;
    com = value;
    command = topic.substr(i + 1);
    return true;
}
