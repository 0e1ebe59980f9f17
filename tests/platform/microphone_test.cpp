/*
 * Runs the audio input device for real and checks the formats it accepts, the samples it delivers,
 * the silence after Stop and the source files it refuses. A typical run sets the source through
 * the static settings, starts a device with a Collector's callback, steps the engine until enough
 * buffers are in, and calls Stop before looking at them. Buffers come in on the device's thread
 * while the test thread waits, so both sides go through the Collector's mutex. The WAV sources are
 * written byte by byte by the helper here, which lets a test choose rate, channels and sample
 * format freely.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/audio_input_device.h"
#include "support/engine_fixture.h"
#include "support/step_until.h"

namespace {

using platform::AudioInputDevice;
namespace fs = std::filesystem;

// Writes a WAV file: 16-bit PCM (format 1) or 32-bit float (format 3).
void WriteWav(const fs::path& path, int format, int rate, int channels, const std::vector<float>& samples) {
    int bytesPer = format == 1 ? 2 : 4;
    std::vector<uint8_t> data;
    for (float s : samples) {
        if (format == 1) {
            // Samples must lie in -1 to 1 to fit 16 bits. 0.25 becomes 8191.75, is rounded to 8192
            // (0x2000) and goes out low byte first as 00 20.
            auto v = static_cast<int16_t>(std::lround(s * 32767));
            data.push_back(static_cast<uint8_t>(v & 0xff));
            data.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
        } else {
            uint8_t b[4];
            std::memcpy(b, &s, 4);
            data.insert(data.end(), b, b + 4);
        }
    }
    // Both helpers write a number's bytes as they lie in memory. WAV numbers are little-endian, so
    // the header comes out right on a little-endian host.
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk with its
    // header and 8 for the data chunk's header make 36, and the samples follow.
    u32(out, static_cast<uint32_t>(36 + data.size()));
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, static_cast<uint16_t>(format));
    u16(out, static_cast<uint16_t>(channels));
    u32(out, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 22050 Hz mono at 16 bits gives 44100 and 2, 44100 Hz
    // stereo float gives 352800 and 8.
    u32(out, static_cast<uint32_t>(rate * channels * bytesPer));
    u16(out, static_cast<uint16_t>(channels * bytesPer));
    u16(out, static_cast<uint16_t>(bytesPer * 8));
    out.write("data", 4);
    u32(out, static_cast<uint32_t>(data.size()));
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Collects what the device delivers, from the device's thread.
struct Collector {
    // Guards buffers and stamps, which grow together: stamps[i] belongs to buffers[i].
    std::mutex mutex;
    std::vector<std::vector<float>> buffers;
    std::vector<int64_t> stamps;
    // Set by the test once Stop has returned. It is atomic because the device's thread reads it
    // before taking the lock.
    std::atomic<bool> stopReturned{false};
    std::atomic<int> lateCallbacks{0};

    // The callback holds a plain pointer to this Collector, so the Collector has to stay alive
    // until Stop has returned. The samples are copied since a span does not own what it points to.
    AudioInputDevice::SampleCallback Callback() {
        return [this](std::span<const float> samples, int64_t stamp) {
            if (stopReturned) ++lateCallbacks;
            std::lock_guard lock(mutex);
            buffers.emplace_back(samples.begin(), samples.end());
            stamps.push_back(stamp);
        };
    }
    // Takes the mutex itself, so it must not be called by a thread that already holds it;
    // std::mutex is not recursive.
    size_t count() {
        std::lock_guard lock(mutex);
        return buffers.size();
    }
};

class MicrophoneTest : public testing_support::EngineTest {
protected:
    // The source file and the availability belong to the class, not to one device, so they are put
    // back here. A destructor does this even when a failed ASSERT leaves the test early.
    ~MicrophoneTest() override {
        AudioInputDevice::SetSourceFile({});
        AudioInputDevice::SetAvailable(true);
    }
    bool WaitForBuffers(Collector& c, size_t n) {
        return testing_support::StepUntil(eng(), [&] { return c.count() >= n; });
    }
};

// Goes through a device's life in order: unavailable, default format, refused and accepted
// formats, running, stopped. The format calls come before Start because a running device refuses
// them.
TEST_F(MicrophoneTest, DefaultDeviceFollowsTheSettingAndTakesItsFormatBeforeStart) {
    AudioInputDevice::SetAvailable(false);
    EXPECT_EQ(AudioInputDevice::Default(), nullptr);
    AudioInputDevice::SetAvailable(true);
    auto device = AudioInputDevice::Default();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->sampleRate(), 44100);
    EXPECT_EQ(device->channelCount(), 2);
    EXPECT_FALSE(device->SetChannelCount(3));
    EXPECT_FALSE(device->SetSampleRate(0));
    EXPECT_TRUE(device->SetSampleRate(48000));
    EXPECT_TRUE(device->SetChannelCount(1));

    // An empty callback is refused with a message that names it, and the refusal leaves the device
    // startable, as the next Start shows.
    std::string error;
    EXPECT_FALSE(device->Start({}, &error));
    EXPECT_NE(error.find("callback"), std::string::npos) << error;
    Collector collector;
    ASSERT_TRUE(device->Start(collector.Callback(), &error)) << error;
    EXPECT_FALSE(device->Start(collector.Callback(), &error)) << "already running";
    EXPECT_FALSE(device->SetSampleRate(44100)) << "not while running";
    ASSERT_TRUE(WaitForBuffers(collector, 3));
    device->Stop();
    collector.stopReturned = true;
    size_t delivered = collector.count();

    // The count was taken before this lock because count() locks the same mutex; from here on the
    // buffers are read directly.
    std::lock_guard lock(collector.mutex);
    for (size_t i = 0; i < collector.buffers.size(); ++i) {
        ASSERT_EQ(collector.buffers[i].size(), 1024u) << "1024 mono frames";
        for (float s : collector.buffers[i]) ASSERT_EQ(s, 0.0f) << "silence without a source file";
        if (i > 0) EXPECT_GT(collector.stamps[i], collector.stamps[i - 1]);
    }
    EXPECT_EQ(collector.buffers.size(), delivered);
}

TEST_F(MicrophoneTest, DeliversTheSourceFilesSamplesConverted) {
    // A ramp over 2048 frames; each case's device format differs from the file's.
    std::vector<float> mono, stereo;
    for (int i = 0; i < 2048; ++i) {
        // Rises from 0 to 511/1024 and starts again every 512 frames, so a shifted or skipped
        // frame changes the value.
        float v = (i % 512) / 1024.0f;
        mono.push_back(v);
        stereo.push_back(v);
        // The right channel mirrors the left, so their average is 0 in every frame. Taking just
        // one channel for the mono mix would give 1/1024 at frame 1.
        stereo.push_back(-v);
    }
    struct Case {
        const char* name;
        int format, rate, channels;
        const std::vector<float>* samples;
        int deviceChannels;
        // Expected device frame i, channel c.
        float (*expect)(int i, int c);
    };
    const Case cases[] = {
        {"16-bit mono at half the rate, duplicated to stereo", 1, 22050, 1, &mono, 2,
         [](int i, int) {
             // Two device frames fall on one file frame. Device frame 6 reads ramp(3) twice,
             // giving 3/1024; frame 7 averages ramp(3) and ramp(4), giving 3.5/1024. Frame 1023
             // lies between 511 and the restart at 0.
             auto ramp = [](int k) { return (k % 512) / 1024.0f; };
             return (ramp(i / 2) + ramp((i + 1) / 2)) / 2;  // half-way frames interpolated
         }},
        {"float stereo mixed down to mono", 3, 44100, 2, &stereo, 1, [](int, int) { return 0.0f; }},
        {"float stereo kept", 3, 44100, 2, &stereo, 2,
         [](int i, int c) { return (c == 0 ? 1 : -1) * (i % 512) / 1024.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path wav = root() / "mic.wav";
        WriteWav(wav, c.format, c.rate, c.channels, *c.samples);
        AudioInputDevice::SetSourceFile(wav);
        auto device = AudioInputDevice::Default();
        ASSERT_TRUE(device->SetChannelCount(c.deviceChannels));
        Collector collector;
        std::string error;
        ASSERT_TRUE(device->Start(collector.Callback(), &error)) << error;
        ASSERT_TRUE(WaitForBuffers(collector, 2));
        device->Stop();
        std::lock_guard lock(collector.mutex);
        const auto& first = collector.buffers[0];
        ASSERT_EQ(first.size(), 1024u * c.deviceChannels);
        // Samples are interleaved, so channel ch of frame i sits at i * channels + ch. The
        // tolerance is a quarter of a ramp step: wide enough for 16-bit rounding, yet too narrow
        // for a half-way frame that merely repeats its neighbour, which would be off by 1/2048.
        for (int i = 0; i < 1024; ++i)
            for (int ch = 0; ch < c.deviceChannels; ++ch)
                ASSERT_NEAR(first[i * c.deviceChannels + ch], c.expect(i, ch), 1.0 / 4096)
                    << "frame " << i << " channel " << ch;
    }
}

// The same device is started and stopped five times, which also shows that it can run again after
// Stop.
TEST_F(MicrophoneTest, NoCallbackAfterStopReturns) {
    auto device = AudioInputDevice::Default();
    ASSERT_TRUE(device->SetBufferFrames(64));  // buffers every 1.5 ms: Stop races a busy thread
    for (int round = 0; round < 5; ++round) {
        Collector collector;
        std::string error;
        ASSERT_TRUE(device->Start(collector.Callback(), &error)) << error;
        ASSERT_TRUE(WaitForBuffers(collector, 2));
        device->Stop();
        collector.stopReturned = true;
        // Complements the flag: a callback that began before the flag was set is not counted as
        // late, but storing its buffer afterwards would still raise this count.
        size_t delivered = collector.count();
        EXPECT_FALSE(device->isRunning());
        // Another device running for a while gives a late callback the time to show.
        auto other = AudioInputDevice::Default();
        Collector witness;
        ASSERT_TRUE(other->Start(witness.Callback(), &error)) << error;
        ASSERT_TRUE(WaitForBuffers(witness, 3));
        other->Stop();
        EXPECT_EQ(collector.count(), delivered);
        EXPECT_EQ(collector.lateCallbacks, 0);
    }
}

// One device serves all the cases although the source changes after it was made, so the file is
// judged at Start. A refusal must give a message and leave the device not running.
TEST_F(MicrophoneTest, RefusesUnusableSourceFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // The explicit length 12 keeps the zero bytes of the size field; without it the string would
    // end at the first of them, before "WAVE".
    const Case cases[] = {
        {"not RIFF", "hello, this is no sound", "no RIFF/WAVE header"},
        {"no data", std::string("RIFF\x04\0\0\0WAVE", 12), "no format chunk"},
    };
    auto device = AudioInputDevice::Default();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path wav = root() / "bad.wav";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before Start opens it.
        std::ofstream(wav, std::ios::binary) << c.bytes;
        AudioInputDevice::SetSourceFile(wav);
        Collector collector;
        std::string error;
        EXPECT_FALSE(device->Start(collector.Callback(), &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_FALSE(device->isRunning());
    }
    // More than two channels, and a missing file, are refused by name.
    fs::path wide = root() / "wide.wav";
    WriteWav(wide, 1, 44100, 3, std::vector<float>(30, 0.0f));
    AudioInputDevice::SetSourceFile(wide);
    Collector collector;
    std::string error;
    EXPECT_FALSE(device->Start(collector.Callback(), &error));
    EXPECT_NE(error.find("3 channels"), std::string::npos) << error;
    AudioInputDevice::SetSourceFile(root() / "missing.wav");
    EXPECT_FALSE(device->Start(collector.Callback(), &error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos) << error;
}

}  // namespace
