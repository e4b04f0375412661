#!/usr/bin/python3
"""atspi_scan.py PID step|auto [LIMIT]: the running program PID, started in English with switch
scanning of that kind, played as a child who uses switches plays it, following the scan through
AT-SPI as switch-access software and screen readers follow it: choose Red, then fill the cat's
belly on page 1 (area 17 of 22, around the picture's point 250,425).

Step scanning (two switches): Tab moves to the next stop, Space selects the one that leads to what
the child wants. Auto scanning (one switch): the scan moves by itself, and Space alone selects.
Each stop must take the focus as an object of its own, named; the child presses Space on a stop
that holds the goal (the goal itself, or a group that contains it in the tree), never on a way
back out, and Tab otherwise.

Checks that the groups of controls hold them in the tree (Red in "Row 1" in "Colours", Lighter in
"Shades", the page buttons in "Pages"), that the belly is filled red on the screen and named so,
in at most LIMIT presses (default 16; linear Tab takes 42), that only the stop the scan is on has
the focus (not a group around it), and that the picture's areas lie on the screen where the
picture shows them. Prints
the stops it passed; exits non-zero at the first failure.

Debian's own python3, with the AT-SPI client library (gir1.2-atspi-2.0)."""

import re
import subprocess
import sys
import time

from atspi_client import Failure, check, descendants, extents, find_application, name, \
    screen_colour, wait_for
from gi.repository import Atspi, GLib

TARGET_AREA, AREAS, TARGET_POINT = 17, 22, (250, 425)
AREA_NAME = re.compile(r"Area (\d+) of (\d+), ")
# A way back out of a group: never what the child wants.
BACK = "Back"
# A press this soon after the last is ignored by the program's rule; the child presses no faster.
PRESS_GAP_S = 0.4
TIMEOUT_S = 30


def state(node, kind):
    node.clear_cache()
    return node.get_state_set().contains(kind)


def ancestors(node):
    # Asked afresh: a control's group is its parent only while scanning.
    node.clear_cache()
    up = node.get_parent()
    while up is not None and up.get_role() != Atspi.Role.APPLICATION:
        yield up
        up.clear_cache()
        up = up.get_parent()


def contains(box, x, y):
    return box.x <= x < box.x + box.width and box.y <= y < box.y + box.height


class Scan:
    def __init__(self, pid, kind, limit):
        self.kind, self.limit = kind, limit
        self.presses, self.passed, self.last_press, self.last_heard = 0, [], 0.0, 0.0
        self.focused, self.moves, self.told = None, 0, []
        app = wait_for(lambda: find_application(pid), "the program is on the accessibility bus")
        self.window = wait_for(
            lambda: next((c for c in descendants(app) if c.get_role() == Atspi.Role.FRAME
                          and name(c) == "VUX Coloring Book"), None),
            "the colouring window is on the accessibility bus")
        # Listened to from the start: the program tells what it was asked for.
        self.listener = Atspi.EventListener.new(self.heard)
        self.listener.register("object:state-changed:focused")
        nodes = list(descendants(self.window))
        self.picture = next(n for n in nodes if n.get_role() == Atspi.Role.IMAGE
                            and re.fullmatch(r"Page 1: .+", name(n)))
        self.red = next(n for n in nodes
                        if n.get_role() == Atspi.Role.PUSH_BUTTON and name(n) == "Red")
        self.circle = next(n for n in nodes if name(n).startswith("Current colour: "))
        frame = extents(self.picture)
        scale = frame.width / 800
        self.point = (frame.x + round((TARGET_POINT[0] + 0.5) * scale),
                      frame.y + round((TARGET_POINT[1] + 0.5) * scale))

    def heard(self, event):
        if event.detail1:
            self.last_heard = time.monotonic()
            self.focused = event.source
            self.moves += 1
            self.told.append(event.source)

    def pump(self):
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def focused_in_tree(self):
        """The stop that has the focus, looked for in the tree: for a focus told before the
        program heard of the listener."""
        for node in descendants(self.window):
            if state(node, Atspi.StateType.FOCUSED):
                return node
        return None

    def next_focus(self, moves, timeout=TIMEOUT_S):
        """The focus once it has moved past `moves` moves heard."""
        end = time.monotonic() + timeout
        looked = time.monotonic()
        while True:
            self.pump()
            if self.moves > moves:
                return self.focused
            if time.monotonic() - looked > 1:
                looked = time.monotonic()
                found = self.focused_in_tree()
                if found is not None and found != self.focused:
                    self.focused = found
                    self.moves += 1
                    return found
            if time.monotonic() > end:
                raise Failure(f"the focus did not move within {timeout} s after "
                              f"{', '.join(self.passed[-5:]) or 'the start'}")
            time.sleep(0.02)

    def leads_to(self, stop, goal):
        """Whether selecting `stop` brings the child nearer `goal`."""
        if stop == goal:
            return True
        if name(stop) == BACK:
            # Out of a group the goal is not in: a press that came late, under load, chose the
            # stop after the one meant, and a child leaves it as the scan offers.
            return not any(up == stop.get_parent() for up in ancestors(goal))
        return any(up == stop for up in ancestors(goal))

    def press(self, key):
        # Counted from the focus the last press led to, not from that press: Qt's bridge may hold
        # a key back until the accessibility bus answers, so a key sent in time may arrive late,
        # and the program has taken the last press by the time its focus is told.
        wait = max(self.last_press, self.last_heard) + PRESS_GAP_S - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        self.presses += 1
        self.last_press = time.monotonic()
        subprocess.run(["xdotool", "key", key], check=True)

    def reach(self, goal, done):
        """Presses until `done` holds, selecting what leads to `goal`, from the stop the scan is
        on (the first Tab starts a step scan)."""
        moves = self.moves
        if self.focused is None:
            if self.kind == "step":
                self.press("Tab")
            stop = self.next_focus(moves)
        else:
            stop = self.focused
        while True:
            check(self.presses <= self.limit,
                  f"{self.presses} presses, more than {self.limit}: {', '.join(self.passed)}")
            self.passed.append(name(stop) or stop.get_role_name())
            self.check_focus_alone(stop)
            moves = self.moves
            if self.leads_to(stop, goal):
                self.press("space")
                self.passed[-1] += " (selected)"
                # A choice, a group entered or a fill moves the scan on: where it goes next is
                # where the child goes on from.
                try:
                    wait_for(lambda: self.moved(moves), "the scan moved on")
                except Failure:
                    raise Failure(f"the scan did not move on from {self.passed[-1]}; the focus went "
                                  f"to {', '.join(name(n) for n in self.told)}")
                if done():
                    return
                stop = self.focused
            else:
                if self.kind == "step":
                    self.press("Tab")
                stop = self.next_focus(moves)

    def moved(self, moves):
        self.pump()
        return self.moves > moves

    def check_focus_alone(self, stop):
        check(state(stop, Atspi.StateType.FOCUSED), f"{name(stop)!r} has the focus but says not")
        for up in ancestors(stop):
            if up.get_role() in (Atspi.Role.FRAME, Atspi.Role.DIALOG, Atspi.Role.WINDOW):
                break
            check(not state(up, Atspi.StateType.FOCUSED),
                  f"{name(up)!r} around {name(stop)!r} has the focus too")

    def belly(self):
        def find():
            for node in descendants(self.picture):
                m = AREA_NAME.match(name(node))
                if m and int(m.group(1)) == TARGET_AREA:
                    check(int(m.group(2)) == AREAS, f"page 1 has {m.group(2)} areas")
                    return node
            return None
        return wait_for(find, f"area {TARGET_AREA} is a part of the picture")

    def check_groups(self):
        """The groups of controls hold them, as the picture holds its groups and areas."""
        nodes = list(descendants(self.window))
        for control, groups in (("Red", ["Row 1", "Colours"]), ("Lighter", ["Shades"]),
                                ("Next page", ["Pages"])):
            node = next(n for n in nodes if name(n) == control)
            wait_for(lambda: [name(up) for up in ancestors(node)][:len(groups)] == groups,
                     f"{control} lies in {' in '.join(groups)}")

    def run(self):
        subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^VUX Coloring Book$",
                        "windowfocus", "--sync"], check=True, capture_output=True)
        self.reach(self.red, lambda: name(self.circle) == "Current colour: red")
        check(self.presses <= self.limit, f"{self.presses} presses to choose Red")
        print(f"{self.kind}: Red chosen after {self.presses} presses: {', '.join(self.passed)}")
        belly = self.belly()
        check(contains(extents(belly), *self.point),
              f"area {TARGET_AREA} lies at {extents(belly)}, not over the belly at {self.point}")
        self.passed = []
        self.reach(belly, lambda: re.match(rf"Area {TARGET_AREA} of {AREAS}, red\b", name(belly)))
        wait_for(lambda: screen_colour(*self.point) == "FF0000", "the belly is red on the screen")
        print(f"{self.kind}: the belly filled red after {self.presses} presses in all: "
              f"{', '.join(self.passed)}")
        # Looked at last: a walk of the tree takes long enough under the sanitizers for an auto
        # scan to move on unheard while it lasts.
        self.check_groups()
        self.listener.deregister("object:state-changed:focused")


if __name__ == "__main__":
    try:
        Scan(int(sys.argv[1]), sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 16).run()
    except Failure as failure:
        print(f"FAIL ({sys.argv[2]}): {failure}")
        sys.exit(1)
