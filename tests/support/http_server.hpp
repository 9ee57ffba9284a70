#pragma once
// A one-connection-at-a-time HTTP server on 127.0.0.1 for tests: it answers every request with
// the same bytes, or never answers at all.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace vw::test {

struct HttpReply {
    std::string bytes;   // status line, headers and body as sent
    size_t filler = 0;   // this many more body bytes ('x') after them
    bool silent = false; // read the request, then hold the connection and never answer

    // A 200 page of `body` with its length, or without one (the end of the body is the close).
    static HttpReply page(std::string body, bool with_length = true) {
        std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n";
        if (with_length) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        return {head + "\r\n" + body};
    }
};

class LocalHttpServer {
  public:
    explicit LocalHttpServer(HttpReply reply) : reply_(std::move(reply)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), len);
        ::listen(listen_, 8);
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }

    std::string url(const std::string& path = "/version.html") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requests() const { return requests_; }
    // The client closed a connection it had sent a request on.
    bool client_hung_up() const { return hung_up_; }

  private:
    // Waits up to 20 ms for the socket; false once the server is stopping.
    bool ready(int fd, short events) const {
        pollfd p{fd, events, 0};
        while (!stop_)
            if (::poll(&p, 1, 20) > 0) return true;
        return false;
    }

    void serve() {
        while (ready(listen_, POLLIN)) {
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            if (read_request(fd)) {
                ++requests_;
                reply_.silent ? hold(fd) : answer(fd);
            }
            ::close(fd);
        }
    }

    bool read_request(int fd) const {
        std::string got;
        char buf[4096];
        while (got.find("\r\n\r\n") == std::string::npos && ready(fd, POLLIN)) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            got.append(buf, static_cast<size_t>(n));
        }
        return got.find("\r\n\r\n") != std::string::npos;
    }

    void hold(int fd) {
        char buf[256];
        while (ready(fd, POLLIN))
            if (::recv(fd, buf, sizeof buf, 0) <= 0) {
                hung_up_ = true;
                return;
            }
    }

    bool send_all(int fd, const char* data, size_t len) const {
        while (len > 0 && ready(fd, POLLOUT)) {
            ssize_t n = ::send(fd, data, len, MSG_NOSIGNAL);
            if (n <= 0) return false;
            data += n;
            len -= static_cast<size_t>(n);
        }
        return len == 0;
    }

    void answer(int fd) const {
        if (!send_all(fd, reply_.bytes.data(), reply_.bytes.size())) return;
        const std::string chunk(64 * 1024, 'x');
        for (size_t left = reply_.filler; left > 0;) {
            size_t n = std::min(left, chunk.size());
            if (!send_all(fd, chunk.data(), n)) return; // the client gave up
            left -= n;
        }
    }

    HttpReply reply_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::atomic<bool> hung_up_{false};
    std::thread thread_;
};

} // namespace vw::test
