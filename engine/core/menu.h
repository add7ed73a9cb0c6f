// A container node that can be switched on and off as a group, and the
// screen's focus for players without a pointer: a highlight that the arrow
// keys (the d-pad and the left stick arrive as them) move between the items
// the screen lists, and that Enter or the controller's A presses. A pointer
// used since hides it. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/node.h"
#include "engine/core/ref_counted.h"

namespace engine {

class Renderer;

class Menu : public Node {
public:
    static Menu* create() { return engine::create<Menu>(); }
    bool init() override;
    ~Menu() override;
    void describe(NodeDescription& out) const override { out.type = "Menu"; }
    /// A disabled menu (a screen between scenes) shows no highlight and
    /// takes no key: focusKey() leaves every key to the screen.
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // --- focus -----------------------------------------------------------------
    /// Lists `target` as a place for the highlight; `press` runs when it is
    /// pressed. It can take the focus only while it and its parents are
    /// visible and `available` (when given) says yes. The menu keeps a
    /// reference on the target. Items are ordered as added: the first one
    /// available takes the focus when the focused one is not.
    void addFocusItem(Node* target, std::function<void()> press, std::function<bool()> available = nullptr);
    size_t focusItemCount() const { return items_.size(); }
    /// The items that can take the focus now, in their order.
    std::vector<Node*> availableFocusItems() const;

    /// What a key does to the focus: an arrow shows the highlight (where it
    /// was, the first time or after the pointer) or moves it to the nearest
    /// item that way; Enter and the controller's A press the highlighted item.
    /// False when the key did nothing here (Enter with no highlight shown,
    /// other keys, a disabled menu): the screen may use it itself.
    bool focusKey(KeyCode key);
    /// Shows the highlight on the focused item without moving it.
    void showHighlight();
    /// Whether the highlight shows now: the menu enabled and running, an
    /// item available, and the pointer unused since the keys showed it.
    bool isHighlightShown() const;
    /// The item the highlight is on (or would show on), or null.
    Node* focusedItem() const;
    /// Puts the focus on `target` when it is one of the items.
    void focusOn(Node* target);

    /// Draws the highlight round the focused item when it shows. The engine
    /// calls it over the running scene, so no other node covers it.
    void drawHighlight(Renderer& renderer) const;

    void onEnter() override;
    void onExit() override;

private:
    struct Item {
        RefPtr<Node> target;
        std::function<void()> press;
        std::function<bool()> available;
    };
    bool isAvailable(const Item& item) const;
    /// The focused item's index, or the first available one's; -1 for none.
    int current() const;
    /// The nearest available item from `from` in the arrow's direction, or -1.
    int nearest(int from, KeyCode arrow) const;

    static constexpr size_t kUsualFocusItems = 4;
    std::vector<Item> items_;
    int focused_ = -1;
    bool shown_ = false;
    uint64_t shownAtPointerUse_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
