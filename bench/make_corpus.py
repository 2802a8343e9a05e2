#!/usr/bin/env python3
"""Writes the benchmark corpus into the folder given as the only argument.

Called by make_corpus.sh, which describes the six kinds of data and moves the finished folder into
place. Every random choice comes from a fixed seed and gathered files are taken in a fixed order,
so two runs on the same machine write the same bytes.
"""
import gzip
import hashlib
import math
import os
import random
import struct
import sys

OUT = sys.argv[1]
MIB = 1024 * 1024


def write(kind, name, data):
    folder = os.path.join(OUT, kind)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def gz(data):
    return gzip.compress(data, compresslevel=9, mtime=0)


# ---------------------------------------------------------------- text
WORDS = ("sword shield potion elixir dragon wolf bandit merchant village castle tower dungeon "
         "forest river mountain desert temple shrine guard captain knight archer mage healer "
         "quest reward gold silver bronze iron steel leather cloth herb ore crystal scroll "
         "map key door chest trap boss minion spawn respawn level skill mana health stamina "
         "attack defense speed range critical dodge block parry stun poison fire ice wind "
         "earth thunder light shadow").split()
CHINESE = [chr(c) for c in range(0x4E00, 0x9FA5) if len(chr(c).encode("gbk")) == 2][:3500]
PUNCT = ["，", "。", "！", "？", "：", "“", "”"]


def gen_ini(rng, size):
    lines = []
    total = 0
    section = 0
    while total < size:
        section += 1
        start = len(lines)
        lines.append("[%s_%d]" % (rng.choice(WORDS).capitalize(), section))
        for _ in range(rng.randint(4, 20)):
            key = rng.choice(WORDS).capitalize() + rng.choice(WORDS).capitalize()
            kind = rng.random()
            if kind < 0.4:
                value = str(rng.randint(0, 100000))
            elif kind < 0.6:
                value = "%.3f" % rng.uniform(-1000, 1000)
            elif kind < 0.8:
                value = "%s\\%s_%03d.dat" % (rng.choice(WORDS), rng.choice(WORDS), rng.randint(0, 999))
            else:
                value = ",".join(str(rng.randint(0, 255)) for _ in range(rng.randint(2, 8)))
            lines.append("%s=%s" % (key, value))
        lines.append("")
        total += sum(len(l) + 2 for l in lines[start:])
    return ("\r\n".join(lines) + "\r\n").encode("ascii")[:size]


def gen_script(rng, size):
    out = []
    total = 0
    n = 0
    while total < size:
        n += 1
        name = "%s_%s_%d" % (rng.choice(WORDS), rng.choice(WORDS), n)
        body = ["function %s(npc, player)" % name]
        for _ in range(rng.randint(3, 15)):
            r = rng.random()
            if r < 0.3:
                body.append("    if player:GetLevel() >= %d then" % rng.randint(1, 99))
                body.append("        player:AddItem(%d, %d)" % (rng.randint(1000, 9999), rng.randint(1, 20)))
                body.append("    end")
            elif r < 0.6:
                body.append('    npc:Say("%s")' % " ".join(rng.choice(WORDS) for _ in range(rng.randint(3, 12))))
            elif r < 0.8:
                body.append("    local %s = %s * %d + %d" % (rng.choice(WORDS), rng.choice(WORDS),
                                                           rng.randint(1, 50), rng.randint(0, 500)))
            else:
                body.append("    SetTask(%d, GetTask(%d) + %d)" % (rng.randint(1, 400), rng.randint(1, 400),
                                                                 rng.randint(1, 9)))
        body.append("end")
        body.append("")
        text = "\n".join(body) + "\n"
        out.append(text)
        total += len(text)
    return "".join(out).encode("ascii")[:size]


def gen_dialog(rng, size):
    out = bytearray()
    n = 0
    while len(out) < size:
        n += 1
        sentence = "".join(rng.choice(CHINESE[:rng.choice((300, 1000, 3500))])
                           for _ in range(rng.randint(6, 30)))
        cut = rng.randint(2, len(sentence) - 1)
        sentence = sentence[:cut] + rng.choice(PUNCT) + sentence[cut:] + rng.choice(PUNCT[1:4])
        out += ("%d\t%s\r\n" % (n, sentence)).encode("gbk")
    return bytes(out[:size])


def gen_csv(rng, size):
    out = ["Id,Name,Type,Level,Price,Attack,Defense,Weight,Icon"]
    total = 0
    n = 1000
    while total < size:
        n += rng.randint(1, 3)
        row = "%d,%s %s,%d,%d,%d,%d,%d,%.2f,icon\\item_%04d.bmp" % (
            n, rng.choice(WORDS).capitalize(), rng.choice(WORDS), rng.randint(0, 12),
            rng.randint(1, 99), rng.randint(1, 50000), rng.randint(0, 500), rng.randint(0, 500),
            rng.uniform(0.1, 50), rng.randint(0, 2000))
        out.append(row)
        total += len(row) + 2
    return ("\r\n".join(out) + "\r\n").encode("ascii")[:size]


def doc_texts(limit):
    """Text files of /usr/share/doc in path order, until `limit` bytes."""
    names = []
    for root, dirs, files in os.walk("/usr/share/doc"):
        dirs.sort()
        for f in sorted(files):
            if f == "copyright" or f.startswith("README") or f.endswith(".txt") or f in ("NEWS", "TODO"):
                names.append(os.path.join(root, f))
    taken = bytearray()
    for path in names:
        if os.path.islink(path) or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            data = f.read(2 * MIB)
        if b"\0" in data:
            continue
        taken += data
        if len(taken) >= limit:
            break
    return bytes(taken[:limit])


def make_text():
    rng = random.Random(1001)
    for i in range(8):
        write("text", "config_%02d.ini" % i, gen_ini(rng, rng.randint(180, 400) * 1024))
    for i in range(8):
        write("text", "script_%02d.lua" % i, gen_script(rng, rng.randint(200, 500) * 1024))
    for i in range(8):
        write("text", "dialog_%02d.txt" % i, gen_dialog(rng, rng.randint(150, 400) * 1024))
    for i in range(4):
        write("text", "items_%02d.csv" % i, gen_csv(rng, rng.randint(200, 400) * 1024))
    docs = doc_texts(6 * MIB)
    for i in range(0, len(docs), MIB):
        write("text", "doc_%02d.txt" % (i // MIB), docs[i:i + MIB])


# ---------------------------------------------------------------- images
def gen_pixels(rng, w, h, channels, style):
    """Rows top to bottom, `channels` bytes per pixel in B, G, R(, A) order."""
    cx, cy = rng.uniform(0, w), rng.uniform(0, h)
    base = [rng.randint(0, 255) for _ in range(3)]
    grad = [(rng.uniform(-1, 1) * 255 / w, rng.uniform(-1, 1) * 255 / h) for _ in range(3)]
    shapes = [(rng.randint(0, w), rng.randint(0, h), rng.randint(4, max(5, w // 4)),
               [rng.randint(0, 255) for _ in range(3)]) for _ in range(rng.randint(2, 12))]
    noise = {"smooth": 2, "photo": 24, "sprite": 0, "noisy": 90}[style]
    rows = []
    for y in range(h):
        row = bytearray(w * channels)
        spans = []
        for sx, sy, r, color in shapes:
            dy = y - sy
            if abs(dy) < r:
                half = int(math.sqrt(r * r - dy * dy))
                spans.append((sx - half, sx + half, color))
        for x in range(w):
            if style == "sprite":
                d = (x - cx) ** 2 + (y - cy) ** 2
                inside = d < (min(w, h) * 0.4) ** 2
                px = [0, 0, 0] if not inside else [int(base[c] + grad[c][0] * x) & 255 for c in range(3)]
                alpha = 255 if inside else 0
            else:
                px = [int(base[c] + grad[c][0] * x + grad[c][1] * y) for c in range(3)]
                alpha = 255
            for x0, x1, color in spans:
                if x0 <= x <= x1:
                    px = color[:]
                    alpha = 255
            if noise:
                n = rng.randint(-noise, noise)
                px = [p + n for p in px]
            o = x * channels
            row[o] = min(255, max(0, px[0]))
            row[o + 1] = min(255, max(0, px[1]))
            row[o + 2] = min(255, max(0, px[2]))
            if channels == 4:
                row[o + 3] = alpha
        rows.append(bytes(row))
    return rows


def bmp(w, h, rows):
    stride = (w * 3 + 3) & ~3
    pad = b"\0" * (stride - w * 3)
    pixels = b"".join(r + pad for r in reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def tga(w, h, rows):
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 32, 0x28)
    return header + b"".join(rows)


def make_images():
    rng = random.Random(2002)
    sizes = [(512, 512), (256, 256), (1024, 512), (128, 128), (640, 480), (64, 64), (800, 600)]
    styles = ["smooth", "photo", "sprite", "noisy", "photo", "smooth"]
    total = 0
    i = 0
    while total < 16 * MIB:
        w, h = sizes[i % len(sizes)]
        style = styles[i % len(styles)]
        if style == "sprite" or i % 3 == 2:
            data = tga(w, h, gen_pixels(rng, w, h, 4, style))
            name = "tex_%03d_%s.tga" % (i, style)
        else:
            data = bmp(w, h, gen_pixels(rng, w, h, 3, style))
            name = "img_%03d_%s.bmp" % (i, style)
        write("images", name, data)
        total += len(data)
        i += 1


# ---------------------------------------------------------------- executables
def make_exe():
    candidates = []
    seen = set()
    for top in ("/usr/bin", "/usr/lib"):
        for root, dirs, files in os.walk(top):
            dirs.sort()
            for f in sorted(files):
                path = os.path.join(root, f)
                try:
                    if os.path.islink(path) or not os.path.isfile(path):
                        continue
                    st = os.stat(path)
                    if not 32 * 1024 <= st.st_size <= 4 * MIB or (st.st_dev, st.st_ino) in seen:
                        continue
                    with open(path, "rb") as fh:
                        head = fh.read(18)
                    # Executables (2) and shared libraries (3) only, no relocatable objects.
                    if head[:4] != b"\x7fELF" or head[16] not in (2, 3):
                        continue
                except OSError:
                    continue
                seen.add((st.st_dev, st.st_ino))
                candidates.append(path)
    # A fixed shuffle by name keeps the pick varied (not all from one folder) yet reproducible.
    candidates.sort(key=lambda p: hashlib.sha1(p.encode()).hexdigest())
    total = 0
    digests = set()
    for n, path in enumerate(candidates):
        with open(path, "rb") as fh:
            data = fh.read()
        digest = hashlib.sha1(data).digest()
        if digest in digests:
            continue
        digests.add(digest)
        write("exe", "%03d_%s" % (n, os.path.basename(path)), data)
        total += len(data)
        if total >= 20 * MIB:
            break


# ---------------------------------------------------------------- sound
def wav(rate, samples):
    data = struct.pack("<%dh" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" + b"fmt " + struct.pack("<I", 16) +
            fmt + b"data" + struct.pack("<I", len(data)) + data)


def make_sound():
    rng = random.Random(3003)
    total = 0
    i = 0
    while total < 6 * MIB:
        rate = 22050
        count = rng.randint(1, 4) * rate
        tones = [(rng.uniform(80, 2000), rng.uniform(0.1, 0.5)) for _ in range(rng.randint(1, 4))]
        noise = rng.choice((0, 200, 2000))
        samples = []
        for t in range(count):
            env = math.exp(-3.0 * t / count)
            v = sum(a * math.sin(2 * math.pi * f * t / rate) for f, a in tones) * env * 20000
            v += rng.randint(-noise, noise) if noise else 0
            samples.append(max(-32768, min(32767, int(v))))
        data = wav(rate, samples)
        write("sound", "sfx_%03d.wav" % i, data)
        total += len(data)
        i += 1


# ---------------------------------------------------------------- tables
def make_tables():
    rng = random.Random(4004)
    for i in range(4):
        records = bytearray()
        for n in range(rng.randint(3000, 6000)):
            name = "".join(rng.choice(CHINESE[:500]) for _ in range(rng.randint(2, 6))).encode("gbk")
            records += struct.pack("<IHHfff32sI", 10000 + n, rng.randint(0, 20), rng.choice((0, 1, 3, 0x80)),
                                   rng.uniform(0, 100), rng.randint(1, 500) * 1.0, rng.uniform(0, 1),
                                   name, rng.choice((0, 0, 0, rng.randint(1, 1 << 20))))
        write("tables", "items_%02d.tbl" % i, struct.pack("<4sI", b"TBL1", len(records) // 56) + bytes(records))
    for i in range(6):
        grid = rng.randint(80, 160)
        amp = [rng.uniform(0.5, 5) for _ in range(3)]
        verts = bytearray()
        for y in range(grid):
            for x in range(grid):
                z = amp[0] * math.sin(x * 0.1) * math.cos(y * 0.13) + amp[1] * math.sin((x + y) * 0.05)
                verts += struct.pack("<8f", x * 0.5, y * 0.5, z, 0.0, 0.0, 1.0, x / grid, y / grid)
        idx = bytearray()
        for y in range(grid - 1):
            for x in range(grid - 1):
                a = y * grid + x
                idx += struct.pack("<6H", a & 0xFFFF, (a + 1) & 0xFFFF, (a + grid) & 0xFFFF,
                                   (a + 1) & 0xFFFF, (a + grid + 1) & 0xFFFF, (a + grid) & 0xFFFF)
        write("tables", "mesh_%02d.msh" % i, struct.pack("<4sII", b"MSH1", grid * grid, len(idx) // 2) +
              bytes(verts) + bytes(idx))


# ---------------------------------------------------------------- compressed
def make_compressed():
    names = []
    for root, dirs, files in os.walk("/usr/share/doc"):
        dirs.sort()
        names += [os.path.join(root, f) for f in sorted(files) if f.endswith(".gz")]
    bundle = bytearray()
    total = 0
    n = 0
    for path in names:
        if os.path.islink(path) or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            bundle += f.read()  # gzip members may follow one another in one file
        if len(bundle) >= MIB:
            write("compressed", "docs_%02d.gz" % n, bytes(bundle))
            total += len(bundle)
            bundle = bytearray()
            n += 1
            if total >= 6 * MIB:
                break
    # gzip output of data of the other kinds, as a game ships some files packed already.
    for kind in ("images", "sound", "text"):
        folder = os.path.join(OUT, kind)
        for f in sorted(os.listdir(folder))[::3]:
            with open(os.path.join(folder, f), "rb") as fh:
                packed = gz(fh.read())
            write("compressed", f + ".gz", packed)
            total += len(packed)
            if total >= 11 * MIB:
                return


make_text()
make_images()
make_exe()
make_sound()
make_tables()
make_compressed()

files = []
for root, dirs, names in os.walk(OUT):
    dirs.sort()
    files += [os.path.relpath(os.path.join(root, f), OUT) for f in sorted(names)]
with open(os.path.join(OUT, "MANIFEST.sha256"), "w") as m:
    for f in files:
        with open(os.path.join(OUT, f), "rb") as fh:
            m.write("%s  %s\n" % (hashlib.sha256(fh.read()).hexdigest(), f))
with open(os.path.join(OUT, "FILES.txt"), "w") as m:
    m.write("".join(f + "\n" for f in files))
