#pragma once
// A loopback server that answers every request with bytes given as they are, for answers no
// well-behaved server sends: a false Content-Length, a body that never ends, broken chunking.
//
//   testing_support::RawHttpServer server;
//   server.SetAnswer("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n", "x", true);
//   ... engine::WebRequest::Get(server.Url("/any")) ...
//
// One connection at a time, on its own thread: the request's head is read, then the answer is
// written; an endless answer repeats its body until the client goes away or the server stops. The
// connection is closed after each answer.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace testing_support {

class RawHttpServer {
public:
    RawHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~RawHttpServer() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    bool running() const { return port_ != 0; }
    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    // The head (status line and headers, with the blank line) and body of every answer.
    void SetAnswer(std::string head, std::string body, bool endless = false) {
        std::lock_guard lock(mutex_);
        head_ = std::move(head);
        body_ = std::move(body);
        endless_ = endless && !body_.empty();
    }
    // Bytes written in bodies so far, over all answers.
    long long bodyBytesSent() const { return sent_; }

private:
    // Waits at most 50 ms for the socket; false when the server stops meanwhile.
    bool Wait(int fd, short events) const {
        pollfd p{fd, events, 0};
        while (!stopping_) {
            int ready = ::poll(&p, 1, 50);
            if (ready > 0) return true;
            if (ready < 0 && errno != EINTR) return false;
        }
        return false;
    }

    bool WriteAll(int fd, std::string_view bytes, bool body) {
        while (!bytes.empty()) {
            if (!Wait(fd, POLLOUT)) return false;
            ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            if (body) sent_ += n;
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

    void Answer(int fd) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            if (!Wait(fd, POLLIN)) return;
            ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<size_t>(n));
        }
        std::string head, body;
        bool endless;
        {
            std::lock_guard lock(mutex_);
            head = head_, body = body_, endless = endless_;
        }
        if (!WriteAll(fd, head, false)) return;
        do {
            if (!WriteAll(fd, body, true)) return;
        } while (endless && !stopping_);
    }

    void Serve() {
        while (!stopping_) {
            if (!Wait(listener_, POLLIN)) continue;
            int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            Answer(fd);
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<long long> sent_{0};
    std::mutex mutex_;
    std::string head_ = "HTTP/1.1 204 No Content\r\n\r\n", body_;
    bool endless_ = false;
    std::thread thread_;
};

}  // namespace testing_support
