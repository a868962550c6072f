// The front end the browser shows: the desktop sent to the page as a scene
// of widgets (scene_json.h), and what the page sends of the user's keys and
// clicks taken as input (page_events.h). It runs on the program's thread;
// the server that carries the page's connection calls its listener side
// on its own.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "platform/ui/front_end.h"
#include "platform/ui/scene.h"
#include "platform/web/channel.h"
#include "platform/web/scene_json.h"

namespace platform::web {

class WebFrontEnd : public platform::ui::FrontEnd, public ChannelListener {
public:
    explicit WebFrontEnd(Channel& channel) : channel_(channel) {}

    // The standard desktop: the page scales dialog units itself.
    int width() override { return 80; }
    int height() override { return 24; }
    void present(const platform::ui::Canvas& canvas) override;
    platform::ui::Input nextInput() override;

    void connected() override;
    void received(std::string text) override;
    void disconnected() override;

private:
    // An event of the page, or (empty) a wake-up that the page wants the
    // whole scene.
    std::string take();

    Channel& channel_;
    SceneChanges changes_;
    platform::ui::Scene shown_;               // the scene the page's events refer to
    std::deque<platform::ui::Input> inputs_;  // made from one page event, not yet handed over

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::string> events_;  // guarded by mutex_
    bool wantsAll_ = true;            // guarded by mutex_
};

}  // namespace platform::web
