#!/usr/bin/python3
"""End-to-end run of a right-click and a drop on the greyed list during an edit, under a window manager.

A folder holds A.mp3 titled "Old A" and B.mp3 without a tag. A is clicked, Edit pressed and "New A" typed
over its title; the list is greyed. A right-click on B opens no menu and leaves the edit on A: the caption
still names A and the selection stays. Esc then has no menu to close and cancels the edit, so the Alt+O
after it writes nothing. The edit is opened again, B right-clicked again, and Alt+O saves the title into
A. Only A differs on disk, and only in its tag; B's bytes are unchanged.

Then C.mp3 from another folder is dragged from another program onto B's row while the greyed list waits
under an edit of A, and again under an inline rename (F2) of A: the list refuses it, gets no row, keeps its
selection and the typed text, and after Alt+O, or Enter for the rename, only A has changed.

The program is observed through the accessibility tree and driven with real X input events (xdotool).
"""

import os
import sys

from harness import BUTTONS, TREE_ITEMS, Driver, Failure, audio, id3v1, log, main, row_name

FOLDER_NAME = "Greyed List"
EDITOR_NODE = "ID3v1x Tag Editor"
EDITED = "A.mp3"
OTHER = "B.mp3"
DROPPED = "C.mp3"
RENAMED = "Renamed A.mp3"
SAVED_TITLE = "New A"
DROP_TITLE = "Newer A"


class Run(Driver):
    name = "greyed-list"
    tools = ("openbox",)
    window_manager = True

    def __init__(self, program, make_folder, read_tag, out):
        super().__init__(program, make_folder, read_tag, out)
        self.music = os.path.join(self.documents, FOLDER_NAME)
        self.dropped = os.path.join(self.root, "elsewhere", DROPPED)

    def path(self, name):
        return os.path.join(self.music, name)

    def write_music(self):
        os.makedirs(self.music)
        with open(self.path(EDITED), "wb") as stream:
            stream.write(audio(30) + id3v1("Old A"))
        with open(self.path(OTHER), "wb") as stream:
            stream.write(audio(30))
        log(f"wrote {EDITED} titled 'Old A' and {OTHER} without a tag into {self.music}")
        os.makedirs(os.path.dirname(self.dropped))
        with open(self.dropped, "wb") as stream:
            stream.write(audio(20) + id3v1("Dropped C"))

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

    def edit_a(self, title):
        """Opens an edit of A and types its new title over the old."""
        self.wait_until("Edit to be on", lambda: self.enabled("Edit"))
        self.click(self.wait_node("Edit", BUTTONS, "the 'Edit' button"))
        self.wait_until("the edit to open", lambda: self.enabled("Ok") and not self.enabled("Delete"))
        self.key("ctrl+a")
        self.type(title)

    def edit_a_and_right_click_b(self):
        """Opens an edit of A, types its new title and right-clicks B in the greyed list; the mark of the events
        before the right-click."""
        self.edit_a(SAVED_TITLE)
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
        """The issue's steps: with no menu to close, Esc is the edit's Cancel, and Alt+O then writes nothing."""
        self.click(self.row(EDITED))
        self.wait_node(row_name(EDITED), ("label",), f"the edit panel's caption '{row_name(EDITED)}'")
        before = {name: self.contents(name) for name in (EDITED, OTHER)}
        mark = self.edit_a_and_right_click_b()
        self.key("Escape")
        self.wait_until("Esc to end the edit", lambda: not self.enabled("Ok") or self.menus_since(mark))
        self.no_menu_showed(mark, "the right-click on the greyed list")
        self.edit_stays_on_a("the right-click and Esc")
        self.key("alt+o")
        # Events reach the program in order: once a click on B shows B, the Alt+O before it has been handled.
        self.click(self.row(OTHER))
        self.wait_node(row_name(OTHER), ("label",), f"the edit panel's caption '{row_name(OTHER)}'")
        for name in (EDITED, OTHER):
            if self.contents(name) != before[name]:
                raise Failure(f"{name} changed after the right-click, Esc and Alt+O")
        log("the right-click on the greyed list opened no menu; Esc cancelled the edit of A and nothing was written")
        self.click(self.row(EDITED))
        self.wait_node(row_name(EDITED), ("label",), f"the edit panel's caption '{row_name(EDITED)}'")

    def right_click_then_ok(self):
        mark = self.edit_a_and_right_click_b()
        self.key("alt+o")
        self.wait_status("Tag saved.")
        self.no_menu_showed(mark, "the right-click on the greyed list")
        self.edit_stays_on_a("the right-click and Alt+O")
        self.title_reads(EDITED, SAVED_TITLE)
        log("the right-click on the greyed list opened no menu, and Alt+O saved the edit of A")

    def dropped_bytes(self):
        with open(self.dropped, "rb") as stream:
            return stream.read()

    def title_reads(self, name, title):
        """Waits for the file's title on disk."""
        self.wait_until(f"{name}'s title to read '{title}'",
                        lambda: self.read_back(self.path(name)).get("title") == title)

    def rows_are(self, cells, how):
        """The list holds rows with these cells, and no row of the dropped file."""
        missing = [cell for cell in cells if self.ui.find(cell, TREE_ITEMS) is None]
        if missing:
            raise Failure(f"the list lost its rows with {missing} after {how}")
        if self.ui.find(row_name(DROPPED), TREE_ITEMS) is not None:
            raise Failure(f"the list shows a row of {DROPPED} after {how}")

    def drop_c_on_b(self, typed, takes_focus, a_cell):
        """Drags C from another program onto B's row of the greyed list, which refuses it: no row comes, A's row
        (found by a cell of it) stays the one selected, and the typed text stays in its box."""
        how = f"the drop of {DROPPED} on the greyed list"
        target = self.ui.centre(self.row(OTHER))
        self.drag_from_source([self.dropped], target, f"{OTHER}'s row of the greyed list", taken=False,
                              takes_focus=takes_focus)
        self.end_source()
        self.rows_are((a_cell, row_name(OTHER)), how)
        if not self.ui.selected(self.ui.find(a_cell, TREE_ITEMS)) or self.ui.selected(self.row(OTHER)):
            raise Failure(f"the selection moved after {how}")
        box = self.text_box_showing(typed)
        if box is None:
            raise Failure(f"no box shows the typed '{typed}' after {how}")
        return box

    def drop_during_edit(self):
        self.click(self.row(EDITED))
        self.wait_node(row_name(EDITED), ("label",), f"the edit panel's caption '{row_name(EDITED)}'")
        before = {name: self.contents(name) for name in (EDITED, OTHER)}
        dropped_before = self.dropped_bytes()
        self.edit_a(DROP_TITLE)
        self.wait_until("the typed title", lambda: self.text_box_showing(DROP_TITLE))
        box = self.drop_c_on_b(DROP_TITLE, takes_focus=True, a_cell=row_name(EDITED))
        self.edit_stays_on_a(f"the drop of {DROPPED}")
        # The file manager took the focus with the press; the user clicks back into the title box.
        self.click(box)
        self.key("alt+o")
        self.title_reads(EDITED, DROP_TITLE)
        self.wait_status("Tag saved.")
        self.rows_are((row_name(EDITED), row_name(OTHER)), f"the drop of {DROPPED} and Alt+O")
        if sorted(os.listdir(self.music)) != [EDITED, OTHER]:
            raise Failure(f"the folder holds {sorted(os.listdir(self.music))} after the drop and Alt+O")
        if self.contents(OTHER) != before[OTHER]:
            raise Failure(f"{OTHER} changed after the drop on its row and Alt+O")
        self.check_only_tag_changed(self.path(EDITED), before[EDITED], "the save after the drop")
        if self.dropped_bytes() != dropped_before:
            raise Failure(f"the dropped {DROPPED} changed")
        log(f"the greyed list refused {DROPPED} during the edit, and Alt+O saved the edit of A alone")

    def drop_during_rename(self):
        """The same drop while A's name is open for an inline rename. A press on a window that takes the focus ends
        the rename as a click elsewhere does; this stand-in takes none, as a panel does, so the rename is still
        open when the drag arrives."""
        self.click(self.row(EDITED))
        self.wait_node(row_name(EDITED), ("label",), f"the edit panel's caption '{row_name(EDITED)}'")
        before = {name: self.contents(name) for name in (EDITED, OTHER)}
        self.key("F2")
        self.key("ctrl+a")
        self.type(row_name(RENAMED))
        self.wait_until("the typed name in the rename box", lambda: self.text_box_showing(row_name(RENAMED)))
        # The rename box covers A's name cell, which is empty meanwhile: its title cell stands for the row.
        self.drop_c_on_b(row_name(RENAMED), takes_focus=False, a_cell=DROP_TITLE)
        self.key("Return")
        self.wait_until("the rename", lambda: os.path.exists(self.path(RENAMED)))
        self.wait_node(row_name(RENAMED), TREE_ITEMS, f"the row of '{RENAMED}'")
        self.rows_are((row_name(RENAMED), row_name(OTHER)), f"the drop of {DROPPED} during the rename and Enter")
        if sorted(os.listdir(self.music)) != [OTHER, RENAMED]:
            raise Failure(f"the folder holds {sorted(os.listdir(self.music))} after the drop and the rename")
        if self.contents(OTHER) != before[OTHER] or self.contents(RENAMED) != before[EDITED]:
            raise Failure("a file's bytes changed after the drop during the rename")
        log(f"the greyed list refused {DROPPED} during the rename, and Enter renamed A alone")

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
        self.drop_during_edit()
        self.drop_during_rename()
        self.exit_through_menu()

        if sorted(os.listdir(self.music)) != [OTHER, RENAMED]:
            raise Failure(f"the folder holds {sorted(os.listdir(self.music))}")
        if self.contents(OTHER) != before[OTHER]:
            raise Failure(f"{OTHER} changed although only {EDITED} was edited")
        self.check_only_tag_changed(self.path(RENAMED), before[EDITED], "the saves")
        title = self.read_back(self.path(RENAMED)).get("title")
        if title != DROP_TITLE:
            raise Failure(f"{RENAMED}'s title reads back as {title!r}")
        log(f"only {EDITED}, renamed {RENAMED}, changed, in its tag alone; {OTHER} holds its bytes")
        self.check_no_error_logs()


if __name__ == "__main__":
    sys.exit(main(Run, __doc__))
