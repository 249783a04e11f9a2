// Late files: the parts' sampled state, and the loaders leaving out a file until it is in.

#include "platform/FileArrival.h"

#include "platform/AudioPlayer.h"
#include "platform/Texture.h"
#include "support/EngineFixture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::FileArrival;

// A source the test moves by hand: what it says is read only at a sample.
struct HandSource : FileArrival::Source {
    int parts = 2;
    int in = 0;
    std::vector<float> shares{0, 0};
    std::map<std::string, int> late;

    int partCount() override { return parts; }
    int partsIn() override { return in; }
    float share(int part) override { return shares.at(static_cast<std::size_t>(part)); }
    int partOf(const std::string& name) override {
        auto found = late.find(name);
        return found == late.end() ? -1 : found->second;
    }
};

TEST(FileArrivalTest, WithoutASourceEveryFileIsIn) {
    FileArrival arrival;
    EXPECT_EQ(arrival.partCount(), 0);
    EXPECT_TRUE(arrival.isIn(0));
    EXPECT_FLOAT_EQ(arrival.share(1), 1);
    EXPECT_TRUE(arrival.hasArrived("image/bird.png"));
}

// What a source says, as the engine takes it: counts clamped to the parts there are, shares to
// 0..1, every part before the ones in counted in whole, a file outside every part always here.
TEST(FileArrivalTest, TheSampledStateIsWhatTheSourceSaysWithinBounds) {
    struct Case {
        int in;
        std::vector<float> shares;
        std::vector<bool> partIn;
        std::vector<float> seen;
    };
    for (const Case& c : std::vector<Case>{
             {0, {0.25f, 0.1f}, {false, false}, {0.25f, 0.1f}},
             {1, {0.5f, 0.6f}, {true, false}, {1, 0.6f}}, // a part in is whole, whatever it says
             {2, {0, 0}, {true, true}, {1, 1}},
             {7, {0, 0}, {true, true}, {1, 1}},     // more parts in than there are
             {-3, {-1, 4}, {false, false}, {0, 1}}, // shares beyond 0..1
         }) {
        auto source = std::make_unique<HandSource>();
        source->in = c.in;
        source->shares = c.shares;
        source->late = {{"fonts/futura-48.fnt", 0}, {"image/bird.png", 1}};
        FileArrival arrival;
        arrival.setSource(std::move(source));
        for (int part = 0; part < 2; ++part) {
            const auto index = static_cast<std::size_t>(part);
            EXPECT_EQ(arrival.isIn(part), c.partIn[index]) << c.in << " in, part " << part;
            EXPECT_FLOAT_EQ(arrival.share(part), c.seen[index]) << c.in << " in, part " << part;
        }
        EXPECT_TRUE(arrival.isIn(2)) << "a part there is not waits for nothing";
        EXPECT_TRUE(arrival.isIn(-1));
        EXPECT_EQ(arrival.hasArrived("fonts/futura-48.fnt"), c.partIn[0]);
        EXPECT_EQ(arrival.hasArrived("image/bird.png"), c.partIn[1]);
        EXPECT_TRUE(arrival.hasArrived("image/00.png"));
    }
}

class FileArrivalEngineTest : public EngineTest {
protected:
    HandSource* source = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        auto hand = std::make_unique<HandSource>();
        hand->late = {{"image/bird.png", 1}, {"sounds/whenFly.wav", 1}};
        source = hand.get();
        eng().fileArrival().setSource(std::move(hand));
    }
};

// The engine reads the source at the end of each frame: a frame, and the input after it, see
// one state.
TEST_F(FileArrivalEngineTest, TheEngineSamplesAtTheEndOfEachFrame) {
    runScene();
    source->in = 2;
    EXPECT_FALSE(eng().fileArrival().isIn(1));
    frames(1);
    EXPECT_TRUE(eng().fileArrival().isIn(1));
}

// A picture or sound loaded before its part is in is left out with a warning naming it, and
// nothing is kept of the miss: loaded again once the part is in, it is read.
TEST_F(FileArrivalEngineTest, ALateFileIsLeftOutUntilItArrivesThenLoads) {
    eng().setAudio(engine::AudioPlayer::withoutDevice());
    runScene();
    engine::TextureCache& textures = eng().textures();
    const std::size_t decodes = textures.decodes();
    EXPECT_EQ(textures.get("image/bird.png"), nullptr);
    eng().audio().preload("sounds/whenFly.wav");
    EXPECT_EQ(textures.decodes(), decodes) << "nothing is read before it is in";
    EXPECT_EQ(eng().audio().fileReads(), 0u);
    EXPECT_EQ(warningsContaining("picture image/bird.png has not arrived yet"), 1);
    EXPECT_EQ(warningsContaining("sound sounds/whenFly.wav has not arrived yet"), 1);
    EXPECT_NE(textures.get("image/00.png"), nullptr) << "a file outside the parts is here";

    source->in = 2;
    frames(1);
    EXPECT_NE(textures.get("image/bird.png"), nullptr);
    eng().audio().preload("sounds/whenFly.wav");
    EXPECT_EQ(eng().audio().fileReads(), 1u);
    EXPECT_EQ(warningsContaining("cannot load"), 0);
}

} // namespace
