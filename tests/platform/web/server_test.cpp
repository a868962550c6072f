// The server as a browser (or an attacker's page) meets it: real requests
// over loopback, answered by the server's own thread.
#include "platform/web/server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/web/embedded_files.h"
#include "platform/web/listen_address.h"
#include <boost/asio.hpp>
#include <boost/beast.hpp>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using platform::web::Server;

// The tests compare this with the whole header, so a directive added, dropped or merely reordered
// by the server fails them.
const std::string csp =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// What the server told the front end, in order: "connected", "received TEXT", "disconnected".
class Recorder : public platform::web::ChannelListener {
public:
    void connected() override { add("connected"); }
    void received(std::string text) override { add("received " + text); }
    void disconnected() override { add("disconnected"); }

    // The calls once there are `count` of them, or as many as came in two seconds.
    std::vector<std::string> waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        // The predicate is tested before the first sleep, so calls recorded earlier count, and a
        // spurious wakeup goes back to waiting. A timeout is not reported: the caller sees it as a
        // list that is too short.
        changed_.wait_for(lock, std::chrono::seconds(2), [&] { return calls_.size() >= count; });
        // The copy is made while the lock is held, so the caller can compare it while add() goes
        // on recording.
        return calls_;
    }

private:
    // The one place that changes calls_. It runs on whichever thread the server calls the listener
    // from, hence the lock and the wakeup for a test blocked in waitFor().
    void add(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> calls_;
};

// A request as the table of cases writes it: Request().to("/app.js").anonymous().
struct Request {
    // The defaults describe a request the server grants once logIn() has run: GET / with our Host
    // and the cookie. Each case then alters only what it is about.
    std::string target = "/";
    std::string host;  // empty: the server's own address
    // True sends the cookie only if the fixture holds one; before logIn() the request goes out
    // without it either way.
    bool cookie = true;
    http::verb method = http::verb::get;
    std::string origin;   // set: a WebSocket upgrade with this Origin
    std::string padding;  // a header of this value, to pass the size limit

    Request to(std::string path) const {
        return with([&](Request& r) { r.target = path; });
    }
    Request at(std::string name) const {
        return with([&](Request& r) { r.host = name; });
    }
    Request anonymous() const {
        return with([](Request& r) { r.cookie = false; });
    }
    Request by(http::verb verb) const {
        return with([&](Request& r) { r.method = verb; });
    }
    Request live(std::string from) const {
        // Setting the origin is what makes ask() add the upgrade headers, so the target and the
        // origin are set together.
        return with([&](Request& r) { r.target = "/live", r.origin = from; });
    }
    Request padded(std::size_t size) const {
        return with([&](Request& r) { r.padding = std::string(size, 'x'); });
    }
    template <class Change>
    Request with(Change change) const {
        // Working on a copy lets the calls chain from a temporary and leaves the original as it
        // was. Request().live(ours).anonymous() ends with target "/live", the Origin set and the
        // cookie off.
        Request copy = *this;
        change(copy);
        return copy;
    }
};

// Gives each test a server of its own on a free port, and blocking clients to talk to it. SetUp()
// takes the port and the token from the server's URL; logIn() turns the token into the cookie,
// which ask() and goLive() then send. A test that needs the session must therefore call logIn()
// first, or fill in `cookie` itself.
class ServerTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Port 0 lets the system choose a free port, so tests running side by side do not collide;
        // the real number is known only from url().
        server = Server::listen("127.0.0.1:0", recorder, error);
        ASSERT_TRUE(server) << error;
        std::string url = server->url();
        auto colon = url.rfind(':');
        port = std::stoi(url.substr(colon + 1, url.find('/', colon) - colon - 1));
        // "token=" is 6 characters long, and the token runs to the end of the URL.
        token = url.substr(url.find("token=") + 6);
        ourHost = "127.0.0.1:" + std::to_string(port);
    }

    // Sends one request over a new connection and blocks for the answer. What a case leaves unset
    // is filled in here, so the same Request works whatever port this test's server got.
    http::response<http::string_body> ask(const Request& what) {
        beast::tcp_stream stream(io);
        stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
        http::request<http::empty_body> request{what.method, what.target, 11};
        request.set(http::field::host, what.host.empty() ? ourHost : what.host);
        // Another cookie stands in front, so the server has to find its own in a list and not just
        // at the start of the header.
        if (what.cookie && !cookie.empty()) request.set(http::field::cookie, "theme=dark; kelvad_session=" + cookie);
        if (!what.padding.empty()) request.set("X-Padding", what.padding);
        if (!what.origin.empty()) upgrade(request, what.origin);
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        beast::error_code error;
        // With an error code passed in, a failed read does not throw; the caller gets the response
        // as far as it was parsed.
        http::read(stream, buffer, response, error);
        return response;
    }

    // Makes a plain GET ask for a WebSocket. The answer is still read as ordinary HTTP, which
    // suits ask() because the cases that use this expect a refusal, not an open connection.
    static void upgrade(http::request<http::empty_body>& request, const std::string& origin) {
        request.set(http::field::origin, origin);
        request.set(http::field::connection, "Upgrade");
        request.set(http::field::upgrade, "websocket");
        request.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
        request.set(http::field::sec_websocket_version, "13");
    }

    // Trades the token for the cookie, as the browser does on the printed link.
    void logIn() {
        auto response = ask(Request().to("/?token=" + token).anonymous());
        ASSERT_EQ(response.result(), http::status::see_other);
        std::string set = std::string(response[http::field::set_cookie]);
        // The value starts after the first '=' and is 64 characters long; the attributes behind it
        // are cut off, since a browser does not send them back.
        cookie = set.substr(set.find('=') + 1, 64);
    }

    // A live connection as the page opens it; the server's answer in `handshake`.
    std::unique_ptr<websocket::stream<tcp::socket>> goLive(beast::error_code& error) {
        auto ws = std::make_unique<websocket::stream<tcp::socket>>(io);
        ws->next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
        // The decorator is applied while handshake() builds its request, so it has to be set
        // before that call. It adds the Origin and the cookie that a browser would send by itself.
        ws->set_option(websocket::stream_base::decorator([this](websocket::request_type& request) {
            request.set(http::field::origin, "http://" + ourHost);
            request.set(http::field::cookie, "kelvad_session=" + cookie);
        }));
        // The server's answer is kept even when it refuses, and the error goes to the caller, who
        // decides whether a refusal is a failure.
        ws->handshake(handshake, ourHost, "/live", error);
        return ws;
    }

    // Never run: the clients make only blocking calls, which need the context but no event loop.
    asio::io_context io;
    websocket::response_type handshake;  // the server's answer to the last goLive()
    Recorder recorder;
    // Declared after the recorder, so it is destroyed first and the recorder is still there for
    // calls made while the server shuts down.
    std::unique_ptr<Server> server;
    int port = 0;
    std::string token, cookie, ourHost;
};

TEST_F(ServerTest, TheTokenIsTradedOnceForACookieThatOpensThePage) {
    auto response = ask(Request().to("/?token=" + token).anonymous());
    EXPECT_EQ(response.result(), http::status::see_other);
    EXPECT_EQ(response[http::field::location], "/");  // the token leaves the address bar
    std::string set = std::string(response[http::field::set_cookie]);
    ASSERT_TRUE(set.starts_with("kelvad_session=")) << set;
    // "kelvad_session=" is 15 characters long, so the value fills positions 15 to 78 and the
    // attributes checked below start at 79.
    cookie = set.substr(15, 64);
    EXPECT_EQ(cookie.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(cookie, token);
    // Compares all that follows the value, so an extra attribute, such as a Max-Age that would let
    // the cookie outlive the browser session, fails too.
    EXPECT_EQ(set.substr(15 + 64), "; HttpOnly; SameSite=Strict; Path=/");

    for (auto [path, type] : {std::pair{"/", "text/html; charset=utf-8"},
                              {"/app.js", "text/javascript; charset=utf-8"},
                              {"/app.css", "text/css; charset=utf-8"}}) {
        auto page = ask(Request().to(path));
        EXPECT_EQ(page.result(), http::status::ok) << path;
        EXPECT_EQ(page[http::field::content_type], type) << path;
        EXPECT_EQ(page["Content-Security-Policy"], csp) << path;
        EXPECT_EQ(page.body(), platform::web::findEmbeddedFile(path)->bytes) << path;
        // Without this, an embedded file that is empty would pass the comparison above.
        EXPECT_FALSE(page.body().empty()) << path;
    }
    // Through an SSH tunnel the browser names the tunnel's port.
    EXPECT_EQ(ask(Request().at("localhost:8080")).result(), http::status::ok);
    // The name in Host has to be a loopback one, but its port need not be the one the server
    // listens on.
    EXPECT_EQ(ask(Request().at("[::1]:9")).result(), http::status::ok);
    // The browser that holds the session may open the link again; it gets
    // no new cookie.
    auto again = ask(Request().to("/?token=" + token));
    // It is the cookie sent along that makes the difference: the same link without it is refused
    // once the token is spent, as the next test checks.
    EXPECT_EQ(again.result(), http::status::see_other);
    EXPECT_EQ(again[http::field::location], "/");
    // A header that is absent reads as an empty string.
    EXPECT_EQ(again[http::field::set_cookie], "");
}

TEST_F(ServerTest, RefusesWhatTheOneBrowserDidNotAsk) {
    // Spends the token, which the "token again" case relies on, and gets the cookie that the other
    // cases send unless they are anonymous.
    logIn();
    beast::error_code error;
    auto live = goLive(error);  // held open: a second one is refused
    ASSERT_FALSE(error) << error.message();
    std::string ours = "http://" + ourHost;
    struct Case {
        const char* what;
        Request request;
        http::status status;
    };
    // The statuses also fix which check comes first: "/nothing" without the cookie is 403 and not
    // 404, so a stranger cannot learn which paths exist. "No Host" uses a blank because ask()
    // replaces an empty host with our own. The padding of 9000 is past 8 * 1024 = 8192.
    const Case cases[] = {
        {"no cookie", Request().anonymous(), http::status::forbidden},
        {"no cookie, a script", Request().to("/app.js").anonymous(), http::status::forbidden},
        {"no cookie, an unknown path", Request().to("/nothing").anonymous(), http::status::forbidden},
        {"a wrong token", Request().to("/?token=" + std::string(64, '0')).anonymous(), http::status::forbidden},
        {"the token again", Request().to("/?token=" + token).anonymous(), http::status::forbidden},
        {"a foreign Host (DNS rebinding)", Request().at("attacker.example"), http::status::forbidden},
        {"a Host that begins like ours", Request().at("127.0.0.1.attacker.example:" + std::to_string(port)),
         http::status::forbidden},
        {"no Host", Request().at(" "), http::status::forbidden},
        {"a foreign Origin", Request().live("http://attacker.example"), http::status::forbidden},
        {"an Origin of another port", Request().live("http://127.0.0.1:1"), http::status::forbidden},
        {"the live connection without the cookie", Request().live(ours).anonymous(), http::status::forbidden},
        {"a second live connection", Request().live(ours), http::status::conflict},
        {"a POST", Request().by(http::verb::post), http::status::method_not_allowed},
        {"a DELETE", Request().by(http::verb::delete_), http::status::method_not_allowed},
        {"an unknown path", Request().to("/secret.txt"), http::status::not_found},
        {"a header past 8 KiB", Request().padded(9000), http::status::request_header_fields_too_large},
    };
    for (const Case& c : cases) {
        auto response = ask(c.request);
        EXPECT_EQ(response.result(), c.status) << c.what;
        EXPECT_EQ(response[http::field::content_type], "text/plain; charset=utf-8") << c.what;
        EXPECT_FALSE(response.body().empty()) << c.what;
        // Refusals must carry the same protective headers as the pages, whichever check turned the
        // request down.
        EXPECT_EQ(response["Content-Security-Policy"], csp) << c.what;
        EXPECT_EQ(response["X-Content-Type-Options"], "nosniff") << c.what;
        EXPECT_EQ(response["Referrer-Policy"], "no-referrer") << c.what;
        EXPECT_EQ(response[http::field::cache_control], "no-store") << c.what;
    }
}

// A browser asks for the page, its script and its style over one connection.
TEST_F(ServerTest, OneConnectionCarriesRequestAfterRequest) {
    logIn();
    beast::tcp_stream stream(io);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    // The unknown path stands in the middle on purpose for the check: a 404 must leave the
    // connection open for the request after it.
    for (const char* path : {"/", "/app.js", "/nothing", "/app.css"}) {
        http::request<http::empty_body> request{http::verb::get, path, 11};
        request.set(http::field::host, ourHost);
        request.set(http::field::cookie, "kelvad_session=" + cookie);
        http::write(stream, request);
        // A new buffer for each answer loses nothing, because the next request is sent only after
        // the whole answer has been read.
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        EXPECT_EQ(response.result(), path == std::string("/nothing") ? http::status::not_found : http::status::ok)
            << path;
    }
}

// A body is never read: a POST that carries one is told its method is wrong.
TEST_F(ServerTest, APostWithABodyIsRefusedUnread) {
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    // Written by hand because ask() sends only empty bodies. There is no cookie here, yet 405 is
    // expected and not 403, so the method is judged before the session.
    std::string raw = "POST / HTTP/1.1\r\nHost: " + ourHost + "\r\nContent-Length: 5\r\n\r\nhello";
    asio::write(socket, asio::buffer(raw));
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    EXPECT_EQ(response.result(), http::status::method_not_allowed);
    EXPECT_EQ(response[http::field::allow], "GET");
}

TEST_F(ServerTest, TheLiveConnectionCarriesTextsBothWays) {
    logIn();
    beast::error_code error;
    auto live = goLive(error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(handshake["Content-Security-Policy"], csp);  // the upgrade's answer is a response too
    live->text(true);
    live->write(asio::buffer(std::string(R"({"key":"Enter"})")));
    // Compares the whole list, so "connected" has to come before the text, and exactly once.
    EXPECT_EQ(recorder.waitFor(2), (std::vector<std::string>{"connected", R"(received {"key":"Enter"})"}));

    // Both texts are sent before either is read; they must arrive in order and as two messages,
    // not joined.
    for (const char* text : {"first", "second"}) server->send(text);
    for (const char* text : {"first", "second"}) {
        beast::flat_buffer buffer;
        live->read(buffer);
        EXPECT_EQ(beast::buffers_to_string(buffer.data()), text);
    }
    live->close(websocket::close_code::normal);
    // Waiting here also matters for the reload below: while one live connection is held, another
    // is answered with 409.
    EXPECT_EQ(recorder.waitFor(3).back(), "disconnected");

    // A reload of the page opens a new one, and the server sends to it.
    auto again = goLive(error);
    ASSERT_FALSE(error) << error.message();
    server->send("third");
    beast::flat_buffer buffer;
    again->read(buffer);
    EXPECT_EQ(beast::buffers_to_string(buffer.data()), "third");
}

TEST_F(ServerTest, AMessagePast64KiBEndsTheLiveConnection) {
    logIn();
    beast::error_code error;
    auto live = goLive(error);
    ASSERT_FALSE(error) << error.message();
    // 65 * 1024 = 66560 bytes, just past the limit of 65536. The server may hang up during the
    // write, so its error is not checked; the read below overwrites it and must fail.
    live->write(asio::buffer(std::string(65 * 1024, 'x')), error);
    beast::flat_buffer buffer;
    live->read(buffer, error);
    EXPECT_TRUE(error);
    // No "received" entry: the oversized text must not reach the listener, not even in part.
    EXPECT_EQ(recorder.waitFor(2), (std::vector<std::string>{"connected", "disconnected"}));
}

TEST_F(ServerTest, CloseSendsWhatIsQueuedThenStopsListening) {
    logIn();
    beast::error_code error;
    auto live = goLive(error);
    ASSERT_FALSE(error) << error.message();
    recorder.waitFor(1);
    // The client reads on a thread of its own: close() waits for the page's
    // answer to its close frame.
    std::vector<std::string> got;
    std::thread page([&] {
        for (;;) {
            beast::flat_buffer buffer;
            beast::error_code readError;
            live->read(buffer, readError);
            if (readError) {
                // Beast reports `closed` only after a proper close handshake; a dropped connection
                // would put its own message in the list and fail the comparison.
                got.push_back(readError == websocket::error::closed ? "closed" : readError.message());
                return;
            }
            got.push_back(beast::buffers_to_string(buffer.data()));
        }
    });
    server->send("last words");
    server->close();
    // Only the page's thread touches `got` until this join, so it needs no lock.
    page.join();
    EXPECT_EQ(got, (std::vector<std::string>{"last words", "closed"}));
    EXPECT_EQ(recorder.waitFor(2).back(), "disconnected");

    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)), error);
    EXPECT_TRUE(error);  // no one listens any more
}

TEST(ServerListen, RefusesAnAddressThatIsNotLoopbackOrIsTaken) {
    Recorder recorder;
    std::string error;
    auto first = Server::listen("127.0.0.1:0", recorder, error);
    ASSERT_TRUE(first);
    std::string taken = first->url().substr(7, first->url().find('/', 7) - 7);
    for (const std::string& address :
         std::vector<std::string>{"0.0.0.0:0", "192.168.1.20:8080", "[::]:0", "example.com:80", "127.0.0.1",
                                  "127.0.0.1:65536", "127.0.0.1:http", "[::1", "", taken}) {
        // Cleared so that a message left by the previous address cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(Server::listen(address, recorder, error)) << address;
        EXPECT_FALSE(error.empty()) << address;
        EXPECT_EQ(error.find('\n'), std::string::npos) << address;
    }
}

TEST(ServerListen, ReadsEachLoopbackForm) {
    struct Case {
        const char* text;
        const char* ip;
        std::uint16_t port;
        const char* urlHost;
    };
    for (auto c : {Case{"127.0.0.1:8080", "127.0.0.1", 8080, "127.0.0.1"},
                   Case{"127.0.0.2:0", "127.0.0.2", 0, "127.0.0.2"}, Case{"localhost:80", "127.0.0.1", 80, "127.0.0.1"},
                   Case{"LocalHost:80", "127.0.0.1", 80, "127.0.0.1"}, Case{"[::1]:9000", "::1", 9000, "[::1]"}}) {
        std::string error;
        auto address = platform::web::parseListenAddress(c.text, error);
        // Fatal, because the lines below dereference the address.
        ASSERT_TRUE(address) << c.text << ": " << error;
        EXPECT_EQ(address->ip, c.ip) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
        EXPECT_EQ(address->urlHost, c.urlHost) << c.text;
    }
}

}  // namespace
