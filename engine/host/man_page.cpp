#include "engine/host/man_page.h"

#include <sstream>

#include "engine/host/controls_text.h"

namespace engine {

const std::vector<std::pair<std::string, std::string>>& optionNotes() {
    static const std::vector<std::pair<std::string, std::string>> notes = {
        {"--headless",
         "Frames advance as fast as the CPU allows, and only the frames that a screenshot asks for are drawn."},
        {"--data-dir",
         "The default is\n.IR $XDG_DATA_HOME/tarvoleap ,\nor\n.IR ~/.local/share/tarvoleap .\n"
         "One copy of the game runs on a data folder at a time: a second start on it brings the running copy's\n"
         "window to the front, or says in a box that the game is already running."},
        {"--assets",
         "The folder that holds the pictures, the font and the sounds.\n"
         "Without this option the game takes the first of: an installed copy's content root relative to the\n"
         "folder of the executable;\n.I assets\nbeside the executable, then one folder above it; the source tree's\n"
         ".I assets\nthat the build was made from.\nThe Java part's jar is found the same way."},
        {"--frame-size",
         "640x1136 headless; in a window the remembered window's size, else a comfortable share of the\n"
         "screen's usable height. A window larger than the screen is shown smaller.\n"
         "The design height is always 1136; the width follows the aspect ratio."},
        {"--frames", "A headless run without it ends after its last input event, screenshot and node dump."},
        {"--input",
         "Read once at start; one event a line:\n"
         ".RI \\(lq FRAME \" tap \" \"X Y\" \\(rq,\n"
         ".RI \\(lq FRAME \" down\" | move | \"up ID X Y\" \\(rq,\n"
         ".RI \\(lq FRAME \" back\" \\(rq,\n"
         ".RI \\(lq FRAME \" key down\" | \"up NAME\" \\(rq\n"
         "(a key or controller button:\n.BR back ,\n.BR enter ,\n.BR space ,\n.BR left ,\n.BR right ,\n.BR up ,\n"
         ".BR down ,\n.B a\nto\n.BR z ,\n.BR pad\\-a ,\n.BR pad\\-x ,\n.BR pad\\-y ,\n.BR pad\\-start ,\n"
         ".BR other ,\n.BR pad\\-other )\nor\n.RI \\(lq FRAME \" focus lost\" | gained \\(rq,\n"
         "in design units with the origin at the bottom left."},
        {"--trace",
         "Scene changes, settings writes, music and sounds, Java calls, message boxes, opened links and\n"
         "downloads, one a line, each with the frame it happened in."},
        {"--record", "Its first line names the seed and frame size to replay it with\n.BR \\-\\-headless ."},
        {"--ad-configure-url", "The default addresses are build settings; a plain build has none."},
        {"--ca-bundle", "For a test server of one's own."},
    };
    return notes;
}

namespace {

std::string synopsis(const std::vector<OptionDoc>& options) {
    std::string out = ".SY tarvoleap\n";
    for (const OptionDoc& o : options) {
        if (o.name == "--help" || o.name == "--version") continue;
        out += ".OP " + roffEscape(o.name);
        if (!o.valueName.empty()) out += " " + roffEscape(o.valueName);
        out += "\n";
    }
    out += ".YS\n.SY tarvoleap\n.B \\-\\-help\n.YS\n.SY tarvoleap\n.B \\-\\-version\n.YS\n";
    return out;
}

std::string optionList(const std::vector<OptionDoc>& options) {
    std::string out;
    for (const OptionDoc& o : options) {
        out += ".TP\n";
        if (o.valueName.empty()) {
            out += ".B " + roffEscape(o.name) + "\n";
        } else {
            out += ".BI " + roffEscape(o.name) + " \" " + roffEscape(o.valueName) + "\"\n";
        }
        std::string help = roffEscape(o.help);
        if (!help.empty() && help.back() != '.') help += ".";
        out += help + "\n";
        for (const auto& note : optionNotes()) {
            if (note.first == o.name) out += note.second + "\n";
        }
    }
    return out;
}

}  // namespace

std::string manPage(const std::string& templ, const std::vector<OptionDoc>& options,
                    const std::vector<ControlRow>& controls) {
    std::istringstream in(templ);
    std::string out, line;
    while (std::getline(in, line)) {
        if (line == "%%SYNOPSIS%%") {
            out += synopsis(options);
        } else if (line == "%%OPTIONS%%") {
            out += optionList(options);
        } else if (line == "%%CONTROLS%%") {
            out += controlsRoff(controls);
        } else {
            out += line + "\n";
        }
    }
    return out;
}

}  // namespace engine
