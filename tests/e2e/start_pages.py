#!/usr/bin/python3
"""End-to-end run of the start page and of the folder list, in a private X server.

Start page: each page of the module tree is shown in turn with the mouse, the program is left through
File > Exit, and the next start must bring the main window back with that page shown and its node
selected; a settings document that names a page this version does not have must still start, on the
information page.

Folder list: on the tag editor page the keyboard reaches the folder tree through Ctrl+Tab and opens
"My Documents" with the Right key; the very next click on a folder below it lists that folder's files.
A click on the "Year" column header sorts the rows by year, a second click reverses them.

The program is observed through the accessibility tree and driven with real X input events (xdotool).
"""

import os
import sys
import xml.etree.ElementTree as ElementTree

from harness import BUTTONS, TITLE, TREE_ITEMS, Driver, Failure, log, main

FOLDER_NAME = "Plain Box"
EDITOR_NODE = "ID3v1x Tag Editor"
# The module tree's nodes with the page keys the settings keep, and a control only that page shows.
PAGES = [
    (EDITOR_NODE, "ucTagEditor", ("Edit", BUTTONS)),
    ("Format Editor", "ucFormatEditor", None),
    ("Player", "ucPlayer", ("Play", BUTTONS)),
    ("Playlist Editor", "ucPlaylistEditor", None),
    (TITLE, "ucAppInfo", ("Save main window settings", ("check box",))),
]
GONE_KEY = "ucPageOfAnOlderVersion"
# The plain collection's rows (names without extension) and their years.
ROWS = ["01 - Harbour Lights", "02 - Salt Road", "Café Nights", "untagged"]
HEADERS = ("column header", "table column header", "header")


class Run(Driver):
    name = "start-pages"

    def __init__(self, program, make_folder, read_tag, out):
        super().__init__(program, make_folder, read_tag, out)
        self.music = os.path.join(self.documents, FOLDER_NAME)

    # --- start pages --------------------------------------------------------------------------------

    def settings(self):
        path = os.path.join(self.program_folder, "Settings_frmFrame.xml")
        try:
            return path, ElementTree.parse(path)
        except (OSError, ElementTree.ParseError) as error:
            raise Failure(f"{path} cannot be read: {error}")

    def saved_page(self):
        _, document = self.settings()
        for section in document.getroot().findall("Section"):
            if section.get("name") == "ModulePanel" and section.find("SelectecItem") is not None:
                return section.find("SelectecItem").text
        return None

    def save_page(self, key):
        """Writes a page key into the settings document, as a hand edit or an older version would."""
        path, document = self.settings()
        for section in document.getroot().findall("Section"):
            if section.get("name") == "ModulePanel":
                section.find("SelectecItem").text = key
        document.write(path, encoding="utf-8", xml_declaration=True)

    def page_shown(self, node_name, control):
        self.wait_until(f"the module tree's '{node_name}' node to be selected",
                        lambda: self.ui.selected(self.ui.find(node_name, TREE_ITEMS)))
        if control:
            name, roles = control
            self.wait_node(name, roles, f"the '{name}' control of the '{node_name}' page")

    def every_page_as_start_page(self, program):
        self.start(program)
        for node_name, key, control in PAGES:
            log(f"showing '{node_name}', then File > Exit")
            self.click(self.wait_node(node_name, TREE_ITEMS, f"the module tree's '{node_name}' node"))
            self.page_shown(node_name, control)
            self.exit_through_menu()
            if self.saved_page() != key:
                raise Failure(f"the settings keep the page {self.saved_page()!r}, expected {key!r}")
            self.start(program)
            self.page_shown(node_name, control)
            log(f"the next start shows '{node_name}' again")
        self.exit_through_menu()

        self.save_page(GONE_KEY)
        self.start(program)
        self.page_shown(TITLE, PAGES[-1][2])
        log(f"a saved page '{GONE_KEY}' starts on the information page")

    # --- the folder list ----------------------------------------------------------------------------

    def row_order(self):
        """The rows' names from top to bottom, as the list shows them."""
        rows = {}  # the row's height on the screen -> its leftmost cell that names a row (the file name)
        for node in self.ui.nodes(shown=True):
            try:
                if node.name in ROWS and node.getRoleName() in TREE_ITEMS and self.ui.showing(node):
                    x, y = self.ui.centre(node)
                    if y not in rows or x < rows[y][0]:
                        rows[y] = (x, node.name)
            except Exception:
                continue
        return [rows[y][1] for y in sorted(rows)]

    def folder_click_after_expansion(self):
        self.click(self.wait_node(EDITOR_NODE, TREE_ITEMS, f"the module tree's '{EDITOR_NODE}' node"))
        self.wait_node("Edit", BUTTONS, "the tag editor page")
        # The page has the keys; Ctrl+Tab takes them to the folder tree, which opens with the Right key.
        # Held as a user holds it: Ctrl goes up after Tab.
        self.xdotool("keydown", "ctrl", "key", "Tab", "keyup", "ctrl")
        self.xdotool("key", "Home")
        self.wait_until("the folder tree to take the keys, on 'My Documents'", lambda: self.ui.has_state(
            self.ui.find("My Documents", TREE_ITEMS), self.ui.pyatspi.STATE_FOCUSED))
        self.xdotool("key", "Right")
        folder = self.wait_node(FOLDER_NAME, TREE_ITEMS, f"the '{FOLDER_NAME}' node below 'My Documents'")
        log(f"'My Documents' opened with the Right key; clicking '{FOLDER_NAME}'")
        self.click(folder)
        self.wait_until("the list to show the folder's files", lambda: sorted(self.row_order()) == sorted(ROWS))
        log(f"the first click listed the files of '{FOLDER_NAME}'")

    def sort_by_year(self):
        if self.row_order()[0] != ROWS[0]:
            raise Failure(f"before sorting the list reads {self.row_order()}")
        header = self.wait_node("Year", HEADERS, "the list's 'Year' header")
        self.click(header)
        # A text sort: the file without a tag (no year) first, the 2004 file last.
        self.wait_until("the rows to be sorted by year", lambda: self.row_order()[:1] == ["untagged"]
                        and self.row_order()[-1:] == ["Café Nights"])
        log(f"sorted by year: {self.row_order()}")
        self.click(self.wait_node("Year", HEADERS, "the list's 'Year' header"))
        self.wait_until("the rows to be sorted by year the other way", lambda: self.row_order()[:1] == ["Café Nights"]
                        and self.row_order()[-1:] == ["untagged"])
        log(f"sorted by year, reversed: {self.row_order()}")

    # --- the whole run ------------------------------------------------------------------------------

    def execute(self):
        program = self.copy_program()
        self.env = self.environment()
        self.make_music_folder(self.music)
        self.start_session()
        self.every_page_as_start_page(program)
        self.folder_click_after_expansion()
        self.sort_by_year()
        self.exit_through_menu()
        self.check_no_error_logs()


if __name__ == "__main__":
    sys.exit(main(Run, __doc__))
