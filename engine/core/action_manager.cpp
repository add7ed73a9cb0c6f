#include "engine/core/action_manager.h"

#include <algorithm>

#include "engine/core/actions.h"
#include "engine/core/log.h"

namespace engine {

namespace {
constexpr size_t kUsualActions = 8;
constexpr size_t kUsualPausedTargets = 4;
// A screen's worth: every node of it is paused when its scene leaves.
constexpr size_t kScreenActions = 64;
constexpr size_t kScreenPausedTargets = 256;
}  // namespace

void ActionManager::reserveForScreens() {
    entries_.reserve(kScreenActions);
    pending_.reserve(kScreenActions);
    pausedTargets_.reserve(kScreenPausedTargets);
}

bool ActionManager::init() {
    entries_.reserve(kUsualActions);
    pending_.reserve(kUsualActions);
    pausedTargets_.reserve(kUsualPausedTargets);
    return true;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (action == nullptr || target == nullptr) {
        log(LogLevel::Warning, "actions", "addAction without an action or target ignored");
        return;
    }
    for (const auto* list : {&entries_, &pending_}) {
        for (const Entry& e : *list) {
            if (!e.removed && e.action == action) {
                log(LogLevel::Warning, "actions", "an action that is already running was run again; ignored");
                return;
            }
        }
    }
    action->retain();
    action->startWithTarget(target);
    const bool targetPaused = std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
    Entry entry{action, target, paused || targetPaused, false};
    (updating_ ? pending_ : entries_).push_back(entry);
}

void ActionManager::markRemoved(Entry& e) {
    if (e.removed) return;
    // Marked first: stop() may call back into the manager.
    e.removed = true;
    needsCompaction_ = true;
    Action* action = e.action;
    // stop() and the release may end objects that remove their own actions:
    // entries stay where they are until the outermost removal is done.
    ++removing_;
    action->stop();
    action->release();
    --removing_;
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr) return;
    for (auto* list : {&entries_, &pending_}) {
        for (size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i].removed || (*list)[i].action != action) continue;
            markRemoved((*list)[i]);
            if (!updating_) compact();
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto* list : {&entries_, &pending_}) {
        for (size_t i = 0; i < list->size(); ++i) {
            Entry& e = (*list)[i];
            if (e.removed || e.target != target || e.action->getTag() != tag) continue;
            markRemoved(e);
            if (!updating_) compact();
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    for (auto* list : {&entries_, &pending_}) {
        // By index: a stop() may add entries to the list.
        for (size_t i = 0; i < list->size(); ++i) {
            Entry& e = (*list)[i];
            if (!e.removed && e.target == target && e.action->getTag() == tag) markRemoved((*list)[i]);
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (auto* list : {&entries_, &pending_}) {
        for (size_t i = 0; i < list->size(); ++i) {
            if (!(*list)[i].removed && (*list)[i].target == target) markRemoved((*list)[i]);
        }
    }
    if (!updating_) compact();
}

void ActionManager::forgetTarget(Node* target) {
    for (auto* list : {&entries_, &pending_}) {
        for (size_t i = 0; i < list->size(); ++i) {
            Entry& e = (*list)[i];
            if (e.removed || e.target != target) continue;
            // The target is being destroyed: stop() must not touch it, but an
            // action being stepped right now has to see that it is over.
            e.removed = true;
            needsCompaction_ = true;
            e.action->target_ = nullptr;
            ++removing_;
            e.action->release();
            --removing_;
        }
    }
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target), pausedTargets_.end());
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    for (auto* list : {&entries_, &pending_}) {
        for (size_t i = 0; i < list->size(); ++i) markRemoved((*list)[i]);
    }
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto* list : {&entries_, &pending_}) {
        for (const Entry& e : *list) {
            if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action;
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t count = 0;
    for (const auto* list : {&entries_, &pending_}) {
        for (const Entry& e : *list) {
            if (!e.removed && e.target == target) ++count;
        }
    }
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    if (std::find(pausedTargets_.begin(), pausedTargets_.end(), target) == pausedTargets_.end()) {
        pausedTargets_.push_back(target);
    }
    for (auto* list : {&entries_, &pending_}) {
        for (Entry& e : *list) {
            if (e.target == target) e.paused = true;
        }
    }
}

void ActionManager::resumeTarget(Node* target) {
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target), pausedTargets_.end());
    for (auto* list : {&entries_, &pending_}) {
        for (Entry& e : *list) {
            if (e.target == target) e.paused = false;
        }
    }
}

void ActionManager::update(float dt) {
    if (updating_) {
        logOnce("actions-reentry", LogLevel::Error, "actions", "update() called from inside its own update; ignored");
        return;
    }
    retain();
    updating_ = true;
    // By index: additions go to pending_, so entries_ does not move.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed || entries_[i].paused) continue;
        Action* action = entries_[i].action;
        // Kept alive across its step: a call-back inside may stop it.
        action->retain();
        action->step(dt);
        if (!entries_[i].removed && action->isDone()) markRemoved(entries_[i]);
        action->release();
    }
    updating_ = false;
    if (needsCompaction_ || !pending_.empty()) compact();
    release();
}

void ActionManager::compact() {
    if (updating_ || removing_ > 0) return;  // entries are addressed by index meanwhile
    if (needsCompaction_) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                       entries_.end());
        needsCompaction_ = false;
    }
    for (const Entry& e : pending_) {
        if (!e.removed) entries_.push_back(e);
    }
    pending_.clear();
}

}  // namespace engine
