"""The sky background, the ground strip and the cloud platforms."""

import palette as P
from svg import blur, circle, clip, defs, ellipse, g, linear, outlined, path, radial, rect

SKY_SIZE = (320, 640)
EARTH_SIZE = (360, 64)
EARTH_DEEP_SIZE = (360, 32)


def sky():
    """Gradient sky with a soft sun, blurred far clouds and hazy hills low down.

    Shown unscaled and centred: a 480-point-high screen sees rows 80..560, where the ground
    strip covers 496..560; taller phones see more of the top and bottom.
    """
    w, h = SKY_SIZE
    far_clouds = [  # (x, y, scale): soft shapes, kept away from sharp detail
        (60, 150, 1.0), (250, 240, 0.8), (120, 330, 0.7), (280, 90, 0.6), (30, 410, 0.6),
    ]
    puffs = []
    for x, y, s in far_clouds:
        puffs.append(g(
            ellipse(x, y, 46 * s, 13 * s, fill=P.WHITE),
            ellipse(x - 14 * s, y - 8 * s, 20 * s, 14 * s, fill=P.WHITE),
            ellipse(x + 12 * s, y - 11 * s, 24 * s, 17 * s, fill=P.WHITE),
        ))
    hills_far = "M0,470 C40,440 80,436 120,452 C160,468 190,430 240,428 C280,427 305,445 320,452 L320,640 L0,640 Z"
    hills_near = "M0,505 C30,488 70,480 110,492 C150,504 180,510 220,494 C255,480 295,482 320,494 L320,640 L0,640 Z"
    return [
        defs(
            linear("sky", [(0, P.SKY_TOP), (0.55, P.SKY_MID), (0.85, P.SKY_LOW), (1, P.HAZE)]),
            linear("haze", [(0, P.HAZE, 0), (1, P.HAZE, 0.85)]),
            radial("sun", [(0, "#fffbe0", 0.95), (0.25, "#fff4c2", 0.7), (1, "#fff4c2", 0)]),
            blur("soft", 5),
            blur("softer", 2.5),
        ),
        rect(0, 0, w, h, fill="url(#sky)"),
        circle(262, 118, 70, fill="url(#sun)"),
        g(*puffs, opacity=0.55, filter="url(#soft)"),
        g(path(hills_far, fill=P.HILL_FAR), opacity=0.75, filter="url(#softer)"),
        rect(0, 420, w, 120, fill="url(#haze)"),
        g(path(hills_near, fill=P.HILL_NEAR), opacity=0.85, filter="url(#softer)"),
    ]


def earth():
    """Grass over soil. The solid part is rows 5..58: grass tufts poke into the top 5 rows
    and the bottom 5 rows are a darker lip of soil."""
    w, h = EARTH_SIZE
    # The grass surface along y = 6.5, just below where the solid part starts, with
    # three-lobed tufts reaching up to y = 1.
    surface = ["M-4,6.5"]
    for i, tx in enumerate(range(12, w, 31)):
        top = 1.0 if i % 3 else 2.0
        surface.append(f"L{tx - 8},6.5 Q{tx - 6.5},{top + 1} {tx - 3},4.5 "
                       f"Q{tx},{top - 1.5} {tx + 3},4.5 Q{tx + 6.5},{top + 1} {tx + 8},6.5")
    surface.append(f"L{w + 4},6.5")
    top_line = " ".join(surface)
    ground = top_line + f" L{w + 4},{h} L-4,{h} Z"
    # Where grass meets soil: a scalloped edge around y = 20.
    scallop = "M-4,18 " + " ".join(f"Q{i + 12},26 {i + 24},18" for i in range(-4, w, 24))
    pebbles = [(30, 38, 5, 3), (95, 47, 4, 2.5), (140, 33, 3, 2), (205, 43, 6, 3.5),
               (262, 36, 4, 2.5), (320, 47, 5, 3), (60, 51, 3, 2), (176, 52, 3, 2),
               (240, 53, 2.5, 1.6), (345, 34, 3, 2)]
    return [
        defs(
            linear("soil", [(0, P.SOIL), (0.75, P.SOIL_DARK), (0.9, P.SOIL_DARK),
                            (0.92, P.SOIL_DEEP), (1, P.SOIL_DEEP)]),
            clip("ground", path(ground)),
        ),
        g(
            rect(0, 0, w, h, fill="url(#soil)"),
            *[ellipse(x, y, rx, ry, fill=P.PEBBLE, stroke=P.SOIL_DEEP, stroke_width=1.2)
              for x, y, rx, ry in pebbles],
            path("M0,31 C60,28 120,34 180,31 C240,28 300,33 360,30", stroke=P.SOIL_DARK,
                 stroke_width=1.5, opacity=0.5),
            path(scallop + f" L{w + 4},0 L-4,0 Z", fill=P.GRASS),
            path(" ".join(f"M{i + 6},13 Q{i + 12},16 {i + 18},13" for i in range(-4, w, 24)),
                 stroke=P.GRASS_LIGHT, stroke_width=2, stroke_linecap="round"),
            path(scallop, stroke=P.GRASS_DARK, stroke_width=2),
            clip_path="url(#ground)",
        ),
        path(top_line, stroke=P.INK, stroke_width=P.LINE_UI, stroke_linejoin="round",
             stroke_linecap="round"),
    ]


def earth_deep():
    """The soil under the ground strip, for screens taller than the design: its top row is the
    strip's bottom lip (SOIL_DEEP) and it darkens downwards. The game stretches it to fill the
    screen below the strip, so it has no detail that stretching would show."""
    w, h = EARTH_DEEP_SIZE
    return [
        defs(linear("deep", [(0, P.INK, 0), (1, P.INK, 0.35)])),
        rect(0, 0, w, h, fill=P.SOIL_DEEP),
        rect(0, 0, w, h, fill="url(#deep)"),
    ]


def cloud(w, h, bumps, base):
    """A cloud platform: round bumps over a rounded base, white with a soft blue belly.

    `base` is (top, bottom) of the flat body; the game's physics box is about the middle 15
    rows, so the bumps' valleys sit near the box top."""
    top, bottom = base
    m = P.LINE_UI + 0.5
    body = [rect(m, top, w - 2 * m, bottom - top, rx=(bottom - top) / 2, fill=P.CLOUD)]
    body += [circle(x, y, r, fill=P.CLOUD) for x, y, r in bumps]
    return [
        defs(clip("cloud", *body)),
        outlined(*body, width=P.LINE_UI),
        g(ellipse(w / 2, bottom + 1, w / 2, (bottom - top) * 0.45, fill=P.CLOUD_SHADE),
          clip_path="url(#cloud)"),
        *[ellipse(x - r * 0.3, y - r * 0.35, r * 0.35, r * 0.2, fill=P.WHITE)
          for x, y, r in bumps[1::2]],
    ]


def clouds():
    """Name -> (size, SVG children) of the two cloud platforms."""
    return {
        "cloud1": ((96, 32), cloud(96, 32, [(15, 15, 8), (32, 11.5, 9), (50, 10, 9.5),
                                            (67, 11.5, 8.5), (81, 14.5, 7)], (11, 27))),
        "cloud2": ((72, 28), cloud(72, 28, [(13, 13, 7), (28, 9.5, 8), (44, 9.5, 8),
                                            (59, 12.5, 7)], (10, 24))),
    }
