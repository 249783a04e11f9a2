"""Cues that tell the player what the level is about to do; they play no part in it."""

import palette as P
from svg import circle, outlined, path

COMEBACK_SIZE = (40, 40)


def comeback_mark():
    """Where the chicken comes back after a lost life: a gold ring with four arrowheads
    pointing at its centre, outlined in ink so it reads on sky, cloud and ground alike."""
    w, h = COMEBACK_SIZE
    cx, cy = w / 2, h / 2
    ring = circle(cx, cy, 10, stroke=P.GOLD, stroke_width=2.5)
    heads = [
        path("M20,11 L16,4 L24,4 Z", fill=P.GOLD),
        path("M29,20 L36,16 L36,24 Z", fill=P.GOLD),
        path("M20,29 L24,36 L16,36 Z", fill=P.GOLD),
        path("M11,20 L4,24 L4,16 Z", fill=P.GOLD),
    ]
    return [outlined(ring, width=P.LINE_FINE), *[outlined(head, width=P.LINE_FINE)
                                                 for head in heads]]
