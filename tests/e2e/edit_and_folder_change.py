#!/usr/bin/python3
"""End-to-end run of an open edit while the user turns to another folder, in a private X server.

On the tag editor page a title is typed for one file with Alt chords that nothing uses in between; Alt+O
saves only what was typed. Then an edit is opened on another file and a title typed; a click on another
folder in the folder tree and F5 must not move the edit to that folder's files: the page says the edit comes
first. The run leaves through File > Exit without saving, starts the program again and leaves once more.
Every file on disk still holds what it held before the open edit.

The program is observed through the accessibility tree and driven with real X input events (xdotool).
"""

import os
import sys

from harness import TREE_ITEMS, Driver, Failure, fingerprint, log, main, row_name

EDITOR_NODE = "ID3v1x Tag Editor"
FIRST = "First Box"
SECOND = "Second Box"
WAITING = "Save or cancel the open edit first; the list follows then."


class Run(Driver):
    name = "edit-and-folder-change"

    def __init__(self, program, make_folder, read_tag, out):
        super().__init__(program, make_folder, read_tag, out)
        self.first = os.path.join(self.documents, FIRST)
        self.second = os.path.join(self.documents, SECOND)

    def prints(self):
        return {folder: fingerprint(folder) for folder in (self.first, self.second)}

    def shows(self, name):
        """Clicks the file's row and waits until the edit panel's caption names the file."""
        self.click(self.row(name))
        self.wait_node(row_name(name), ("label",), f"the edit panel's caption for '{name}'")

    def alt_chords_type_nothing(self, name):
        self.shows(name)
        self.key("alt+e")
        self.key("ctrl+a")
        self.type("Typed")
        # Alt chords that nothing uses, and AltGr's neighbour Alt+Q among them.
        self.key("alt+x", "alt+q", "alt+1")
        self.key("alt+o")
        self.wait_status("Tag saved.")
        title = self.read_back(os.path.join(self.first, name)).get("title")
        if title != "Typed":
            raise Failure(f"the saved title is {title!r}: an Alt chord was typed")
        log("Alt+X, Alt+Q and Alt+1 typed nothing into the title")

    def edit_then_change_folder(self, name):
        self.shows(name)
        self.key("alt+e")
        self.key("ctrl+a")
        self.type("WRONG")
        self.click(self.wait_node(SECOND, TREE_ITEMS, f"the '{SECOND}' node"))
        self.wait_status(WAITING)
        log(f"a click on '{SECOND}' waits for the open edit")
        self.key("F5")
        # The edit stays with its file: the first folder's rows are still listed.
        self.row(name)
        log("F5 waits for the open edit as well")

    def execute(self):
        program = self.copy_program()
        self.env = self.environment()
        first_files = self.make_music_folder(self.first)
        self.make_music_folder(self.second)
        self.start_session()
        self.start(program)
        self.click(self.wait_node(EDITOR_NODE, TREE_ITEMS, f"the module tree's '{EDITOR_NODE}' node"))
        self.choose_folder(FIRST)
        tagged = [name for name in first_files
                  if self.read_back(os.path.join(self.first, name)).get("type") in ("1", "2")]
        if len(tagged) < 2:
            raise Failure(f"the generated folder holds too few tagged files: {first_files}")
        self.alt_chords_type_nothing(tagged[0])
        before = self.prints()
        self.edit_then_change_folder(tagged[1])
        self.exit_through_menu()
        if self.prints() != before:
            raise Failure("a file changed although the open edit was never saved")
        self.start(program)
        self.exit_through_menu()
        if self.prints() != before:
            raise Failure("a file changed after the program started again")
        log("every file holds what it held before the open edit")
        self.check_no_error_logs()


if __name__ == "__main__":
    sys.exit(main(Run, __doc__))
