#include "engine/host/controls_text.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {
const ControlRow kHeading{"Action", "Keys", "Controller", "Mouse or touch"};

std::array<const std::string*, 4> cells(const ControlRow& row) {
    return {&row.action, &row.keys, &row.pad, &row.pointer};
}
}  // namespace

std::string controlsText(const std::vector<ControlRow>& rows) {
    std::array<size_t, 4> width{};
    std::vector<ControlRow> all{kHeading};
    all.insert(all.end(), rows.begin(), rows.end());
    for (const ControlRow& row : all) {
        const auto c = cells(row);
        for (size_t i = 0; i < c.size(); ++i) width[i] = std::max(width[i], c[i]->size());
    }
    std::string out;
    for (const ControlRow& row : all) {
        const auto c = cells(row);
        std::string line = "  ";
        for (size_t i = 0; i < c.size(); ++i) {
            line += *c[i];
            if (i + 1 < c.size()) line += std::string(width[i] - c[i]->size() + 2, ' ');
        }
        out += line + "\n";
    }
    return out;
}

std::string controlsMarkdown(const std::vector<ControlRow>& rows) {
    std::string out = "| " + kHeading.action + " | " + kHeading.keys + " | " + kHeading.pad + " | " + kHeading.pointer +
                      " |\n| --- | --- | --- | --- |\n";
    for (const ControlRow& row : rows)
        out += "| " + row.action + " | " + row.keys + " | " + row.pad + " | " + row.pointer + " |\n";
    return out;
}

std::string roffEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string controlsRoff(const std::vector<ControlRow>& rows) {
    std::string out;
    for (const ControlRow& row : rows) {
        out += ".TP\n.B " + roffEscape(row.action) + "\n";
        std::string ways;
        auto add = [&ways](const char* what, const std::string& how) {
            if (how.empty() || how == "-") return;
            if (!ways.empty()) ways += "; ";
            ways += std::string(what) + ": " + how;
        };
        add("keys", row.keys);
        add("controller", row.pad);
        add("mouse or touch", row.pointer);
        out += roffEscape(ways) + ".\n";
    }
    return out;
}

}  // namespace engine
