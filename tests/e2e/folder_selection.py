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

import argparse
import ctypes
import hashlib
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

DEADLINE = 60.0  # seconds for any one step; generous for a slow shared CI machine
FOLDER_NAME = "Music Library"
TITLE = "Tunewright"
EDITOR_NODE = "ID3v1x Tag Editor"
EDITED_FILE = "01 - Harbour Lights.mp3"
EDITED_ROW = "01 - Harbour Lights"  # the list shows names without their extension
NEW_TITLE = "Northern Lights"
# Qt 6.4 shows tree rows as table cells; later versions as tree items.
TREE_ITEMS = ("tree item", "table cell")
PR_SET_PDEATHSIG = 1
CLICK_PAUSE = 1.0  # seconds; longer than any double-click time
BUTTONS = ("push button", "button")
SONG_SECONDS = 10  # the length of the song the player page plays


class Failure(Exception):
    pass


def log(text):
    print(f"[e2e {time.strftime('%H:%M:%S')}] {text}", flush=True)


def wait_for(what, probe, timeout=DEADLINE, interval=0.2):
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"gave up after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def read_line_from(fd, what, timeout=DEADLINE):
    """Reads one line a child writes to a pipe (display number, bus address)."""
    data = b""
    end = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        left = end - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise Failure(f"no {what} within {timeout:.0f} s")
        chunk = os.read(fd, 256)
        if not chunk:
            raise Failure(f"the process that should give the {what} ended")
        data += chunk
    return data.decode().strip()


def end_with_parent():
    """Runs in the child: it is ended when this driver ends, however the driver ends (a CTest timeout)."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def fingerprint(folder):
    """Every file of the folder with its bytes' hash, size and modification time."""
    result = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        info = os.stat(path, follow_symlinks=False)
        with open(path, "rb") as stream:
            digest = hashlib.sha256(stream.read()).hexdigest()
        result[name] = (digest, info.st_size, info.st_mtime_ns, info.st_mode)
    return result


class Session:
    """The private X server, session bus and program, each in its own process group."""

    def __init__(self, root, out):
        self.root = root
        self.out = out
        self.processes = []
        self.display = None
        self.program = None
        self.program_log = os.path.join(root, "program.log")
        self.runtime = None

    def start(self, argv, env, **kwargs):
        process = subprocess.Popen(argv, env=env, start_new_session=True, preexec_fn=end_with_parent, **kwargs)
        self.processes.append(process)
        return process

    def start_x(self, env):
        read_end, write_end = os.pipe()
        # -displayfd lets the server take the first free display number, so parallel runs never collide.
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                    "-noreset"], env, pass_fds=[write_end], stdout=subprocess.DEVNULL,
                   stderr=open(os.path.join(self.root, "xvfb.log"), "wb"))
        os.close(write_end)
        try:
            self.display = ":" + read_line_from(read_end, "display number from Xvfb")
        finally:
            os.close(read_end)
        log(f"X server on display {self.display}")
        return self.display

    def start_bus(self, env):
        read_end, write_end = os.pipe()
        self.start(["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={write_end}"], env,
                   pass_fds=[write_end], stdout=subprocess.DEVNULL,
                   stderr=open(os.path.join(self.root, "dbus.log"), "wb"))
        os.close(write_end)
        try:
            return read_line_from(read_end, "session bus address")
        finally:
            os.close(read_end)

    def start_program(self, executable, env):
        self.program = self.start([executable], env, cwd=os.path.dirname(executable),
                                  stdout=open(self.program_log, "ab"), stderr=subprocess.STDOUT)
        return self.program

    def screenshot(self, name, box=None):
        """The whole screen, or the part a window covers (x, y, width, height), as PNG; None if it failed."""
        path = os.path.join(self.out, name)
        crop = ["-crop", "{2}x{3}+{0}+{1}".format(*box), "+repage"] if box else []
        if not self.display:
            return None
        done = subprocess.run(["import", "-display", self.display, "-window", "root", *crop, path],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=DEADLINE)
        return path if done.returncode == 0 and os.path.isfile(path) else None

    def players(self, runtime):
        """Process ids of the outside players whose socket lies in this run's runtime folder."""
        mark = b"--input-ipc-server=" + os.fsencode(os.path.join(runtime, "tunewright")) + b"/"
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as stream:
                    arguments = stream.read().split(b"\0")
                with open(f"/proc/{entry}/stat", "rb") as stream:
                    stat = stream.read()
            except OSError:
                continue
            if any(argument.startswith(mark) for argument in arguments) and stat[stat.rfind(b")") + 2:][:1] != b"Z":
                found.append(int(entry))
        return found

    def stop(self):
        # A player the program started runs in a session of its own: ended by its process id.
        if self.runtime:
            for pid in self.players(self.runtime):
                try:
                    os.kill(pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        # Each process was started as the leader of its own group: the group holds only its children
        # (the accessibility bus the session bus started, for example).
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in reversed(self.processes):
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
            try:
                os.killpg(process.pid, signal.SIGKILL)  # what the leader left behind
            except ProcessLookupError:
                pass


class Accessibility:
    """The program's accessibility tree, read fresh on every question."""

    def __init__(self, pid):
        import pyatspi  # needs the session bus address in the environment

        self.pyatspi = pyatspi
        self.pid = pid

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.get_process_id() == self.pid:
                    app.clear_cache()
                    return app
            except Exception:
                continue
        return None

    def nodes(self, node=None, depth=0):
        node = node if node is not None else self.application()
        if node is None or depth > 40:
            return
        yield node
        try:
            count = node.childCount
        except Exception:
            return
        for index in range(count):
            try:
                child = node.getChildAtIndex(index)
            except Exception:
                continue
            if child is not None:
                yield from self.nodes(child, depth + 1)

    def showing(self, node):
        return self.has_state(node, self.pyatspi.STATE_SHOWING)

    def has_state(self, node, state):
        try:
            return node is not None and node.getState().contains(state)
        except Exception:
            return False

    def selected(self, node):
        return self.has_state(node, self.pyatspi.STATE_SELECTED)

    def checked(self, node):
        return self.has_state(node, self.pyatspi.STATE_CHECKED)

    def find(self, name, roles):
        for node in self.nodes():
            try:
                if node.name == name and node.getRoleName() in roles and self.showing(node):
                    return node
            except Exception:
                continue
        return None

    def centre(self, node):
        box = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        if box.width <= 0 or box.height <= 0:
            raise Failure(f"'{node.name}' has no place on the screen")
        return box.x + box.width // 2, box.y + box.height // 2

    def dump(self, limit=400):
        lines = []
        for node in self.nodes():
            try:
                state = "showing" if self.showing(node) else "hidden"
                lines.append(f"{node.getRoleName()} '{node.name}' ({state})")
            except Exception as error:
                lines.append(f"? ({error})")
            if len(lines) >= limit:
                lines.append("...")
                break
        return "\n".join(lines)


class Run:
    def __init__(self, program, make_folder, read_tag, out):
        self.source_program = program
        self.make_folder = make_folder
        self.read_tag = read_tag
        self.out = out
        self.root = tempfile.mkdtemp(prefix="tunewright-e2e-")
        self.program_folder = os.path.join(self.root, "program")
        self.home = os.path.join(self.root, "home")
        self.config = os.path.join(self.home, ".config")
        # The tree's "My Documents" root: without a user-dirs file the documents folder is ~/Documents.
        self.documents = os.path.join(self.home, "Documents")
        self.music = os.path.join(self.documents, FOLDER_NAME)
        self.session = Session(self.root, out)
        self.ui = None
        self.last_click = 0.0
        self.window = None

    # --- set-up -------------------------------------------------------------------------------------

    def copy_program(self):
        """The program and its libraries, so its settings land in a folder of the test's own."""
        os.makedirs(self.program_folder)
        source = os.path.dirname(self.source_program)
        name = os.path.basename(self.source_program)
        for entry in sorted(os.listdir(source)):
            if entry == name or (entry.startswith("lib") and ".so" in entry):
                shutil.copy2(os.path.join(source, entry), os.path.join(self.program_folder, entry),
                             follow_symlinks=False)
        return os.path.join(self.program_folder, name)

    def environment(self):
        runtime = os.path.join(self.root, "runtime")
        for folder in (self.config, os.path.join(self.home, ".local/share"), os.path.join(self.home, ".cache"),
                       runtime):
            os.makedirs(folder, exist_ok=True)
        os.chmod(runtime, 0o700)
        self.session.runtime = runtime
        # The player the program starts reads its own configuration: no sound card here.
        os.makedirs(os.path.join(self.config, "mpv"), exist_ok=True)
        with open(os.path.join(self.config, "mpv", "mpv.conf"), "w") as stream:
            stream.write("ao=null\n")
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_CONFIG_HOME": self.config,
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": runtime,
            "LANG": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
            # Qt exports its accessibility tree only when asked; no desktop here asks.
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        }
        # A sanitizer build reads its options from the environment of the whole run.
        for key in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if key in os.environ:
                env[key] = os.environ[key]
        return env

    def make_music_folder(self):
        subprocess.run([self.make_folder, self.music], check=True, timeout=DEADLINE)
        files = sorted(os.listdir(self.music))
        if len(files) < 3 or not all(name.endswith(".mp3") for name in files):
            raise Failure(f"the generated folder holds {files}")
        log(f"generated {len(files)} MP3 files in {self.music}")
        return files

    # --- driving ------------------------------------------------------------------------------------

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=DEADLINE)

    def click(self, node):
        # A user's pace: two clicks closer than the double-click time are one double click.
        pause = self.last_click + CLICK_PAUSE - time.monotonic()
        if pause > 0:
            time.sleep(pause)
        x, y = self.ui.centre(node)
        self.xdotool("mousemove", "--sync", str(x), str(y))
        self.xdotool("click", "1")
        self.last_click = time.monotonic()

    def wait_node(self, name, roles, what):
        return wait_for(what, lambda: self.program_running() and self.ui.find(name, roles))

    def program_running(self):
        if self.session.program.poll() is not None:
            raise Failure(f"the program ended early with status {self.session.program.returncode}")
        return True

    def choose_folder(self):
        items = TREE_ITEMS
        documents = self.wait_node("My Documents", items, "the folder tree's 'My Documents' node")
        log("the folder tree shows 'My Documents'; opening it")
        self.click(documents)
        self.xdotool("key", "Right")
        folder = self.wait_node(FOLDER_NAME, items, f"the '{FOLDER_NAME}' node below 'My Documents'")
        log(f"choosing '{FOLDER_NAME}'")
        self.click(folder)
        wait_for(f"'{FOLDER_NAME}' to be selected",
                 lambda: self.program_running()
                 and (node := self.ui.find(FOLDER_NAME, items)) is not None and self.ui.selected(node))
        # The tree counts a click as a choice only once the double-click time has passed.
        time.sleep(CLICK_PAUSE)

    def keep_window_place(self):
        """Ticks the information page's box that keeps the main window's place at exit."""
        box = self.wait_node("Save main window settings", ("check box",), "the 'Save main window settings' box")
        self.click(box)
        wait_for("the box to be ticked", lambda: self.program_running() and self.ui.checked(
            self.ui.find("Save main window settings", ("check box",))))
        self.window = self.window_place()
        log(f"the main window stands at {self.window}")

    def window_place(self):
        box = self.ui.find(TITLE, ("frame",)).queryComponent().getExtents(self.ui.pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def read_back(self, path):
        """The file's tag as the tag library reads it: field name to text."""
        done = subprocess.run([self.read_tag, path], check=True, timeout=DEADLINE, capture_output=True)
        return dict(line.split("=", 1) for line in done.stdout.decode("utf-8", "replace").splitlines())

    def wait_status(self, text):
        """Waits for a text in the status bar's first panel."""
        self.wait_node(text, ("label",), f"the status '{text}'")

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
        with open(path, "rb") as stream:
            saved = stream.read()
        if len(saved) != len(original) or saved[:-128] != original[:-128]:
            raise Failure("saving the tag changed more than the file's last 128 bytes")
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
        # Back to the information page, which the settings keep as the page to show.
        self.click(self.wait_node(TITLE, TREE_ITEMS, "the information page's node"))
        self.wait_node("Save main window settings", ("check box",), "the information page")
        return EDITED_FILE, original[:-128]

    def exit_through_menu(self):
        file_menu = self.wait_node("File", ("menu", "menu item"), "the 'File' menu")
        self.click(file_menu)
        exit_item = self.wait_node("Exit", ("menu item",), "the 'Exit' item of the 'File' menu")
        self.click(exit_item)
        self.wait_end("File > Exit")

    def exit_through_page(self):
        """The information page's own Exit button."""
        self.click(self.wait_node("Exit", ("push button",), "the information page's 'Exit' button"))
        self.wait_end("the page's Exit button")

    def wait_end(self, how):
        program = self.session.program
        try:
            status = program.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {DEADLINE:.0f} s of {how}")
        if status != 0:
            raise Failure(f"the program ended with status {status}")
        log(f"the program ended with status 0 after {how}")

    def write_long_song(self):
        """About ten seconds of silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, 417 bytes each)."""
        folder = os.path.join(self.root, "songs")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "long silence.mp3")
        with open(path, "wb") as stream:
            # 38.28 frames a second: 400 frames are 10.4 s, which the player counts as 10.
            stream.write((bytes.fromhex("FFFB9064") + bytes(413)) * 400)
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

    def position(self):
        """The player page's position in seconds: the slider that counts to the song's ten seconds."""
        for node in self.ui.nodes():
            try:
                if node.getRoleName() == "slider" and node.queryValue().maximumValue == SONG_SECONDS:
                    return node.queryValue().currentValue
            except Exception:
                continue
        return None

    def play_on_player_page(self):
        self.click(self.wait_node("Player", TREE_ITEMS, "the module tree's 'Player' node"))
        wait_for("the 'Play' button to be enabled",
                 lambda: self.program_running() and self.ui.has_state(self.ui.find("Play", BUTTONS),
                                                                      self.ui.pyatspi.STATE_ENABLED))
        self.click(self.ui.find("Play", BUTTONS))
        self.wait_node("Playing", ("label",), "the status 'Playing'")
        self.wait_node(f"00:{SONG_SECONDS:02d}", ("label",), "the song's length")
        wait_for("the position to move past the first second",
                 lambda: self.program_running() and (self.position() or 0) >= 1)
        log(f"playing; the position reads {self.position():.0f} s")
        self.check_screenshot(self.session.screenshot("player-playing.png", self.window))
        self.click(self.wait_node("Stop", BUTTONS, "the player page's 'Stop' button"))
        self.wait_node("Stopped", ("label",), "the status 'Stopped'")
        log("stopped")
        # Back to the information page, which the window keeps as its page.
        self.click(self.wait_node(TITLE, TREE_ITEMS, "the module tree's root node"))
        self.wait_node("Save main window settings", ("check box",), "the information page")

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
            full = os.path.join(self.program_folder, entry)
            if entry.startswith("Settings_") and entry.endswith(".xml"):
                self.settings_document(entry[len("Settings_"):-len(".xml")])
            elif entry.startswith("err_"):
                raise Failure(f"the program logged errors in {entry}:\n{open(full, errors='replace').read()}")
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
        self.make_music_folder()
        before = fingerprint(self.music)
        self.env["DISPLAY"] = self.session.start_x(self.env)
        # The bus starts the accessibility bus on demand, with this environment.
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.session.start_bus(self.env)
        os.environ.update({key: self.env[key] for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                                                          "XDG_RUNTIME_DIR", "HOME")})
        self.start(program)
        self.choose_folder()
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
        wait_for(f"the kept folder '{FOLDER_NAME}' to be chosen again",
                 lambda: self.program_running() and self.ui.selected(self.ui.find(FOLDER_NAME, TREE_ITEMS)))
        if self.window_place() != self.window:
            raise Failure(f"the window came back at {self.window_place()}, not at {self.window}")
        log("the second start shows the kept folder, with the window where it was")
        self.play_on_player_page()
        self.exit_through_page()
        self.check_settings()
        self.check_files(before)
        self.check_players_ended()

    def start(self, program):
        process = self.session.start_program(program, self.env)
        log(f"started the program, process {process.pid}")
        self.ui = Accessibility(process.pid)
        self.wait_node(TITLE, ("frame",), f"the main window '{TITLE}'")

    def report_failure(self, error):
        print(f"FAILED: {error}", file=sys.stderr)
        shot = self.session.screenshot("folder-selection-failure.png")
        if shot:
            print(f"screenshot of the failure: {shot}", file=sys.stderr)
        if self.ui is not None and self.session.program and self.session.program.poll() is None:
            try:
                print("what the accessibility tree showed:\n" + self.ui.dump(), file=sys.stderr)
            except Exception as dump_error:
                print(f"the accessibility tree could not be read: {dump_error}", file=sys.stderr)
        if os.path.exists(self.session.program_log):
            print("program output:\n" + open(self.session.program_log, errors="replace").read(), file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True, help="the built program; its libraries lie beside it")
    parser.add_argument("--make-folder", required=True, help="the tool that writes the MP3 folder")
    parser.add_argument("--read-tag", required=True, help="the tool that reads a tag back through the tag library")
    parser.add_argument("--out", required=True, help="folder for the screenshots")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for tool in ("Xvfb", "dbus-daemon", "xdotool", "import"):
        if shutil.which(tool) is None:
            print(f"FAILED: '{tool}' is missing; scripts/install-deps installs it", file=sys.stderr)
            return 1

    run = Run(os.path.abspath(args.program), os.path.abspath(args.make_folder), os.path.abspath(args.read_tag),
              os.path.abspath(args.out))
    status = 0
    try:
        run.execute()
    except (Failure, subprocess.SubprocessError, OSError) as error:
        run.report_failure(error)
        status = 1
    finally:
        run.session.stop()
        if args.keep or status:
            print(f"temporary folder kept: {run.root}", file=sys.stderr)
        else:
            shutil.rmtree(run.root, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
