// Retaining, releasing and auto-releasing counted objects.

#include "platform/Ref.h"

#include "platform/ReleasePool.h"

#include <algorithm>
#include <cassert>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(references_ > 0);
    ++references_;
}

void Ref::release() {
    assert(references_ > 0);
    if (--references_ == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    ReleasePool::instance().add(this);
    return this;
}

ReleasePool& ReleasePool::instance() {
    static ReleasePool pool;
    return pool;
}

void ReleasePool::add(Ref* object) {
    objects_.push_back(object);
}

void ReleasePool::drain() {
    while (!objects_.empty()) {
        // The batch takes the pooled references and leaves the spare's room to the pool; both
        // keep their room, so a frame's autoreleases allocate nothing once the pool has grown.
        std::vector<Ref*> batch;
        batch.swap(spare_);
        batch.swap(objects_);
        for (Ref* object : batch) {
            object->release();
        }
        batch.clear();
        spare_.swap(batch);
    }
}

bool ReleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace engine
