#!/usr/bin/python3
"""End-to-end run of the main window's place on a 1024x768 screen under openbox.

Three starts: the first with no saved place, then one with a saved size larger than the screen (1920x1080 at
1000,600) and one with a saved size under the window's smallest at a place off the screen (800x500 at
1500,100). At each start the window with its frame, the client's place and size read from the X server and
the frame's size from _NET_FRAME_EXTENTS, comes to lie inside the screen. After File > Exit the size and place
the window saved lie inside the screen too, with the same frame around them.
"""

import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

from harness import DEADLINE, TITLE, Driver, Failure, log, main

SCREEN = (1024, 768)
TWIPS_PER_PIXEL = 15


class Run(Driver):
    name = "window-place"
    tools = ("openbox", "xprop", "xwininfo")
    window_manager = True
    screen = f"{SCREEN[0]}x{SCREEN[1]}"

    def frame_document(self):
        return os.path.join(self.program_folder, "Settings_frmFrame.xml")

    def keep_place_at_exit(self):
        """The information page's option that makes the window save its place at exit."""
        with open(os.path.join(self.program_folder, "Settings_ucAppInfo.xml"), "w") as stream:
            stream.write('<?xml version="1.0"?>\n<Sections><Section name="Settings"><SaveMainWndPos>1'
                         '</SaveMainWndPos></Section></Sections>\n')

    def x(self, *args):
        done = subprocess.run(list(args), env=self.env, check=True, timeout=DEADLINE, capture_output=True, text=True)
        return done.stdout

    def main_window(self):
        """The X window of the program's main window: its visible window of normal type with the title."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.session.program.pid),
                                "--name", f"^{TITLE}$"], env=self.env, timeout=DEADLINE, capture_output=True,
                               text=True).stdout.split()
        for window in found:
            kind = self.x("xprop", "-id", window, "_NET_WM_WINDOW_TYPE")
            if "_NET_WM_WINDOW_TYPE_NORMAL" in kind:
                return window
        return None

    def extents(self, window):
        """Left, right, top and bottom of the window manager's frame; None before the frame is there."""
        text = self.x("xprop", "-id", window, "_NET_FRAME_EXTENTS")
        if "=" not in text:
            return None
        return tuple(int(part) for part in text.split("=", 1)[1].split(","))

    def outer(self, window):
        """The window with its frame as (x, y, width, height), or None while there is no frame."""
        frame = self.extents(window)
        if frame is None:
            return None
        info = {}
        for line in self.x("xwininfo", "-id", window).splitlines():
            if ":" in line:
                key, value = line.split(":", 1)
                info[key.strip()] = value.strip()
        left, right, top, bottom = frame
        return (int(info["Absolute upper-left X"]) - left, int(info["Absolute upper-left Y"]) - top,
                int(info["Width"]) + left + right, int(info["Height"]) + top + bottom)

    @staticmethod
    def inside(box):
        x, y, width, height = box
        return x >= 0 and y >= 0 and x + width <= SCREEN[0] and y + height <= SCREEN[1]

    def start_and_check(self, program, what):
        """Starts the program and waits for its framed window to settle inside the screen (two readings alike);
        gives the frame's extents."""
        self.start(program)
        window = self.wait_until("the main window on the X server", self.main_window)
        readings = []

        def settled():
            box = self.outer(window)
            readings.append(box)
            return box if box and self.inside(box) and len(readings) > 1 and readings[-2] == box else None

        try:
            box = self.wait_until(f"the framed window to lie inside the {self.screen} screen", settled)
        except Failure:
            raise Failure(f"{what}: the window with its frame stands at {readings[-1] if readings else None}, "
                          f"outside the {self.screen} screen")
        log(f"{what}: the window with its frame stands at {box}, inside the screen")
        return self.extents(window)

    def check_saved(self, frame, what):
        """The place and size saved at exit, with the frame around them, lie inside the screen."""
        values = {}
        for section in ElementTree.parse(self.frame_document()).getroot().iter("Section"):
            for key in section:
                values[(section.get("name"), key.tag)] = key.text
        try:
            left, top, width, height = (round(float(values[key]) / TWIPS_PER_PIXEL) for key in
                                        (("Pos", "Left"), ("Pos", "Top"), ("Size", "Width"), ("Size", "Height")))
        except KeyError as missing:
            raise Failure(f"{what}: the window saved no {missing} at exit")
        # The saved place is the frame's corner, the saved size the client's.
        box = (left, top, width + frame[0] + frame[1], height + frame[2] + frame[3])
        if not self.inside(box):
            raise Failure(f"{what}: the window saved {left},{top} {width}x{height}, which with its frame "
                          f"{frame} stands at {box}, outside the {self.screen} screen")
        log(f"{what}: saved {left},{top} {width}x{height}, inside the screen with its frame")

    def save_place(self, left, top, width, height):
        """The window's saved place and size, written into the document the last exit left."""
        tree = ElementTree.parse(self.frame_document())
        root = tree.getroot()
        wanted = {("Pos", "Left"): left, ("Pos", "Top"): top, ("Size", "Width"): width, ("Size", "Height"): height}
        for (section_name, key), pixels in wanted.items():
            section = next((s for s in root.iter("Section") if s.get("name") == section_name), None)
            if section is None:
                section = ElementTree.SubElement(root, "Section", name=section_name)
            element = section.find(key)
            if element is None:
                element = ElementTree.SubElement(section, key)
            element.text = str(pixels * TWIPS_PER_PIXEL)
        tree.write(self.frame_document(), encoding="utf-8", xml_declaration=True)

    def execute(self):
        program = self.copy_program()
        self.keep_place_at_exit()
        self.env = self.environment()
        self.start_session()

        what = "a first start with no saved place"
        if os.path.exists(self.frame_document()):
            raise Failure("the program folder already holds the window's settings")
        frame = self.start_and_check(program, what)
        self.exit_through_menu()
        self.check_saved(frame, what)

        for left, top, width, height in ((1000, 600, 1920, 1080), (1500, 100, 800, 500)):
            what = f"a saved {width}x{height} at {left},{top}"
            self.save_place(left, top, width, height)
            frame = self.start_and_check(program, what)
            self.exit_through_menu()
            self.check_saved(frame, what)
        self.check_no_error_logs()


if __name__ == "__main__":
    sys.exit(main(Run, __doc__))
