"""The game's bitmap font: light glyphs with an ink outline, rendered from the title font and
written as a text BMFont (fonts/futura-48.fnt with its page fonts/futura-48.png)."""

from PIL import Image, ImageDraw, ImageFont

import palette as P
import svg

NAME = "futura-48"
SIZE = 36  # px em size; with the outline the line height comes to 48
OUTLINE = 3
SPACING = 2
PAGE_WIDTH = 512
FIRST, LAST = 32, 126
TOP_COLOUR = (255, 255, 255)
BOTTOM_COLOUR = (255, 236, 176)


def _rgb(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))


def _glyph_picture(font, ch, box, line_top, line_height):
    """One glyph: the outline in ink, the fill in a top-to-bottom gradient."""
    left, top, right, bottom = box
    w, h = right - left, bottom - top
    origin = (-left, -top)
    ink = Image.new("RGBA", (w, h), _rgb(P.INK) + (0,))
    ImageDraw.Draw(ink).text(origin, ch, font=font, fill=_rgb(P.INK) + (255,), anchor="ls",
                             stroke_width=OUTLINE, stroke_fill=_rgb(P.INK) + (255,))
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).text(origin, ch, font=font, fill=255, anchor="ls")
    # The gradient runs over the whole line so every glyph shares it.
    gradient = Image.new("RGBA", (w, h))
    for y in range(h):
        t = min(1.0, max(0.0, (line_top + y) / line_height))
        colour = tuple(round(a + (b - a) * t) for a, b in zip(TOP_COLOUR, BOTTOM_COLOUR))
        gradient.paste(colour + (255,), (0, y, w, y + 1))
    ink.paste(gradient, (0, 0), mask)
    return ink


def _pack(sizes, width):
    """Shelf packing: glyph index -> (x, y); tallest first. Returns positions and used height."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], i))
    pos, x, y, shelf = {}, SPACING, SPACING, 0
    for i in order:
        w, h = sizes[i]
        if x + w + SPACING > width:
            x, y, shelf = SPACING, y + shelf + SPACING, 0
        pos[i] = (x, y)
        x += w + SPACING
        shelf = max(shelf, h)
    return pos, y + shelf + SPACING


def build():
    """Returns (fnt text, page picture)."""
    font = ImageFont.truetype(P.FONT, SIZE, layout_engine=ImageFont.Layout.BASIC)
    ascent, descent = font.getmetrics()
    line_height = ascent + descent + 2 * OUTLINE
    base = ascent + OUTLINE
    chars = [chr(c) for c in range(FIRST, LAST + 1)]
    boxes, pictures = [], []
    for ch in chars:
        if ch == " ":
            boxes.append((0, 0, 0, 0))
            pictures.append(None)
            continue
        box = font.getbbox(ch, anchor="ls", stroke_width=OUTLINE)
        boxes.append(box)
        pictures.append(_glyph_picture(font, ch, box, base + box[1], line_height))
    sizes = [(b[2] - b[0], b[3] - b[1]) for b in boxes]
    pos, used = _pack(sizes, PAGE_WIDTH)
    height = 1
    while height < used:
        height *= 2
    page = Image.new("RGBA", (PAGE_WIDTH, height), _rgb(P.INK) + (0,))
    lines = [
        f'info face="DejaVu Sans Bold" size={SIZE} bold=1 italic=0 charset="" unicode=1 '
        f'stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing={SPACING},{SPACING} '
        f'outline={OUTLINE}',
        f"common lineHeight={line_height} base={base} scaleW={PAGE_WIDTH} scaleH={height} "
        f"pages=1 packed=0",
        f'page id=0 file="{NAME}.png"',
        f"chars count={len(chars)}",
    ]
    for i, ch in enumerate(chars):
        left, top, _right, _bottom = boxes[i]
        w, h = sizes[i]
        x, y = pos[i] if w and h else (0, 0)
        if pictures[i] is not None:
            page.paste(pictures[i], (x, y))
        advance = round(font.getlength(ch)) + 1
        yoffset = base + top if w and h else 0
        lines.append(f"char id={ord(ch):<4} x={x:<5} y={y:<5} width={w:<5} height={h:<5} "
                     f"xoffset={left:<5} yoffset={yoffset:<5} xadvance={advance:<5} "
                     f"page=0  chnl=15")
    kerns = []
    names = {ch: svg._font().getBestCmap()[ord(ch)] for ch in chars}
    scale = SIZE / svg._font()["head"].unitsPerEm
    for a in chars:
        for b in chars:
            amount = round(svg.kerning(names[a], names[b]) * scale)
            if amount:
                kerns.append(f"kerning first={ord(a):<4} second={ord(b):<4} amount={amount}")
    lines.append(f"kernings count={len(kerns)}")
    lines += kerns
    return "\n".join(lines) + "\n", page


def parse(text):
    """Reads a text BMFont: {'info': {...}, 'common': {...}, 'pages': {id: file},
    'chars': {id: {...}}, 'kernings': {(first, second): amount}, and the two counts}."""
    out = {"chars": {}, "kernings": {}, "pages": {}}
    for raw in text.splitlines():
        tag, *fields = raw.split()
        values = {}
        for f in fields:
            k, _, v = f.partition("=")
            values[k] = v.strip('"') if v.startswith('"') else v
        if tag == "char":
            out["chars"][int(values["id"])] = {k: int(v) for k, v in values.items()}
        elif tag == "kerning":
            out["kernings"][(int(values["first"]), int(values["second"]))] = int(values["amount"])
        elif tag == "page":
            out["pages"][int(values["id"])] = values["file"]
        elif tag in ("chars", "kernings"):
            out[tag + "_count"] = values["count"]
        else:
            out[tag] = values
    return out


def sample(text, fnt_text, page):
    """Sets `text` with the font data the way a BMFont reader does: for checks and the sheet."""
    font = parse(fnt_text)
    common = font["common"]
    x, prev = 0, None
    placed = []
    for ch in text:
        c = font["chars"][ord(ch)]
        x += font["kernings"].get((prev, ord(ch)), 0)
        placed.append((x + c["xoffset"], c["yoffset"], c))
        x += c["xadvance"]
        prev = ord(ch)
    out = Image.new("RGBA", (x + 2 * OUTLINE, int(common["lineHeight"])), (0, 0, 0, 0))
    for px, py, c in placed:
        if c["width"]:
            glyph = page.crop((c["x"], c["y"], c["x"] + c["width"], c["y"] + c["height"]))
            out.alpha_composite(glyph, (px + OUTLINE, py))
    return out
