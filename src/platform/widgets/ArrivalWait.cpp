// Waiting on a button for a part of the late files.

#include "platform/widgets/ArrivalWait.h"

#include "platform/Engine.h"
#include "platform/widgets/ProgressBar.h"

#include <nlohmann/json.hpp>

namespace engine {

ArrivalWait* ArrivalWait::current_ = nullptr;

void ArrivalWait::runWhenIn(Node* button, int part, std::function<void()> action) {
    if (button == nullptr || Engine::instance().fileArrival().isIn(part)) {
        action();
        return;
    }
    if (auto* waiting = dynamic_cast<ArrivalWait*>(button->getChildByTag(kTag))) {
        if (!waiting->cancelled_) {
            return;
        }
        waiting->removeFromParent(true);
    }
    if (current_ != nullptr) {
        current_->removeFromParent(true);
    }
    if (auto* wait = createObject<ArrivalWait>(button, part, std::move(action))) {
        button->addChild(wait);
    }
}

bool ArrivalWait::init(Node* button, int part, std::function<void()> action) {
    part_ = part;
    action_ = std::move(action);
    current_ = this;
    setTag(kTag);
    const Size size = button->getContentSize();
    bar_ = ProgressBar::create({size.width * kBarWidthShare, kBarHeight});
    bar_->setPosition(size.width / 2, kBarRise);
    bar_->setShare(Engine::instance().fileArrival().share(part));
    addChild(bar_);
    scheduleUpdate();
    return true;
}

ArrivalWait::~ArrivalWait() {
    if (current_ == this) {
        current_ = nullptr;
    }
}

void ArrivalWait::update(float) {
    if (cancelled_) {
        removeFromParent(true);
        return;
    }
    FileArrival& arrival = Engine::instance().fileArrival();
    if (!arrival.isIn(part_)) {
        bar_->setShare(arrival.share(part_));
        return;
    }
    // The action first: scene changes it asks for wait for the frame's end, and removing this
    // node may free it, so nothing of it is touched after.
    std::function<void()> action = std::move(action_);
    action();
    removeFromParent(true);
}

void ArrivalWait::onExitTransitionDidStart() {
    Node::onExitTransitionDidStart();
    // Called in the middle of a removal too: marked here, taken away at its next step.
    cancelled_ = true;
    action_ = nullptr;
    setVisible(false);
}

void ArrivalWait::describeState(nlohmann::json& state) const {
    state["part"] = part_;
}

} // namespace engine
