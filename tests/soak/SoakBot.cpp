// The seeded player of the soak runs.

#include "soak/SoakBot.h"

#include "driver/ScenarioDriver.h"
#include "level/LevelLayer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "soak/PlayObserver.h"
#include "vocabulary/SettingsKeys.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using State = coopdash::LevelLayer::GameState;

// Frames between two tilt events: 30 a second.
constexpr long kTiltEvery = 2;
// Odds per frame of doing something, on a screen where play goes on and on the menus.
constexpr long kPlayOdds = 12;
constexpr long kMenuOdds = 30;
// Drawn on each frame spent in the foreground, so the game goes to the background about once in
// 5000 such frames.
constexpr long kBackgroundOdds = 5000;
constexpr long kMostBackgroundFrames = 150;
constexpr long kScreenshotEvery = 600;
// The settings file is read after every change the game makes, and at least this often.
constexpr long kFileReadEvery = 60;
// The end-of-level buttons show at most 1.3 s after the end.
constexpr long kPanelFrames = 90;
// launch() adds 1000 per seed and 1 per launch: seed 7, launch 2 starts at 1700007002. A replay
// therefore sees the same time, and neighbouring seeds stay apart for the first thousand launches.
constexpr long kFirstClock = 1700000000;

// Warnings the engine logs during the run: play on good assets should give none.
std::vector<std::string>& warnings() {
    static std::vector<std::string> lines;
    return lines;
}

// Collects the texts until observe() turns them into broken rules and empties the list. Lower
// priorities are dropped.
void keepWarnings(engine::Log::Priority priority, const std::string&, const std::string& text) {
    if (priority == engine::Log::Priority::Warning || priority == engine::Log::Priority::Error) {
        warnings().push_back(text);
    }
}

// One `store` line per stored value, so that a script rebuilds the store it starts from.
std::string storeLines(const nlohmann::json& values) {
    // Values that are neither boolean nor number get no line, so a script would not restore them.
    std::string lines;
    for (const auto& [key, value] : values.items()) {
        if (value.is_boolean()) {
            lines += "store bool " + key + (value.get<bool>() ? " true\n" : " false\n");
        } else if (value.is_number_integer()) {
            lines += "store int " + key + " " + std::to_string(value.get<long long>()) + "\n";
        } else if (value.is_number_float()) {
            // Without a precision, to_chars writes the shortest decimal that reads back as the
            // same float, and the fixed format keeps exponents out: 62.25 becomes "62.25".
            char text[64];
            auto end = std::to_chars(text, text + sizeof text, value.get<float>(),
                                     std::chars_format::fixed);
            lines += "store float " + key + " " + std::string(text, end.ptr) + "\n";
        }
    }
    return lines;
}

} // namespace

SoakBot::SoakBot(Options options) : options_(std::move(options)) {
    // The three words are the 48-bit state of nrand48() and erand48(), lowest first, laid out as
    // srand48() would for this seed. Seed 65537 puts 1 in both upper words.
    random_[0] = 0x330e;
    random_[1] = static_cast<unsigned short>(options_.seed & 0xffff);
    random_[2] = static_cast<unsigned short>(options_.seed >> 16);
    // The list is static and outlives a bot, so what an earlier one left must not count against
    // this run. Two bots alive at once would share it.
    warnings().clear();
    engine::Log::setSink(keepWarnings);
}

SoakBot::~SoakBot() {
    // The driver goes first, while the sink is still set, so that anything logged as it closes
    // lands in the list.
    driver_.reset();
    engine::Log::setSink(nullptr);
}

// --- the run ------------------------------------------------------------------------------

bool SoakBot::play() {
    launch();
    // The frame count runs on over all launches, so a game that ends and starts again does not
    // lengthen the run.
    while (failure_.empty() && counts_.frames < options_.frames) {
        if (last_.ended) {
            launch();
            continue;
        }
        if (backgroundFrames_ > 0) {
            // With 3 drawn, the frame that sends "background" and the next two run in the
            // background; the third countdown reaches 0 and sends "foreground" before its frame.
            // No input is chosen meanwhile.
            if (--backgroundFrames_ == 0) {
                send("foreground");
            }
        } else if (draw(kBackgroundOdds) == 0) {
            backgroundFrames_ = 1 + draw(kMostBackgroundFrames);
            ++counts_.backgrounds;
            send("background");
        } else {
            if (counts_.frames % kTiltEvery == 0) {
                tilt();
            }
            act();
        }
        if (failure_.empty() && counts_.frames % kScreenshotEvery == 0) {
            send("screenshot " + options_.folder + "/screen.png");
        }
        // Runs on each pass except a relaunch, whether or not input was sent. This is what brings
        // the loop to its end.
        runFrame();
    }
    return failure_.empty();
}

void SoakBot::launch() {
    const std::string settings = options_.folder + "/settings.json";
    driver_.reset(); // a launch after the game ended starts a new process, as it were
    driver_ = std::make_unique<coopdash::ScenarioDriver>(driverOut_, driverErr_, std::nullopt,
                                                         std::vector{options_.folder});
    rules_.relaunch();
    // The script starts afresh, so a replay covers the launch that failed and not those before it.
    // The launch count rises inside this expression, and the clock and the test for the first
    // launch below rely on the new value.
    script_ = "# soak bot: level " + std::to_string(options_.level) + ", seed " +
              std::to_string(options_.seed) + ", launch " + std::to_string(++counts_.launches) +
              "\n";
    pendingFrames_ = 0;
    send("screen " + number(options_.screen.width) + " " + number(options_.screen.height));
    send("settings " + settings);
    send("clock " + std::to_string(kFirstClock + options_.seed * 1000L + counts_.launches));
    const bool first = counts_.launches == 1;
    // What the last observation saw in the store, and nothing yet on the first launch.
    nlohmann::json start = settingsSeen_;
    if (first) {
        // The bot's level and those before it are open; the sensitivity is anywhere in range.
        for (int level = 2; level <= options_.level; ++level) {
            start[coopdash::settings::levelLockKey(level)] = false;
        }
        // Rounded to quarters, which a float holds exactly, so the value comes through the
        // script's text unchanged.
        start[coopdash::settings::kResponse] =
            static_cast<float>(std::round(uniform(40, 80) * 4) / 4);
    }
    // A later launch finds everything in the file; its script still says it, for a replay
    // that starts without the file.
    std::istringstream stores(storeLines(start));
    for (std::string store; std::getline(stores, store);) {
        if (first) {
            send(store);
        } else {
            script_ += store + "\n";
        }
    }
    send("launch");
    // Read once the game is up and before anything is tapped, since centre() and anywhere() work
    // from it.
    visible_ = engine::Engine::instance().getVisibleSize();
    // The first launch got its values from this function, so there is nothing to compare. A later
    // one must find in the file exactly what was last seen in memory.
    if (!first && engine::Engine::instance().settings().values() != start) {
        fail("  the settings read at launch are " +
             engine::Engine::instance().settings().values().dump() + ", not the " + start.dump() +
             " the game held when it ended\n");
    }
    // send() leaves out the observation after "launch", so that the visible size and the settings
    // check come first.
    observe();
}

// After a failure nothing more is sent or recorded, so the script ends at the step that broke.
void SoakBot::send(const std::string& line) {
    if (!failure_.empty()) {
        return;
    }
    // Single frames are counted, not written: sixty in a row become one "frames 60". The count is
    // written out before the next other line, which keeps the order of frames and input.
    if (line == "frames 1") {
        ++pendingFrames_;
    } else {
        if (pendingFrames_ > 0) {
            script_ += "frames " + std::to_string(pendingFrames_) + "\n";
            pendingFrames_ = 0;
        }
        script_ += line + "\n";
    }
    // The previous run read the stream to its end, and str() does not reset that state; without
    // clear() the driver would read nothing.
    line_.clear();
    line_.str(line);
    driverErr_.str("");
    // The line is in the script already, so a replay also contains the one that was refused.
    if (driver_->run(line_, "soak") != 0) {
        fail("the driver refused a line: " + driverErr_.str());
    }
    // Frames and the launch are observed by their callers. With no scene yet, as for the lines
    // before the launch, there is nothing to observe.
    if (line != "frames 1" && line != "launch" && driver_ != nullptr &&
        !engine::Engine::instance().sceneStack().empty()) {
        observe(); // input takes effect at once, scene changes included
    }
}

void SoakBot::runFrame() {
    send("frames 1");
    // Counted before observe(), so a failure names the frame that has just run.
    ++counts_.frames;
    ++framesSinceFileRead_;
    observe();
}

void SoakBot::observe() {
    if (!failure_.empty()) {
        return;
    }
    nlohmann::json believed = engine::Engine::instance().settings().values();
    // A change in memory has the file read in the same observation, so a save that did not happen
    // shows at once; the bound also catches a file that changes by itself.
    const bool readFile = believed != settingsSeen_ || framesSinceFileRead_ >= kFileReadEvery;
    if (readFile) {
        framesSinceFileRead_ = 0;
        settingsSeen_ = std::move(believed);
    }
    PlaySnapshot now = observePlay(readFile);
    std::vector<std::string> broken = rules_.check(now);
    for (const std::string& warning : warnings()) {
        broken.push_back("the game warned: " + warning);
    }
    // Emptied after each observation, so a warning is reported with the step that caused it.
    warnings().clear();
    // Must come before last_ is replaced, because it counts the differences between the two.
    count(now);
    last_ = std::move(now);
    if (!broken.empty()) {
        std::string what;
        for (const std::string& rule : broken) {
            what += "  " + rule + "\n";
        }
        fail(what);
    }
}

void SoakBot::count(const PlaySnapshot& now) {
    for (const LevelSample& level : now.levels) {
        // Layers are matched by identity, not by number: a restarted level is a new layer and
        // counts as started again.
        auto before =
            std::find_if(last_.levels.begin(), last_.levels.end(),
                         [&](const LevelSample& l) { return l.identity == level.identity; });
        if (before == last_.levels.end()) {
            ++counts_.levelsStarted;
            continue;
        }
        counts_.birdsBeaten += before->birdsLeft - level.birdsLeft;
        // A life gained must not cancel one lost, so a rise from 2 to 3 adds 0 and not -1.
        counts_.livesLost += std::max(0, before->lives - level.lives);
        // Counted on the change of state, otherwise each observation of the panel would add
        // another win.
        if (level.gameState != before->gameState && level.gameState == State::WON) {
            ++counts_.wins;
        }
        if (level.gameState != before->gameState && level.gameState == State::GAME_OVER) {
            ++counts_.defeats;
        }
    }
    if (now.stack.size() > last_.stack.size()) {
        ++counts_.pauses;
    }
}

void SoakBot::fail(const std::string& what) {
    // The first failure stands; a later one may just follow from it.
    if (!failure_.empty()) {
        return;
    }
    if (pendingFrames_ > 0) {
        script_ += "frames " + std::to_string(pendingFrames_) + "\n";
    }
    const std::string file = options_.folder + "/failure.scenario";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the message that names it. The dump line shows the final state in a replay.
    std::ofstream(file) << script_ << "dump\n";
    failure_ = "level " + std::to_string(options_.level) + ", seed " +
               std::to_string(options_.seed) + ", frame " + std::to_string(counts_.frames) +
               " of launch " + std::to_string(counts_.launches) + ":\n" + what + "replay: rm -f " +
               options_.folder + "/settings.json && coopdash --headless " + "--script " + file +
               "\n";
}

// --- choosing what to do ------------------------------------------------------------------

SoakBot::Screen SoakBot::screen() const {
    // Asked before the class names, since a fade matters more here than the scene on top.
    if (last_.transition) {
        return Screen::Fading;
    }
    const std::string top = last_.stack.empty() ? "" : last_.stack.back().className;
    // Tested before the depth: the settings may lie as the second scene over the title, which
    // would otherwise pass for the pause.
    if (top == "SettingsScene") {
        return Screen::Settings;
    }
    if (last_.stack.size() == 2) {
        return Screen::Pause;
    }
    if (top == "WelcomeScene") {
        return Screen::Welcome;
    }
    if (top == "LevelSelectScene") {
        return Screen::LevelSelect;
    }
    if (top == "FinaleScene") {
        return Screen::Finale;
    }
    if (top == "GameScene") {
        const LevelSample* level = levelInPlay();
        return level != nullptr &&
                       (level->gameState == State::GAME_OVER || level->gameState == State::WON)
                   ? Screen::Panel
                   : Screen::Game;
    }
    return Screen::Other;
}

// Looks at the bottom scene, so it also finds the level held under a pause. The pointer leads into
// last_, which send() replaces when it observes: take what you need from it before sending.
const LevelSample* SoakBot::levelInPlay() const {
    if (last_.stack.empty()) {
        return nullptr;
    }
    for (const LevelSample& level : last_.levels) {
        if (level.scene == last_.stack.front().identity) {
            return &level;
        }
    }
    return nullptr;
}

void SoakBot::act() {
    static const std::vector<Choice> welcome{{60, &SoakBot::tapStart},
                                             {25, &SoakBot::toggleSound},
                                             {10, &SoakBot::tapAnywhere},
                                             {12, &SoakBot::endOnWelcome}};
    static const std::vector<Choice> levelSelect{
        {70, &SoakBot::tapTargetLevel}, {20, &SoakBot::tapAnyCell}, {8, &SoakBot::key}};
    static const std::vector<Choice> game{
        {50, &SoakBot::tapAnywhere}, {3, &SoakBot::tapPauseButton}, {3, &SoakBot::key},
        {17, &SoakBot::meetBird},    {3, &SoakBot::placeChicken},   {3, &SoakBot::pushChicken},
        {1, &SoakBot::reseed}};
    // Away from the bot's own level it heads back there through the pause scene.
    static const std::vector<Choice> elsewhere{{20, &SoakBot::tapAnywhere}, {10, &SoakBot::key}};
    static const std::vector<Choice> panel{{50, &SoakBot::tapRestart},
                                           {20, &SoakBot::tapNextLevel},
                                           {20, &SoakBot::tapAnywhere},
                                           {5, &SoakBot::key}};
    static const std::vector<Choice> pause{{45, &SoakBot::tapContinue}, {5, &SoakBot::tapBack},
                                           {5, &SoakBot::tapLeaveYes},  {30, &SoakBot::dragSlider},
                                           {10, &SoakBot::key},         {5, &SoakBot::tapAnywhere}};
    static const std::vector<Choice> pauseElsewhere{
        {50, &SoakBot::tapBack}, {50, &SoakBot::tapLeaveYes}, {10, &SoakBot::dragSlider}};
    // The finale's back arrow sits where a tap at random may land; any key leaves it too.
    static const std::vector<Choice> finale{{30, &SoakBot::tapAnywhere}, {20, &SoakBot::key}};
    static const std::vector<Choice> fading{{50, &SoakBot::tapAnywhere}, {20, &SoakBot::key}};
    // The settings, over the title or the pause: its rows, then the back key.
    static const std::vector<Choice> settings{{40, &SoakBot::tapAnywhere}, {20, &SoakBot::key}};

    const Screen now = screen();
    const LevelSample* level = levelInPlay();
    const bool away = level != nullptr && level->number != options_.level;
    // endedFrame_ holds the frame at which the panel was first seen, or -1 away from it, so the
    // wait for the buttons starts anew with each panel.
    if (now != Screen::Panel) {
        endedFrame_ = -1;
    } else if (endedFrame_ < 0) {
        endedFrame_ = counts_.frames;
    }
    const std::vector<Choice>* choices = nullptr;
    switch (now) {
    case Screen::Welcome:
        choices = &welcome;
        break;
    case Screen::LevelSelect:
        choices = &levelSelect;
        break;
    case Screen::Game:
        choices = away ? &elsewhere : &game;
        break;
    case Screen::Panel:
        // The buttons come once the panel has shown; until then taps only land on it.
        choices =
            away ? &elsewhere : (counts_.frames - endedFrame_ < kPanelFrames ? &fading : &panel);
        break;
    case Screen::Pause:
        choices = away ? &pauseElsewhere : &pause;
        break;
    case Screen::Finale:
        choices = &finale;
        break;
    case Screen::Fading:
        choices = &fading;
        break;
    case Screen::Settings:
        choices = &settings;
        break;
    case Screen::Other:
        return;
    }
    const bool playing = now == Screen::Game || now == Screen::Panel;
    // One chance in 12 per frame in a game scene, one in 30 elsewhere.
    if (draw(playing ? kPlayOdds : kMenuOdds) != 0) {
        return;
    }
    int total = 0;
    for (const Choice& c : *choices) {
        total += c.weight;
    }
    // A pick by weight. On the level selection the total is 98; a pick of 75 less 70 leaves 5,
    // less 20 falls below 0, so tapAnyCell runs. The pick is below the total, so an entry is found
    // at the latest at the end of the list.
    long pick = draw(total);
    for (const Choice& c : *choices) {
        if ((pick -= c.weight) < 0) {
            (this->*c.action)();
            return;
        }
    }
}

// --- input --------------------------------------------------------------------------------

void SoakBot::tap(engine::Vec2 point) {
    send("tap " + number(point.x) + " " + number(point.y));
}

// tiltX_ keeps the full value from call to call; what is sent is rounded to two decimals.
void SoakBot::tilt() {
    // A hand drifts, and now and then turns the phone at once.
    tiltX_ = draw(200) == 0 ? uniform(-1, 1) : std::clamp(tiltX_ + uniform(-0.06, 0.06), -1.0, 1.0);
    send("tilt " + number(tiltX_));
}

void SoakBot::tapAnywhere() {
    tap(anywhere());
}

void SoakBot::tapStart() {
    tap(centre() + engine::Vec2{0, 50});
}

void SoakBot::toggleSound() {
    tap(centre() + engine::Vec2{0, -50});
}

void SoakBot::endOnWelcome() {
    key(); // ends the application; play() launches it again
}

void SoakBot::tapTargetLevel() {
    // Three cells to a row, 80 apart, with rows 100 apart going down. Level 5 has index 4, the
    // middle column of the second row: 0 across and 20 above the centre.
    const int index = options_.level - 1;
    tap(centre() + engine::Vec2{static_cast<float>(index % 3 - 1) * 80,
                                120 - static_cast<float>(index / 3) * 100});
}

void SoakBot::tapAnyCell() {
    tap(centre() + engine::Vec2{static_cast<float>(draw(3) - 1) * 80,
                                120 - static_cast<float>(draw(3)) * 100});
}

void SoakBot::tapPauseButton() {
    tap({15, centre().y + 210});
}

void SoakBot::meetBird() {
    // Just above a bird and falling onto it, which beats it, or just below and rising, which
    // costs a life: when they part, one is more than 12 above the other.
    const LevelSample* level = levelInPlay();
    if (level == nullptr || level->gameState != State::PLAYING) {
        return;
    }
    std::vector<const BodySample*> birds;
    for (const BodySample& body : level->bodies) {
        // Leaves out eggs and bodies that are not dynamic, such as the clouds.
        if (!body.isChicken && body.className != "Egg" && body.dynamic) {
            birds.push_back(&body);
        }
    }
    // draw(0) gives 0, which is no valid index into an empty list.
    if (birds.empty()) {
        return;
    }
    const BodySample* bird = birds[static_cast<std::size_t>(draw(static_cast<long>(birds.size())))];
    const float side = draw(2) == 0 ? 1.0f : -1.0f;
    // For a bird at y 265 the chicken starts at 288 falling at 80, or at 242 rising at 80.
    placeChickenAt(bird->position + engine::Vec2{0, side * 23}, {0, side * -80});
}

void SoakBot::placeChicken() {
    const LevelSample* level = levelInPlay();
    if (level == nullptr || level->gameState != State::PLAYING) {
        return;
    }
    placeChickenAt(anywhere(), {0, 0});
}

// Callers make sure that a level is in play, since levelInPlay() is used here unchecked. Both
// vectors are copies and so survive the observation after the first line sent.
void SoakBot::placeChickenAt(engine::Vec2 at, engine::Vec2 velocity) {
    // Between the ground's top (181 below the middle) and the ceiling (200 above), and never
    // into a cloud: the world would squeeze it out, or it would fall for ever.
    constexpr engine::Size kChicken{20, 25};
    constexpr float kGap = 2;
    // On a screen 480 high the centre is 240, so the chicken's middle may lie from 73.5 to 425.5.
    // A point outside is given up, not moved to the edge.
    const float lowest = centre().y - 181 + kChicken.height / 2 + kGap;
    const float highest = centre().y + 200 - kChicken.height / 2 - kGap;
    if (at.y < lowest || at.y > highest) {
        return;
    }
    for (const BodySample& body : levelInPlay()->bodies) {
        // Boxes are centred on their positions, so they are apart when the distance exceeds half
        // the sum of the sizes plus the gap. For a cloud 60 wide that is 42 across.
        if (!body.dynamic &&
            std::fabs(body.position.x - at.x) < (body.box.width + kChicken.width) / 2 + kGap &&
            std::fabs(body.position.y - at.y) < (body.box.height + kChicken.height) / 2 + kGap) {
            return;
        }
    }
    send("place tag=1 " + number(at.x) + " " + number(at.y));
    if (velocity != engine::Vec2{0, 0}) {
        send("velocity tag=1 " + number(velocity.x) + " " + number(velocity.y));
    }
}

void SoakBot::pushChicken() {
    const LevelSample* level = levelInPlay();
    if (level == nullptr || level->gameState != State::PLAYING) {
        return;
    }
    send("velocity tag=1 " + number(uniform(-400, 400)) + " " + number(uniform(-400, 400)));
}

void SoakBot::reseed() {
    // The new seed comes from the bot's own generator and is written to the script, so the run
    // stays repeatable.
    send("seed " + std::to_string(draw(1000000)));
}

void SoakBot::tapRestart() {
    tap(centre() + engine::Vec2{-50, -100});
}

void SoakBot::tapNextLevel() {
    tap(centre() + engine::Vec2{50, -100});
}

void SoakBot::tapContinue() {
    tap(centre() + engine::Vec2{25, 30});
}

void SoakBot::tapBack() {
    tap(centre() + engine::Vec2{-25, 30});
}

void SoakBot::tapLeaveYes() {
    tap(centre() + engine::Vec2{-87, 30});
}

void SoakBot::dragSlider() {
    const float y = centre().y - 30;
    float x = centre().x + static_cast<float>(uniform(-80, 80));
    send("down " + number(x) + " " + number(y));
    // One to four moves of up to 60 either way. The finger may leave the track, which tests that
    // the value stays in range.
    for (long moves = 1 + draw(4); moves > 0; --moves) {
        x += static_cast<float>(uniform(-60, 60));
        // The wobble in height is not kept: the next move and the release start from the same y.
        send("move " + number(x) + " " + number(y + static_cast<float>(uniform(-10, 10))));
    }
    send("up " + number(x) + " " + number(y));
}

// --- helpers ------------------------------------------------------------------------------

long SoakBot::draw(long count) {
    // A count of 0 or 1 gives 0 and uses up no random number. The other draws share one state, so
    // an added draw changes everything that follows for a given seed.
    return count > 1 ? nrand48(random_) % count : 0;
}

double SoakBot::uniform(double a, double b) {
    // erand48() gives 0 up to but not including 1, so a can come up and b is the open end,
    // rounding aside.
    return a + (b - a) * erand48(random_);
}

engine::Vec2 SoakBot::anywhere() {
    return {static_cast<float>(uniform(0, visible_.width)),
            static_cast<float>(uniform(0, visible_.height))};
}

engine::Vec2 SoakBot::centre() const {
    return {visible_.width / 2, visible_.height / 2};
}

std::string SoakBot::number(double value) {
    char text[32];
    // Driver and script get the same text with two decimals, so a replay repeats the rounded value
    // the game was given.
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}
