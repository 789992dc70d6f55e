#pragma once
// A box on a fake line that keeps its settings the way a real one does: the
// query answers its record, settings store bytes 4 to 14, set-ID takes a new
// ID, and every command is echoed. Requests are kept for the test to read.
#include "device/BoxPacket.h"
#include "tests/support/FakeSerial.h"

struct FakeBox {
    Bytes record = Bytes(16, 0);
    std::vector<Bytes> requests;  // 16-byte requests, in order (queries are not kept)
    int queries = 0;
    bool answerCommands = true;  // false: silent after the query

    FakeBox(const FakeBox&) = delete;
    FakeBox& operator=(const FakeBox&) = delete;
    explicit FakeBox(FakeLine& line, uint8_t firmware = 30, uint8_t id = 1)
    {
        record[2] = firmware;
        record[3] = id;
        record[11] = 50;
        record[12] = 15;
        record[15] = 0xAA;
        line.onWrite = [this](FakeLine& l, const Bytes& w) {
            Bytes answer = record;
            if (w.size() == 1 && w[0] == 0xFF) {
                ++queries;
                answer[0] = 0xFF;
                l.ArriveIn(1, answer);
                return;
            }
            if (w.size() != 16)
                return;
            requests.push_back(w);
            if (w[0] == 0)
                std::copy(w.begin() + 4, w.begin() + 15, record.begin() + 4);
            if (w[0] == 8)
                record[3] = w[3];
            if (w[0] == 100) {
                record[13] = w[13];
                record[14] = w[14];
            }
            answer = record;
            answer[0] = w[0];
            if (answerCommands)
                l.ArriveIn(1, answer);
        };
    }

    // (code, value) of every request.
    std::vector<std::pair<int, int>> Codes() const
    {
        std::vector<std::pair<int, int>> codes;
        for (const Bytes& r : requests)
            codes.emplace_back(r[0], r[3]);
        return codes;
    }
};

// Settings word bytes 4..7 for a mode, clock sync and frame rate.
inline void SetSettings(Bytes& record, uint32_t clockSync, bool clone, uint32_t layout, bool rate120)
{
    const uint32_t word = clockSync | (clone ? 1u << 5 : 0) | (layout << 6) | (rate120 ? 1u << 15 : 0);
    for (int i = 0; i < 4; ++i)
        record[size_t(4 + i)] = uint8_t(word >> (8 * i));
}
