// The ready-made particle effects (snow, rain, fireworks), in a fixed array of particles.

#pragma once

#include "platform/Node.h"
#include "platform/Texture.h"

#include <array>
#include <random>
#include <vector>

namespace engine {

// A ready-made particle effect that emits for ever while it is shown (hidden, it neither
// simulates nor draws; shown again, it goes on where it stood). Particles live in the effect's
// own space, in points, relative to its position (the emitter), so the node's position and
// scale apply to them. They live in an array made at creation: the number alive never exceeds
// the maximum, and no frame allocates.
//
//   snow       falls from a line as wide as the visible area, centred on the emitter: white
//              flakes of varied sizes, 30-60 points/s, swaying gently, living until they have
//              fallen the visible height
//   rain       falls from that line, widened upwind by the drift of the slant: thin, pale
//              blue, slanted streaks, 350-500 points/s
//   fireworks  rockets thrown upward from the emitter in bright random colours, each a glowing
//              head with a short fading trail; at the top of its climb each bursts into a ring
//              of sparks that spreads as gravity pulls it back down to the emitter's height,
//              fading as it falls
//
// Randomness comes from the effect's own generator with a fixed seed per kind, so an effect
// looks the same on every run and draws nothing from the game's random sequence.
class ParticleEffect : public Node {
public:
    enum class Kind { Snow, Rain, Fireworks };

    static ParticleEffect* createSnow(int maxParticles) {
        return createObject<ParticleEffect>(Kind::Snow, maxParticles);
    }
    static ParticleEffect* createRain(int maxParticles) {
        return createObject<ParticleEffect>(Kind::Rain, maxParticles);
    }
    static ParticleEffect* createFireworks(int maxParticles) {
        return createObject<ParticleEffect>(Kind::Fireworks, maxParticles);
    }
    // maxParticles outside 0..kParticleLimit is brought into it, with a warning.
    bool init(Kind kind, int maxParticles);
    static constexpr int kParticleLimit = 10000;
    // With the engine's reduced motion, one snow or rain particle in this many is drawn and
    // fireworks are not; each simulates as ever. The state then says "reducedMotion".
    static constexpr std::size_t kReducedMotionShare = 3;

    const char* className() const override { return "ParticleEffect"; }

    Kind kind() const { return kind_; }
    int maxParticles() const { return static_cast<int>(particles_.size()); }
    std::size_t particleCount() const { return alive_; }
    // Where live particle i is drawn, in the effect's space.
    Vec2 particlePosition(std::size_t i) const;

    void update(float dt) override;
    void draw(Renderer& renderer, const Transform& world, float opacity) override;
    void describeState(nlohmann::json& state) const override;

private:
    static constexpr std::size_t kTrailLength = 10;

    struct Particle {
        Vec2 position;   // points, in the effect's space
        Vec2 velocity;   // points per second
        float age = 0;   // seconds
        float life = 0;  // seconds
        float size = 0;  // diameter (snow, fireworks core) or streak length (rain), in points
        float alpha = 1; // peak opacity, 0..1
        float swayAmplitude = 0; // snow: points
        float swayRate = 0;      // snow: radians per second
        float swayPhase = 0;
        Color3 color;
        std::array<Vec2, kTrailLength> trail{}; // fireworks: recent positions, a ring
        std::size_t trailCount = 0;
        std::size_t trailNext = 0;
        float burstAge = -1;   // fireworks: the age at the top of the climb; -1 before
        float burstRadius = 0; // fireworks: how far the ring spreads, points
        Vec2 burstTurn{1, 0};  // fireworks: the ring's rotation, as a unit vector
    };

    void spawn(float advance);
    void advance(Particle& particle, float dt) const;
    float opacityOf(const Particle& particle) const;
    // One step of dt seconds: particles move, age and die; new ones are born.
    void simulate(float dt);
    // Uniform in [low, high), from the effect's own generator.
    float random(float low, float high);
    void drawFirework(Renderer& renderer, const Transform& world, const Particle& particle,
                      Color3 color, float opacity);
    void drawDot(Renderer& renderer, const Transform& world, Vec2 centre, float size, Color3 color,
                 float opacity);

    Kind kind_ = Kind::Snow;
    std::vector<Particle> particles_; // live ones first: [0, alive_)
    std::size_t alive_ = 0;
    bool firstFrame_ = true; // the next update is the first on stage
    float longestLife_ = 0;  // seconds the slowest particle lives (snow, rain)
    float emissionRate_ = 0; // particles per second
    float emissionDue_ = 1;  // particles owed; starts at one so the first frame shows one
    float lineLeft_ = 0;     // the emitter line, from lineLeft_ to lineLeft_ + lineWidth_, points
    float lineWidth_ = 0;
    float fallDistance_ = 0; // points
    std::mt19937 generator_;
    RefPtr<Texture> picture_; // null when it could not be made
};

} // namespace engine
