"""Colours, outline widths and the font of all of Coopdash's art: the one place to change them.

Colours are "#rrggbb" strings as SVG takes them. Widths are in picture pixels and are the
visible width of an outline outside the shape it surrounds (see svg.outlined).
"""

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# Ink line widths. Outlines made with svg.outlined are this wide outside the shape.
LINE_ACTOR = 6.5  # silhouettes of the chicken and bird frames, shown at a quarter size
LINE_DETAIL = 4.5  # folded wings lying on those bodies
LINE_LIMB = 3.0  # around their legs
LINE_MARK = 3.2  # marks inside them: feather lines, eye rims
LINE_BROW = 5.0  # the enemy bird's frown
LINE_HAIR = 2.2  # the split of a beak
LINE_APP = 7.0  # the application icon's rim
LINE_APP_HEAD = 3.4  # the hen's head on the icon, before its 3.2x scale
LINE_TITLE = 3.5  # the game's title
LINE_TEXT = 3.0  # banner lettering
LINE_UI = 2.5  # pictures shown at their own size: plates, clouds, ribbon, ground
LINE_ICON = 2.0  # symbols on buttons, button lettering, the defeat puff, the life egg
LINE_THIN = 1.8  # slider, caption, strike-through, quills
LINE_FINE = 1.5  # feathers, stars, wisps, the symbols on the small round buttons
LINE_EGG = 1.0  # the egg shown at its own 10 x 13 size

# The one ink used for every outline.
INK = "#2a1f33"
WHITE = "#ffffff"

# Sky and scenery.
SKY_TOP = "#3b96e6"
SKY_MID = "#74c0f4"
SKY_LOW = "#c4ebff"
HAZE = "#e6f7ff"
HILL_FAR = "#a9dcd0"
HILL_NEAR = "#8fd0a6"
CLOUD = "#ffffff"
CLOUD_SHADE = "#d3eafc"
GRASS = "#66bf45"
GRASS_LIGHT = "#9ee35f"
GRASS_DARK = "#3e9637"
SOIL = "#b8763c"
SOIL_DARK = "#8e532a"
SOIL_DEEP = "#6e3e22"
PEBBLE = "#d9a063"

# The chicken.
HEN = "#ffc43a"
HEN_LIGHT = "#ffe38f"
HEN_SHADE = "#f39a1e"
COMB = "#ee3d35"
BEAK = "#ff8d1a"
LEGS = "#ff9a2a"

# The enemy birds: white and light greys only, because the game tints them by multiplying.
BIRD = "#ffffff"
BIRD_SHADE = "#e3e8ef"
BIRD_WING = "#c9d1dc"
BIRD_BEAK = "#d5dbe4"

# Eggs.
EGG = "#fff5de"
EGG_SHADE = "#f0d7a6"

# Buttons, banners and lettering.
GOLD = "#ffd23f"
ORANGE = "#ff9b1f"
GREEN = "#6fd64f"
GREEN_DARK = "#32a03a"
RED = "#f04b3c"
RED_DARK = "#b82a2e"
PLATE = "#fff3d1"
PLATE_EDGE = "#f5cf7a"
PLATE_LOCKED = "#c9d3e3"
PLATE_LOCKED_EDGE = "#9fadc4"
METAL = "#e4e9f1"
METAL_SHADE = "#a8b3c4"
GROOVE = "#4a5a7c"
GROOVE_DEEP = "#35425e"
SHIELD = "#8fe6ff"
SHIELD_RIM = "#d8f8ff"
SHIELD_TINT = "#ffc8f4"
CREAM = "#fff8e8"
