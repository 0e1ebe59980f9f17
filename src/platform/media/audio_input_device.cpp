/*
 * Simulates a microphone with one worker thread per running device. Start reads and converts the
 * whole sound file on the caller's thread, then hands the samples to Run, which delivers buffers
 * until Stop. The process-wide settings have their own mutex. A device's format is frozen while it
 * runs, so the worker reads it without a lock; wakeMutex_ guards only the stop flag. The callback
 * is stored before the thread starts and cleared after it is joined.
 */
#include "platform/media/audio_input_device.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <system_error>

namespace platform {
namespace {

struct Settings {
    std::mutex mutex;
    bool available = true;
    std::filesystem::path sourceFile;
};

// A local static is built on first use and only once, even when several threads arrive together.
Settings& TheSettings() {
    static Settings settings;
    return settings;
}

// 256 MiB; the file is held in memory whole, so the size is tested before anything is allocated.
constexpr uintmax_t kMaxWavBytes = uintmax_t{256} << 20;

// WAV numbers are little-endian: the bytes 0x44 0xAC give 0xAC44, or 44100.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    // The top byte is widened to unsigned first, since shifting 128 or more by 24 would overflow
    // an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct Wav {
    std::vector<float> samples;  // interleaved
    int rate = 0;
    int channels = 0;
};

// Returns false so that a caller can report and leave in one statement; a null `error` drops the
// message.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// 16-bit PCM or 32-bit float, mono or stereo.
bool ReadWav(const std::filesystem::path& path, Wav& wav, std::string* error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return Fail(error, "Cannot read the microphone's sound file " + path.string() + ": " + ec.message());
    if (size > kMaxWavBytes)
        return Fail(error, "The microphone's sound file " + path.string() + " is too large");
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(size);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return Fail(error, "Cannot read the microphone's sound file " + path.string());
    auto bad = [&](const std::string& why) {
        return Fail(error, "Not a usable WAV file " + path.string() + ": " + why);
    };
    if (size < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return bad("no RIFF/WAVE header");
    int format = 0, channels = 0, rate = 0, bits = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    // Each chunk is a 4-byte name, a 4-byte length and a body. Unknown chunks are stepped over,
    // and the loop ends when no full chunk header is left.
    for (size_t at = 12; at + 8 <= size;) {
        uint32_t chunk = U32(bytes.data() + at + 4);
        const uint8_t* body = bytes.data() + at + 8;
        size_t available = size - (at + 8);
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            // The fields read below end at byte 16 of the body.
            if (chunk < 16 || chunk > available) return bad("short format chunk");
            format = U16(body);
            channels = U16(body + 2);
            rate = static_cast<int>(U32(body + 4));
            bits = U16(body + 14);
            // The sub-format is a GUID at byte 24 whose first two bytes hold the plain format
            // code, 1 for PCM or 3 for float.
            if (format == 0xFFFE && chunk >= 26) format = U16(body + 24);  // extensible: the sub-format
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            data = body;
            dataSize = std::min<size_t>(chunk, available);  // a truncated file keeps what it has
        }
        // Bodies of odd length are followed by a pad byte: a 5-byte chunk moves on by 8 + 5 + 1 =
        // 14.
        at += 8 + static_cast<size_t>(chunk) + (chunk & 1);
    }
    // Checked after the walk, so the order of the chunks does not matter.
    if (!format) return bad("no format chunk");
    if (!data) return bad("no data chunk");
    if (channels != 1 && channels != 2)
        return bad(std::to_string(channels) + " channels (mono or stereo only)");
    // Also turns away a rate that became negative in the cast, and keeps zero out of the divisions
    // in Convert.
    if (rate < 1000 || rate > 384000) return bad("sample rate " + std::to_string(rate));
    if (format == 1 && bits == 16) {
        // Integer division drops a cut-off last frame: 10 bytes of stereo are 5 samples, of which
        // 4 are kept.
        size_t n = dataSize / 2 / channels * channels;
        wav.samples.resize(n);
        // The cast restores the sign, and the division maps to -1 up to just below 1: 0x8000 gives
        // -1, 0x4000 gives 0.5.
        for (size_t i = 0; i < n; ++i) wav.samples[i] = static_cast<int16_t>(U16(data + 2 * i)) / 32768.0f;
    } else if (format == 3 && bits == 32) {
        size_t n = dataSize / 4 / channels * channels;
        wav.samples.resize(n);
        for (size_t i = 0; i < n; ++i) {
            uint32_t u = U32(data + 4 * i);
            // Copies the bit pattern into the float; a numeric conversion would change the value.
            std::memcpy(&wav.samples[i], &u, 4);
        }
    } else {
        return bad("format " + std::to_string(format) + " with " + std::to_string(bits) +
                   " bits (16-bit PCM or 32-bit float only)");
    }
    wav.rate = rate;
    wav.channels = channels;
    return true;
}

// To the device's channel count (duplicated or mixed down) and rate (linear interpolation).
std::vector<float> Convert(const Wav& wav, int rate, int channels) {
    size_t frames = wav.samples.size() / wav.channels;
    auto sample = [&](size_t frame, int channel) {
        // For a mono source both output channels clamp to channel 0, which duplicates it.
        int c = std::min(channel, wav.channels - 1);
        if (channels == 1 && wav.channels == 2)
            return 0.5f * (wav.samples[frame * 2] + wav.samples[frame * 2 + 1]);
        return wav.samples[frame * wav.channels + c];
    };
    if (frames == 0) return {};
    // At least one frame, so a very short sound does not turn into an empty source, which Run
    // would play as silence.
    size_t outFrames =
        std::max<size_t>(1, static_cast<size_t>(static_cast<double>(frames) * rate / wav.rate));
    std::vector<float> out(outFrames * channels);
    // Source frames per output frame: from 22050 to 44100 Hz it is 0.5, so output frame 3 sits at
    // 1.5, halfway between source frames 1 and 2.
    double step = static_cast<double>(wav.rate) / rate;
    for (size_t i = 0; i < outFrames; ++i) {
        double pos = i * step;
        size_t a = std::min(static_cast<size_t>(pos), frames - 1);
        // After the last source frame both neighbours are that frame, so its value is held and
        // nothing beyond it is read.
        size_t b = std::min(a + 1, frames - 1);
        float t = static_cast<float>(pos - static_cast<double>(a));
        for (int c = 0; c < channels; ++c) out[i * channels + c] = sample(a, c) * (1 - t) + sample(b, c) * t;
    }
    return out;
}

int64_t SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Availability matters only when a handle is asked for; switching microphones off does not stop a
// device already handed out.
std::shared_ptr<AudioInputDevice> AudioInputDevice::Default() {
    if (!available()) return nullptr;
    return std::make_shared<AudioInputDevice>();
}

void AudioInputDevice::SetAvailable(bool value) {
    auto& s = TheSettings();
    std::lock_guard lock(s.mutex);
    s.available = value;
}

bool AudioInputDevice::available() {
    auto& s = TheSettings();
    std::lock_guard lock(s.mutex);
    return s.available;
}

std::vector<std::string> AudioInputDevice::DeviceNames() {
    if (!available()) return {};
    return {kDefaultName};
}

void AudioInputDevice::SetSourceFile(const std::filesystem::path& path) {
    auto& s = TheSettings();
    std::lock_guard lock(s.mutex);
    s.sourceFile = path;
}

std::filesystem::path AudioInputDevice::sourceFile() {
    auto& s = TheSettings();
    std::lock_guard lock(s.mutex);
    // The copy is made while the lock is held, so the caller's path is unaffected by a later
    // SetSourceFile.
    return s.sourceFile;
}

AudioInputDevice::AudioInputDevice() = default;
// A std::thread destroyed while still joinable ends the program, so the worker is joined first.
AudioInputDevice::~AudioInputDevice() { Stop(); }

bool AudioInputDevice::SetSampleRate(int rate) {
    // Refused while running, because the source was already converted to this rate and the worker
    // reads the member without a lock.
    if (running_ || rate < 8000 || rate > 192000) return false;
    sampleRate_ = rate;
    return true;
}

bool AudioInputDevice::SetChannelCount(int channels) {
    if (running_ || channels < 1 || channels > 2) return false;
    channelCount_ = channels;
    return true;
}

bool AudioInputDevice::SetBufferFrames(int frames) {
    if (running_ || frames < 64 || frames > 16384) return false;
    bufferFrames_ = frames;
    return true;
}

bool AudioInputDevice::Start(SampleCallback callback, std::string* error) {
    if (running_) return Fail(error, "The microphone is already running");
    if (!callback) return Fail(error, "The microphone needs a sample callback");
    std::vector<float> source;
    std::filesystem::path file = sourceFile();
    // Without a file `source` stays empty, which Run takes as silence.
    if (!file.empty()) {
        Wav wav;
        // Returning here leaves the device stopped and its old state untouched, so Start can be
        // tried again.
        if (!ReadWav(file, wav, error)) return false;
        source = Convert(wav, sampleRate_, channelCount_);
    }
    callback_ = std::move(callback);
    {
        std::lock_guard lock(wakeMutex_);
        // Clears the request left by an earlier Stop; otherwise the new thread would return at
        // once.
        stopRequested_ = false;
    }
    running_ = true;
    thread_ = std::thread([this, source = std::move(source)]() mutable { Run(std::move(source)); });
    return true;
}

void AudioInputDevice::Stop() {
    if (!running_) return;
    {
        std::lock_guard lock(wakeMutex_);
        // Set under the mutex so that the worker cannot miss it between testing the flag and going
        // to sleep.
        stopRequested_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    running_ = false;
    // Only after the join, since the worker calls it without a lock. This also releases whatever
    // the callback captured.
    callback_ = {};
}

void AudioInputDevice::Run(std::vector<float> source) {
    const int channels = channelCount_;
    const int frames = bufferFrames_;
    const double bufferSeconds = static_cast<double>(frames) / sampleRate_;
    std::vector<float> buffer(static_cast<size_t>(frames) * channels, 0.0f);
    // Carried over from buffer to buffer, so the sound loops without a break. Convert returns
    // whole frames, so wrapping keeps the channels in step.
    size_t position = 0;  // in samples of `source`
    const auto start = std::chrono::steady_clock::now();
    for (int64_t n = 0;; ++n) {
        if (!source.empty()) {
            for (float& s : buffer) {
                s = source[position];
                position = (position + 1) % source.size();
            }
        }
        int64_t stamp = SteadyNanos();
        {
            std::lock_guard lock(wakeMutex_);
            // The lock ends with this block, so Stop can post its request while a slow callback is
            // running.
            if (stopRequested_) return;
        }
        callback_(buffer, stamp);
        // Real-time pace: the next buffer is due when this one would have been recorded.
        auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(bufferSeconds * (n + 1)));
        std::unique_lock lock(wakeMutex_);
        // Due times count from `start`, so delays do not add up: 1024 frames at 44100 Hz fall due
        // at about 23.2 ms, then 46.4 ms. After a late callback the wait ends at once and delivery
        // catches up. A stop request cuts the wait short.
        if (wake_.wait_until(lock, due, [&] { return stopRequested_; })) return;
    }
}

}  // namespace platform
