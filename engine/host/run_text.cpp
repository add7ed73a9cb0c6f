#include "engine/host/run_text.h"

#include <cstring>

#if defined(TARVO_HAVE_ZLIB)
#include <zlib.h>
#endif

namespace engine {

namespace {

/// The largest payload a reader inflates: far more than an hour of taps
/// takes, so a small text that inflates to megabytes is refused early.
constexpr size_t kMaxPayloadBytes = 256 * 1024;
constexpr int kMaxFrameSide = 16384;
constexpr int kMaxHero = 255;
constexpr size_t kMaxVersionBytes = 32;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

void putNumber(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

/// Reads numbers off the payload; any fault (a number past the end, one
/// over 63 bits) sticks, so the caller checks once at the end.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    uint64_t number() {
        uint64_t value = 0;
        for (int shift = 0; shift < 63; shift += 7) {
            if (pos_ >= bytes_.size()) return fail();
            const auto byte = static_cast<unsigned char>(bytes_[pos_++]);
            value |= static_cast<uint64_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0) return value;
        }
        return fail();
    }
    std::string text(size_t length) {
        if (failed_ || length > bytes_.size() - pos_) {
            fail();
            return {};
        }
        std::string out = bytes_.substr(pos_, length);
        pos_ += length;
        return out;
    }
    bool failed() const { return failed_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    uint64_t fail() {
        failed_ = true;
        return 0;
    }
    const std::string& bytes_;
    size_t pos_ = 0;
    bool failed_ = false;
};

void appendBase64Url(const std::string& bytes, std::string& out) {
    out.reserve(out.size() + (bytes.size() * 4 + 2) / 3);
    uint32_t bits = 0;
    int count = 0;
    for (unsigned char byte : bytes) {
        bits = (bits << 8) | byte;
        count += 8;
        while (count >= 6) {
            count -= 6;
            out.push_back(kAlphabet[(bits >> count) & 0x3f]);
        }
    }
    if (count > 0) out.push_back(kAlphabet[(bits << (6 - count)) & 0x3f]);
}

bool fromBase64Url(const std::string& text, std::string& bytes) {
    bytes.clear();
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const char* at = c != '\0' ? std::strchr(kAlphabet, c) : nullptr;
        if (at == nullptr) return false;
        bits = (bits << 6) | static_cast<uint32_t>(at - kAlphabet);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<char>((bits >> count) & 0xff));
        }
    }
    // Leftover bits are padding of the last byte: fewer than a byte, all zero.
    return count < 6 && (bits & ((1u << count) - 1)) == 0;
}

RunError inflateRaw(const std::string& bytes, std::string& out) {
#if defined(TARVO_HAVE_ZLIB)
    constexpr int kRawDeflateBits = -15;
    z_stream stream{};
    if (inflateInit2(&stream, kRawDeflateBits) != Z_OK) return RunError::Damaged;
    out.assign(kMaxPayloadBytes + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    const size_t produced = stream.total_out;
    const bool allInput = stream.avail_in == 0;
    inflateEnd(&stream);
    if (produced > kMaxPayloadBytes) return RunError::Oversized;
    if (status != Z_STREAM_END || !allInput) return RunError::Damaged;
    out.resize(produced);
    return RunError::None;
#else
    (void)bytes;
    (void)out;
    (void)kMaxPayloadBytes;
    return RunError::Damaged;
#endif
}

}  // namespace

// Raw deflate (no zlib header), which the browser's DecompressionStream
// reads as "deflate-raw" too. The compressor's state is made once and reset
// for each run: a reset state compresses exactly as a new one does. A build
// without zlib makes no run and reads none.
struct RunEncoder::Deflater {
#if defined(TARVO_HAVE_ZLIB)
    z_stream stream{};
    bool ready = false;
    Deflater() {
        constexpr int kRawDeflateBits = -15;
        ready = deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kRawDeflateBits, 9, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater() {
        if (ready) deflateEnd(&stream);
    }
    bool pack(const std::string& bytes, std::string& out) {
        if (!ready || deflateReset(&stream) != Z_OK) return false;
        out.resize(deflateBound(&stream, static_cast<uLong>(bytes.size())));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
        stream.avail_out = static_cast<uInt>(out.size());
        const int status = deflate(&stream, Z_FINISH);
        out.resize(stream.total_out);
        return status == Z_STREAM_END;
    }
#else
    bool pack(const std::string&, std::string&) {
        return false;
    }
#endif
};

RunEncoder::RunEncoder() : deflater_(std::make_unique<Deflater>()) {}

RunEncoder::~RunEncoder() = default;

void RunEncoder::reserve(size_t events) {
    // An event takes at most 10 bytes of payload, and usually one or two.
    const size_t payload = 64 + events * 2;
    if (payload_.capacity() < payload) payload_.reserve(payload);
    if (packed_.capacity() < payload + 64) packed_.reserve(payload + 64);
    if (text_.capacity() < kMaxRunTextBytes) text_.reserve(kMaxRunTextBytes);
}

const std::string& RunEncoder::encode(const RoundRun& run) {
    payload_.clear();
    putNumber(payload_, run.version.size());
    payload_ += run.version;
    putNumber(payload_, run.seed);
    putNumber(payload_, static_cast<uint64_t>(run.width));
    putNumber(payload_, static_cast<uint64_t>(run.height));
    putNumber(payload_, static_cast<uint64_t>(run.hero));
    putNumber(payload_, static_cast<uint64_t>(run.readyFrames));
    putNumber(payload_, run.events.size());
    int64_t previous = 0;
    for (const RunEvent& event : run.events) {
        putNumber(payload_, static_cast<uint64_t>(event.frame - previous) << 2 | static_cast<uint64_t>(event.action));
        previous = event.frame;
    }
    putNumber(payload_, static_cast<uint64_t>(run.lastFrame - previous));
    text_.clear();
    if (!deflater_->pack(payload_, packed_) || packed_.empty()) return text_;
    text_ += kRunTextPrefix;
    appendBase64Url(packed_, text_);
    return text_;
}

std::string encodeRun(const RoundRun& run) {
    RunEncoder encoder;
    encoder.reserve(run.events.size());
    return encoder.encode(run);
}

RunError decodeRun(const std::string& input, const std::string& version, RoundRun& run) {
    std::string text = input;
    const size_t fragment = text.find(kRunFragmentKey);
    if (fragment != std::string::npos) text = text.substr(fragment + std::strlen(kRunFragmentKey));
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    if (text.size() > kMaxRunTextBytes) return RunError::Oversized;
    // "R" and a digit name the format; a later format is another version's.
    if (text.size() >= 3 && text[0] == 'R' && text[1] >= '0' && text[1] <= '9' &&
        text.compare(0, std::strlen(kRunTextPrefix), kRunTextPrefix) != 0)
        return RunError::OtherVersion;
    if (text.compare(0, std::strlen(kRunTextPrefix), kRunTextPrefix) != 0) return RunError::Damaged;

    std::string packed;
    if (!fromBase64Url(text.substr(std::strlen(kRunTextPrefix)), packed) || packed.empty()) return RunError::Damaged;
    std::string payload;
    const RunError inflated = inflateRaw(packed, payload);
    if (inflated != RunError::None) return inflated;

    Reader in(payload);
    const uint64_t versionLength = in.number();
    if (in.failed() || versionLength > kMaxVersionBytes) return RunError::Damaged;
    run = RoundRun();
    run.version = in.text(static_cast<size_t>(versionLength));
    const uint64_t seed = in.number();
    const uint64_t width = in.number();
    const uint64_t height = in.number();
    const uint64_t hero = in.number();
    const uint64_t ready = in.number();
    const uint64_t count = in.number();
    if (in.failed() || seed > UINT32_MAX || width == 0 || height == 0 || width > kMaxFrameSide ||
        height > kMaxFrameSide || hero > kMaxHero || count > payload.size())
        return RunError::Damaged;
    if (run.version != version) return RunError::OtherVersion;
    if (ready > static_cast<uint64_t>(kMaxRunFrames)) return RunError::Oversized;
    run.seed = static_cast<uint32_t>(seed);
    run.width = static_cast<int>(width);
    run.height = static_cast<int>(height);
    run.hero = static_cast<int>(hero);
    run.readyFrames = static_cast<int64_t>(ready);
    run.events.reserve(static_cast<size_t>(count));
    int64_t frame = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t packedEvent = in.number();
        if (in.failed()) return RunError::Damaged;
        const uint64_t delta = packedEvent >> 2;
        if (delta > static_cast<uint64_t>(kMaxRunFrames - frame)) return RunError::Oversized;
        frame += static_cast<int64_t>(delta);
        run.events.push_back({frame, static_cast<RunAction>(packedEvent & 3)});
    }
    const uint64_t tail = in.number();
    if (in.failed() || !in.atEnd()) return RunError::Damaged;
    if (tail > static_cast<uint64_t>(kMaxRunFrames - frame)) return RunError::Oversized;
    run.lastFrame = frame + static_cast<int64_t>(tail);
    return RunError::None;
}

const char* runErrorMessage(RunError error) {
    switch (error) {
        case RunError::None:
            return "";
        case RunError::OtherVersion:
            return "This run was played on another version of the game.";
        case RunError::Oversized:
            return "This run is too long to watch.";
        case RunError::Damaged:
            break;
    }
    return "This run is damaged and cannot be watched.";
}

std::string runLink(const std::string& base, const std::string& runText) {
    if (base.empty() || runText.empty()) return {};
    std::string link = base;
    const size_t hash = link.find('#');
    if (hash != std::string::npos) link.resize(hash);
    // "…/#run=" whether or not the address ends in a slash.
    if (link.empty() || link.back() != '/') link += '/';
    return link + kRunFragmentKey + runText;
}

}  // namespace engine
