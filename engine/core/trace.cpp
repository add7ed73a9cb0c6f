#include "engine/core/trace.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

Trace::~Trace() {
    if (file_ != nullptr) std::fclose(file_);
}

bool Trace::open(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    if (file_ != nullptr) std::fclose(file_);
    file_ = f;
    failedErrno_ = 0;
    return true;
}

void Trace::write(std::string_view kind, std::initializer_list<std::string_view> fields) {
    if (!enabled()) return;
    // One buffer for every line: it grows to the longest and stays.
    char frame[24];
    std::snprintf(frame, sizeof frame, "%llu", static_cast<unsigned long long>(frame_));
    line_.assign(frame);
    line_ += ' ';
    line_ += kind;
    for (std::string_view field : fields) {
        line_ += ' ';
        line_ += field;
    }
    if (file_ != nullptr) {
        // Flushed per line so a crash still leaves everything up to it. A
        // trace with a hole in it would mislead: one failed line ends it.
        const bool written = std::fwrite(line_.data(), 1, line_.size(), file_) == line_.size() &&
                             std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
        if (!written) {
            failedErrno_ = errno != 0 ? errno : EIO;
            std::fclose(file_);
            file_ = nullptr;
        }
    }
    if (capture_) lines_.push_back(line_);
}

std::string Trace::quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

std::string Trace::number(double value) {
    // JSON has no NaN or infinity.
    if (!std::isfinite(value)) return "null";
    char buf[40];
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", value == 0.0 ? 0.0 : value);
        return buf;
    }
    // Most numbers here are floats (volumes, positions): print the shortest
    // text that reads back as the same float, so 0.3f is "0.3", not
    // "0.300000012". Other doubles get the shortest text that reads back.
    const bool isFloat = static_cast<double>(static_cast<float>(value)) == value;
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        const double back = std::strtod(buf, nullptr);
        if (isFloat ? static_cast<float>(back) == static_cast<float>(value) : back == value) break;
    }
    return buf;
}

}  // namespace engine
