/*
 * Implements AppendFile on a POSIX descriptor: OpenPosixAppendFile opens or creates the file for
 * appending and hands the descriptor to a PosixAppendFile, which owns it and closes it when
 * destroyed.
 */
#include "backends/posix/PosixAppendFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

class PosixAppendFile : public AppendFile {
public:
    explicit PosixAppendFile(int fd) : fd_(fd) {}
    ~PosixAppendFile() override { close(fd_); }
    PosixAppendFile(const PosixAppendFile&) = delete;
    PosixAppendFile& operator=(const PosixAppendFile&) = delete;

    void WriteLine(std::string_view line) override
    {
        // The newline is joined to the text first, so a whole line goes out in one write whenever
        // the kernel takes it all.
        std::string text(line);
        text.push_back('\n');
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            // A zero write or any error other than EINTR drops the rest of the line without a
            // report.
            if (n <= 0)
                return;
            done += size_t(n);
        }
    }

private:
    int fd_;
};

}  // namespace

std::unique_ptr<AppendFile> OpenPosixAppendFile(const std::string& path, std::string& error)
{
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<PosixAppendFile>(fd);
}
