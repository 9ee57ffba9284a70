#pragma once
#include <memory>
#include <string>

#include "engine/core/node.hpp"
#include "engine/io/http_get.hpp"

namespace vw::io {

// An HTTP client node: idle until asked, one GET at a time, its completion raised on the main
// thread in the first frame that finds the transfer ended. Freeing it drops a request still
// under way without waiting for the network.
class HttpRequest : public Node {
  public:
    explicit HttpRequest(std::string name = "HttpRequest", HttpLimits limits = {})
        : Node(std::move(name)), limits_(limits) {}
    ~HttpRequest() override;

    // No request under way.
    bool idle() const { return !get_; }
    // Sends one GET; false, sending nothing, while another is under way.
    bool request(const std::string& url);

    Signal<const HttpResponse&> request_completed;

  protected:
    void process(double dt) override;

  private:
    HttpLimits limits_;
    std::unique_ptr<HttpGet> get_;
};

} // namespace vw::io
