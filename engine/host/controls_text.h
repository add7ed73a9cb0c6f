// The game's controls table as text: the closing lines of --help, the
// manual page's CONTROLS section and the README's Controls table are all
// made from the same rows (AppInfo::controls).
#pragma once

#include <string>
#include <vector>

#include "engine/host/application.h"

namespace engine {

/// Aligned columns for a terminal, one row a line, under a heading line.
std::string controlsText(const std::vector<ControlRow>& rows);
/// A Markdown table with a heading row.
std::string controlsMarkdown(const std::vector<ControlRow>& rows);
/// roff for a manual page: one tagged paragraph a row.
std::string controlsRoff(const std::vector<ControlRow>& rows);

/// `text` made safe for roff: backslashes and hyphens escaped, a line that
/// would start with a control character guarded.
std::string roffEscape(const std::string& text);

}  // namespace engine
