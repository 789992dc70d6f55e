/*
 * Parses JSON text into a JsonValue tree by recursive descent and quotes strings for JSON output.
 * Parser keeps a string_view over the caller's text and a position in it. Value dispatches on the
 * first character after any whitespace to the object, array, string, literal or number reader, and
 * carries a nesting depth down into containers. Fail keeps only the first reason given, and
 * Document appends the line where parsing stopped. The text passed to ParseJson must stay alive
 * for the whole parse.
 */
#include "tools/zentilectl/Json.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Nesting beyond this is refused rather than followed, so a hostile file
// cannot exhaust the stack.
constexpr int kMaxDepth = 64;

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    bool Document(JsonValue& out, std::string& error)
    {
        bool ok = Value(out, 0);
        if (ok) {
            SkipSpace();
            if (pos_ != text_.size())
                ok = Fail("unexpected text after the value");
        }
        if (!ok)
            error = error_ + " (line " + std::to_string(Line()) + ")";
        return ok;
    }

private:
    // Keeps the first, innermost reason, so an enclosing level that fails afterwards cannot
    // overwrite it.
    bool Fail(const std::string& why)
    {
        if (error_.empty())
            error_ = why;
        return false;
    }

    int Line() const
    {
        int line = 1;
        for (size_t i = 0; i < pos_ && i < text_.size(); ++i)
            line += text_[i] == '\n';
        return line;
    }

    // Skips only the four JSON whitespace characters; a form feed, for example, is not skipped.
    void SkipSpace()
    {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }

    bool Literal(std::string_view word)
    {
        // substr stops at the end of the text, so a cut-off "tru" compares unequal and fails
        // instead of reading past the end.
        if (text_.substr(pos_, word.size()) != word)
            return Fail("unknown word");
        pos_ += word.size();
        return true;
    }

    bool Value(JsonValue& out, int depth)
    {
        // The top value has depth 0 and each container adds one, so a value inside more than
        // kMaxDepth containers fails.
        if (depth > kMaxDepth)
            return Fail("nested too deeply");
        SkipSpace();
        if (pos_ >= text_.size())
            return Fail("unexpected end of the file");
        const char c = text_[pos_];
        if (c == '{')
            return ObjectValue(out, depth);
        if (c == '[')
            return ArrayValue(out, depth);
        if (c == '"') {
            out.kind = JsonValue::String;
            return StringValue(out.text);
        }
        // kind and boolean are set before the word is checked; on a mismatch the whole parse fails
        // anyway.
        if (c == 't' || c == 'f') {
            out.kind = JsonValue::Bool;
            out.boolean = c == 't';
            return Literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            out.kind = JsonValue::Null;
            return Literal("null");
        }
        // A leading '+' or '.' is not a number and falls through to the unexpected-character
        // error.
        if (c == '-' || (c >= '0' && c <= '9'))
            return NumberValue(out);
        return Fail(std::string("unexpected character '") + c + "'");
    }

    bool ObjectValue(JsonValue& out, int depth)
    {
        out.kind = JsonValue::Object;
        ++pos_;
        SkipSpace();
        // An empty object is accepted. A trailing comma, as in {"a":1,}, fails because a quoted
        // name must follow every comma.
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != '"')
                return Fail("expected a member name in quotes");
            std::string key;
            if (!StringValue(key))
                return false;
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ':')
                return Fail("expected ':' after a member name");
            ++pos_;
            JsonValue member;
            if (!Value(member, depth + 1))
                return false;
            // The check runs after the member's value has been parsed, so the reported line is at
            // the end of that value.
            if (out.members.count(key))
                return Fail("the member \"" + key + "\" appears twice");
            out.members.emplace(std::move(key), std::move(member));
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return Fail("expected ',' or '}' in an object");
        }
    }

    bool ArrayValue(JsonValue& out, int depth)
    {
        out.kind = JsonValue::Array;
        ++pos_;
        SkipSpace();
        // An empty array is accepted. A trailing comma, as in [1,], fails in Value on ']'.
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            JsonValue item;
            if (!Value(item, depth + 1))
                return false;
            out.items.push_back(std::move(item));
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return Fail("expected ',' or ']' in an array");
        }
    }

    // Writes cp as 1 to 4 UTF-8 bytes. U+00E9 becomes 0xC3 0xA9: 0xC0 | (0xE9 >> 6) gives 0xC3,
    // and 0x80 | (0xE9 & 0x3F) gives 0xA9.
    static void AppendUtf8(std::string& s, unsigned cp)
    {
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | (cp >> 6));
            s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | (cp >> 12));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | (cp >> 18));
            s += char(0x80 | ((cp >> 12) & 0x3F));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
    }

    // Advances pos_ past each digit it reads and takes hex digits in either case.
    bool Hex4(unsigned& value)
    {
        if (pos_ + 4 > text_.size())
            return Fail("a \\u escape needs four hex digits");
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= unsigned(c - 'A' + 10);
            else
                return Fail("a \\u escape needs four hex digits");
        }
        return true;
    }

    bool StringValue(std::string& out)
    {
        // Every caller has checked that pos_ is on a quote.
        ++pos_;  // opening quote
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"')
                return true;
            // Raw control characters are refused, while bytes of 0x80 and above are copied
            // unchanged, so UTF-8 text passes through without being checked.
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("a control character inside a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash at the very end of the text leaves the loop and reports the string as
            // unclosed.
            if (pos_ >= text_.size())
                break;
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!Hex4(cp))
                        return false;
                    if (cp >= 0xD800 && cp < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
                        pos_ += 2;
                        unsigned low = 0;
                        if (!Hex4(low))
                            return false;
                        if (low < 0xDC00 || low > 0xDFFF)
                            return Fail("a broken surrogate pair");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                        return Fail("a broken surrogate pair");
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    return Fail(std::string("an unknown escape '\\") + e + "'");
            }
        }
        return Fail("a string without its closing quote");
    }

    bool NumberValue(JsonValue& out)
    {
        // Value calls this only when pos_ is on '-' or a digit.
        const size_t start = pos_;
        if (text_[pos_] == '-')
            ++pos_;
        auto digits = [&] {
            const size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
                ++pos_;
            return pos_ > from;
        };
        if (!digits())
            return Fail("a number without digits");
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!digits())
                return Fail("a number without digits after '.'");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-'))
                ++pos_;
            if (!digits())
                return Fail("a number without digits in its exponent");
        }
        out.kind = JsonValue::Number;
        // The number is copied into a std::string because a string_view has no terminating null,
        // which strtod needs.
        out.number = std::strtod(std::string(text_.substr(start, pos_ - start)).c_str(), nullptr);
        return true;
    }

    std::string_view text_;
    size_t pos_ = 0;
    std::string error_;
};

}  // namespace

// The wording includes its article, so it can be placed straight into a sentence of a message.
const char* JsonValue::KindName() const
{
    switch (kind) {
        case Null:
            return "null";
        case Bool:
            return "a boolean";
        case Number:
            return "a number";
        case String:
            return "a string";
        case Array:
            return "an array";
        case Object:
            return "an object";
    }
    return "?";
}

// The returned pointer points into members and stays valid only while this value is neither
// destroyed nor changed.
const JsonValue* JsonValue::Find(const std::string& key) const
{
    const auto it = members.find(key);
    return it == members.end() ? nullptr : &it->second;
}

bool ParseJson(std::string_view text, JsonValue& out, std::string& error)
{
    // out is reset first so nothing from an earlier value survives; after a failure it holds
    // whatever was parsed up to that point.
    out = JsonValue();
    return Parser(text).Document(out, error);
}

std::string JsonString(std::string_view text)
{
    std::string s = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            s += '\\';
            s += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            s += buf;
        } else {
            s += c;
        }
    }
    return s + "\"";
}
