#include <gtest/gtest.h>

#include "tools/zentilectl/Json.h"

TEST(PresetJson, ReadsWhatDumpWritesAndRefusesBrokenText)
{
    JsonValue v;
    std::string error;
    ASSERT_TRUE(ParseJson(R"({"mode": "Stretch 1 x 2", "dp1": {"index": 3, "text": null}, "h_bezel": 4.0,
                              "ok": true, "list": [1, -2.5e1], "name": "a\"b\u00e9\ud83d\ude00"})",
                          v, error))
        << error;
    EXPECT_EQ(v.Find("mode")->text, "Stretch 1 x 2");
    EXPECT_EQ(v.Find("dp1")->Find("index")->number, 3);
    EXPECT_EQ(v.Find("dp1")->Find("text")->kind, JsonValue::Null);
    EXPECT_EQ(v.Find("list")->items.at(1).number, -25);
    EXPECT_EQ(v.Find("name")->text, "a\"b\xc3\xa9\xf0\x9f\x98\x80");

    // These include a trailing comma, a duplicate key, a lone surrogate and text after the value.
    const char* broken[] = {
        "",    "{",   "{\"a\" 1}",   "{\"a\": 1,}",  "[1 2]", "\"open", "{\"a\": 1, \"a\": 2}",
        "tru", "01x", "\"\\ud800\"", "{\"a\": 1} x", "-"};
    for (const char* text : broken) {
        EXPECT_FALSE(ParseJson(text, v, error)) << text;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
    // Nesting deeper than any preset is refused, not followed.
    EXPECT_FALSE(ParseJson(std::string(10000, '[') + std::string(10000, ']'), v, error));
    EXPECT_EQ(JsonString("a\"b\n"), "\"a\\\"b\\u000a\"");
}
