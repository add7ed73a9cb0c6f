// One round of play as a short text that can travel in a link: the game's
// version, the round's seed, the frame size, the hero and what the player did
// from the tap that started the round to its game over. Watching the text
// plays the same round again, frame for frame.
//
// The text is "R1." followed by the URL-safe base64 (no padding) of a raw
// deflate stream. Inflated, the payload is a row of unsigned LEB128 numbers:
//   version length, version bytes, seed, width, height, hero,
//   ready frames (from the round's screen going live to the starting tap),
//   event count, each event as (frames since the previous event << 2 | action),
//   frames from the last event to the game over.
// Frames count from the starting tap. Plain values and free functions: any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// What the player did on one frame of a round.
enum class RunAction : uint8_t { Turn = 0, Jump = 1, Pause = 2, Resume = 3 };

struct RunEvent {
    int64_t frame = 0;  // frames since the starting tap
    RunAction action = RunAction::Jump;
};

struct RoundRun {
    std::string version;  // the game's version that played it
    uint32_t seed = 0;    // the round's random numbers start from it
    int width = 0;        // the frame size in pixels
    int height = 0;
    int hero = 0;
    int64_t readyFrames = 0;       // frames from the round going live to the starting tap
    std::vector<RunEvent> events;  // in frame order
    int64_t lastFrame = 0;         // the game over, counted like the events
};

enum class RunError { None, Damaged, OtherVersion, Oversized };

/// The longest text a reader takes; a 5-minute round needs about 4 KB.
constexpr size_t kMaxRunTextBytes = 16 * 1024;
/// The longest round a run may hold: an hour at 60 frames a second.
constexpr int64_t kMaxRunFrames = 60 * 60 * 60;
/// What a run's text begins with: the format's name and version.
constexpr const char* kRunTextPrefix = "R1.";
/// The fragment key of a link that carries a run ("…/#run=TEXT").
constexpr const char* kRunFragmentKey = "#run=";

/// The run as text. Empty when this build cannot compress.
std::string encodeRun(const RoundRun& run);

/// Encodes runs as encodeRun does, into buffers of its own that are kept
/// from run to run along with the compressor's state: once its buffers have
/// room (reserve, or a longer run before), encoding allocates nothing. One
/// thread at a time.
class RunEncoder {
public:
    RunEncoder();
    ~RunEncoder();
    RunEncoder(const RunEncoder&) = delete;
    RunEncoder& operator=(const RunEncoder&) = delete;

    /// Makes the room a run of `events` events needs now.
    void reserve(size_t events);
    /// The run's text (empty when this build cannot compress), valid until
    /// the next call.
    const std::string& encode(const RoundRun& run);

private:
    struct Deflater;
    std::unique_ptr<Deflater> deflater_;
    std::string payload_;
    std::string packed_;
    std::string text_;
};

/// Reads a run's text, bare or inside a link ("…#run=TEXT"; surrounding
/// white space is ignored). `version` is this game's: a run of any other
/// version, or of another format, is OtherVersion. Never throws; on an
/// error `run` is left unspecified.
RunError decodeRun(const std::string& text, const std::string& version, RoundRun& run);

/// The one line a player sees when a run cannot be watched.
const char* runErrorMessage(RunError error);

/// `base` (the browser build's address) with the run in its fragment.
std::string runLink(const std::string& base, const std::string& runText);

}  // namespace engine
