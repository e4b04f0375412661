#!/usr/bin/python3
"""atspi_client.py PID LANGUAGE [drawn]: the running program PID, seen and used through AT-SPI as a
screen reader or switch access uses it, in LANGUAGE (English, Spanish or French), the language it
was started in. With "drawn", also that the places the tree gives are where the controls are drawn
on the screen, as a screen magnifier relies on at any scale. Checks the 20 swatches' names, the picture's name, the named controls; presses a
swatch and the Random button through their press actions and sees the colour and the page change
and the changes announced. In English, also opens Help and About from the keyboard and closes
them with Escape, and checks their roles. Prints what it checked; exits non-zero at the first failure.

Debian's own python3: the AT-SPI client library comes as its package (gir1.2-atspi-2.0)."""

import re
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# What the program names in each language: the page label, the picture (page number, then the
# caption), the colour circle with the colour it starts with, the page buttons, the first swatch.
LANGUAGES = {
    "English": {
        "page_label": r"Page (\d+) of 100",
        "picture": r"Page (\d+): (.+)",
        "circle": "Current colour: white",
        "previous": "Previous page",
        "next": "Next page",
        "random": "Random",
        "first_swatch": "Red",
    },
    "Spanish": {
        "page_label": r"Página (\d+) de 100",
        "picture": r"Página (\d+): (.+)",
        "circle": "Color actual: blanco",
        "previous": "Página anterior",
        "next": "Página siguiente",
        "random": "Azar",
        "first_swatch": "Rojo",
    },
    "French": {
        "page_label": r"Page (\d+) de 100",
        "picture": r"Page (\d+) : (.+)",
        "circle": "Couleur actuelle : blanc",
        "previous": "Page précédente",
        "next": "Page suivante",
        "random": "Aléatoire",
        "first_swatch": "Rouge",
    },
}

TIMEOUT_S = 30


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def wait_for(condition, what, timeout=TIMEOUT_S):
    """Polls CONDITION, letting AT-SPI's events arrive in between, until it holds."""
    context = GLib.MainContext.default()
    end = time.monotonic() + timeout
    while True:
        while context.iteration(False):
            pass
        result = condition()
        if result:
            return result
        if time.monotonic() > end:
            raise Failure(f"timed out waiting until {what}")
        time.sleep(0.05)


def fresh(node, getter):
    """A property as the program has it now, not as the client library cached it."""
    node.clear_cache()
    return getter(node)


def name(node):
    return fresh(node, Atspi.Accessible.get_name)


def description(node):
    return fresh(node, Atspi.Accessible.get_description)


def find_application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def descendants(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def extents(node):
    return node.get_extents(Atspi.CoordType.SCREEN)


def screen_colour(x, y):
    """The colour of one pixel of the screen, as hex digits."""
    return subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8",
                           "-format", "%[hex:u.p{0,0}]", "info:"],
                          capture_output=True, text=True, check=True).stdout.strip()


def check_drawn(picture, swatches, circle):
    """The swatches and the circle are drawn where the tree places them, and their sizes keep the
    design's proportions with the picture's."""
    frame = extents(picture)
    scale = frame.width / 800
    check(abs(frame.height / 600 - scale) < 0.01, f"the picture is {frame.width}x{frame.height}")
    for node, colour in ((swatches[0], "FF0000"), (swatches[-1], "888888"), (circle, None)):
        box = extents(node)
        if node is not circle:
            check(abs(box.width / 64 - scale) < 0.05 and abs(box.height / 32 - scale) < 0.05,
                  f"{name(node)!r} is {box.width}x{box.height} beside a picture at scale {scale:.2f}")
        drawn = screen_colour(box.x + box.width // 2, box.y + box.height // 2)
        # The circle starts white.
        expected = colour or "FFFFFF"
        check(drawn == expected, f"at the middle of {name(node)!r} the screen shows {drawn}")
    print(f"drawn where the tree says, at scale {scale:.2f}")


def press(node):
    # The call's newer name is not in Debian 12's libatspi yet.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        actions = [Atspi.Action.get_action_name(node, i)
                   for i in range(Atspi.Action.get_n_actions(node))]
    check("Press" in actions, f"{node.get_role_name()} {node.get_name()!r} offers no press")
    check(Atspi.Action.do_action(node, actions.index("Press")),
          f"the press on {node.get_name()!r} was refused")


def the_one(nodes, what):
    nodes = list(nodes)
    check(len(nodes) == 1, f"{len(nodes)} {what}, not one")
    return nodes[0]


def showing_dialog(app, title):
    """The program's dialog window of that title, while it is on the screen."""
    for i in range(fresh(app, Atspi.Accessible.get_child_count)):
        child = app.get_child_at_index(i)
        if child is not None and child.get_role() == Atspi.Role.DIALOG and name(child) == title \
                and child.get_state_set().contains(Atspi.StateType.SHOWING):
            return child
    return None


def keys(*names):
    subprocess.run(["xdotool", "key", *names], check=True)


def check_other_windows(app, pid):
    """Help and About, opened and closed from the keyboard, are dialogs named by their titles;
    Help's topics and link are buttons, About's lines texts a screen reader reads, and neither
    lists a nameless decoration."""
    book = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name",
                           "^VUX Coloring Book$"], capture_output=True, text=True).stdout.split()
    check(book, "the colouring window is not on the screen")
    subprocess.run(["xdotool", "windowfocus", "--sync", book[0]], check=True)

    keys("ctrl+h")
    help_window = wait_for(lambda: showing_dialog(app, "Help"), "Help opens as a dialog")
    nodes = list(descendants(help_window))
    buttons = {name(n) for n in nodes if n.get_role() == Atspi.Role.PUSH_BUTTON}
    topics = {"General Information", "System Requirements", "What's new in this version?",
              "Frequently Asked Questions", "Support", "Use and Distribution", "Other Titles"}
    check(topics | {"VUX Coloring Book user guide"} <= buttons,
          f"Help's topics and link are not all buttons: {sorted(buttons)}")
    check(not [n for n in nodes if n.get_role() == Atspi.Role.LABEL and name(n) in topics],
          "a topic is still a label")
    keys("Escape")
    wait_for(lambda: not showing_dialog(app, "Help"), "Escape closes Help")
    print("Help: a dialog, its topics and link buttons; Escape closed it")

    # F10 opens File; Right goes on to Help, whose first item is About.
    keys("F10")
    keys("Right")
    keys("Return")
    about = wait_for(lambda: showing_dialog(app, "About"), "F10, Right, Return open About")
    children = [about.get_child_at_index(i) for i in range(about.get_child_count())]
    lines = [name(c) for c in children if c.get_role() == Atspi.Role.LABEL]
    check(len(lines) == 4 and all(lines) and lines[0].startswith("v"),
          f"About's lines read {lines}")
    nameless = [c.get_role_name() for c in children if not name(c)]
    check(not nameless, f"About lists nameless children: {nameless}")
    keys("Escape")
    wait_for(lambda: not showing_dialog(app, "About"), "Escape closes About")
    print(f"About: a dialog whose lines read {lines}; Escape closed it")


def main(pid, language, drawn=False):
    texts = LANGUAGES[language]
    app = wait_for(lambda: find_application(pid), "the program is on the accessibility bus")
    window = wait_for(
        lambda: next((c for c in descendants(app) if c.get_role() == Atspi.Role.FRAME
                      and name(c) == "VUX Coloring Book"), None),
        "the colouring window is on the accessibility bus")

    # Names and descriptions change through events: listened to from the start.
    changes = []

    def heard(event):
        changes.append((event.type, event.source.get_role()))

    listener = Atspi.EventListener.new(heard)
    listener.register("object:property-change")

    nodes = list(descendants(window))
    by_role = lambda role: [n for n in nodes if n.get_role() == role]  # noqa: E731
    buttons = by_role(Atspi.Role.PUSH_BUTTON)
    labels = by_role(Atspi.Role.LABEL)

    picture_pattern = re.compile(texts["picture"])
    picture = the_one((n for n in by_role(Atspi.Role.IMAGE) if picture_pattern.fullmatch(name(n))),
                      "pictures named as a page")
    page, caption = picture_pattern.fullmatch(name(picture)).groups()
    check(page == "1", f"the program opens on page {page}")
    # The caption reads itself aloud when pressed: a button.
    the_one((n for n in buttons if name(n) == caption), f"captions reading {caption!r}")
    print(f"{language}: the picture is {name(picture)!r}")
    page_label = the_one((n for n in labels if re.fullmatch(texts["page_label"], name(n))),
                         "page labels")
    check(re.fullmatch(texts["page_label"], name(page_label)).group(1) == "1",
          f"the page label reads {name(page_label)!r}")

    # The swatches: the column of buttons beside the picture, as far down as the picture goes.
    frame = extents(picture)
    swatches = sorted((b for b in buttons if extents(b).x >= frame.x + frame.width
                       and extents(b).y < frame.y + frame.height), key=lambda b: extents(b).y)
    swatch_names = [name(s) for s in swatches]
    check(len(swatches) == 20, f"{len(swatches)} swatches: {swatch_names}")
    check(all(swatch_names) and len(set(swatch_names)) == 20,
          f"the swatch names are not 20 distinct names: {swatch_names}")
    check(swatch_names[0] == texts["first_swatch"], f"the top swatch is {swatch_names[0]!r}")
    print(f"{language}: the swatches are {', '.join(swatch_names)}")

    # The circle is named with the colour it shows: white at the start.
    circle = the_one((b for b in buttons if name(b) == texts["circle"]), "colour circles")
    if drawn:
        check_drawn(picture, swatches, circle)
    for control in ("previous", "next", "random"):
        the_one((b for b in buttons if name(b) == texts[control]), f"{texts[control]!r} buttons")
    random_button = next(b for b in buttons if name(b) == texts["random"])

    # A swatch pressed through AT-SPI selects its colour: the circle says so. Until the program
    # hears of the listener the change goes untold: the next swatch is pressed then, a few times
    # at most.
    told = lambda: any(t.startswith("object:property-change:accessible-name")  # noqa: E731
                       for t, _ in changes)
    for swatch in swatches[:5]:
        press(swatch)
        wait_for(lambda: name(circle).endswith(name(swatch).lower()),
                 f"the circle shows {name(swatch)!r} (it is named {name(circle)!r})")
        print(f"{language}: pressed {name(swatch)!r}; the circle shows it")
        try:
            wait_for(told, "the change is told", timeout=2)
            break
        except Failure:
            pass
    check(told(), "no change of the circle's colour was told")

    # Random, pressed through AT-SPI, turns the page: the picture and the page label are named
    # after the new page, and both changes are told.
    changes.clear()
    press(random_button)
    new_page = wait_for(lambda: (m := picture_pattern.fullmatch(name(picture))) and m.group(1) != "1"
                        and m.group(1), "the picture is named after another page")
    wait_for(lambda: re.fullmatch(texts["page_label"], name(page_label)).group(1) == new_page,
             f"the page label reads page {new_page} (it reads {name(page_label)!r})")
    for role, what in ((Atspi.Role.IMAGE, "picture"), (Atspi.Role.LABEL, "page label")):
        wait_for(lambda: ("object:property-change:accessible-name", role) in changes,
                 f"the {what}'s new name is told")
    print(f"{language}: pressed {name(random_button)!r}; now {name(picture)!r}, told")
    listener.deregister("object:property-change")

    # The other windows are the same in every language.
    if language == "English":
        check_other_windows(app, pid)


if __name__ == "__main__":
    try:
        main(int(sys.argv[1]), sys.argv[2], sys.argv[3:] == ["drawn"])
    except Failure as failure:
        print(f"FAIL ({sys.argv[2]}): {failure}")
        sys.exit(1)
