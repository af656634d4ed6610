#!/usr/bin/python3
"""End-to-end run of the tag editor page as its selection changes, in a private X server.

Rows are clicked as a user clicks them. A Ctrl+click on a second row shows the several-files warning
without moving the rows: a third row stays where it was on the screen. A click below the rows, and a
Ctrl+click on the only selected row, leave no row selected: the edit panel's caption goes and Edit, Delete
and Remove are off. Del on one row deletes its file after the question and leaves the page without a file
as well. F2 opens a row's name and Alt+E while the name is being typed renames the file and opens a whole
edit of it, which Alt+O saves. The run leaves through File > Exit.

The program is observed through the accessibility tree and driven with real X input events (xdotool).
"""

import os
import sys

from harness import BUTTONS, TREE_ITEMS, Driver, Failure, audio, id3v1, log, main, row_name

FOLDER_NAME = "Selection Songs"
EDITOR_NODE = "ID3v1x Tag Editor"
SEVERAL = "Attention: You have selected more than one file. Changes will affect all marked files!"
NAMES = ["a first.mp3", "b second.mp3", "c third.mp3", "d fourth.mp3"]
RENAMED = "b renamed.mp3"
TITLE = "Typed Title"


class Run(Driver):
    name = "selection-and-commands"

    def __init__(self, program, make_folder, read_tag, out):
        super().__init__(program, make_folder, read_tag, out)
        self.music = os.path.join(self.documents, FOLDER_NAME)

    def write_music(self):
        os.makedirs(self.music)
        for index, name in enumerate(NAMES):
            with open(self.path(name), "wb") as stream:
                stream.write(audio(20 + index) + id3v1(row_name(name)))
        log(f"wrote {len(NAMES)} MP3 files into {self.music}")

    def path(self, name):
        return os.path.join(self.music, name)

    # --- driving ------------------------------------------------------------------------------------

    def ctrl_click(self, node):
        self.xdotool("keydown", "ctrl")
        try:
            self.click(node)
        finally:
            self.xdotool("keyup", "ctrl")

    def enabled(self, button):
        return self.ui.has_state(self.ui.find(button, BUTTONS), self.ui.pyatspi.STATE_ENABLED)

    def shows(self, name):
        """Waits until the edit panel's caption names the file."""
        self.wait_node(row_name(name), ("label",), f"the edit panel's caption '{row_name(name)}'")
        self.wait_until("Edit to be on", lambda: self.enabled("Edit"))

    def shows_no_file(self, name, how):
        """The caption that named the file is gone and the commands on a file are off."""
        self.wait_until(f"the caption '{row_name(name)}' to go after {how}",
                        lambda: self.ui.find(row_name(name), ("label",)) is None)
        self.wait_until(f"the commands on a file to go off after {how}",
                        lambda: not any(self.enabled(button) for button in ("Edit", "Delete", "Remove", "Rename")))
        if self.ui.find(SEVERAL, ("label",)) is not None:
            raise Failure(f"the several-files warning stays after {how}")
        log(f"{how}: the page shows no file and offers no command on one")

    # --- the scenario -------------------------------------------------------------------------------

    def rows_stay_in_place(self):
        self.click(self.row(NAMES[0]))
        self.shows(NAMES[0])
        before = self.ui.centre(self.row(NAMES[2]))
        self.ctrl_click(self.row(NAMES[1]))
        self.wait_node(SEVERAL, ("label",), "the several-files warning")
        after = self.ui.centre(self.row(NAMES[2]))
        if after != before:
            raise Failure(f"the third row moved from {before} to {after} when the warning showed")
        log(f"the third row stayed at {before} while the several-files warning showed")

    def empty_the_selection(self):
        last = self.ui.centre(self.row(NAMES[-1]))
        row_height = last[1] - self.ui.centre(self.row(NAMES[-2]))[1]
        self.move_pointer(last[0], last[1] + 2 * row_height)
        self.xdotool("click", "1")
        self.shows_no_file(NAMES[1], "a click below the rows")

        self.click(self.row(NAMES[2]))
        self.shows(NAMES[2])
        self.ctrl_click(self.row(NAMES[2]))
        self.shows_no_file(NAMES[2], "a Ctrl+click on the only selected row")

    def delete_with_del(self):
        self.click(self.row(NAMES[3]))
        self.shows(NAMES[3])
        self.key("Delete")
        self.click(self.wait_node("OK", ("push button",), "the 'OK' button of the delete question"))
        self.wait_until("the file to go", lambda: not os.path.exists(self.path(NAMES[3])))
        self.shows_no_file(NAMES[3], "Del on the only selected row")

    def edit_during_rename(self):
        self.click(self.row(NAMES[1]))
        self.shows(NAMES[1])
        self.key("F2")
        self.key("ctrl+a")
        self.type(row_name(RENAMED))
        self.key("alt+e")
        self.wait_until("the rename", lambda: os.path.exists(self.path(RENAMED)))
        self.wait_until("the edit to open", lambda: self.enabled("Ok") and not self.enabled("Delete"))
        self.key("ctrl+a")
        self.type(TITLE)
        self.key("alt+o")
        self.wait_status("Tag saved.")
        title = self.read_back(self.path(RENAMED)).get("title")
        if title != TITLE:
            raise Failure(f"the renamed file's title reads back as {title!r}")
        log("Alt+E during F2 renamed the file, opened a whole edit of it, and Alt+O saved the title")

    def execute(self):
        program = self.copy_program()
        self.env = self.environment()
        self.write_music()
        self.start_session()
        self.start(program)
        self.wait_node(EDITOR_NODE, TREE_ITEMS, f"the module tree's '{EDITOR_NODE}' node")
        # Room below the rows for a click on the list's empty area.
        self.xdotool("search", "--sync", "--onlyvisible", "--name", "^Tunewright$", "windowsize", "1200", "950")
        self.click(self.wait_node(EDITOR_NODE, TREE_ITEMS, f"the module tree's '{EDITOR_NODE}' node"))
        self.choose_folder(FOLDER_NAME)
        self.rows_stay_in_place()
        self.empty_the_selection()
        self.delete_with_del()
        self.edit_during_rename()
        self.exit_through_menu()
        self.check_no_error_logs()


if __name__ == "__main__":
    sys.exit(main(Run, __doc__))
