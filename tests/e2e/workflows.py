#!/usr/bin/python3
"""End-to-end runs of the tag editor's list commands and the playlist editor, on generated folders in a
temporary home, each checked on disk afterwards.

Rename from tags: every row of a folder selected, the toolbar's Rename with its batch view; the files carry
the names their tags give, the old names are gone, the bytes are unchanged and nothing else is in the folder;
a tag that would name a file outside the folder leaves its file where and as it was.
Track numbering: every row of a second folder numbered through the list's context menu; the tag library
reads the numbers in list order and only each file's last 128 bytes changed. HTML export: the list written
through the context menu to a file in the home, opened in headless Chromium; every file has its row and the
markup in a title stays text. Playlist: the rows dragged over the module tree's "Playlist Editor" node, which
brings up that page, dropped on its list and saved as an M3U file in the home; the file lists the files.
"""

import html.parser
import os
import subprocess
import sys

from harness import BUTTONS, DEADLINE, TREE_ITEMS, Driver, Failure, fingerprint, log, main, row_name

EDITOR_NODE = "ID3v1x Tag Editor"
PLAYLIST_NODE = "Playlist Editor"
RENAME_FOLDER = "Rename Box"
ALBUM_FOLDER = "Album Box"
# What the default format "Artist - Album - Track.Title" makes of the rename folder's tags.
RENAMED = {
    "track a.mp3": "The Tin Sailors - Low Tide - 03.Night Train.mp3",
    "track b.mp3": "Ana Reed - First Light - 11.Morning.mp3",
    "track c.mp3": "track c.mp3",  # its tag gives "../../Out": no name for a file of this folder
    "no tag.mp3": "no tag.mp3",  # no tag, no new name
}
MARKUP_FILE = "Markup.mp3"
MARKUP_TITLE = "<b>B</b> & <script>x</script>"
MENUS = ("menu", "menu item")
DIALOGS = ("dialog", "file chooser", "frame", "window")
VOID_ELEMENTS = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}


def contents(folder):
    result = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as stream:
            result[name] = stream.read()
    return result


class Element:
    def __init__(self, tag, parent=None):
        self.tag = tag
        self.parent = parent
        self.children = []
        self.text = []

    def iter(self, tag):
        for child in self.children:
            if child.tag == tag:
                yield child
            yield from child.iter(tag)

    def all_text(self):
        return "".join(self.text) + "".join(child.all_text() for child in self.children)


class DomReader(html.parser.HTMLParser):
    """The serialised DOM Chromium dumps, as a tree of elements with their text."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.root = Element("#document")
        self.current = self.root

    def handle_starttag(self, tag, attrs):
        element = Element(tag, self.current)
        self.current.children.append(element)
        if tag not in VOID_ELEMENTS:
            self.current = element

    def handle_endtag(self, tag):
        node = self.current
        while node is not self.root and node.tag != tag:
            node = node.parent
        if node is not self.root:
            self.current = node.parent

    def handle_data(self, data):
        self.current.text.append(data)


class Workflows(Driver):
    name = "workflows"
    tools = ("chromium",)

    def __init__(self, program, make_folder, read_tag, out):
        super().__init__(program, make_folder, read_tag, out)
        self.rename_folder = os.path.join(self.documents, RENAME_FOLDER)
        self.album_folder = os.path.join(self.documents, ALBUM_FOLDER)

    # --- driving ------------------------------------------------------------------------------------

    def find_below(self, root, name, roles):
        return None if root is None else self.ui.find(name, roles, root)

    def wait_dialog(self, title):
        return self.wait_until(f"the window '{title}'", lambda: self.ui.find(title, DIALOGS))

    def click_in(self, window, title, name, roles=BUTTONS):
        self.click(self.wait_until(f"'{name}' in '{title}'", lambda: self.find_below(window, name, roles)))

    def wait_gone(self, title):
        self.wait_until(f"the window '{title}' to close", lambda: self.ui.find(title, DIALOGS) is None)

    def rows(self, files):
        """The list's rows of these files, top to bottom, once all are shown."""
        def probe():
            found = [self.ui.find(row_name(name), TREE_ITEMS) for name in files]
            return found if all(found) else None

        found = self.wait_until(f"the rows of {sorted(files)}", probe)
        return sorted(found, key=lambda node: self.ui.centre(node)[1])

    def select_all_rows(self, files, first):
        """Clicks the row of the file first, then Ctrl+A; the toolbar keeps the state the clicked row gave."""
        rows = self.rows(files)
        self.click(self.ui.find(row_name(first), TREE_ITEMS))
        self.xdotool("key", "ctrl+a")
        self.wait_selected(files)
        return rows

    def wait_selected(self, files):
        self.wait_until("every row to be selected", lambda: all(
            self.ui.selected(self.ui.find(row_name(name), TREE_ITEMS)) for name in files))

    def context_command(self, row, *path):
        """A command of the list's context menu, opened on a row, through its sub-menus with the keyboard."""
        mark = len(self.ui.events)
        self.click(row, button=3)
        mark = self.wait_event("the context menu to show", mark, "object:state-changed:showing", "popup menu")
        self.walk_menu(mark, *path)

    def choose_save_file(self, title, path):
        """Types a full path into the file dialog's name field and accepts it."""
        dialog = self.wait_dialog(title)
        self.wait_until(f"the '{title}' dialog to take the keyboard",
                        lambda: self.ui.has_state(dialog, self.ui.pyatspi.STATE_ACTIVE))
        self.xdotool("key", "ctrl+a")
        self.xdotool("type", "--delay", "20", path)
        self.xdotool("key", "Return")
        self.wait_gone(title)

    # --- the scenarios ------------------------------------------------------------------------------

    def rename_from_tags(self):
        before = contents(self.rename_folder)
        self.choose_folder(RENAME_FOLDER)
        # A tagged file first: an untagged one leaves Rename disabled.
        self.select_all_rows(RENAMED, "track a.mp3")
        self.click(self.wait_node("Rename", BUTTONS, "the toolbar's 'Rename' button"))
        question = self.wait_dialog("Renaming Files")
        for old, new in RENAMED.items():
            if old != new:
                self.wait_until(f"the planned name '{new}'",
                                lambda: self.find_below(question, row_name(new), TREE_ITEMS))
        self.click_in(question, "Renaming Files", "Ok")
        result = self.wait_dialog("Renaming Files result")
        self.click_in(result, "Renaming Files result", "Ok")
        self.wait_gone("Renaming Files result")
        after = contents(self.rename_folder)
        expected = {RENAMED[name]: data for name, data in before.items()}
        if sorted(after) != sorted(expected):
            raise Failure(f"after renaming the folder holds {sorted(after)}, expected {sorted(expected)}")
        for name, data in expected.items():
            if after[name] != data:
                raise Failure(f"renaming changed the bytes of '{name}'")
        self.rows([name for name in expected])
        if sorted(os.listdir(self.documents)) != sorted([ALBUM_FOLDER, RENAME_FOLDER]):
            raise Failure(f"renaming left {sorted(os.listdir(self.documents))} beside the folders")
        log(f"renamed from their tags: {sorted(after)}; bytes unchanged, nothing else in the folder")

    def number_tracks(self):
        before = contents(self.album_folder)
        self.choose_folder(ALBUM_FOLDER)
        rows = self.select_all_rows(before, sorted(before)[0])
        order = [next(name for name in before if row_name(name) == row.name) for row in rows]
        self.context_command(rows[-1], "Track Numbering", f"Automatically (1 - {len(rows)})")
        self.wait_status("Track number(s) successfully set")
        for number, name in enumerate(order, start=1):
            path = os.path.join(self.album_folder, name)
            self.check_only_tag_changed(path, before[name], "numbering")
            tag = self.read_back(path)
            if tag.get("track") != str(number) or tag.get("type") != "2":
                raise Failure(f"'{name}' reads back as {tag}, expected ID3v1.1 with track {number}")
            original_title = MARKUP_TITLE if name == MARKUP_FILE else row_name(name)
            if tag.get("title") != original_title or tag.get("album") != "Low Tide":
                raise Failure(f"numbering changed the other fields of '{name}': {tag}")
        log(f"tracks numbered 1 to {len(order)} in list order {order}; only the tag blocks changed")
        return order

    def export_html(self, order):
        page = os.path.join(self.home, "album list.htm")
        rows = self.rows(order)
        self.context_command(rows[0], "Export List...", "HTML")
        self.choose_save_file("Save As", page)
        self.wait_status(f"HTML-List saved ({page}).")
        profile = os.path.join(self.root, "chromium")
        done = subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu",
                               "--disable-background-networking", "--disable-extensions", "--no-first-run",
                               "--disable-dev-shm-usage", f"--user-data-dir={profile}", "--dump-dom",
                               "file://" + page],
                              env=self.env, capture_output=True, timeout=DEADLINE)
        if done.returncode != 0 or not done.stdout:
            raise Failure(f"chromium could not show the page ({done.returncode}):\n"
                          + done.stderr.decode("utf-8", "replace")[-2000:])
        reader = DomReader()
        reader.feed(done.stdout.decode("utf-8"))
        reader.close()
        document = reader.root
        for tag in ("script", "i"):
            if any(True for _ in document.iter(tag)):
                raise Failure(f"tag text became markup: the page holds a <{tag}> element")
        table_rows = [[cell for cell in row.iter("td")] for row in document.iter("tr")]
        if not table_rows:
            raise Failure("the page holds no table rows")
        header = [cell.all_text().strip() for cell in table_rows[0]]
        try:
            name_column, title_column, track_column = (header.index(caption)
                                                       for caption in ("File Name", "Title", "Track"))
        except ValueError:
            raise Failure(f"the page's table has the columns {header}")
        rows = {}
        for cells in table_rows[1:]:
            texts = [cell.all_text().strip() for cell in cells]
            if any(cell.children for cell in cells):
                raise Failure(f"a row's cells hold elements: {texts}")
            if len(texts) == len(header):
                rows.setdefault(texts[name_column], []).append(texts)
        for number, name in enumerate(order, start=1):
            found = rows.get(row_name(name), [])
            if len(found) != 1:
                raise Failure(f"the page has {len(found)} rows of '{name}'")
            title, track = found[0][title_column], found[0][track_column]
            # The list shows angle brackets in tag text as parentheses; either way it must be text.
            titles = (MARKUP_TITLE, MARKUP_TITLE.replace("<", "(").replace(">", ")")) if name == MARKUP_FILE \
                else (row_name(name),)
            if title not in titles or track != str(number):
                raise Failure(f"the row of '{name}' shows the title {title!r} and track {track!r}")
        if len(rows) != len(order):
            raise Failure(f"the page lists {sorted(rows)}, expected the rows of {order}")
        log(f"Chromium shows a row for each of the {len(order)} files; the markup in the tags stayed text")

    def build_playlist(self, order):
        playlist = os.path.join(self.home, "album.m3u")
        rows = self.rows(order)
        self.wait_selected(order)
        x, y = self.ui.centre(rows[0])
        log(f"dragging the {len(order)} selected rows over '{PLAYLIST_NODE}'")
        self.drag_through_module_tree(x, y, PLAYLIST_NODE, self.playlist_list, self.ui.centre)
        self.wait_until("the dropped files in the playlist", lambda: all(
            self.find_below(self.playlist_list(), row_name(name), TREE_ITEMS) for name in order))
        log("the playlist lists the dropped files; saving it")
        self.click(self.wait_node("Save", BUTTONS, "the playlist editor's 'Save' button"))
        self.choose_save_file("Save As", playlist)
        self.wait_status(f"Playlist saved ('{playlist}').")
        with open(playlist, "rb") as stream:
            data = stream.read()
        if not data.endswith(b"\r\n"):
            raise Failure(f"the playlist does not end its last line: {data!r}")
        lines = data.decode("utf-8").split("\r\n")[:-1]
        entries = [line for line in lines if line and not line.startswith("#")]
        expected = [os.path.join(self.album_folder, name) for name in order]
        if entries != expected or not all(os.path.isfile(entry) for entry in entries):
            raise Failure(f"the playlist holds {entries}, expected {expected}")
        log(f"the playlist file lists the {len(entries)} files in list order")

    def playlist_list(self):
        """The playlist editor's list, once its page is shown: the list view with the one column 'Name'."""
        for node in self.ui.nodes(shown=True):
            try:
                if node.getRoleName() in ("tree table", "table", "tree", "list") and self.ui.showing(node) and \
                        self.find_below(node, "Name", ("table column header", "column header")):
                    return node
            except Exception:
                continue
        return None

    # --- the whole run ------------------------------------------------------------------------------

    def execute(self):
        program = self.copy_program()
        self.env = self.environment()
        self.make_music_folder(self.rename_folder, "rename")
        self.make_music_folder(self.album_folder, "album")
        self.start_session()
        self.start(program)
        self.ui.listen()
        self.click(self.wait_node(EDITOR_NODE, TREE_ITEMS, f"the module tree's '{EDITOR_NODE}' node"))
        self.rename_from_tags()
        order = self.number_tracks()
        numbered = fingerprint(self.album_folder)
        self.export_html(order)
        self.build_playlist(order)
        self.exit_through_menu()
        if fingerprint(self.album_folder) != numbered:
            raise Failure("exporting or building the playlist changed the music folder")
        # The one file the rename refused is named in the error log.
        self.check_no_error_logs([f"'{os.path.join(self.rename_folder, 'track c.mp3')}': The file name '"])
        log("the folders hold what the commands made of them, and no more")


if __name__ == "__main__":
    sys.exit(main(Workflows, __doc__))
