#pragma once

// The scene flow the heads-up display asks for, carried out with the scenes of this folder.

#include "hud/SceneFlow.h"

namespace coopdash {

// Stateless: one shared instance serves every game scene.
class GameFlow final : public SceneFlow {
public:
    static GameFlow& shared();

    void restartLevel() override;
    void startLevel(int level) override;
    void backToLevelSelect() override;
    void showFinale() override;
};

} // namespace coopdash
