// Where a run finds its content and keeps its data when the command line
// does not say.
#pragma once

#include <string>

namespace engine {

/// The content root: `given` when not empty, else an "assets" folder beside
/// the executable or one above it (a build folder inside or beside the
/// source tree), else the source tree's assets the build was made from.
/// Any thread.
std::string findContentRoot(const std::string& given);

/// The writable folder of the game called `name`: $XDG_DATA_HOME/NAME when
/// that is an absolute path, else ~/.local/share/NAME, else ./.NAME. Any
/// thread.
std::string defaultDataDir(const std::string& name);

}  // namespace engine
