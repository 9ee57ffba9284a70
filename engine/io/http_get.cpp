#include "engine/io/http_get.hpp"

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/io/curl_library.hpp"

namespace vw::io {

namespace {
// The longest the worker sleeps between looks at its transfer; a stop wakes it at once.
constexpr int POLL_MS = 1000;

bool is_https(const std::string& url) {
    static constexpr char SCHEME[] = "https://";
    if (url.size() < sizeof SCHEME - 1) return false;
    for (size_t i = 0; i + 1 < sizeof SCHEME; ++i)
        if ((url[i] | 0x20) != SCHEME[i]) return false;
    return true;
}
} // namespace

// The transfer runs on the multi interface so that a stop can wake the worker out of its wait:
// curl's progress callback comes only about once a second while nothing arrives. Everything
// from loading the library on happens on the worker, so that the caller never waits for it.
struct HttpGet::Worker {
    Worker(std::string address, const HttpLimits& lim) : url(std::move(address)), limits(lim) {
        thread = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(handles);
            stop = true;
            if (multi) curl->multi_wakeup(multi);
        }
        thread.join();
    }

    void run() {
        curl = curl_library();
        CURLcode code = start() ? transfer() : CURLE_FAILED_INIT;
        if (code == CURLE_OK)
            curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.response_code);
        response.result = result_of(code);
        if (response.result != HttpResult::Success) response.body.clear(); // no half pages
        release();
        done.store(true, std::memory_order_release);
    }

    bool start() {
        std::lock_guard<std::mutex> lock(handles);
        if (stop || !curl) return false;
        multi = curl->multi_init();
        easy = curl->easy_init();
        return multi && easy && configure() && curl->multi_add_handle(multi, easy) == CURLM_OK;
    }

    bool configure() {
        const char* redirects = is_https(url) ? "https" : "http,https"; // never down to plain
        auto set = curl->easy_setopt;
        return set(easy, CURLOPT_URL, url.c_str()) == CURLE_OK &&
               set(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
               set(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirects) == CURLE_OK &&
               set(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
               set(easy, CURLOPT_MAXREDIRS, limits.max_redirects) == CURLE_OK &&
               set(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
               set(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
               set(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms) == CURLE_OK &&
               set(easy, CURLOPT_TIMEOUT_MS, limits.total_timeout_ms) == CURLE_OK &&
               set(easy, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(limits.max_body_bytes)) == CURLE_OK &&
               set(easy, CURLOPT_WRITEFUNCTION, &Worker::write) == CURLE_OK &&
               set(easy, CURLOPT_WRITEDATA, this) == CURLE_OK &&
               set(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
               // A name lookup still under way is left to finish on its own, not waited for.
               set(easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK;
    }

    CURLcode transfer() {
        int running = 1;
        while (running > 0 && !stop) {
            if (curl->multi_perform(multi, &running) != CURLM_OK) break;
            if (running > 0 && curl->multi_poll(multi, nullptr, 0, POLL_MS, nullptr) != CURLM_OK)
                break;
        }
        CURLcode code = CURLE_ABORTED_BY_CALLBACK; // stopped before the transfer ended
        int left = 0;
        while (CURLMsg* m = curl->multi_info_read(multi, &left))
            if (m->msg == CURLMSG_DONE) code = m->data.result;
        return code;
    }

    void release() {
        std::lock_guard<std::mutex> lock(handles);
        if (multi && easy) curl->multi_remove_handle(multi, easy);
        if (easy) curl->easy_cleanup(easy);
        if (multi) curl->multi_cleanup(multi);
        easy = nullptr;
        multi = nullptr;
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
    const CurlLibrary* curl = nullptr; // the worker's; the handles below are guarded
    std::mutex handles;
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
