#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>

#include "engine/io/http_get.hpp"

// The browser's fetch: the transfer runs inside the page, and its callbacks come on the main
// thread between frames, so nothing here ever waits. Redirects and certificates are the
// browser's to check; another origin answers only where its CORS headers allow.
namespace vw::io {

struct HttpGet::Worker {
    Worker(const std::string& url, const HttpLimits& lim) : limits(lim) {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(limits.total_timeout_ms);
        attr.userData = this;
        attr.onsuccess = &Worker::ended;
        attr.onerror = &Worker::ended;
        attr.onprogress = &Worker::progress;
        started_ms = emscripten_get_now();
        fetch = emscripten_fetch(&attr, url.c_str());
        if (!fetch) done = true;
    }

    ~Worker() {
        if (fetch) emscripten_fetch_close(fetch);
    }

    // This emscripten's close leaves a request running, and one not yet sent would later read
    // its freed address: a transfer given up under way is stopped, and the worker frees itself
    // at the transfer's last event.
    static void abandon(std::unique_ptr<Worker> w) {
        if (!w->fetch || w->done) return;
        w->abandoned = true;
        EM_ASM(
            {
                if (Fetch.xhrs[$0 - 1]) Fetch.xhrs[$0 - 1].abort();
            },
            w->fetch->id);
        w.release();
    }

    // Past the cap the transfer stops: the page is refused, not cut short and read.
    static void progress(emscripten_fetch_t* f) {
        auto* w = static_cast<Worker*>(f->userData);
        if (w->done || w->abandoned || f->dataOffset + f->numBytes <= w->limits.max_body_bytes)
            return;
        w->finish(HttpResult::BodyTooBig);
        EM_ASM(
            {
                if (Fetch.xhrs[$0 - 1]) Fetch.xhrs[$0 - 1].abort();
            },
            f->id);
    }

    static void ended(emscripten_fetch_t* f) {
        auto* w = static_cast<Worker*>(f->userData);
        if (w->abandoned) return delete w;
        if (w->done) return;
        // The browser reports any answered request with its status; status 0 is no answer.
        if (f->status == 0) {
            double waited = emscripten_get_now() - w->started_ms;
            bool timed_out = waited >= static_cast<double>(w->limits.total_timeout_ms);
            return w->finish(timed_out ? HttpResult::TimedOut : HttpResult::Failed);
        }
        if (f->numBytes > w->limits.max_body_bytes) return w->finish(HttpResult::BodyTooBig);
        w->response.response_code = f->status;
        w->response.body.assign(f->data, static_cast<size_t>(f->numBytes));
        w->finish(HttpResult::Success);
    }

    void finish(HttpResult result) {
        response.result = result;
        if (result != HttpResult::Success) response.body.clear(); // no half pages
        done = true;
    }

    HttpLimits limits;
    emscripten_fetch_t* fetch = nullptr;
    double started_ms = 0;
    HttpResponse response;
    bool done = false;
    bool abandoned = false;
};

HttpGet::HttpGet(std::string url, const HttpLimits& limits)
    : worker_(std::make_unique<Worker>(url, limits)) {}

HttpGet::~HttpGet() {
    Worker::abandon(std::move(worker_));
}

bool HttpGet::finished() const {
    return worker_->done;
}

const HttpResponse& HttpGet::response() const {
    return worker_->response;
}

} // namespace vw::io
