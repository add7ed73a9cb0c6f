// A second start of the game shows the player the first one: the second
// copy, refused by the data folder's lock, leaves a request file in that
// folder, and the first copy's window host, which looks for it a few times
// a second, raises its window and removes the file to say it did.
#pragma once

#include <chrono>
#include <string>

namespace engine {

/// The first copy's side: asked once per frame. Main thread only.
class RaiseRequests {
public:
    /// Requests for the copy that holds `folder`'s lock.
    explicit RaiseRequests(std::string folder);

    /// True when a request came since the last call that looked; the
    /// request is then removed, which tells the asker it was seen. The disk
    /// is looked at once per `kSecondsBetweenLooks` at most, however often
    /// it is called (every frame, or every wait of a window in the
    /// background).
    bool takeRequest();

    /// The second copy's side: asks the copy that holds `folder` to show
    /// itself and waits up to `waitSeconds` for it to answer. True when it
    /// did; false when no copy took the request in time (it may not have a
    /// window, as a headless run), or the request could not be written.
    static bool ask(const std::string& folder, double waitSeconds);

    /// The request's file name inside the folder.
    static constexpr const char* kFileName = "raise.request";
    static constexpr double kSecondsBetweenLooks = 0.2;

private:
    std::string path_;
    std::chrono::steady_clock::time_point nextLook_;
};

}  // namespace engine
