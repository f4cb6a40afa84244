#!/usr/bin/env python3
"""PSNR of every frame of a GIF against reference pictures, and the mean over frames.

usage: gif_psnr.py OUT.gif REF1.png REF2.png ...   (one reference per GIF frame, same size)
Prints the mean PSNR in dB. Uses Pillow only.
"""
import math
import sys

from PIL import Image, ImageSequence


def psnr(a, b):
    pa, pb = a.tobytes(), b.tobytes()
    se = sum((x - y) * (x - y) for x, y in zip(pa, pb))
    if se == 0:
        return 99.0
    return 10.0 * math.log10(255.0 * 255.0 * len(pa) / se)


def main():
    gif = Image.open(sys.argv[1])
    refs = [Image.open(p).convert("RGB") for p in sys.argv[2:]]
    frames = [f.convert("RGB") for f in ImageSequence.Iterator(gif)]
    if len(frames) != len(refs):
        sys.exit(f"{sys.argv[1]}: {len(frames)} frames, {len(refs)} references")
    values = []
    for f, r in zip(frames, refs):
        if f.size != r.size:
            sys.exit(f"{sys.argv[1]}: frame size {f.size} differs from reference {r.size}")
        values.append(psnr(f, r))
    print(f"{sum(values) / len(values):.2f}")


if __name__ == "__main__":
    main()
