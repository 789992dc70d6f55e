// The packaging files repeat a few facts for readers who never see the code:
// the version, and the names of the settings the completion offers. Each is
// held here to the one place it is kept (the build's version, the settings
// table), so a change there that forgets a copy fails the build's tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "ZentileVersion.h"
#include "device/SettingsTable.h"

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

}  // namespace
