"""Menus, buttons, banners, the slider and the application icon."""

import math

import actors
import palette as P
from svg import (circle, defs, g, line, linear, lettering, outlined, path, rect,
                 text_width, transform)

# ---------------------------------------------------------------- shared pieces

# A five-pointed star of radius 6 round (0, 0).
STAR = ("M0,-6 L1.8,-1.9 L6,-1.6 L2.8,1.2 L3.8,5.4 L0,3.1 L-3.8,5.4 L-2.8,1.2 L-6,-1.6 "
        "L-1.8,-1.9 Z")


def gold_fill(id_="gold"):
    return linear(id_, [(0, "#ffe27a"), (0.5, P.GOLD), (1, P.ORANGE)])


def round_plate(size, width=P.LINE_UI):
    """A round yellow button, lit from straight above so it looks the same mirrored."""
    c = size / 2
    r = c - width - 0.5
    return [
        defs(gold_fill("plate")),
        outlined(circle(c, c, r, fill="url(#plate)"), width=width),
        path(f"M{c - r * 0.62},{c - r * 0.42} C{c - r * 0.5},{c - r * 0.9} {c + r * 0.5},{c - r * 0.9} "
             f"{c + r * 0.62},{c - r * 0.42} C{c + r * 0.3},{c - r * 0.58} {c - r * 0.3},{c - r * 0.58} "
             f"{c - r * 0.62},{c - r * 0.42} Z", fill=P.WHITE, opacity=0.55),
    ]


def icon(*shapes, width=P.LINE_ICON):
    """White symbol shapes with one ink outline, drawn on a plate."""
    return outlined(*shapes, width=width)


def white_stroke(d, w):
    return path(d, stroke=P.WHITE, stroke_width=w, stroke_linecap="round", stroke_linejoin="round")


def fit_size(text, max_width, size, tracking=0.0):
    """The largest font size up to `size` at which `text` fits in max_width."""
    return min(size, size * max_width / text_width(text, size, tracking))


# ---------------------------------------------------------------- welcome scene


def title():
    """ "Coopdash" in big bouncy letters, "Coop" in gold and "dash" in orange, led by the hen."""
    text = "Coopdash"
    size = fit_size(text, 174, 52)
    hen = actors.chicken(feet=actors.HEN_RUN_FEET[0], wing_tilt=-6)
    wobble = [(-7, 1), (5, -3), (-4, 0), (6, -2), (-5, 2), (4, -3), (-6, 1), (5, -1)]
    return [
        defs(linear("coop", [(0, "#fff3a6"), (0.5, P.GOLD), (1, "#ffb52e")]),
             linear("dash", [(0, "#ffd08a"), (0.5, P.ORANGE), (1, "#f0671c")])),
        lettering(text, 149, 60, size, ["url(#coop)"] * 4 + ["url(#dash)"] * 4,
                  width=P.LINE_TITLE, wobble=wobble, shadow=(0, 3)),
        transform(*hen, tx=-1, ty=8, s=0.64),
    ]


def start_button():
    w, h = 128, 48
    m = P.LINE_UI + 0.5
    face = rect(m, m, w - 2 * m, h - 2 * m - 5, rx=(h - 2 * m - 5) / 2, fill="url(#green)")
    depth = rect(m, m + 5, w - 2 * m, h - 2 * m - 5, rx=(h - 2 * m - 5) / 2, fill=P.GREEN_DARK)
    return [
        defs(linear("green", [(0, "#a6f07a"), (0.5, P.GREEN), (1, "#4cbb42")])),
        outlined(depth, face, width=P.LINE_UI),
        rect(m + 12, m + 3, w - 2 * m - 24, 7, rx=3.5, fill=P.WHITE, opacity=0.45),
        icon(path("M17,14.5 C17,12 19,11 21,12.3 L31.5,19.3 C33.5,20.6 33.5,22 31.5,23.3 L21,30.3 "
                  "C19,31.6 17,30.6 17,28 Z", fill=P.WHITE)),
        lettering("START", 79, 30, 19, P.WHITE, width=P.LINE_ICON),
    ]


def speaker():
    return [
        rect(9, 16, 6, 8, rx=1.5, fill=P.WHITE),
        path("M14,16.5 L21,11 C22,10.2 23,10.8 23,12 L23,28 C23,29.2 22,29.8 21,29 L14,23.5 Z",
             fill=P.WHITE),
        white_stroke("M26.5,15.5 C28.5,17.5 28.5,22.5 26.5,24.5", 2.6),
        white_stroke("M29.5,12 C33.5,16 33.5,24 29.5,28", 2.6),
    ]


def sound(struck):
    parts = round_plate(40) + [icon(*speaker())]
    if struck:
        parts.append(outlined(line([(10, 30), (30, 10)], 3.2, P.RED), width=P.LINE_THIN))
    return parts


# ---------------------------------------------------------------- settings


def gear():
    """The settings button: a cog with eight teeth on a round plate."""
    c, outer, inner, hole = 20, 12.5, 9, 4
    points = []
    for i in range(16):
        mid = math.radians(i * 22.5)
        radius = outer if i % 2 == 0 else inner
        for side in (-1, 1):
            a = mid + side * math.radians(6.5)
            points.append(f"{c + radius * math.cos(a):.2f},{c + radius * math.sin(a):.2f}")
    cog = path("M" + " L".join(points) + " Z", fill=P.WHITE)
    return round_plate(40) + [icon(cog), circle(c, c, hole, fill=P.GOLD)]


def step_button(plus):
    """A small round button with a minus, or a plus when `plus`: one step of a setting."""
    bars = [rect(9, 14, 14, 4, rx=1.5, fill=P.WHITE)]
    if plus:
        bars.append(rect(14, 9, 4, 14, rx=1.5, fill=P.WHITE))
    return round_plate(32, width=P.LINE_ICON) + [icon(*bars, width=P.LINE_FINE)]


def switch(on):
    """A setting's switch: a tick when on, a cross when off."""
    if on:
        mark = white_stroke("M10,16.5 L14.5,21 L22.5,11.5", 4)
    else:
        mark = g(white_stroke("M11,11 L21,21", 4), white_stroke("M21,11 L11,21", 4))
    return round_plate(32, width=P.LINE_ICON) + [icon(mark, width=P.LINE_FINE)]


def question():
    """The "how to play" button: a question mark."""
    return round_plate(32, width=P.LINE_ICON) + [
        lettering("?", 16, 23, 19, P.WHITE, width=P.LINE_FINE)]


# ---------------------------------------------------------------- level select


def level_plate(face, edge):
    """A rounded square level button with a thicker lower lip."""
    m = P.LINE_UI + 0.5
    return outlined(rect(m, m + 4, 56 - 2 * m, 56 - 2 * m - 4, rx=12, fill=edge),
                    rect(m, m, 56 - 2 * m, 56 - 2 * m - 4, rx=12, fill=face), width=P.LINE_UI)


def key():
    bow = circle(0, 0, 9, fill="url(#gold)")
    shaft = rect(6, -3.2, 25, 6.4, rx=2, fill="url(#gold)")
    teeth = [rect(20, 2, 4.5, 7, rx=1, fill="url(#gold)"), rect(26, 2, 4.5, 9, rx=1, fill="url(#gold)")]
    glyph = g(outlined(bow, shaft, *teeth, width=P.LINE_ICON),
              circle(0, 0, 3.6, fill=P.PLATE, stroke=P.INK, stroke_width=P.LINE_ICON),
              circle(-4, -4, 2, fill=P.WHITE, opacity=0.7))
    return [
        defs(linear("gold", [(0, "#ffe27a"), (0.5, P.GOLD), (1, P.ORANGE)], 0, 0, 1, 1)),
        level_plate(P.PLATE, P.PLATE_EDGE),
        rect(12, 8, 32, 4, rx=2, fill=P.WHITE, opacity=0.8),
        transform(glyph, tx=17, ty=19, rot=40),
    ]


def lock():
    shackle = path("M19,28 L19,20 C19,13 23,9.5 28,9.5 C33,9.5 37,13 37,20 L37,28",
                   stroke=P.METAL_SHADE, stroke_width=4.5)
    body = rect(14, 25, 28, 21, rx=4, fill="url(#metal)")
    return [
        defs(linear("metal", [(0, P.METAL), (1, P.METAL_SHADE)])),
        level_plate(P.PLATE_LOCKED, P.PLATE_LOCKED_EDGE),
        outlined(shackle, body, width=P.LINE_ICON),
        path("M28,31 C30.5,31 31.5,33.8 29.5,35.5 L30.5,40 L25.5,40 L26.5,35.5 "
             "C24.5,33.8 25.5,31 28,31 Z", fill=P.INK),
        rect(17, 27.5, 22, 3, rx=1.5, fill=P.WHITE, opacity=0.6),
    ]


def won_star():
    """The mark of a level already won, at the top right corner of its button."""
    return [
        defs(gold_fill("gold")),
        transform(outlined(path(STAR, fill="url(#gold)"), width=P.LINE_ICON), tx=11, ty=11.4,
                  s=1.5),
        transform(path(STAR, fill=P.WHITE, opacity=0.55), tx=9.6, ty=9.6, s=0.45),
    ]


# ---------------------------------------------------------------- heads-up display and panels


def pause_button(playing):
    """The round pause button: two bars, or a play triangle when `playing`."""
    if playing:
        glyph = icon(path("M11,9.2 C11,7.8 12.2,7.2 13.3,8 L19.6,12.8 C20.6,13.5 20.6,14.5 19.6,15.2 "
                          "L13.3,20 C12.2,20.8 11,20.2 11,18.8 Z", fill=P.WHITE), width=P.LINE_FINE)
    else:
        glyph = icon(rect(9.2, 8.5, 3.6, 11, rx=1.2, fill=P.WHITE),
                     rect(15.2, 8.5, 3.6, 11, rx=1.2, fill=P.WHITE), width=P.LINE_FINE)
    return round_plate(28, width=P.LINE_ICON) + [glyph]


def replay():
    """A circular arrow: an open ring going clockwise, its head pointing into the gap."""
    c, r = 24, 10.5
    start, end = math.radians(-55), math.radians(205)

    def at(angle, radius=r):
        return c + radius * math.cos(angle), c + radius * math.sin(angle)

    (x0, y0), (x1, y1) = at(start), at(end)
    tangent = (-math.sin(end), math.cos(end))
    tip = (x1 + 8 * tangent[0], y1 + 8 * tangent[1])
    left, right = at(end, r - 6.5), at(end, r + 6.5)
    ring = path(f"M{x0:.2f},{y0:.2f} A{r},{r} 0 1 1 {x1:.2f},{y1:.2f}", stroke=P.WHITE,
                stroke_width=4.5, stroke_linecap="round")
    head = path(f"M{left[0]:.2f},{left[1]:.2f} L{tip[0]:.2f},{tip[1]:.2f} "
                f"L{right[0]:.2f},{right[1]:.2f} Z", fill=P.WHITE, stroke=P.WHITE,
                stroke_width=1.5, stroke_linejoin="round")
    return round_plate(48) + [icon(ring, head)]


def back():
    """An arrow pointing left; the game mirrors it for "next"."""
    arrow = path("M11,24 L23,13 C24,12 25.5,12.6 25.5,14 L25.5,19 L35,19 C36.2,19 37,19.8 37,21 "
                 "L37,27 C37,28.2 36.2,29 35,29 L25.5,29 L25.5,34 C25.5,35.4 24,36 23,35 Z",
                 fill=P.WHITE)
    return round_plate(48) + [icon(arrow)]


def game_over():
    text = "GAME OVER"
    size = fit_size(text, 206, 44)
    return [
        defs(linear("red", [(0, "#ff9a7a"), (0.45, P.RED), (1, P.RED_DARK)])),
        lettering(text, 110, 43, size, "url(#red)", width=P.LINE_TEXT,
                  wobble=[(-2, 0), (2, -1), (-1, 1), (2, 0)], shadow=(0, 3.5)),
    ]


def victory():
    """A red ribbon banner with "YOU WIN!" on it."""
    band = path("M26,8 C80,3 140,3 194,8 L194,46 C140,41 80,41 26,46 Z", fill="url(#ribbon)")
    tails = [
        path("M32,18 L5,19 L14,32 L5,45 L32,55 Z", fill=P.RED_DARK),
        path("M188,18 L215,19 L206,32 L215,45 L188,55 Z", fill=P.RED_DARK),
    ]
    folds = [path("M26,46 L32,55 L32,44 Z", fill=P.INK), path("M194,46 L188,55 L188,44 Z", fill=P.INK)]
    size = fit_size("YOU WIN!", 150, 30)
    star = STAR
    return [
        defs(linear("ribbon", [(0, "#ff8a6e"), (0.5, P.RED), (1, "#d8383a")]), gold_fill("gold")),
        outlined(*tails, width=P.LINE_UI),
        *folds,
        outlined(band, width=P.LINE_UI),
        path("M30,12 C80,7.5 140,7.5 190,12", stroke=P.WHITE, stroke_width=2, opacity=0.5),
        lettering("YOU WIN!", 110, 36, size, "url(#gold)", width=P.LINE_UI),
        *[transform(outlined(path(star, fill=P.GOLD), width=P.LINE_FINE), tx=x, ty=9, s=0.9)
          for x in (14, 206)],
    ]


# ---------------------------------------------------------------- pause scene


def slider_bar(fill_id, stops, sheen):
    w, h = 160, 14
    m = 2
    bar = rect(m, m, w - 2 * m, h - 2 * m, rx=(h - 2 * m) / 2, fill=f"url(#{fill_id})")
    return [
        defs(linear(fill_id, stops)),
        outlined(bar, width=P.LINE_THIN),
        rect(m + 6, m + 1.5, w - 2 * m - 12, 3, rx=1.5, fill=sheen[0], opacity=sheen[1]),
    ]


def slider_track():
    return slider_bar("groove", [(0, P.GROOVE_DEEP), (0.5, P.GROOVE), (1, P.GROOVE)],
                      (P.GROOVE_DEEP, 0.9))


def slider_fill():
    return slider_bar("bright", [(0, "#ffe98f"), (0.5, P.GOLD), (1, P.ORANGE)], (P.WHITE, 0.6))


def slider_thumb():
    return [transform(actors.feather(P.HEN_LIGHT, P.HEN), tx=1.5, ty=0.5, s=0.96)]


def caption():
    text = "TILT SENSITIVITY"
    size = fit_size(text, 144, 15, tracking=1.4)
    return [lettering(text, 75, 15.5, size, P.WHITE, width=P.LINE_THIN, tracking=1.4)]


# ---------------------------------------------------------------- application icon


def app_icon():
    """The hen's head on a round patch of sky."""
    head = actors.chicken_head(width=P.LINE_APP_HEAD)
    return [
        defs(linear("icon-sky", [(0, P.SKY_TOP), (0.7, P.SKY_MID), (1, P.SKY_LOW)])),
        outlined(circle(128, 128, 118, fill="url(#icon-sky)"), width=P.LINE_APP),
        circle(128, 128, 118, fill="none", stroke=P.WHITE, stroke_width=4, opacity=0.35),
        transform(*head, tx=34, ty=19, s=3.2),
    ]
