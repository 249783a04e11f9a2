// Emitting, moving and drawing the particles of snow, rain and fireworks.

#include "platform/widgets/ParticleEffect.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Texture.h"
#include "platform/widgets/ParticlePictures.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Simulates and draws three kinds of particle in one fixed array whose live entries sit at the
// front, so birth and death move alive_ and allocate nothing. init sizes the array and works out
// an emission rate; update then runs simulate, which advances the live particles, drops the
// expired and calls spawn for those owed. draw only reads that state, deriving sway, fading and
// bursts from each particle's age. Random values come from one seeded generator, so the order of
// the draws is part of the result.
constexpr float kPi = 3.14159265f;

// Snow: points/s.
constexpr float kSnowSlowest = 30;
constexpr float kSnowFastest = 60;
constexpr float kSnowFadeIn = 0.6f; // seconds
// Rain: points/s.
constexpr float kRainSlowest = 350;
constexpr float kRainFastest = 500;
constexpr Color3 kRainColor{205, 222, 255};
// Fireworks: points/s, points/s².
constexpr float kRocketSlowest = 230;
constexpr float kRocketFastest = 330;
// Sets both how high and how long rockets fly: one thrown at 260 climbs for 1 s and bursts about
// 130 points up.
constexpr float kGravity = 260;
constexpr float kRocketHead = 4;    // points
constexpr float kRocketGlow = 13;   // points
constexpr float kBurstFlash = 0.3f; // seconds
// Also bounds the random turn given in spawn: with ten sparks the ring looks the same again after
// 36 degrees.
constexpr int kBurstSparks = 10;
constexpr float kWarmUpStep = 1.0f / 30; // seconds

// No default case, so a compiler can warn when a new Kind lacks a name; the last return serves
// values outside the enum.
const char* kindName(ParticleEffect::Kind kind) {
    switch (kind) {
    case ParticleEffect::Kind::Snow:
        return "snow";
    case ParticleEffect::Kind::Rain:
        return "rain";
    case ParticleEffect::Kind::Fireworks:
        return "fireworks";
    }
    return "?";
}

// Splits the hue circle into six sectors; in each, one channel is full, one sits at the floor p
// and one ramps between them. Hue 0.25 at saturation 1 gives h = 1.5, f = 0.5, so case 1 returns
// {128, 255, 0}.
Color3 brightHue(float hue, float saturation) {
    // hue in [0, 1), full value.
    float h = hue * 6;
    float f = h - std::floor(h);
    auto byte = [](float unit) { return static_cast<std::uint8_t>(std::lround(unit * 255)); };
    float p = 1 - saturation;
    float q = 1 - saturation * f;
    float t = 1 - saturation * (1 - f);
    switch (static_cast<int>(h) % 6) {
    case 0:
        return {255, byte(t), byte(p)};
    case 1:
        return {byte(q), 255, byte(p)};
    case 2:
        return {byte(p), 255, byte(t)};
    case 3:
        return {byte(p), byte(q), 255};
    case 4:
        return {byte(t), byte(p), 255};
    default:
        return {255, byte(p), byte(q)};
    }
}

// 255 leaves the other colour's channel unchanged. The products are computed as int, so they can't
// overflow a byte before the division, which rounds down: 205 by 128 gives 102.
Color3 modulate(Color3 a, Color3 b) {
    return {static_cast<std::uint8_t>(a.r * b.r / 255), static_cast<std::uint8_t>(a.g * b.g / 255),
            static_cast<std::uint8_t>(a.b * b.b / 255)};
}

// Amount 0 keeps the colour and 1 gives white; a channel of 55 at 0.5 becomes 155.
Color3 towardWhite(Color3 c, float amount) {
    auto mix = [&](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::lround(v + (255 - v) * amount));
    };
    return {mix(c.r), mix(c.g), mix(c.b)};
}

} // namespace

bool ParticleEffect::init(Kind kind, int maxParticles) {
    if (!Node::init()) {
        return false;
    }
    kind_ = kind;
    if (maxParticles < 0 || maxParticles > kParticleLimit) {
        // Clamped before the resize below, where a negative count would turn into a huge size: -5
        // becomes 0, 20000 becomes 10000.
        int kept = std::clamp(maxParticles, 0, kParticleLimit);
        Log::warn(std::string("ParticleEffect ") + kindName(kind) + ": " +
                  std::to_string(maxParticles) + " particles asked for, " + std::to_string(kept) +
                  " used (0 to " + std::to_string(kParticleLimit) + ")");
        maxParticles = kept;
    }
    particles_.resize(static_cast<std::size_t>(maxParticles));
    // The kind is part of the seed, so snow, rain and fireworks get different sequences, while two
    // effects of one kind repeat each other's.
    generator_.seed(0xC00Du + static_cast<unsigned>(kind));

    // Read once here: the line and the fall distance keep this size for the effect's whole life.
    const Size visible = Engine::instance().getVisibleSize();
    lineLeft_ = -visible.width / 2;
    lineWidth_ = visible.width;
    // Emitting max / (mean life) particles a second keeps about max alive. For a fall at a
    // speed spread evenly over [slow, fast], the mean life is distance * ln(fast/slow) / (fast -
    // slow).
    float meanLife = 1;
    switch (kind) {
    case Kind::Snow:
        fallDistance_ = visible.height + 20;
        // The slowest flake takes longest to fall, so warming up for this long lets even that one
        // reach the bottom. A 340 point fall at 30 points/s takes about 11.3 s.
        longestLife_ = fallDistance_ / kSnowSlowest;
        meanLife =
            fallDistance_ * std::log(kSnowFastest / kSnowSlowest) / (kSnowFastest - kSnowSlowest);
        break;
    case Kind::Rain:
        fallDistance_ = visible.height + 40;
        longestLife_ = fallDistance_ / kRainSlowest;
        meanLife =
            fallDistance_ * std::log(kRainFastest / kRainSlowest) / (kRainFastest - kRainSlowest);
        // Drops drift left as they fall: start them further right too, or the lower right
        // corner stays dry.
        lineWidth_ += fallDistance_ * ParticlePictures::kStreakSlope;
        break;
    case Kind::Fireworks:
        // A rocket lives 2 * speed / gravity, and the mean speed is half of slowest plus fastest,
        // so the 2 cancels: 560 / 260 is about 2.15 s.
        meanLife = (kRocketSlowest + kRocketFastest) / kGravity;
        break;
    }
    emissionRate_ = static_cast<float>(maxParticles) / meanLife;

    picture_ = kind == Kind::Rain ? ParticlePictures::streak() : ParticlePictures::dot();
    scheduleUpdate();
    return true;
}

// Each call uses up one generator value, so adding, dropping or reordering calls changes every
// later particle. 24 bits fit a float exactly; 16777216 is 2 to the 24th.
float ParticleEffect::random(float low, float high) {
    // 24 random bits: the same numbers with every standard library.
    float unit = static_cast<float>(generator_() >> 8) * (1.0f / 16777216.0f);
    return low + (high - low) * unit;
}

// The caller must make sure that alive_ is below the array's size, as simulate does; nothing here
// checks it.
void ParticleEffect::spawn(float ahead) {
    Particle& p = particles_[alive_++];
    // The slot may still hold a dead particle, whose trail and burstAge must not carry over.
    p = Particle{};
    switch (kind_) {
    case Kind::Snow: {
        // Nearer flakes: larger, brighter, faster.
        float depth = random(0, 1);
        // Depth gives 60% of the spread and chance the rest, so near flakes tend to be faster
        // without all moving in step: depth 1 gives 48 to 60 points/s.
        float speed =
            kSnowSlowest + (kSnowFastest - kSnowSlowest) * (0.6f * depth + 0.4f * random(0, 1));
        p.position = {random(lineLeft_, lineLeft_ + lineWidth_), 0};
        p.velocity = {0, -speed};
        p.life = fallDistance_ / speed;
        p.size = 3 + 5 * depth * depth;
        p.alpha = 0.6f + 0.4f * depth;
        p.swayAmplitude = random(4, 14);
        p.swayRate = random(0.6f, 1.6f);
        p.swayPhase = random(0, 2 * kPi);
        break;
    }
    case Kind::Rain: {
        float speed = random(kRainSlowest, kRainFastest);
        p.position = {random(lineLeft_, lineLeft_ + lineWidth_), 0};
        // The sideways speed is a fixed share of the fall speed, so fast and slow drops share one
        // slant, matching the streak picture, and drift equally far over the whole fall.
        p.velocity = {-speed * ParticlePictures::kStreakSlope, -speed};
        p.life = fallDistance_ / speed;
        // Faster drops get longer streaks: 13 points at the slowest, 22 at the fastest, plus up to
        // 3 by chance.
        p.size = 13 + 9 * (speed - kRainSlowest) / (kRainFastest - kRainSlowest) + random(0, 3);
        p.alpha = random(0.55f, 0.9f);
        p.color = kRainColor;
        break;
    }
    case Kind::Fireworks: {
        float speed = random(kRocketSlowest, kRocketFastest);
        p.position = {random(-6, 6), 0};
        p.velocity = {random(-45, 45), speed};
        p.life = 2 * speed / kGravity; // back down at the emitter's height
        p.size = kRocketHead;
        // Any hue but the sky's cyans and blues (0.45 to 0.72), which vanish against it.
        float hue = random(0, 0.73f);
        // Closes the gap in the hues: a draw of 0.5 is moved to 0.77, and the top of the range
        // lands at 1, back at red.
        p.color = brightHue(hue < 0.45f ? hue : hue + 0.27f, random(0.75f, 1.0f));
        p.burstRadius = random(26, 40);
        float turn = random(0, 2 * kPi / kBurstSparks);
        p.burstTurn = {std::cos(turn), std::sin(turn)};
        break;
    }
    }
    // Born somewhere within this frame, so one frame's particles do not start in a row.
    advance(p, ahead);
}

void ParticleEffect::advance(Particle& p, float dt) const {
    if (kind_ == Kind::Fireworks) {
        // Stored before the move, so the trail ends one step behind the head and starts at the
        // launch point. Once ten are held, the oldest is overwritten.
        p.trail[p.trailNext] = p.position;
        p.trailNext = (p.trailNext + 1) % kTrailLength;
        p.trailCount = std::min(p.trailCount + 1, kTrailLength);
        p.velocity.y -= kGravity * dt;
        // Set once, when gravity first stops the climb; the negative value marks a rocket still
        // rising. Velocity goes on changing, so the burst sinks afterwards.
        if (p.burstAge < 0 && p.velocity.y <= 0) {
            p.burstAge = p.age;
        }
    }
    p.position = p.position + p.velocity * dt;
    p.age += dt;
}

void ParticleEffect::update(float dt) {
    if (!isShownWithAncestors()) {
        // Being hidden at the first update uses up the warm-up, so weather shown later starts from
        // an empty sky.
        firstFrame_ = false;
        return;
    }
    if (firstFrame_ && kind_ != Kind::Fireworks) {
        // Weather that is there from the start has been falling for a while already: the sky
        // shows it at once. Weather shown later begins at the top, as it does outside.
        for (float t = 0; t < longestLife_; t += kWarmUpStep) {
            simulate(kWarmUpStep);
        }
    }
    firstFrame_ = false;
    // A long stall counts as a quarter second at most, so particles don't leap ahead, and a
    // negative step counts as none.
    simulate(std::clamp(dt, 0.0f, 0.25f));
}

void ParticleEffect::simulate(float dt) {
    for (std::size_t i = 0; i < alive_;) {
        Particle& p = particles_[i];
        advance(p, dt);
        if (p.age >= p.life) {
            // The last live particle fills the gap, and i stays put because that one has not been
            // advanced yet in this step. Order in the array is not kept.
            p = particles_[--alive_];
        } else {
            ++i;
        }
    }
    // Fractions carry over between steps: at 1.5 owed per step from nothing, the first step spawns
    // one and keeps 0.5, the next spawns two. Newborns come after the loop above, so they are
    // advanced once, by spawn.
    emissionDue_ += emissionRate_ * dt;
    while (emissionDue_ >= 1 && alive_ < particles_.size()) {
        emissionDue_ -= 1;
        spawn(random(0, dt));
    }
    // Full: owe at most one, so a gap does not end in a burst.
    emissionDue_ = std::min(emissionDue_, 1.0f);
}

Vec2 ParticleEffect::particlePosition(std::size_t i) const {
    if (i >= alive_) {
        return {};
    }
    const Particle& p = particles_[i];
    if (kind_ == Kind::Snow) {
        // Sway is added for display and never stored in position, so it swings around the straight
        // fall line without building up.
        return {p.position.x + p.swayAmplitude * std::sin(p.swayPhase + p.age * p.swayRate),
                p.position.y};
    }
    return p.position;
}

float ParticleEffect::opacityOf(const Particle& p) const {
    switch (kind_) {
    case Kind::Snow:
        return p.alpha * std::min(1.0f, p.age / kSnowFadeIn);
    case Kind::Rain:
        return p.alpha;
    case Kind::Fireworks: {
        if (p.burstAge < 0) {
            return 1;
        }
        float falling = p.life - p.burstAge;
        // u runs from 0 at the burst to 1 at the end of life, and the guard avoids dividing by
        // zero. Halfway down, opacity is 0.5 * 0.75 = 0.375.
        float u = falling > 0 ? std::clamp((p.age - p.burstAge) / falling, 0.0f, 1.0f) : 1;
        return (1 - u) * (1 - 0.5f * u);
    }
    }
    return 1;
}

// Needs a non-null picture_, which draw checks first. The whole picture is stretched to size,
// whatever its own pixel dimensions.
void ParticleEffect::drawDot(Renderer& renderer, const Transform& world, Vec2 centre, float size,
                             Color3 color, float opacity) {
    Rect local{{centre.x - size / 2, centre.y - size / 2}, {size, size}};
    renderer.drawTextureRegion(*picture_, 0, 0, picture_->pixelWidth(), picture_->pixelHeight(),
                               world, local, color, opacity);
}

void ParticleEffect::draw(Renderer& renderer, const Transform& world, float opacity) {
    const bool reduced = Engine::instance().isReducedMotion();
    if (picture_ == nullptr || alive_ == 0 || (reduced && kind_ == Kind::Fireworks)) {
        return;
    }
    // A step of 3 draws slots 0, 3, 6 and so on; the simulation is untouched, so switching back
    // shows the full set at once.
    const std::size_t every = reduced ? kReducedMotionShare : 1;
    if (SDL_Texture* uploaded = picture_->on(renderer.sdl())) {
        // Particles are drawn at many sizes: filter, or small ones come out blocky.
        SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
    }
    const Color3 tint = getColor();
    for (std::size_t i = 0; i < alive_; i += every) {
        const Particle& p = particles_[i];
        const float alpha = opacity * opacityOf(p);
        const Color3 color = modulate(p.color, tint);
        switch (kind_) {
        case Kind::Snow:
            drawDot(renderer, world, particlePosition(i), p.size, color, alpha);
            break;
        case Kind::Rain: {
            float width = p.size * ParticlePictures::kStreakAspect;
            // Shifts the rectangle so that the picture's streak head, not its corner, lands on the
            // particle's position.
            Rect local{{p.position.x - ParticlePictures::kStreakHeadX * width,
                        p.position.y - ParticlePictures::kStreakHeadY * p.size},
                       {width, p.size}};
            renderer.drawTextureRegion(*picture_, 0, 0, picture_->pixelWidth(),
                                       picture_->pixelHeight(), world, local, color, alpha);
            break;
        }
        case Kind::Fireworks:
            drawFirework(renderer, world, p, color, alpha);
            break;
        }
    }
}

void ParticleEffect::drawFirework(Renderer& renderer, const Transform& world, const Particle& p,
                                  Color3 color, float alpha) {
    if (p.burstAge < 0) {
        // Climbing: the trail, oldest point first and faintest, with a dot halfway between
        // points so it reads as a line; then the glow and the head.
        Vec2 previous{};
        for (std::size_t k = 0; k < p.trailCount; ++k) {
            // Finds the oldest stored point: with 3 held and trailNext 3 the slots are 0, 1, 2;
            // with 10 held and trailNext 4 they run from 4 round to 3.
            std::size_t slot = (p.trailNext + kTrailLength - p.trailCount + k) % kTrailLength;
            float closeness = static_cast<float>(k + 1) / static_cast<float>(p.trailCount + 1);
            float size = p.size * (0.3f + 0.5f * closeness);
            Vec2 point = p.trail[slot];
            if (k > 0) {
                drawDot(renderer, world, (previous + point) * 0.5f, size, color,
                        alpha * 0.55f * closeness);
            }
            drawDot(renderer, world, point, size, color, alpha * 0.55f * closeness);
            previous = point;
        }
        drawDot(renderer, world, p.position, kRocketGlow, color, alpha * 0.5f);
        drawDot(renderer, world, p.position, p.size, towardWhite(color, 0.7f), alpha);
        return;
    }
    // Burst: a flash, then a ring of sparks, each a short streak pointing outward.
    static const auto directions = [] {
        std::array<Vec2, kBurstSparks> unit{};
        for (int k = 0; k < kBurstSparks; ++k) {
            float angle = 2 * kPi * static_cast<float>(k) / kBurstSparks;
            unit[k] = {std::cos(angle), std::sin(angle)};
        }
        return unit;
    }();
    const float since = p.age - p.burstAge;
    if (since < kBurstFlash) {
        // Falls from 1 to 0 over the flash, which grows from 13 to 20.8 points while it fades.
        float left = 1 - since / kBurstFlash;
        drawDot(renderer, world, p.position, kRocketGlow * (1.6f - 0.6f * left),
                towardWhite(color, 0.5f), alpha * 0.8f * left);
    }
    // Spreads quickly, then levels off at burstRadius: about 63% is reached after 0.25 s.
    const float radius = p.burstRadius * (1 - std::exp(-4 * since));
    // The streak is as long as the ring spreads in 1/25 s: long at first, a dot once it stops.
    const float streak = std::clamp(4 * p.burstRadius * std::exp(-4 * since) * 0.04f, 0.6f, 4.0f);
    const Color3 bright = towardWhite(color, 0.35f);
    const float size = p.size * (0.7f + 0.4f * opacityOf(p)); // sparks shrink as they fade
    for (const Vec2& unit : directions) {
        Vec2 d{unit.x * p.burstTurn.x - unit.y * p.burstTurn.y,
               unit.x * p.burstTurn.y + unit.y * p.burstTurn.x};
        // Three dots from the tail outward, each larger and stronger than the last, so the bright
        // tip is drawn on top.
        drawDot(renderer, world, p.position + d * (radius - streak), size * 0.6f, color,
                alpha * 0.35f);
        drawDot(renderer, world, p.position + d * (radius - streak / 2), size * 0.8f, color,
                alpha * 0.65f);
        drawDot(renderer, world, p.position + d * radius, size, bright, alpha);
    }
}

void ParticleEffect::describeState(nlohmann::json& state) const {
    state["effect"] = kindName(kind_);
    state["maxParticles"] = maxParticles();
    if (Engine::instance().isReducedMotion()) {
        state["reducedMotion"] = true;
    }
}

} // namespace engine
