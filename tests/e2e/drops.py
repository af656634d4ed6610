#!/usr/bin/python3
"""End-to-end run of files dragged from another program, in a private X server with a window manager.

A small program of the test's own plays the file manager: its window offers two MP3 files and a text file
as text/uri-list, and the pointer carries them with real X input (XDND between two processes). The tag
editor's list takes them in replace mode, on an empty and on a full list, and in add mode, where a folder and
a FIFO named .mp3 come along; it lists the MP3 files only, and the folder and the FIFO raise no message. The playlist editor and the player page take the same drag. The stand-alone tag editor
window's list, its batch dialog's path box, the batch page's path box and the CD page's list take it too;
those windows are never shown by the main window, so a small host program shows each. Last, a row of a
file whose name holds the drag text's separator ":#@:" is dragged from the tag editor's list onto the
playlist editor and stays one whole entry, which names the file's full path.
"""

import os
import shutil
import signal
import subprocess
import sys
import time

from harness import BUTTONS, DEADLINE, TEXTS, TREE_ITEMS, Accessibility, Driver, Failure, log, main, wait_for

EDITOR_NODE = "ID3v1x Tag Editor"
PLAYLIST_NODE = "Playlist Editor"
PLAYER_NODE = "Player"
LISTED = "Drop Box"
ODD_FOLDER = "Odd Box"
ODD_NAME = "odd:#@:name.mp3"
DROPPED = ("Dropped A.mp3", "Dropped B.mp3", "notes.txt")
# No MP3 files, though named so: dropped with the others in add mode, they get no row and raise no message.
NOT_FILES = ("Folder C.mp3", "Pipe D.mp3")
LISTS = ("tree table", "table", "tree", "list")
MENUS = ("menu", "menu item")


def stem(name):
    return os.path.splitext(name)[0]


class Run(Driver):
    name = "drops"
    tools = ("openbox",)
    window_manager = True

    def __init__(self, program, make_folder, read_tag, out):
        super().__init__(program, make_folder, read_tag, out)
        self.show_window = os.path.join(os.path.dirname(make_folder), "tw_show_window")
        self.listed = os.path.join(self.documents, LISTED)
        self.odd = os.path.join(self.documents, ODD_FOLDER)
        self.elsewhere = os.path.join(self.root, "elsewhere")
        self.dropped = [os.path.join(self.elsewhere, name) for name in DROPPED]
        self.mp3s = [stem(name) for name in DROPPED if name.endswith(".mp3")]
        self.not_files = [os.path.join(self.elsewhere, name) for name in NOT_FILES]

    # --- the drag ------------------------------------------------------------------------------------

    def drag_files(self, target, what, extra=()):
        """Drags the files (and the extra paths) from the stand-in file manager to a point, which takes them."""
        dragged = [*self.dropped, *extra]
        self.drag_from_source(dragged, target, what)
        if not all(os.path.exists(path) for path in dragged):
            raise Failure("a dropped file is gone from its folder")

    # --- what the screen shows -----------------------------------------------------------------------

    def list_with_header(self, header, ui=None):
        ui = ui or self.ui
        for node in ui.nodes(shown=True):
            try:
                if node.getRoleName() in LISTS and ui.showing(node) and \
                        ui.find(header, ("table column header", "column header"), node):
                    return node
            except Exception:
                continue
        return None

    def row_names(self, list_node, ui=None):
        ui = ui or self.ui
        names = set()
        for node in ui.nodes(list_node):
            try:
                if node.getRoleName() in TREE_ITEMS:
                    names.add(node.name)
            except Exception:
                continue
        return names

    def wait_rows(self, find_list, expected, known, what, ui=None, process=None):
        """Waits until the list holds exactly the expected rows among the known names; the list belongs to the
        program, or to the window host process."""
        def probe():
            found = find_list()
            return found is not None and self.row_names(found, ui) & known == set(expected)

        try:
            if process is None:
                self.wait_until(what, probe)
            else:
                self.wait_host(process, what, probe)
        except Failure:
            found = find_list()
            shown = sorted(self.row_names(found, ui) & known) if found is not None else None
            raise Failure(f"{what}: the list shows {shown}, expected {sorted(expected)}")
        log(f"{what}: {sorted(expected)}")

    def centre(self, node, ui=None):
        return (ui or self.ui).centre(node)

    def low_point(self, node, ui=None):
        """A point in the list's lower part, below any row of a short list."""
        ui = ui or self.ui
        box = node.queryComponent().getExtents(ui.pyatspi.DESKTOP_COORDS)
        return box.x + box.width // 2, box.y + box.height * 4 // 5

    def text_box(self, tip, ui=None):
        """The text box on the screen whose tool tip begins so."""
        ui = ui or self.ui
        for node in ui.nodes(shown=True):
            try:
                if node.getRoleName() in TEXTS and ui.showing(node) and (node.description or "").startswith(tip):
                    return node
            except Exception:
                continue
        return None

    # --- the main window -----------------------------------------------------------------------------

    def editor_list(self):
        return self.list_with_header("File Name")

    def refresh(self):
        self.click(self.wait_node("Refresh", BUTTONS, "the tag editor's 'Refresh' button"))

    def drop_mode(self, entry):
        """Options > Drag & Drop > the entry, through the page's Options button and the keyboard."""
        mark = len(self.ui.events)
        self.click(self.wait_node("Options", BUTTONS, "the tag editor's 'Options' button"))
        mark = self.wait_event("the Options menu to show", mark, "object:state-changed:showing", "popup menu")
        self.walk_menu(mark, "Drag & Drop", entry)

    def tag_editor_drops(self):
        known = {stem(name) for name in os.listdir(self.listed)} | {stem(name) for name in DROPPED}
        self.click(self.wait_node(EDITOR_NODE, TREE_ITEMS, f"the module tree's '{EDITOR_NODE}' node"))
        empty = self.wait_until("the tag editor's list", self.editor_list)
        self.drag_files(self.low_point(empty), "the empty tag editor list")
        self.wait_rows(self.editor_list, self.mp3s, known, "replace mode, empty list")

        self.choose_folder(LISTED)
        listed = [stem(name) for name in os.listdir(self.listed)]
        self.wait_rows(self.editor_list, listed, known, "the listed folder")
        row = self.wait_node(listed[0], TREE_ITEMS, "a listed row")
        self.drag_files(self.centre(row), "a row of the full tag editor list")
        self.wait_rows(self.editor_list, self.mp3s, known, "replace mode, full list")
        self.refresh()
        self.wait_rows(self.editor_list, listed, known, "the listed folder again")
        header = self.wait_node("File Name", ("table column header", "column header"), "the list's first header")
        self.drag_files(self.centre(header), "the column header of the full tag editor list")
        self.wait_rows(self.editor_list, self.mp3s, known, "replace mode, on the header")

        self.drop_mode("Add new Files to List")
        self.refresh()
        self.wait_rows(self.editor_list, listed, known, "the listed folder again")
        self.drag_files(self.low_point(self.editor_list()), "the full tag editor list in add mode", self.not_files)
        self.wait_rows(self.editor_list, listed + self.mp3s, known | {stem(name) for name in NOT_FILES},
                       "add mode, full list")
        self.check_no_message_box("after a folder and a FIFO named .mp3 were dropped")
        self.drop_mode("Replace Files in List")

    def check_no_message_box(self, when):
        for node in self.ui.nodes(shown=True):
            try:
                if node.getRoleName() in ("alert", "dialog") and self.ui.showing(node):
                    raise Failure(f"a message box shows {when}: '{node.name}'")
            except Failure:
                raise
            except Exception:
                continue

    def playlist_and_player_drops(self):
        self.click(self.wait_node(PLAYLIST_NODE, TREE_ITEMS, f"the module tree's '{PLAYLIST_NODE}' node"))
        playlist = lambda: self.list_with_header("Name")
        target = self.wait_until("the playlist editor's list", playlist)
        self.drag_files(self.low_point(target), "the playlist editor's list")
        self.wait_rows(playlist, self.mp3s, {stem(name) for name in DROPPED}, "the playlist editor")

        self.click(self.wait_node(PLAYER_NODE, TREE_ITEMS, f"the module tree's '{PLAYER_NODE}' node"))
        path = self.dropped[1]

        box = self.wait_until("the player page's file box", lambda: self.text_box("Drag and drop MP3-Files."))
        self.drag_files(self.centre(box), "the player page")
        self.wait_until("the dropped file as the player's current file", lambda: self.text_of(box) == path)
        log(f"the player page took the drop: its current file is '{path}'")

    def odd_name_to_playlist(self):
        """The row of a file whose name holds ':#@:' dragged onto the playlist editor through the module tree."""
        self.click(self.wait_node(EDITOR_NODE, TREE_ITEMS, f"the module tree's '{EDITOR_NODE}' node"))
        self.choose_folder(ODD_FOLDER)
        row = self.wait_node(stem(ODD_NAME), TREE_ITEMS, "the row of the odd name")
        self.click(row)
        x, y = self.centre(row)
        self.drag_through_module_tree(x, y, PLAYLIST_NODE, lambda: self.list_with_header("Name"), self.low_point)
        known = {stem(ODD_NAME), "name", "odd"} | set(self.mp3s)
        self.wait_rows(lambda: self.list_with_header("Name"), self.mp3s + [stem(ODD_NAME)], known,
                       "the playlist after the odd name's row")
        # The entry names the whole file: its row, chosen, shows the file's full path.
        playlist = self.list_with_header("Name")
        entry = self.wait_until("the odd name's row in the playlist",
                                lambda: self.ui.find(stem(ODD_NAME), TREE_ITEMS, playlist))
        self.click(entry)
        path = os.path.join(self.odd, ODD_NAME)
        self.wait_until("the odd name's full path in the playlist editor's file box",
                        lambda: self.text_box_showing(path) is not None)
        log(f"the playlist entry names '{path}'")

    # --- the windows the main window never shows -----------------------------------------------------

    def host(self, kind):
        folder = os.path.join(self.root, f"host-{kind}")
        os.makedirs(folder, exist_ok=True)
        process = self.session.start([self.show_window, kind, folder], self.env,
                                     stdout=open(self.session.program_log, "ab"), stderr=subprocess.STDOUT)
        ui = Accessibility(process.pid)
        return process, ui

    def end_host(self, process):
        self.end_source()
        process.terminate()
        try:
            process.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()

    def wait_host(self, process, what, probe):
        def alive_probe():
            if process.poll() is not None:
                raise Failure(f"the window host ended early with status {process.returncode}")
            return probe()

        return wait_for(what, alive_probe)

    def path_box_takes_the_folder(self, process, ui, what):
        def box():
            return self.text_box("Drag and drop a file from the directory", ui)

        target = self.wait_host(process, f"the path box of {what}", box)
        self.drag_files(ui.centre(target), f"the path box of {what}")
        self.wait_host(process, f"the dropped files' folder in the path box of {what}",
                       lambda: self.text_of(box()) == self.elsewhere)
        log(f"the path box of {what} shows '{self.elsewhere}'")

    def standalone_window_drops(self):
        process, ui = self.host("standalone")
        try:
            # The window opens at its designed size, which leaves the list a sliver: the user enlarges it.
            self.xdotool("search", "--sync", "--onlyvisible", "--pid", str(process.pid), "--name", "^Tag Editor$",
                         "windowsize", "900", "760")
            found = lambda: self.list_with_header("Files", ui)
            target = self.wait_host(process, "the stand-alone window's list", found)
            self.drag_files(self.low_point(target, ui), "the stand-alone window's list")
            paths = [path for path in self.dropped if path.endswith(".mp3")]
            self.wait_rows(found, paths, set(self.dropped), "the stand-alone window's list", ui, process)
            menu = self.wait_host(process, "the 'File' menu", lambda: ui.find("File", MENUS))
            self.click(menu)
            item = self.wait_host(process, "'Batch processing...'", lambda: ui.find("Batch processing...", MENUS))
            self.click(item)
            self.path_box_takes_the_folder(process, ui, "the batch dialog")
        finally:
            self.end_host(process)

    def batch_page_drops(self):
        process, ui = self.host("batch")
        try:
            self.path_box_takes_the_folder(process, ui, "the batch page")
        finally:
            self.end_host(process)

    def cd_page_drops(self):
        process, ui = self.host("cd")
        try:
            found = lambda: self.list_with_header("Files", ui)
            target = self.wait_host(process, "the CD page's list", found)
            self.drag_files(self.low_point(target, ui), "the CD page's list")
            # Every dropped MP3 file gets a row, named by its path.
            paths = [path for path in self.dropped if path.endswith(".mp3")]
            self.wait_rows(found, paths, set(self.dropped), "the CD page's list", ui, process)
        finally:
            self.end_host(process)

    # --- the whole run ------------------------------------------------------------------------------

    def execute(self):
        for tool in (self.drag_source, self.show_window):
            if not os.access(tool, os.X_OK):
                raise Failure(f"the test tool '{tool}' is missing")
        program = self.copy_program()
        self.env = self.environment()
        self.make_music_folder(self.listed)
        self.make_music_folder(self.elsewhere, "album")
        os.remove(os.path.join(self.elsewhere, "Markup.mp3"))
        # Named unlike any title in the lists: a row is found by its file name.
        for old, new in (("Harbour Lights.mp3", DROPPED[0]), ("Salt Road.mp3", DROPPED[1])):
            shutil.move(os.path.join(self.elsewhere, old), os.path.join(self.elsewhere, new))
        with open(self.dropped[2], "w") as stream:
            stream.write("not music\n")
        folder, fifo = self.not_files
        os.mkdir(folder)
        os.mkfifo(fifo)
        self.make_music_folder(self.odd, "album")
        shutil.move(os.path.join(self.odd, "Salt Road.mp3"), os.path.join(self.odd, ODD_NAME))
        self.start_session()
        self.start(program)
        self.ui.listen()
        self.tag_editor_drops()
        self.playlist_and_player_drops()
        self.end_source()
        self.odd_name_to_playlist()
        self.exit_through_menu()
        self.check_no_error_logs()
        self.standalone_window_drops()
        self.batch_page_drops()
        self.cd_page_drops()
        log("every drop target took the files dragged from another program")


if __name__ == "__main__":
    sys.exit(main(Run, __doc__))
