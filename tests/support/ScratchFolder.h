/*
 * Gives a test its own folder under the system temp directory, made on construction and removed
 * with its contents on destruction. Copying is deleted so that only one object removes the folder.
 */
#pragma once
// A temporary folder for a test, removed with its contents at the end.
#include <filesystem>
#include <random>
#include <string>

namespace ztest {

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::random_device seed;
        // Two random numbers make it unlikely that tests running at the same time pick the same
        // name.
        path_ = std::filesystem::temp_directory_path() /
                ("zt_test_" + std::to_string(seed()) + "_" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::wstring File(const std::string& name) const { return (path_ / name).wstring(); }
    std::string NarrowFile(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace ztest
