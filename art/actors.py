"""The actors: the chicken (facing left), the enemy bird (facing right), the egg, the defeat
puff and the shield bubble.

The chicken and bird frames are drawn on fixed canvases with the body always in the same
place; only wings and legs change between frames, so nothing jumps while they animate.
"""

import math

import palette as P
from svg import (circle, clip, defs, ellipse, g, line, linear, outlined, path, radial,
                 transform)

CHICKEN_SIZE = (96, 112)
BIRD_SIZE = (96, 96)

# ---------------------------------------------------------------- shared pieces


def legs(hips, feet, colour, toes_forward, width=P.LINE_LIMB):
    """Two outlined legs, each from a hip to a foot with three toes; `toes_forward` is -1 for
    toes pointing left, +1 for right. A foot given as (x, y, 'tucked') folds its toes back."""
    shapes = []
    for (hx, hy), foot in zip(hips, feet):
        fx, fy = foot[0], foot[1]
        tucked = len(foot) > 2
        shapes.append(line([(hx, hy), (fx, fy)], 5, colour))
        if tucked:
            d = -toes_forward
            shapes.append(line([(fx + 6 * d, fy - 3), (fx, fy), (fx + 6 * d, fy + 3)], 4, colour))
        else:
            f = toes_forward
            shapes.append(line([(fx + 9 * f, fy + 1), (fx, fy), (fx - 4 * f, fy + 1)], 4, colour))
            shapes.append(line([(fx, fy), (fx + 7 * f, fy - 3)], 4, colour))
    return outlined(*shapes, width=width)


def eye(cx, cy, look, r=6.5):
    """A round cartoon eye; `look` is -1 (left) or +1 (right)."""
    return g(
        circle(cx, cy, r, fill=P.WHITE, stroke=P.INK, stroke_width=P.LINE_MARK),
        circle(cx + 1.6 * look, cy + 0.8, r * 0.56, fill=P.INK),
        circle(cx + 0.4 * look, cy - 1.0, r * 0.2, fill=P.WHITE),
    )


def wing(d, fill, feathers, width=P.LINE_ACTOR):
    """An outlined wing shape with feather lines inside it."""
    return g(outlined(path(d, fill=fill), width=width),
             *[line(pts, P.LINE_MARK, P.INK) for pts in feathers])


def feather(fill, shade):
    """A single feather, 20 wide and 34 tall, quill at the bottom. Used in the defeat puff and
    as the slider's thumb."""
    vane = ("M11,2 C16,5 18,10 17.6,14 L13.5,15.5 L17.3,17.5 C16.8,23 14.5,27 11,28.5 "
            "C7,27 4.2,24 3.5,20 L7,19 L3.2,16.5 C3,10 6,5 11,2 Z")
    right = "M11,2 C16,5 18,10 17.6,14 L13.5,15.5 L17.3,17.5 C16.8,23 14.5,27 11,28.5 Z"
    return g(
        outlined(path(vane, fill=fill), width=P.LINE_FINE),
        path(right, fill=shade),
        path("M10.4,33 C10.6,24 10.9,14 11,6", stroke=P.INK, stroke_width=P.LINE_THIN,
             stroke_linecap="round"),
    )


# ---------------------------------------------------------------- the chicken

HEN_BODY = "M25,66 C25,51 38,42 56,42 C76,42 87,53 87,66 C87,81 74,90 56,90 C38,90 25,81 25,66 Z"
HEN_TAIL = ("M70,62 C70,48 74,36 82,28 C85,33 86,38 86,43 C88,40 89,38 90,37 "
            "C91,46 90,55 87,62 C89,64 88,67 85,70 Z")
HEN_WING_FOLDED = "M40,63 C47,53 66,54 78,65 C83,70 82,77 76,79 C62,83 45,80 40,63 Z"
HEN_WING_UP = ("M50,62 C47,44 56,24 80,12 C79,18 77,23 74,27 C78,27 82,28 85,29 "
               "C82,34 79,38 75,41 C78,42 81,44 83,46 C79,54 74,59 68,64 Z")
HEN_WING_DOWN = ("M42,60 C56,54 72,60 82,76 C85,81 85,88 80,90 C75,92 70,88 68,86 "
                 "C65,89 60,88 57,84 C52,80 45,71 42,60 Z")

HEN_HIPS = ((47, 85), (61, 85))


def hen_wing(kind, tilt=0):
    if kind == "up":
        return wing(HEN_WING_UP, P.HEN_SHADE,
                    [[(60, 40), (70, 28)], [(64, 50), (74, 42)]])
    if kind == "down":
        return wing(HEN_WING_DOWN, P.HEN_SHADE,
                    [[(58, 70), (68, 82)], [(64, 66), (76, 80)]])
    return transform(
        wing(HEN_WING_FOLDED, P.HEN_SHADE, [[(60, 68), (74, 72)], [(56, 74), (68, 77)]],
             width=P.LINE_DETAIL),
        rot=tilt, cx=44, cy=64)


def hen_head_parts():
    """Comb, wattle, head and beak: the silhouette pieces of the hen's head."""
    return [
        circle(24, 21, 6, fill=P.COMB),
        circle(32, 15.5, 7, fill=P.COMB),
        circle(41, 19, 6, fill=P.COMB),
        ellipse(20, 53, 4.5, 6.5, fill=P.COMB),
        circle(33, 37, 18, fill=P.HEN),
        path("M20,31 C14,33 10,36 8,40 C12,44 16,46 20,47 Z", fill=P.BEAK),
    ]


def hen_face():
    return g(
        path("M9,40 L19,40", stroke=P.INK, stroke_width=P.LINE_HAIR, stroke_linecap="round"),
        ellipse(38, 45, 4, 3, fill=P.COMB, opacity=0.45),
        eye(29, 34, -1),
    )


def chicken(wings="folded", feet=((43, 104), (65, 104)), wing_tilt=0):
    """The hen facing left. `feet` places the two feet (the hips are fixed)."""
    head = hen_head_parts()
    figure = outlined(
        path(HEN_TAIL, fill=P.HEN),
        *head[:4],
        path(HEN_BODY, fill=P.HEN),
        ellipse(42, 52, 15, 13, fill=P.HEN),
        *head[4:],
    )
    details = g(
        clip("hen-body", path(HEN_BODY)),
        g(ellipse(38, 79, 17, 14, fill=P.HEN_LIGHT), clip_path="url(#hen-body)"),
        path("M76,40 C79,46 80,54 79,60", stroke=P.HEN_SHADE, stroke_width=3.2,
             stroke_linecap="round"),
        hen_face(),
    )
    under = legs(HEN_HIPS, feet, P.LEGS, -1)
    return [under, figure, details, hen_wing(wings, wing_tilt)]


# Feet of the four-frame run cycle: the near foot strides forward (left) while the far one
# pushes back, then they pass with one foot lifted.
HEN_RUN_FEET = (
    ((33, 103), (72, 101)),
    ((45, 104), (58, 96, "tucked")),
    ((70, 101), (36, 103)),
    ((54, 96, "tucked"), (62, 104)),
)
HEN_TUCKED_FEET = ((56, 98, "tucked"), (68, 97, "tucked"))


def chicken_frames():
    """Name -> SVG children of every chicken picture."""
    rest = chicken()
    frames = {
        "Chicken": rest,
        "Chickenstay": rest,
        "Chickenfly_1": chicken("up", HEN_TUCKED_FEET),
        "Chickenfly_2": chicken("down", HEN_TUCKED_FEET),
    }
    for i, feet in enumerate(HEN_RUN_FEET):
        frames[f"Chickenrun_{i + 1}"] = chicken(feet=feet, wing_tilt=(-6, 0, -6, 0)[i])
    return frames


def chicken_head(width):
    """The hen's head alone (it spans about x 2..57, y 2..66), with an outline of `width`."""
    return [outlined(*hen_head_parts(), width=width), hen_face()]


# ---------------------------------------------------------------- the enemy bird

BIRD_BODY = "M18,54 C18,39 30,29 44,29 C58,29 70,39 70,54 C70,69 58,79 44,79 C30,79 18,69 18,54 Z"
BIRD_TAIL = "M24,50 L9,41 C8,47 9,51 12,54 L8,62 C14,66 20,66 26,63 Z"
BIRD_CREST = "M52,24 C50,17 51,12 55,9 C57,14 58,17 59,21 C60,15 63,11 68,10 C68,16 66,21 63,25 Z"
BIRD_BEAK_D = "M73,33 C80,35 86,38 89,42 C86,46 80,48 73,50 Z"
BIRD_WING_FOLDED = "M60,57 C59,47 46,45 34,48 C27,50 21,54 16,58 C24,63 31,67 41,67 C52,67 60,64 60,57 Z"
BIRD_WING_UP = ("M50,54 C44,42 34,30 20,24 C16,22 12,25 14,29 C15,33 18,37 20,39 "
                "C17,41 18,45 22,47 C28,53 38,58 50,54 Z")
BIRD_WING_DOWN = ("M54,56 C42,56 30,62 22,74 C19,78 20,83 24,83 C28,83 31,80 33,78 "
                  "C34,82 38,83 41,80 C46,74 53,66 54,56 Z")

BIRD_HIPS = ((38, 75), (51, 75))
BIRD_RUN_FEET = (((59, 91), (28, 90)), ((43, 92), (54, 84, "tucked")))
BIRD_TUCKED_FEET = ((30, 83, "tucked"), (42, 85, "tucked"))


def bird_wing(kind):
    if kind == "up":
        return wing(BIRD_WING_UP, P.BIRD_WING, [[(30, 35), (40, 44)], [(24, 42), (34, 50)]])
    if kind == "down":
        return wing(BIRD_WING_DOWN, P.BIRD_WING, [[(40, 64), (34, 74)], [(46, 64), (41, 75)]])
    return wing(BIRD_WING_FOLDED, P.BIRD_WING, [[(30, 56), (42, 55)], [(32, 62), (44, 61)]],
                width=P.LINE_DETAIL)


def bird(wings="folded", feet=((37, 92), (55, 92))):
    """The enemy bird facing right, in white and light greys (the game tints it)."""
    figure = outlined(
        path(BIRD_TAIL, fill=P.BIRD),
        path(BIRD_CREST, fill=P.BIRD),
        path(BIRD_BODY, fill=P.BIRD),
        circle(60, 39, 19, fill=P.BIRD),
        path(BIRD_BEAK_D, fill=P.BIRD_BEAK),
    )
    details = g(
        clip("bird-body", path(BIRD_BODY)),
        g(ellipse(48, 81, 30, 17, fill=P.BIRD_SHADE), clip_path="url(#bird-body)"),
        path("M74,42 L86,42", stroke=P.INK, stroke_width=P.LINE_HAIR, stroke_linecap="round"),
        eye(65, 37, 1, r=6.5),
        line([(56, 26.5), (73, 31.5)], P.LINE_BROW, P.INK),
    )
    return [legs(BIRD_HIPS, feet, P.BIRD_BEAK, 1), figure, details, bird_wing(wings)]


def bird_frames():
    return {
        "bird": bird(),
        "birdFly1": bird("up", BIRD_TUCKED_FEET),
        "birdFly2": bird("down", BIRD_TUCKED_FEET),
        "birdRun1": bird(feet=BIRD_RUN_FEET[0]),
        "birdRun2": bird(feet=BIRD_RUN_FEET[1]),
    }


# ---------------------------------------------------------------- the egg


def egg(w, h, outline):
    """An egg filling a w x h canvas inside an outline of the given width."""
    m = outline + 0.3
    x0, x1, y0, y1 = m, w - m, m, h - m
    cx = w / 2
    ew, eh = x1 - x0, y1 - y0
    shape = (f"M{cx},{y0} C{x1 - ew * 0.1},{y0} {x1},{y0 + eh * 0.5} {x1},{y0 + eh * 0.66} "
             f"C{x1},{y1 - eh * 0.1} {cx + ew * 0.3},{y1} {cx},{y1} "
             f"C{cx - ew * 0.3},{y1} {x0},{y1 - eh * 0.1} {x0},{y0 + eh * 0.66} "
             f"C{x0},{y0 + eh * 0.5} {x0 + ew * 0.1},{y0} {cx},{y0} Z")
    return [
        clip("egg", path(shape)),
        outlined(path(shape, fill=P.EGG), width=outline),
        g(ellipse(cx + ew * 0.45, y0 + eh * 0.85, ew * 0.6, eh * 0.42, fill=P.EGG_SHADE),
          clip_path="url(#egg)"),
        ellipse(cx - ew * 0.18, y0 + eh * 0.3, ew * 0.13, eh * 0.14, fill=P.WHITE),
    ]


# ---------------------------------------------------------------- defeat puff


def _puff_ball(parts, fill, width, opacity=None):
    return g(outlined(*[circle(x, y, r, fill=fill) for x, y, r in parts], width=width),
             opacity=opacity)


def _small_feather(x, y, rot, s=0.42):
    return transform(transform(feather(P.WHITE, P.BIRD_SHADE), tx=-10, ty=-17),
                     tx=x, ty=y, s=s, rot=rot)


def puff_frames():
    """The defeat puff, played 3, 2, 1: a burst, a cloud, fading wisps."""
    spikes = []
    for i in range(20):
        a = math.pi * 2 * i / 20 - math.pi / 2
        r = (18.5, 9, 15, 9.5)[i % 4]
        spikes.append(f"{20 + r * math.cos(a):.2f},{20 + r * math.sin(a):.2f}")
    star = "M" + " L".join(spikes) + " Z"
    burst = [
        defs(radial("flash", [(0, P.WHITE), (0.45, P.WHITE), (1, P.GOLD)])),
        outlined(path(star, fill="url(#flash)"), width=P.LINE_ICON),
        circle(20, 20, 5.5, fill=P.WHITE),
    ]
    cloud_parts = [(13, 22, 8), (20, 16, 9), (28, 21, 8), (21, 26, 8), (12, 15, 5), (29, 13, 5)]
    cloud = [
        _small_feather(8, 31, -40),
        _small_feather(33, 32, 35),
        _puff_ball(cloud_parts, P.WHITE, P.LINE_ICON),
        ellipse(18, 15, 4, 2.5, fill=P.WHITE),
        path("M10,27 C15,31 25,31 30,27", stroke=P.BIRD_SHADE, stroke_width=2.5,
             stroke_linecap="round"),
    ]
    wisps = [
        _puff_ball([(11, 14, 5), (15, 11, 4)], P.WHITE, P.LINE_FINE, opacity=0.55),
        _puff_ball([(29, 12, 4.5), (32, 16, 3.5)], P.WHITE, P.LINE_FINE, opacity=0.5),
        _puff_ball([(21, 26, 5.5), (26, 27, 4)], P.WHITE, P.LINE_FINE, opacity=0.45),
        g(_small_feather(8, 32, -60, 0.36), opacity=0.6),
        g(_small_feather(34, 33, 55, 0.36), opacity=0.6),
    ]
    return {"3": burst, "2": cloud, "1": wisps}


# ---------------------------------------------------------------- shield bubble


def shield_frames():
    """The shield bubble in two shimmer frames; mostly clear so the chicken shows through."""
    frames = {}
    for name, tint_at, glint in (("defend1", 0.25, (15, 13, -35)), ("defend2", 0.75, (31, 12, 35))):
        grad = radial(f"bubble-{name}", [(0, P.SHIELD, 0.05), (0.7, P.SHIELD, 0.18),
                                        (0.93, P.SHIELD, 0.55), (1, P.SHIELD_RIM, 0.9)])
        rim = linear(f"rim-{name}", [(0, P.SHIELD_RIM), (tint_at, P.SHIELD_TINT),
                                     (1, P.SHIELD)], 0, 0, 1, 1)
        gx, gy, rot = glint
        frames[name] = [
            defs(grad, rim),
            circle(24, 24, 22.5, fill=f"url(#bubble-{name})", stroke=f"url(#rim-{name})",
                   stroke_width=2.2),
            transform(ellipse(0, 0, 7, 3, fill=P.WHITE, opacity=0.8), tx=gx, ty=gy, rot=rot),
            circle(gx + (5 if gx < 24 else -5), gy + 6, 1.6, fill=P.WHITE, opacity=0.8),
            path("M11,34 C15,40 22,43 29,42" if name == "defend1" else
                 "M37,34 C33,40 26,43 19,42",
                 stroke=P.WHITE, stroke_width=1.6, stroke_linecap="round", opacity=0.55),
        ]
    return frames

