#!/usr/bin/python3
"""End-to-end run of the real program in a private X server.

Copies the program with its libraries to a temporary program folder, gives it a temporary home with a
generated folder of MP3 files, chooses that folder in the folder tree with the mouse, ticks the box that
keeps the window's place, takes a screenshot, and works on one file in the tag editor page: clicks its row,
types a new title, saves, checks through the tag library that only the file's last 128 bytes changed, takes a
screenshot of the page with its list and panel, removes the tag after the page's question and checks that the
file is its audio bytes exactly. It leaves through File > Exit and checks the settings documents and that no
other MP3 file changed. A second start must come back at the kept folder and place, and end through
the information page's Exit button with the same checks. On the way it plays a generated MP3 on the player
page through mpv with its audio output off, sees the position move, takes a screenshot and stops.

The program is observed through the accessibility tree (AT-SPI on a private session bus) and driven with
real X input events (xdotool), as a user would. Nothing outside the temporary folder is touched.
"""

import hashlib
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

from harness import BUTTONS, DEADLINE, TITLE, TREE_ITEMS, Driver, Failure, fingerprint, log, main, wait_for

FOLDER_NAME = "Music Library"
EDITOR_NODE = "ID3v1x Tag Editor"
EDITED_FILE = "01 - Harbour Lights.mp3"
EDITED_ROW = "01 - Harbour Lights"  # the list shows names without their extension
NEW_TITLE = "Northern Lights"
SONG_SECONDS = 10  # the length of the song the player page plays
# The time cells' characters, rows of 7 dots from the top, "X" lit.
GLYPH_ROWS = {
    "0": (".XXXX..", "X....X.", "X....X.", "X....X.", "X....X.", "X....X.", "X....X.", "X....X.", ".XXXX.."),
    "1": ("...X...", ".XXX...", "...X...", "...X...", "...X...", "...X...", "...X...", "...X...", "XXXXXX."),
    "2": (".XXXX..", "X....X.", "X....X.", "....X..", "...X...", "..X....", ".X.....", "X....X.", "XXXXXX."),
    "3": (".XXXX..", "X....X.", ".....X.", ".....X.", "...XX..", ".....X.", ".....X.", "X....X.", ".XXXX.."),
    "4": ("....X..", "...X...", "..X....", ".X..X..", "X...X..", "XXXXXX.", "....X..", "....X..", "....X.."),
    "5": ("XXXXXX.", "X......", "X......", "X.XXX..", "XX...X.", ".....X.", ".....X.", "X....X.", ".XXXX.."),
    "6": ("...XXX.", "..X....", ".X.....", "X......", "X.XXX..", "XX...X.", "X....X.", "X....X.", ".XXXX.."),
    "7": ("XXXXXX.", "X....X.", ".....X.", "....X..", "....X..", "....X..", "...X...", "...X...", "...X..."),
    "8": (".XXXX..", "X....X.", "X....X.", "X....X.", ".XXXX..", "X....X.", "X....X.", "X....X.", ".XXXX.."),
    "9": (".XXXX..", "X....X.", "X....X.", "X....X.", ".XXXXX.", ".....X.", "....X..", "...X...", "XXX...."),
    ":": (".......", ".......", ".......", "..XX...", "..XX...", ".......", ".......", "..XX...", "..XX..."),
}
GLYPHS = {rows: character for character, rows in GLYPH_ROWS.items()}
# Lit and dark dot colours of the display's four schemes, as the screenshot's RGB bytes.
SCHEMES = ((b"\x00\xff\x00", b"\x00\x80\x00"), (b"\xff\x00\x00", b"\x80\x00\x00"),
           (b"\x00\xff\xff", b"\x00\x80\x80"), (b"\xff\x80\x00", b"\x80\x40\x00"))


class Run(Driver):
    name = "folder-selection"

    def __init__(self, program, make_folder, read_tag, out):
        super().__init__(program, make_folder, read_tag, out)
        self.music = os.path.join(self.documents, FOLDER_NAME)

    # --- driving ------------------------------------------------------------------------------------

    def keep_window_place(self):
        """Ticks the information page's box that keeps the main window's place at exit."""
        box = self.wait_node("Save main window settings", ("check box",), "the 'Save main window settings' box")
        self.click(box)
        self.wait_until("the box to be ticked", lambda: self.ui.checked(
            self.ui.find("Save main window settings", ("check box",))))
        self.window = self.window_place()
        log(f"the main window stands at {self.window}")

    def window_place(self):
        box = self.ui.find(TITLE, ("frame",)).queryComponent().getExtents(self.ui.pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def edit_one_file(self):
        """The tag editor's main road on one file: show, edit, save, then remove the tag."""
        path = os.path.join(self.music, EDITED_FILE)
        with open(path, "rb") as stream:
            original = stream.read()
        log(f"showing the '{EDITOR_NODE}' page")
        self.click(self.wait_node(EDITOR_NODE, TREE_ITEMS, f"the module tree's '{EDITOR_NODE}' node"))
        # The folder was chosen while another page was shown: choosing it again lists it.
        self.click(self.wait_node(FOLDER_NAME, TREE_ITEMS, f"the '{FOLDER_NAME}' node"))
        row = self.wait_node(EDITED_ROW, TREE_ITEMS, f"the row of '{EDITED_FILE}'")
        log(f"the list shows '{EDITED_FILE}'; clicking it")
        self.click(row)
        self.wait_status("ID3 Tag V1.1 found.")
        self.click(self.wait_node("Edit", ("push button",), "the 'Edit' button"))
        # Edit puts the keyboard in the Title field.
        self.xdotool("key", "ctrl+a")
        self.xdotool("type", "--delay", "20", NEW_TITLE)
        self.click(self.wait_node("Ok", ("push button",), "the 'Ok' button"))
        self.wait_status("Tag saved.")
        self.check_only_tag_changed(path, original, "saving the tag")
        tag = self.read_back(path)
        if tag.get("title") != NEW_TITLE or tag.get("artist") != "The Tin Sailors" or tag.get("track") != "1":
            raise Failure(f"the saved file reads back as {tag}")
        log(f"the file holds the title '{NEW_TITLE}'; only its last 128 bytes changed")
        self.check_no_overlap()
        self.check_screenshot(self.session.screenshot("tag-editor.png", self.window))

        self.click(self.wait_node("Remove", ("push button",), "the 'Remove' button"))
        self.click(self.wait_node("OK", ("push button",), "the 'OK' button of the removal question"))
        self.wait_status("Tag removed.")
        with open(path, "rb") as stream:
            if stream.read() != original[:-128]:
                raise Failure("after removing its tag the file is not its audio bytes")
        if self.read_back(path).get("type") != "0":
            raise Failure("the tag library still finds a tag after the removal")
        log("the tag is removed: the file is its audio bytes exactly")
        self.play_while_player_hidden()
        self.show_information_page()
        return EDITED_FILE, original[:-128]

    def play_while_player_hidden(self):
        """The tag editor's Play hands the file to the player page before that page was ever shown; when it is
        shown, its time cells show the whole time, also the characters written while it was hidden."""
        self.click(self.wait_node("Play", BUTTONS, "the tag editor's 'Play' button"))
        self.wait_until("the player to start", lambda: self.session.players(self.session.runtime))
        self.click(self.wait_node("Player", TREE_ITEMS, "the module tree's 'Player' node"))
        self.wait_node("Services", BUTTONS, "the player page")
        shot = self.wait_until("the player page's time cells to show a whole time on a screenshot",
                               lambda: self.read_time_cells(self.session.screenshot("player-shown.png", self.window)))
        log(f"shown after playing from the tag editor, the player page's time reads '{shot}' in all five cells")

    def show_information_page(self):
        """Back to the information page, which the settings keep as the page to show."""
        self.click(self.wait_node(TITLE, TREE_ITEMS, "the module tree's root node"))
        self.wait_node("Save main window settings", ("check box",), "the information page")

    def exit_through_page(self):
        """The information page's own Exit button."""
        self.click(self.wait_node("Exit", ("push button",), "the information page's 'Exit' button"))
        self.wait_end("the page's Exit button")

    def write_long_song(self, frames=400):
        """About ten seconds of silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, 417 bytes each)."""
        folder = os.path.join(self.root, "songs")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "long silence.mp3")
        with open(path, "wb") as stream:
            # 38.28 frames a second: 400 frames are 10.4 s, which the player counts as 10.
            stream.write((bytes.fromhex("FFFB9064") + bytes(413)) * frames)
        return path

    def restore_on_player(self, song):
        """The player page restores the file kept in its settings document at its next start."""
        path, root = self.settings_document("ucPlayer")
        general = next((s for s in root.findall("Section") if s.get("name") == "General"), None)
        if general is None:
            general = ElementTree.SubElement(root, "Section", name="General")
        element = general.find("FileName")
        if element is None:
            element = ElementTree.SubElement(general, "FileName")
        element.text = song
        ElementTree.ElementTree(root).write(path, encoding="utf-8", xml_declaration=True)

    def position(self, seconds=SONG_SECONDS):
        """The player page's position in seconds: the slider that counts to the song's length."""
        for node in self.ui.nodes():
            try:
                if node.getRoleName() == "slider" and node.queryValue().maximumValue == seconds:
                    return node.queryValue().currentValue
            except Exception:
                continue
        return None

    def press_play_on_player_page(self, seconds=SONG_SECONDS):
        """Shows the player page, presses Play and waits until the song's position moves."""
        self.click(self.wait_node("Player", TREE_ITEMS, "the module tree's 'Player' node"))
        self.wait_until("the 'Play' button to be enabled",
                        lambda: self.ui.has_state(self.ui.find("Play", BUTTONS), self.ui.pyatspi.STATE_ENABLED))
        self.click(self.ui.find("Play", BUTTONS))
        self.wait_node("Playing", ("label",), "the status 'Playing'")
        self.wait_node(f"{seconds // 60:02d}:{seconds % 60:02d}", ("label",), "the song's length")
        self.wait_until("the position to move past the first second", lambda: (self.position(seconds) or 0) >= 1)
        log(f"playing; the position reads {self.position(seconds):.0f} s")

    def play_on_player_page(self):
        self.press_play_on_player_page()
        self.check_screenshot(self.session.screenshot("player-playing.png", self.window))
        shown = self.wait_until("the time cells to show a whole time on a screenshot while playing",
                                lambda: self.read_time_cells(self.session.screenshot("player-time.png", self.window)))
        log(f"the screenshot shows the playing time '{shown}' in all five cells")
        self.click(self.wait_node("Stop", BUTTONS, "the player page's 'Stop' button"))
        self.wait_node("Stopped", ("label",), "the status 'Stopped'")
        log("stopped")
        self.show_information_page()

    def check_players_ended(self):
        wait_for("the player the program started to end with it",
                 lambda: not self.session.players(self.session.runtime))
        log("the player the program started ended with it")

    # --- checks -------------------------------------------------------------------------------------

    def settings_document(self, name):
        path = os.path.join(self.program_folder, f"Settings_{name}.xml")
        if not os.path.isfile(path):
            raise Failure(f"{path} was not written")
        try:
            root = ElementTree.parse(path).getroot()
        except ElementTree.ParseError as error:
            raise Failure(f"{path} is not well-formed: {error}")
        return path, root

    @staticmethod
    def setting(root, section, key):
        """The text of <Sections><Section name=section><key>, or None."""
        if root.tag != "Sections":
            return None
        for element in root.findall("Section"):
            if element.get("name") == section:
                value = element.find(key)
                return None if value is None else (value.text or "")
        return None

    def check_settings(self):
        path, root = self.settings_document("frmFrame")
        text = open(path, encoding="utf-8").read()
        expected = {
            ("FolderBrowser", "Path"): self.music,
            ("Visibility", "LeftPanelVisible"): "1",
            ("ModulePanel", "SelectecItem"): "ucAppInfo",
            # Stored in twips, 15 to a pixel, because the user asked for the window's place to be kept.
            ("Pos", "Left"): str(self.window[0] * 15),
            ("Pos", "Top"): str(self.window[1] * 15),
            ("Size", "Width"): str(self.window[2] * 15),
            ("Size", "Height"): str(self.window[3] * 15),
        }
        for (section, key), value in expected.items():
            stored = self.setting(root, section, key)
            if stored != value:
                raise Failure(f"{path} keeps {section}/{key} = {stored!r}, expected {value!r}:\n{text}")
        info_path, info = self.settings_document("ucAppInfo")
        if self.setting(info, "Settings", "SaveMainWndPos") != "1":
            raise Failure(f"{info_path} does not keep the ticked box:\n{open(info_path).read()}")
        for entry in sorted(os.listdir(self.program_folder)):
            if entry.startswith("Settings_") and entry.endswith(".xml"):
                self.settings_document(entry[len("Settings_"):-len(".xml")])
        self.check_no_error_logs()
        # The registry's stand-in, where the program kept anything there.
        for folder, _, files in os.walk(self.config):
            for entry in files:
                if entry.endswith(".json"):
                    with open(os.path.join(folder, entry)) as stream:
                        try:
                            json.load(stream)
                        except ValueError as error:
                            raise Failure(f"{entry} is not a well-formed registry document: {error}")
        log("the settings documents keep the chosen folder, the panel, the page and the window's place")

    def check_no_overlap(self):
        """No two shown controls side by side in one container cover each other: a label ends before the
        text beside it starts, and Exit stays clear of the frames above it."""
        roles = ("label", "push button", "check box", "panel", "list", "page tab list")
        pyatspi = self.ui.pyatspi
        overlaps = []

        def extents(node):
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return box.x, box.y, box.width, box.height

        def walk(node, depth=0):
            if node is None or depth > 40:
                return
            shown = []
            for index in range(node.childCount):
                child = node.getChildAtIndex(index)
                if child is None:
                    continue
                if child.getRoleName() in roles and self.ui.showing(child):
                    shown.append((child.getRoleName(), child.name, extents(child)))
                walk(child, depth + 1)
            for i, (role_a, name_a, (xa, ya, wa, ha)) in enumerate(shown):
                for role_b, name_b, (xb, yb, wb, hb) in shown[i + 1:]:
                    if xa < xb + wb and xb < xa + wa and ya < yb + hb and yb < ya + ha:
                        overlaps.append(f"{role_a} '{name_a}' / {role_b} '{name_b}'")

        walk(self.ui.find(TITLE, ("frame",)))
        if overlaps:
            raise Failure("controls cover each other: " + "; ".join(overlaps))
        log("no two shown controls of the main window cover each other")

    def read_time_cells(self, path, schemes=SCHEMES):
        """The time on the screenshot: five cells of 7 x 9 dots of 3 pixels that each show a whole character,
        read back dot by dot in any of the given colour schemes; None where no such five cells are."""
        if not path:
            return None
        width, height = self.window[2:]
        raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True,
                             timeout=DEADLINE).stdout
        if len(raw) != width * height * 3:
            raise Failure(f"the screenshot gave {len(raw)} bytes of pixels for {width} x {height}")

        def pixel(x, y):
            at = (y * width + x) * 3
            return raw[at:at + 3]

        def cell(x, y, lit, dark):
            rows = []
            for row in range(9):
                line = ""
                for column in range(7):
                    dot = pixel(x + 3 * column + 1, y + 3 * row + 1)
                    if dot not in (lit, dark):
                        return None
                    line += "X" if dot == lit else "."
                rows.append(line)
            return GLYPHS.get(tuple(rows), "?" if "X" in "".join(rows) else " ")

        for lit, dark in schemes:
            # The first cell shows a "0", whose top row is four lit dots of three pixels after a dark one.
            at = raw.find(dark * 3 + lit * 12)
            while at >= 0:
                if at % 3 == 0:
                    x, y = at // 3 % width, at // 3 // width
                    for top in (y, y - 1, y - 2):
                        if 0 <= top <= height - 27 and x + 5 * 21 <= width:
                            text = "".join(cell(x + 21 * i, top, lit, dark) or "!" for i in range(5))
                            if re.fullmatch(r"\d\d:\d\d", text):
                                return text
                at = raw.find(dark * 3 + lit * 12, at + 1)
        return None

    def check_screenshot(self, path):
        """A PNG image the size of the window."""
        header = open(path, "rb").read(24) if path else b""
        if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
            raise Failure(f"no PNG screenshot was written ({path})")
        size = int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")
        if size != self.window[2:]:
            raise Failure(f"the screenshot is {size}, the window {self.window[2:]}")
        log(f"screenshot: {path}")

    def check_files(self, before, edited=None):
        after = fingerprint(self.music)
        if edited:
            name, content = edited
            if after.get(name, ("",))[0] != hashlib.sha256(content).hexdigest():
                raise Failure(f"'{name}' does not hold the bytes it should")
            after[name] = before[name]
        if after != before:
            changed = sorted(name for name in set(before) | set(after) if before.get(name) != after.get(name))
            raise Failure(f"files of the folder changed, appeared or vanished: {changed}")
        log(f"all {len(before)} MP3 files are byte for byte unchanged, modification times too")

    # --- the whole run ------------------------------------------------------------------------------

    def execute(self):
        program = self.copy_program()
        self.env = self.environment()
        self.make_music_folder(self.music)
        before = fingerprint(self.music)
        self.start_session()
        self.start(program)
        self.choose_folder(FOLDER_NAME)
        self.keep_window_place()
        self.check_no_overlap()
        self.check_screenshot(self.session.screenshot("folder-selection.png", self.window))
        edited = self.edit_one_file()
        self.exit_through_menu()
        self.check_settings()
        self.check_files(before, edited)
        self.check_players_ended()
        before = fingerprint(self.music)
        song = self.write_long_song()
        self.restore_on_player(song)

        # The next start opens the tree at the kept folder and puts the window where it was.
        self.start(program)
        self.wait_until(f"the kept folder '{FOLDER_NAME}' to be chosen again",
                        lambda: self.ui.selected(self.ui.find(FOLDER_NAME, TREE_ITEMS)))
        if self.window_place() != self.window:
            raise Failure(f"the window came back at {self.window_place()}, not at {self.window}")
        log("the second start shows the kept folder, with the window where it was")
        self.play_on_player_page()
        self.exit_through_page()
        self.check_settings()
        self.check_files(before)
        self.check_players_ended()


if __name__ == "__main__":
    sys.exit(main(Run, __doc__))
