// The message box the engine draws over the running scene: a dark layer
// over the whole window, a white panel with the title, the text and an OK
// button. Boxes queue up and show one at a time; while one shows it takes
// every touch and key, and a tap that begins and ends on OK dismisses it, as
// do Enter, Space, the back key and a controller's A or Start.
// Main thread only.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/input.h"
#include "engine/core/ref_counted.h"

namespace engine {

class Node;
class Renderer;

class MessageBoxOverlay : public InputOverlay {
public:
    MessageBoxOverlay() = default;
    ~MessageBoxOverlay() override;
    MessageBoxOverlay(const MessageBoxOverlay&) = delete;
    MessageBoxOverlay& operator=(const MessageBoxOverlay&) = delete;

    /// Queues a box; it shows at once when none is showing.
    void push(const std::string& title, const std::string& text);
    bool isShown() const { return !queue_.empty(); }
    size_t queued() const { return queue_.size(); }
    /// The title and text of the box on screen (empty when none).
    std::pair<std::string, std::string> front() const;
    /// The OK button of the box on screen, in design units.
    Rect okButtonRect() const { return okRect_; }
    /// The nodes of the box on screen (null when none shows), drawn over
    /// the running scene; for dumps of what is on screen.
    const Node* rootNode() const { return root_; }

    /// The font the box writes with: the game's font when the content has
    /// it, else a system TTF. Empty (logged once) when there is none.
    void setFontFile(const std::string& fontFile) { fontFile_ = fontFile; }
    const std::string& fontFile() const { return fontFile_; }

    void draw(Renderer& renderer);
    bool overlayTouchBegan(const Touch& touch) override;
    void overlayTouchEnded(const Touch& touch) override;
    bool overlayKeyPressed(KeyCode key) override;
    /// Also the releases of keys pressed while a box showed, so the key
    /// that closed a box does nothing behind it.
    bool overlayKeyReleased(KeyCode key) override;

    /// Drops the nodes of the box on screen (they are rebuilt when drawn);
    /// called before the engine goes away.
    void releaseNodes();

private:
    void build();
    void dismiss();

    std::deque<std::pair<std::string, std::string>> queue_;  // (title, text)
    Node* root_ = nullptr;                                   // retained
    Rect okRect_;
    Size builtFor_;
    int pressId_ = -1;
    std::vector<KeyCode> heldKeys_;  // pressed while a box showed, not yet released
    std::string fontFile_;
};

}  // namespace engine
