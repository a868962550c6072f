// platform/web/channel.h — the live connection to the page, as the front end sees it.
namespace platform::web {
class Channel {
public:
    virtual ~Channel() = default;
    // Sends one JSON text to the page's live connection, if one is open; callable from any thread.
    virtual void send(std::string text) = 0;
};
// What the page's side tells the front end; the server calls these on its own thread.
class ChannelListener {
public:
    virtual ~ChannelListener() = default;
    virtual void connected() = 0;                 // a live connection opened: the page wants the whole scene
    virtual void received(std::string text) = 0;  // one JSON text from the page
    virtual void disconnected() = 0;
};
}  // namespace platform::web
