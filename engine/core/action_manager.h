// Runs actions on their target nodes. The manager keeps a reference on every
// action it runs until it finishes or is stopped; it does not keep the
// targets alive (a node removes its actions when it is destroyed).
// Main thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/inline_list.h"
#include "engine/core/ref_counted.h"

namespace engine {

class Action;
class Node;

class ActionManager : public RefCounted {
public:
    static ActionManager* create() { return engine::create<ActionManager>(); }
    /// Makes room for the few actions a node usually runs at once, so
    /// starting them later allocates nothing.
    bool init();
    /// Room for the actions and paused targets of a whole screen, so that a
    /// scene's first change does not grow the lists (the engine's own).
    void reserveForScreens();

    /// Starts `action` on `target`. The first step comes with the next
    /// update (an action added during an update waits for the next one).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    /// Drops every action of a target that is being destroyed, without
    /// calling their stop() (which would touch the dying target).
    void forgetTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    /// Steps every running action by `dt`. An action stopped during the
    /// update (also from another action's call-back) is never stepped again.
    void update(float dt);

private:
    struct Entry {
        Action* action;
        Node* target;
        bool paused;
        bool removed;
    };
    void markRemoved(Entry& e);
    void compact();

    // A node's own manager runs a few actions: they fit inside it.
    static constexpr size_t kInlineActions = 8;
    InlineList<Entry, kInlineActions> entries_;
    InlineList<Entry, kInlineActions> pending_;
    InlineList<Node*, 4> pausedTargets_;
    bool updating_ = false;
    int removing_ = 0;  // inside an action's stop() or release()
    bool needsCompaction_ = false;
};

}  // namespace engine
