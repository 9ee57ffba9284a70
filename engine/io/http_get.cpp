#include "engine/io/http_get.hpp"

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace vw::io {

namespace {
// The longest the worker sleeps between looks at its transfer; a stop wakes it at once.
constexpr int POLL_MS = 1000;

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool is_https(const std::string& url) {
    static constexpr char SCHEME[] = "https://";
    if (url.size() < sizeof SCHEME - 1) return false;
    for (size_t i = 0; i + 1 < sizeof SCHEME; ++i)
        if ((url[i] | 0x20) != SCHEME[i]) return false;
    return true;
}
} // namespace

// The transfer runs on the multi interface so that a stop can wake the worker out of its wait:
// curl's progress callback comes only about once a second while nothing arrives.
struct HttpGet::Worker {
    Worker(std::string address, const HttpLimits& lim) : url(std::move(address)), limits(lim) {
        init_curl_once();
        multi = curl_multi_init();
        easy = curl_easy_init();
        if (!multi || !easy || !configure() || curl_multi_add_handle(multi, easy) != CURLM_OK) {
            if (easy) curl_easy_cleanup(easy);
            easy = nullptr;
            done = true;
            return;
        }
        thread = std::thread([this] { run(); });
    }

    ~Worker() {
        stop = true;
        if (multi) curl_multi_wakeup(multi);
        if (thread.joinable()) thread.join();
        if (multi) curl_multi_cleanup(multi);
    }

    bool configure() {
        const char* redirects = is_https(url) ? "https" : "http,https"; // never down to plain
        return curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirects) == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits.max_redirects) == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms) ==
                   CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.total_timeout_ms) == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                                static_cast<curl_off_t>(limits.max_body_bytes)) == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::write) == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
               // A name lookup still under way is left to finish on its own, not waited for.
               curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK;
    }

    void run() {
        int running = 1;
        while (running > 0 && !stop) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) break;
            if (running > 0 && curl_multi_poll(multi, nullptr, 0, POLL_MS, nullptr) != CURLM_OK)
                break;
        }
        CURLcode code = CURLE_ABORTED_BY_CALLBACK; // stopped before the transfer ended
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left))
            if (m->msg == CURLMSG_DONE) code = m->data.result;
        if (code == CURLE_OK)
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.response_code);
        response.result = result_of(code);
        if (response.result != HttpResult::Success) response.body.clear(); // no half pages
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        easy = nullptr;
        done.store(true, std::memory_order_release);
    }

    // Past the cap the transfer stops: the page is refused, not cut short and read.
    static size_t write(char* data, size_t size, size_t count, void* self) {
        auto* w = static_cast<Worker*>(self);
        size_t len = size * count;
        if (len > w->limits.max_body_bytes - w->response.body.size()) {
            w->too_big = true;
            return 0;
        }
        w->response.body.append(data, len);
        return len;
    }

    HttpResult result_of(CURLcode code) const {
        if (code == CURLE_OK) return HttpResult::Success;
        if (code == CURLE_OPERATION_TIMEDOUT) return HttpResult::TimedOut;
        if (code == CURLE_FILESIZE_EXCEEDED || (code == CURLE_WRITE_ERROR && too_big))
            return HttpResult::BodyTooBig;
        return HttpResult::Failed;
    }

    std::string url;
    HttpLimits limits;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    HttpResponse response; // the worker's until `done`, the main thread's after
    bool too_big = false;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::thread thread;
};

HttpGet::HttpGet(std::string url, const HttpLimits& limits)
    : worker_(std::make_unique<Worker>(std::move(url), limits)) {}

HttpGet::~HttpGet() = default;

bool HttpGet::finished() const {
    return worker_->done.load(std::memory_order_acquire);
}

const HttpResponse& HttpGet::response() const {
    return worker_->response;
}

} // namespace vw::io
