#!/usr/bin/python3
"""End-to-end scenarios: the built program in a private Xvfb display, driven with xdotool as a
player drives it, checked by window names, the score file and pixels of screenshots.

    e2e.py --program BIN --deal KLONDIKE_DEAL --source SRC --failures DIR SCENARIO
           [--golf-deal GOLF_DEAL]

KLONDIKE_DEAL's folder also holds spider_deal, which prints Spider's deals.

Exit status 0 when the scenario passes, 1 when it fails, 77 when it cannot run here (the reason
is printed). A failing scenario keeps its screenshots and the program's output in DIR/SCENARIO.

Environment, for showing that a scenario can fail:
    BREVANTO_E2E_KLONDIKE_TITLE   the window name expected for Klondike (default
                                  "Klondike - Brevanto")
and for looking at a passing run:
    BREVANTO_E2E_KEEP             keep the screenshots also when the scenario passes
"""
import argparse
import ctypes
import json
import os
import pwd
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

SKIP = 77
GREEN = (0, 127, 0)          # the Klondike table
TEAL = (0, 127, 127)         # the Freecell table
CARD_W, CARD_H = 71, 96      # the card image set
CARD_CORNER = 5              # its rounded corners are clear: the table shows there
STEP_FACE_UP, STEP_ROW, STEP_FACE_DOWN = 20, 15, 5
TIMEOUT = 10.0               # the longest wait for anything the program should show
POLL = 0.05

KLONDIKE_TITLE = os.environ.get("BREVANTO_E2E_KLONDIKE_TITLE", "Klondike - Brevanto")
TITLES = {"Klondike": KLONDIKE_TITLE, "Cruel": "Cruel - Brevanto", "Golf": "Golf - Brevanto",
          "Spider": "Spider - Brevanto", "Freecell": "Freecell - Brevanto"}
# The View menu's items in order, separators left out (the arrow keys pass over them).
VIEW_ITEMS = ["Klondike", "Cruel", "Golf", "Spider", "Freecell", "HiScores", "Status Bar"]
# The source that makes each game exist in the build; a game without it is not in the program yet.
GAME_SOURCES = {"Klondike": "games/Solitaire.cpp", "Cruel": "games/Cruel.cpp",
                "Golf": "games/Golf.cpp", "Spider": "games/Spider.cpp",
                "Freecell": "games/Freecell.cpp"}


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# ---------------------------------------------------------------------------------------------
# Pixels

class Image:
    """An RGB screenshot."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @staticmethod
    def from_ppm(raw):
        # P6 header: magic, width, height, maxval, each separated by white space; '#' comments.
        fields, pos = [], 0
        while len(fields) < 4:
            while raw[pos:pos + 1].isspace():
                pos += 1
            if raw[pos:pos + 1] == b"#":
                pos = raw.index(b"\n", pos) + 1
                continue
            start = pos
            while not raw[pos:pos + 1].isspace():
                pos += 1
            fields.append(raw[start:pos])
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise Failure("screenshot is not an 8-bit PPM")
        width, height = int(fields[1]), int(fields[2])
        data = raw[pos + 1:pos + 1 + width * height * 3]
        if len(data) != width * height * 3:
            raise Failure("screenshot is short")
        return Image(width, height, data)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, x, y, w, h):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        return b"".join(self.data[(r * self.width + x0) * 3:(r * self.width + x1) * 3]
                        for r in range(y0, y1))

    def share(self, x, y, w, h, predicate):
        """The share of the pixels of a region for which predicate(r, g, b) holds."""
        region = self.crop(x, y, w, h)
        n = len(region) // 3
        hits = sum(1 for i in range(0, len(region), 3)
                   if predicate(region[i], region[i + 1], region[i + 2]))
        return hits / n if n else 0.0

    def card(self, x, y):
        """The pixels of the card lying at (x, y), its four corner squares left out: what shows
        there through the clear rounded corners depends on what lies beneath."""
        rows = []
        for r in range(y, y + CARD_H):
            if r < y + CARD_CORNER or r >= y + CARD_H - CARD_CORNER:
                rows.append(self.crop(x + CARD_CORNER, r, CARD_W - 2 * CARD_CORNER, 1))
            else:
                rows.append(self.crop(x, r, CARD_W, 1))
        return b"".join(rows)

    def share_within_corners(self, x, y, w, h, predicate, corner=CARD_CORNER):
        """As share, leaving out the four corner squares of a card-shaped region, where the cards'
        rounded corners let the table show."""
        hits = n = 0
        for r in range(max(0, y), min(self.height, y + h)):
            in_corner_rows = r < y + corner or r >= y + h - corner
            for c in range(max(0, x), min(self.width, x + w)):
                if in_corner_rows and (c < x + corner or c >= x + w - corner):
                    continue
                i = (r * self.width + c) * 3
                n += 1
                hits += bool(predicate(self.data[i], self.data[i + 1], self.data[i + 2]))
        return hits / n if n else 0.0

    def save_png(self, path):
        rows = b"".join(b"\0" + self.data[r * self.width * 3:(r + 1) * self.width * 3]
                        for r in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(rows, 6)))
            f.write(chunk(b"IEND", b""))


def is_green(r, g, b):
    return (r, g, b) == GREEN


def is_white(r, g, b):
    return r >= 235 and g >= 235 and b >= 235


def is_red_field(r, g, b):
    return r >= 60 and r > 2 * g and r > 2 * b


class Rect:
    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h

    def __repr__(self):
        return f"({self.x},{self.y} {self.w}x{self.h})"


def describe_card(image, x, y):
    white = image.share(x, y, CARD_W, CARD_H, is_white)
    green = image.share(x, y, CARD_W, CARD_H, is_green)
    red = image.share(x, y, CARD_W, CARD_H, is_red_field)
    return f"white {white:.2f}, green {green:.2f}, dark red {red:.2f}"


def is_face(image, x, y):
    """A card face lies at (x, y): a white card (three quarters white for pip cards, over a third
    for the court cards with their framed panel), nothing of the table showing through."""
    return (image.share(x, y, CARD_W, CARD_H, is_white) > 0.3
            and image.share_within_corners(x, y, CARD_W, CARD_H, is_green) == 0)


def is_back(image, x, y):
    """A card back lies at (x, y): whole (no table showing inside its corners), hardly any white
    and not the empty place."""
    return (image.share(x, y, CARD_W, CARD_H, is_white) < 0.2
            and image.share_within_corners(x, y, CARD_W, CARD_H, is_green) == 0
            and image.share(x, y, CARD_W, CARD_H, is_red_field) < 0.5)


def is_empty_marker(image, x, y):
    """The empty-place image: a dark red field."""
    return (image.share(x, y, CARD_W, CARD_H, is_red_field) > 0.5
            and image.share_within_corners(x, y, CARD_W, CARD_H, is_green) == 0)


# ---------------------------------------------------------------------------------------------
# The Klondike table

class KlondikeLayout:
    """Where the Klondike piles lie for a view, in screen coordinates."""

    def __init__(self, view):
        self.view = view
        width = view.w
        self.step = int(width * 0.13333333333333333)
        if self.step < CARD_W + 2:
            self.step = CARD_W + 2
        self.left = int((width - 7 * self.step) / 2)
        if self.left < 2:
            self.left = 2
        self.gap = CARD_H // 5

    def stock(self):
        return (self.view.x + self.left, self.view.y + self.gap)

    def waste(self):
        return (self.view.x + self.left + self.step, self.view.y + self.gap)

    def home(self, i):
        return (self.view.x + self.left + (3 + i) * self.step, self.view.y + self.gap)

    def column(self, i):
        return (self.view.x + self.left + i * self.step, self.view.y + CARD_H + 2 * self.gap)


RANKS = "A23456789TJQK"
SUITS = "cdhs"


def card_name(value):
    return RANKS[value % 13] + SUITS[value // 13]


def is_red_card(value):
    return 13 <= value <= 38


def fits_column(card, top):
    """Klondike's rule for a column that is not empty."""
    return is_red_card(card) != is_red_card(top) and top % 13 - card % 13 == 1


class Column:
    """One Klondike column as the program should show it: cards bottom first, face up or down."""

    def __init__(self, cards):
        self.cards = cards  # [value, face_up]

    def top(self):
        return self.cards[-1][0] if self.cards else None

    def card_y(self, index, top_y):
        y = top_y
        for _, face_up in self.cards[:index]:
            y += STEP_FACE_UP if face_up else STEP_FACE_DOWN
        return y

    def top_y(self, top_y):
        return self.card_y(len(self.cards) - 1, top_y)

    def auto_flip(self):
        # The program turns a column's uncovered top card up when it draws the column.
        if self.cards:
            self.cards[-1][1] = True


def run_deal_printer(program, *args):
    """Runs one of the deal printers built beside the program (klondike_deal, cruel_deal,
    golf_deal, spider_deal) and reads what it prints: a list of deals, each a dict with its seed,
    its "columns" in order and every other pile under its name, each pile a list of [value, face
    up] pairs, bottom first (a star after a value marks a card face down)."""
    out = subprocess.run([program, *map(str, args)], capture_output=True, text=True,
                         timeout=60, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if out.returncode != 0:
        raise Failure(f"{os.path.basename(program)} failed: {out.stderr}")
    deals = []
    for line in out.stdout.splitlines():
        words = line.split()
        if not words:
            continue
        if words[0] == "seed":
            deals.append({"seed": int(words[1]), "columns": []})
            continue
        cards = [[int(w.rstrip("*")), not w.endswith("*")] for w in words[1:]]
        if words[0].startswith("column"):
            deals[-1]["columns"].append(cards)
        else:
            deals[-1][words[0]] = cards
    return deals


def values(cards):
    return [value for value, _ in cards]


def read_deals(deal_program, first, count):
    deals = run_deal_printer(deal_program, first, count)
    for d in deals:
        d["columns"] = [Column(cards) for cards in d["columns"]]
        d["stock"] = values(d.get("stock", []))
        sizes = [len(c.cards) for c in d["columns"]]
        if sizes != [1, 2, 3, 4, 5, 6, 7] or len(d["stock"]) != 24:
            raise Failure(f"klondike_deal printed no Klondike deal for seed {d['seed']}: "
                          f"columns {sizes}, stock {len(d['stock'])}")
    return deals


# ---------------------------------------------------------------------------------------------
# Processes, the display and the program

def _die_with_parent():
    # A child gets SIGTERM when the harness dies, also when ctest kills it on a timeout.
    try:
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


def display_in_use(n):
    return os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock")


def claim_display(n):
    """Claims display number n for this scenario against the other scenarios that start at the
    same moment. An X server that loses the race for a number removes the winner's socket as it
    gives up, so two of ours must never try the same number."""
    path = f"/tmp/brevanto-e2e-X{n}.claim"
    for _ in range(2):
        try:
            fd = os.open(path, os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o644)
        except FileExistsError:
            try:
                with open(path) as f:
                    owner = int(f.read().strip() or 0)
                os.kill(owner, 0)
                return None          # held by a running scenario
            except (OSError, ValueError):
                try:                 # left by a scenario that died: take it over
                    os.unlink(path)
                except OSError:
                    pass
                continue
        os.write(fd, str(os.getpid()).encode())
        os.close(fd)
        return path
    return None


class Session:
    """One scenario: its display, the programs it started, its screenshots and its folder."""

    def __init__(self, name, args):
        self.name = name
        self.args = args
        self.work = tempfile.mkdtemp(prefix=f"brevanto-e2e-{name}-")
        self.procs = []          # (what, Popen), in start order
        self.shots = []          # (label, Image), latest per label
        self.logs = []           # program output files
        self.display = None
        self.claim = None        # our claim on the display number
        self.env = None
        self.main = None         # the main window id
        self.failure_dir = os.path.join(args.failures, name)

    # -- processes ----------------------------------------------------------------------------

    def _spawn(self, what, cmd, env, log_path):
        log = open(log_path, "wb")
        proc = subprocess.Popen(cmd, env=env, stdout=log, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL, preexec_fn=_die_with_parent)
        log.close()
        self.procs.append((what, proc))
        return proc

    def _stop(self, proc):
        if proc.poll() is None:
            proc.terminate()
            try:
                proc.wait(3)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()

    def stop_program(self, proc):
        self._stop(proc)
        proc.ended_ok = True

    def stop_all(self):
        # The programs first, then the display they use.
        for _, proc in reversed(self.procs):
            self._stop(proc)

    def start_display(self):
        for tool in ("Xvfb", "xdotool", "import"):
            if not shutil.which(tool):
                raise Skip(f"{tool} is not installed")
        start = 200 + os.getpid() % 600
        candidates = [n for n in list(range(start, 800)) + list(range(200, start))]
        tries = 0
        for n in candidates:
            if display_in_use(n):
                continue
            claim = claim_display(n)
            if claim is None:
                continue
            if display_in_use(n):
                os.unlink(claim)
                continue
            self.claim = claim
            tries += 1
            if tries > 25:
                break
            log = os.path.join(self.work, f"xvfb-{n}.log")
            # -noreset: without it the server starts over each time its last client leaves
            # (our readiness probe, a program run), and a program connecting then is refused.
            proc = self._spawn("Xvfb", ["Xvfb", f":{n}", "-screen", "0", "1280x1024x24",
                                        "-nolisten", "tcp", "-noreset"], dict(os.environ), log)
            if self._display_ready(n, proc):
                self.logs.append(log)
                self.display = n
                self.env = dict(os.environ, DISPLAY=f":{n}")
                self.env.pop("QT_QPA_PLATFORM", None)
                self.env.pop("QT_QPA_PLATFORMTHEME", None)
                return
            # Another server took the number between the scan and the start: try the next.
            self._stop(proc)
            self.procs.remove(("Xvfb", proc))
            os.unlink(self.claim)
            self.claim = None
        raise Failure("could not start Xvfb on a free display")

    def _display_ready(self, n, proc):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            if proc.poll() is not None:
                return False
            try:
                with open(f"/tmp/.X{n}-lock") as f:
                    owner = int(f.read().strip() or 0)
            except (OSError, ValueError):
                owner = 0
            if owner == proc.pid and os.path.exists(f"/tmp/.X11-unix/X{n}"):
                ok = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                                    env=dict(os.environ, DISPLAY=f":{n}"), timeout=10)
                if ok.returncode == 0:
                    return True
            time.sleep(POLL)
        return False

    def start_program(self, seed, scores_dir, extra=()):
        cmd = [self.args.program, "--seed", str(seed), "--scores-dir", scores_dir,
               "-geometry", "800x600+0+0", *extra]
        runs = sum(1 for what, _ in self.procs if what == "brevanto")
        log = os.path.join(self.work, f"program-{runs + 1}.log")
        self.logs.append(log)
        self.log(f"starting: {' '.join(cmd)}")
        proc = self._spawn("brevanto", cmd, self.env, log)
        return proc

    def log_tail(self, lines=15):
        if not self.logs or not os.path.exists(self.logs[-1]):
            return "(none)"
        with open(self.logs[-1], errors="replace") as f:
            return "".join(f.readlines()[-lines:])

    def log(self, text):
        print(f"[{self.name}] {text}", flush=True)

    # -- the display ----------------------------------------------------------------------------

    def xdo(self, *args, check_rc=True):
        out = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True,
                             env=self.env, timeout=20)
        if check_rc and out.returncode != 0:
            raise Failure(f"xdotool {' '.join(map(str, args))} failed: {out.stderr.strip()}")
        return out.stdout

    def windows(self):
        """The visible named windows: {id: name}."""
        out = self.xdo("search", "--onlyvisible", "--name", ".", check_rc=False)
        result = {}
        for wid in out.split():
            name = subprocess.run(["xdotool", "getwindowname", wid], capture_output=True,
                                  text=True, env=self.env, timeout=10)
            if name.returncode == 0:
                result[int(wid)] = name.stdout.rstrip("\n")
        return result

    def wait_window(self, name, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        seen = {}
        while True:
            seen = self.windows()
            for wid, wname in seen.items():
                if wname == name:
                    return wid
            if time.monotonic() > deadline:
                raise Failure(f"no window named {name!r} within {timeout:.0f} s; "
                              f"visible windows: {sorted(seen.values())}")
            self.check_running()
            time.sleep(POLL)

    def wait_window_gone(self, wid, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while wid in self.windows():
            if time.monotonic() > deadline:
                raise Failure(f"window {wid} still shown after {timeout:.0f} s")
            time.sleep(POLL)

    def geometry(self, wid):
        values = {}
        for line in self.xdo("getwindowgeometry", "--shell", wid).splitlines():
            key, _, value = line.partition("=")
            values[key] = value
        return Rect(int(values["X"]), int(values["Y"]), int(values["WIDTH"]),
                    int(values["HEIGHT"]))

    def focus(self, wid):
        # No window manager runs: give the window the keyboard ourselves.
        self.xdo("windowfocus", "--sync", wid, check_rc=False)

    def check_running(self):
        for what, proc in self.procs:
            if what == "brevanto" and proc.poll() is not None and not getattr(proc, "ended_ok", False):
                xvfb = [p for w, p in self.procs if w == "Xvfb"]
                alive = bool(xvfb) and xvfb[0].poll() is None
                raise Failure(f"the program ended unexpectedly with status {proc.returncode} "
                              f"(Xvfb :{self.display} {'running' if alive else 'gone'}, socket "
                              f"{'there' if os.path.exists(f'/tmp/.X11-unix/X{self.display}') else 'gone'}); "
                              f"its output ends:\n{self.log_tail()}")

    def shot(self, label):
        out = subprocess.run(["import", "-display", f":{self.display}", "-window", "root", "-depth", "8", "ppm:-"],
                             capture_output=True, timeout=30)
        if out.returncode != 0:
            raise Failure(f"import failed: {out.stderr.decode(errors='replace')}")
        image = Image.from_ppm(out.stdout)
        self.shots = [(l, i) for l, i in self.shots if l != label] + [(label, image)]
        return image

    def wait_shot(self, label, predicate, what, timeout=TIMEOUT):
        """Screenshots until predicate(image) holds; a failure names what was awaited."""
        deadline = time.monotonic() + timeout
        while True:
            image = self.shot(label)
            if predicate(image):
                return image
            if time.monotonic() > deadline:
                raise Failure(f"{what}: not seen within {timeout:.0f} s")
            self.check_running()
            time.sleep(POLL)

    # -- the program's window ---------------------------------------------------------------------

    def start_klondike(self, seed, scores_dir=None):
        """Starts the program and waits for its Klondike table; returns (image, view, layout)."""
        if scores_dir is None:
            scores_dir = self.new_scores_dir()
        self.scores_dir = scores_dir
        self.program = self.start_program(seed, scores_dir)
        self.main = self.wait_window(KLONDIKE_TITLE)
        self.focus(self.main)
        image = self.wait_shot("start", lambda im: self.find_view(im) is not None,
                               "the Klondike table's green background")
        view = self.find_view(image)
        win = self.geometry(self.main)
        self.log(f"main window {win}, table view {view}")
        if view.w != 800:
            # The layout figures hold for a table 800 pixels wide: widen the window by what its
            # frame and the view's border take, and wait for the table to be laid out again.
            width = win.w + 800 - view.w
            self.xdo("windowsize", "--sync", self.main, width, win.h, check_rc=False)
            image = self.wait_shot("start", lambda im: (self.find_view(im) or Rect(0, 0, 0, 0)).w == 800,
                                   f"the table 800 pixels wide in a window {width} wide")
            view = self.find_view(image)
            self.log(f"main window {self.geometry(self.main)}, table view {view}")
        return image, view, KlondikeLayout(view)

    def new_scores_dir(self):
        path = tempfile.mkdtemp(prefix="scores-", dir=self.work)
        return path

    def find_view(self, image, colour=GREEN):
        """The table view inside the main window, found by its background colour (Klondike's
        green unless told)."""
        win = self.geometry(self.main)
        x = win.x + 5
        top = next((y for y in range(max(0, win.y), min(image.height, win.y + win.h))
                    if image.pixel(x, y) == colour), None)
        if top is None:
            return None
        row = top + 3
        left = next((c for c in range(max(0, win.x), min(image.width, win.x + win.w))
                     if image.pixel(c, row) == colour), None)
        right = left
        while right + 1 < image.width and image.pixel(right + 1, row) == colour:
            right += 1
        bottom = top
        while bottom + 1 < image.height and image.pixel(left + 3, bottom + 1) == colour:
            bottom += 1
        return Rect(left, top, right - left + 1, bottom - top + 1)

    def status_pane(self, view):
        """The status line's first pane: the left third of the strip below the view."""
        win = self.geometry(self.main)
        top = view.y + view.h
        return Rect(win.x + 2, top + 2, win.w // 3, win.y + win.h - top - 4)

    def menu(self, item):
        """Chooses an item of the View menu with the keyboard."""
        self.focus(self.main)
        self.xdo("key", "--delay", "60", "alt+v", *(["Down"] * VIEW_ITEMS.index(item)), "Return")

    def drag(self, x0, y0, x1, y1, release=True):
        """Presses at (x0, y0), moves to (x1, y1) in several steps and, with release, lets go."""
        moves = []
        for i in range(1, 9):
            moves += ["mousemove", int(x0 + (x1 - x0) * i / 8), int(y0 + (y1 - y0) * i / 8),
                      "sleep", "0.03"]
        self.xdo("mousemove", x0, y0, "sleep", "0.05", "mousedown", "1", "sleep", "0.05", *moves,
                 *(["sleep", "0.05", "mouseup", "1"] if release else []))

    def click(self, x, y):
        self.xdo("mousemove", x, y, "click", "1")

    def double_click(self, x, y):
        self.xdo("mousemove", x, y, "click", "--repeat", "2", "--delay", "80", "1")

    def key(self, *keys):
        self.xdo("key", "--delay", "60", *keys)

    def wait_exit(self, proc, timeout=TIMEOUT):
        try:
            proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout:.0f} s")
        proc.ended_ok = True
        return proc.returncode

    # -- the end ------------------------------------------------------------------------------------

    def keep_failure(self):
        shutil.rmtree(self.failure_dir, ignore_errors=True)
        os.makedirs(self.failure_dir, exist_ok=True)
        for i, (label, image) in enumerate(self.shots):
            image.save_png(os.path.join(self.failure_dir, f"{i + 1:02d}-{label}.png"))
        for log in self.logs:
            if os.path.exists(log):
                shutil.copy(log, self.failure_dir)
        return self.failure_dir

    def finish(self, failed):
        if failed and self.display is not None:
            try:
                self.shot("at-failure")
            except Exception:  # keep what we have
                pass
        self.stop_all()
        if self.claim:
            os.unlink(self.claim)
        if failed or os.environ.get("BREVANTO_E2E_KEEP"):
            where = self.keep_failure()
            self.log(f"screenshots and program output kept in {where}")
        else:
            shutil.rmtree(self.failure_dir, ignore_errors=True)
        shutil.rmtree(self.work, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# Scenarios

def game_built(session, game):
    return os.path.exists(os.path.join(session.args.source, GAME_SOURCES[game]))


def scenario_start(s):
    """The window name, the green table and the deal as the Klondike layout places it."""
    image, view, lay = s.start_klondike(seed=1)
    check(view.w == 800, f"the table view is {view.w} pixels wide, not the 800 of the window")
    check((lay.step, lay.left, lay.gap) == (106, 29, 19),
          f"layout step/left/gap {lay.step}/{lay.left}/{lay.gap}")
    ox, oy = view.x, view.y

    # The background: the free slot of the top row and the strip between the rows.
    check(image.share(ox + 29 + 2 * 106, oy + 19, CARD_W, CARD_H, is_green) == 1.0,
          "the free slot of the top row is not all table green")
    check(image.share(ox, oy + 116, view.w, 18, is_green) == 1.0,
          "the strip between the top row and the columns is not all table green")

    # The stock: a back, card-sized, exactly at (29, 19).
    sx, sy = lay.stock()
    check((sx - ox, sy - oy) == (29, 19), "stock position")
    check(is_back(image, sx, sy), f"the stock shows no card back ({describe_card(image, sx, sy)})")
    check(image.pixel(sx - 1, sy + 40) == GREEN and image.pixel(sx + CARD_W, sy + 40) == GREEN
          and image.pixel(sx + 30, sy - 1) == GREEN and image.pixel(sx + 30, sy + CARD_H) == GREEN,
          "the stock's card is not 71 x 96 at (29, 19)")

    # The empty waste and homes show the empty-place image.
    wx, wy = lay.waste()
    check(wx - ox == 135, "waste position")
    for i, want in enumerate((347, 453, 559, 665)):
        hx, hy = lay.home(i)
        check(hx - ox == want, f"home {i} position")
        check(is_empty_marker(image, hx, hy),
              f"home {i} does not show the empty place ({describe_card(image, hx, hy)})")
    check(is_empty_marker(image, wx, wy),
          f"the empty waste does not show the empty place ({describe_card(image, wx, wy)})")

    # The columns: i cards face down under one face up.
    for i in range(7):
        cx, cy = lay.column(i)
        check((cx - ox, cy - oy) == (29 + 106 * i, 134), f"column {i} position")
        top_y = cy + STEP_FACE_DOWN * i
        check(is_face(image, cx, top_y),
              f"column {i}: its top card is not face up ({describe_card(image, cx, top_y)})")
        if i:
            edges = image.share(cx, cy, CARD_W, STEP_FACE_DOWN * i, is_white)
            check(image.share_within_corners(cx, cy, CARD_W, STEP_FACE_DOWN * i, is_green) == 0 and edges < 0.6,
                  f"column {i}: the edges of its face-down cards are not showing")
        check(image.pixel(cx - 1, top_y + 40) == GREEN
              and image.pixel(cx + CARD_W, top_y + 40) == GREEN
              and image.pixel(cx + 30, top_y + CARD_H) == GREEN,
              f"column {i}: the top card is not 71 x 96 at its place")


def pick_play_deal(s):
    """A seed whose deal has an ace on a column, one column card that fits on another column and
    a third column that refuses it."""
    for deal in read_deals(s.args.deal, 1, 400):
        cols = deal["columns"]
        tops = [c.top() for c in cols]
        aces = [k for k in range(7) if tops[k] % 13 == 0]
        for a in range(7):
            for b in range(7):
                if a == b or not fits_column(tops[a], tops[b]):
                    continue
                free_aces = [k for k in aces if k not in (a, b)]
                refusing = [r for r in range(7) if r not in (a, b, *free_aces[:1])
                            and not fits_column(tops[a], tops[r])]
                if refusing and free_aces and tops[a] % 13 != 0:
                    return deal, a, b, refusing[0], free_aces[0]
    raise Failure("no seed from 1 to 400 offers the moves the scenario needs")


def check_column_top(image, column, x, top, what):
    """A column's top card is face up where the fan puts it, or the empty place shows."""
    if column.cards:
        y = column.top_y(top)
        check(is_face(image, x, y), f"{what}: the uncovered card is not turned up "
              f"({describe_card(image, x, y)})")
    else:
        check(is_empty_marker(image, x, top), f"{what}: the empty column shows no empty place "
              f"({describe_card(image, x, top)})")


def scenario_play(s):
    """The stock, a refused and an accepted drag, undo and a double-click to a home."""
    deal, a, b, r, k = pick_play_deal(s)
    cols = deal["columns"]
    s.log(f"seed {deal['seed']}: {card_name(cols[a].top())} from column {a} onto "
          f"{card_name(cols[b].top())} in column {b}; refused by {card_name(cols[r].top())} in "
          f"column {r}; {card_name(cols[k].top())} from column {k} to a home")
    image, view, lay = s.start_klondike(deal["seed"])
    col_top = lay.column(0)[1]

    def col_x(i):
        return lay.column(i)[0]

    def column_area(im, i):
        return im.crop(col_x(i), col_top, CARD_W, view.y + view.h - col_top)

    def card_at(im, i):
        return im.card(col_x(i), cols[i].top_y(col_top))

    # A click on the stock turns three cards onto the waste, the third on top, fanned.
    sx, sy = lay.stock()
    wx, wy = lay.waste()
    waste_before = image.crop(wx, wy, CARD_W + 3 * STEP_ROW, CARD_H)
    s.click(sx + 30, sy + 40)
    image = s.wait_shot("stock-turned",
                        lambda im: im.crop(wx, wy, CARD_W + 3 * STEP_ROW, CARD_H) != waste_before,
                        "the waste after a click on the stock")
    image = s.wait_shot("stock-turned", lambda im: is_face(im, wx + 2 * STEP_ROW, wy),
                        "three cards fanned on the waste")
    check(is_back(image, sx, sy), "the stock (21 cards left) no longer shows a back")
    for i in (0, 1):
        check(image.share(wx + i * STEP_ROW, wy, STEP_ROW, CARD_H, is_white) > 0.3,
              f"the waste's card {i + 1} of 3 does not show at its fan step")

    # A refused drag: the card goes back where it was.
    before = image
    moving = card_at(before, a)
    ax, ay = col_x(a) + 35, cols[a].top_y(col_top) + 50
    rx, ry = col_x(r) + 35, cols[r].top_y(col_top) + 50
    s.drag(ax, ay, rx, ry, release=False)
    # While the button is held the card follows the pointer.
    s.wait_shot("refused-drag-held",
                lambda im: im.card(col_x(r), cols[r].top_y(col_top)) == moving,
                f"{card_name(cols[a].top())} dragged over column {r}")
    s.xdo("mouseup", "1")
    # A second click on the stock makes sure the release has been handled before we look.
    waste_now = before.crop(wx, wy, CARD_W + 3 * STEP_ROW, CARD_H)
    s.click(sx + 30, sy + 40)
    image = s.wait_shot("refused-drag",
                        lambda im: im.crop(wx, wy, CARD_W + 3 * STEP_ROW, CARD_H) != waste_now,
                        "the waste after the second click on the stock")
    for i in range(7):
        check(column_area(image, i) == column_area(before, i),
              f"a drop of {card_name(cols[a].top())} on {card_name(cols[r].top())} was refused "
              f"but column {i} changed")

    # An accepted drag from column a onto column b.
    before = image
    bx, by = col_x(b) + 35, cols[b].top_y(col_top) + 50
    s.drag(ax, ay, bx, by)
    card = cols[a].cards.pop()
    cols[b].cards.append(card)
    cols[a].auto_flip()
    image = s.wait_shot("accepted-drag", lambda im: card_at(im, b) == moving,
                        f"{card_name(card[0])} on column {b}")
    check_column_top(image, cols[a], col_x(a), col_top, f"column {a}, its card dragged away")

    # Ctrl+Z takes it back: column b as before, the card back on column a (on the turned card).
    s.focus(s.main)
    s.key("ctrl+z")
    cols[a].cards.append(cols[b].cards.pop())
    image = s.wait_shot("undone", lambda im: column_area(im, b) == column_area(before, b),
                        f"column {b} as before the drag, after Ctrl+Z")
    check(card_at(image, a) == moving, f"after Ctrl+Z {card_name(card[0])} is not back on column {a}")

    # A double-click on the ace sends it to the first home.
    ace = card_at(image, k)
    ace_value = cols[k].top()
    hx, hy = lay.home(0)
    s.double_click(col_x(k) + 35, cols[k].top_y(col_top) + 50)
    cols[k].cards.pop()
    cols[k].auto_flip()
    image = s.wait_shot("double-click", lambda im: im.card(hx, hy) == ace,
                        f"{card_name(ace_value)} on the first home")
    check_column_top(image, cols[k], col_x(k), col_top, f"column {k}, the ace gone")


def scenario_clock(s):
    """The clock starts with the first click and shows in the status line's first pane."""
    image, view, lay = s.start_klondike(seed=3)
    pane = s.status_pane(view)
    check(pane.h > 4, f"no status line below the table (pane {pane})")
    idle = image.crop(pane.x, pane.y, pane.w, pane.h)
    # Before any click the clock stands still: over more than one tick the pane stays as it is.
    deadline = time.monotonic() + 1.3
    while time.monotonic() < deadline:
        still = s.shot("before-click")
        check(still.crop(pane.x, pane.y, pane.w, pane.h) == idle,
              "the status line changed before the first click")
        time.sleep(0.2)
    sx, sy = lay.stock()
    s.click(sx + 30, sy + 40)
    clicked = time.monotonic()
    image = s.wait_shot("clock-started",
                        lambda im: im.crop(pane.x, pane.y, pane.w, pane.h) != idle,
                        "a change of the status line after the first click", timeout=2.0)
    s.log(f"status line changed {time.monotonic() - clicked:.2f} s after the click")
    # And it keeps running: the next tick changes it again.
    first = image.crop(pane.x, pane.y, pane.w, pane.h)
    s.wait_shot("clock-ticking",
                lambda im: im.crop(pane.x, pane.y, pane.w, pane.h) not in (idle, first),
                "a second change of the status line (the clock ticking)", timeout=2.5)


def scenario_menus(s):
    """Choosing the games from the View menu by keyboard."""
    seed = 5
    image, view, lay = s.start_klondike(seed)
    col_top = lay.column(0)[1]
    first = image.crop(view.x, col_top, view.w, view.y + view.h - col_top)
    sx, sy = lay.stock()
    wx, wy = lay.waste()

    # The game shown, and games that are not in the program yet, change nothing: the same window
    # name, the same deal.
    for game in ("Klondike", "Cruel", "Spider", "Freecell"):
        if game != "Klondike" and game_built(s, game):
            continue
        waste = s.shot(f"before-{game}").crop(wx, wy, CARD_W + 3 * STEP_ROW, CARD_H)
        s.menu(game)
        # A click on the stock after the command shows when the command has been handled.
        s.click(sx + 30, sy + 40)
        image = s.wait_shot(f"after-{game}",
                            lambda im: im.crop(wx, wy, CARD_W + 3 * STEP_ROW, CARD_H) != waste,
                            f"the stock turned after View > {game}")
        names = s.windows()
        why = "the game shown" if game == "Klondike" else "not built"
        check(names.get(s.main) == KLONDIKE_TITLE,
              f"View > {game} ({why}) renamed the window to {names.get(s.main)!r}")
        check(image.crop(view.x, col_top, view.w, view.y + view.h - col_top) == first,
              f"View > {game} ({why}) changed the Klondike columns")

    built = [g for g in ("Golf", "Cruel", "Spider", "Freecell") if game_built(s, g)]
    if not built:
        raise Skip("no game besides Klondike is built yet (games/Golf.cpp missing): "
                   "switching and the fresh Klondike deal are not checked")
    for game in built:
        s.menu(game)
        if game == "Spider":
            answer_spider_settings(s)
        s.wait_window(TITLES[game])
        s.log(f"View > {game}: window named {TITLES[game]!r}")
        s.menu("Klondike")
        s.wait_window(KLONDIKE_TITLE)
        image = s.wait_shot(f"klondike-after-{game}", lambda im: s.find_view(im) is not None,
                            "the Klondike table again")
        again = image.crop(view.x, col_top, view.w, view.y + view.h - col_top)
        check(again != first, f"back from {game}, Klondike shows the same deal, not a fresh one")
        check(is_empty_marker(image, wx, wy), "back to Klondike, the waste is not empty")
        for i in range(7):
            cx, cy = lay.column(i)
            check(is_face(image, cx, cy + STEP_FACE_DOWN * i),
                  f"back to Klondike, column {i} has no face-up top card")
        first = again


# ---------------------------------------------------------------------------------------------
# Spider

OLIVE = (127, 127, 0)        # the Spider table
SPIDER_SETTINGS = "Spider settings"
# The settings dialog's buttons: their centres as shares of its client area (the template's
# dialog units: 99 x 95, the buttons 27..75 wide, "1 Type" 13..27 high and so on).
SPIDER_BUTTONS = {"1 Type": (51 / 99, 20 / 95), "2 Types": (51 / 99, 38 / 95),
                  "4 Types": (51 / 99, 56 / 95), "OK": (50 / 99, 81 / 95)}


def answer_spider_settings(s, button=None):
    """Waits for Spider's settings dialog, presses a suit button with the mouse when asked, and
    confirms with Return (OK is the default button). Returns the dialog's window id."""
    dialog = s.wait_window(SPIDER_SETTINGS)
    geo = s.geometry(dialog)
    if button:
        fx, fy = SPIDER_BUTTONS[button]
        s.click(geo.x + int(geo.w * fx), geo.y + int(geo.h * fy))
    s.focus(dialog)
    s.key("Return")
    s.wait_window_gone(dialog)
    return dialog


def read_spider_deals(s, suits, first, count):
    program = os.path.join(os.path.dirname(s.args.deal), "spider_deal")
    deals = run_deal_printer(program, first, suits, count)
    for d in deals:
        d["stock"] = values(d.get("stock", []))
        sizes = [len(c) for c in d["columns"]]
        check(sizes == [6, 6, 6, 6, 5, 5, 5, 5, 5, 5] and len(d["stock"]) == 50,
              f"spider_deal printed no Spider deal for seed {d['seed']}: columns {sizes}")
    return deals


class SpiderLayout:
    """Where the Spider piles lie in a view, in screen coordinates."""

    def __init__(self, view):
        self.view = view
        self.step = max(view.w * 2 // 21, CARD_W + 2)
        self.left = max(int((view.w - 10 * self.step) / 2), 2)
        self.gap = CARD_H // 5
        self.row_top = view.y + view.h - (CARD_H + self.gap)

    def column_x(self, i):
        return self.view.x + self.left + i * self.step

    def card_y(self, column, index):
        """The top edge of a column's card, its cards [value, face_up] bottom first."""
        y = self.view.y + self.gap
        for _, face_up in column[:index]:
            y += STEP_FACE_UP if face_up else STEP_FACE_DOWN
        return y

    def stock(self):
        return (self.view.x + self.left, self.row_top)

    def completed(self):
        return (self.view.x + self.left + self.step, self.row_top)


def is_face_on(image, x, y, background):
    """A card face lies whole at (x, y) on a table of the background colour."""
    return (image.share(x, y, CARD_W, CARD_H, is_white) > 0.3
            and image.share_within_corners(x, y, CARD_W, CARD_H, lambda r, g, b: (r, g, b) == background) == 0)


def scenario_spider(s):
    """Spider from the command line: the settings dialog before the main window, a two-suit deal,
    a run dragged, undone and dragged again, and a row that ends the undo history."""
    deals = read_spider_deals(s, 1, 1, 60)
    deal = a = b = None
    for d in deals:
        tops = [c[-1][0] for c in d["columns"]]
        moves = [(i, j) for i in range(10) for j in range(10)
                 if i != j and tops[j] % 13 == tops[i] % 13 + 1]
        if moves:
            deal, (a, b) = d, moves[0]
            break
    check(deal is not None, "no seed from 1 to 60 offers a first move")
    cols = deal["columns"]
    s.log(f"seed {deal['seed']}: {card_name(cols[a][-1][0])} from column {a} onto "
          f"{card_name(cols[b][-1][0])} in column {b}")

    s.scores_dir = s.new_scores_dir()
    s.program = s.start_program(deal["seed"], s.scores_dir, ["--game", "spider"])
    # The first deal asks for the suits before the main window shows.
    dialog = s.wait_window(SPIDER_SETTINGS)
    s.shot("settings")
    shown = [name for wid, name in s.windows().items() if wid != dialog]
    check(not any(name.endswith("Brevanto") for name in shown),
          f"the main window showed before the settings were answered: {shown}")
    answer_spider_settings(s, "2 Types")
    s.main = s.wait_window(TITLES["Spider"])
    s.focus(s.main)
    image = s.wait_shot("deal", lambda im: s.find_view(im, OLIVE) is not None,
                        "the Spider table's olive background")
    view = s.find_view(image, OLIVE)
    lay = SpiderLayout(view)
    s.log(f"table view {view}, step {lay.step}, left {lay.left}")

    def check_columns(im, what):
        for i, column in enumerate(cols):
            x = lay.column_x(i)
            top = lay.card_y(column, len(column) - 1)
            check(is_face_on(im, x, top, OLIVE),
                  f"{what}: column {i} shows no face at its top card's place "
                  f"({describe_card(im, x, top)})")
            check(im.pixel(x + 30, top + CARD_H) == OLIVE,
                  f"{what}: column {i} holds more cards than {len(column)}")

    # The deal: only the top card of each column face up, the stock a back, the row empty.
    check_columns(image, "the deal")
    for i, column in enumerate(cols):
        if len(column) > 1:
            x = lay.column_x(i)
            check(image.share_within_corners(x, lay.view.y + lay.gap, CARD_W, STEP_FACE_DOWN * (len(column) - 1),
                              lambda r, g, b: (r, g, b) == OLIVE) == 0,
                  f"column {i}: the edges of its face-down cards are not showing")
    sx, sy = lay.stock()
    check(is_back(image, sx, sy), f"the stock shows no card back ({describe_card(image, sx, sy)})")
    cx, cy = lay.completed()
    check(is_empty_marker(image, cx, cy),
          f"the completed row does not show the empty place ({describe_card(image, cx, cy)})")

    def card_at(im, i):
        column = cols[i]
        return im.card(lay.column_x(i), lay.card_y(column, len(column) - 1))

    def drag_top(i, j):
        ci, cj = cols[i], cols[j]
        s.drag(lay.column_x(i) + 10, lay.card_y(ci, len(ci) - 1) + 3,
               lay.column_x(j) + 10, lay.card_y(cj, len(cj) - 1) + 3)
        cj.append(ci.pop())
        ci[-1][1] = True  # Auto flip turns the uncovered card up

    moving = card_at(image, a)
    drag_top(a, b)
    image = s.wait_shot("dragged", lambda im: card_at(im, b) == moving,
                        f"{card_name(cols[b][-1][0])} on column {b}")
    check_columns(image, "after the drag")

    s.focus(s.main)
    s.key("ctrl+z")
    cols[a].append(cols[b].pop())
    image = s.wait_shot("undone", lambda im: card_at(im, a) == moving,
                        f"{card_name(cols[a][-1][0])} back on column {a} after Ctrl+Z")
    check_columns(image, "after Ctrl+Z")

    drag_top(a, b)
    image = s.wait_shot("dragged-again", lambda im: card_at(im, b) == moving,
                        f"{card_name(cols[b][-1][0])} on column {b} again")

    # A row: one card face up onto every column, and the end of the undo history.
    stock = deal["stock"]
    for column in cols:
        column.append([stock.pop(), True])
    s.click(sx + 30, sy + 40)
    image = s.wait_shot("row", lambda im: all(is_face_on(im, lay.column_x(i),
                                                          lay.card_y(c, len(c) - 1), OLIVE)
                                              for i, c in enumerate(cols)),
                        "a row dealt onto the ten columns")
    check_columns(image, "after the row")
    check(is_back(image, sx, sy), "the stock (40 cards left) no longer shows a back")

    # Ctrl+Z now has nothing to take back; the second row that follows shows it was handled.
    s.focus(s.main)
    s.key("ctrl+z")
    for column in cols:
        column.append([stock.pop(), True])
    # A second click on the stock within the double-click time would be the second press of a
    # double-click, which deals nothing.
    time.sleep(0.6)
    s.click(sx + 30, sy + 40)
    image = s.wait_shot("second-row", lambda im: all(is_face_on(im, lay.column_x(i),
                                                                 lay.card_y(c, len(c) - 1), OLIVE)
                                                     for i, c in enumerate(cols)),
                        "a second row dealt onto the ten columns")
    check_columns(image, "Ctrl+Z after a row, then a second row")
    s.focus(s.main)
    s.key("alt+F4")
    status = s.wait_exit(s.program)
    check(status == 0, f"the program ended with status {status}")


# A score file with one Klondike entry, name "abc", 321 points in 85 seconds, the last name entered
# "abc" too, and the other four tables empty: the count 5, then the five table records.
SCORE_FILE_ONE_ENTRY = bytes.fromhex(
    "05000000"
    "03616263" "01000000" "03616263" "41010000" "55000000"
    "0000000000" "0000000000" "0000000000" "0000000000")


def scenario_scores(s):
    """View > HiScores without and with a score file, and Reset."""
    # Without a file the list is called "Hi Scores", shows nothing and nothing is written.
    s.start_klondike(seed=7)
    s.menu("HiScores")
    dialog = s.wait_window("Hi Scores")
    geo = s.geometry(dialog)
    empty = s.shot("hiscores-no-file").crop(geo.x, geo.y, geo.w, geo.h)
    s.focus(dialog)
    s.key("Escape")
    s.wait_window_gone(dialog)
    check(os.listdir(s.scores_dir) == [],
          f"files appeared in the score folder: {os.listdir(s.scores_dir)}")
    s.stop_program(s.program)

    # With a valid file: the game's own caption and its entry; Reset with Yes empties the list and
    # leaves the file as it was.
    folder = s.new_scores_dir()
    path = os.path.join(folder, "Scores.dat")
    with open(path, "wb") as f:
        f.write(SCORE_FILE_ONE_ENTRY)
    s.start_klondike(seed=7, scores_dir=folder)
    s.menu("HiScores")
    dialog = s.wait_window("HiScores: Solitaire")
    check((s.geometry(dialog).w, s.geometry(dialog).h) == (geo.w, geo.h),
          "the list dialog has another size with a score file")
    geo = s.geometry(dialog)
    # The list: the dialog above its row of buttons.
    list_h = geo.h * 4 // 5
    empty_list = empty[:geo.w * list_h * 3]

    def list_area(im):
        return im.crop(geo.x, geo.y, geo.w, list_h)

    listed = s.shot("hiscores-with-entry")
    check(list_area(listed) != empty_list, "the list shows no entry from the file")
    s.focus(dialog)
    s.key("Tab", "Tab", "space")  # from the list past OK to Reset
    question = s.wait_window("Brevanto")
    s.focus(question)
    s.shot("reset-question")
    s.key("alt+y")
    s.wait_window_gone(question)
    s.wait_shot("after-reset", lambda im: list_area(im) == empty_list,
                "the list emptied by Reset, as the list of a run without scores")
    with open(path, "rb") as f:
        check(f.read() == SCORE_FILE_ONE_ENTRY, "Reset changed the score file")

    # Opened again, the list stays empty; leaving the program writes nothing.
    s.focus(dialog)
    s.key("Escape")
    s.wait_window_gone(dialog)
    s.menu("HiScores")
    dialog = s.wait_window("HiScores: Solitaire")
    s.wait_shot("reopened", lambda im: im.crop(geo.x, geo.y, geo.w, geo.h) == empty,
                "the reopened list as empty as the one of a run without scores")
    s.focus(dialog)
    s.key("Escape")
    s.wait_window_gone(dialog)
    s.focus(s.main)
    s.key("alt+F4")
    status = s.wait_exit(s.program)
    check(status == 0, f"the program ended with status {status}")
    with open(path, "rb") as f:
        check(f.read() == SCORE_FILE_ONE_ENTRY, "the score file changed by the end of the run")


def scenario_files(s):
    """Ctrl+S writes an empty file; Alt+F4 ends the program with status 0 and no score file."""
    image, view, lay = s.start_klondike(seed=9)
    before = set(s.windows())
    s.focus(s.main)
    s.key("ctrl+s")
    deadline = time.monotonic() + TIMEOUT
    while True:
        new = [w for w in s.windows() if w not in before]
        if new:
            break
        check(time.monotonic() < deadline, "Ctrl+S opened no file dialog")
        time.sleep(POLL)
    dialog = new[0]
    s.shot("save-dialog")
    saves = tempfile.mkdtemp(prefix="saves-", dir=s.work)
    target = os.path.join(saves, "table.brv")
    s.focus(dialog)
    # The non-native dialog puts the keyboard in its file-name field.
    s.xdo("type", "--delay", "10", target)
    s.key("Return")
    deadline = time.monotonic() + TIMEOUT
    while not os.listdir(saves):
        check(time.monotonic() < deadline, f"no file written into {saves}")
        time.sleep(POLL)
    s.wait_window_gone(dialog)
    written = os.listdir(saves)
    check(len(written) == 1 and written[0].startswith("table.brv"),
          f"Ctrl+S wrote {written}, not table.brv")
    size = os.path.getsize(os.path.join(saves, written[0]))
    check(size == 0, f"Ctrl+S wrote {size} bytes, not 0")

    s.focus(s.main)
    s.key("alt+F4")
    status = s.wait_exit(s.program)
    check(status == 0, f"the program ended with status {status}")
    check(os.listdir(s.scores_dir) == [], f"the program wrote {os.listdir(s.scores_dir)}")


# ---------------------------------------------------------------------------------------------
# Freecell

class FreecellLayout:
    """Where the Freecell piles lie for a view, in screen coordinates."""

    def __init__(self, view):
        self.view = view
        self.step = max(view.w * 2 // 17, CARD_W + 2)
        self.left = max(int((view.w - 8 * self.step) / 2), 2)
        self.gap = CARD_H // 5

    def column(self, i):
        return (self.view.x + self.left + i * self.step, self.view.y + CARD_H + 2 * self.gap)

    def cell(self, i):
        return (self.view.x + self.left + i * self.step, self.view.y + self.gap)

    def home(self, i):
        return (self.view.x + self.left + 7 * self.step - i * (CARD_W + 2), self.view.y + self.gap)


def freecell_columns(klondike):
    """The Freecell deal of a seed, from the Klondike deal of the same seed: both deal one shuffled
    deck, Klondike row by row from the top, Freecell column by column, seven cards to each of the
    first four columns and six to the others. Columns bottom first."""
    cols = klondike["columns"]
    order = [cols[c].cards[r][0] for r in range(7) for c in range(r, 7)]
    order += list(reversed(klondike["stock"]))
    columns, start = [], 0
    for j in range(8):
        n = 7 if j < 4 else 6
        columns.append(order[start:start + n])
        start += n
    return columns


def start_freecell(s, seed):
    """Starts the program on Freecell and waits for its teal table, 800 pixels wide; returns
    (image, view, layout)."""
    s.scores_dir = s.new_scores_dir()
    s.program = s.start_program(seed, s.scores_dir, ("--game", "freecell"))
    s.main = s.wait_window(TITLES["Freecell"])
    s.focus(s.main)
    image = s.wait_shot("start", lambda im: s.find_view(im, TEAL) is not None,
                        "the Freecell table's teal background")
    view = s.find_view(image, TEAL)
    if view.w != 800:
        width = s.geometry(s.main).w + 800 - view.w
        s.xdo("windowsize", "--sync", s.main, width, s.geometry(s.main).h, check_rc=False)
        image = s.wait_shot("start", lambda im: (s.find_view(im, TEAL) or Rect(0, 0, 0, 0)).w == 800,
                            f"the Freecell table 800 pixels wide in a window {width} wide")
        view = s.find_view(image, TEAL)
    s.log(f"Freecell table view {view}")
    return image, view, FreecellLayout(view)


def scenario_freecell(s):
    """A Freecell deal: a column's top card dragged to a free cell, the ace it uncovers sent home
    by a double-click."""
    if not game_built(s, "Freecell"):
        raise Skip("Freecell is not built yet (games/Freecell.cpp missing)")
    for deal in read_deals(s.args.deal, 1, 400):
        columns = freecell_columns(deal)
        found = [c for c in range(8) if columns[c][-2] % 13 == 0 and columns[c][-1] % 13 != 0]
        if found:
            break
    else:
        raise Failure("no seed from 1 to 400 deals an ace just under a column's top card")
    c = found[0]
    cards = columns[c]
    s.log(f"seed {deal['seed']}: {card_name(cards[-1])} from column {c} to a cell, then "
          f"{card_name(cards[-2])} home")
    image, view, lay = start_freecell(s, deal["seed"])
    check((lay.step, lay.left, lay.gap) == (94, 24, 19),
          f"layout step/left/gap {lay.step}/{lay.left}/{lay.gap}")

    # The deal: every column's top card face up at its fan step, the cells and homes empty.
    for i in range(8):
        x, y = lay.column(i)
        top_y = y + STEP_FACE_UP * (len(columns[i]) - 1)
        check(is_face(image, x, top_y), f"column {i}: no face at its top card ({describe_card(image, x, top_y)})")
        check(image.pixel(x + 30, top_y + CARD_H) == TEAL, f"column {i} holds more than {len(columns[i])} cards")
    for i in range(4):
        for what, (x, y) in ((f"cell {i}", lay.cell(i)), (f"home {i}", lay.home(i))):
            check(is_empty_marker(image, x, y), f"{what} does not show the empty place ({describe_card(image, x, y)})")

    # The top card to the first free cell.
    x, y = lay.column(c)
    top_y = y + STEP_FACE_UP * (len(cards) - 1)
    ace_y = top_y - STEP_FACE_UP
    moving = image.card(x, top_y)
    cx, cy = lay.cell(0)
    s.drag(x + 35, top_y + 50, cx + 35, cy + 50)
    image = s.wait_shot("to-cell", lambda im: im.card(cx, cy) == moving,
                        f"{card_name(cards[-1])} in cell 0")
    check(image.share(x, ace_y + CARD_H, CARD_W, STEP_FACE_UP, lambda r, g, b: (r, g, b) == TEAL) == 1.0,
          f"column {c} still shows a card where {card_name(cards[-1])} lay")
    check(is_face(image, x, ace_y), f"column {c}: {card_name(cards[-2])} is not uncovered")

    # A double-click on the uncovered ace sends it to home 0, the rightmost.
    ace = image.card(x, ace_y)
    hx, hy = lay.home(0)
    s.double_click(x + 35, ace_y + 50)
    image = s.wait_shot("ace-home", lambda im: im.card(hx, hy) == ace,
                        f"{card_name(cards[-2])} on home 0")
    check(image.card(cx, cy) == moving, f"cell 0 lost {card_name(cards[-1])}")
    below = ace_y - STEP_FACE_UP
    check(is_face(image, x, below) and image.pixel(x + 30, below + CARD_H) == TEAL,
          f"column {c}: the card under the ace is not its top card now")
    for i in range(1, 4):
        hx, hy = lay.home(i)
        check(is_empty_marker(image, hx, hy), f"home {i} is not empty after the ace went home")


# ---------------------------------------------------------------------------------------------
# The installed package

GOLF_BLUE = (0, 0, 127)      # the Golf table


def read_golf_deals(deal_program, first, count):
    deals = run_deal_printer(deal_program, first, count)
    for d in deals:
        for pile in [k for k in d if k != "seed"]:
            d[pile] = [values(c) for c in d[pile]] if pile == "columns" else values(d[pile])
        sizes = [len(c) for c in d["columns"]]
        if sizes != [5] * 7 or len(d.get("stock", [])) != 16 or len(d.get("waste", [])) != 1:
            raise Failure(f"golf_deal printed no Golf deal for seed {d['seed']}")
    return deals


def solve_golf(deal, budget=200000):
    """The plays (a column index) and stock turns (-1) that win a Golf deal, found depth first
    with a memory of lost positions; None when the deal is lost or the effort runs out."""
    columns = [list(c) for c in deal["columns"]]
    stock = list(deal["stock"])
    waste = [deal["waste"][-1]]
    moves, lost = [], set()
    nodes = [0]

    def search():
        if not stock and not any(columns):
            return True
        key = (len(stock), tuple(len(c) for c in columns), waste[-1])
        nodes[0] += 1
        if nodes[0] > budget or key in lost:
            return False
        top = waste[-1]
        if top % 13 != 12:  # nothing goes on a king
            for i, column in enumerate(columns):
                if column and abs(column[-1] % 13 - top % 13) == 1:
                    waste.append(column.pop())
                    moves.append(i)
                    if search():
                        return True
                    moves.pop()
                    column.append(waste.pop())
        if stock:
            waste.append(stock.pop())
            moves.append(-1)
            if search():
                return True
            moves.pop()
            stock.append(waste.pop())
        if nodes[0] <= budget:
            lost.add(key)
        return False

    return list(moves) if search() else None


def read_score_tables(path):
    """The five tables of a score file: [(last name, [(name, score, seconds), ...]), ...]."""
    with open(path, "rb") as f:
        data = f.read()
    pos = 0

    def take(n):
        nonlocal pos
        check(pos + n <= len(data), f"{path} is short at byte {pos}")
        pos += n
        return data[pos - n:pos]

    def text():
        return take(take(1)[0]).decode("cp1252")

    tables = []
    for _ in range(struct.unpack("<I", take(4))[0]):
        last = text()
        entries = []
        for _ in range(struct.unpack("<I", take(4))[0]):
            name = text()
            score, seconds = struct.unpack("<ii", take(8))
            entries.append((name, score, seconds))
        tables.append((last, entries))
    check(pos == len(data), f"{path} has {len(data) - pos} bytes after its tables")
    return tables


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder)
                  for d, _, names in os.walk(folder) for f in names)


def scenario_package(s):
    """The installed program, run as an ordinary user with an empty home and no score folder
    given, wins a Golf deal by clicks and keeps the score in that home's data folder, writing
    nothing beside itself."""
    if not s.args.golf_deal:
        raise Skip("no --golf-deal program given")
    found = next(((d, m) for d in read_golf_deals(s.args.golf_deal, 1, 200)
                  if (m := solve_golf(d)) is not None), None)
    check(found is not None, "no Golf deal from seed 1 to 200 was won by the search")
    deal, moves = found
    s.log(f"seed {deal['seed']}: won in {len(moves)} clicks")

    # An ordinary user: as root, drop to nobody; the home and runtime folders are fresh and its own.
    own_folder = os.path.dirname(os.path.abspath(s.args.program))
    own_before = files_under(own_folder)
    prefix, uid, gid = [], os.getuid(), os.getgid()
    if uid == 0:
        if not shutil.which("setpriv"):
            raise Skip("setpriv is not installed")
        nobody = pwd.getpwnam("nobody")
        uid, gid = nobody.pw_uid, nobody.pw_gid
        prefix = ["setpriv", f"--reuid={uid}", f"--regid={gid}", "--clear-groups", "--"]
        os.chmod(s.work, 0o711)
    home, runtime = os.path.join(s.work, "home"), os.path.join(s.work, "runtime")
    for folder in (home, runtime):
        os.mkdir(folder, 0o700)
        os.chown(folder, uid, gid)
    env = {"DISPLAY": f":{s.display}", "HOME": home, "XDG_RUNTIME_DIR": runtime,
           "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"}
    cmd = prefix + [s.args.program, "--seed", str(deal["seed"]), "--game", "golf",
                    "-geometry", "800x600+0+0"]
    log = os.path.join(s.work, "program-1.log")
    s.logs.append(log)
    s.log(f"starting as uid {uid}: {' '.join(cmd)}")
    s.program = s._spawn("brevanto", cmd, env, log)

    s.main = s.wait_window(TITLES["Golf"])
    s.focus(s.main)
    win_golf_by_clicks(s, moves)

    # The won deal asks for a name, writes the score file and shows the list.
    prompt = s.wait_window("Hi score !")
    s.focus(prompt)
    s.xdo("key", "--delay", "20", "ctrl+a", "BackSpace")
    s.xdo("type", "--delay", "20", "Packaged")
    s.key("Return")
    # A run that started without a score file shows the list under its first caption.
    listing = s.wait_window("Hi Scores")
    scores = os.path.join(home, ".local", "share", "brevanto", "Scores.dat")
    check(os.path.isfile(scores), f"no score file in the home's data folder; the home holds "
          f"{files_under(home)}")
    s.focus(listing)
    s.key("Escape")
    s.wait_window_gone(listing)
    s.focus(s.main)
    s.key("alt+F4")
    status = s.wait_exit(s.program)
    check(status == 0, f"the program ended with status {status}")

    check(os.stat(scores).st_uid == uid, "the score file does not belong to the player")
    tables = read_score_tables(scores)
    check(len(tables) == 5, f"the score file holds {len(tables)} tables, not 5")
    golf = tables[2][1]
    check(len(golf) == 1 and golf[0][0] == "Packaged" and golf[0][1] > 0,
          f"the Golf table holds {golf}, not one entry of Packaged with a positive score")
    check(all(not entries for i, (_, entries) in enumerate(tables) if i != 2),
          "a table besides Golf's holds entries")
    written = files_under(home)
    # The score file and the empty lock file that every save takes, and the statistics beside them.
    check(written == [".local/share/brevanto/Scores.dat", ".local/share/brevanto/Scores.lock",
                      ".local/share/brevanto/Stats.dat", ".local/share/brevanto/Stats.lock"],
          f"the home holds {written}")
    own_after = files_under(own_folder)
    check(own_after == own_before, f"files appeared beside the program: "
          f"{sorted(set(own_after) - set(own_before))}")


# ---------------------------------------------------------------------------------------------
# Cruel

CRUEL_RED = (127, 0, 0)      # the Cruel table
CRUEL_TITLE = TITLES["Cruel"]


def is_cruel_red(r, g, b):
    return (r, g, b) == CRUEL_RED


def is_deal_frame(r, g, b):
    """The bright green frame of the deal place's image."""
    return g >= 200 and r < 80 and b < 80


def read_cruel_deals(s, first, count):
    # The deal printer is built beside the Klondike one.
    deals = run_deal_printer(os.path.join(os.path.dirname(s.args.deal), "cruel_deal"), first, count)
    for d in deals:
        d["columns"] = [values(c) for c in d["columns"]]
        if [len(c) for c in d["columns"]] != [4] * 12:
            raise Failure(f"cruel_deal printed no Cruel deal for seed {d['seed']}")
    return deals


class CruelLayout:
    """Where the Cruel piles lie for a view, in screen coordinates."""

    def __init__(self, view):
        self.view = view
        self.step = max(int(view.w * 0.15384615384615385), CARD_W + 2)
        self.left = max(int((view.w - 6 * self.step) / 2), 2)
        self.gap = CARD_H // 5
        self.pitch = CARD_H + self.gap

    def deal(self):
        return (self.view.x + self.left, self.view.y + self.gap)

    def home(self, i):
        return (self.view.x + self.left + (2 + i) * self.step, self.view.y + self.gap)

    def column(self, i):
        row = 1 if i < 6 else 2
        return (self.view.x + self.left + (i % 6) * self.step, self.view.y + self.gap + row * self.pitch)


def start_cruel(s, seed):
    """Starts the program on Cruel with the table 800 pixels wide; returns (image, view, layout)."""
    s.scores_dir = s.new_scores_dir()
    s.program = s.start_program(seed, s.scores_dir, extra=("--game", "cruel"))
    s.main = s.wait_window(CRUEL_TITLE)
    s.focus(s.main)
    image = s.wait_shot("start", lambda im: s.find_view(im, CRUEL_RED) is not None,
                        "the Cruel table's dark red background")
    view = s.find_view(image, CRUEL_RED)
    if view.w != 800:
        win = s.geometry(s.main)
        s.xdo("windowsize", "--sync", s.main, win.w + 800 - view.w, win.h, check_rc=False)
        image = s.wait_shot("start", lambda im: (s.find_view(im, CRUEL_RED) or Rect(0, 0, 0, 0)).w == 800,
                            "the Cruel table 800 pixels wide")
        view = s.find_view(image, CRUEL_RED)
    s.log(f"main window {s.geometry(s.main)}, table view {view}")
    return image, view, CruelLayout(view)


def pick_cruel_deal(s):
    """A seed whose deal has a column top that goes onto the top of an earlier column: the same
    suit, one rank lower."""
    for deal in read_cruel_deals(s, 1, 400):
        tops = [c[-1] for c in deal["columns"]]
        for a in range(12):
            for b in range(a):
                if tops[a] // 13 == tops[b] // 13 and tops[b] % 13 - tops[a] % 13 == 1:
                    return deal, a, b
    raise Failure("no seed from 1 to 400 offers the move the scenario needs")


def cruel_redealt(columns):
    """The columns after a redeal: every card read column by column from the bottom up, dealt
    out again four to a column from the first."""
    cards = [v for column in columns for v in column]
    out = [[] for _ in range(12)]
    for i, v in enumerate(cards):
        out[min(i // 4, 11)].append(v)
    return out


def scenario_cruel(s):
    """Cruel: the deal, a card onto another column, a redeal, and no Undo across the redeal."""
    deal, a, b = pick_cruel_deal(s)
    cols = [list(c) for c in deal["columns"]]
    moved = cols[a][-1]
    s.log(f"seed {deal['seed']}: {card_name(moved)} from column {a} onto "
          f"{card_name(cols[b][-1])} in column {b}")
    image, view, lay = start_cruel(s, deal["seed"])
    check((lay.step, lay.left, lay.gap) == (123, 31, 19),
          f"layout step/left/gap {lay.step}/{lay.left}/{lay.gap}")

    def card_at(im, i):
        return im.card(*lay.column(i))

    # The deal: the deal place's own image, the free slot beside it, the aces, a face on every column.
    dx, dy = lay.deal()
    check(image.share(dx, dy, CARD_W, CARD_H, is_deal_frame) > 0.05
          and image.share(dx, dy, CARD_W, CARD_H, is_white) == 0,
          f"the deal place does not show the deal image ({describe_card(image, dx, dy)})")
    check(image.share(dx + lay.step, dy, CARD_W, CARD_H, is_cruel_red) == 1.0,
          "the free slot of the top row is not all table red")
    seen = {}  # card value -> its image as shown
    for i in range(4):
        hx, hy = lay.home(i)
        check(is_face(image, hx, hy), f"home {i} shows no ace ({describe_card(image, hx, hy)})")
        seen[13 * i] = image.card(hx, hy)
    for i in range(12):
        cx, cy = lay.column(i)
        check(is_face(image, cx, cy), f"column {i} shows no face ({describe_card(image, cx, cy)})")
        seen[cols[i][-1]] = card_at(image, i)
    check(len(set(seen.values())) == 16, "two of the sixteen cards shown look the same")

    # The move: the card lands on column b; column a shows the card it uncovered, turned up.
    ax, ay = lay.column(a)
    bx, by = lay.column(b)
    s.drag(ax + 35, ay + 48, bx + 35, by + 48)
    cols[b].append(cols[a].pop())
    image = s.wait_shot("moved", lambda im: card_at(im, b) == seen[moved],
                        f"{card_name(moved)} on column {b}")
    image = s.wait_shot("moved", lambda im: is_face(im, ax, ay) and card_at(im, a) != seen[moved],
                        f"the card uncovered on column {a} turned up")
    seen[cols[a][-1]] = card_at(image, a)

    # The redeal: the columns are dealt again four to a column in their order; the card that was
    # under the moved one comes back to the top of column b.
    before = image
    s.click(dx + 35, dy + 48)
    cols = cruel_redealt(cols)
    image = s.wait_shot("redealt", lambda im: card_at(im, b) == seen[cols[b][-1]],
                        f"{card_name(cols[b][-1])} back on top of column {b} after the redeal")
    for i in range(12):
        cx, cy = lay.column(i)
        top = cols[i][-1]
        if top in seen:
            check(card_at(image, i) == seen[top],
                  f"after the redeal column {i} does not show {card_name(top)}")
        else:
            check(is_face(image, cx, cy), f"after the redeal column {i} shows no face "
                  f"({describe_card(image, cx, cy)})")
        if i < b:
            check(card_at(image, i) == card_at(before, i), f"the redeal changed column {i}")

    # The redeal ended the undo history: Ctrl+Z changes nothing. The hi-score list, opened and
    # closed after it, shows that the key has been handled.
    table = image.crop(view.x, view.y, view.w, view.h)
    s.focus(s.main)
    s.key("ctrl+z")
    s.menu("HiScores")
    dialog = s.wait_window("Hi Scores")
    s.focus(dialog)
    s.key("Escape")
    s.wait_window_gone(dialog)
    time.sleep(0.3)
    image = s.shot("after-ctrl-z")
    check(image.crop(view.x, view.y, view.w, view.h) == table,
          "Ctrl+Z after the redeal changed the table")


def is_cursor_frame(r, g, b):
    """The keyboard cursor's magenta frame."""
    return r > 200 and g < 80 and b > 200


def scenario_keys(s):
    """A Klondike move made with the keyboard alone: the cursor walks to a column's top card,
    picks it up, carries it to another column and drops it there; Escape puts a picked-up card
    back, and the cursor stays hidden until the first key."""
    deal, a, b, r, _ = pick_play_deal(s)
    cols = deal["columns"]
    s.log(f"seed {deal['seed']}: {card_name(cols[a].top())} from column {a} onto "
          f"{card_name(cols[b].top())} in column {b} by keys")
    image, view, lay = s.start_klondike(deal["seed"])
    col_top = lay.column(0)[1]

    def col_x(i):
        return lay.column(i)[0]

    def card_at(im, i):
        return im.card(col_x(i), cols[i].top_y(col_top))

    def frame_on(im, i):
        return im.share(col_x(i), cols[i].top_y(col_top), 3, CARD_H, is_cursor_frame) > 0.8

    check(image.share(view.x, view.y, view.w, view.h, is_cursor_frame) == 0,
          "a cursor frame shows before any key")
    table = image.crop(view.x, view.y, view.w, view.h)
    # The first key shows the cursor on the stock; Tab walks the top row (waste, four homes)
    # and then the columns.
    s.focus(s.main)
    s.key("Tab")
    sx, sy = lay.stock()
    s.wait_shot("cursor-shown", lambda im: im.share(sx, sy, 3, CARD_H, is_cursor_frame) > 0.8,
                "the cursor's frame on the stock after the first key")
    s.key(*["Tab"] * (6 + a))
    image = s.wait_shot("cursor-on-a", lambda im: frame_on(im, a), f"the cursor on column {a}")

    # Space picks the card up, Escape puts it back: the columns are as dealt.
    before = image
    # Inside the band where the cursor's frame may lie.
    moving_inner = before.crop(col_x(a) + 6, cols[a].top_y(col_top) + 6, CARD_W - 12, CARD_H - 12)
    s.key("space", "Escape")
    s.key("Right", "Left")
    image = s.wait_shot("put-back", lambda im: frame_on(im, a), f"the cursor back on column {a}")
    for i in range(7):
        check(card_at(image, i) == card_at(before, i), f"Space and Escape changed column {i}")

    # Space, the arrows to column b, Enter: the card lies on column b.
    steps = ["Right"] * (b - a) if b > a else ["Left"] * (a - b)
    s.key("space", *steps, "Return")
    card = cols[a].cards.pop()
    cols[b].cards.append(card)
    cols[a].auto_flip()
    image = s.wait_shot("dropped-by-keys",
                        lambda im: im.crop(col_x(b) + 6, cols[b].top_y(col_top) + 6, CARD_W - 12, CARD_H - 12)
                        == moving_inner,
                        f"{card_name(card[0])} on column {b} after Space, arrows and Enter")
    check_column_top(image, cols[a], col_x(a), col_top, f"column {a}, its card carried away by keys")
    check(image.crop(view.x, view.y, view.w, view.h) != table, "the table did not change")

    # Ctrl+Z, the menu's accelerator, still undoes the move made by keys.
    s.key("ctrl+z")
    cols[a].cards.append(cols[b].cards.pop())
    s.wait_shot("undone-by-key", lambda im: im.crop(col_x(a) + 6, cols[a].top_y(col_top) + 6, CARD_W - 12,
                                                     CARD_H - 12) == moving_inner,
                f"{card_name(card[0])} back on column {a} after Ctrl+Z")


# ---------------------------------------------------------------------------------------------
# Window and status line

def context_switches(proc):
    """Every context switch of the program's threads so far."""
    total = 0
    for task in os.listdir(f"/proc/{proc.pid}/task"):
        try:
            with open(f"/proc/{proc.pid}/task/{task}/status") as f:
                for line in f:
                    if "ctxt_switches" in line:  # voluntary and involuntary
                        total += int(line.split()[-1])
        except OSError:
            pass  # a thread that ended meanwhile
    return total


def check_lock_panes(s, strip, label):
    """Caps Lock and Num Lock each light a pane of the status line's strip and leave it dark
    again when pressed once more, CAP left of NUM; the screenshots' names begin with label."""
    def panes(im):
        return im.crop(strip.x, strip.y, strip.w, strip.h)

    dark = panes(s.shot(f"{label}locks-dark"))
    lit = {}
    for key, pane in (("Caps_Lock", "CAP"), ("Num_Lock", "NUM")):
        s.key(key)
        image = s.wait_shot(f"{label}{pane}-lit", lambda im: panes(im) != dark, f"the {pane} pane lit by {key}")
        lit[pane] = changed_columns(dark, panes(image), strip.w)
        s.key(key)
        s.wait_shot(f"{label}{pane}-dark", lambda im: panes(im) == dark,
                    f"the {pane} pane dark again after {key}")
    check(max(lit["CAP"]) < min(lit["NUM"]),
          f"CAP lit columns {min(lit['CAP'])}-{max(lit['CAP'])} are not left of NUM's "
          f"{min(lit['NUM'])}-{max(lit['NUM'])}: one pane answers both keys")


def changed_columns(before, after, width):
    """The columns of a region (rows of `width` RGB pixels) in which the two crops differ."""
    columns = set()
    for i in range(0, min(len(before), len(after)), 3):
        if before[i:i + 3] != after[i:i + 3]:
            columns.add((i // 3) % width)
    return columns


def scenario_lockkeys(s):
    """The idle program wakes for nothing; the CAP and NUM panes light and go dark with Caps Lock
    and Num Lock, from the X server's own keyboard events."""
    image, view, lay = s.start_klondike(seed=11)
    # Nothing happens and the clock stands still: not one context switch in three seconds.
    time.sleep(0.5)
    before = context_switches(s.program)
    time.sleep(3)
    woke = context_switches(s.program) - before
    check(woke == 0, f"the idle program woke {woke} times in 3 s")

    # The right half of the status line, below the table and its edge.
    win = s.geometry(s.main)
    top = view.y + view.h + 3
    strip = Rect(win.x + win.w // 2, top, win.w // 2, win.y + win.h - top)

    check_lock_panes(s, strip, "")


def scenario_minsize(s):
    """A window made 400 x 300 grows back to its minimum, where every Klondike pile is on the
    table: the seven columns' face-up cards, the stock and the four homes."""
    image, view, lay = s.start_klondike(seed=13)
    s.xdo("windowsize", "--sync", s.main, 400, 300, check_rc=False)

    def grown(im):
        v = s.find_view(im)
        return v is not None and v.w >= 730 and v.h >= 350

    image = s.wait_shot("grown-back", grown, "the window back at its minimum size")
    view = s.find_view(image)
    win = s.geometry(s.main)
    s.log(f"after 400 x 300: main window {win}, table view {view}")
    check(win.w < 800, f"the window grew to {win.w} wide, more than its minimum needs")
    lay = KlondikeLayout(view)
    sx, sy = lay.stock()
    check(is_back(image, sx, sy), f"the stock shows no card back ({describe_card(image, sx, sy)})")
    for i in range(4):
        hx, hy = lay.home(i)
        check(is_empty_marker(image, hx, hy), f"home {i} is not on the table ({describe_card(image, hx, hy)})")
    for i in range(7):
        cx, cy = lay.column(i)
        top = cy + STEP_FACE_DOWN * i
        check(cx + CARD_W <= view.x + view.w and top + CARD_H <= view.y + view.h and is_face(image, cx, top),
              f"column {i}'s face-up card is not on the table ({describe_card(image, cx, top)})")


def scenario_nodocument(s):
    """A document named on the command line that cannot be opened: the program says so, shows no
    table and ends with a failure status."""
    missing = os.path.join(s.work, "missing.brv")
    s.program = s.start_program(1, s.new_scores_dir(), extra=(missing,))
    box = s.wait_window("Brevanto")
    check(KLONDIKE_TITLE not in s.windows().values(), "a table was shown for a document that cannot be opened")
    s.shot("cannot-open")
    s.focus(box)
    s.key("Return")
    status = s.wait_exit(s.program)
    check(status == 1, f"the program ended with status {status}, not 1")


# ---------------------------------------------------------------------------------------------
# Random input

# The OK buttons of the program's dialogs: the middle of the button in the dialog template, as a
# share of the template's size, so that the place follows the dialog's size on screen.
DIALOG_OK = {"About Brevanto": (168 / 200, 14 / 55), "Hi Scores": (143 / 186, 124 / 138)}
DIALOG_OK.update({f"HiScores: {name}": DIALOG_OK["Hi Scores"]
                  for name in ("Solitaire", "Cruel", "Golf", "Spider", "Freecell")})


def chaos_close_dialogs(s, rng, main_name_ok):
    """Closes what the program shows besides its main window: the list and the About box mostly
    with a click on OK, sometimes with a key; questions and other windows with keys."""
    for _ in range(20):
        others = {w: n for w, n in s.windows().items() if w != s.main}
        if not others:
            return
        # The newest window first: a question opened over the list holds the list until it is
        # answered, so a click on the list's OK would do nothing.
        wid, name = max(others.items())
        geo = s.geometry(wid)
        if name in DIALOG_OK and rng.random() < 0.8:
            fx, fy = DIALOG_OK[name]
            s.click(geo.x + int(geo.w * fx), geo.y + int(geo.h * fy))
        else:
            s.focus(wid)
            # A question has no way out by Escape; "n" answers No, Escape closes the rest.
            s.key(rng.choice(["alt+n", "Escape", "Return"]) if name == "Brevanto" else "Escape")
        time.sleep(0.1)
        s.check_running()
    raise Failure(f"windows of the program would not close: {sorted(s.windows().values())}")


def chaos_answers_ctrl_n(s, rng, what):
    """The program still answers: Ctrl+N deals afresh, so the table's pixels change."""
    chaos_close_dialogs(s, rng, True)
    win = s.geometry(s.main)

    def table(im):
        # The window without its menu bar and status line.
        return im.crop(win.x + 4, win.y + 30, win.w - 8, win.h - 60)

    # A menu left open by the last keys takes the keys first: Escape closes it (and does nothing
    # on the table).
    s.focus(s.main)
    s.key("Escape", "Escape")
    before = table(s.shot("before-ctrl-n"))
    s.key("ctrl+n")
    s.wait_shot("after-ctrl-n", lambda im: table(im) != before, f"a fresh deal after Ctrl+N ({what})")


def chaos_close_game_menu(s, key):
    """The Game menu opened by its key stays open, and a random click that lands on its Exit item
    would end the run as a player's Exit does: the menu is closed again at once."""
    if key == "alt+g":
        s.key("Escape", "Escape")


def scenario_chaos(s):
    """A short run of random input on the real program: clicks, drags, double-clicks and keys
    on the table, the menus, the About box and the hi-score list opened and closed with the
    mouse, keys with the button held, the hint, verdict, demo, winnable-deal and statistics
    keys. Fails when the program dies or stops answering Ctrl+N.
    BREVANTO_E2E_CHAOS_SEED and BREVANTO_E2E_CHAOS_ACTIONS repeat or lengthen a run."""
    import random
    seed = int(os.environ.get("BREVANTO_E2E_CHAOS_SEED") or random.SystemRandom().randrange(1, 10**6))
    actions = int(os.environ.get("BREVANTO_E2E_CHAOS_ACTIONS") or 120)
    rng = random.Random(seed)
    s.log(f"chaos seed {seed} (BREVANTO_E2E_CHAOS_SEED={seed}), {actions} actions")
    s.start_klondike(seed=seed % 1000 + 1)
    win = s.geometry(s.main)

    # First the known hard case: the About box and the hi-score list closed with a click on OK
    # after the keyboard focus was put on the main window while they were open (a click on it
    # does the same); no window manager hands the keyboard back.
    for opener, name in ((("alt+h", "Return"), "About Brevanto"), (("alt+v",) + ("Down",) * 5 + ("Return",), "Hi Scores")):
        s.focus(s.main)
        s.key(*opener)
        dialog = s.wait_window(name)
        s.focus(s.main)
        geo = s.geometry(dialog)
        fx, fy = DIALOG_OK[name]
        s.click(geo.x + int(geo.w * fx), geo.y + int(geo.h * fy))
        s.wait_window_gone(dialog)
        chaos_answers_ctrl_n(s, rng, f"after {name} closed with a click on OK")

    def anywhere():
        return (win.x + rng.randrange(4, win.w - 4), win.y + rng.randrange(24, win.h - 4))

    done = []
    for n in range(actions):
        r = rng.random()
        x, y = anywhere()
        if r < 0.25:
            what = f"click {x},{y}"
            s.click(x, y)
        elif r < 0.45:
            x1, y1 = anywhere()
            what = f"drag {x},{y} -> {x1},{y1}"
            s.drag(x, y, x1, y1)
        elif r < 0.55:
            what = f"double-click {x},{y}"
            s.double_click(x, y)
        elif r < 0.62:
            # With the table's own letters: a hint, the verdict, the demo, winnable deals only and
            # the statistics, so that searches are started, cancelled and outrun by other input.
            key = rng.choice(["ctrl+z", "ctrl+n", "Escape", "Return", "space", "F1", "alt+g", "alt+v",
                              "h", "v", "d", "w", "s"])
            what = f"key {key}"
            s.focus(s.main)
            s.key(key)
            chaos_close_game_menu(s, key)
        elif r < 0.68:
            # A key while the button is held, then the release.
            key = rng.choice(["ctrl+z", "ctrl+n", "alt+v", "alt+g", "Escape"])
            what = f"press {x},{y}, key {key}, release"
            s.xdo("mousemove", x, y, "mousedown", "1")
            s.focus(s.main)
            s.key(key)
            s.xdo("mouseup", "1")
            chaos_close_game_menu(s, key)
        elif r < 0.78:
            item = rng.choice(VIEW_ITEMS[:6])
            what = f"View > {item}"
            s.menu(item)
        elif r < 0.84:
            what = "Help > About"
            s.focus(s.main)
            s.key("alt+h", "Return")
        elif r < 0.88:
            # New game or the item below it (Undo, or Auto flip while Undo is disabled); never
            # Exit, which ends the run.
            downs = rng.randrange(0, 2)
            what = f"Game menu, {downs} down, Return"
            s.focus(s.main)
            s.key("alt+g", *(["Down"] * downs), "Return")
        else:
            what = "close the windows shown"
        done.append(what)
        time.sleep(0.05)
        s.check_running()
        # Dialogs are closed after a moment, so that clicks also land on open ones.
        if rng.random() < 0.5:
            chaos_close_dialogs(s, rng, False)
        if n % 30 == 29:
            chaos_answers_ctrl_n(s, rng, f"after {n + 1} actions, the last: {', '.join(done[-5:])}")
    chaos_answers_ctrl_n(s, rng, f"at the end, the last actions: {', '.join(done[-5:])}")


# ---------------------------------------------------------------------------------------------
# Statistics

def win_golf_by_clicks(s, moves):
    """Waits for the Golf table and plays the moves of solve_golf by clicks, up to the win;
    returns where the stock lies, (x, y) of a point on it."""
    image = s.wait_shot("start", lambda im: s.find_view(im, GOLF_BLUE) is not None,
                        "the Golf table's blue background")
    view = s.find_view(image, GOLF_BLUE)
    step = max(int(view.w * 0.13333333333333333), CARD_W + 2)
    left, gap = max(int((view.w - 7 * step) / 2), 2), CARD_H // 5
    heights = [5] * 7

    def card_xy(column, index):
        return view.x + left + column * step, view.y + gap + index * STEP_FACE_UP

    stock_x, row_y = view.x + left, view.y + 2 * CARD_H + 3 * gap
    for i in range(7):
        x, y = card_xy(i, 4)
        check(is_face(image, x, y), f"column {i}: no card face at {x},{y} ({describe_card(image, x, y)})")

    def waste_row(im):
        return im.crop(stock_x, row_y, view.x + view.w - stock_x, CARD_H)

    for n, move in enumerate(moves):
        before = waste_row(image)
        if move < 0:
            s.click(stock_x + 35, row_y + 40)
        else:
            x, y = card_xy(move, heights[move] - 1)
            heights[move] -= 1
            s.click(x + 35, y + 40)
        if n + 1 < len(moves):
            image = s.wait_shot("playing", lambda im: waste_row(im) != before,
                                f"click {n + 1} of {len(moves)} "
                                f"({'stock' if move < 0 else f'column {move}'}) played")
    return stock_x + 35, row_y + 40


def winnable_golf_deal(s):
    """The first Golf deal from seed 1 that the search wins: (deal, moves)."""
    program = s.args.golf_deal or os.path.join(os.path.dirname(s.args.deal), "golf_deal")
    if not os.path.exists(program):
        raise Skip(f"no golf_deal program at {program}")
    found = next(((d, m) for d in read_golf_deals(program, 1, 200)
                  if (m := solve_golf(d)) is not None), None)
    check(found is not None, "no Golf deal from seed 1 to 200 was won by the search")
    return found


def stats_table(s, folder):
    """What --stats prints for a score folder, with no display at all: {game: {column: text}}."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.pop("QT_QPA_PLATFORM", None)
    out = subprocess.run([s.args.program, "--stats", "--scores-dir", folder], env=env,
                         capture_output=True, timeout=30, text=True)
    check(out.returncode == 0, f"--stats ended with status {out.returncode}: {out.stderr}")
    lines = out.stdout.splitlines()
    check(len(lines) == 8, f"--stats printed {len(lines)} lines, not a header and 7 games:\n{out.stdout}")
    names = ["Played", "Won", "Won %", "Assisted", "Streak", "Longest", "Fastest", "Average",
             "Best score"]
    check(lines[0].split() == ["Game"] + " ".join(names).split(), f"--stats' header is {lines[0]!r}")
    # The figures hold no blank; the game's name, which may, stands before them.
    table = {}
    for line in lines[1:]:
        words = line.split()
        cells = dict(zip(names, words[-len(names):]))
        cells["Game"] = " ".join(words[:-len(names)])
        table[cells["Game"]] = cells
    return table


def scenario_stats(s):
    """A Golf deal won by clicks and one left by Ctrl+N: --stats, with no display, counts two
    played, one won, streak 0, longest 1. S on the table shows the statistics dialog, which
    Escape and a click on OK close, and the table's keys work afterwards."""
    deal, moves = winnable_golf_deal(s)
    s.log(f"seed {deal['seed']}: won in {len(moves)} clicks")
    folder = s.new_scores_dir()
    s.program = s.start_program(deal["seed"], folder, ["--game", "golf"])
    s.main = s.wait_window(TITLES["Golf"])
    s.focus(s.main)
    stock = win_golf_by_clicks(s, moves)

    # The won deal's score enters the empty list: the name, then the list.
    prompt = s.wait_window("Hi score !")
    s.focus(prompt)
    s.key("Return")
    listing = s.wait_window("Hi Scores")
    s.focus(listing)
    s.key("Escape")
    s.wait_window_gone(listing)
    golf = stats_table(s, folder)["Golf"]
    check((golf["Played"], golf["Won"], golf["Streak"], golf["Longest"]) == ("1", "1", "1", "1"),
          f"after the win --stats shows Golf as {golf}")

    # The next deal: its clock started by a click on the stock, then left by Ctrl+N.
    s.focus(s.main)
    image = s.shot("won")
    view = s.find_view(image, GOLF_BLUE)
    won = image.crop(view.x, view.y, view.w, view.h)
    s.key("ctrl+n")
    image = s.wait_shot("second-deal", lambda im: im.crop(view.x, view.y, view.w, view.h) != won,
                        "a new deal after Ctrl+N")
    before = image.crop(view.x, view.y, view.w, view.h)
    s.click(*stock)
    s.wait_shot("stock-turned", lambda im: im.crop(view.x, view.y, view.w, view.h) != before,
                "the stock's card on the waste after a click")
    s.key("ctrl+n")
    s.wait_shot("third-deal", lambda im: s.find_view(im, GOLF_BLUE) is not None, "the third deal")
    golf = stats_table(s, folder)["Golf"]
    check((golf["Played"], golf["Won"], golf["Won %"], golf["Streak"], golf["Longest"]) ==
          ("2", "1", "50%", "0", "1"), f"--stats shows Golf as {golf}")
    check(all(row["Played"] == "0" for game, row in stats_table(s, folder).items() if game != "Golf"),
          "a game besides Golf counts a deal")

    for how in ("Escape", "mouse"):
        s.focus(s.main)
        s.key("s")
        dialog = s.wait_window("Statistics")
        geo = s.geometry(dialog)
        s.shot(f"statistics-{how}")
        if how == "Escape":
            s.focus(dialog)
            s.key("Escape")
        else:
            # OK stands at the right of the row of buttons, 347 + 25 of 404 across and
            # 91 + 7 of 112 down the dialog.
            s.click(geo.x + geo.w * 372 // 404, geo.y + geo.h * 98 // 112)
        s.wait_window_gone(dialog)

        # The table has the keys again: an arrow shows the cursor's frame.
        s.focus(s.main)
        check(s.shot(f"after-{how}").share(view.x, view.y, view.w, view.h, is_cursor_frame) == 0,
              "a cursor frame before any key")
        s.key("Right")
        s.wait_shot(f"cursor-after-{how}",
                    lambda im: im.share(view.x, view.y, view.w, view.h, is_cursor_frame) > 0,
                    f"the cursor's frame after a key, the dialog closed by {how}")
        s.key("ctrl+n")  # hides the cursor again; the deal was never clicked
        s.wait_shot(f"hidden-after-{how}",
                    lambda im: im.share(view.x, view.y, view.w, view.h, is_cursor_frame) == 0,
                    "the cursor hidden by a new deal")

    s.key("alt+F4")
    status = s.wait_exit(s.program)
    check(status == 0, f"the program ended with status {status}")
    golf = stats_table(s, folder)["Golf"]
    check((golf["Played"], golf["Won"], golf["Streak"], golf["Longest"]) == ("2", "1", "0", "1"),
          f"after the end of the program --stats shows Golf as {golf}")
# A screen reader at the table: the real accessibility bus, a pyatspi client and Orca

ATSPI_CLIENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_client.py")
DEBIAN_PYTHON = "/usr/bin/python3"  # python3-pyatspi is Debian's
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
REGISTRY = "/usr/libexec/at-spi2-registryd"
SPOKEN_RANKS = ["ace", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
                "jack", "queen", "king"]
SPOKEN_SUITS = ["clubs", "diamonds", "hearts", "spades"]


def spoken_card(value):
    return f"{SPOKEN_RANKS[value % 13]} of {SPOKEN_SUITS[value // 13]}"


def descendants(pid):
    """The processes started by pid and by those, deepest last: a bus starts its services."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(ppid, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def stop_with_descendants(s, procs):
    """Stops the processes, the last started first, each after the processes it started, all by
    their process ids."""
    for proc in reversed(procs):
        for pid in reversed(descendants(proc.pid)):
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        s.stop_program(proc)


class AccessibilityBus:
    """A private session bus with at-spi2-core's accessibility bus and registry on it; the
    session's environment then starts every program with accessibility on."""

    def __init__(self, s):
        for tool in ("dbus-daemon", BUS_LAUNCHER, REGISTRY, DEBIAN_PYTHON):
            if not shutil.which(tool) and not os.path.exists(tool):
                raise Skip(f"{tool} is not installed")
        if subprocess.run([DEBIAN_PYTHON, "-c", "import pyatspi"], capture_output=True).returncode != 0:
            raise Skip("python3-pyatspi is not installed")
        self.s = s
        self.procs = []
        self.runtime = tempfile.mkdtemp(prefix="runtime-", dir=s.work)
        os.chmod(self.runtime, 0o700)
        log = os.path.join(s.work, "session-bus.log")
        s.logs.append(log)
        self.procs.append(s._spawn("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                   dict(s.env, XDG_RUNTIME_DIR=self.runtime), log))
        address = self._wait_line(log, lambda line: line.startswith("unix:"), "the session bus's address")
        s.env = dict(s.env, DBUS_SESSION_BUS_ADDRESS=address, XDG_RUNTIME_DIR=self.runtime,
                     QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        log = os.path.join(s.work, "accessibility-bus.log")
        s.logs.append(log)
        self.procs.append(s._spawn("at-spi-bus-launcher", [BUS_LAUNCHER, "--launch-immediately"], s.env, log))
        deadline = time.monotonic() + TIMEOUT
        while subprocess.run([DEBIAN_PYTHON, "-c", "import pyatspi; pyatspi.Registry.getDesktop(0).childCount"],
                             capture_output=True, env=s.env, timeout=30).returncode != 0:
            if time.monotonic() > deadline:
                raise Failure("the accessibility bus did not come up")
            time.sleep(0.2)

    def _wait_line(self, path, predicate, what):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            with open(path, errors="replace") as f:
                for line in f:
                    if predicate(line.strip()):
                        return line.strip()
            time.sleep(POLL)
        raise Failure(f"{what}: not printed within {TIMEOUT:.0f} s")

    def stop(self):
        # The services a bus started are ended by their process ids, then the buses.
        stop_with_descendants(self.s, self.procs)

    def tree(self):
        out = subprocess.run([DEBIAN_PYTHON, ATSPI_CLIENT, "tree"], capture_output=True, text=True,
                             env=self.s.env, timeout=60)
        return json.loads(out.stdout) if out.returncode == 0 and out.stdout.strip() else None


def a11y_nodes(node):
    yield node
    for child in node.get("children", []):
        yield from a11y_nodes(child)


def a11y_parent(tree, target):
    for node in a11y_nodes(tree):
        if any(child is target for child in node.get("children", [])):
            return node
    return None


def table_of(tree, game):
    """The table: the list named after the game, its items the piles."""
    if tree is None:
        return None
    return next((n for n in a11y_nodes(tree) if n["role"] == "list" and n["name"] == f"{game} table"
                 and n["children"]), None)


def wait_table(s, bus, game, predicate=lambda table: True, what="the table"):
    deadline = time.monotonic() + TIMEOUT
    while True:
        tree = bus.tree()
        table = table_of(tree, game)
        if table is not None and predicate(table):
            return tree, table
        if time.monotonic() > deadline:
            raise Failure(f"{game}: {what} not on the accessibility bus within {TIMEOUT:.0f} s")
        s.check_running()
        time.sleep(0.2)


def piles(table):
    return {item["name"]: item for item in table["children"]}


class BusListener:
    """The pyatspi client listening to focus and description changes, one JSON line each."""

    def __init__(self, s):
        self.s = s
        self.log = os.path.join(s.work, f"listener-{len(s.logs)}.log")
        s.logs.append(self.log)
        self.proc = s._spawn("atspi-listener", [DEBIAN_PYTHON, ATSPI_CLIENT, "listen"], s.env, self.log)
        self.seen = 0
        self.wait(lambda e: e.get("ready"), "the listener ready")

    def events(self):
        with open(self.log, errors="replace") as f:
            lines = [line for line in f if line.startswith("{")]
        return [json.loads(line) for line in lines]

    def wait(self, predicate, what, timeout=TIMEOUT):
        """The first event after the ones already waited for that fits predicate."""
        deadline = time.monotonic() + timeout
        while True:
            events = self.events()
            for i in range(self.seen, len(events)):
                if predicate(events[i]):
                    self.seen = i + 1
                    return events[i]
            if time.monotonic() > deadline:
                recent = [(e.get("event"), e.get("name"), e.get("description")) for e in events[self.seen:]][-8:]
                raise Failure(f"{what}: no such event within {timeout:.0f} s; since then: {recent}")
            self.s.check_running()
            time.sleep(POLL)

    def focus(self, name, description, what):
        return self.wait(lambda e: e.get("event", "").startswith("object:state-changed:focused")
                         and e.get("role") == "list item" and e.get("name") == name
                         and e.get("description") == description,
                         f"{what}: the focus on {name!r} reading {description!r}")

    def stop(self):
        self.s.stop_program(self.proc)


def column_top(description):
    """The card a column's description names on top, as a card value; None when empty."""
    words = description.split(",")[0].split()
    if len(words) != 3 or words[0] not in SPOKEN_RANKS:
        return None
    return SPOKEN_SUITS.index(words[2]) * 13 + SPOKEN_RANKS.index(words[0])


def check_frame_and_status(tree, game):
    frames = [n for n in tree["children"] if n["role"] == "frame"]
    check([f["name"] for f in frames] == [TITLES[game]],
          f"{game}: the main window reads as {[(n['role'], n['name']) for n in tree['children']]}")
    table = table_of(tree, game)
    wrapper = a11y_parent(tree, table)
    check(wrapper is not None and wrapper["role"] == "panel",
          f"{game}: the table's wrapper reads as {wrapper and wrapper['role']!r}, not as a pane")
    bars = [n for n in a11y_nodes(tree) if n["role"] == "status bar"]
    check(len(bars) == 1, f"{game}: {len(bars)} status bars")
    return bars[0]


def status_texts(bar):
    return [pane["name"] for pane in bar["children"] if pane["name"]]


def walk_the_piles(s, bus, listener, game):
    """Right shows the cursor on the first pile; every Right after it moves the focus to the next
    pile, a different object each time, read with its own name and description."""
    tree, table = wait_table(s, bus, game)
    items = [(item["name"], item["description"]) for item in table["children"]]
    check(len(set(name for name, _ in items)) == len(items), f"{game}: piles share a name: {items}")
    s.key("Right")
    last = listener.focus(*items[0], f"{game}: the first key")
    for k in range(1, len(items) + 1):
        s.key("Right")
        event = listener.focus(*items[k % len(items)], f"{game}: Right number {k + 1}")
        check(event["path"] != last["path"], f"{game}: the focus stayed on one object: {event['path']}")
        last = event
    s.log(f"{game}: the focus walked {len(items)} piles: {items[:3]} ...")
    return tree, table


def scenario_atspi(s):
    """What a screen reader sees on the real accessibility bus, for all five games: the frame,
    the table's piles as items with names and descriptions, the focus moving from pile to pile,
    what lies on the target pile after a keyboard move and after a mouse drag, the menus' names
    and key bindings, Spider's choices as radio buttons and the status bar."""
    bus = AccessibilityBus(s)
    listener = None
    try:
        for game in ["Klondike", "Cruel", "Golf", "Spider", "Freecell"]:
            if not game_built(s, game):
                s.log(f"{game} is not in the program yet")
                continue
            scores = s.new_scores_dir()
            if game == "Klondike":
                deal, a, b, _, _ = pick_play_deal(s)
                seed = deal["seed"]
            else:
                seed = 5
            s.program = s.start_program(seed, scores, ["--game", game.lower()])
            listener = BusListener(s)
            if game == "Spider":
                check_spider_choices(s, bus, listener)
            s.main = s.wait_window(TITLES[game])
            s.focus(s.main)
            tree, table = walk_the_piles(s, bus, listener, game)
            bar = check_frame_and_status(tree, game)
            check(status_texts(bar), f"{game}: the status bar reads nothing")
            if game == "Klondike":
                check_menus(tree)
                check_moves(s, bus, listener, table)
            listener.stop()
            listener = None
            s.stop_program(s.program)
    finally:
        if listener:
            listener.stop()
        bus.stop()


def check_menus(tree):
    items = {n["name"]: n for n in a11y_nodes(tree) if n["role"] == "menu item"}
    for name, binding in [("New game", ";;<Control>n"), ("Undo move", "u;;<Control>z"), ("Exit", "x;;<Alt>F4")]:
        check(name in items, f"no menu item named {name!r}: {sorted(items)}")
        check(items[name].get("keybinding") == binding,
              f"the menu item {name!r} has the key binding {items[name].get('keybinding')!r}, not {binding!r}")
    check(not any("\t" in name for name in items), f"a menu item's name holds a tab: {sorted(items)}")


def check_spider_choices(s, bus, listener):
    """Spider's settings dialog: three radio buttons, the chosen one checked; Down chooses the next."""
    dialog = s.wait_window(SPIDER_SETTINGS)
    s.focus(dialog)

    def radios():
        tree = bus.tree()
        found = [n for n in a11y_nodes(tree)] if tree else []
        return [(n["name"], "checked" in n["states"]) for n in found if n["role"] == "radio button"]

    deadline = time.monotonic() + TIMEOUT
    while radios() != [("1 Type", True), ("2 Types", False), ("4 Types", False)]:
        if time.monotonic() > deadline:
            raise Failure(f"Spider's choices read as {radios()}")
        time.sleep(0.2)
    s.key("Down")  # from OK to the chosen suit
    listener.wait(lambda e: e.get("role") == "radio button" and e.get("name") == "1 Type"
                  and "checked" in e["states"], "the focus on the chosen suit, 1 Type")
    s.key("Down")
    listener.wait(lambda e: e.get("role") == "radio button" and e.get("name") == "2 Types"
                  and "checked" in e["states"], "the focus on 2 Types, chosen by Down")
    check(radios() == [("1 Type", False), ("2 Types", True), ("4 Types", False)],
          f"after Down Spider's choices read as {radios()}")
    s.key("Return")
    s.wait_window_gone(dialog)


def check_moves(s, bus, listener, table):
    """A Klondike card moved from one column to another by keys, taken back, and dragged with the
    mouse: the target pile's description names it on top each time."""
    order = [item["name"] for item in table["children"]]
    by_name = piles(table)
    tops = {name: column_top(item["description"]) for name, item in by_name.items() if name.startswith("Column")}
    moves = [(x, y) for x in tops for y in tops if x != y and tops[x] is not None and tops[y] is not None
             and tops[x] % 13 != 0 and fits_column(tops[x], tops[y])]
    check(moves, f"no column move among the tops {tops}")
    src, dst = moves[0]
    card = spoken_card(tops[src])
    s.log(f"{card} from {src} onto {dst}")
    down = by_name[dst]["description"].split(", on top")[1]  # the face-down cards below stay
    # The walk ended on the first pile: Right to the source, Space, Right or Left to the target.
    s.key(*["Right"] * order.index(src))
    listener.focus(src, by_name[src]["description"], "the cursor on the source")
    s.key("space")
    listener.focus(src, f"{by_name[src]['description']}; holding {card}", "the card picked up")
    steps = order.index(dst) - order.index(src)
    s.key(*(["Right"] * steps if steps > 0 else ["Left"] * -steps))
    s.key("space")
    after = f"{card}, on top{down}"
    listener.focus(dst, after, "the drop")
    _, now = wait_table(s, bus, "Klondike", lambda t: piles(t)[dst]["description"] == after,
                        f"{dst} reading {after!r} after the keyboard move")
    source_after = piles(now)[src]["description"]
    check(column_top(source_after) != tops[src], f"{src} still reads {source_after!r}")
    # The move started the clock: the status bar reads the time and the score.
    deadline = time.monotonic() + TIMEOUT
    while not any(re.fullmatch(r"Time:\d+\s+Score:-?\d+", text) for text in status_texts(check_frame_and_status(bus.tree(), "Klondike"))):
        if time.monotonic() > deadline:
            raise Failure(f"the status bar reads {status_texts(check_frame_and_status(bus.tree(), 'Klondike'))}")
        time.sleep(0.2)
    # Ctrl+Z: the card goes back, and the cursor's pile says where (the card turned up under it
    # stays face up).
    s.key("ctrl+z")
    back = f"{by_name[dst]['description']}; {src}: {card}, on top"
    listener.wait(lambda e: e.get("event", "").startswith("object:state-changed:focused")
                  and e.get("name") == dst and e.get("description", "").startswith(back),
                  f"the undo, read on {dst} with {src} that got {card} back")
    # The same card dragged with the mouse, at the places the bus gives the piles, with the
    # cursor on neither pile.
    aside = next(k for k in range(1, len(order)) if order[(order.index(dst) + k) % len(order)] not in (src, dst))
    s.key(*["Right"] * aside)
    _, now = wait_table(s, bus, "Klondike", lambda t: column_top(piles(t)[src]["description"]) == tops[src],
                        f"{card} on {src} again after the undo")
    x, y, w, h = piles(now)[src]["extents"]
    tx, ty, tw, th = piles(now)[dst]["extents"]
    px, py = x + w // 2, y + h - CARD_H + 10
    s.drag(px, py, tx + tw // 2, ty + th - CARD_H + 10 + STEP_FACE_UP)
    wait_table(s, bus, "Klondike", lambda t: piles(t)[dst]["description"] == after,
               f"{dst} reading {after!r} after the mouse drag")
    listener.wait(lambda e: e.get("event", "").startswith("object:property-change:accessible-description")
                  and e.get("name") == dst and e.get("description") == after,
                  f"a description change of {dst}, the drag's target")


class OrcaSpeech:
    """Orca on the session's accessibility bus, speaking through speech-dispatcher and espeak-ng
    into ALSA's null device; what it speaks is read from its debug log's SPEECH OUTPUT lines."""

    def __init__(self, s):
        for tool in ("orca", "speech-dispatcher", "espeak-ng"):
            if not shutil.which(tool):
                raise Skip(f"{tool} is not installed")
        # One Orca per user: it will not start beside another, and its --replace would end the
        # other one, which may be the player's own.
        others = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True, text=True)
        if others.stdout.split():
            raise Skip(f"another Orca runs for this user (process {' '.join(others.stdout.split())})")
        self.s = s
        home = tempfile.mkdtemp(prefix="orca-home-", dir=s.work)
        config = os.path.join(home, ".config")
        os.makedirs(os.path.join(config, "speech-dispatcher"))
        with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as f:
            f.write('AudioOutputMethod "alsa"\n'
                    'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                    'DefaultModule espeak-ng\n')
        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write("pcm.!default { type null }\n")
        socket = os.path.join(home, "speechd.sock")
        env = dict(s.env, HOME=home, XDG_CONFIG_HOME=config, XDG_DATA_HOME=os.path.join(home, ".local"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), SPEECHD_ADDRESS=f"unix_socket:{socket}")
        log = os.path.join(s.work, "speech-dispatcher.log")
        s.logs.append(log)
        self.procs = [s._spawn("speech-dispatcher", ["speech-dispatcher", "--run-single", "--timeout", "0",
                                                     "--communication-method", "unix_socket",
                                                     "--socket-path", socket], env, log)]
        deadline = time.monotonic() + TIMEOUT
        while not os.path.exists(socket):
            if time.monotonic() > deadline or self.procs[0].poll() is not None:
                raise Failure("speech-dispatcher did not start")
            time.sleep(POLL)
        self.debug = os.path.join(s.work, "orca-debug.log")
        s.logs.append(self.debug)
        # Orca's own debug file is written in blocks; its customizations give it one written
        # line by line.
        prefs = os.path.join(home, "orca")
        os.makedirs(prefs)
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
            f.write("import orca.debug\n"
                    "orca.debug.debugLevel = orca.debug.LEVEL_INFO\n"
                    f"orca.debug.debugFile = open({self.debug!r}, 'w', buffering=1)\n")
        log = os.path.join(s.work, "orca.log")
        s.logs.append(log)
        self.procs.append(s._spawn("orca", ["orca", "-u", prefs, "-e", "speech"], env, log))
        self.heard = 0
        self.wait(["Screen reader on."], "Orca starting")

    def spoken(self):
        try:
            with open(self.debug, errors="replace") as f:
                lines = [line for line in f if "SPEECH OUTPUT: '" in line]
        except OSError:
            return []
        # SPEECH OUTPUT: 'Stock.'{'established': False}: the text, then the voice.
        return [line.split("SPEECH OUTPUT: '", 1)[1].rsplit("{", 1)[0].strip().removesuffix("'").strip()
                for line in lines]

    def wait(self, expected, what, timeout=TIMEOUT):
        """Waits until Orca has spoken the lines expected (a text, or a test of a line), in order,
        after what was heard before; returns what it spoke since then."""
        deadline = time.monotonic() + timeout
        while True:
            lines = self.spoken()[self.heard:]
            k = 0
            for i, line in enumerate(lines):
                if line == expected[k] if isinstance(expected[k], str) else expected[k](line):
                    k += 1
                    if k == len(expected):
                        self.heard += i + 1
                        self.s.log(f"Orca, {what}: {lines[:i + 1]}")
                        return lines[:i + 1]
            if time.monotonic() > deadline:
                raise Failure(f"{what}: Orca did not speak {expected}; it spoke {lines[-12:]}")
            self.s.check_running()
            time.sleep(POLL)

    def stop(self):
        stop_with_descendants(self.s, self.procs)


def slow_keys(s, *keys):
    """Keys one by one, a chord held down key by key: with assistive technology listening, Qt
    hands each key to the registry and gets it back before acting on it."""
    for key in keys:
        if "+" in key:
            *mods, last = key.split("+")
            s.xdo("keydown", "+".join(mods))
            time.sleep(0.3)
            s.xdo("key", last)
            time.sleep(0.3)
            s.xdo("keyup", "+".join(mods))
        else:
            s.xdo("key", key)
        time.sleep(0.5)


def scenario_orca(s):
    """Orca itself at the table: what it speaks for a cursor move, a pick-up, a drop onto another
    column, a card sent home, a stock turn, the Spider dialog's choice and the hi-score list's
    first row."""
    deal, a, b, _, ace = pick_play_deal(s)
    cols = deal["columns"]
    bus = AccessibilityBus(s)
    orca = None
    try:
        orca = OrcaSpeech(s)
        scores = s.new_scores_dir()
        with open(os.path.join(scores, "Scores.dat"), "wb") as f:
            f.write(SCORE_FILE_ONE_ENTRY)
        s.program = s.start_program(deal["seed"], scores)
        s.main = s.wait_window(KLONDIKE_TITLE)
        s.focus(s.main)
        orca.wait(["Klondike table.", "Press an arrow key to show the cursor."], "the window taking the keyboard")
        _, table = wait_table(s, bus, "Klondike")
        order = [item["name"] for item in table["children"]]
        by_name = piles(table)

        # A cursor move: the first key shows the cursor on the stock, Right moves it on.
        slow_keys(s, "Right")
        orca.wait(["Stock.", f"{by_name['Stock']['description']}."], "the first key")
        slow_keys(s, "Right")
        orca.wait(["Waste.", "empty."], "a cursor move")

        # The card sent home: the full stop on the column with the ace.
        ace_col = f"Column {ace + 1}"
        slow_keys(s, *["Right"] * (order.index(ace_col) - order.index("Waste")))
        orca.wait([f"{ace_col}.", f"{by_name[ace_col]['description']}."], "the cursor on the ace's column")
        slow_keys(s, "period")
        home = spoken_card(cols[ace].top())
        orca.wait([f"{ace_col}.", lambda line: line.endswith(f"; Home 1: {home}.")], "the card sent home")

        # A pick-up and a drop onto another column.
        src, dst = f"Column {a + 1}", f"Column {b + 1}"
        here = order.index(ace_col)
        step = order.index(src) - here
        slow_keys(s, *(["Right"] * step if step > 0 else ["Left"] * -step))
        card = spoken_card(cols[a].top())
        orca.wait([f"{src}."], "the cursor on the source column")
        slow_keys(s, "space")
        orca.wait([f"{by_name[src]['description']}; holding {card}."], "the pick-up")
        step = order.index(dst) - order.index(src)
        slow_keys(s, *(["Right"] * step if step > 0 else ["Left"] * -step))
        orca.wait([f"{dst}."], "carrying the card to the target")
        slow_keys(s, "space")
        down = by_name[dst]["description"].split(", on top")[1]
        orca.wait([f"{dst}.", f"{card}, on top{down}."], "the drop onto another column")

        # A stock turn.
        slow_keys(s, *["Left"] * order.index(dst))
        orca.wait(["Stock."], "the cursor back on the stock")
        slow_keys(s, "space")
        orca.wait(["Stock.", lambda line: line.startswith("21 cards; Waste: ") and line.endswith(", 3 cards.")],
                  "the stock turn")

        # The hi-score list's first row.
        slow_keys(s, "alt+v", *["Down"] * VIEW_ITEMS.index("HiScores"), "Return")
        orca.wait(["HiScores: Solitaire dialog."], "the hi-score dialog")
        orca.wait(["1.", "abc.", "1:25.", "321."], "the hi-score list's first row")
        slow_keys(s, "Escape")
        orca.wait(["Klondike table.", "Stock."], "the table again, with the pile under the cursor")

        # The Spider dialog's choice, through the View menu.
        slow_keys(s, "alt+v", *["Down"] * VIEW_ITEMS.index("Spider"), "Return")
        orca.wait(["Spider settings dialog."], "the Spider dialog")
        slow_keys(s, "Down")
        orca.wait(["1 Type.", "selected radio button"], "the chosen suit")
        slow_keys(s, "Down")
        orca.wait(["2 Types.", "selected radio button"], "the next suit chosen")
        slow_keys(s, "Return")
        orca.wait(["Spider table."], "the Spider table")
    finally:
        if orca:
            orca.stop()
        bus.stop()


# -- Under a Wayland compositor ------------------------------------------------------------------

def start_weston(s):
    """Starts weston with its X11 backend in the scenario's display; returns (its X window, the
    environment of a Wayland client). Skips when weston cannot start."""
    if not shutil.which("weston"):
        raise Skip("weston is not installed")
    runtime = os.path.join(s.work, "runtime")
    config = os.path.join(s.work, "config")
    os.makedirs(runtime, mode=0o700)
    os.makedirs(config)
    socket = "brevanto-wayland"
    env = dict(s.env, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=config)
    log = os.path.join(s.work, "weston.log")
    s.logs.append(log)
    proc = s._spawn("weston", ["weston", "--backend=x11-backend.so", f"--socket={socket}",
                               "--width=1024", "--height=768", "--idle-time=0"], env, log)
    deadline = time.monotonic() + TIMEOUT
    window = None
    while window is None:
        if proc.poll() is not None or time.monotonic() > deadline:
            with open(log, errors="replace") as f:
                tail = "".join(f.readlines()[-8:])
            raise Skip(f"weston could not start (status {proc.poll()}): {tail}")
        if os.path.exists(os.path.join(runtime, socket)):
            found = s.xdo("search", "--class", "^Weston Compositor$", check_rc=False).split()
            window = int(found[0]) if found else None
        time.sleep(POLL)
    client = dict(s.env, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=socket, QT_QPA_PLATFORM="wayland")
    client.pop("DISPLAY", None)
    return window, client


def green_box(image, area):
    """The bounding box of the Klondike green inside area, found on a coarse grid and then to the
    pixel; None when there is none."""
    xs, ys = [], []
    for y in range(area.y, area.y + area.h, 4):
        for x in range(area.x, area.x + area.w, 4):
            if image.pixel(x, y) == GREEN:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    left, top, right, bottom = min(xs), min(ys), max(xs), max(ys)
    row, col = ys[len(ys) // 2], xs[len(xs) // 2]
    while left > 0 and image.pixel(left - 1, row) == GREEN:
        left -= 1
    while right + 1 < image.width and image.pixel(right + 1, row) == GREEN:
        right += 1
    while top > 0 and image.pixel(col, top - 1) == GREEN:
        top -= 1
    while bottom + 1 < image.height and image.pixel(col, bottom + 1) == GREEN:
        bottom += 1
    return Rect(left, top, right - left + 1, bottom - top + 1)


def scenario_wayland(s):
    """The program as a native Wayland client of weston: the first deal, the CAP and NUM panes
    following the compositor's keyboard, a drag and Exit."""
    compositor, client = start_weston(s)
    s.focus(compositor)
    screen = s.geometry(compositor)
    deal, a, b, _, _ = pick_play_deal(s)
    cols = deal["columns"]
    cmd = [s.args.program, "--seed", str(deal["seed"]), "--scores-dir", s.new_scores_dir()]
    log = os.path.join(s.work, "program-wayland.log")
    s.logs.append(log)
    s.log(f"starting under weston: {' '.join(cmd)}")
    s.program = s._spawn("brevanto", cmd, client, log)

    # The first deal, found by the table's green in weston's output.
    image = s.wait_shot("wayland-start", lambda im: (green_box(im, screen) or Rect(0, 0, 0, 0)).w >= 600,
                        "the Klondike table in weston's window")
    view = green_box(image, screen)
    lay = KlondikeLayout(view)
    s.log(f"table view {view} in weston's output {screen}")
    sx, sy = lay.stock()
    check(is_back(image, sx, sy), f"the stock shows no card back ({describe_card(image, sx, sy)})")
    col_top = lay.column(0)[1]
    for i in range(7):
        x = lay.column(i)[0]
        check(is_face(image, x, cols[i].top_y(col_top)),
              f"column {i}: no face-up top card ({describe_card(image, x, cols[i].top_y(col_top))})")

    # The status line's right half: a click on it gives the window the keyboard and plays nothing.
    strip = Rect(view.x + view.w // 2, view.y + view.h + 3, view.w // 2, 18)
    s.click(strip.x + 10, strip.y + 8)

    check_lock_panes(s, strip, "wayland-")
    image = s.shot("wayland-before-drag")

    # A drag from column a onto column b.
    ax, bx = lay.column(a)[0], lay.column(b)[0]
    moving = image.card(ax, cols[a].top_y(col_top))
    s.drag(ax + 35, cols[a].top_y(col_top) + 50, bx + 35, cols[b].top_y(col_top) + 50)
    cols[b].cards.append(cols[a].cards.pop())
    # Weston draws the pointer into its output: out of the way of the card looked at.
    s.xdo("mousemove", view.x + view.w - 20, view.y + view.h - 20)
    s.wait_shot("wayland-drag", lambda im: im.card(bx, cols[b].top_y(col_top)) == moving,
                f"{card_name(cols[b].top())} dragged onto column {b}")

    # Game, Exit: the program ends, and well.
    s.key("alt+g", "x")
    status = s.wait_exit(s.program)
    with open(log, errors="replace") as f:
        said = f.read()
    check(status == 0, f"the program ended with status {status} after Exit; its output:\n{said}")
    s.log(f"the program's output: {said.strip() or '(none)'}")


# -- A held key -------------------------------------------------------------------------------------

def spider_table_after(s, seed, answer):
    """Starts Spider, answers its first settings dialog with answer(), and returns the picture
    of the main window two seconds after the table showed, and the window's place."""
    s.program = s.start_program(seed, s.new_scores_dir(), ["--game", "spider"])
    dialog = s.wait_window(SPIDER_SETTINGS)
    s.focus(dialog)
    answer()
    s.main = s.wait_window(TITLES["Spider"])
    s.wait_shot("held-table", lambda im: s.find_view(im, OLIVE) is not None,
                "the Spider table's olive background")
    time.sleep(2)
    win = s.geometry(s.main)
    return s.shot("held-table").crop(win.x, win.y, win.w, win.h), win


def scenario_heldkey(s):
    """Return held down for a second and a half on Spider's settings dialog answers the dialog
    and nothing more: the new table is as after a short press, with no cursor, no card lifted
    and the clock standing still."""
    pressed, win = spider_table_after(s, 5, lambda: s.key("Return"))
    s.stop_program(s.program)
    held, held_win = spider_table_after(
        s, 5, lambda: s.xdo("keydown", "Return", "sleep", "1.5", "keyup", "Return"))
    check((held_win.x, held_win.y, held_win.w, held_win.h) == (win.x, win.y, win.w, win.h),
          f"the second run's window {held_win} is not where the first one's was {win}")
    check(held == pressed, "after Return held on the dialog the table is not as after a short press "
          "(the key's repeats played on it)")
    # The same key pressed anew on the table is the table's: the cursor shows.
    s.focus(s.main)
    s.key("Return")
    s.wait_shot("held-cursor", lambda im: im.crop(win.x, win.y, win.w, win.h) != held,
                "the table's answer to Return pressed on it")


# -- The display goes away ------------------------------------------------------------------------

SANITIZER_WORDS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:")


def scenario_displaygone(s):
    """The X server dies while the hi-score list is open: alone, under the Reset question, and
    after the name prompt of a won deal. The program ends at once with the status Qt gives a
    lost display, and on the sanitizer build without one word from the sanitizers."""
    folder = s.new_scores_dir()
    with open(os.path.join(folder, "Scores.dat"), "wb") as f:
        f.write(SCORE_FILE_ONE_ENTRY)
    golf_deal = os.path.join(os.path.dirname(s.args.deal), "golf_deal")
    won = next(((d, m) for d in read_golf_deals(golf_deal, 1, 200) if (m := solve_golf(d)) is not None), None)
    check(won is not None, "no Golf deal from seed 1 to 200 was won by the search")

    def the_list():
        s.start_klondike(seed=7, scores_dir=folder)
        s.menu("HiScores")
        s.wait_window("HiScores: Solitaire")

    def the_reset_question():
        the_list()
        s.focus(s.wait_window("HiScores: Solitaire"))
        s.key("Tab", "Tab", "space")  # from the list past OK to Reset
        s.wait_window("Brevanto")

    def the_list_after_the_name_prompt():
        deal, moves = won
        s.program = s.start_program(deal["seed"], s.new_scores_dir(), ["--game", "golf"])
        s.main = s.wait_window(TITLES["Golf"])
        s.focus(s.main)
        win_golf_by_clicks(s, moves)
        prompt = s.wait_window("Hi score !")
        s.focus(prompt)
        s.key("Return")
        s.wait_window("Hi Scores")

    # A sanitizer's finding ends the program with its own status, told apart from Qt's.
    suppressions = os.path.join(s.args.source, "tests", "e2e", "lsan-system.supp")
    sanitizers = {"ASAN_OPTIONS": "exitcode=86:detect_leaks=1",
                  "LSAN_OPTIONS": f"suppressions={suppressions}:print_suppressions=0",
                  "UBSAN_OPTIONS": "print_stacktrace=1"}
    for open_it in (the_list, the_reset_question, the_list_after_the_name_prompt):
        case = open_it.__name__.replace("_", " ")
        if s.display is None:
            s.start_display()
        s.env.update(sanitizers)
        open_it()
        xvfb = next(p for what, p in reversed(s.procs) if what == "Xvfb")
        s.log(f"{case}: killing Xvfb :{s.display}")
        xvfb.kill()
        xvfb.wait()
        try:
            status = s.program.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure(f"{case}: the program still runs {TIMEOUT:.0f} s after its display died")
        s.program.ended_ok = True
        with open(s.logs[-1], errors="replace") as f:
            said = f.read()
        check(not any(word in said for word in SANITIZER_WORDS),
              f"{case}: the sanitizers found a fault at the end; the program's output:\n{said}")
        check(status == 1, f"{case}: the program ended with status {status}, not Qt's 1 for a lost "
              f"display; its output:\n{said}")
        # The next case gets a display of its own.
        if s.claim:
            os.unlink(s.claim)
        s.claim = None
        s.display = None


def scenario_demo(s):
    """D in the real window plays a Golf deal the solver proves winnable (--solve) to the win
    message, the cards leaving the columns on the way, with no hi-score prompt; before D the
    table stands still."""
    seed = None
    for n in range(1, 21):
        out = subprocess.run([s.args.program, "--game", "golf", "--seed", str(n), "--solve"],
                             capture_output=True, text=True, timeout=60)
        if out.stdout.startswith("winnable"):
            seed = n
            break
    check(seed is not None, "no Golf deal from seed 1 to 20 proven winnable by --solve")
    s.log(f"seed {seed}: {out.stdout.splitlines()[0]}")
    s.program = s.start_program(seed, s.new_scores_dir(), extra=("--game", "golf"))
    s.main = s.wait_window(TITLES["Golf"])
    s.focus(s.main)
    image = s.wait_shot("start", lambda im: s.find_view(im, GOLF_BLUE) is not None,
                        "the Golf table's blue background")
    view = s.find_view(image, GOLF_BLUE)
    # The band of the seven columns: cards cover much of it as dealt.
    band = (view.x, view.y + 5, view.w, CARD_H + 6 * (CARD_H // 5))

    def blue(r, g, b):
        return (r, g, b) == GOLF_BLUE

    dealt = image.share(*band, blue)
    check(dealt < 0.8, f"the dealt columns cover only {1 - dealt:.0%} of their band")
    time.sleep(1.0)
    check(s.shot("still").crop(*band) == image.crop(*band), "the table moved before D was pressed")
    s.key("d")
    # One move every half second: some cards have left the columns after two seconds, while the
    # deal is still on.
    s.wait_shot("demo-moving", lambda im: im.crop(*band) != image.crop(*band),
                         "a card played by the demo")
    check("Brevanto" not in s.windows().values(), "the deal was over at once")
    box = s.wait_window("Brevanto", timeout=120 - 20)
    check("Hi score !" not in s.windows().values(), "the demo's win asked for a name for the hi-score list")
    cleared = s.shot("demo-won")
    check(cleared.share(*band, blue) > dealt, "the columns hold as many cards at the win as dealt")
    s.focus(box)
    s.key("n")
    s.wait_window_gone(box)
    check("Hi score !" not in s.windows().values(), "the demo's win asked for a name for the hi-score list")


# ---------------------------------------------------------------------------------------------
# The hint and the verdict

SOLVED_MOVE = re.compile(r"\d+\. (?:(stock|redeal|turn [a-z]+ \d+)|([a-z]+) ?(\d*) -> ([a-z]+) ?(\d*): (.+))$")
SOLVED_RANKS = ["A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"]


def solved_card(text):
    """A card as --solve names it ("Jc", "10h"), as a card value."""
    return SUITS.index(text[-1]) * 13 + SOLVED_RANKS.index(text[:-1])


def solve_deal(s, seed, game="klondike"):
    """What --solve proves of a game's first deal for a seed: its verdict word and the moves of
    its line, each a dict: {"kind": "stock"} ("redeal", "turn column 2" alike) or {"kind":
    "drag", "from": (place, number), "to": (place, number), "cards": [values]}, the numbers
    counted from 1 as printed."""
    out = subprocess.run([s.args.program, "--game", game, "--seed", str(seed), "--solve",
                          "--budget", "2000"], capture_output=True, text=True, timeout=60)
    lines = out.stdout.splitlines()
    check(lines and ":" in lines[0], f"--solve printed no verdict for {game} seed {seed}: {out.stderr}")
    moves = []
    for line in lines[1:]:
        m = SOLVED_MOVE.match(line)
        check(m is not None, f"--solve printed a move that reads as none: {line!r}")
        if m.group(1):
            moves.append({"kind": m.group(1)})
        else:
            moves.append({"kind": "drag", "from": (m.group(2), int(m.group(3) or 1)),
                          "to": (m.group(4), int(m.group(5) or 1)),
                          "cards": [solved_card(w) for w in m.group(6).split()]})
    return lines[0].split(":")[0], moves


def hint_seeds(s):
    """The first Klondike deals from seed 1 that --solve wins with a line starting with a column
    card's move to another column, a column card's move home and a stock turn:
    {"column": (seed, move), "home": (seed, move), "stock": (seed, move)}."""
    found = {}
    for seed in range(1, 31):
        verdict, moves = solve_deal(s, seed)
        if verdict != "winnable":
            continue
        first = moves[0]
        kind = None
        if first["kind"] == "stock":
            kind = "stock"
        elif first["from"][0] == "column":
            kind = "home" if first["to"][0] == "home" else "column"
        if kind and kind not in found:
            found[kind] = (seed, first)
            s.log(f"seed {seed}: the line starts with {first}")
        if len(found) == 3:
            return found
    raise Failure(f"no Klondike deals from seed 1 to 30 start all three kinds of line: {found}")


def is_hint_frame(r, g, b):
    """The hint's cyan frame on the target pile."""
    return r < 80 and g > 200 and b > 200


def hint_and_play(s, seed, move, kind):
    """H on a Klondike deal puts the magenta cursor on the card the solved line moves first and
    the cyan frame on the pile it goes to (none for a stock turn); Space and Space (Enter for the
    stock) play it there; V then writes into the prompt pane. The screenshots are labelled with
    kind."""
    deal = next(d for d in read_deals(s.args.deal, seed, 1) if d["seed"] == seed)
    cols = deal["columns"]
    image, view, lay = s.start_klondike(seed)
    col_top = lay.column(0)[1]

    def col_x(i):
        return lay.column(i)[0]

    def inner(im, x, y):
        # Inside the band where the cursor's and the hint's frames may lie.
        return im.crop(x + 6, y + 6, CARD_W - 12, CARD_H - 12)

    def frame_at(im, x, y, colour=is_cursor_frame):
        return im.share(x, y, 3, CARD_H, colour) > 0.8

    def hinted(im):
        sx, sy = lay.stock()
        if frame_at(im, sx, sy):
            return "stock"
        hits = [i for i in range(7) if frame_at(im, col_x(i), cols[i].top_y(col_top))]
        return hits[0] if len(hits) == 1 else None

    if move["kind"] == "stock":
        source, target = "stock", None
    else:
        source = move["from"][1] - 1
        check(cols[source].top() == move["cards"][0],
              f"--solve moves {card_name(move['cards'][0])} first, but column {source + 1} shows "
              f"{card_name(cols[source].top())} on top")
        place, n = move["to"]
        target = lay.home(n - 1) if place == "home" else (col_x(n - 1), cols[n - 1].top_y(col_top))
    check(image.share(view.x, view.y, view.w, view.h, is_cursor_frame) == 0,
          "a cursor frame shows before any key")
    pane = s.status_pane(view)
    pane_dealt = image.crop(pane.x, pane.y, pane.w, pane.h)
    s.focus(s.main)
    s.key("h")
    image = s.wait_shot(f"{kind}-hint", lambda im: hinted(im) is not None,
                        "the cursor on the hinted card after H", timeout=30)
    check(hinted(image) == source, f"the cursor stands on {hinted(image)}, not on {source}, "
                                   f"where the solved line's first move starts")
    check(image.crop(pane.x, pane.y, pane.w, pane.h) != pane_dealt,
          "the prompt pane did not change after H")
    # The cyan frame lies on the target and nowhere else: every cyan pixel of the table lies
    # within the target's card.
    cyan = image.share(view.x, view.y, view.w, view.h, is_hint_frame) * view.w * view.h
    if target is None:
        check(cyan == 0, f"a hint frame shows for a stock turn ({cyan:.0f} pixels)")
    else:
        on_target = image.share(*target, CARD_W, CARD_H, is_hint_frame) * CARD_W * CARD_H
        check(frame_at(image, *target, is_hint_frame) and frame_at(image, target[0] + CARD_W - 3,
                                                                     target[1], is_hint_frame),
              f"no hint frame on {move['to'][0]} {move['to'][1]} at {target}")
        check(round(cyan) == round(on_target),
              f"{cyan - on_target:.0f} pixels of the hint's frame lie outside its target")
    s.log(f"hint from {source if source == 'stock' else f'column {source + 1}'}, "
          f"frame on {move.get('to')}")
    before = image
    if source == "stock":
        wx, wy = lay.waste()
        waste = before.crop(wx, wy, CARD_W + 3 * STEP_ROW, CARD_H)
        s.key("Return")
        image = s.wait_shot(f"{kind}-played", lambda im: is_face(im, wx + 2 * STEP_ROW, wy)
                            and im.crop(wx, wy, CARD_W + 3 * STEP_ROW, CARD_H) != waste,
                            "three cards turned onto the waste by Enter")
    else:
        moving = inner(before, col_x(source), cols[source].top_y(col_top))
        s.key("space")
        time.sleep(0.3)
        s.key("space")
        card = cols[source].cards.pop()
        cols[source].auto_flip()
        if move["to"][0] == "home":
            landing = target
        else:
            landing = (target[0], target[1] + STEP_FACE_UP)
        image = s.wait_shot(f"{kind}-played", lambda im: inner(im, *landing) == moving,
                            f"{card_name(card[0])} on {move['to'][0]} {move['to'][1]} after Space, Space")
        check_column_top(image, cols[source], col_x(source), col_top,
                         f"column {source + 1}, the hinted card played")
    # V: the verdict shows in the prompt pane, right of the clock and the score. The clock runs
    # since the move, so only the part right of their text (and a digit's room to grow) counts.
    time.sleep(0.5)
    before_v = s.shot(f"{kind}-before-verdict")
    dark = [c for c in range(pane.x, pane.x + pane.w)
            if any(sum(before_v.pixel(c, r)) < 300 for r in range(pane.y + 2, pane.y + pane.h - 2))]
    left = (max(dark) if dark else pane.x) + 12
    prompt = Rect(left, pane.y + 2, pane.x + pane.w - left, pane.h - 4)
    check(prompt.w > 40, f"no room right of the status line's text before V (prompt {prompt})")
    check(before_v.share(prompt.x, prompt.y, prompt.w, prompt.h, lambda r, g, b: r + g + b < 300) == 0,
          "the prompt pane is not blank before V")
    s.key("v")
    s.wait_shot(f"{kind}-verdict", lambda im: im.share(prompt.x, prompt.y, prompt.w, prompt.h,
                                                        lambda r, g, b: r + g + b < 300) > 0.02,
                "text in the prompt pane after V", timeout=30)


def scenario_hint(s):
    """H on three Klondike deals the solver proves winnable, whose lines start with a column's card
    to another column, a column's card home and a stock turn: the cursor on the card to move, the hint's
    frame on the pile it goes to, the move played there by Space and Space (Enter for the stock);
    V then changes the status line's prompt pane. Each deal is a run of its own."""
    for kind, (seed, move) in sorted(hint_seeds(s).items()):
        s.log(f"{kind}: seed {seed}")
        hint_and_play(s, seed, move, kind)
        s.stop_program(s.program)


CLOCK_TEXT = re.compile(r"Time:\d+  Score:-?\d+")
VERDICTS = ("Winnable", "Thinking ...", "Not proven either way", "Lost")


def prompt_of(pane_text):
    """What the prompt pane says beside the running clock: the clock's "Time:..  Score:.."
    and the four blanks after it left out; the whole text while no clock runs."""
    clock = CLOCK_TEXT.match(pane_text)
    if not clock:
        return pane_text
    rest = pane_text[clock.end():]
    return rest[4:] if rest.startswith("    ") else rest


def read_verdict(s, bus, game, expected, what, timeout=30):
    """Polls the accessibility bus until the prompt pane (beside the clock) and the table's
    description read expected; expected is (prompt, description). Returns the pane's text."""
    deadline = time.monotonic() + timeout
    seen = []
    while True:
        tree = bus.tree()
        table = table_of(tree, game)
        if table is not None:
            bar = check_frame_and_status(tree, game)
            pane = bar["children"][0]["name"] if bar["children"] else ""
            got = (prompt_of(pane), table["description"])
            if not seen or seen[-1] != got:
                seen.append(got)
            if got == expected:
                s.log(f"{game}: {what}: read, in turn, {seen}")
                return pane
        if time.monotonic() > deadline:
            raise Failure(f"{game}: {what}: the prompt pane and the table's description did not "
                          f"read {expected} within {timeout} s; they read, in turn: {seen}")
        s.check_running()
        time.sleep(0.1)


def golf_lost(columns, stock, top, budget):
    """True when no play wins a Golf position, False when one does, None when the search takes
    more than budget positions. columns bottom first; stock's last card turns next; top is the
    waste's top card. A position is its stock's size, its columns' heights and the waste's top."""
    lost = set()
    visited = [0]

    def wins(top):
        if not stock and not any(columns):
            return True
        key = (len(stock), tuple(map(len, columns)), top)
        if key in lost:
            return False
        visited[0] += 1
        if visited[0] > budget:
            raise OverflowError
        for column in columns:
            if top % 13 != 12 and column and abs(column[-1] % 13 - top % 13) == 1:
                card = column.pop()
                won = wins(card)
                column.append(card)
                if won:
                    return True
        if stock:
            card = stock.pop()
            won = wins(card)
            stock.append(card)
            if won:
                return True
        lost.add(key)
        return False

    try:
        return not wins(top)
    except OverflowError:
        return None


def golf_losing_move(s):
    """A Golf deal that --solve wins, and the first place along its line where turning the stock
    in place of the line's play loses the deal, proven by an exhaustive search of its own:
    (seed, the line's plays before it, each a column index or -1 for the stock, and the card then
    on top of the waste)."""
    program = os.path.join(os.path.dirname(s.args.deal), "golf_deal")
    if not os.path.exists(program):
        raise Skip(f"no golf_deal program at {program}")
    for deal in read_golf_deals(program, 1, 20):
        verdict, line = solve_deal(s, deal["seed"], "golf")
        if verdict != "winnable":
            continue
        plays = [-1 if m["kind"] == "stock" else m["from"][1] - 1 for m in line]
        columns, stock, top = [list(c) for c in deal["columns"]], list(deal["stock"]), deal["waste"][-1]
        for k, play in enumerate(plays):
            if play >= 0 and stock and golf_lost([list(c) for c in columns], stock[:-1], stock[-1], 5000):
                return deal["seed"], plays[:k], top
            top = stock.pop() if play < 0 else columns[play].pop()
    raise Failure("no Golf deal from seed 1 to 20 has a losing stock turn along its solved line")


def scenario_verdict(s):
    """What V says, read on the real accessibility bus as a screen reader reads it: on a Klondike
    deal the solver wins, the prompt pane and the table's description read "Winnable" once the
    search ends, and H names the line's first move beside it. On a Golf deal: V, the solved
    line's plays still "Winnable", then a stock turn that loses (proven by a search of the
    scenario's own) reads "Lost" with the lost-move message, Ctrl+Z brings "Winnable" back and V
    again empties the prompt pane and gives the table its description as dealt."""
    seed, move = hint_seeds(s)["column"]
    golf_seed, plays, top = golf_losing_move(s)
    s.log(f"Golf seed {golf_seed}: {len(plays)} plays of the line, then a stock turn loses")
    bus = AccessibilityBus(s)
    try:
        s.program = s.start_program(seed, s.new_scores_dir())
        s.main = s.wait_window(TITLES["Klondike"])
        s.focus(s.main)
        tree, table = wait_table(s, bus, "Klondike")
        check(table["description"] not in VERDICTS,
              f"Klondike: the table reads {table['description']!r} before V")
        s.key("v")
        read_verdict(s, bus, "Klondike", ("Winnable", "Winnable"), "V on the dealt table")
        words = (f"Hint: {spoken_card(move['cards'][0])} from column {move['from'][1]} "
                 f"to {move['to'][0]} {move['to'][1]}")
        s.key("h")
        read_verdict(s, bus, "Klondike", (f"{words}    Winnable", "Winnable"), "H with V on")
        s.stop_program(s.program)

        s.program = s.start_program(golf_seed, s.new_scores_dir(), ["--game", "golf"])
        s.main = s.wait_window(TITLES["Golf"])
        s.focus(s.main)
        tree, table = wait_table(s, bus, "Golf")
        dealt = table["description"]
        check(dealt not in VERDICTS, f"Golf: the table reads {dealt!r} before V")
        s.key("v")
        read_verdict(s, bus, "Golf", ("Winnable", "Winnable"), "V on the dealt table")
        stock = win_golf_by_clicks(s, plays)
        # The last play has reached the table, and its position's verdict shows: the stock turn
        # is made from a position known to be winnable.
        waste = f"{spoken_card(top)}, {len(plays) + 1} cards"
        wait_table(s, bus, "Golf", lambda t: piles(t)["Waste"]["description"] == waste,
                   f"the waste reading {waste!r}")
        read_verdict(s, bus, "Golf", ("Winnable", "Winnable"), f"{len(plays)} plays of the line")
        s.click(*stock)
        read_verdict(s, bus, "Golf", ("That move lost the deal: Ctrl+Z takes it back    Lost", "Lost"),
                     "the losing move")
        s.focus(s.main)
        s.key("ctrl+z")
        read_verdict(s, bus, "Golf", ("Winnable", "Winnable"), "Ctrl+Z after the losing move",
                     timeout=TIMEOUT)
        s.key("v")
        pane = read_verdict(s, bus, "Golf", ("", dealt), "V off")
        check(CLOCK_TEXT.fullmatch(pane), f"Golf: with V off the prompt pane reads {pane!r}")
        s.stop_program(s.program)
    finally:
        bus.stop()


SCENARIOS = {"start": scenario_start, "play": scenario_play, "clock": scenario_clock,
             "menus": scenario_menus, "scores": scenario_scores, "files": scenario_files,
             "cruel": scenario_cruel, "spider": scenario_spider,
             "freecell": scenario_freecell, "keys": scenario_keys,
             "package": scenario_package,
             "lockkeys": scenario_lockkeys, "minsize": scenario_minsize,
             "nodocument": scenario_nodocument,
             "chaos": scenario_chaos,
             "stats": scenario_stats,
             "atspi": scenario_atspi,
             "orca": scenario_orca,
             "wayland": scenario_wayland,
             "heldkey": scenario_heldkey,
             "displaygone": scenario_displaygone,
             "demo": scenario_demo,
             "hint": scenario_hint,
             "verdict": scenario_verdict,
             }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--deal", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--failures", required=True)
    parser.add_argument("--golf-deal", help="the golf_deal program (the package scenario)")
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()

    session = Session(args.scenario, args)
    failed = True
    try:
        session.start_display()
        SCENARIOS[args.scenario](session)
        failed = False
        print(f"[{args.scenario}] passed")
        return 0
    except Skip as skip:
        failed = False
        print(f"[{args.scenario}] SKIPPED: {skip}")
        return SKIP
    except Failure as fault:
        print(f"[{args.scenario}] FAILED: {fault}")
        return 1
    except Exception:
        traceback.print_exc()
        print(f"[{args.scenario}] FAILED: the harness met an error")
        return 1
    finally:
        session.finish(failed)


if __name__ == "__main__":
    sys.exit(main())
