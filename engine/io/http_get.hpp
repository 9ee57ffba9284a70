#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace vw::io {

// How a GET ended. Success means the transfer completed, whatever the status code says.
enum class HttpResult { Success, Failed, TimedOut, BodyTooBig };

struct HttpResponse {
    HttpResult result = HttpResult::Failed;
    long response_code = 0;
    std::string body;
};

// What one GET may cost: no more than this in time, bytes and hops.
struct HttpLimits {
    long connect_timeout_ms = 5000;
    long total_timeout_ms = 10000;
    size_t max_body_bytes = 256 * 1024;
    long max_redirects = 3;
};

// One GET of an http or https address on a worker thread, peer and host verified. The main
// thread polls finished() and then reads response(); neither ever waits for the network.
// Destroying it while the transfer is under way stops the worker within milliseconds.
//
// This is the seam to the platform's HTTP: the desktop build runs it on libcurl, the web build on
// the browser's fetch.
class HttpGet {
  public:
    HttpGet(std::string url, const HttpLimits& limits);
    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    bool finished() const;
    // Only after finished() is true.
    const HttpResponse& response() const;

    struct Worker;

  private:
    std::unique_ptr<Worker> worker_;
};

} // namespace vw::io
