#!/usr/bin/python3
"""End-to-end run of the tag editor page driven with the keyboard alone.

The folder is chosen in the folder tree; from then on only keys reach the program: Tab brings the
keyboard to the file list, arrow keys move through the rows, and each row's file shows in the edit
panel, whose caption names it. Alt+E starts an edit, the title is typed, Alt+O saves it; then Down,
Alt+E, typing and Enter save the next file. Shift+Down selects two rows: a title typed for both and
cancelled with Esc is never written, a year typed then is written to both with Alt+O, and Alt+P fills
their empty fields from their file names, confirmed and closed in its window with the keyboard. The files on disk then
hold exactly what was typed, or parsed, in the files the panel showed, and no other byte of any file
changed. The run leaves through File > Exit.
"""

import os
import struct
import sys

from harness import BUTTONS, TREE_ITEMS, Driver, Failure, audio, fingerprint, log, main, row_name

FOLDER_NAME = "Keyboard Songs"
EDITOR_NODE = "ID3v1x Tag Editor"
SEVERAL = "Attention: You have selected more than one file. Changes will affect all marked files!"
# File name (in the list's order) -> the tag it starts with, None for none. The names fit the first tag
# format, "Ar - Al - Tr.Ti", which Parse uses.
FILES = {
    "Ana Reed - First Light - 01.Morning.mp3": ("Morning", "Ana Reed", "First Light", "2001", "early", 1, 8),
    "Ana Reed - First Light - 02.Noon.mp3": ("Noon", "Ana Reed", "First Light", "2001", "late", 2, 8),
    "The Tin Sailors - Low Tide - 03.Harbour.mp3": None,
    "The Tin Sailors - Low Tide - 04.Salt Road.mp3": None,
}
NAMES = sorted(FILES)
FIRST_TITLE = "Midday"  # typed into the second file, saved with Alt+O: no "o" may follow it
SECOND_TITLE = "Dusk at Sea"  # typed into the third file, saved with Enter
CANCELLED_TITLE = "Gone"  # typed for the third and fourth file together, then cancelled with Esc
YEAR = "2024"  # typed for both after that, saved with Alt+O


def id3v1(title, artist, album, year, comment, track, genre):
    def field(text, size):
        return text.encode("latin-1").ljust(size, b"\0")[:size]

    return (b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4)
            + field(comment, 28) + b"\0" + struct.pack("BB", track, genre))


class Run(Driver):
    name = "keyboard-editing"

    def __init__(self, program, make_folder, read_tag, out):
        super().__init__(program, make_folder, read_tag, out)
        self.music = os.path.join(self.documents, FOLDER_NAME)

    def write_music(self):
        os.makedirs(self.music)
        for index, (name, tag) in enumerate(sorted(FILES.items())):
            with open(os.path.join(self.music, name), "wb") as stream:
                stream.write(audio(20 + index) + (id3v1(*tag) if tag else b""))
        log(f"wrote {len(FILES)} MP3 files into {self.music}")

    def bytes_of(self, name):
        with open(os.path.join(self.music, name), "rb") as stream:
            return stream.read()

    # --- driving ------------------------------------------------------------------------------------

    def focused_list(self):
        """The file list, when it has the keyboard."""
        cell = self.ui.find(row_name(NAMES[0]), TREE_ITEMS)
        try:
            table = cell.parent if cell is not None else None
        except Exception:
            return None
        return table if self.ui.has_state(table, self.ui.pyatspi.STATE_FOCUSED) else None

    def shows(self, name):
        """Waits until the edit panel's caption names the file."""
        self.wait_node(row_name(name), ("label",), f"the edit panel's caption '{row_name(name)}'")

    def rows_in_order(self):
        def probe():
            found = [self.ui.find(row_name(name), TREE_ITEMS) for name in NAMES]
            return found if all(found) else None

        rows = self.wait_until("every file's row", probe)
        order = [node.name for node in sorted(rows, key=lambda node: self.ui.centre(node)[1])]
        if order != [row_name(name) for name in NAMES]:
            raise Failure(f"the list shows the files in the order {order}")

    def reach_list(self):
        """Tab until the file list has the keyboard."""
        for _ in range(40):
            if self.focused_list() is not None:
                log("the file list has the keyboard")
                return
            self.key("Tab")
        raise Failure("Tab never brought the keyboard to the file list")

    def press_in_window(self, title, button, closes=True):
        """Tab to a button of a window and press it with the space bar."""
        window = self.wait_until(f"the window '{title}'", lambda: self.ui.find(title, ("dialog", "frame")))
        for _ in range(20):
            node = self.ui.find(button, BUTTONS, window)
            if node is not None and self.ui.has_state(node, self.ui.pyatspi.STATE_FOCUSED):
                self.key("space")
                if closes:
                    self.wait_until(f"the window '{title}' to close",
                                    lambda: self.ui.find(title, ("dialog", "frame")) is None)
                return window
            self.key("Tab")
        raise Failure(f"Tab never reached '{button}' in '{title}'")

    # --- the scenario -------------------------------------------------------------------------------

    def edit_with_keys(self, before):
        self.reach_list()
        self.key("Home")
        self.shows(NAMES[0])
        self.key("Down")
        self.shows(NAMES[1])
        self.wait_status("ID3 Tag V1.1 found.")

        # Alt+E opens the edit with the keyboard in Title; Alt+O saves what was typed, and only that.
        self.key("alt+e")
        self.key("ctrl+a")
        self.type(FIRST_TITLE)
        self.key("alt+o")
        self.wait_status("Tag saved.")
        self.check_tag(NAMES[1], before, title=FIRST_TITLE)
        log(f"Alt+O saved the title '{FIRST_TITLE}' into '{NAMES[1]}'")

        # The save gave the keyboard back to the list: Down, Alt+E, typing, Enter.
        self.key("Down")
        self.shows(NAMES[2])
        self.wait_status("There's no Tag available.")
        self.key("alt+e")
        self.type(SECOND_TITLE)
        self.key("Return")
        self.wait_until("the second save", lambda: self.read_back(self.path(NAMES[2])).get("title") == SECOND_TITLE)
        tag = self.read_back(self.path(NAMES[2]))
        if tag != {"type": "1", "title": SECOND_TITLE, "artist": "", "album": "", "year": "", "comment": "",
                   "track": "0", "genre": "255"}:
            raise Failure(f"'{NAMES[2]}' reads back as {tag}")
        log(f"Enter saved the title '{SECOND_TITLE}' into '{NAMES[2]}', which had no tag")

    def edit_two_rows(self):
        # Shift+Down adds the fourth row: the panel stands for two files.
        self.key("shift+Down")
        self.wait_node(SEVERAL, ("label",), "the several-files warning")
        # A title typed and cancelled with Esc is gone: the next save writes only the year typed then.
        self.key("alt+e")
        self.type(CANCELLED_TITLE)
        self.key("Escape")
        self.wait_until("Esc to end the edit", lambda: self.ui.has_state(
            self.ui.find("Edit", BUTTONS), self.ui.pyatspi.STATE_ENABLED) and not self.ui.has_state(
            self.ui.find("Ok", BUTTONS), self.ui.pyatspi.STATE_ENABLED))
        self.key("alt+e")
        self.key("Tab", "Tab", "Tab")  # Title, Artist, Album, Year
        self.type(YEAR)
        self.key("alt+o")
        self.wait_until("the year saved into both files", lambda: all(
            self.read_back(self.path(name)).get("year") == YEAR for name in NAMES[2:]))
        for name in NAMES[2:]:
            tag = self.read_back(self.path(name))
            if tag.get("title") == CANCELLED_TITLE:
                raise Failure(f"the cancelled title reached '{name}': {tag}")
        third = self.read_back(self.path(NAMES[2]))
        if third.get("title") != SECOND_TITLE:
            raise Failure(f"saving the year changed the title of '{NAMES[2]}': {third}")
        log(f"Esc dropped the title typed for two files; Alt+O then wrote only the year {YEAR}")

    def parse_two_rows(self):
        # A save leaves Parse off: the two rows are chosen again, Up and Shift+Down. Parse fills their empty
        # fields from their names.
        self.key("Up")
        self.shows(NAMES[2])
        self.key("shift+Down")
        self.wait_until("Parse to be enabled", lambda: self.ui.has_state(
            self.ui.find("Parse", BUTTONS), self.ui.pyatspi.STATE_ENABLED))
        self.key("alt+p")
        # The window asks, then shows the results in place.
        window = self.press_in_window("Generate Tags", "Ok", closes=False)
        self.wait_until("the results of Parse", lambda: self.ui.find("Results.", ("label",), window))
        self.press_in_window("Generate Tags", "Ok")
        # Only empty fields are filled: the title typed before stays.
        expected = {
            NAMES[2]: {"title": SECOND_TITLE, "artist": "The Tin Sailors", "album": "Low Tide", "track": "3",
                       "year": YEAR},
            NAMES[3]: {"title": "Salt Road", "artist": "The Tin Sailors", "album": "Low Tide", "track": "4",
                       "year": YEAR},
        }
        for name, fields in expected.items():
            tag = self.read_back(self.path(name))
            if any(tag.get(key) != value for key, value in fields.items()):
                raise Failure(f"after Parse '{name}' reads back as {tag}, expected {fields}")
        log("Parse filled the two selected files from their names")

    def path(self, name):
        return os.path.join(self.music, name)

    def check_tag(self, name, before, **changed):
        """The file changed only in its tag block, and the tag only in the given fields."""
        path = self.path(name)
        self.check_only_tag_changed(path, before[name], "saving")
        title, artist, album, year, comment, track, genre = FILES[name]
        expected = {"type": "2", "title": title, "artist": artist, "album": album, "year": year,
                    "comment": comment, "track": str(track), "genre": str(genre)}
        expected.update(changed)
        tag = self.read_back(path)
        if tag != expected:
            raise Failure(f"'{name}' reads back as {tag}, expected {expected}")

    def execute(self):
        program = self.copy_program()
        self.env = self.environment()
        self.write_music()
        before = {name: self.bytes_of(name) for name in NAMES}
        prints = fingerprint(self.music)
        self.start_session()
        self.start(program)
        self.click(self.wait_node(EDITOR_NODE, TREE_ITEMS, f"the module tree's '{EDITOR_NODE}' node"))
        self.choose_folder(FOLDER_NAME)
        self.rows_in_order()
        self.edit_with_keys(before)
        self.edit_two_rows()
        self.parse_two_rows()
        self.check_tag(NAMES[1], before, title=FIRST_TITLE)
        after = fingerprint(self.music)
        if after[NAMES[0]] != prints[NAMES[0]]:
            raise Failure(f"'{NAMES[0]}', never edited, changed")
        self.exit_through_menu()
        self.check_no_error_logs()


if __name__ == "__main__":
    sys.exit(main(Run, __doc__))
