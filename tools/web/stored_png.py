"""A PNG's picture data stored uncompressed, for the browser build's data files.

A PNG's pictures are deflated one file at a time; the site's brotli copy of a data file that
holds many pictures finds far more in common between them (a chicken's frames, a bird's) when
their rows are stored as they are: the pictures of the levels arrive in about half the bytes.
The rows, their filters and every other chunk stay as they were, so each file decodes to the
same pixels; only the IDAT chunks' deflate stream is made of stored blocks.
"""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    at = len(SIGNATURE)
    while at + 8 <= len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def stored(data, name):
    """data with its IDAT chunks replaced by one whose deflate stream is stored blocks."""
    if not data.startswith(SIGNATURE):
        raise ValueError(f"{name} is not a PNG file")
    parts = list(chunks(data))
    if not parts or parts[-1][0] != b"IEND" or not any(kind == b"IDAT" for kind, _ in parts):
        raise ValueError(f"{name} is not a whole PNG file")
    rows = zlib.decompress(b"".join(body for kind, body in parts if kind == b"IDAT"))
    out = [SIGNATURE]
    for kind, body in parts:
        if kind == b"IDAT":
            if rows is not None:
                out.append(chunk(b"IDAT", zlib.compress(rows, 0)))
                rows = None
        else:
            out.append(chunk(kind, body))
    return b"".join(out)
