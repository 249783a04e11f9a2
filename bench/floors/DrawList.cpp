// Replaying a draw list's calls on an SDL renderer.

#include "floors/DrawList.h"

namespace floors {

namespace {

// Blend mode and draw colour stay on the renderer until changed, so both are set for each call;
// otherwise a fill would inherit the state of the one before.
void setDrawState(SDL_Renderer* renderer, const DrawCall& call) {
    SDL_SetRenderDrawBlendMode(renderer, call.blend);
    SDL_SetRenderDrawColor(renderer, call.color.r, call.color.g, call.color.b, call.color.a);
}

// Blend, filter and modulation belong to the texture, not the renderer, so they are settled again
// for each copy: a list may draw one texture twice in different colours.
void copy(SDL_Renderer* renderer, const DrawCall& call) {
    SDL_SetTextureBlendMode(call.texture, call.blend);
    // A renderer may pass the filter on to its driver at once, even when it stays the same.
    SDL_ScaleMode filter = call.filter;
    // If the query fails, the current filter is unknown, so it is set anyway.
    if (SDL_GetTextureScaleMode(call.texture, &filter) != 0 || filter != call.filter) {
        SDL_SetTextureScaleMode(call.texture, call.filter);
    }
    SDL_SetTextureColorMod(call.texture, call.color.r, call.color.g, call.color.b);
    SDL_SetTextureAlphaMod(call.texture, call.color.a);
    SDL_RenderCopyExF(renderer, call.texture, call.wholeSource ? nullptr : &call.source, &call.area,
                      0, nullptr, call.flip);
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool sameRect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

} // namespace

// source and clip are compared even when wholeSource or unclipped makes them unused, so leftovers
// there make two calls differ.
bool operator==(const DrawCall& a, const DrawCall& b) {
    return a.kind == b.kind && a.texture == b.texture && sameRect(a.source, b.source) &&
           a.wholeSource == b.wholeSource && sameRect(a.area, b.area) && sameRect(a.clip, b.clip) &&
           a.unclipped == b.unclipped && a.flip == b.flip && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
           a.blend == b.blend;
}

DrawList scaled(const DrawList& list, int scale) {
    DrawList out = list;
    const auto by = static_cast<float>(scale);
    for (DrawCall& call : out) {
        // With scale 2 an area of 1.5 2 10 4 becomes 3 4 20 8. The clip is multiplied in whole
        // numbers, so it needs no rounding.
        call.area = {call.area.x * by, call.area.y * by, call.area.w * by, call.area.h * by};
        call.clip = {call.clip.x * scale, call.clip.y * scale, call.clip.w * scale,
                     call.clip.h * scale};
    }
    return out;
}

// Clip and target carry over to the calls that follow, so the order of the list matters, and
// whatever was set last is still on the renderer at return. Presenting the frame is left to the
// caller.
void replay(SDL_Renderer* renderer, const DrawList& list) {
    for (const DrawCall& call : list) {
        switch (call.kind) {
        case DrawCall::Kind::Clear:
            setDrawState(renderer, call);
            SDL_RenderClear(renderer);
            break;
        case DrawCall::Kind::Clip:
            SDL_RenderSetClipRect(renderer, call.unclipped ? nullptr : &call.clip);
            break;
        case DrawCall::Kind::Target:
            SDL_SetRenderTarget(renderer, call.texture);
            break;
        case DrawCall::Kind::Copy:
            copy(renderer, call);
            break;
        case DrawCall::Kind::Fill:
            setDrawState(renderer, call);
            SDL_RenderFillRectF(renderer, &call.area);
            break;
        case DrawCall::Kind::Outline:
            setDrawState(renderer, call);
            SDL_RenderDrawRectF(renderer, &call.area);
            break;
        }
    }
}

} // namespace floors
