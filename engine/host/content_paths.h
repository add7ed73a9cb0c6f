// Where a run finds its content and keeps its data when the command line
// does not say.
#pragma once

#include <string>

namespace engine {

/// The content root: `given` (--assets) when not empty, else the first of
/// these that is a folder:
///   1. `installed` relative to the executable's folder (an installed copy,
///      for example bin/../share/NAME/assets);
///   2. "assets" beside the executable, then one folder above it (a build
///      folder inside the source tree);
///   3. the source tree's assets the build was made from (any build folder,
///      in or out of the source tree); returned even when it is gone.
/// Any thread.
std::string findContentRoot(const std::string& given, const std::string& installed);

/// `path` resolved against the folder that holds the running executable and
/// normalised; an absolute `path` stays as it is. Empty when `path` is empty
/// or the executable cannot be found. Any thread.
std::string besideExecutable(const std::string& path);

/// The user's home folder: $HOME when it is an absolute path, else the one
/// the user database names; empty when there is none. Any thread.
std::string homeFolder();

/// The writable folder of the game called `name`: $XDG_DATA_HOME/NAME when
/// that is an absolute path, else ~/.local/share/NAME with ~ from $HOME
/// (absolute) or, without one, the user's home folder in the user database.
/// Empty when there is no home folder at all: never a folder relative to
/// where the game was started. Any thread.
std::string defaultDataDir(const std::string& name);

}  // namespace engine
