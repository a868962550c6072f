/*
 * Shares numbered pieces of work among threads through one atomic counter, next_: each thread, and
 * the caller's once it is in finish(), takes the next number until they run out. A piece that
 * throws leaves its exception in first_ and moves the counter to the end. finish() joins the
 * threads before it rethrows that exception.
 */
#include "platform/threads/pool.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace platform::threads {

namespace {

std::thread plainStart(std::function<void()> body) { return std::thread(std::move(body)); }

std::atomic<Starter> starter{plainStart};

}  // namespace

size_t most() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 16); }

std::thread start(std::function<void()> body) { return starter.load()(std::move(body)); }

Starter setStarter(Starter s) { return starter.exchange(s ? s : plainStart); }

void inPieces(size_t pieces, const std::function<void(size_t)>& work) {
    if (pieces <= 1) {
        if (pieces == 1) work(0);
        return;
    }
    // One thread fewer than the share, since finish() puts the caller to work too: 10 pieces with
    // most() at 4 start 3 threads.
    Crew crew(pieces, work, std::min(pieces, most()) - 1);
    crew.finish();
}

Crew::Crew(size_t pieces, std::function<void(size_t)> work)
    : Crew(pieces, std::move(work), std::min(pieces, most() - 1)) {}

Crew::Crew(size_t pieces, std::function<void(size_t)> work, size_t threads) : work_(std::move(work)), pieces_(pieces) {
    // Reserved first, so that push_back need not allocate while it holds a running thread, whose
    // destruction unjoined would end the program.
    threads_.reserve(threads);
    for (size_t t = 0; t < threads; ++t) {
        try {
            threads_.push_back(start([this] { run(); }));
        } catch (const std::system_error&) {
            // Its share falls to the threads that started, and to the caller.
        } catch (...) {
            keep(std::current_exception());
            break;
        }
    }
}

Crew::~Crew() {
    next_.store(pieces_);
    join();
}

void Crew::finish() {
    run();
    join();
    // Read without the mutex, as join() has already ended the threads that could write it.
    if (first_) std::rethrow_exception(std::exchange(first_, nullptr));
}

void Crew::run() {
    for (size_t i; (i = next_.fetch_add(1)) < pieces_;) {
        try {
            work_(i);
        } catch (...) {
            keep(std::current_exception());
        }
    }
}

void Crew::keep(std::exception_ptr e) {
    next_.store(pieces_);  // no piece begins after a failure
    std::lock_guard<std::mutex> lock(mutex_);
    if (!first_) first_ = std::move(e);
}

void Crew::join() {
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

}  // namespace platform::threads
