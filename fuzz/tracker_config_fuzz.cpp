// The face tracker's configuration file.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/facetracker/native/tracker_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader takes a path, so each input overwrites the same scratch file. Any result is
    // accepted as long as the call returns.
    const auto path = fuzz::WriteInput(data, size, "tracker.cfg");
    platform::native_tracker::ConfigResult result = platform::native_tracker::ReadTrackerConfig(path.string());
    (void)result;
    return 0;
}
