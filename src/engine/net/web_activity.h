#pragma once
// How much network work is under way, for hosts that wait until the application's requests settle.

namespace engine {

// Web requests sent and not yet done (answered, failed or aborted).
int RunningWebRequests();

}  // namespace engine
