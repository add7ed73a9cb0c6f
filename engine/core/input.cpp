#include "engine/core/input.h"

#include <algorithm>
#include <iterator>

#include "engine/core/log.h"
#include "engine/core/node.h"

namespace engine {
namespace {

bool isDescendantOf(const Node* node, const Node* ancestor) {
    for (const Node* p = node->getParent(); p != nullptr; p = p->getParent()) {
        if (p == ancestor) return true;
    }
    return false;
}

// Key names in KeyCode order: the keys from Back to Down, the letters, the
// controller's own buttons and the two "any other" keys.
constexpr const char* kKeyNames[] = {"back", "enter", "space", "left", "right", "up", "down"};
constexpr const char* kLetterNames[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                        "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr const char* kLastNames[] = {"pad-a", "pad-x", "pad-y", "pad-start", "other", "pad-other"};
static_assert(static_cast<int>(KeyCode::Down) - static_cast<int>(KeyCode::Back) + 1 ==
              static_cast<int>(std::size(kKeyNames)));
static_assert(static_cast<int>(KeyCode::Z) - static_cast<int>(KeyCode::A) + 1 ==
              static_cast<int>(std::size(kLetterNames)));
static_assert(static_cast<int>(KeyCode::PadOther) - static_cast<int>(KeyCode::PadA) + 1 ==
              static_cast<int>(std::size(kLastNames)));

// What a game has at once: fingers and clicks held together, listeners on
// a screen, the ones that claim one touch, and events queued in one frame.
constexpr size_t kTouchSlots = 10;
constexpr size_t kClaimersPerTouch = 8;
constexpr size_t kListeners = 64;
constexpr size_t kQueuedEvents = 32;

}  // namespace

const char* keyName(KeyCode key) {
    const int k = static_cast<int>(key);
    if (key >= KeyCode::Back && key <= KeyCode::Down) return kKeyNames[k - static_cast<int>(KeyCode::Back)];
    if (key >= KeyCode::A && key <= KeyCode::Z) return kLetterNames[k - static_cast<int>(KeyCode::A)];
    if (key >= KeyCode::PadA && key <= KeyCode::PadOther) return kLastNames[k - static_cast<int>(KeyCode::PadA)];
    return "";
}

KeyCode keyNamed(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (lower.size() == 1) return letterKey(lower[0]);
    for (int k = static_cast<int>(KeyCode::Back); k <= static_cast<int>(KeyCode::PadOther); ++k) {
        const KeyCode key = static_cast<KeyCode>(k);
        if (lower == keyName(key)) return key;
    }
    return KeyCode::Unknown;
}

InputDispatcher::InputDispatcher() {
    entries_.reserve(kListeners);
    touches_.resize(kTouchSlots);
    freeSlots_.reserve(kTouchSlots);
    // Taken from the back: slot 0 first, as if each had been made anew.
    for (size_t slot = kTouchSlots; slot-- > 0;) {
        touches_[slot].claimers.reserve(kClaimersPerTouch);
        touches_[slot].inUse = false;
        touches_[slot].ending = false;
        touches_[slot].toOverlay = false;
        freeSlots_.push_back(slot);
    }
    liveTouches_.reserve(kTouchSlots);
    queued_.reserve(kQueuedEvents);
    deliveringScratch_.reserve(kQueuedEvents);
    orderScratch_.reserve(kListeners);
    rankScratch_.reserve(kListeners);
    idScratch_.reserve(kListeners);
}

InputDispatcher::~InputDispatcher() {
    // Nodes that outlive the dispatcher must not call back into it, also
    // those that a listener's release below destroys.
    for (Entry& e : entries_) {
        if (!e.removed && e.node->getInputDispatcher() == this) e.node->setInputDispatcher(nullptr);
    }
    ++dispatching_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.removed) continue;
        e.removed = true;
        RefCounted* listener = e.touch != nullptr ? static_cast<RefCounted*>(e.touch) : e.key;
        listener->release();
    }
}

ListenerId InputDispatcher::addTouchListener(TouchListener* listener, Node* node) {
    if (listener == nullptr || node == nullptr) {
        log(LogLevel::Warning, "input", "addTouchListener without a listener or node ignored");
        return 0;
    }
    listener->retain();
    const ListenerId id = nextId_++;
    entries_.push_back(Entry{id, node, listener, nullptr, false});
    node->setInputDispatcher(this);
    return id;
}

ListenerId InputDispatcher::addKeyListener(KeyListener* listener, Node* node) {
    if (listener == nullptr || node == nullptr) {
        log(LogLevel::Warning, "input", "addKeyListener without a listener or node ignored");
        return 0;
    }
    listener->retain();
    const ListenerId id = nextId_++;
    entries_.push_back(Entry{id, node, nullptr, listener, false});
    node->setInputDispatcher(this);
    return id;
}

InputDispatcher::Entry* InputDispatcher::find(ListenerId id) {
    for (Entry& e : entries_) {
        if (e.id == id) return e.removed ? nullptr : &e;
    }
    return nullptr;
}

void InputDispatcher::removeEntry(Entry& e) {
    if (e.removed) return;
    e.removed = true;
    needsPurge_ = true;
    RefCounted* listener = e.touch != nullptr ? static_cast<RefCounted*>(e.touch) : e.key;
    e.touch = nullptr;
    e.key = nullptr;
    Node* node = e.node;  // `e` may move once the listener is released
    bool nodeHasMore = false;
    for (const Entry& other : entries_) {
        if (!other.removed && other.node == node) nodeHasMore = true;
    }
    if (!nodeHasMore && node->getInputDispatcher() == this) node->setInputDispatcher(nullptr);
    // A listener being called right now is held by the caller, so this
    // release cannot delete it under its own feet. The release may end
    // nodes that remove their own listeners: no purge until it returns.
    ++dispatching_;
    listener->release();
    --dispatching_;
    purge();
}

void InputDispatcher::purge() {
    if (dispatching_ != 0 || !needsPurge_) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                   entries_.end());
    needsPurge_ = false;
}

void InputDispatcher::removeListener(ListenerId id) {
    if (Entry* e = find(id)) removeEntry(*e);
}

void InputDispatcher::removeListenersForNode(Node* node, bool recursive) {
    if (node == nullptr) return;
    ++dispatching_;  // defer the purge: entries_ is being walked
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.removed && (e.node == node || (recursive && isDescendantOf(e.node, node)))) removeEntry(e);
    }
    --dispatching_;
    purge();
}

void InputDispatcher::removeAllListeners() {
    ++dispatching_;
    for (size_t i = 0; i < entries_.size(); ++i) removeEntry(entries_[i]);
    --dispatching_;
    purge();
}

size_t InputDispatcher::listenerCount() const {
    size_t n = 0;
    for (const Entry& e : entries_) {
        if (!e.removed) ++n;
    }
    return n;
}

// Listener order is the reverse of drawing order, found by walking the
// running scene the way it is drawn.
bool InputDispatcher::collectVisitOrder(Node* node, int& counter, size_t& unplaced) {
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        if (collectVisitOrder(children[i], counter, unplaced)) return true;
    }
    const int order = counter++;
    for (auto& slot : orderScratch_) {
        if (slot.first != node || slot.second >= 0) continue;
        slot.second = order;
        --unplaced;
    }
    if (unplaced == 0) return true;
    for (; i < children.size(); ++i) {
        if (collectVisitOrder(children[i], counter, unplaced)) return true;
    }
    return false;
}

void InputDispatcher::orderedListeners(bool touch, std::vector<ListenerId>& out) {
    out.clear();
    if (root_ == nullptr) return;
    orderScratch_.clear();
    for (const Entry& e : entries_) {
        if (e.removed || (touch ? e.touch == nullptr : e.key == nullptr) || !e.node->isInScene()) continue;
        bool known = false;
        for (const auto& slot : orderScratch_) known = known || slot.first == e.node;
        if (!known) orderScratch_.emplace_back(e.node, -1);
    }
    if (orderScratch_.empty()) return;
    int counter = 0;
    size_t unplaced = orderScratch_.size();
    collectVisitOrder(root_, counter, unplaced);

    rankScratch_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.removed || (touch ? e.touch == nullptr : e.key == nullptr) || !e.node->isInScene()) continue;
        for (const auto& slot : orderScratch_) {
            if (slot.first == e.node && slot.second >= 0) rankScratch_.emplace_back(slot.second, i);
        }
    }
    // Drawn last is asked first; on one node, the listener added first.
    std::sort(rankScratch_.begin(), rankScratch_.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? x.first > y.first : x.second < y.second;
    });
    for (const auto& rank : rankScratch_) out.push_back(entries_[rank.second].id);
}

size_t InputDispatcher::TouchIndex::home(int id) const {
    // Fibonacci hashing: ids in a row (a script's 1, 2, 3...) spread out.
    return static_cast<size_t>(static_cast<uint32_t>(id) * 2654435761u) & (cells_.size() - 1);
}

size_t InputDispatcher::TouchIndex::find(int id) const {
    if (count_ == 0) return kNone;
    for (size_t i = home(id);; i = (i + 1) & (cells_.size() - 1)) {
        const Cell& c = cells_[i];
        if (!c.used) return kNone;
        if (c.id == id) return c.slot;
    }
}

void InputDispatcher::TouchIndex::grow() {
    std::vector<Cell> old(std::max<size_t>(16, cells_.size() * 2));
    old.swap(cells_);
    count_ = 0;
    for (const Cell& c : old) {
        if (c.used) set(c.id, c.slot);
    }
}

void InputDispatcher::TouchIndex::reserve(size_t ids) {
    while (cells_.size() < 2 * ids + 2) grow();
}

void InputDispatcher::TouchIndex::set(int id, size_t slot) {
    if ((count_ + 1) * 2 > cells_.size()) grow();
    for (size_t i = home(id);; i = (i + 1) & (cells_.size() - 1)) {
        Cell& c = cells_[i];
        if (c.used && c.id != id) continue;
        if (!c.used) ++count_;
        c = Cell{id, slot, true};
        return;
    }
}

void InputDispatcher::TouchIndex::erase(int id) {
    if (count_ == 0) return;
    const size_t mask = cells_.size() - 1;
    size_t hole = home(id);
    while (cells_[hole].used && cells_[hole].id != id) hole = (hole + 1) & mask;
    if (!cells_[hole].used) return;
    cells_[hole].used = false;
    --count_;
    // Cells after the hole that probing would no longer reach move back.
    for (size_t next = (hole + 1) & mask; cells_[next].used; next = (next + 1) & mask) {
        const size_t want = home(cells_[next].id);
        const bool reachable = hole < next ? (want > hole && want <= next) : (want > hole || want <= next);
        if (reachable) continue;
        cells_[hole] = cells_[next];
        cells_[next].used = false;
        hole = next;
    }
}

InputDispatcher::ActiveTouch* InputDispatcher::active(int id) {
    const size_t slot = liveTouches_.find(id);
    return slot != TouchIndex::kNone ? &touches_[slot] : nullptr;
}

size_t InputDispatcher::acquireSlot() {
    if (!freeSlots_.empty()) {
        const size_t slot = freeSlots_.back();
        freeSlots_.pop_back();
        return slot;
    }
    touches_.emplace_back();
    return touches_.size() - 1;
}

void InputDispatcher::releaseSlot(size_t slot) {
    ActiveTouch& t = touches_[slot];
    if (liveTouches_.find(t.touch.id) == slot) liveTouches_.erase(t.touch.id);
    t.claimers.clear();
    t.inUse = false;
    t.ending = false;
    freeSlots_.push_back(slot);
}

void InputDispatcher::touchBegan(int id, Vec2 location) {
    ++inputsSeen_;
    lastDevice_ = InputDevice::Touch;
    ++pointerUses_;
    // A second began for a live id means its end was lost: close the old one.
    if (ActiveTouch* old = active(id)) finishTouch(id, old->touch.location, true);

    Touch touch;
    touch.id = id;
    touch.location = touch.startLocation = touch.previousLocation = location;
    const size_t slot = acquireSlot();
    {
        ActiveTouch& t = touches_[slot];
        t.touch = touch;
        t.claimers.clear();
        t.toOverlay = false;
        t.inUse = true;
        t.ending = false;
    }
    liveTouches_.set(id, slot);
    if (overlay_ != nullptr && overlay_->overlayTouchBegan(touch)) {
        touches_[slot].toOverlay = true;
        return;
    }

    ++dispatching_;
    std::vector<ListenerId> nested;
    std::vector<ListenerId>& order = dispatching_ == 1 ? idScratch_ : nested;
    orderedListeners(true, order);
    for (ListenerId lid : order) {
        Entry* e = find(lid);
        if (e == nullptr || !e->node->isInScene() || !e->touch->onBegan) continue;
        RefPtr<TouchListener> listener(e->touch);
        Touch copy = touch;
        if (!listener->onBegan(copy)) continue;
        ActiveTouch& t = touches_[slot];  // re-read: a call-back may add slots
        if (!t.inUse || t.ending || t.touch.id != id) break;
        t.claimers.push_back(lid);
        if (listener->isSwallowTouches()) break;
    }
    ActiveTouch& t = touches_[slot];
    if (t.inUse && !t.ending && t.claimers.empty() && t.touch.id == id) releaseSlot(slot);  // nobody wants it
    --dispatching_;
    purge();
}

void InputDispatcher::touchMoved(int id, Vec2 location) {
    ++inputsSeen_;
    ActiveTouch* at = active(id);
    if (at == nullptr) return;
    at->touch.previousLocation = at->touch.location;
    at->touch.location = location;
    if (at->toOverlay) return;
    const Touch touch = at->touch;
    const size_t slot = static_cast<size_t>(at - touches_.data());
    ++dispatching_;
    for (size_t k = 0;; ++k) {
        const ActiveTouch& t = touches_[slot];
        if (!t.inUse || t.ending || t.touch.id != id || k >= t.claimers.size()) break;
        Entry* e = find(t.claimers[k]);
        if (e == nullptr || !e->node->isInScene() || !e->touch->onMoved) continue;
        RefPtr<TouchListener> listener(e->touch);
        Touch copy = touch;
        listener->onMoved(copy);
    }
    --dispatching_;
    purge();
}

void InputDispatcher::touchEnded(int id, Vec2 location) {
    finishTouch(id, location, false);
}

void InputDispatcher::touchCancelled(int id, Vec2 location) {
    finishTouch(id, location, true);
}

void InputDispatcher::finishTouch(int id, Vec2 location, bool cancelled) {
    ActiveTouch* at = active(id);
    if (at == nullptr) return;
    at->touch.previousLocation = at->touch.location;
    at->touch.location = location;
    // Marked ending, not freed, so a began of the same id inside a call-back
    // starts a new touch in another slot.
    at->ending = true;
    const Touch touch = at->touch;
    const size_t slot = static_cast<size_t>(at - touches_.data());
    liveTouches_.erase(id);
    if (at->toOverlay) {
        if (!cancelled && overlay_ != nullptr) overlay_->overlayTouchEnded(touch);
    } else {
        ++dispatching_;
        for (size_t k = 0; k < touches_[slot].claimers.size(); ++k) {
            Entry* e = find(touches_[slot].claimers[k]);
            if (e == nullptr || !e->node->isInScene()) continue;
            const auto& handler = cancelled ? e->touch->onCancelled : e->touch->onEnded;
            if (!handler) continue;
            RefPtr<TouchListener> listener(e->touch);
            Touch copy = touch;
            (cancelled ? listener->onCancelled : listener->onEnded)(copy);
        }
        --dispatching_;
    }
    releaseSlot(slot);
    purge();
}

void InputDispatcher::keyPressed(KeyCode key, InputDevice device) {
    ++inputsSeen_;
    lastDevice_ = device;
    if (overlay_ != nullptr && overlay_->overlayKeyPressed(key)) return;
    deliverKey(key, &KeyListener::onPressed);
}

void InputDispatcher::keyReleased(KeyCode key) {
    if (overlay_ != nullptr && overlay_->overlayKeyReleased(key)) return;
    deliverKey(key, &KeyListener::onReleased);
}

void InputDispatcher::deliverKey(KeyCode key, std::function<void(KeyCode)> KeyListener::*handler) {
    ++dispatching_;
    std::vector<ListenerId> nested;
    std::vector<ListenerId>& order = dispatching_ == 1 ? idScratch_ : nested;
    orderedListeners(false, order);
    for (ListenerId lid : order) {
        Entry* e = find(lid);
        if (e == nullptr || !e->node->isInScene() || !(e->key->*handler)) continue;
        RefPtr<KeyListener> listener(e->key);
        (listener.get()->*handler)(key);
    }
    --dispatching_;
    purge();
}

void InputDispatcher::pointerMoved() {
    ++inputsSeen_;
    lastDevice_ = InputDevice::Touch;
    ++pointerUses_;
}

void InputDispatcher::queue(EventKind kind, int id, Vec2 location, KeyCode key) {
    queue(kind, id, location, key, deviceOfKey(key));
}

void InputDispatcher::queue(EventKind kind, int id, Vec2 location, KeyCode key, InputDevice device) {
    queued_.push_back(Queued{kind, id, location, key, device});
}

void InputDispatcher::deliverQueued() {
    if (!deliveringScratch_.empty()) return;  // already delivering (called from a listener)
    // Events queued while these are delivered wait for the next frame.
    deliveringScratch_.swap(queued_);
    for (const Queued& q : deliveringScratch_) {
        switch (q.kind) {
            case EventKind::Began:
                touchBegan(q.id, q.location);
                break;
            case EventKind::Moved:
                touchMoved(q.id, q.location);
                break;
            case EventKind::Ended:
                touchEnded(q.id, q.location);
                break;
            case EventKind::Cancelled:
                touchCancelled(q.id, q.location);
                break;
            case EventKind::KeyPressed:
                keyPressed(q.key, q.device);
                break;
            case EventKind::PointerMoved:
                pointerMoved();
                break;
            case EventKind::KeyReleased:
                keyReleased(q.key);
                break;
        }
    }
    deliveringScratch_.clear();
}

}  // namespace engine
