// The auto-release pool, drained once a frame.

#pragma once

#include <vector>

namespace engine {

class Ref;

// The auto-release pool: references handed to it are dropped when it is drained, once a frame
// (and when the engine shuts down).
class ReleasePool {
public:
    static ReleasePool& instance();

    void add(Ref* object);
    // Drops every pooled reference. Objects released while draining may add new ones; those are
    // dropped too before drain returns.
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> spare_; // empty; kept for its room
};

} // namespace engine
