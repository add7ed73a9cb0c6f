#include "engine/core/ref_counted.h"

#include "engine/core/log.h"

namespace engine {
namespace {

std::vector<RefCounted*>& poolObjects() {
    static std::vector<RefCounted*> objects;
    return objects;
}

}  // namespace

RefCounted::~RefCounted() = default;

void RefCounted::release() {
    if (references_ <= 0) {
        // Released once too often: deleting again would corrupt the heap.
        logOnce("refcount-underflow", LogLevel::Error, "engine", "release() on an object with no reference left");
        return;
    }
    if (--references_ == 0) delete this;
}

RefCounted* RefCounted::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(RefCounted* object) {
    if (object != nullptr) poolObjects().push_back(object);
}

void AutoreleasePool::drain() {
    std::vector<RefCounted*>& objects = poolObjects();
    // Indexing, not iterating: a destructor may autorelease more objects.
    for (size_t i = 0; i < objects.size(); ++i) objects[i]->release();
    objects.clear();
}

size_t AutoreleasePool::pending() {
    return poolObjects().size();
}

}  // namespace engine
