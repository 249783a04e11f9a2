#pragma once

// "leave the level?": the pause scene's question before a level under way is left.

#include "platform/Node.h"

#include <functional>

namespace coopdash {

// The question "leave the level?" with a yes and a no button in a menu of its own. The no
// stands where the pause scene's leave arrow stands, so a second tap on the arrow answers no.
// Built hidden; the pause scene shows it in place of the arrow.
class LeaveQuestion : public engine::Node {
public:
    using Answer = std::function<void()>;

    // arrow: the place of the leave arrow, in the parent's space; words: the question's centre;
    // yes and no: the answers.
    static LeaveQuestion* create(engine::Vec2 arrow, engine::Vec2 words, Answer yes, Answer no) {
        return engine::createObject<LeaveQuestion>(arrow, words, std::move(yes), std::move(no));
    }
    bool init(engine::Vec2 arrow, engine::Vec2 words, Answer yes, Answer no);
    const char* className() const override { return "LeaveQuestion"; }

    void menuYesCallback(engine::Ref* sender);
    void menuNoCallback(engine::Ref* sender);

private:
    Answer yes_;
    Answer no_;
};

} // namespace coopdash
