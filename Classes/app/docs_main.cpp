// tarvoleap_docs: the texts the build makes from the game's own tables.
//   tarvoleap_docs man TEMPLATE OUTPUT    the manual page (options, controls)
//   tarvoleap_docs controls               the README's Controls table (Markdown)
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/host/command_line.h"
#include "engine/host/controls_text.h"
#include "engine/host/man_page.h"
#include "ui/Controls.h"

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "controls" && argc == 2) {
        std::fputs(engine::controlsMarkdown(gameControls()).c_str(), stdout);
        return 0;
    }
    if (what == "man" && argc == 4) {
        std::ifstream in(argv[2]);
        const std::string templ((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "tarvoleap_docs: cannot read %s\n", argv[2]);
            return 1;
        }
        std::ofstream out(argv[3], std::ios::trunc);
        out << engine::manPage(templ, engine::commandLineOptions(), gameControls());
        out.close();
        if (!out) {
            std::fprintf(stderr, "tarvoleap_docs: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    std::fputs("usage: tarvoleap_docs man TEMPLATE OUTPUT | tarvoleap_docs controls\n", stderr);
    return 2;
}
