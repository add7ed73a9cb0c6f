// The --record file: lines written as they happen, flushed on every line so
// that a run that ends abruptly still leaves what was played. And the kept
// runs, written off the main thread.
#include "engine/host/recorder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/core/log.h"
#include "engine/host/host.h"

namespace engine {

InputRecorder::~InputRecorder() {
    close();
}

bool InputRecorder::open(const std::string& path, const std::string& header) {
    close();
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) {
        log(LogLevel::Error, "record", "cannot write \"%s\"; nothing is recorded", path.c_str());
        return false;
    }
    path_ = path;
    line("# " + header);
    return true;
}

std::string InputRecorder::number(float value) {
    // Nine significant digits always read back exactly; fewer usually do,
    // and plain digits (not "1e+03") read better.
    char text[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strchr(text, 'e') == nullptr && std::strtof(text, nullptr) == value) break;
    }
    return text;
}

void InputRecorder::line(const std::string& text) {
    if (file_ == nullptr) return;
    if (std::fputs(text.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF || std::fflush(file_) != 0) {
        log(LogLevel::Error, "record", "cannot write the recording \"%s\": %s; the run ends", path_.c_str(),
            std::strerror(errno));
        failed_ = true;
        std::fclose(file_);
        file_ = nullptr;
    }
}

void InputRecorder::flushPending() {
    if (!pendingDown_) return;
    const Pending down = *pendingDown_;
    pendingDown_.reset();
    line(std::to_string(down.frame) + " down 0 " + number(down.at.x) + " " + number(down.at.y));
}

void InputRecorder::touchDown(int64_t frame, int id, Vec2 at) {
    flushPending();
    if (id == 0) {
        pendingDown_ = Pending{frame, at};
        return;
    }
    line(std::to_string(frame) + " down " + std::to_string(id) + " " + number(at.x) + " " + number(at.y));
}

void InputRecorder::touchMove(int64_t frame, int id, Vec2 at) {
    flushPending();
    line(std::to_string(frame) + " move " + std::to_string(id) + " " + number(at.x) + " " + number(at.y));
}

void InputRecorder::touchUp(int64_t frame, int id, Vec2 at) {
    if (id == 0 && pendingDown_ && pendingDown_->frame + 1 == frame && pendingDown_->at.x == at.x &&
        pendingDown_->at.y == at.y) {
        const Pending down = *pendingDown_;
        pendingDown_.reset();
        line(std::to_string(down.frame) + " tap " + number(at.x) + " " + number(at.y));
        return;
    }
    flushPending();
    line(std::to_string(frame) + " up " + std::to_string(id) + " " + number(at.x) + " " + number(at.y));
}

void InputRecorder::key(int64_t frame, KeyCode key, bool down) {
    if (key == KeyCode::Unknown) return;
    flushPending();
    line(std::to_string(frame) + (down ? " key down " : " key up ") + keyName(key));
}

void InputRecorder::focus(int64_t frame, bool gained) {
    flushPending();
    line(std::to_string(frame) + (gained ? " focus gained" : " focus lost"));
}

void InputRecorder::close(int64_t lastFrame) {
    if (file_ == nullptr) return;
    flushPending();
    if (lastFrame >= 0) line("# the run ended after " + std::to_string(lastFrame) + " frames");
    if (file_ != nullptr && std::fclose(file_) != 0)
        log(LogLevel::Error, "record", "cannot finish writing \"%s\"", path_.c_str());
    file_ = nullptr;
}

namespace {

// Copies `from` into `to` within the room `to` already has, where it does.
void copyRun(const RoundRun& from, RoundRun& to) {
    to.version.assign(from.version);
    to.seed = from.seed;
    to.width = from.width;
    to.height = from.height;
    to.hero = from.hero;
    to.readyFrames = from.readyFrames;
    to.events.assign(from.events.begin(), from.events.end());
    to.lastFrame = from.lastFrame;
}

}  // namespace

RunKeeper::RunKeeper(std::string path)
    : path_(std::move(path)), file_(path_), worker_([this](const RoundRun& run) { return write(run); }) {}

RunKeeper::~RunKeeper() = default;

void RunKeeper::prepare(size_t events) {
    const auto room = [&](RoundRun& waiting, RoundRun* idle) {
        if (waiting.events.capacity() < events) waiting.events.reserve(events);
        // The thread leaves the run it writes from, and its own buffers,
        // alone while it is not busy.
        if (idle == nullptr) return;
        if (idle->events.capacity() < events) idle->events.reserve(events);
        encoder_.reserve(events);
        if (line_.capacity() < kMaxRunTextBytes + 1) line_.reserve(kMaxRunTextBytes + 1);
    };
    if (kBuildHasThreads) {
        worker_.prepare(room);
    } else {
        worker_.reserve(room);
    }
}

void RunKeeper::keep(const RoundRun& run) {
    if (!kBuildHasThreads) {
        // The browser build has no thread to hand the run to.
        worker_.setLastOk(write(run));
        return;
    }
    worker_.submit([&run](RoundRun& waiting, RoundRun*) { copyRun(run, waiting); });
}

bool RunKeeper::flush() {
    return worker_.flush();
}

bool RunKeeper::write(const RoundRun& run) {
    const std::string& text = encoder_.encode(run);
    if (text.empty() || text.size() > kMaxRunTextBytes) return true;  // nothing to keep, nothing failed
    line_.assign(text);
    line_ += '\n';
    return file_.writeNow(line_);
}

}  // namespace engine
