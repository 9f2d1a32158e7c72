#!/usr/bin/env python3
"""The monkey: drives a headless game through its automation script with random touches,
mouse, keys, UI presses, level picks, reloads and autoplay bursts for a given time and seed.
It checks that every line gets its answer in time, that the game ends cleanly and that no
sanitizer reported anything, then prints its figures (frames, commands, peak memory).

  tools/monkey.py [--binary build/asan/trackshot] [--seconds 60] [--seed 1]

Exit status: 0 when the game held, 1 when it crashed, hung, answered garbage or a sanitizer
spoke (the last lines of its error output are printed)."""

import argparse
import json
import os
import queue
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time

KEYS = ["space", "a", "d", "w", "s", "escape", "return", "left shift", "1", "2", "0"]
WIDTH, HEIGHT = 720, 1280
ANSWER_TIMEOUT = 180  # seconds one line may take (an autoplay burst plays a whole level)
SANITIZER_WORDS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: ")


class Game:
    def __init__(self, binary, data, seed):
        self.proc = subprocess.Popen(
            [binary, "--headless", "--data", data, "--seed", str(seed), "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            errors="replace", bufsize=1)
        self.answers = queue.Queue()
        self.errors = []
        threading.Thread(target=self._read_answers, daemon=True).start()
        threading.Thread(target=self._read_errors, daemon=True).start()

    def _read_answers(self):
        for line in self.proc.stdout:
            self.answers.put(line)
        self.answers.put(None)  # the game ended

    def _read_errors(self):
        for line in self.proc.stderr:
            self.errors.append(line)

    def send(self, line):
        """The answer to one line, or raises RuntimeError when the game died or hung."""
        try:
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise RuntimeError("the game died before '%s'" % line[:80])
        try:
            text = self.answers.get(timeout=ANSWER_TIMEOUT)
        except queue.Empty:
            raise RuntimeError("no answer within %d s to '%s'" % (ANSWER_TIMEOUT, line[:80]))
        if text is None:
            raise RuntimeError("the game died on '%s'" % line[:80])
        try:
            answer = json.loads(text)
        except ValueError:
            raise RuntimeError("not a JSON answer to '%s': %s" % (line[:80], text[:200]))
        if not isinstance(answer, dict) or not isinstance(answer.get("ok"), bool):
            raise RuntimeError("an answer without ok to '%s': %s" % (line[:80], text[:200]))
        if not answer["ok"] and not answer.get("error"):
            raise RuntimeError("a failure that does not say why, to '%s'" % line[:80])
        return answer

    def peak_memory_mb(self):
        try:
            with open("/proc/%d/status" % self.proc.pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1]) / 1024.0
        except OSError:
            pass
        return 0.0


def point(rng):
    return "%d %d" % (rng.randrange(WIDTH), rng.randrange(HEIGHT))


def next_command(rng, buttons, levels):
    r = rng.random()
    if r < 0.30:
        return "frames %d" % rng.randint(1, 30)
    if r < 0.50:
        finger = rng.randint(0, 2)
        return "touch %s %d %s" % (rng.choice(["begin", "move", "move", "stay", "end", "cancel"]), finger, point(rng))
    if r < 0.60:
        return rng.choice(["mouse move " + point(rng), "mouse down left", "mouse up left", "mouse down right",
                           "mouse up right"])
    if r < 0.70:
        return "%s %s" % (rng.choice(["press", "release"]), rng.choice(KEYS))
    if r < 0.82 and buttons:
        return "click " + json.dumps(rng.choice(buttons))
    if r < 0.87:
        return "key set Level %d" % rng.choice([rng.randrange(max(levels, 1)), -1, 2**31 - 1, rng.randint(-5, 40)])
    if r < 0.92:
        return "reload"
    if r < 0.95:
        return rng.choice(["timescale 1", "timescale 0.5", "timescale 2", "tag Enemy", "time", "missing", "log"])
    if r < 0.97:
        return "key set Cash %d" % rng.choice([0, 2**31 - 1, -2**31, rng.randint(0, 5000)])
    return "autoplay level %d levels 1" % rng.randrange(max(levels, 1))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default="build/asan/trackshot")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if not os.access(args.binary, os.X_OK):
        print("monkey: no game at %s (build it first)" % args.binary, file=sys.stderr)
        return 2
    rng = random.Random(args.seed)
    data = tempfile.mkdtemp(prefix="trackshot-monkey-")
    game = Game(args.binary, data, args.seed)
    commands = refused = frames = 0
    peak = 0.0
    failure = None
    started = time.monotonic()
    try:
        buttons = game.send("find Button")["objects"]
        levels = len(game.send("get #gm GameManager.Levels").get("value", [])) or 14
        while time.monotonic() - started < args.seconds:
            line = next_command(rng, buttons, levels)
            if line.startswith("autoplay"):
                for finger in range(3):  # the bot plays with the first finger: lift them all
                    game.send("touch end %d %s" % (finger, point(rng)))
                game.send("mouse up left")
            answer = game.send(line)
            commands += 1
            refused += not answer["ok"]
            if line.startswith("reload") and answer["ok"]:
                buttons = game.send("find Button")["objects"]
            if commands % 50 == 0:
                frames = game.send("time")["frames"]
                peak = max(peak, game.peak_memory_mb())
        frames = game.send("time")["frames"]
        peak = max(peak, game.peak_memory_mb())
        game.send("quit")
    except RuntimeError as e:
        failure = str(e)
    try:
        game.proc.stdin.close()
    except OSError:
        pass
    try:
        status = game.proc.wait(timeout=120)
    except subprocess.TimeoutExpired:
        game.proc.kill()
        status = game.proc.wait()
        failure = failure or "the game did not end after quit"
    time.sleep(0.2)  # the error reader takes the last lines
    reports = [l for l in game.errors if l and any(w in l for w in SANITIZER_WORDS)]
    if status != 0 and not failure:
        failure = "the game ended with status %d" % status
    if reports and not failure:
        failure = "a sanitizer reported: " + reports[0].strip()
    shutil.rmtree(data, ignore_errors=True)
    print("monkey: seed %d, %.0f s, %d commands (%d refused with a reason), %d frames, peak memory %.0f MB"
          % (args.seed, time.monotonic() - started, commands, refused, frames, peak))
    if failure:
        print("monkey: FAILED: " + failure)
        sys.stdout.write("".join(l for l in game.errors[-40:] if l))
        return 1
    print("monkey: 0 crashes, 0 sanitizer reports")
    return 0


if __name__ == "__main__":
    sys.exit(main())
