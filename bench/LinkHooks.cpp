// The wrapped Chipmunk, SDL and SDL_image calls, passed on to the real ones.

#include "LinkHooks.h"

#include "PictureSources.h"

#include <SDL.h>
#include <SDL_image.h>
#include <chipmunk/chipmunk.h>

namespace bench {

namespace {
// The four watchers are borrowed pointers, null while nothing is installed. Whatever is installed
// must stay alive until it is replaced or uninstalled, because the hooks below write through these
// pointers on every wrapped call.
StepWatcher* stepWatcher = nullptr;
floors::DrawList* drawList = nullptr;
std::vector<std::string>* pictureLoads = nullptr;
PictureSources* pictureSources = nullptr;

using floors::DrawCall;

// Reads the color and blend mode from the renderer itself, so the call carries the state in force
// at this moment. It has to run before the state changes again.
void recordDrawState(SDL_Renderer* renderer, DrawCall& call) {
    SDL_GetRenderDrawColor(renderer, &call.color.r, &call.color.g, &call.color.b, &call.color.a);
    SDL_GetRenderDrawBlendMode(renderer, &call.blend);
}

// Shared by the fill and outline hooks. It writes through drawList unchecked, so callers test that
// first.
void recordRectangle(DrawCall::Kind kind, SDL_Renderer* renderer, const SDL_FRect* rect) {
    DrawCall call;
    call.kind = kind;
    recordDrawState(renderer, call);
    if (rect != nullptr) {
        call.area = *rect;
    } else {
        // SDL takes a null rectangle as the whole target, so the size is looked up and stored: an
        // output of 640 by 480 gives the area 0, 0, 640, 480. The list then needs no special case
        // for it.
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        call.area = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    }
    drawList->push_back(call);
}
} // namespace

void watchSteps(StepWatcher* watcher) {
    stepWatcher = watcher;
}

void recordDrawing(floors::DrawList* list) {
    drawList = list;
}

void recordPictureLoads(std::vector<std::string>* files) {
    pictureLoads = files;
}

void recordPictureSources(PictureSources* sources) {
    pictureSources = sources;
}

} // namespace bench

using bench::DrawCall;

// The linker sends the engine's calls here; __real_ is the library's own function.
extern "C" {
// These are only declared here: the linker ties each __real_ name to the library's function when
// that symbol is given to --wrap. A new hook needs that option, a __real_ declaration and a
// __wrap_ function with the same signature, all with C linkage so that the names match.
void __real_cpSpaceStep(cpSpace* space, cpFloat dt);
int __real_SDL_RenderClear(SDL_Renderer* renderer);
int __real_SDL_RenderSetClipRect(SDL_Renderer* renderer, const SDL_Rect* rect);
int __real_SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture);
int __real_SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                             const SDL_FRect* area, double angle, const SDL_FPoint* center,
                             SDL_RendererFlip flip);
int __real_SDL_RenderFillRectF(SDL_Renderer* renderer, const SDL_FRect* rect);
int __real_SDL_RenderDrawRectF(SDL_Renderer* renderer, const SDL_FRect* rect);
SDL_Surface* __real_IMG_Load(const char* file);
void __real_SDL_FreeSurface(SDL_Surface* surface);
SDL_Texture* __real_SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface);
SDL_Texture* __real_SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w,
                                      int h);

void __wrap_cpSpaceStep(cpSpace* space, cpFloat dt) {
    // The pointer is copied once, so beforeStep and afterStep reach the same watcher even if
    // watchSteps is called from a callback during the step.
    bench::StepWatcher* watcher = bench::stepWatcher;
    if (watcher != nullptr) {
        watcher->beforeStep(space, dt);
    }
    __real_cpSpaceStep(space, dt);
    if (watcher != nullptr) {
        watcher->afterStep(space);
    }
}

int __wrap_SDL_RenderClear(SDL_Renderer* renderer) {
    if (bench::drawList != nullptr) {
        DrawCall call;
        call.kind = DrawCall::Kind::Clear;
        // SDL clears with the renderer's draw color, so that color is part of the record.
        bench::recordDrawState(renderer, call);
        bench::drawList->push_back(call);
    }
    return __real_SDL_RenderClear(renderer);
}

int __wrap_SDL_RenderSetClipRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    if (bench::drawList != nullptr) {
        DrawCall call;
        call.kind = DrawCall::Kind::Clip;
        // A null rectangle turns clipping off. The flag keeps that apart from a real but empty
        // clip rectangle.
        call.unclipped = rect == nullptr;
        if (rect != nullptr) {
            call.clip = *rect;
        }
        bench::drawList->push_back(call);
    }
    return __real_SDL_RenderSetClipRect(renderer, rect);
}

int __wrap_SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture) {
    if (bench::drawList != nullptr) {
        DrawCall call;
        call.kind = DrawCall::Kind::Target;
        // Null stands for the renderer's default target and is recorded as it comes. The pointer
        // is only noted, not owned.
        call.texture = texture;
        bench::drawList->push_back(call);
    }
    return __real_SDL_SetRenderTarget(renderer, texture);
}

int __wrap_SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                             const SDL_FRect* area, double angle, const SDL_FPoint* center,
                             SDL_RendererFlip flip) {
    // The area is copied by value below, so a copy with a null area, which SDL stretches over the
    // whole target, is passed on without an entry. Angle and center also go to SDL only and are
    // not stored.
    if (bench::drawList != nullptr && area != nullptr) {
        DrawCall call;
        call.kind = DrawCall::Kind::Copy;
        call.texture = texture;
        call.wholeSource = source == nullptr;
        if (source != nullptr) {
            call.source = *source;
        }
        call.area = *area;
        call.flip = flip;
        // For a copy, SDL takes color, alpha, blend mode and filter from the texture, not from the
        // renderer's draw state, so recordDrawState does not serve here. They are read at each
        // copy because the same texture can be drawn with different settings within one frame.
        SDL_GetTextureColorMod(texture, &call.color.r, &call.color.g, &call.color.b);
        SDL_GetTextureAlphaMod(texture, &call.color.a);
        SDL_GetTextureBlendMode(texture, &call.blend);
        SDL_GetTextureScaleMode(texture, &call.filter);
        bench::drawList->push_back(call);
    }
    return __real_SDL_RenderCopyExF(renderer, texture, source, area, angle, center, flip);
}

int __wrap_SDL_RenderFillRectF(SDL_Renderer* renderer, const SDL_FRect* rect) {
    if (bench::drawList != nullptr) {
        bench::recordRectangle(DrawCall::Kind::Fill, renderer, rect);
    }
    return __real_SDL_RenderFillRectF(renderer, rect);
}

int __wrap_SDL_RenderDrawRectF(SDL_Renderer* renderer, const SDL_FRect* rect) {
    if (bench::drawList != nullptr) {
        bench::recordRectangle(DrawCall::Kind::Outline, renderer, rect);
    }
    return __real_SDL_RenderDrawRectF(renderer, rect);
}

SDL_Surface* __wrap_IMG_Load(const char* file) {
    // The name is noted before the load, so a file that fails to load is listed too, and one
    // loaded twice appears twice.
    if (bench::pictureLoads != nullptr && file != nullptr) {
        bench::pictureLoads->push_back(file);
    }
    SDL_Surface* surface = __real_IMG_Load(file);
    if (bench::pictureSources != nullptr) {
        // Told after the real load, as the surface exists only then. It is null when the load
        // failed.
        bench::pictureSources->loaded(surface, file);
    }
    return surface;
}

void __wrap_SDL_FreeSurface(SDL_Surface* surface) {
    if (bench::pictureSources != nullptr) {
        // Told before the real call, while the surface still exists. Afterwards its address could
        // already belong to a new surface.
        bench::pictureSources->freed(surface);
    }
    __real_SDL_FreeSurface(surface);
}

SDL_Texture* __wrap_SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* texture = __real_SDL_CreateTextureFromSurface(renderer, surface);
    if (bench::pictureSources != nullptr) {
        // Links the new texture to the surface it was made from, which is why this comes after
        // creation. The texture is null if SDL could not make it.
        bench::pictureSources->uploaded(texture, surface);
    }
    return texture;
}

SDL_Texture* __wrap_SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w,
                                      int h) {
    SDL_Texture* texture = __real_SDL_CreateTexture(renderer, format, access, w, h);
    if (bench::pictureSources != nullptr) {
        // A texture made this way has no surface behind it, so only the texture is reported, again
        // null on failure.
        bench::pictureSources->madeBlank(texture);
    }
    return texture;
}
}
