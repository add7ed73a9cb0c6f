// Reference counting for engine objects. An object starts with one reference
// held by whoever made it; factories hand that reference to the autorelease
// pool, which drops it at the end of the frame. Parents and retaining
// containers take their own references, so an object made this frame lives
// on exactly when something keeps it. Main thread only: the counts are plain
// integers and there is one pool for the process.
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace engine {

class RefCounted {
public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void retain() { ++references_; }
    /// Drops one reference; the object is deleted when none is left.
    void release();
    /// Hands one reference to the autorelease pool, which releases it when
    /// the pool is drained (the engine drains it at the end of every frame).
    RefCounted* autorelease();
    int referenceCount() const { return references_; }

protected:
    RefCounted() = default;
    virtual ~RefCounted();

private:
    int references_ = 1;
};

/// The objects whose release is deferred to the end of the frame.
/// Main thread only.
class AutoreleasePool {
public:
    static void add(RefCounted* object);
    /// Releases every object added since the last drain, in the order added.
    /// Objects autoreleased while draining are released in the same drain.
    static void drain();
    static size_t pending();
};

/// Two-phase construction: allocate without throwing, run `init(args...)`,
/// hand the object to the autorelease pool. Yields null when allocation or
/// initialisation fails (a failed object is deleted).
template <class T, class... Args>
T* create(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object != nullptr && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

/// The same with a named initialiser: createWith(&Label::initWithDefinition,
/// text, definition).
template <class T, class... Params, class... Args>
T* createWith(bool (T::*init)(Params...), Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object != nullptr && (object->*init)(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

/// A vector that holds one reference on each element. Erasing an element
/// releases it; destroying the vector releases them all.
template <class T>
class RetainingVector {
public:
    RetainingVector() = default;
    RetainingVector(const RetainingVector& other) : items_(other.items_) {
        for (T* item : items_) item->retain();
    }
    RetainingVector& operator=(const RetainingVector& other) {
        if (this != &other) {
            for (T* item : other.items_) item->retain();
            clear();
            items_ = other.items_;
        }
        return *this;
    }
    ~RetainingVector() { clear(); }

    void reserve(size_t n) { items_.reserve(n); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* at(size_t i) const { return items_.at(i); }
    T* operator[](size_t i) const { return items_[i]; }
    T* front() const { return items_.front(); }
    T* back() const { return items_.back(); }
    typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
    typename std::vector<T*>::const_iterator end() const { return items_.end(); }

    void pushBack(T* item) {
        item->retain();
        items_.push_back(item);
    }
    bool contains(const T* item) const {
        for (T* it : items_) {
            if (it == item) return true;
        }
        return false;
    }
    /// Erases the first occurrence of `item`, if any, and releases it.
    void eraseObject(T* item) {
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (*it == item) {
                items_.erase(it);
                item->release();
                return;
            }
        }
    }
    void erase(size_t index) {
        T* item = items_[index];
        items_.erase(items_.begin() + static_cast<long>(index));
        item->release();
    }
    void popBack() {
        T* item = items_.back();
        items_.pop_back();
        item->release();
    }
    void clear() {
        std::vector<T*> old;
        old.swap(items_);
        for (T* item : old) item->release();
    }

private:
    std::vector<T*> items_;
};

/// An owning smart handle for one reference (retain on copy, release on drop).
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    explicit RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : p_(o.p_) {
        if (p_) p_->retain();
    }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    RefPtr& operator=(RefPtr o) {
        std::swap(p_, o.p_);
        return *this;
    }
    ~RefPtr() {
        if (p_) p_->release();
    }
    void reset(T* p = nullptr) { RefPtr(p).swap(*this); }
    void swap(RefPtr& o) { std::swap(p_, o.p_); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace engine
