#!/usr/bin/python3
"""End-to-end run of a right-click on the greyed list during an edit, under a window manager.

A folder holds A.mp3 titled "Old A" and B.mp3 without a tag. A is clicked, Edit pressed and "New A" typed
over its title; the list is greyed. A right-click on B opens no menu and leaves the edit on A: the caption
still names A and the selection stays. Esc then has no menu to close and cancels the edit, so the Alt+O
after it writes nothing. The edit is opened again, B right-clicked again, and Alt+O saves the title into
A. Only A differs on disk, and only in its tag; B's bytes are unchanged.

The program is observed through the accessibility tree and driven with real X input events (xdotool).
"""

import os
import sys

from harness import BUTTONS, TREE_ITEMS, Driver, Failure, audio, id3v1, log, main, row_name

FOLDER_NAME = "Greyed List"
EDITOR_NODE = "ID3v1x Tag Editor"
EDITED = "A.mp3"
OTHER = "B.mp3"


class Run(Driver):
    name = "greyed-list"
    tools = ("openbox",)
    window_manager = True

    def __init__(self, program, make_folder, read_tag, out):
        super().__init__(program, make_folder, read_tag, out)
        self.music = os.path.join(self.documents, FOLDER_NAME)

    def path(self, name):
        return os.path.join(self.music, name)

    def write_music(self):
        os.makedirs(self.music)
        with open(self.path(EDITED), "wb") as stream:
            stream.write(audio(30) + id3v1("Old A"))
        with open(self.path(OTHER), "wb") as stream:
            stream.write(audio(30))
        log(f"wrote {EDITED} titled 'Old A' and {OTHER} without a tag into {self.music}")

    def contents(self, name):
        with open(self.path(name), "rb") as stream:
            return stream.read()

    def enabled(self, button):
        return self.ui.has_state(self.ui.find(button, BUTTONS), self.ui.pyatspi.STATE_ENABLED)

    def edit_stays_on_a(self, how):
        """The edit panel's caption names A and not B, and A's row is still the one selected."""
        if self.ui.find(row_name(EDITED), ("label",)) is None:
            raise Failure(f"the edit panel's caption no longer names '{EDITED}' after {how}")
        if self.ui.find(row_name(OTHER), ("label",)) is not None:
            raise Failure(f"the edit panel's caption names '{OTHER}' after {how}")
        if not self.ui.selected(self.row(EDITED)) or self.ui.selected(self.row(OTHER)):
            raise Failure(f"the selection moved after {how}")

    def edit_a_and_right_click_b(self):
        """Opens an edit of A, types its new title and right-clicks B in the greyed list; the mark of the events
        before the right-click."""
        self.wait_until("Edit to be on", lambda: self.enabled("Edit"))
        self.click(self.wait_node("Edit", BUTTONS, "the 'Edit' button"))
        self.wait_until("the edit to open", lambda: self.enabled("Ok") and not self.enabled("Delete"))
        self.key("ctrl+a")
        self.type("New A")
        mark = len(self.ui.events)
        self.click(self.row(OTHER), button=3)
        return mark

    def menus_since(self, mark):
        self.ui.pump()
        return [event for event in self.ui.events[mark:]
                if event[0] == "object:state-changed:showing" and event[1] == 1 and event[2] == "popup menu"]

    def no_menu_showed(self, mark, how):
        menus = self.menus_since(mark)
        if menus:
            raise Failure(f"a menu showed after {how}: {menus}")

    def right_click_then_esc(self):
        """The steps that once wrote an empty tag into B: with no menu to close, Esc is the edit's Cancel."""
        self.click(self.row(EDITED))
        self.wait_node(row_name(EDITED), ("label",), f"the edit panel's caption '{row_name(EDITED)}'")
        before = {name: self.contents(name) for name in (EDITED, OTHER)}
        mark = self.edit_a_and_right_click_b()
        self.key("Escape")
        self.wait_until("Esc to end the edit", lambda: not self.enabled("Ok") or self.menus_since(mark))
        self.no_menu_showed(mark, "the right-click on the greyed list")
        self.edit_stays_on_a("the right-click and Esc")
        self.key("alt+o")
        for name in (EDITED, OTHER):
            if self.contents(name) != before[name]:
                raise Failure(f"{name} changed after the right-click, Esc and Alt+O")
        log("the right-click on the greyed list opened no menu; Esc cancelled the edit of A and nothing was written")

    def right_click_then_ok(self):
        mark = self.edit_a_and_right_click_b()
        self.key("alt+o")
        self.wait_status("Tag saved.")
        self.no_menu_showed(mark, "the right-click on the greyed list")
        self.edit_stays_on_a("the right-click and Alt+O")
        log("the right-click on the greyed list opened no menu, and Alt+O saved the edit of A")

    def execute(self):
        program = self.copy_program()
        self.env = self.environment()
        self.write_music()
        before = {name: self.contents(name) for name in (EDITED, OTHER)}
        self.start_session()
        self.start(program)
        self.ui.listen()
        self.click(self.wait_node(EDITOR_NODE, TREE_ITEMS, f"the module tree's '{EDITOR_NODE}' node"))
        self.choose_folder(FOLDER_NAME)
        self.right_click_then_esc()
        self.right_click_then_ok()
        self.exit_through_menu()

        if sorted(os.listdir(self.music)) != [EDITED, OTHER]:
            raise Failure(f"the folder holds {sorted(os.listdir(self.music))}")
        if self.contents(OTHER) != before[OTHER]:
            raise Failure(f"{OTHER} changed although only {EDITED} was edited")
        self.check_only_tag_changed(self.path(EDITED), before[EDITED], "the save")
        title = self.read_back(self.path(EDITED)).get("title")
        if title != "New A":
            raise Failure(f"{EDITED}'s title reads back as {title!r}")
        log(f"only {EDITED} changed, in its tag alone; {OTHER} holds its bytes")
        self.check_no_error_logs()


if __name__ == "__main__":
    sys.exit(main(Run, __doc__))
