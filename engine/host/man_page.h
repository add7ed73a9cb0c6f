// The manual page, made at build time from the command line's option table
// (the same one --help prints) and the game's controls table, so the page
// names every option there is and no other.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/host/application.h"
#include "engine/host/command_line.h"

namespace engine {

/// The page from `templ`, whose lines "%%SYNOPSIS%%", "%%OPTIONS%%" and
/// "%%CONTROLS%%" become the synopsis and the options (each option's line
/// from the table, then its notes) and the controls. Other lines are kept.
std::string manPage(const std::string& templ, const std::vector<OptionDoc>& options,
                    const std::vector<ControlRow>& controls);

/// What the page says about some options beyond their one line, as roff,
/// by option name.
const std::vector<std::pair<std::string, std::string>>& optionNotes();

}  // namespace engine
