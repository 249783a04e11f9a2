// The leave question's layout: the words, and yes beside no.

#include "hud/LeaveQuestion.h"

#include "hud/HudStyle.h"
#include "platform/Sprite.h"
#include "platform/widgets/BitmapLabel.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/SpriteMenuItem.h"

#include <string>
#include <utility>

namespace coopdash {

namespace {
// Yes stands this far left of no, in points.
constexpr float kYesLeft = 62;
constexpr float kQuestionScale = 0.5f;
constexpr float kAnswerScale = 0.55f;
constexpr engine::Size kAnswerSize{56, 40};
// A pressed answer sinks this far, as the game's buttons do.
constexpr float kAnswerDrop = 3;

// A word in the game's font, centred in a picture-less sprite of kAnswerSize.
engine::Sprite* word(const char* text, float dy) {
    auto* plate = engine::Sprite::create();
    plate->setContentSize(kAnswerSize);
    plate->setPositionY(dy);
    auto* label = engine::BitmapLabel::create(text, kHudFont);
    label->setScale(kAnswerScale);
    label->setPosition(kAnswerSize.width / 2, kAnswerSize.height / 2);
    plate->addChild(label);
    return plate;
}

engine::SpriteMenuItem* answerButton(const char* text, engine::SpriteMenuItem::Handler handler) {
    return engine::SpriteMenuItem::create(word(text, 0), word(text, -kAnswerDrop),
                                          std::move(handler));
}
} // namespace

bool LeaveQuestion::init(engine::Vec2 arrow, engine::Vec2 words, Answer yes, Answer no) {
    if (!Node::init()) {
        return false;
    }
    yes_ = std::move(yes);
    no_ = std::move(no);
    auto* question = engine::BitmapLabel::create("leave the level?", kHudFont);
    question->setScale(kQuestionScale);
    question->setPosition(words);
    addChild(question);

    auto* yesButton = answerButton("yes", [this](engine::Ref* sender) { menuYesCallback(sender); });
    yesButton->setPosition(arrow.x - kYesLeft, arrow.y);
    auto* noButton = answerButton("no", [this](engine::Ref* sender) { menuNoCallback(sender); });
    noButton->setPosition(arrow);
    auto* menu = engine::Menu::create({yesButton, noButton});
    menu->setPosition(0, 0);
    addChild(menu);
    setVisible(false);
    return true;
}

void LeaveQuestion::menuYesCallback(engine::Ref*) {
    yes_();
}

void LeaveQuestion::menuNoCallback(engine::Ref*) {
    no_();
}

} // namespace coopdash
