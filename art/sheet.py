"""The contact sheet: every picture at twice its size over a checkerboard, named, followed by
what the player sees: the actors at their in-game size and the birds in their three tints."""

from PIL import Image, ImageChops, ImageDraw, ImageFont

import palette as P

CHECK = ((146, 200, 240), (120, 180, 228))
SQUARE = 8
GAP = 16
LABEL = 16
MAX_WIDTH = 1800
TINTS = {"red": (255, 0, 0), "blue": (0, 0, 255), "orange": (255, 127, 0)}


def checkerboard(w, h):
    board = Image.new("RGBA", (w, h), CHECK[0] + (255,))
    draw = ImageDraw.Draw(board)
    for y in range(0, h, SQUARE):
        for x in range((y // SQUARE) % 2 * SQUARE, w, 2 * SQUARE):
            draw.rectangle((x, y, x + SQUARE - 1, y + SQUARE - 1), fill=CHECK[1] + (255,))
    return board


def tint(img, rgb):
    """The engine's tint: every colour channel multiplied, alpha kept."""
    r, g, b, a = img.split()
    solid = Image.new("RGB", img.size, rgb)
    out = ImageChops.multiply(Image.merge("RGB", (r, g, b)), solid)
    out.putalpha(a)
    return out


def _cells(items, font):
    """Lays (label, picture) cells out in reading order: the first (the tall sky) stands as a
    column on the left and the rest flow in rows beside it, then below it.
    Returns (positions, width, height)."""
    def size(item):
        label, pic = item
        return max(pic.width, int(font.getlength(label))), pic.height + LABEL + 4

    col_w, col_h = size(items[0])
    pos = [(GAP, GAP)]
    x = left = 2 * GAP + col_w
    y, row_h, width = GAP, 0, x
    for item in items[1:]:
        w, h = size(item)
        if x + w + GAP > MAX_WIDTH and x > left:
            y += row_h + GAP
            left = 2 * GAP + col_w if y < GAP + col_h else GAP
            x, row_h = left, 0
        pos.append((x, y))
        x += w + GAP
        width = max(width, x)
        row_h = max(row_h, h)
    return pos, width, max(y + row_h, GAP + col_h) + GAP


def build(pictures, chicken_names, bird_names, font_sample):
    """`pictures` is a list of (name, image) in sheet order."""
    font = ImageFont.truetype(P.FONT, 12)
    items = [(name, pic.resize((pic.width * 2, pic.height * 2), Image.NEAREST))
             for name, pic in pictures]
    items.append(("font sample at 1x", font_sample))
    lookup = dict(pictures)
    for name in chicken_names + bird_names:
        pic = lookup[name]
        items.append((f"{name.split('/')[-1]} as played",
                      pic.resize((pic.width // 2, pic.height // 2), Image.LANCZOS)))
    for tint_name, rgb in TINTS.items():
        for name in bird_names:
            pic = lookup[name]
            items.append((f"{tint_name} {name.split('/')[-1]}", tint(pic, rgb)))
    pos, width, height = _cells(items, font)
    sheet = checkerboard(width, height)
    draw = ImageDraw.Draw(sheet)
    for (label, pic), (x, y) in zip(items, pos):
        sheet.alpha_composite(pic, (x, y))
        draw.text((x, y + pic.height + 3), label, font=font, fill=P.INK)
    return sheet.convert("RGB")
