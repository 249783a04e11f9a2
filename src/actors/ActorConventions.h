#pragma once

// The words the actors and the level share: motion states, node tags, category bits.

#include <cstdint>

namespace coopdash {

// The motion state of the chicken, the birds and the eagle. A new actor holds NO_STATE until its
// first state request, so that request always takes effect; the inspector prints it as null.
enum ActionState : int { NO_STATE = -1, STAY = 0, FLY = 1, RUN = 2 };

// The one physics category of the actors. World bodies keep the engine's default masks, so the
// actors collide with them and no contact with them is ever reported.
inline constexpr std::uint32_t ACTOR_BIT = 0x1;

// Tags of the level layer's children (and of the heads-up display's score label).
inline constexpr int TAG_CHICKEN = 1;
inline constexpr int TAG_BIRD = 2; // every enemy bird and the eagle
inline constexpr int TAG_EGG = 3;
inline constexpr int TAG_DEFEND = 4; // the shield shown while the chicken cannot be hurt
inline constexpr int TAG_SNOW = 10;
inline constexpr int TAG_FIREWORKS = 11;
inline constexpr int TAG_RAIN = 12;
inline constexpr int TAG_DEATH_BOND = 20;   // a death-bond animation sprite
inline constexpr int TAG_SCORE_LABEL = 100; // a child of the status layer

// The level's cues, pictures and text that play no part in the game.
inline constexpr int TAG_EGG_CAPTION = 21;   // the caption saying what an egg gave
inline constexpr int TAG_COMEBACK_MARK = 22; // where the chicken comes back after a lost life

} // namespace coopdash
