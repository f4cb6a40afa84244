#!/usr/bin/env python3
"""Independent look at GIFs for the command tests (Pillow, not the engine's decoder).

  gifcheck.py info FILE.gif          -> "frames W H delay1,delay2,... loop"
  gifcheck.py pair A.gif B.gif MODE  -> mean absolute difference of paired frames, MODE "same"
                                        (frame i with frame i) or "reversed" (i with n-1-i)
  gifcheck.py psnr FILE.gif REF...  -> mean PSNR in dB of the frames as shown (composed over
                                        the frames before) against one picture per frame
  gifcheck.py outside FILE.gif X Y W H STILL
                                     -> the largest mean absolute difference, over frames,
                                        between each frame and frame STILL outside the box
"""
import math
import sys

from PIL import Image, ImageSequence


def frames(path):
    with Image.open(path) as im:
        return [f.convert("RGB").copy() for f in ImageSequence.Iterator(im)]


def mean_abs(a, b, keep=None):
    pa, pb = a.load(), b.load()
    w, h = a.size
    total = n = 0
    for y in range(h):
        for x in range(w):
            if keep and not keep(x, y):
                continue
            total += sum(abs(p - q) for p, q in zip(pa[x, y], pb[x, y]))
            n += 3
    return total / max(n, 1)


def main():
    cmd = sys.argv[1]
    if cmd == "info":
        with Image.open(sys.argv[2]) as im:
            delays = []
            for f in ImageSequence.Iterator(im):
                delays.append(str(f.info.get("duration", 0) // 10))
            print(im.n_frames, im.size[0], im.size[1], ",".join(delays), im.info.get("loop", "none"))
    elif cmd == "pair":
        a, b = frames(sys.argv[2]), frames(sys.argv[3])
        n = len(a)
        pairs = [(a[i], b[i] if sys.argv[4] == "same" else b[n - 1 - i]) for i in range(n)]
        print("%.3f" % (sum(mean_abs(p, q) for p, q in pairs) / n))
    elif cmd == "psnr":
        values = []
        for f, ref in zip(frames(sys.argv[2]), sys.argv[3:]):
            a, b = f.tobytes(), Image.open(ref).convert("RGB").tobytes()
            se = sum((p - q) * (p - q) for p, q in zip(a, b))
            values.append(99.0 if se == 0 else 10 * math.log10(255.0 * 255.0 * len(a) / se))
        print("%.2f" % (sum(values) / len(values)))
    elif cmd == "outside":
        fs = frames(sys.argv[2])
        x0, y0, w, h, still = (int(v) for v in sys.argv[3:8])
        outside = lambda x, y: not (x0 <= x < x0 + w and y0 <= y < y0 + h)
        print("%.3f" % max(mean_abs(f, fs[still], outside) for f in fs))


if __name__ == "__main__":
    main()
