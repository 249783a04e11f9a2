#!/usr/bin/env python3
"""Makes the browser build's site from the linked game and the page's files.

    tools/web/package.py assets --assets assets --sounds web/sounds --out DIR
        the folder packed into the game's data file: the title's own pictures and sound, all
        the title needs to show and take touches
    tools/web/package.py site --built DIR --web web --assets assets --sounds web/sounds
                              --out SITE
        SITE: index.html (with the game's script inside it), the program and data files
        under names with their content hash (served as never changing), the late files' stream (every other picture, sound and the font, one
        after another, fetched once the title is on screen), the page's script, the manifest
        and icons, the offline worker sw.js with the build's id in its cache name, and a gzip
        and a brotli copy of each file they make smaller

The game's assets are the pictures and the font it loads, and each sound as its Ogg Vorbis copy
under the name the game asks for (sounds/whenFly.wav holds web/sounds/whenFly.ogg: the mixer
reads Ogg whatever the name); the desktop's icon stays out. Each picture's rows are stored
uncompressed (tools/web/stored_png.py, the same pixels): the site's brotli copies of the data
files, which find what the pictures have in common, are then smaller than the pictures were.

Deterministic: the same inputs give the same site, byte for byte (the one random part of the
linker's output, the data package's id, is made from the package's bytes).
"""

import argparse
import functools
import hashlib
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import zlib

import stored_png

# The game's files, as the linker names them, and their part in the page's loading.
GAME_FILES = [("js", "coopdash.js"), ("wasm", "coopdash.wasm"), ("data", "coopdash.data")]
# The page's files copied as they are.
PAGE_FILES = ["manifest.webmanifest"]
ICONS = ["favicon-32.png", "apple-touch-icon.png", "icon-192.png", "icon-512.png",
         "icon-maskable-512.png"]
# Fetched only when the browser installs the app (the home screen keeps its own copy). The
# 192-pixel icon is not among them: Chromium fetches it at every first visit to judge whether
# the site installs, and it must be in the offline copy for the site to install offline.
INSTALL_ONLY = {"icons/apple-touch-icon.png", "icons/icon-512.png", "icons/icon-maskable-512.png"}
COMPRESSIBLE = (".html", ".js", ".wasm", ".data", ".webmanifest", ".json")

# What the title screen shows and plays (its sound switch plays whenDian), packed into the data
# file the game's script waits for: the title is on screen once these and the program are in.
TITLE_FILES = ["image/00.png", "image/earth.png", "image/earthDeep.png", "image/coopdash.png",
               "image/button.png", "image/gear.png", "image/sound.png", "image/sound2.png",
               "sounds/whenDian.wav"]
# The late files' stream, fetched after the title's first frame, comes in two parts, each a
# list of files one after another. Part 0 serves the menus (level selection and settings: the
# font, their buttons and switches), which START and the gear wait for; part 1 is every other
# file, the levels' pictures and sounds, which a level's key waits for.
MENU_FILES = ["fonts/futura-48.fnt", "fonts/futura-48.png", "image/back.png", "image/key.png",
              "image/lock.png", "image/star.png", "image/switchOn.png", "image/switchOff.png",
              "image/minus.png", "image/plus.png", "image/question.png"]
LATE_NAME = "coopdash-late"


def fail(text):
    print(f"package.py: error: {text}", file=sys.stderr)
    sys.exit(1)


def content_hash(data):
    return hashlib.sha256(data).hexdigest()[:12]


# The compressed copies, each by the tool that makes it smallest, always to the same bytes:
# gzip by zopfli (the stream any browser reads, a twentieth smaller than zlib's best, no time
# in its header), brotli at its best quality (a sixth smaller again, for the browsers that
# accept it: all of today's, over HTTPS or from localhost).
COMPRESSORS = {".gz": ["zopfli", "--gzip", "-c"], ".br": ["brotli", "--best", "--stdout"]}


@functools.lru_cache(maxsize=None)  # the game's files are measured first, then written
def compressed_copy(data, suffix):
    command = COMPRESSORS[suffix]
    tool = shutil.which(command[0])
    if tool is None:
        fail(f"{command[0]} is missing: run tools/install-deps.sh web")
    with tempfile.NamedTemporaryFile() as file:
        file.write(data)
        file.flush()
        done = subprocess.run([tool] + command[1:] + [file.name], capture_output=True)
    if done.returncode != 0:
        fail(f"{command[0]} failed: {done.stderr.decode(errors='replace')}")
    return done.stdout


def inline_script(script):
    """The game's script as the text of index.html's script element: it arrives with the page,
    in the two seconds a slow network's first answer to the program's and the data's requests
    takes, rather than after them. The element ends at the first "</script" in its text."""
    text = script.decode("utf-8")
    if "</script" in text.lower():
        fail("the game's script holds \"</script\", which would end its element in index.html")
    return text


def steady_package_id(script, package):
    """The script with the random id the linker gives the data file's package replaced by one
    made from the package's bytes, so that linking the same game twice gives the same site."""
    made = hashlib.sha256(package).hexdigest()
    steady = f"{made[:8]}-{made[8:12]}-{made[12:16]}-{made[16:20]}-{made[20:32]}"
    return re.sub(rb'"package_uuid":"[0-9a-f-]{36}"',
                  f'"package_uuid":"{steady}"'.encode(), script)


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)


def game_assets(source, sounds):
    """{path as the game names it: bytes} of every asset the browser build ships."""
    found = {}
    for folder in ("image", "fonts"):
        for file in sorted((source / folder).iterdir()):
            # The font's licence goes beside the site in the web bundle, not into the game's data.
            if file.is_file() and file.name != "LICENSE":
                data = file.read_bytes()
                if file.suffix == ".png":
                    try:
                        data = stored_png.stored(data, str(file))
                    except (ValueError, zlib.error) as error:
                        fail(f"{error}")
                found[f"{folder}/{file.name}"] = data
    for wav in sorted((source / "sounds").glob("*.wav")):
        ogg = sounds / (wav.stem + ".ogg")
        if not ogg.is_file():
            fail(f"{ogg} is missing: the web build packs each sound as Ogg Vorbis "
                 "(art/generate.sh makes them)")
        found[f"sounds/{wav.name}"] = ogg.read_bytes()
    for name in TITLE_FILES + MENU_FILES:
        if name not in found:
            fail(f"{source / name} is missing: the title or the menus show it")
    return found


def assets(args):
    out = pathlib.Path(args.out)
    found = game_assets(pathlib.Path(args.assets), pathlib.Path(args.sounds))
    wanted = {name: found[name] for name in TITLE_FILES}
    for name, data in wanted.items():
        write(out / name, data)
    for file in sorted(out.rglob("*"), reverse=True):
        if file.is_file() and file.relative_to(out).as_posix() not in wanted:
            file.unlink()
        elif file.is_dir() and not any(file.iterdir()):
            file.rmdir()


def late_stream(found):
    """(bytes, layout) of the late files' stream: every asset not in the data file, part 0's
    files first in their order, then part 1's (every file in neither list) by name. layout:
    {parts: [end of part 0, end of part 1], files: [[path, start, end, part], ...]}, offsets in
    bytes, in stream order."""
    late = [(name, 0) for name in MENU_FILES]
    late += [(name, 1) for name in sorted(found)
             if name not in TITLE_FILES and name not in MENU_FILES]
    stream = bytearray()
    files = []
    parts = [0, 0]
    for name, part in late:
        start = len(stream)
        stream += found[name]
        files.append([name, start, len(stream), part])
        parts[part] = len(stream)
    parts[1] = len(stream)  # an empty part 1 ends where part 0 does
    return bytes(stream), {"parts": parts, "files": files}


def site(args):
    built = pathlib.Path(args.built)
    web = pathlib.Path(args.web)
    out = pathlib.Path(args.out)
    made = {}  # name in the site -> bytes

    files = []
    game_script = None
    for role, name in GAME_FILES:
        path = built / name
        if not path.is_file():
            fail(f"{path} is missing: link the game first")
        data = path.read_bytes()
        if role == "js":
            game_script = inline_script(steady_package_id(data,
                                                          (built / "coopdash.data").read_bytes()))
            continue
        stem, suffix = name.rsplit(".", 1)
        hashed = f"{stem}.{content_hash(data)}.{suffix}"
        made[hashed] = data
        files.append({"role": role, "name": hashed, "size": len(data),
                      "packed": len(compressed_copy(data, ".br"))})

    stream, layout = late_stream(game_assets(pathlib.Path(args.assets),
                                             pathlib.Path(args.sounds)))
    late_name = f"{LATE_NAME}.{content_hash(stream)}.data"
    made[late_name] = stream
    late = {"name": late_name, "size": len(stream),
            "packed": len(compressed_copy(stream, ".br")), **layout}

    page_js = (web / "page.js").read_bytes()
    page_name = f"page.{content_hash(page_js)}.js"
    made[page_name] = page_js
    for name in PAGE_FILES:
        made[name] = (web / name).read_bytes()
    for name in ICONS:
        icon = web / "icons" / name
        if not icon.is_file():
            fail(f"{icon} is missing (art/generate.sh makes it)")
        made[f"icons/{name}"] = icon.read_bytes()

    hashes = hashlib.sha256()
    for name in sorted(made):
        hashes.update(name.encode() + b"\0" + made[name] + b"\0")
    template = (web / "index.html").read_text()
    # The game's files start downloading with the page, not once its script has run, as the
    # page fetches them.
    preload = "\n".join(
        f'<link rel="preload" href="{f["name"]}" as="fetch" crossorigin="anonymous">'
        for f in files)
    index = template.replace("@PAGE_JS@", page_name).replace("@PRELOAD@", preload)
    index = index.replace("@GAME_SCRIPT@", game_script)
    hashes.update(index.encode())
    build_id = hashes.hexdigest()[:12]
    build = {"id": build_id, "files": files, "late": late, "script": len(game_script)}
    index = index.replace("@BUILD@", json.dumps(build, separators=(",", ":")))
    made["index.html"] = index.encode()

    # Everything the page uses, the page once, under the root's address (the worker answers
    # every address of the site with it); not the icons only an install fetches, which would
    # add half as much again to a first visit.
    precached = sorted("./" if n == "index.html" else n for n in made if n not in INSTALL_ONLY)
    worker = (web / "sw.js").read_text()
    worker = worker.replace("@BUILD_ID@", build_id).replace("@FILES@", json.dumps(precached))
    made["sw.js"] = worker.encode()

    for name in list(made):
        if name.endswith(COMPRESSIBLE):
            for suffix in COMPRESSORS:
                packed = compressed_copy(made[name], suffix)
                if len(packed) < len(made[name]):
                    made[name + suffix] = packed

    if out.exists():
        for file in sorted(out.rglob("*"), reverse=True):
            relative = file.relative_to(out).as_posix()
            if file.is_file() and relative not in made:
                file.unlink()
            elif file.is_dir() and not any(file.iterdir()):
                file.rmdir()
    for name, data in made.items():
        write(out / name, data)
    print(f"site {build_id}: {len(made)} files, "
          f"{sum(len(made[n]) for n in made if not n.endswith(tuple(COMPRESSORS)))} bytes")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest="command", required=True)
    one = commands.add_parser("assets")
    one.add_argument("--assets", required=True)
    one.add_argument("--sounds", required=True)
    one.add_argument("--out", required=True)
    two = commands.add_parser("site")
    two.add_argument("--built", required=True)
    two.add_argument("--web", required=True)
    two.add_argument("--assets", required=True)
    two.add_argument("--sounds", required=True)
    two.add_argument("--out", required=True)
    args = parser.parse_args()
    {"assets": assets, "site": site}[args.command](args)


if __name__ == "__main__":
    main()
