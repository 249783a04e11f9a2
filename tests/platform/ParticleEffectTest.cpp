// Particle effects: their maximum, hiding, snow, rain and fireworks, and their own random numbers.

#include "platform/widgets/ParticleEffect.h"

#include "support/EngineFixture.h"
#include "support/ScreenPixels.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

namespace {

using engine::ParticleEffect;
using engine::Vec2;

using Kind = ParticleEffect::Kind;

// Placed as the game places them: snow and rain at the top centre, fireworks at the bottom
// centre, scaled 2.
ParticleEffect* makeEffect(Kind kind, int maxParticles) {
    // The switch has to set this for each kind, since the position is set through it afterwards.
    ParticleEffect* effect = nullptr;
    switch (kind) {
    case Kind::Snow:
        effect = ParticleEffect::createSnow(maxParticles);
        break;
    case Kind::Rain:
        effect = ParticleEffect::createRain(maxParticles);
        break;
    case Kind::Fireworks:
        effect = ParticleEffect::createFireworks(maxParticles);
        // Particle positions are told in the effect's own space, so for fireworks one unit there
        // is two points on the screen.
        effect->setScale(2);
        break;
    }
    effect->setPosition(136, kind == Kind::Fireworks ? 0 : 480);
    return effect;
}

// These words are also compared with the "effect" entry of the state report, so they must stay
// equal to the names used there.
const char* nameOf(Kind kind) {
    return kind == Kind::Snow ? "snow" : kind == Kind::Rain ? "rain" : "fireworks";
}

class ParticleEffectTest : public EngineTest {
protected:
    void SetUp() override {
        // The base's set-up comes first, as running a scene depends on what it prepares.
        EngineTest::SetUp();
        scene = runScene();
    }

    // The screen's pixels now.
    ScreenPixels screen() { return ScreenPixels::grab(*backend); }

    engine::Scene* scene = nullptr;
};

// Runs each effect for 1800 frames, 30 seconds at 60 a second. The count is checked against the
// maximum after each frame, and the peak must equal the maximum, so an effect that stays below its
// limit fails as well. A maximum of 0 must give no particle at all.
TEST_F(ParticleEffectTest, NeverHoldsMoreThanItsMaximumAndFillsUpToIt) {
    struct Case {
        Kind kind;
        int maximum;
    };
    const Case cases[] = {{Kind::Snow, 100}, {Kind::Rain, 100}, {Kind::Fireworks, 5},
                          {Kind::Snow, 3},   {Kind::Rain, 500}, {Kind::Fireworks, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.kind)) + " of " + std::to_string(c.maximum));
        ParticleEffect* effect = makeEffect(c.kind, c.maximum);
        scene->addChild(effect);
        std::size_t most = 0;
        for (int frame = 0; frame < 30 * 60; ++frame) {
            frames(1);
            ASSERT_LE(effect->particleCount(), static_cast<std::size_t>(c.maximum))
                << "frame " << frame;
            most = std::max(most, effect->particleCount());
        }
        EXPECT_EQ(most, static_cast<std::size_t>(c.maximum));
        EXPECT_EQ(effect->describe()["class"], "ParticleEffect");
        EXPECT_EQ(effect->describe()["state"],
                  (nlohmann::json{{"effect", nameOf(c.kind)}, {"maxParticles", c.maximum}}));
        // Leaves the scene to the next case, so effects do not pile up in it.
        effect->removeFromParent();
    }
}

TEST_F(ParticleEffectTest, AHiddenEffectNeitherMovesNorDraws) {
    // The empty scene is the picture that each hidden effect is compared with, so every pass has
    // to remove what it added.
    const ScreenPixels empty = screen();
    for (Kind kind : {Kind::Snow, Kind::Rain, Kind::Fireworks}) {
        // Hiding is tried on the effect itself and on its parent, since an effect can be unseen
        // while its own flag still says visible.
        for (bool hideParent : {false, true}) {
            SCOPED_TRACE(std::string(nameOf(kind)) + (hideParent ? ", parent hidden" : ", hidden"));
            engine::Node* parent = engine::Node::create();
            scene->addChild(parent);
            ParticleEffect* effect = makeEffect(kind, 50);
            parent->addChild(effect);
            engine::Node* hidden = hideParent ? parent : effect;

            hidden->setVisible(false);
            frames(120);
            // Hidden from the beginning, the effect must not even start to fill.
            EXPECT_EQ(effect->particleCount(), 0u);
            EXPECT_EQ(screen(), empty);

            hidden->setVisible(true);
            frames(120);
            // Stops the test when there is no particle, because the first one is read by its index
            // below.
            ASSERT_GT(effect->particleCount(), 0u);
            EXPECT_NE(screen(), empty);

            hidden->setVisible(false);
            // Count and position are taken right after hiding. Sixty frames later both must be the
            // same, so time does not pass for a hidden effect.
            const std::size_t count = effect->particleCount();
            const Vec2 first = effect->particlePosition(0);
            frames(60);
            EXPECT_EQ(effect->particleCount(), count);
            EXPECT_EQ(effect->particlePosition(0), first);
            EXPECT_EQ(screen(), empty);

            hidden->setVisible(true); // goes on where it stood
            frames(1);
            EXPECT_NE(effect->particlePosition(0), first);
            parent->removeFromParent();
        }
    }
}

TEST_F(ParticleEffectTest, SnowAndRainCoverTheScreenFromSideToSideAndTopToBottom) {
    for (Kind kind : {Kind::Snow, Kind::Rain}) {
        SCOPED_TRACE(nameOf(kind));
        ParticleEffect* effect = makeEffect(kind, 300);
        scene->addChild(effect);
        frames(40 * 60); // the slowest snow needs 17 s to fall the screen's height
        // The extent of the particles in the top and the bottom fifth of the screen.
        struct Band {
            // Both sides begin at the centre line, so a band that holds no particle keeps 0 and
            // fails the width checks below.
            float left = 0;
            float right = 0;
        } top, bottom;
        float lowest = 0;
        const float margin = kind == Kind::Snow ? 15 : 90; // sway; the slant's drift
        for (std::size_t i = 0; i < effect->particleCount(); ++i) {
            Vec2 p = effect->particlePosition(i);
            ASSERT_LE(p.y, 0) << "above the emitter";
            ASSERT_GE(p.x, -136 - margin);
            ASSERT_LE(p.x, 136 + margin);
            // The screen is 480 high and y runs downward from the emitter at 0, so a fifth is 96:
            // the top band ends at -96 and the bottom one begins at -384.
            if (p.y > -96 || p.y < -384) {
                Band& band = p.y > -96 ? top : bottom;
                band.left = std::min(band.left, p.x);
                band.right = std::max(band.right, p.x);
            }
            lowest = std::min(lowest, p.y);
        }
        for (const Band* band : {&top, &bottom}) {
            // The screen's sides are at -136 and 136 from the emitter, so each band must reach
            // within 16 points of both.
            EXPECT_LT(band->left, -120);
            EXPECT_GT(band->right, 120);
        }
        // They fall on past the bottom of the screen, 480 below, and then end.
        EXPECT_LT(lowest, -470);
        // No particle may be kept for longer than 50 points below the screen.
        EXPECT_GE(lowest, -530);
        effect->removeFromParent();
    }
}

TEST_F(ParticleEffectTest, WeatherThereFromTheStartFillsTheSkyAtOnceAndLaterWeatherBeginsAtTheTop) {
    for (Kind kind : {Kind::Snow, Kind::Rain}) {
        ParticleEffect* fromStart = makeEffect(kind, 100);
        ParticleEffect* later = makeEffect(kind, 100);
        // Hidden before it joins the scene, so it has not been seen when the first frame runs.
        later->setVisible(false);
        scene->addChild(fromStart);
        scene->addChild(later);
        frames(1);
        // Gives 0, the emitter's height, when there are no particles.
        auto lowest = [](ParticleEffect* effect) {
            float y = 0;
            for (std::size_t i = 0; i < effect->particleCount(); ++i) {
                y = std::min(y, effect->particlePosition(i).y);
            }
            return y;
        };
        // A single frame must already give more than half of the 100 particles, spread down the
        // sky.
        EXPECT_GT(fromStart->particleCount(), 50u) << nameOf(kind);
        EXPECT_LT(lowest(fromStart), -400) << nameOf(kind) << ": down to the bottom already";
        later->setVisible(true);
        frames(1);
        // The same kind and maximum, but shown a frame later: it starts with two particles at most
        // and does not fill the sky at once.
        EXPECT_LE(later->particleCount(), 2u) << nameOf(kind);
        EXPECT_GT(lowest(later), -20) << nameOf(kind) << ": only just below the emitter";
        fromStart->removeFromParent();
        later->removeFromParent();
    }
}

TEST_F(ParticleEffectTest, FireworksRiseFromTheEmitterAndFallBack) {
    ParticleEffect* effect = makeEffect(Kind::Fireworks, 5);
    scene->addChild(effect);
    // Starting from 0 means that an effect which never launched anything fails the lower limit on
    // height.
    float highest = 0;
    float widest = 0;
    for (int frame = 0; frame < 10 * 60; ++frame) {
        frames(1);
        for (std::size_t i = 0; i < effect->particleCount(); ++i) {
            Vec2 p = effect->particlePosition(i);
            highest = std::max(highest, p.y);
            widest = std::max(widest, std::abs(p.x));
            ASSERT_GT(p.y, -40) << "fell far below the emitter";
        }
    }
    // In the effect's space; scaled 2 they reach up to between 200 and 440 points on screen.
    EXPECT_GT(highest, 100);
    // Heights are doubled on the screen, so 220 here is 440 there, still below the top edge at
    // 480.
    EXPECT_LT(highest, 220);
    EXPECT_LT(widest, 140);
}

TEST_F(ParticleEffectTest, DrawsOnItsOwnRandomNumbersLeavingTheGamesSequenceAlone) {
    srand48(42);
    // The first three numbers after seeding with 42. The braces fix the order of the calls, so
    // they are stored in the order drawn.
    const long expected[] = {lrand48(), lrand48(), lrand48()};
    // Seeding again rewinds the shared sequence. If creating, moving or drawing an effect took
    // even one number from it, the three drawn later would be shifted.
    srand48(42);
    ParticleEffect* a = makeEffect(Kind::Snow, 100);
    ParticleEffect* b = makeEffect(Kind::Snow, 100);
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(makeEffect(Kind::Rain, 100));
    scene->addChild(makeEffect(Kind::Fireworks, 5));
    frames(300);
    // Draws the effects too, as drawing could also use up random numbers.
    screen();
    for (long value : expected) {
        EXPECT_EQ(lrand48(), value);
    }
    // Seeded alike, two effects of a kind are alike.
    ASSERT_EQ(a->particleCount(), b->particleCount());
    // Equal counts were asserted first, so one index is valid for both effects.
    for (std::size_t i = 0; i < a->particleCount(); ++i) {
        EXPECT_EQ(a->particlePosition(i), b->particlePosition(i));
    }
}

// A negative maximum becomes 0 and one too large becomes the limit, and the effects then run and
// draw with those values. Each warning names both the number asked for and the number used.
TEST_F(ParticleEffectTest, AMaximumOutOfRangeIsBroughtIntoItWithAWarning) {
    ParticleEffect* none = ParticleEffect::createSnow(-5);
    ParticleEffect* many = ParticleEffect::createRain(1000000);
    scene->addChild(none);
    scene->addChild(many);
    frames(120);
    screen();
    EXPECT_EQ(none->maxParticles(), 0);
    EXPECT_EQ(none->particleCount(), 0u);
    EXPECT_EQ(many->maxParticles(), ParticleEffect::kParticleLimit);
    EXPECT_EQ(warningsContaining("-5 particles asked for, 0 used"), 1);
    EXPECT_EQ(warningsContaining("1000000 particles asked for, 10000 used"), 1);
}

} // namespace
