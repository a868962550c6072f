// The one pool the platform's threads come from: work cut into pieces,
// run at once on as many threads as one policy allows, the caller's thread
// taking part. A thread the system cannot start costs only time: its share
// is run by the threads that did start, the caller's among them.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::threads {

// How many threads a job is shared among, the caller's among them: one for each processor, at most 16.
size_t most();

// Runs work(0) .. work(pieces - 1) on up to most() threads, the caller's
// among them, and returns when every piece has ended. The first exception
// a piece throws is thrown here, after the other threads have ended; the
// pieces not begun by then are not run.
void inPieces(size_t pieces, const std::function<void(size_t)>& work);

// Pieces begun on threads of their own while the caller goes on with work
// of its own, for work that finishes with the caller's.
class Crew {
public:
    // Starts a thread for each piece, as many as the policy allows beside
    // the caller's; the caller runs any piece left over in finish().
    Crew(size_t pieces, std::function<void(size_t)> work);
    // Runs the pieces no thread has taken, waits for the threads, and
    // throws the first exception a piece threw.
    void finish();
    // Lets the pieces not begun go, and waits for the others.
    ~Crew();
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

private:
    friend void inPieces(size_t pieces, const std::function<void(size_t)>& work);
    Crew(size_t pieces, std::function<void(size_t)> work, size_t threads);
    void run();
    void keep(std::exception_ptr e);
    void join();

    std::function<void(size_t)> work_;
    const size_t pieces_;
    std::atomic<size_t> next_{0};  // the next piece to begin
    std::mutex mutex_;
    std::exception_ptr first_;  // the first a piece threw
    std::vector<std::thread> threads_;
};

// Starts a thread running `body`, as the pool starts each of its own;
// std::system_error when the system cannot start one. For a thread that
// lives apart from any pieces.
std::thread start(std::function<void()> body);

// What every thread of the pool is started through. Tests set one that
// throws std::system_error, as when the system runs out of threads;
// nullptr sets the plain one back. Returns the one it replaced.
using Starter = std::thread (*)(std::function<void()> body);
Starter setStarter(Starter s);

}  // namespace platform::threads
