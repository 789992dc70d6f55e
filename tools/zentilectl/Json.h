#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The small part of JSON the tool reads and writes: presets made by `dump`
// and read back by `load`, and machine-readable output.

struct JsonValue {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    const char* KindName() const;
    // The member of an object, or null when there is none.
    const JsonValue* Find(const std::string& key) const;
};

// Parses a whole JSON document. False, with a short reason and the line it
// was found on, when the text is not valid JSON.
bool ParseJson(std::string_view text, JsonValue& out, std::string& error);

// A JSON string literal with the characters JSON requires escaped.
std::string JsonString(std::string_view text);
