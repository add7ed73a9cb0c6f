// A quiet start: the sound library's own probing of devices that are not
// there writes to standard error by itself; these lines are no problem of
// the player's, so a normal start keeps them out.
#pragma once

namespace engine {

/// Stops ALSA's library from printing its probing errors (SDL loads the
/// same library later, with the handler in place). Harmless where ALSA is
/// missing. Main thread, before the audio subsystem starts.
void quietSoundProbing();

}  // namespace engine
