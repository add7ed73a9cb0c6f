// The back end's part of opening a web address: one file per back end
// (desktop/, web/), the one CMake builds for the target. Main thread only.
#pragma once

#include <string>

namespace engine {

/// Hands `url` (already checked: http or https, no spaces or control
/// characters) to `opener`, the desktop's opener program; the browser opens
/// it in a new tab instead. False, after a log line, when it cannot be handed
/// on.
bool handUrlToOpener(const std::string& opener, const std::string& url);

}  // namespace engine
