#include "engine/io/http_request.hpp"

namespace vw::io {

HttpRequest::~HttpRequest() = default;

bool HttpRequest::request(const std::string& url) {
    if (get_) return false;
    get_ = std::make_unique<HttpGet>(url, limits_);
    return true;
}

void HttpRequest::process(double) {
    if (!get_ || !get_->finished()) return;
    // Idle again before the listeners run, so they may send the next request.
    std::unique_ptr<HttpGet> done = std::move(get_);
    request_completed.emit(done->response());
}

} // namespace vw::io
