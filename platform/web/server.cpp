// The server's network, on one thread of its own: the acceptor, a session
// per HTTP connection, and the one live connection (a WebSocket at /live).
// Every check a request goes through is in HttpSession::answer, in order.
#include "platform/web/server.h"

#include <chrono>
#include <deque>
#include <future>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/web/embedded_files.h"
#include "platform/web/listen_address.h"
#include "platform/web/token.h"
#include <boost/asio.hpp>
#include <boost/beast.hpp>

namespace platform::web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

constexpr std::uint32_t headerLimit = 8 * 1024;
constexpr std::size_t messageLimit = 64 * 1024;
constexpr auto requestTimeout = std::chrono::seconds(30);
constexpr auto closeWait = std::chrono::seconds(3);
constexpr std::string_view cookieName = "kelvad_session";

class LiveSession;

std::string_view view(beast::string_view text) { return {text.data(), text.size()}; }
beast::string_view beastView(std::string_view text) { return {text.data(), text.size()}; }

// The headers every response carries, the WebSocket's handshake included:
// nothing but our own files runs, nothing frames the page, nothing is kept.
template <class Fields>
void secure(Fields& fields) {
    fields.set("Content-Security-Policy",
               "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
               "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
    fields.set("X-Content-Type-Options", "nosniff");
    fields.set("Referrer-Policy", "no-referrer");
    fields.set("Cache-Control", "no-store");
}

// The value of `name` in a query ("a=1&token=..."), or empty.
std::optional<std::string_view> queryValue(std::string_view query, std::string_view name) {
    while (!query.empty()) {
        auto end = query.find('&');
        auto pair = query.substr(0, end);
        if (pair.starts_with(name) && pair.substr(name.size()).starts_with('=')) return pair.substr(name.size() + 1);
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    }
    return std::nullopt;
}

// The session cookie's value in a Cookie header ("a=1; kelvad_session=..."), or empty.
std::string_view cookieValue(std::string_view header) {
    while (!header.empty()) {
        auto end = header.find(';');
        auto pair = header.substr(0, end);
        pair.remove_prefix(std::min(pair.find_first_not_of(' '), pair.size()));
        if (pair.starts_with(cookieName) && pair.substr(cookieName.size()).starts_with('='))
            return pair.substr(cookieName.size() + 1);
        header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    }
    return {};
}

}  // namespace

// What the sessions share; touched on the network's thread alone, but for
// the members set before it starts.
struct Server::Impl {
    Impl(ChannelListener& channelListener, ListenAddress where)
        : listener(channelListener), address(std::move(where)), token(randomToken()) {}

    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    ChannelListener& listener;
    ListenAddress address;
    std::string token;
    bool tokenUsed = false;
    std::string cookie;  // empty until the token is exchanged
    std::shared_ptr<LiveSession> live;
    bool closing = false;
    std::promise<void> closed;
    std::shared_future<void> closedFuture = closed.get_future().share();
    bool closedSignalled = false;
    std::thread thread;

    void accept();
    void startClose();
    void signalClosed() {
        if (closedSignalled) return;
        closedSignalled = true;
        closed.set_value();
    }
};

namespace {

// The live connection: texts from the page go to the listener, texts queued
// by send() go out one at a time, in order.
class LiveSession : public std::enable_shared_from_this<LiveSession> {
public:
    LiveSession(beast::tcp_stream&& stream, Server::Impl& server) : ws_(std::move(stream)), server_(server) {}

    void accept(http::request<http::empty_body> request) {
        beast::get_lowest_layer(ws_).expires_never();
        auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
        timeouts.idle_timeout = std::chrono::seconds(60);
        timeouts.keep_alive_pings = true;  // a page that stops answering pings is gone
        ws_.set_option(timeouts);
        ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& response) { secure(response); }));
        ws_.read_message_max(messageLimit);
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code error) { self->onAccept(error); });
    }

    void queue(std::string text) {
        if (shutting_) return;  // the page is told nothing after the close
        outgoing_.push_back(std::move(text));
        if (open_ && !writing_) write();
    }

    void closeAfterFlush() {
        if (open_ && !writing_) shut();
    }

private:
    void onAccept(beast::error_code error) {
        if (error) return end(false);
        open_ = true;
        server_.listener.connected();
        read();
        if (!writing_ && !outgoing_.empty()) write();
        if (server_.closing) closeAfterFlush();
    }

    void read() {
        ws_.async_read(incoming_,
                       [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRead(error); });
    }

    void onRead(beast::error_code error) {
        if (error) return end(true);
        if (ws_.got_text()) server_.listener.received(beast::buffers_to_string(incoming_.data()));
        incoming_.consume(incoming_.size());
        read();
    }

    void write() {
        writing_ = true;
        ws_.text(true);
        ws_.async_write(asio::buffer(outgoing_.front()),
                        [self = shared_from_this()](beast::error_code error, std::size_t) { self->onWrite(error); });
    }

    void onWrite(beast::error_code error) {
        writing_ = false;
        outgoing_.pop_front();
        // A failed write ends the connection; the pending read reports it.
        if (error) return beast::get_lowest_layer(ws_).socket().close();
        if (!outgoing_.empty()) return write();
        if (server_.closing) shut();
    }

    void shut() {
        if (shutting_) return;
        shutting_ = true;
        ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
    }

    // The connection is over: the next one may open.
    void end(bool wasOpen) {
        if (server_.live.get() != this) return;
        auto keep = std::move(server_.live);
        open_ = false;
        if (wasOpen) server_.listener.disconnected();
        if (server_.closing) server_.signalClosed();
    }

    websocket::stream<beast::tcp_stream> ws_;
    Server::Impl& server_;
    beast::flat_buffer incoming_;
    std::deque<std::string> outgoing_;
    bool open_ = false;
    bool writing_ = false;
    bool shutting_ = false;
};

using Response = http::response<http::string_body>;

// One HTTP connection: each request is checked, in order, against what the
// server lets through, and answered; /live hands the connection on.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket&& socket, Server::Impl& server) : stream_(std::move(socket)), server_(server) {}

    void read() {
        parser_.emplace();
        parser_->header_limit(headerLimit);
        parser_->body_limit(0);  // a GET has no body: nothing else is served
        stream_.expires_after(requestTimeout);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code error, std::size_t) { self->onHeader(error); });
    }

private:
    void onHeader(beast::error_code error) {
        if (error == http::error::header_limit) return fail(http::status::request_header_fields_too_large);
        // The header is whole when the body is refused: a POST is told its method is the fault.
        if (error == http::error::body_limit && parser_->get().method() != http::verb::get)
            return fail(http::status::method_not_allowed);
        if (error == http::error::body_limit) return fail(http::status::payload_too_large);
        if (error == http::error::end_of_stream || error == beast::error::timeout) return shutdown();
        if (error) return fail(http::status::bad_request);
        if (!parser_->is_done()) return fail(http::status::payload_too_large);
        answer(parser_->get());
    }

    void answer(const http::request<http::empty_body>& request) {
        std::string_view host = view(request[http::field::host]);
        if (!isLoopbackHost(host)) return refuse(http::status::forbidden, "This server answers to 127.0.0.1 alone.");
        if (request.method() != http::verb::get) return refuse(http::status::method_not_allowed, "Only GET.");
        std::string_view target = view(request.target());
        auto path = target.substr(0, target.find('?'));
        auto query = path.size() < target.size() ? target.substr(path.size() + 1) : std::string_view();
        if (auto token = queryValue(query, "token"); token && path == "/") {
            // The browser that holds the session opening the link again (a
            // tab closed and the link pasted anew) is let in as before.
            if (hasCookie(request)) return seeOther();
            return exchange(*token);
        }
        if (!hasCookie(request)) return refuse(http::status::forbidden, "Open the link the editor printed.");
        if (path == "/live") return goLive(request, host);
        serve(path);
    }

    bool hasCookie(const http::request<http::empty_body>& request) const {
        return !server_.cookie.empty() && sameSecret(cookieValue(view(request[http::field::cookie])), server_.cookie);
    }

    // The token lets in the first browser that brings it, and no other.
    void exchange(std::string_view token) {
        if (server_.tokenUsed || !sameSecret(token, server_.token))
            return refuse(
                http::status::forbidden,
                "This link was used already by another browser, or is wrong: start the editor again for a new one.");
        server_.tokenUsed = true;
        server_.cookie = randomToken();
        seeOther(std::string(cookieName) + "=" + server_.cookie + "; HttpOnly; SameSite=Strict; Path=/");
    }

    // To the page without the token in its address, setting `cookie` when given.
    void seeOther(const std::string& cookie = {}) {
        Response response = make(http::status::see_other, "");
        response.set(http::field::location, "/");
        if (!cookie.empty()) response.set(http::field::set_cookie, cookie);
        send(std::move(response));
    }

    // A page of another origin may open a WebSocket to us with our cookie:
    // its Origin tells it apart.
    void goLive(const http::request<http::empty_body>& request, std::string_view host) {
        if (!websocket::is_upgrade(request)) return refuse(http::status::bad_request, "/live takes a WebSocket.");
        if (view(request[http::field::origin]) != "http://" + std::string(host))
            return refuse(http::status::forbidden, "The live connection is for the editor's own page.");
        if (server_.live || server_.closing) return refuse(http::status::conflict, "The sheet is open elsewhere.");
        server_.live = std::make_shared<LiveSession>(std::move(stream_), server_);
        server_.live->accept(parser_->release());
    }

    void serve(std::string_view path) {
        const EmbeddedFile* file = findEmbeddedFile(path);
        if (!file) return refuse(http::status::not_found, "Not found.");
        Response response = make(http::status::ok, std::string(file->bytes));
        response.set(http::field::content_type, beastView(contentTypeOf(file->path)));
        send(std::move(response));
    }

    Response make(http::status status, std::string body) {
        Response response{status, parser_ ? parser_->get().version() : 11};
        secure(response);
        response.body() = std::move(body);
        response.keep_alive(parser_ && parser_->is_done() && parser_->get().keep_alive());
        response.prepare_payload();
        return response;
    }

    void refuse(http::status status, std::string_view why) {
        Response response = make(status, std::string(why) + "\n");
        response.set(http::field::content_type, "text/plain; charset=utf-8");
        if (status == http::status::method_not_allowed) response.set(http::field::allow, "GET");
        send(std::move(response));
    }

    // A request that could not be read whole: answered, then the connection closes.
    void fail(http::status status) {
        parser_.reset();
        refuse(status, std::string(obsolete_reason(status)));
    }

    void send(Response response) {
        response_ = std::move(response);
        http::async_write(stream_, response_,
                          [self = shared_from_this()](beast::error_code error, std::size_t) { self->onWrite(error); });
    }

    void onWrite(beast::error_code error) {
        if (error || !response_.keep_alive()) return shutdown();
        read();
    }

    void shutdown() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    }

    beast::tcp_stream stream_;
    Server::Impl& server_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::empty_body>> parser_;
    Response response_;
};

}  // namespace

void Server::Impl::accept() {
    acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
        if (!acceptor.is_open()) return;  // closed: listening is over
        // A failed accept (out of descriptors) drops that one connection, not the server.
        if (!error) std::make_shared<HttpSession>(std::move(socket), *this)->read();
        accept();
    });
}

void Server::Impl::startClose() {
    closing = true;
    beast::error_code ignored;
    acceptor.close(ignored);
    if (live) return live->closeAfterFlush();
    signalClosed();
}

std::unique_ptr<Server> Server::listen(const std::string& address, ChannelListener& listener, std::string& error) {
    auto where = parseListenAddress(address, error);
    if (!where) return nullptr;
    auto impl = std::make_unique<Impl>(listener, *where);
    beast::error_code failure;
    tcp::endpoint endpoint(asio::ip::make_address(where->ip), where->port);
    impl->acceptor.open(endpoint.protocol(), failure);
    if (!failure) impl->acceptor.bind(endpoint, failure);
    if (!failure) impl->acceptor.listen(asio::socket_base::max_listen_connections, failure);
    if (failure) {
        error = "cannot listen on " + address + ": " + failure.message();
        return nullptr;
    }
    impl->address.port = impl->acceptor.local_endpoint().port();
    impl->accept();
    impl->thread = std::thread([io = &impl->io] { io->run(); });
    return std::unique_ptr<Server>(new Server(std::move(impl)));
}

Server::Server(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Server::~Server() {
    impl_->io.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::string Server::url() const {
    return "http://" + impl_->address.urlHost + ":" + std::to_string(impl_->address.port) + "/?token=" + impl_->token;
}

void Server::send(std::string text) {
    asio::post(impl_->io, [impl = impl_.get(), text = std::move(text)]() mutable {
        if (impl->live) impl->live->queue(std::move(text));
    });
}

void Server::close() {
    asio::post(impl_->io, [impl = impl_.get()] {
        if (!impl->closing) impl->startClose();
    });
    if (impl_->io.get_executor().running_in_this_thread()) return;
    impl_->closedFuture.wait_for(closeWait);
}

}  // namespace platform::web
