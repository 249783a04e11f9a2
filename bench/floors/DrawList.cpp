// Replaying a draw list's calls on an SDL renderer.

#include "floors/DrawList.h"

namespace floors {

namespace {

// Replays one frame by walking its calls in order and making the matching SDL call for each. Blend
// mode and colour are set afresh before a clear, fill, outline or copy, while clip and target
// calls change renderer state that lasts for the calls after them, so the order of the list
// matters.
void setDrawState(SDL_Renderer* renderer, const DrawCall& call) {
    SDL_SetRenderDrawBlendMode(renderer, call.blend);
    SDL_SetRenderDrawColor(renderer, call.color.r, call.color.g, call.color.b, call.color.a);
}

// Blend and modulation stay with the texture in SDL, so they are set on each copy; otherwise a
// texture drawn twice would keep the first call's tint.
void copy(SDL_Renderer* renderer, const DrawCall& call) {
    SDL_SetTextureBlendMode(call.texture, call.blend);
    SDL_SetTextureColorMod(call.texture, call.color.r, call.color.g, call.color.b);
    SDL_SetTextureAlphaMod(call.texture, call.color.a);
    SDL_RenderCopyExF(renderer, call.texture, call.wholeSource ? nullptr : &call.source, &call.area,
                      0, nullptr, call.flip);
}

} // namespace

void replay(SDL_Renderer* renderer, const DrawList& list) {
    for (const DrawCall& call : list) {
        switch (call.kind) {
        case DrawCall::Kind::Clear:
            setDrawState(renderer, call);
            SDL_RenderClear(renderer);
            break;
        case DrawCall::Kind::Clip:
            // A null rectangle switches clipping off.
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
