// The packaging files repeat a few facts for readers who never see the code:
// the version, the names of the settings the completion offers, and
// zentilectl's commands in its man page and completion. Each is
// held here to the one place it is kept (the build's version, the settings
// table), so a change there that forgets a copy fails the build's tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ZentileVersion.h"
#include "device/SettingsTable.h"
#include "tools/zentilectl/CtlCommands.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPackaging = ZT_PACKAGING_DIR;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path << " cannot be read";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string FirstMatch(const std::string& text, const std::string& pattern)
{
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? m[1].str() : std::string("(none)");
}

TEST(PackagingCopies, EveryShownVersionIsTheBuildsVersion)
{
    const std::string version = kZentileVersion;
    // The newest entry heads the changelog and the metainfo's release list.
    EXPECT_EQ(FirstMatch(ReadText(kPackaging / "debian/changelog"), R"re(^zentile \(([^)]+)\))re"), version);
    EXPECT_EQ(FirstMatch(ReadText(kPackaging / "metainfo/com.zentile.controlcenter.metainfo.xml"),
                         R"re(<release version="([^"]+)")re"),
              version);
    EXPECT_EQ(
        FirstMatch(ReadText(kPackaging / "windows/README.txt"), R"re(software ([0-9.]+) for Windows)re"),
        version);

    int pages = 0;
    for (const fs::directory_entry& page : fs::directory_iterator(kPackaging / "man")) {
        ++pages;
        const std::string text = ReadText(page.path());
        const std::string name = page.path().filename().string();
        EXPECT_EQ(FirstMatch(text, R"re(^\.TH [^\n]*"Zentile ([^"]+)")re"), version)
            << name << ": the .TH line";
        // "zentilectl 1.05", as --version prints it, wherever a page quotes it.
        const std::regex quoted(R"re(\b(zentile[a-z-]*|ZentileMaster) ([0-9]+\.[0-9]+)\b)re");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator();
             ++it)
            EXPECT_EQ((*it)[2].str(), version) << name << ": " << (*it)[0].str();
    }
    EXPECT_GT(pages, 0);
}

// The words of one `case` branch of the completion, from "--option)" or
// "--option|..." up to its ";;", with quoted names kept whole.
std::set<std::string> CompletionWords(const std::string& script, std::string_view option)
{
    const std::regex branch("\\s" + std::string(option) + "[)|]([^;]|;[^;])*;;");
    std::smatch m;
    std::set<std::string> words;
    if (!std::regex_search(script, m, branch))
        return words;
    std::string text = m[0].str();
    for (size_t at; (at = text.find("\\n")) != std::string::npos;)
        text.replace(at, 2, " ");
    const std::regex quoted("\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it)
        words.insert((*it)[1].str());
    const std::regex word("[A-Za-z0-9_.-]+");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
        words.insert((*it)[0].str());
    return words;
}

TEST(PackagingCopies, TheCompletionOffersEveryChoiceOfTheSettingsTable)
{
    const std::string script = ReadText(kPackaging / "completion/zentilectl");
    for (const SettingGroupRow& row : SettingsTable::kRows) {
        const std::set<std::string> words = CompletionWords(script, row.option);
        ASSERT_FALSE(words.empty()) << "no completion branch for " << row.option;
        for (const SettingChoice& choice : row.choices) {
            EXPECT_TRUE(words.count(std::string(choice.name)))
                << row.option << " does not offer " << choice.name;
            // A mode is typed by its short name more often than not.
            if (row.group == SettingGroup::Mode) {
                EXPECT_TRUE(words.count(std::string(choice.alias)))
                    << row.option << " does not offer " << choice.alias;
            }
        }
    }
}

TEST(PackagingCopies, TheMetainfoNamesEveryDisplayMode)
{
    const std::string metainfo = ReadText(kPackaging / "metainfo/com.zentile.controlcenter.metainfo.xml");
    for (const SettingChoice& mode : SettingsTable::kModes)
        EXPECT_NE(metainfo.find(std::string(mode.name)), std::string::npos) << mode.name;
}

std::set<std::string> Words(std::string_view text)
{
    std::set<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;)
        words.insert(word);
    return words;
}

// Every first group of pattern in text, in order.
std::vector<std::string> AllMatches(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    return found;
}

// The part of a man page from one section heading to the next.
std::string ManSection(const std::string& page, const std::string& heading)
{
    const size_t start = page.find("\n.SH " + heading + "\n");
    if (start == std::string::npos)
        return {};
    const size_t end = page.find("\n.SH ", start + 1);
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(PackagingCopies, TheManPageAndTheCompletionHoldZentilectlsCommands)
{
    std::vector<std::string> names;
    for (const CtlCommand& c : CtlCommands())
        names.push_back(std::string(c.name));

    const std::string page = ReadText(kPackaging / "man/zentilectl.1");
    EXPECT_EQ(AllMatches(ManSection(page, "SYNOPSIS"), R"re(\n\.B zentilectl ([a-z]+))re"), names)
        << "the synopsis";
    EXPECT_EQ(AllMatches(ManSection(page, "DESCRIPTION"), R"re(\n\.TP\n\.BI? "?([a-z]+))re"), names)
        << "the commands described";

    const std::string script = ReadText(kPackaging / "completion/zentilectl");
    const std::string commands = FirstMatch(script, R"re(local commands="([^"]*)")re");
    EXPECT_EQ(Words(commands), std::set<std::string>(names.begin(), names.end())) << commands;
    for (const CtlCommand& c : CtlCommands()) {
        const std::string options =
            FirstMatch(script, "\\s" + std::string(c.name) + R"re(\) options="([^"]*)")re");
        EXPECT_EQ(Words(options), Words(c.completion)) << c.name << ": " << options;
    }
}

}  // namespace
