#include "platform/entry/web_start.h"

#include <csignal>
#include <cstdio>
#include <memory>

#include "platform/ui/front_end.h"
#include "platform/web/server.h"
#include "platform/web/web_front_end.h"

namespace platform::entry {

namespace {

// The front end and the server each need the other to be made: the front
// end sends through this, which reaches the server once it listens.
class ServerChannel : public web::Channel {
public:
    void send(std::string text) override {
        if (server_) server_->send(std::move(text));
    }
    void attach(web::Server* server) { server_ = server; }

private:
    web::Server* server_ = nullptr;
};

}  // namespace

int runOnWeb(const char* name, const std::string& listen, int (*app)()) {
    // A browser gone mid-write is the server's to see as an error.
    std::signal(SIGPIPE, SIG_IGN);
    ServerChannel channel;
    web::WebFrontEnd frontEnd(channel);
    std::string error;
    std::unique_ptr<web::Server> server = web::Server::listen(listen, frontEnd, error);
    if (!server) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return 1;
    }
    channel.attach(server.get());
    std::printf("%s\n", server->url().c_str());
    std::fflush(stdout);
    ui::setFrontEnd(&frontEnd);
    const int code = app();
    ui::setFrontEnd(nullptr);
    server->close();
    channel.attach(nullptr);
    return code;
}

}  // namespace platform::entry
