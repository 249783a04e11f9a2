// Frame lists built from frame-table rows.

#include "actors/FrameTable.h"

#include <string>
#include <vector>

namespace coopdash {

// Turns frame-table rows into frame lists: one function builds a new list, the other searches a
// process-wide store by row and builds only on a miss.
engine::FrameAnimation* createFrameList(const FrameSequence& sequence) {
    auto* frames = engine::FrameAnimation::create();
    frames->setDelayPerFrame(sequence.delayPerFrame);
    for (const char* picture : sequence.frames) {
        frames->addFrame(picture);
    }
    return frames;
}

engine::FrameAnimation* sharedFrameList(const FrameSequence& sequence) {
    struct Shared {
        const char* const* pictures;
        std::size_t count;
        float delayPerFrame;
        engine::RefPtr<engine::FrameAnimation> frames;
    };
    // Never destroyed: actors that live to the end of the process may still hold a list.
    static auto* shared = new std::vector<Shared>();
    for (const Shared& row : *shared) {
        // Compares the array's address, not the names in it: two arrays with equal names get
        // separate lists, and so does one array used at 0.2 s and at 0.5 s.
        if (row.pictures == sequence.frames.data() && row.count == sequence.frames.size() &&
            row.delayPerFrame == sequence.delayPerFrame) {
            engine::TextureCache& textures = engine::Engine::instance().textures();
            for (const std::string& picture : row.frames->frames()) {
                textures.get(picture);
            }
            return row.frames.get();
        }
    }
    shared->push_back(Shared{sequence.frames.data(), sequence.frames.size(), sequence.delayPerFrame,
                             createFrameList(sequence)});
    // The stored row keeps its reference, so callers borrow the pointer; a later push_back may
    // move the rows but not the lists they point to.
    return shared->back().frames.get();
}

} // namespace coopdash
