"""The browser build's own files, from the sources in this folder: the web app's icons and each
sound effect as Ogg Vorbis (a tenth of the WAV's size; the page's data file packs these).

Run through art/generate.sh, after build.py (the sounds are encoded from its WAV files):
    /usr/bin/python3 art/web.py [--out DIR]
With --out the files go to DIR/web instead of the repository. Deterministic: oggenc is given
a fixed stream serial number and quality, and the PNGs carry no metadata.
"""

import argparse
import pathlib
import subprocess
import sys

import build
import palette as P
import svg
import ui

REPO = pathlib.Path(__file__).resolve().parent.parent
# Quality 0 (about 64 kbit/s at 44.1 kHz) is far above what these short synthesised
# effects need to sound as their WAV files do.
OGG_QUALITY = "0"
OGG_SERIAL = "1"


def round_icon(size):
    """The desktop icon's drawing: the hen's head on a round patch of sky, transparent around."""
    return svg.render(svg.document(256, 256, *ui.app_icon()), size, size)


def square_icon(size):
    """The same drawing on a full square of the icon's sky, inside the middle four fifths that
    a maskable icon keeps under any mask (and that an iOS home screen rounds)."""
    drawing = svg.transform(*ui.app_icon(), tx=25.6, ty=25.6, s=0.8)
    sky = svg.rect(0, 0, 256, 256, fill=P.SKY_MID)
    return svg.render(svg.document(256, 256, sky, *drawing), size, size)


ICONS = [
    ("favicon-32.png", 32, round_icon),
    ("icon-192.png", 192, round_icon),
    ("icon-512.png", 512, round_icon),
    ("icon-maskable-512.png", 512, square_icon),
    ("apple-touch-icon.png", 180, square_icon),
]


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--out", type=pathlib.Path, default=REPO,
                    help="folder that receives web/ (default: the repository)")
    ap.add_argument("--sounds", type=pathlib.Path, default=REPO / "assets" / "sounds",
                    help="the WAV files to encode (default: the repository's)")
    args = ap.parse_args(argv)
    web = args.out / "web"

    for name, size, draw in ICONS:
        build.save_png(draw(size), web / "icons" / name)

    wavs = sorted(args.sounds.glob("*.wav"))
    (web / "sounds").mkdir(parents=True, exist_ok=True)
    for wav in wavs:
        ogg = web / "sounds" / (wav.stem + ".ogg")
        done = subprocess.run(["oggenc", "--quiet", "--quality", OGG_QUALITY,
                               "--serial", OGG_SERIAL,
                               "--output", str(ogg), str(wav)], capture_output=True)
        if done.returncode != 0:
            print(f"web.py: oggenc failed on {wav}: {done.stderr.decode(errors='replace')}",
                  file=sys.stderr)
            return 1
    print(f"wrote {len(ICONS)} icons and {len(wavs)} Ogg sounds under {web}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
