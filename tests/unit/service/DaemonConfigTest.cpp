// zentiled's configuration: the file, the options over it, and one line
// naming what it cannot take.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "service/DaemonConfig.h"
#include "tests/support/ScratchFiles.h"

namespace {

class DaemonConfigTest : public ::testing::Test {
protected:
    std::string File(const std::string& name, const std::string& text,
                     std::filesystem::perms perms = std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write)
    {
        const std::string path = dir.Path().string() + "/" + name;
        std::ofstream(path) << text;
        std::filesystem::permissions(path, perms);
        return path;
    }
    bool Load(std::vector<std::string> args, std::string& error)
    {
        DaemonStart start;
        config = DaemonConfig();
        return LoadDaemonConfig(args, config, start, error);
    }

    ztest::ScratchFolder dir;
    DaemonConfig config;
};

TEST_F(DaemonConfigTest, TheFileWithItsCommentsAndTheOptionsOverIt)
{
    const std::string preset = File("wall.json", R"({"mode": "Clone"})");
    const std::string password = File("password", "s3cret\n");
    const std::string conf = File("zentiled.conf", R"(// the shop's wall PC
{
    "broker": "mqtts://broker.example:8884",
    "username": "wall",
    "password_file": ")" + password + R"(",
    "node": "shop-7",
    "poll": 120,
    "discovery": false, /* Home Assistant is not used here */
    "presets": {"COM3": ")" + preset + R"("}
})");
    std::string error;
    ASSERT_TRUE(Load({"--config", conf, "--poll", "5", "--preset", "COM4=" + preset}, error)) << error;
    EXPECT_EQ(config.address.host, "broker.example");
    EXPECT_EQ(config.address.port, 8884);
    EXPECT_TRUE(config.address.tls);
    EXPECT_EQ(config.password, "s3cret");
    EXPECT_EQ(config.node, "shop-7");
    EXPECT_EQ(config.pollSeconds, 5) << "the option wins";
    EXPECT_EQ(config.rescanSeconds, 30);
    EXPECT_FALSE(config.discovery);
    EXPECT_EQ(config.presets.size(), 2u);
    EXPECT_EQ(config.presets[3], R"({"mode": "Clone"})");

    ASSERT_TRUE(Load({"--broker", "mqtt://127.0.0.1", "--no-discovery"}, error)) << error;
    EXPECT_EQ(config.address.port, 1883);
    EXPECT_EQ(config.topicPrefix, "zentile");
}

TEST_F(DaemonConfigTest, WhatItCannotTakeIsOneLineNamingIt)
{
    const std::string readable =
        File("open-password", "s3cret\n",
             std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
    const std::string badPreset = File("bad.json", R"({"mode": "3x3"})");
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--config", dir.Path().string() + "/none.conf"}, "none.conf: cannot be read"},
        {{"--config", File("a.conf", R"({"colour": "red"})")}, "a.conf: colour: unknown key"},
        {{"--config", File("b.conf", "{\n  \"poll\": 5,\n  oops\n}")}, "line 3"},
        {{"--config", File("c.conf", R"({"poll": "soon"})")}, "poll: 'soon' is not a number of seconds"},
        {{"--config", File("d.conf", R"({"node": 7})")}, "node: a string"},
        {{"--broker", "http://x"}, "--broker: 'http://x' is not mqtt://host:port"},
        {{"--broker", "mqtt://x:99999"}, "the port is not a number"},
        {{"--broker", "mqtt://wall:s3cret@broker"}, "not in the broker's URL"},
        {{"--node", "a/b"}, "--node: 'a/b' is not a node name"},
        {{"--topic-prefix", "zentile/#"}, "--topic-prefix"},
        {{"--poll", "0"}, "--poll"},
        {{"--preset", "COM3"}, "is not COM<n>=FILE"},
        {{"--preset", "COM15=" + badPreset}, "COM15' is not a port from COM1 to COM14"},
        {{"--preset", "COM3=" + badPreset}, "bad.json: mode: '3x3' is not a valid value"},
        {{"--username", "u", "--password-file", readable}, "other users can read this password file"},
        {{"--password", "s3cret"}, "unknown option '--password'"},
        {{"--ca-file", "/etc/ca.pem"}, "a CA file is for mqtts://"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Load(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(error.find("s3cret"), std::string::npos) << "never the password";
    }
}

}  // namespace
