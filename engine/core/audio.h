// Sound: preload, play returning an id, stop, pause and resume, volume per
// id, state. Long files stream (one at a time); short ones play as decoded
// chunks. Ids start at 0 and never repeat in a run; a stale id is harmless.
// Main thread only.
#pragma once

#include <string>

namespace engine {

enum class AudioState { Unknown, Playing, Paused };

class Audio {
public:
    virtual ~Audio() = default;
    /// Opens (and, for short files, decodes) `path` so a later play starts at
    /// once. A missing or broken file is logged once.
    virtual void preload(const std::string& path) = 0;
    /// Starts `path` at `volume` (0..1). Returns its id, or -1 if it cannot play.
    virtual int play(const std::string& path, bool loop, float volume) = 0;
    virtual void stop(int id) = 0;
    virtual void stopAll() = 0;
    virtual void pause(int id) = 0;
    virtual void resume(int id) = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    virtual void setVolume(int id, float volume) = 0;
    virtual float getVolume(int id) const = 0;
    /// Unknown once the sound has finished or been stopped.
    virtual AudioState getState(int id) const = 0;
};

}  // namespace engine
