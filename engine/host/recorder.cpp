// The --record file: lines written as they happen, flushed on every line so
// that a run that ends abruptly still leaves what was played.
#include "engine/host/recorder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"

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

}  // namespace engine
