#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/BoxPacket.h"

// Behaviour of one simulated controller box, independent of any terminal:
// bytes from the PC go in, decisions about answers come out. Time is passed in
// by the caller (milliseconds on any monotonic scale), so the model runs the
// same under a real poll loop and in tests.

enum class BoxFault {
    None,       // answer every request correctly
    NoAnswer,   // read and log requests but never answer
    WrongEcho,  // answer with a code in byte 0 that is not the request's
    NoEnd,      // answer with byte 15 other than 0xAA
    Resync,     // answer with 0xFE in byte 0; the query that follows is answered normally
    Split,      // answer in two writes (10 then 6 bytes) with a short gap
};

const char* FaultName(BoxFault fault);
std::optional<BoxFault> FaultFromName(const std::string& name);

// The record a box starts with unless told otherwise: Stretch 1 x 2, clock sync
// DP1, 60 Hz, both resolution stops 0, H limit 50, V limit 15, bezels 0.
BoxPacket DefaultBoxRecord();

struct BoxConfig {
    int com = 0;                            // COM port number, 1..14
    uint8_t firmware = 30;                  // byte 2 of the query answer
    uint8_t id = 1;                         // byte 3 of the query answer until a set-ID command
    BoxPacket record = DefaultBoxRecord();  // settings after power-on and after a reset
    BoxFault fault = BoxFault::None;
    int faultCount = -1;  // how many answers the fault spoils; -1 = every one
    int faultEvery = 1;   // the fault falls on every Nth answer only; the others are proper
    int delayMs = 0;      // wait before writing an answer
    int splitGapMs = 2;   // gap between the two writes of a split answer
    int stallMs = 50;     // a partial request idle longer than this is dropped
};

// What one received request, or one dropped fragment, led to.
struct BoxEvent {
    enum class Kind { Request, Dropped };
    Kind kind = Kind::Request;
    std::vector<uint8_t> received;  // the request's bytes (1 for the query) or the fragment
    bool query = false;
    uint8_t code = 0;   // byte 0 of the request, 0xFF for the query
    uint8_t value = 0;  // byte 3 of a request; 0 for the query
    bool known = true;  // code is one the box understands
    bool answered = false;
    BoxFault fault = BoxFault::None;  // the fault applied to this answer (or to its absence)
    BoxPacket answer;                 // valid when answered
    // Box state after the request was carried out.
    BoxPacket record;  // what a query would answer now
    bool pattern = false;
    bool rgbw = false;
};

class BoxModel {
public:
    explicit BoxModel(const BoxConfig& config);

    // Bytes that arrived at nowMs. A partial request that had already stalled
    // is dropped first. Returns the events in the order they happened.
    std::vector<BoxEvent> Receive(std::span<const uint8_t> bytes, int64_t nowMs);

    // Drops a stalled partial request once nowMs is past its deadline.
    std::optional<BoxEvent> Expire(int64_t nowMs);
    // When the partial request being collected will count as stalled, if any.
    std::optional<int64_t> StallDeadline() const;

    // The 16 bytes the box answers to the query right now.
    BoxPacket QueryAnswer() const;
    // The settings record the box keeps (bytes 4 to 14 count); a scripted
    // set-up may change it between requests.
    BoxPacket& Record() { return record_; }
    // Spoils the answer to the next request with fault, whatever the
    // configured fault is (a seeded fault plan decides request by request).
    // The query that follows a resync answer is answered properly all the same.
    void SpoilNextAnswer(BoxFault fault) { nextFault_ = fault; }
    const BoxConfig& Config() const { return config_; }
    uint8_t Id() const { return id_; }
    bool PatternOn() const { return pattern_; }
    bool RgbwOn() const { return rgbw_; }

private:
    BoxEvent Handle(std::vector<uint8_t> request);
    void Execute(uint8_t code, const std::vector<uint8_t>& request, bool& known);
    BoxEvent DropPartial();

    BoxConfig config_;
    BoxPacket record_;
    uint8_t id_;
    bool pattern_ = false;
    bool rgbw_ = false;
    int faultsLeft_;
    int64_t answersSinceFault_ = 0;  // answers since the fault last fell (faultEvery)
    bool resyncFollowUp_ = false;
    BoxFault nextFault_ = BoxFault::None;
    std::vector<uint8_t> partial_;
    int64_t lastByteMs_ = 0;
};
