/*
 * Accepts connections one at a time on a background thread, reads the request, stores its raw
 * text, then sends the prepared response or holds the socket open. The port is known before the
 * constructor returns, so a test can call url() at once. The response and port are fixed before
 * the thread starts; the stored requests are shared under a mutex, and an atomic flag stops the
 * thread.
 */
#pragma once

// A tiny HTTP server on 127.0.0.1 and an ephemeral port, run on a thread of
// its own for the length of one test. It answers every request with one fixed
// response, or, when silent, accepts and never answers (for timeouts).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LocalHttpServer {
  public:
    enum class Mode { Answer, Silent };

    explicit LocalHttpServer(int status = 200, std::string body = "ok", Mode mode = Mode::Answer)
        : mode_(mode) {
        response_ = "HTTP/1.1 " + std::to_string(status) +
                    " Status\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\nConnection: close\r\n\r\n" + body;
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, which getsockname reads back below.
        addr.sin_port = 0;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_, 16) != 0) {
            throw std::runtime_error("test server: cannot listen on 127.0.0.1");
        }
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, when the members that run() reads are all set, so it needs no lock for the
        // response or the listening socket.
        thread_ = std::thread([this] { run(); });
    }

    ~LocalHttpServer() {
        // The order matters: the flag ends the loops, join waits for the thread, and only then are
        // the sockets it used closed.
        stop_ = true;
        thread_.join();
        for (int fd : held_) ::close(fd);
        ::close(listen_);
    }

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Every request received so far, headers and body as sent.
    std::vector<std::string> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

    // A loopback port that nothing listens on (a connection is refused).
    static int closedPort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }

  private:
    void run() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            // Wakes every 20 ms to look at stop_; a blocking accept could keep the destructor
            // waiting for a client that never comes.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            std::string request = readRequest(fd);
            {
                // Stored before the answer goes out, so a client that has its response will find
                // its request in requests().
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request);
            }
            if (mode_ == Mode::Silent) {
                // Closing the socket here would end the client's wait early instead of letting it
                // time out.
                held_.push_back(fd);
                continue;
            }
            size_t sent = 0;
            // send may take only part of the data, and MSG_NOSIGNAL turns a client that has gone
            // into an error return instead of a SIGPIPE that kills the test.
            while (sent < response_.size()) {
                const ssize_t n =
                    ::send(fd, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::close(fd);
        }
    }

    // Reads the headers and, when a Content-Length is given, the body.
    std::string readRequest(int fd) {
        std::string data;
        char buffer[4096];
        // npos means that the end of the headers has not been seen yet.
        size_t wanted = std::string::npos;
        while (!stop_) {
            if (wanted != std::string::npos && data.size() >= wanted) break;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            data.append(buffer, static_cast<size_t>(n));
            const size_t end = data.find("\r\n\r\n");
            if (end != std::string::npos && wanted == std::string::npos) {
                size_t length = 0;
                const size_t at = data.find("Content-Length: ");
                if (at != std::string::npos && at < end) {
                    length = std::stoul(data.substr(at + 16));
                }
                // Total bytes to wait for: with the blank line found at 100 and a length of 7,
                // that is 100 + 4 + 7 = 111. Without a length the request ends with its headers.
                wanted = end + 4 + length;
            }
        }
        return data;
    }

    Mode mode_;
    std::string response_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<int> held_;  // silent mode: open, never answered
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

}  // namespace testing_support
