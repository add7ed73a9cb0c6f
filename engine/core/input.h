// Touch and key input. Listeners are attached to nodes and asked in
// scene-graph order: the node drawn last is asked first. Listeners of nodes
// that are not in the scene on screen are skipped. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref_counted.h"

namespace engine {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;          // design units, origin bottom left
    Vec2 startLocation;     // where the touch began
    Vec2 previousLocation;  // location before the last move
};

/// Keys as the platform reports them; what a key means is the game's choice.
/// A game controller's d-pad and left stick arrive as the arrow keys, its B
/// button as the back key.
enum class KeyCode {
    Unknown,
    Back,  // the platform back key; Escape and Backspace on the desktop
    Enter,
    Space,
    Left,
    Right,
    Up,
    Down,
    // Letter keys, A to Z in order (letterKey gives them by character).
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    // Game-controller buttons that have no key of their own.
    PadA,
    PadX,
    PadY,
    PadStart,
    // Whatever else a player presses: keys and controller buttons that mean
    // nothing of their own but still count as "any key".
    OtherKey,
    PadOther,
};

/// What the player last played with: the pointer (mouse or touch), the
/// keyboard or a game controller. Screens name the controls to match.
enum class InputDevice { Touch, Keys, Pad };

/// The device a key comes from when nothing else says: the controller's
/// own buttons come from a pad, everything else from the keyboard.
constexpr InputDevice deviceOfKey(KeyCode key) {
    return key >= KeyCode::PadA && key <= KeyCode::PadStart ? InputDevice::Pad
           : key == KeyCode::PadOther                       ? InputDevice::Pad
                                                            : InputDevice::Keys;
}

/// The letter key of `letter` ('a' to 'z' or 'A' to 'Z'); Unknown otherwise.
constexpr KeyCode letterKey(char letter) {
    if (letter >= 'a' && letter <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (letter - 'a'));
    if (letter >= 'A' && letter <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (letter - 'A'));
    return KeyCode::Unknown;
}

/// The key's name as input scripts write it: "back", "enter", "space",
/// "left", "right", "up", "down", "a" to "z", "pad-a", "pad-x", "pad-y",
/// "pad-start", "other", "pad-other"; "" for Unknown.
const char* keyName(KeyCode key);
/// The key a name stands for, in any case; Unknown for a name of no key.
KeyCode keyNamed(const std::string& name);

/// One-by-one touch listener. A listener claims a touch by returning true
/// from onBegan; only claimers receive that touch's moved, ended and
/// cancelled. A swallowing claimer hides the touch from listeners behind it.
class TouchListener : public RefCounted {
public:
    static TouchListener* create() { return engine::create<TouchListener>(); }
    bool init() { return true; }

    std::function<bool(Touch&)> onBegan;
    std::function<void(Touch&)> onMoved;
    std::function<void(Touch&)> onEnded;
    std::function<void(Touch&)> onCancelled;
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }

private:
    bool swallow_ = false;
};

class KeyListener : public RefCounted {
public:
    static KeyListener* create() { return engine::create<KeyListener>(); }
    bool init() { return true; }

    std::function<void(KeyCode)> onPressed;
    std::function<void(KeyCode)> onReleased;
};

/// Something drawn over the running scene that sees touches before it (the
/// platform message box). Returning true from touchBegan swallows the touch.
class InputOverlay {
public:
    virtual ~InputOverlay() = default;
    virtual bool overlayTouchBegan(const Touch& touch) = 0;
    virtual void overlayTouchEnded(const Touch& touch) = 0;
    /// Keys reach the overlay first too; returning true hides them from the
    /// scene's listeners.
    virtual bool overlayKeyPressed(KeyCode key) {
        (void)key;
        return false;
    }
    virtual bool overlayKeyReleased(KeyCode key) {
        (void)key;
        return false;
    }
};

using ListenerId = uint64_t;

class InputDispatcher {
public:
    /// Makes room up front for the touches, listeners and queued events a
    /// game has at once, so the first touch of a run allocates nothing.
    InputDispatcher();
    ~InputDispatcher();
    InputDispatcher(const InputDispatcher&) = delete;
    InputDispatcher& operator=(const InputDispatcher&) = delete;

    /// Registers `listener` for `node` with scene-graph priority; the
    /// dispatcher keeps a reference until the listener is removed.
    ListenerId addTouchListener(TouchListener* listener, Node* node);
    ListenerId addKeyListener(KeyListener* listener, Node* node);
    /// Removing a listener during dispatch is safe; a removed listener
    /// receives nothing more, not even for touches it had claimed.
    void removeListener(ListenerId id);
    /// Removes every listener registered for `node` itself (children keep
    /// theirs unless `recursive`).
    void removeListenersForNode(Node* node, bool recursive = false);
    void removeAllListeners();
    size_t listenerCount() const;

    /// The scene whose nodes' listeners are asked; set by the engine.
    void setRoot(Node* root) { root_ = root; }
    void setOverlay(InputOverlay* overlay) { overlay_ = overlay; }

    // Immediate delivery. Locations are in design units.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    /// A press also makes `device` the one last used.
    void keyPressed(KeyCode key, InputDevice device);
    void keyPressed(KeyCode key) { keyPressed(key, deviceOfKey(key)); }
    void keyReleased(KeyCode key);
    /// The pointer moved with no button held (a mouse over the window): it
    /// reaches no listener, but the pointer becomes the device last used.
    void pointerMoved();

    /// The device the player used last; the pointer until anything else.
    InputDevice lastDevice() const { return lastDevice_; }
    /// Counts the pointer's uses (touches begun, moves without a button), so
    /// that something shown for keys can tell whether the pointer came since.
    uint64_t pointerUses() const { return pointerUses_; }
    /// Counts everything the player does (touches begun and moved, key and
    /// button presses, pointer moves), so that a screen can tell how long it
    /// has been left alone.
    uint64_t inputsSeen() const { return inputsSeen_; }

    // Queued delivery: the engine delivers queued events in the input step
    // of the next frame, in the order queued.
    enum class EventKind { Began, Moved, Ended, Cancelled, KeyPressed, KeyReleased, PointerMoved };
    /// `device` is where a key press came from; the key's own device when
    /// not given.
    void queue(EventKind kind, int id, Vec2 location, KeyCode key = KeyCode::Unknown);
    void queue(EventKind kind, int id, Vec2 location, KeyCode key, InputDevice device);
    void deliverQueued();

private:
    struct Entry {
        ListenerId id;
        Node* node;
        TouchListener* touch;  // exactly one of touch/key is set
        KeyListener* key;
        bool removed;
    };
    struct ActiveTouch {
        Touch touch;
        std::vector<ListenerId> claimers;
        bool toOverlay;
        bool inUse;   // slots are reused so steady input does not allocate
        bool ending;  // its ended/cancelled is being delivered
    };
    /// Slots by touch id: open addressing with linear probing, removal by
    /// shifting the cells behind back. It grows by doubling and never
    /// shrinks, so steady input allocates nothing once it has grown (and it
    /// needs nothing the browser's library lacks).
    class TouchIndex {
    public:
        static constexpr size_t kNone = static_cast<size_t>(-1);
        /// Room for `ids` live touches without growing.
        void reserve(size_t ids);
        size_t find(int id) const;
        void set(int id, size_t slot);
        void erase(int id);

    private:
        struct Cell {
            int id = 0;
            size_t slot = 0;
            bool used = false;
        };
        size_t home(int id) const;
        void grow();
        std::vector<Cell> cells_;  // a power of two in size, at most half used
        size_t count_ = 0;
    };
    struct Queued {
        EventKind kind;
        int id;
        Vec2 location;
        KeyCode key;
        InputDevice device;
    };
    /// Fills `out` with the ids of the live listeners of one kind, in the
    /// order they are asked.
    void orderedListeners(bool touch, std::vector<ListenerId>& out);
    /// Numbers the listeners' nodes in drawing order; true once every one in
    /// orderScratch_ has its number (`unplaced` counts those still without),
    /// so the rest of the tree is not walked.
    bool collectVisitOrder(Node* node, int& counter, size_t& unplaced);
    Entry* find(ListenerId id);
    void purge();
    ActiveTouch* active(int id);
    /// Offers `key` to every key listener in scene-graph order through `handler`.
    void deliverKey(KeyCode key, std::function<void(KeyCode)> KeyListener::*handler);
    void finishTouch(int id, Vec2 location, bool cancelled);
    void removeEntry(Entry& e);
    size_t acquireSlot();
    /// Frees `slot` for the next touch (and its id, if it still points there).
    void releaseSlot(size_t slot);

    std::vector<Entry> entries_;
    std::vector<ActiveTouch> touches_;
    // The live touches (in use, not ending) by id, and the slots not in use:
    // each event finds its touch, and each new touch its slot, in constant
    // time however many are held.
    TouchIndex liveTouches_;
    std::vector<size_t> freeSlots_;
    std::vector<Queued> queued_;
    std::vector<Queued> deliveringScratch_;
    Node* root_ = nullptr;
    InputOverlay* overlay_ = nullptr;
    ListenerId nextId_ = 1;
    int dispatching_ = 0;
    bool needsPurge_ = false;
    InputDevice lastDevice_ = InputDevice::Touch;
    uint64_t pointerUses_ = 0;
    uint64_t inputsSeen_ = 0;
    std::vector<std::pair<Node*, int>> orderScratch_;
    std::vector<std::pair<int, size_t>> rankScratch_;
    std::vector<ListenerId> idScratch_;
};

}  // namespace engine
