#pragma once
// The simulated microphone. It delivers sample buffers from its own thread at real-time pace:
// silence, or the samples of a WAV file chosen process-wide with SetSourceFile (the device
// profile sets it), played in a loop. WAV files may be 16-bit PCM or 32-bit float, mono or stereo;
// they are converted to the device's channel count (duplicated or mixed down) and resampled
// linearly to its sample rate.
//
// Time stamps are nanoseconds of the steady clock at the start of each buffer.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class AudioInputDevice {
public:
    static constexpr const char* kDefaultName = "Default microphone";
    using SampleCallback = std::function<void(std::span<const float> interleaved, int64_t timestampNs)>;

    // A new handle on the default microphone; none while microphones are switched off.
    static std::shared_ptr<AudioInputDevice> Default();
    // Process-wide settings (thread-safe). An empty path means silence.
    static void SetAvailable(bool available);
    static bool available();
    // The microphones the device lists: the default one, none while microphones are off.
    static std::vector<std::string> DeviceNames();
    static void SetSourceFile(const std::filesystem::path& path);
    static std::filesystem::path sourceFile();

    AudioInputDevice();
    ~AudioInputDevice();  // stops
    AudioInputDevice(const AudioInputDevice&) = delete;
    AudioInputDevice& operator=(const AudioInputDevice&) = delete;

    const std::string& name() const { return name_; }
    // Set before Start; ignored (false) while running or out of range (8000..192000 Hz, 1..2
    // channels, 64..16384 frames).
    int sampleRate() const { return sampleRate_; }
    bool SetSampleRate(int rate);
    int channelCount() const { return channelCount_; }
    bool SetChannelCount(int channels);
    int bufferFrames() const { return bufferFrames_; }
    bool SetBufferFrames(int frames);

    // Starts delivering to `callback` from the device's thread. False, with `error`, when already
    // running, without a callback, or when the source file cannot be read.
    bool Start(SampleCallback callback, std::string* error = nullptr);
    // Joins the device's thread: no callback runs after Stop returns. Harmless when stopped. Not
    // to be called from inside the callback.
    void Stop();
    bool isRunning() const { return running_; }  // owner's thread

private:
    void Run(std::vector<float> source);

    std::string name_ = kDefaultName;
    int sampleRate_ = 44100;
    int channelCount_ = 2;
    int bufferFrames_ = 1024;
    bool running_ = false;
    SampleCallback callback_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool stopRequested_ = false;
    std::thread thread_;
};

}  // namespace platform
