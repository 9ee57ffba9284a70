#!/usr/bin/env python3
"""Plays mutated copies of real recordings and counts how the game ends on each.

fuzz/mutate_replays.py GAME [--count N] [--jobs J] [--timeout S] [--seed K] [--keep DIR]

GAME records a few sessions of its own (headless bot runs, and one in a window on SDL's dummy
driver, whose frame times change), then plays N mutants of them with `--headless --replay`, each
bounded by `timeout`. Half the mutants are sealed again with the file's hash, as anyone can do,
so they reach the checks behind it; the others keep the hash of the file they came from. A
mutant changes one field (a frame time, a count, a code, a save's content...) or a few bytes.

A run passes when it exits 0, 1 or 2, says nothing on standard error but its one line (no
sanitizer report), and leaves no temporary directory behind. It prints the statuses seen, sealed
and not, with what the game said (numbers left out), and exits 1 if any run failed; failing
mutants are kept under --keep.
"""

import argparse
import collections
import concurrent.futures
import hashlib
import math
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile

HASH_BYTES = 16
MAGIC = b"VWREPLAY"

# Frame times that probe the clock's bounds (0 to 0.25 s) and beyond.
ODD_TIMES = [0.0, -0.0, 5e-324, 1 / 60, 0.25, math.nextafter(0.25, 1), 0.5, 1e9, 1e308,
             math.inf, -math.inf, math.nan, -1.0]
ODD_U32 = [0, 1, 2, 3, 7, 255, 256, 65535, 2**31 - 1, 2**31, 2**32 - 1]
ODD_U64 = ODD_U32 + [2**63 - 1, 2**63, 2**64 - 1]
ODD_REALS = ODD_TIMES + [-1e308, 640.0, -640.0, 1e6]


# The fields in file order: a code of struct's ("s" a string with its 32-bit length), or a list
# of records of such codes after a 32-bit count.
LAYOUT = [("format", "I"), ("version", "s"), ("seed", "Q"), ("flags", "B"), ("difficulty", "Q"),
          ("saves", ["s", "I", "s"]), ("frames", ["I", "d"]), ("inputs", ["I", "B", "d", "d"]),
          ("actions", ["I", "B", "d", "s"]), ("hand_overs", ["I"]), ("run_ends", "I"),
          ("end_frame", "I"), ("score", "d"), ("run_difficulty", "Q")]


def parse(data):
    """The fields of a recording, its lists as lists of records a mutation can change."""
    assert data[:8] == MAGIC
    pos = 8

    def take(code):
        nonlocal pos
        if code == "s":
            n = take("I")
            pos += n
            return data[pos - n:pos]
        (v,) = struct.unpack_from("<" + code, data, pos)
        pos += struct.calcsize("<" + code)
        return v

    t = {}
    for name, code in LAYOUT:
        t[name] = take(code) if isinstance(code, str) else [
            [take(c) for c in code] for _ in range(take("I"))]
    assert pos == len(data) - HASH_BYTES
    return t


def body(t):
    out = bytearray(MAGIC)

    def put(code, v):
        if code == "s":
            put("I", len(v))
            out.extend(v)
        else:
            out.extend(struct.pack("<" + code, v))

    for name, code in LAYOUT:
        if isinstance(code, str):
            put(code, t[name])
            continue
        put("I", len(t[name]))
        for record in t[name]:
            for c, v in zip(code, record):
                put(c, v)
    return bytes(out)


def seal(data):
    return data + hashlib.blake2b(data, digest_size=HASH_BYTES).digest()


def odd_bytes(rng, old):
    """Another content for a save file: cut, grown, a byte changed, or none."""
    choice = rng.randrange(4)
    if choice == 0 or not old:
        return bytes(rng.randrange(256) for _ in range(rng.randrange(64)))
    if choice == 1:
        return old[:rng.randrange(len(old))]
    if choice == 2:
        return old + old
    b = bytearray(old)
    b[rng.randrange(len(b))] = rng.randrange(256)
    return bytes(b)


def mutate_field(rng, t):
    """Changes one field of the parsed recording; returns what it did."""
    lists = [k for k in ("frames", "inputs", "actions", "hand_overs", "saves") if t[k]]
    what = rng.choice(["dt", "dt", "dt", "count", "difficulty", "run_difficulty", "flags",
                       "run_ends", "end_frame", "score", "seed", "input", "action", "hand_over",
                       "save", "drop", "clone"])
    if what == "dt" and t["frames"]:
        rng.choice(t["frames"])[1] = rng.choice(ODD_TIMES)
    elif what == "count" and t["frames"]:
        rng.choice(t["frames"])[0] = rng.choice(ODD_U32)
    elif what in ("difficulty", "run_difficulty", "seed"):
        t[what] = rng.choice(ODD_U64)
    elif what == "flags":
        t["flags"] = rng.randrange(256)
    elif what in ("run_ends", "end_frame"):
        t[what] = rng.choice(ODD_U32)
    elif what == "score":
        t["score"] = rng.choice(ODD_REALS)
    elif what == "input" and t["inputs"]:
        e = rng.choice(t["inputs"])
        i = rng.randrange(4)
        e[i] = rng.randrange(256) if i == 1 else (rng.choice(ODD_U32) if i == 0
                                                  else rng.choice(ODD_REALS))
    elif what == "action" and t["actions"]:
        e = rng.choice(t["actions"])
        i = rng.randrange(4)
        e[i] = [rng.choice(ODD_U32), rng.randrange(256), rng.choice(ODD_REALS),
                odd_bytes(rng, e[3])][i]
    elif what == "hand_over" and t["hand_overs"]:
        rng.choice(t["hand_overs"])[0] = rng.choice(ODD_U32)
    elif what == "save" and t["saves"]:
        s = rng.choice(t["saves"])
        if rng.random() < 0.3:
            s[1] = rng.choice([0, 2, 5, 13, 21, 22, 74, 2**32 - 1])
        else:
            s[2] = odd_bytes(rng, s[2])
    elif what in ("drop", "clone") and lists:
        items = t[rng.choice(lists)]
        i = rng.randrange(len(items))
        if what == "drop":
            del items[i]
        else:
            items.insert(i, list(items[i]))
    return what


def mutate_bytes(rng, data):
    """Changes a few bytes of the body: flips, overwrites, cuts and insertions."""
    b = bytearray(data)
    for _ in range(rng.randrange(1, 5)):
        op = rng.randrange(4)
        i = rng.randrange(8, len(b))
        if op == 0:
            b[i] ^= 1 << rng.randrange(8)
        elif op == 1:
            b[i] = rng.choice([0, 0x7f, 0x80, 0xff, rng.randrange(256)])
        elif op == 2:
            del b[i:i + rng.randrange(1, 9)]
        else:
            b[i:i] = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 9)))
    return bytes(b)


def make_mutant(rng, original):
    data = original[:-HASH_BYTES]
    while data == original[:-HASH_BYTES]:  # a mutation may pick a field the file lacks
        t = parse(original)
        if rng.random() < 0.6:
            kind = "field:" + mutate_field(rng, t)
            data = body(t)
        else:
            kind = "bytes"
            data = mutate_bytes(rng, body(t))
    if rng.random() < 0.5:
        return kind + ",sealed", seal(data)
    # The old hash, or the bytes cut where it would be.
    return kind + ",unsealed", data + original[-HASH_BYTES:]


def record(game, work):
    """Real recordings: bot sessions headless and one in a window, kept as the game wrote them."""
    sessions = [
        ("--headless --seed 3 --difficulty 0 --start-run --autoplay=0.3 --runs 1", {}),
        ("--headless --seed 5 --difficulty 1 --start-run --autoplay=0.3 --runs 2", {}),
        ("--headless --seed 8 --difficulty 1 --autoplay=0.3 --runs 1", {}),
        ("--headless --seed 13 --difficulty 0 --autoplay=0.9 --runs 2", {}),
        ("--seed 9 --difficulty 1 --start-run --autoplay=0.3 --runs 1 --uncapped",
         {"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"}),
    ]
    out = []
    for i, (args, env) in enumerate(sessions):
        data = os.path.join(work, "rec%d" % i)
        os.makedirs(data)
        cmd = [game] + args.split() + ["--frames", "40000", "--data-dir", data]
        subprocess.run(cmd, env=dict(os.environ, **env), check=True, timeout=600,
                       stdout=subprocess.DEVNULL)
        with open(os.path.join(data, "last.replay"), "rb") as f:
            out.append(f.read())
    return out


def play(game, path, timeout, work):
    """Plays one file; (status, what went wrong or None)."""
    tmp = tempfile.mkdtemp(dir=work)
    data = tempfile.mkdtemp(dir=work)
    env = dict(os.environ, TMPDIR=tmp, SDL_AUDIODRIVER="dummy",
               ASAN_OPTIONS="detect_leaks=1:abort_on_error=0",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    cmd = ["timeout", "-s", "KILL", str(timeout), game, "--headless", "--replay", path,
           "--data-dir", data, "--trace", os.devnull]
    p = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    err = p.stderr.decode("utf-8", "replace")
    left = os.listdir(tmp)
    shutil.rmtree(tmp)
    shutil.rmtree(data)
    status = p.returncode
    if status in (124, 137, -9):
        return "hang", "no end within %d s" % timeout, err
    if status not in (0, 1, 2):
        return status, err[-2000:] or "ended by a signal", err
    if "Sanitizer" in err or "runtime error" in err:
        return status, err[-2000:], err
    if err.count("\n") > 1:
        return status, "more than one line: " + err[-2000:], err
    if left:
        return status, "left behind in TMPDIR: %s" % left, err
    return status, None, err


def reason(err):
    """The refusal's words without its numbers: "it holds a frame time of N s, where..."."""
    said = err.strip().split(": ", 2)[-1] if err.strip() else "(nothing)"
    return re.sub(r"[-+]?(\d[\w.+-]*|inf|nan)", "N", said)[:72]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("game")
    ap.add_argument("--count", type=int, default=3000)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=int, default=120)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep", default="build-mutants")
    args = ap.parse_args()
    game = os.path.abspath(args.game)
    work = tempfile.mkdtemp(prefix="vw-mutants-")
    try:
        originals = record(game, work)
        rng = random.Random(args.seed)
        jobs = []
        for i in range(args.count):
            kind, data = make_mutant(rng, rng.choice(originals))
            path = os.path.join(work, "m%05d.replay" % i)
            with open(path, "wb") as f:
                f.write(data)
            jobs.append((i, kind, path))
        seen = collections.Counter()
        said = collections.Counter()
        failed = []
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            runs = {pool.submit(play, game, path, args.timeout, work): (i, kind, path)
                    for i, kind, path in jobs}
            for done in concurrent.futures.as_completed(runs):
                i, kind, path = runs[done]
                status, problem, err = done.result()
                seal_kind = kind.split(",")[1]
                seen[(seal_kind, status)] += 1
                if status in (1, 2):
                    said[(seal_kind, status, reason(err))] += 1
                if problem:
                    os.makedirs(args.keep, exist_ok=True)
                    shutil.copy(path, args.keep)
                    failed.append((i, kind, status, problem))
                os.remove(path)
        print("mutate_replays: %d mutants of %d recordings, timeout %d s"
              % (args.count, len(originals), args.timeout))
        for (seal_kind, status), n in sorted(seen.items(), key=str):
            print("  %-9s status %-5s %5d" % (seal_kind, status, n))
        print("what the game said:")
        for (seal_kind, status, words), n in sorted(said.items(), key=str):
            print("  %-9s %s %5d  %s" % (seal_kind, status, n, words))
        for i, kind, status, problem in sorted(failed):
            print("FAILED m%05d (%s): status %s: %s" % (i, kind, status, problem.strip()))
        print("mutate_replays: %d failed, %d hangs" % (len(failed),
                                                       sum(1 for f in failed if f[2] == "hang")))
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
