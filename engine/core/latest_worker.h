// A thread of its own that does one job with the newest of a stream of whole
// values: a value handed in while another is worked on waits, and of those
// only the newest is worked on, since each one is whole (a file's next
// contents, say). The thread is woken once per value and never polls. The
// two values take turns (one waiting, one being worked on), so once their
// room is made a hand-over allocates nothing. Nothing is lost at the end:
// the destructor works on what waits before the thread ends. Internal to the
// engine's writers (the settings file, the kept runs).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

template <typename T>
class LatestWorker {
public:
    /// `work` runs on the thread, one value at a time, and says whether it
    /// succeeded.
    explicit LatestWorker(std::function<bool(const T&)> work) : work_(std::move(work)) {}
    /// Works on the value still waiting, then ends the thread.
    ~LatestWorker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    LatestWorker(const LatestWorker&) = delete;
    LatestWorker& operator=(const LatestWorker&) = delete;

    /// Hands in the next value: `fill(waiting, idle)` writes it into the
    /// waiting one, under the lock, and may make room in `idle`, the one the
    /// thread works on (null while it is busy with it); then the thread is
    /// woken (started the first time). One thread at a time hands values in.
    template <typename Fill>
    void submit(Fill&& fill) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            fill(waiting_, busy_ ? nullptr : &working_);
            hasWaiting_ = true;
            startLocked();
        }
        wake_.notify_one();
    }
    /// Lets `room(waiting, idle)` make the values' room, where `idle` is the
    /// one the thread works on, or null while it is busy with it; then
    /// starts the thread, so that a first hand-over pays for neither.
    template <typename Room>
    void prepare(Room&& room) {
        std::lock_guard<std::mutex> lock(mutex_);
        room(waiting_, busy_ ? nullptr : &working_);
        startLocked();
    }
    /// The same room, for an owner without threads, which does every job
    /// itself: no thread is started.
    template <typename Room>
    void reserve(Room&& room) {
        std::lock_guard<std::mutex> lock(mutex_);
        room(waiting_, busy_ ? nullptr : &working_);
    }
    /// Waits until every value handed in so far is worked on. False when the
    /// last job failed.
    bool flush() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return !hasWaiting_ && !busy_; });
        return lastOk_;
    }
    /// Records the outcome of a job its owner did itself, after a flush.
    void setLastOk(bool ok) {
        std::lock_guard<std::mutex> lock(mutex_);
        lastOk_ = ok;
    }

private:
    void startLocked() {
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return hasWaiting_ || stop_; });
            if (!hasWaiting_) return;  // stopping with nothing left
            std::swap(working_, waiting_);
            hasWaiting_ = false;
            busy_ = true;
            lock.unlock();
            const bool ok = work_(working_);
            lock.lock();
            busy_ = false;
            lastOk_ = ok;
            if (!hasWaiting_) idle_.notify_all();
        }
    }

    const std::function<bool(const T&)> work_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    T waiting_;  // the newest value not yet taken
    T working_;  // the one being worked on; the thread's alone while busy_
    bool hasWaiting_ = false;
    bool busy_ = false;
    bool stop_ = false;
    bool lastOk_ = true;
    std::thread thread_;
};

}  // namespace engine
