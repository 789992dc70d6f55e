#pragma once
// Starts zentile-boxsim for a benchmark: the boxes given (one "--box" spec
// each) as links in dir, output discarded. Returns its pid once every link
// exists, or -1.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

inline pid_t StartBenchSimulator(const std::string& dir, const std::vector<std::string>& boxes,
                                 const std::vector<int>& comNumbers)
{
    std::vector<std::string> args = {ZENTILE_BOXSIM_PATH, "--dir", dir, "--quiet"};
    for (const std::string& box : boxes) {
        args.push_back("--box");
        args.push_back(box);
    }
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1;
    for (int i = 0; i < 500; ++i) {
        bool all = true;
        for (int com : comNumbers)
            all = all && std::filesystem::exists(dir + "/COM" + std::to_string(com));
        if (all)
            return pid;
        usleep(10000);
    }
    kill(pid, SIGTERM);
    return -1;
}
