// Watching the engine's calls to Chipmunk's step, SDL's drawing, textures and surfaces and
// SDL_image's loader, routed through the bench by the linker's --wrap.

#pragma once

#include "floors/DrawList.h"

#include <string>
#include <vector>

struct cpSpace;

namespace bench {
class PictureSources;
} // namespace bench

// The bench links with the engine's calls to Chipmunk's step, SDL's drawing, textures and
// surfaces and SDL_image's loader routed through here (the linker's --wrap), so it can watch what
// the engine asks of the libraries without the engine knowing. With nothing installed, each call
// goes straight on.
namespace bench {

class StepWatcher {
public:
    virtual ~StepWatcher() = default;
    virtual void beforeStep(cpSpace* space, double dt) = 0;
    virtual void afterStep(cpSpace* space) = 0;
};

// Null uninstalls. One of each at a time.
void watchSteps(StepWatcher* watcher);
// Every drawing call from now on is appended to list, with the state it ran under.
void recordDrawing(floors::DrawList* list);
// Every picture file loaded from now on is appended to files.
void recordPictureLoads(std::vector<std::string>* files);
// Every picture decoded, surface freed and texture made from now on is told to sources.
void recordPictureSources(PictureSources* sources);

} // namespace bench
