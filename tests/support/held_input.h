#pragma once
// An ffmpeg input that the test releases: raw grey frames read from a named pipe, so a command
// reading it cannot finish before the test writes the frames, however loaded the machine is.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class HeldInput {
public:
    static constexpr int kSide = 16;

    explicit HeldInput(std::filesystem::path pipe) : pipe_(std::move(pipe)) { ok_ = ::mkfifo(pipe_.c_str(), 0600) == 0; }
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;
    // A reader still waiting is let go with an empty input.
    ~HeldInput() { Release(0, std::chrono::seconds(0)); }

    bool ok() const { return ok_; }

    // The input options of a command that reads the frames at 25 per second.
    std::vector<std::string> Args() const {
        const std::string side = std::to_string(kSide) + "x" + std::to_string(kSide);
        return {"-f", "rawvideo", "-pix_fmt", "gray", "-video_size", side, "-framerate", "25", "-i", pipe_.string()};
    }

    // Writes the frames and ends the input. Waits until the command has opened the pipe (at most
    // `patience` of real time, which only a hang uses up); the frames fit in the pipe's buffer, so
    // the write never waits for the reader.
    bool Release(int frames, std::chrono::seconds patience = std::chrono::seconds(120)) {
        if (released_ || !ok_) return false;
        released_ = true;
        const auto until = std::chrono::steady_clock::now() + patience;
        int fd = -1;
        while ((fd = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (fd < 0) return false;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const std::vector<char> bytes(static_cast<size_t>(frames) * kSide * kSide, '\x80');
        const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ::close(fd);
        return written;
    }

private:
    std::filesystem::path pipe_;
    bool ok_ = false;
    bool released_ = false;
};

}  // namespace testing_support
