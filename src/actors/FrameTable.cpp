// Frame lists built from frame-table rows.

#include "actors/FrameTable.h"

namespace coopdash {

engine::FrameAnimation* createFrameList(const FrameSequence& sequence) {
    auto* frames = engine::FrameAnimation::create();
    frames->setDelayPerFrame(sequence.delayPerFrame);
    for (const char* picture : sequence.frames) {
        frames->addFrame(picture);
    }
    return frames;
}

} // namespace coopdash
