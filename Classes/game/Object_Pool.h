// The pool of idle game objects (the game pools shurikens), so that a round
// which spawns a shuriken every 0.6 s reuses sprites instead of creating and
// destroying one each time. The pool outlives every scene. Main thread only.
#pragma once

#include "engine/core/node.h"
#include "engine/core/ref_counted.h"

template <class T>
class Object_Pool {
public:
    /// The pool object, created on first use and never destroyed.
    static Object_Pool* getInstance() {
        if (instance == nullptr) instance = new (std::nothrow) Object_Pool();
        return instance;
    }

    /// The first idle object (still in the pool), or a new one from T's
    /// factory when the pool is empty. Idle objects made for an engine that
    /// is gone are dropped on the way.
    T* getAChild() {
        while (!pool.empty() && !pool.front()->isBoundToRunningEngine()) pool.erase(0);
        if (!pool.empty()) return pool.front();
        return T::create();
    }

    /// Takes an object, attaches it to `parent` at `zOrder` and removes it
    /// from the pool; the parent then holds it. Null when there is no parent
    /// or no object could be made.
    static T* addAChildFromPool(engine::Node* parent, int zOrder) {
        Object_Pool* self = getInstance();
        if (self == nullptr || parent == nullptr) return nullptr;
        T* child = self->getAChild();
        if (child == nullptr) return nullptr;
        parent->addChild(child, zOrder);
        pool.eraseObject(child);
        return child;
    }

    /// Detaches `object` from its parent (stopping its actions and callbacks)
    /// and keeps it idle. An object without a parent is left alone, which
    /// also keeps an object from entering the pool twice.
    void pushChild(T* object) {
        if (object == nullptr || object->getParent() == nullptr) return;
        // Held across the detach so that leaving the parent cannot destroy
        // it; the pool's own reference is the one that stays.
        engine::RefPtr<T> keep(object);
        object->removeFromParentAndCleanup(true);
        pool.pushBack(object);
    }

    /// Makes idle objects until the pool holds at least `count`, so that a
    /// round spawning that many at once takes every one from the pool and
    /// none is made in the middle of play. Stops at the first that cannot
    /// be made. Idle objects of an engine that is gone are dropped first.
    static void prefill(size_t count) {
        getInstance();  // made now too, not at the first spawn
        while (!pool.empty() && !pool.front()->isBoundToRunningEngine()) pool.erase(0);
        pool.reserve(count);
        while (pool.size() < count) {
            T* made = T::create();
            if (made == nullptr) return;
            pool.pushBack(made);
        }
    }

    /// Lets go of every idle object. For a host that ends its engine before
    /// the process exits; the pool then starts empty.
    static void clearPool() { pool.clear(); }

    /// The idle objects; the pool holds one reference on each.
    static engine::RetainingVector<T> pool;

private:
    Object_Pool() = default;
    static Object_Pool* instance;
};

template <class T>
engine::RetainingVector<T> Object_Pool<T>::pool;
template <class T>
Object_Pool<T>* Object_Pool<T>::instance = nullptr;
