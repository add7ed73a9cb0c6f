// The desktop platform: message boxes drawn by the engine and web addresses
// handed to the desktop's opener. Main thread only.
#pragma once

#include <string>

#include "engine/core/platform.h"
#include "engine/media/message_box.h"

namespace engine {

class DesktopPlatform : public Platform {
public:
    /// `opener` is the program addresses are handed to ("xdg-open" in a
    /// window); empty hands them to nothing (headless runs), which still
    /// traces them and reports them as handed on.
    explicit DesktopPlatform(std::string opener);
    ~DesktopPlatform() override;

    void messageBox(const std::string& text, const std::string& title) override;
    bool isMessageBoxShown() const override { return boxes_.isShown(); }
    bool openUrl(const std::string& url) override;

    /// Replaces the opener program (found through PATH when it has no "/").
    /// It is run with exactly two arguments: its name and the address.
    void setUrlOpener(const std::string& program) { opener_ = program; }
    const std::string& urlOpener() const { return opener_; }

    /// Whether `url` is one openUrl hands on: http or https (any case),
    /// something after the scheme, and no control characters or spaces.
    static bool isOpenableUrl(const std::string& url);

    /// The boxes; the runtime draws them over the scene and routes touches
    /// through them first.
    MessageBoxOverlay& messageBoxes() { return boxes_; }

private:
    MessageBoxOverlay boxes_;
    std::string opener_;
};

/// A TTF for engine texts: the game's own font when present
/// (`contentFont`, a full path), else a system font. Empty when none exists.
std::string findEngineFont(const std::string& contentFont);

}  // namespace engine
