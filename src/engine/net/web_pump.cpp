/*
 * Drives the web requests of the whole process through one shared curl multi handle. Add puts a
 * request's easy handle into it and makes sure the current engine calls Perform each frame.
 * Perform moves the transfers on and passes each finished one to WebRequest::Finish, which calls
 * back into Remove. The state holds no ownership of requests, so a request must be removed before
 * it is destroyed.
 */
#include "engine/net/web_pump.h"
#include "engine/net/web_activity.h"

#include "engine/net/curl_library.h"

#include <memory>
#include <mutex>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/web_request.h"

namespace engine::detail {
namespace {

struct PumpState {
    CURLM* multi = nullptr;
    // Lives inside the hook registered on `engine`: expires when that engine is destroyed.
    std::weak_ptr<int> hookAlive;
    Engine* engine = nullptr;
    // Handles now inside `multi`: raised by Add, lowered by Remove.
    int active = 0;
};

PumpState& P() {
    static PumpState state;
    return state;
}

CURLM* Multi() {
    if (!curl::Load(nullptr)) return nullptr;
    static std::once_flag once;
    std::call_once(once, [] { curl::curl_global_init(CURL_GLOBAL_DEFAULT); });
    auto& p = P();
    if (!p.multi) p.multi = curl::curl_multi_init();
    return p.multi;
}

}  // namespace

void WebPump::EnsureHook() {
    Engine* current = Engine::Current();
    if (!current) return;
    auto& p = P();
    // The pointer alone is not enough, because a new engine could be allocated at the address of a
    // destroyed one.
    if (!p.hookAlive.expired() && p.engine == current) return;
    auto alive = std::make_shared<int>(0);
    p.hookAlive = alive;
    p.engine = current;
    current->AddPhaseHook(FramePhase::Input, [alive] { WebPump::Perform(); });
}

bool WebPump::Add(WebRequest& request, std::string* error) {
    if (!Engine::Current()) {
        *error = "No running engine to drive the request";
        return false;
    }
    CURLM* multi = Multi();
    if (!multi) {
        *error = "Cannot create the network client";
        return false;
    }
    CURLMcode code = curl::curl_multi_add_handle(multi, static_cast<CURL*>(request.easy_));
    if (code != CURLM_OK) {
        *error = std::string("Cannot start the request: ") + curl::curl_multi_strerror(code);
        return false;
    }
    P().active++;
    EnsureHook();
    return true;
}

// Callers free the easy handle right afterwards, which clears easy_, so a second call returns
// early and does not count down twice.
void WebPump::Remove(WebRequest& request) {
    auto& p = P();
    if (!p.multi || !request.easy_) return;
    if (curl::curl_multi_remove_handle(p.multi, static_cast<CURL*>(request.easy_)) == CURLM_OK) p.active--;
}

void WebPump::Perform() {
    auto& p = P();
    if (!p.multi || p.active == 0) return;
    int running = 0;
    CURLMcode code = curl::curl_multi_perform(p.multi, &running);
    if (code != CURLM_OK) Log::Error(std::string("web: network client failed: ") + curl::curl_multi_strerror(code));
    int left = 0;
    while (CURLMsg* msg = curl::curl_multi_info_read(p.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // The message dies with the handle's removal; copy it first.
        CURL* easy = msg->easy_handle;
        CURLcode result = msg->data.result;
        WebRequest* request = nullptr;
        curl::curl_easy_getinfo(easy, CURLINFO_PRIVATE, &request);
        if (request) request->Finish(static_cast<int>(result));
    }
}

// Only waits for network activity or the timeout; transfers advance in Perform. A wait of 0.0004 s
// truncates to 0 ms and is raised to 1.
void WebPump::Poll(double maxSeconds) {
    auto& p = P();
    if (!p.multi || p.active == 0 || maxSeconds <= 0) return;
    int ms = static_cast<int>(maxSeconds * 1000.0);
    curl::curl_multi_poll(p.multi, nullptr, 0, ms < 1 ? 1 : ms, nullptr);
}

}  // namespace engine::detail

namespace engine {
int RunningWebRequests() { return detail::P().active; }
}  // namespace engine
