"""A small SVG vocabulary for the drawings, lettering from the title font, and rendering to PNG.

Elements are plain strings so that drawings read like the SVG they make.
"""

import io
import re
import subprocess
from functools import lru_cache

from PIL import Image

import palette as P


def _attrs(attrs):
    out = []
    for key, value in attrs.items():
        if value is None:
            continue
        if isinstance(value, float):
            value = f"{value:.3f}".rstrip("0").rstrip(".")
        out.append(f'{key.rstrip("_").replace("_", "-")}="{value}"')
    return " ".join(out)


def el(tag, children=(), **attrs):
    if isinstance(children, str):
        children = [children]
    body = "".join(children)
    if body:
        return f"<{tag} {_attrs(attrs)}>{body}</{tag}>"
    return f"<{tag} {_attrs(attrs)}/>"


def g(*children, **attrs):
    return el("g", list(children), **attrs)


def path(d, fill="none", **attrs):
    return el("path", d=d, fill=fill, **attrs)


def circle(cx, cy, r, fill="none", **attrs):
    return el("circle", cx=cx, cy=cy, r=r, fill=fill, **attrs)


def ellipse(cx, cy, rx, ry, fill="none", **attrs):
    return el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, **attrs)


def rect(x, y, w, h, rx=0, fill="none", **attrs):
    return el("rect", x=x, y=y, width=w, height=h, rx=rx, fill=fill, **attrs)


def line(points, width, colour, **attrs):
    """An open polyline with round caps and joins."""
    d = "M" + " L".join(f"{x:g},{y:g}" for x, y in points)
    return path(d, stroke=colour, stroke_width=width, stroke_linecap="round",
                stroke_linejoin="round", **attrs)


def _stops(stops):
    """Gradient stops from (offset, colour) or (offset, colour, opacity)."""
    return [el("stop", offset=stop[0], stop_color=stop[1],
               stop_opacity=stop[2] if len(stop) > 2 else None) for stop in stops]


def linear(id_, stops, x1=0, y1=0, x2=0, y2=1):
    """A linear gradient, top to bottom unless told otherwise."""
    return el("linearGradient", _stops(stops), id=id_, x1=x1, y1=y1, x2=x2, y2=y2)


def radial(id_, stops, cx=0.5, cy=0.5, r=0.5):
    return el("radialGradient", _stops(stops), id=id_, cx=cx, cy=cy, r=r)


def blur(id_, amount):
    return el("filter", el("feGaussianBlur", stdDeviation=amount), id=id_,
              x="-50%", y="-50%", width="200%", height="200%")


_SHAPE = re.compile(r"<(path|circle|ellipse|rect)\b([^>]*?)(/?)>")


def _halo(shape, width, ink):
    """The same shape in ink, grown by `width` on every side."""
    def fix(m):
        tag, attrs, close = m.groups()
        sw = re.search(r'stroke-width="([0-9.]+)"', attrs)
        if sw:  # a stroked line: thicken it
            attrs = attrs.replace(sw.group(0), f'stroke-width="{float(sw.group(1)) + 2 * width:g}"')
            attrs = re.sub(r'stroke="[^"]*"', f'stroke="{ink}"', attrs)
        else:
            attrs += f' stroke="{ink}" stroke-width="{2 * width:g}" stroke-linejoin="round"'
        attrs = re.sub(r'fill="(?!none)[^"]*"', f'fill="{ink}"', attrs)
        attrs = re.sub(r' (fill-)?opacity="[^"]*"', "", attrs)
        return f"<{tag}{attrs}{close}>"
    return _SHAPE.sub(fix, shape)


def outlined(*shapes, width=P.LINE_ACTOR, ink=P.INK):
    """Shapes that merge into one figure with a single outline of `width` around the union.

    All shapes are first painted in ink, grown by the width, then all of them in their own
    paint on top, so the overlaps show no seams.
    """
    return g(*[_halo(s, width, ink) for s in shapes], *shapes)


def transform(*children, tx=0, ty=0, s=1, rot=0, cx=0, cy=0):
    """Children moved by (tx, ty), turned by `rot` degrees about (cx, cy), scaled by `s`."""
    parts = []
    if tx or ty:
        parts.append(f"translate({tx:g} {ty:g})")
    if rot:
        parts.append(f"rotate({rot:g} {cx:g} {cy:g})")
    if s != 1:
        parts.append(f"scale({s:g})")
    return g(*children, transform=" ".join(parts) or None)


def document(width, height, *children):
    head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">')
    return head + "".join(children) + "</svg>"


# ---------------------------------------------------------------- lettering

@lru_cache(maxsize=None)
def _font():
    from fontTools.ttLib import TTFont
    return TTFont(P.FONT)


def _glyph(ch):
    from fontTools.pens.svgPathPen import SVGPathPen
    font = _font()
    name = font.getBestCmap()[ord(ch)]
    pen = SVGPathPen(font.getGlyphSet())
    font.getGlyphSet()[name].draw(pen)
    return name, pen.getCommands(), font["hmtx"][name][0]


def kerning(left, right):
    """Kerning between two glyph names in font units, from the font's kern table."""
    font = _font()
    if "kern" not in font:
        return 0
    return font["kern"].kernTables[0].kernTable.get((left, right), 0)


def letters(text, size, tracking=0.0):
    """Lays out `text` at `size` px: a list of (d, x, advance) in px, y up from the baseline.

    `d` is the glyph outline in font units; place it with glyph_transform.
    """
    scale = size / _font()["head"].unitsPerEm
    out, x, prev = [], 0.0, None
    for ch in text:
        name, d, adv = _glyph(ch)
        if prev is not None:
            x += kerning(prev, name) * scale
        out.append((d, x, adv * scale))
        x += adv * scale + tracking
        prev = name
    return out


def text_width(text, size, tracking=0.0):
    lay = letters(text, size, tracking)
    d, x, adv = lay[-1]
    return x + adv


def glyph(d, x, baseline, size, rot=0.0, dy=0.0, fill=None, halo=0.0, ink=P.INK):
    """One glyph outline placed with its origin at (x, baseline + dy), turned by `rot` degrees
    about its middle; with `halo` it is painted in ink grown by that many px instead."""
    scale = size / _font()["head"].unitsPerEm
    tr = f"translate({x:.3f} {baseline + dy:.3f})"
    if rot:
        tr += f" rotate({rot:g} {size * 0.3:.2f} {-size * 0.36:.2f})"
    tr += f" scale({scale:.6f} {-scale:.6f})"
    if halo:
        return path(d, fill=ink, stroke=ink, stroke_width=2 * halo / scale,
                    stroke_linejoin="round", transform=tr)
    return path(d, fill=fill, transform=tr)


def lettering(text, cx, baseline, size, fill, width=P.LINE_TEXT, tracking=0.0, wobble=(),
              shadow=None, ink=P.INK):
    """Outlined text centred on cx. `fill` is one paint or a list of paints, one per letter;
    `wobble` gives per-letter (rotation, dy) for a playful line; `shadow` is a (dx, dy)
    offset for a drop shadow in ink."""
    fills = fill if isinstance(fill, (list, tuple)) else [fill]
    lay = letters(text, size, tracking)
    x0 = cx - (lay[-1][1] + lay[-1][2]) / 2
    placed = []
    for i, (d, x, _adv) in enumerate(lay):
        if not d:
            continue
        rot, dy = wobble[i % len(wobble)] if wobble else (0, 0)
        placed.append((d, x0 + x, rot, dy, fills[i % len(fills)]))
    layers = []
    if shadow:
        sx, sy = shadow
        layers += [glyph(d, x + sx, baseline + sy, size, rot, dy, halo=width, ink=ink)
                   for d, x, rot, dy, _ in placed]
    layers += [glyph(d, x, baseline, size, rot, dy, halo=width, ink=ink)
               for d, x, rot, dy, _ in placed]
    layers += [glyph(d, x, baseline, size, rot, dy, fill=f) for d, x, rot, dy, f in placed]
    return g(*layers)


# ---------------------------------------------------------------- rendering

def render(svg_text, width, height):
    """Renders an SVG document to an RGBA picture of exactly width x height."""
    proc = subprocess.run(["rsvg-convert", "--width", str(width), "--height", str(height),
                           "--format", "png"], input=svg_text.encode(), capture_output=True)
    if proc.returncode != 0:
        raise RuntimeError("rsvg-convert failed: " + proc.stderr.decode(errors="replace"))
    img = Image.open(io.BytesIO(proc.stdout)).convert("RGBA")
    if img.size != (width, height):
        raise RuntimeError(f"rsvg-convert gave {img.size}, wanted {(width, height)}")
    return img


def clip(id_, *shapes):
    """A clip path that later elements use with clip_path="url(#id)"."""
    return el("clipPath", list(shapes), id=id_)


def defs(*items):
    return el("defs", list(items))
