// The browser front end's server: the page's files and its one live
// connection, on loopback only, to the one browser that brought the token.
#pragma once

#include <memory>
#include <string>

#include "platform/web/channel.h"

namespace platform::web {

class Server : public Channel {
public:
    // Listens on `address` ("127.0.0.1:0" picks a free port; "127.0.0.1:8080",
    // "[::1]:PORT", "localhost:PORT" allowed); refuses any address that is not
    // loopback, with a one-line error. Null and `error` set on failure
    // (address in use, bad form). The network runs on a thread of its own,
    // which calls `listener`.
    static std::unique_ptr<Server> listen(const std::string& address, ChannelListener& listener, std::string& error);
    ~Server() override;  // stops the thread, closes every connection

    // http://HOST:PORT/?token=HEX, the link that lets one browser in.
    std::string url() const;
    // Queues a text frame for the live connection, dropped when none is open; any thread.
    void send(std::string text) override;
    // Flushes what is queued to the live connection, then closes it and stops
    // listening. Waits (a few seconds at most) for that, unless called on the
    // server's own thread.
    void close();

    // Declared here for the sessions of server.cpp, which alone defines it.
    struct Impl;

private:
    explicit Server(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::web
