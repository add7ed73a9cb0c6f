// Services of the host system: a message box drawn by the engine, opening a
// web address, and the trace lines for both. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Platform {
public:
    virtual ~Platform() = default;
    /// Shows a box with `title`, `text` and an OK button over the running
    /// scene, without blocking; it swallows touches while shown. Several
    /// boxes queue up and show one after the other.
    virtual void messageBox(const std::string& text, const std::string& title) = 0;
    virtual bool isMessageBoxShown() const = 0;
    /// Opens an http or https address in the browser (xdg-open, run with an
    /// argument vector, never a shell). Other schemes are refused and logged.
    /// Returns whether the address was handed on.
    virtual bool openUrl(const std::string& url) = 0;
};

}  // namespace engine
