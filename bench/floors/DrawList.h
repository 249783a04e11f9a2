// One frame's drawing as the SDL calls that made it, replayable with nothing around it.

#pragma once

#include <SDL.h>
#include <vector>

// One frame's drawing written down as the SDL calls that made it, each with the render state
// it ran under, so that it can be replayed with nothing else around it.
namespace floors {

struct DrawCall {
    enum class Kind { Clear, Clip, Target, Copy, Fill, Outline };
    Kind kind = Kind::Clear;
    // Copy: the picture. Target: the texture drawn into next, null for the screen.
    SDL_Texture* texture = nullptr;
    SDL_Rect source{};       // Copy
    bool wholeSource = true; // Copy: no source rectangle
    SDL_FRect area{};        // Copy: where it lands; Fill, Outline: the rectangle
    SDL_Rect clip{};         // Clip
    bool unclipped = true;   // Clip: no rectangle
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    // Copy: the texture's colour and alpha modulation; Clear, Fill, Outline: the draw colour.
    SDL_Color color{255, 255, 255, 255};
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode filter = SDL_ScaleModeNearest; // Copy: how the texture is filtered when scaled
};

// Every field alike: the same call with the same state.
bool operator==(const DrawCall& a, const DrawCall& b);

using DrawList = std::vector<DrawCall>;

// Makes the calls of list on renderer, each with its own state set first.
void replay(SDL_Renderer* renderer, const DrawList& list);

// The calls of a list drawn at one pixel a point, for an output scale times as wide and tall:
// every place, size and clip multiplied by scale (a whole number), as a window at that scale
// maps points to pixels. Source rectangles stay in the picture's pixels.
DrawList scaled(const DrawList& list, int scale);

} // namespace floors
