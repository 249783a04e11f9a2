"""Regenerates all of assets/ and docs/art-sheet.png from the drawings in this folder.

Run through art/generate.sh, which makes sure the tools are installed:
    /usr/bin/python3 art/build.py [--out DIR]
With --out the files go to DIR/assets and DIR/docs instead of the repository.
"""

import argparse
import pathlib
import struct
import subprocess
import sys
import wave
import zlib

import numpy as np
from PIL import Image

import actors
import cues
import font
import palette as P
import scenery
import sheet
import svg
import synth
import ui

REPO = pathlib.Path(__file__).resolve().parent.parent


def pictures():
    """(path under assets/, (width, height), SVG children) of every picture, in sheet order."""
    out = [
        ("image/00.png", scenery.SKY_SIZE, scenery.sky()),
        ("image/earth.png", scenery.EARTH_SIZE, scenery.earth()),
        ("image/earthDeep.png", scenery.EARTH_DEEP_SIZE, scenery.earth_deep()),
        ("image/coopdash.png", (240, 84), ui.title()),
        ("image/button.png", (128, 48), ui.start_button()),
        ("image/sound.png", (40, 40), ui.sound(struck=False)),
        ("image/sound2.png", (40, 40), ui.sound(struck=True)),
        ("image/key.png", (56, 56), ui.key()),
        ("image/lock.png", (56, 56), ui.lock()),
        ("image/star.png", (22, 22), ui.won_star()),
    ]
    out += [(f"image/{name}.png", actors.CHICKEN_SIZE, kids)
            for name, kids in actors.chicken_frames().items()]
    out += [(f"image/{name}.png", actors.BIRD_SIZE, kids)
            for name, kids in actors.bird_frames().items()]
    out += [
        ("image/egg.png", (10, 13), actors.egg(10, 13, P.LINE_EGG)),
        ("image/egg-life.png", (24, 30), actors.egg(24, 30, P.LINE_ICON)),
    ]
    out += [(f"image/{name}.png", (40, 40), kids) for name, kids in actors.puff_frames().items()]
    out += [(f"image/{name}.png", size, kids) for name, (size, kids) in scenery.clouds().items()]
    out += [(f"image/{name}.png", (48, 48), kids) for name, kids in actors.shield_frames().items()]
    out.append(("image/comeback.png", cues.COMEBACK_SIZE, cues.comeback_mark()))
    out += [
        ("image/CloseSelected.png", (28, 28), ui.pause_button(playing=False)),
        ("image/CloseNormal.png", (28, 28), ui.pause_button(playing=True)),
        ("image/gameover.png", (220, 56), ui.game_over()),
        ("image/head.png", (220, 64), ui.victory()),
        ("image/replay.png", (48, 48), ui.replay()),
        ("image/back.png", (48, 48), ui.back()),
        ("image/rectangle2.png", (160, 14), ui.slider_track()),
        ("image/rectangle.png", (160, 14), ui.slider_fill()),
        ("image/feather.png", (22, 34), ui.slider_thumb()),
        ("image/sensibility.png", (150, 20), ui.caption()),
        ("image/gear.png", (40, 40), ui.gear()),
        ("image/minus.png", (32, 32), ui.step_button(plus=False)),
        ("image/plus.png", (32, 32), ui.step_button(plus=True)),
        ("image/switchOn.png", (32, 32), ui.switch(on=True)),
        ("image/switchOff.png", (32, 32), ui.switch(on=False)),
        ("image/question.png", (32, 32), ui.question()),
        ("icon/coopdash-256.png", (256, 256), ui.app_icon()),
    ]
    return out


# The icon theme's sizes beside the 256-pixel one above (the window's), in pixels.
DESKTOP_ICON_SIZES = (32, 48, 64, 128)


def desktop_icons(assets):
    """Writes the desktop's icons beside the window's: the application icon at each of
    DESKTOP_ICON_SIZES and as its SVG drawing (the scalable one). Returns (path, size) of the
    pictures, for the self-check; they are not on the contact sheet, which has the 256 one."""
    drawing = svg.document(256, 256, *ui.app_icon())
    (assets / "icon" / "coopdash.svg").write_text(drawing + "\n")
    out = []
    for size in DESKTOP_ICON_SIZES:
        rel = f"icon/coopdash-{size}.png"
        save_png(bleed(svg.render(drawing, size, size)), assets / rel)
        out.append((rel, (size, size)))
    return out


def bleed(img, steps=6):
    """Gives fully transparent pixels the colour of their nearest visible neighbours, so that
    scaled drawing does not pull black into the edges. Alpha is unchanged."""
    a = np.asarray(img, dtype=np.float64)
    alpha = a[..., 3] / 255.0
    known = alpha > 0
    if known.all() or not known.any():
        return img
    colour = a[..., :3] * alpha[..., None]
    weight = alpha.copy()
    rgb = a[..., :3].copy()
    for _ in range(steps):
        pc = np.pad(colour, ((1, 1), (1, 1), (0, 0)))
        pw = np.pad(weight, 1)
        h, w = weight.shape
        sum_c = sum(pc[dy:dy + h, dx:dx + w] for dy in range(3) for dx in range(3))
        sum_w = sum(pw[dy:dy + h, dx:dx + w] for dy in range(3) for dx in range(3))
        grow = ~known & (sum_w > 0)
        if not grow.any():
            break
        rgb[grow] = sum_c[grow] / sum_w[grow][:, None]
        colour[grow] = rgb[grow]
        weight[grow] = 1.0
        known = known | grow
    out = np.concatenate([np.round(rgb), a[..., 3:]], axis=2).astype(np.uint8)
    out[~known, :3] = 0
    return Image.fromarray(out, "RGBA")


def png_chunks(data):
    """The chunks of a PNG file: (type, body) pairs."""
    chunks, at = [], 8
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks.append((kind, data[at + 8:at + 8 + size]))
        at += 12 + size
    return chunks


def png_file(chunks):
    out = b"\x89PNG\r\n\x1a\n"
    for kind, body in chunks:
        out += struct.pack(">I", len(body)) + kind + body
        out += struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    return out


def save_png(img, path):
    """Saves without any metadata chunk, so equal pictures give equal bytes, then recompresses
    the file losslessly with zopflipng (a fifth smaller). The picture keeps its RGBA colour
    type: an sBIT chunk of 8 bits a channel, which zopflipng is told to keep, holds it there,
    and is taken out again after."""
    clean = Image.frombytes(img.mode, img.size, img.tobytes())
    path.parent.mkdir(parents=True, exist_ok=True)
    clean.save(path, "PNG", optimize=True)
    chunks = png_chunks(path.read_bytes())
    bits = bytes([8] * len(img.mode))
    path.write_bytes(png_file(chunks[:1] + [(b"sBIT", bits)] + chunks[1:]))
    done = subprocess.run(["zopflipng", "-y", "--keepchunks=sBIT", str(path), str(path)],
                          capture_output=True)
    if done.returncode != 0 or b"Error" in done.stdout + done.stderr:
        raise RuntimeError(f"zopflipng failed on {path}: {done.stdout.decode(errors='replace')}"
                           f"{done.stderr.decode(errors='replace')}")
    path.write_bytes(png_file([c for c in png_chunks(path.read_bytes()) if c[0] != b"sBIT"]))
    with Image.open(path) as again:
        if again.mode != clean.mode or again.tobytes() != clean.tobytes():
            raise RuntimeError(f"zopflipng changed the pixels of {path}")


class CheckFailed(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise CheckFailed(message)


def check_png(path, size):
    with Image.open(path) as img:
        expect(img.format == "PNG", f"{path}: not a PNG")
        expect(img.mode == "RGBA", f"{path}: mode {img.mode}, wanted RGBA")
        expect(img.size == size, f"{path}: size {img.size}, wanted {size}")
        expect(not img.info, f"{path}: carries metadata {sorted(img.info)}")
        expect(img.getextrema()[3][1] > 0, f"{path}: fully transparent")


def check_wav(path):
    with wave.open(str(path)) as w:
        params = (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getcomptype())
        expect(params == (1, 2, synth.RATE, "NONE"), f"{path}: format {params}")
        n = w.getnframes()
        expect(0 < n < synth.RATE, f"{path}: {n / synth.RATE:.2f} s, wanted under a second")
        pcm = np.frombuffer(w.readframes(n), dtype="<i2")
    expect(pcm[0] == 0 and pcm[-1] == 0, f"{path}: does not start and end on silence")
    limit = 32767 * 10 ** (synth.PEAK_LIMIT_DB / 20) + 1
    expect(np.abs(pcm.astype(int)).max() <= limit, f"{path}: peak above the limit")
    level = synth.loudness_db(list(pcm / 32767.0))
    expect(abs(level - synth.TARGET_DB) < 0.5, f"{path}: loudness {level:.1f} dB")


def check_font(fnt_path):
    data = font.parse(fnt_path.read_text())
    page_path = fnt_path.parent / data["pages"][0]
    with Image.open(page_path) as page:
        pw, ph = page.size
        expect(page.mode == "RGBA", f"{page_path}: mode {page.mode}, wanted RGBA")
    common = data["common"]
    expect((int(common["scaleW"]), int(common["scaleH"])) == (pw, ph),
           f"{fnt_path}: scaleW/scaleH differ from the page's size {pw}x{ph}")
    missing = set(range(font.FIRST, font.LAST + 1)) - set(data["chars"])
    expect(not missing, f"{fnt_path}: characters missing: {sorted(missing)}")
    for cid, c in data["chars"].items():
        expect(c["x"] + c["width"] <= pw and c["y"] + c["height"] <= ph,
               f"{fnt_path}: char {cid} lies off the page")
    expect(int(data["kernings_count"]) == len(data["kernings"]), f"{fnt_path}: kerning count")
    expect(int(data["chars_count"]) == len(data["chars"]), f"{fnt_path}: char count")


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--out", type=pathlib.Path, default=REPO,
                    help="folder that receives assets/ and docs/ (default: the repository)")
    args = ap.parse_args(argv)
    assets = args.out / "assets"

    table = pictures()
    rendered = []
    for rel, (w, h), kids in table:
        img = bleed(svg.render(svg.document(w, h, *kids), w, h))
        save_png(img, assets / rel)
        rendered.append((rel, img))
    icons = desktop_icons(assets)

    fnt_text, page = font.build()
    fnt_path = assets / "fonts" / f"{font.NAME}.fnt"
    fnt_path.parent.mkdir(parents=True, exist_ok=True)
    fnt_path.write_text(fnt_text)
    save_png(page, fnt_path.with_suffix(".png"))

    for name, make in synth.EFFECTS.items():
        path = assets / "sounds" / name
        path.parent.mkdir(parents=True, exist_ok=True)
        synth.write(path, synth.finish(make()))

    # Self-check of everything just written.
    try:
        for rel, (w, h), _ in table:
            check_png(assets / rel, (w, h))
        for rel, size in icons:
            check_png(assets / rel, size)
        check_font(fnt_path)
        for name in synth.EFFECTS:
            check_wav(assets / "sounds" / name)
    except CheckFailed as e:
        print(f"build.py: self-check failed: {e}", file=sys.stderr)
        return 1

    chickens = [rel for rel, _ in rendered if rel.startswith("image/Chicken")]
    birds = [rel for rel, _ in rendered if rel.startswith("image/bird")]
    sample = font.sample("Coopdash 0123456789 -+!?", fnt_text, page)
    contact = sheet.build(rendered + [(f"fonts/{font.NAME}.png", page)], chickens, birds, sample)
    out_sheet = args.out / "docs" / "art-sheet.png"
    out_sheet.parent.mkdir(parents=True, exist_ok=True)
    contact.save(out_sheet, "PNG", optimize=True)
    print(f"wrote {len(rendered)} pictures, {len(icons)} more icons and the SVG one, "
          f"{len(synth.EFFECTS)} sounds, the font "
          f"{fnt_path.relative_to(args.out)} with its page, and "
          f"{out_sheet.relative_to(args.out)} under {args.out}")


if __name__ == "__main__":
    sys.exit(main())
