#pragma once
// zentile-boxsim run with its JSON log for whole-program tests: the requests
// each box received, read back from the log. The boxes' links lie in a folder
// of their own; ZENTILE_COM_DIR points there. Needs ZENTILE_BOXSIM_PATH and
// the helpers of tests/e2e/app/E2eSupport.h.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/app/E2eSupport.h"

namespace e2e {

// One request a box received: its code, its value byte (-1 for the query)
// and the bytes as hex.
struct BoxRequest {
    int code;
    int value;
    std::string bytes;
};

// zentile-boxsim with its JSON log, its boxes' links in a folder of its own
// (ZENTILE_COM_DIR points there).
class JsonBoxSim {
public:
    explicit JsonBoxSim(const std::vector<std::string>& boxes)
    {
        char folder[] = "/tmp/zentile-e2e-XXXXXX";
        dir_ = mkdtemp(folder);
        log_ = dir_ + "/boxsim.jsonl";
        std::vector<std::string> argv{ZENTILE_BOXSIM_PATH, "--json", "--dir", dir_};
        for (const std::string& box : boxes) {
            argv.push_back("--box");
            argv.push_back(box);
        }
        pid_ = Spawn(std::move(argv), log_, "/dev/null");
        ready_ =
            pid_ > 0 && WaitFor([&] { return Log().find("\"event\":\"ready\"") != std::string::npos; }, 5s);
        setenv("ZENTILE_COM_DIR", dir_.c_str(), 1);
    }
    ~JsonBoxSim()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    bool Ready() const { return ready_; }
    // The folder holding the boxes' links COM<n>.
    const std::string& Dir() const { return dir_; }
    std::string Log() const { return Shell("cat " + log_ + " 2>/dev/null"); }

    std::vector<BoxRequest> Requests(int com) const
    {
        static const std::regex request(
            R"re("event":"request","com":(\d+),"code":(\d+),"name":"[^"]*","value":(null|\d+),"bytes":"([0-9a-f]*)")re");
        std::vector<BoxRequest> out;
        const std::string log = Log();
        for (auto it = std::sregex_iterator(log.begin(), log.end(), request); it != std::sregex_iterator();
             ++it) {
            if (std::stoi((*it)[1]) != com)
                continue;
            out.push_back({std::stoi((*it)[2]), (*it)[3] == "null" ? -1 : std::stoi((*it)[3]), (*it)[4]});
        }
        return out;
    }
    // The codes received, the query as 255.
    std::vector<int> Codes(int com) const
    {
        std::vector<int> codes;
        for (const BoxRequest& r : Requests(com))
            codes.push_back(r.code);
        return codes;
    }

private:
    std::string dir_, log_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

}  // namespace e2e
