#!/usr/bin/python3
"""The pieces every end-to-end run shares: a private X server and session bus, the program copied to a
temporary program folder with a temporary home, its accessibility tree, and real X input events."""

import argparse
import ctypes
import hashlib
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DEADLINE = 60.0  # seconds for any one step; generous for a slow shared CI machine
TITLE = "Tunewright"
# Qt 6.4 shows tree rows as table cells; later versions as tree items.
TREE_ITEMS = ("tree item", "table cell")
PR_SET_PDEATHSIG = 1
CLICK_PAUSE = 1.0  # seconds; longer than any double-click time
BUTTONS = ("push button", "button")
TEXTS = ("text", "entry", "password text")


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


def row_name(file_name):
    """The list shows file names without their extension."""
    return os.path.splitext(file_name)[0]


def audio(frames):
    """Silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, 417 bytes each)."""
    return (bytes.fromhex("FFFB9064") + bytes(413)) * frames


def id3v1(title):
    """An ID3v1.1 tag with the title alone, track 1, genre 12."""
    return b"TAG" + title.encode("latin-1").ljust(30, b"\0") + bytes(30 + 30 + 4 + 28) + bytes([0, 1, 12])


class Lines:
    """The lines a child writes to its standard output, read as they come."""

    def __init__(self, process, what):
        self.process = process
        self.what = what
        self.buffer = b""

    def next(self, timeout=DEADLINE):
        end = time.monotonic() + timeout
        while b"\n" not in self.buffer:
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                return None
            chunk = os.read(self.process.stdout.fileno(), 256)
            if not chunk:
                raise Failure(f"{self.what} ended with status {self.process.wait()}")
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode()

    def expect(self, prefix, timeout=DEADLINE):
        line = self.next(timeout)
        if line is None:
            raise Failure(f"{self.what} said nothing within {timeout:.0f} s; expected '{prefix}'")
        if not line.startswith(prefix):
            raise Failure(f"{self.what} said '{line}', expected '{prefix}'")
        return line[len(prefix):].strip()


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

    def start_x(self, env, screen="1280x1024"):
        read_end, write_end = os.pipe()
        # -displayfd lets the server take the first free display number, so parallel runs never collide.
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{screen}x24", "-nolisten", "tcp",
                    "-noreset"], env, pass_fds=[write_end], stdout=subprocess.DEVNULL,
                   stderr=open(os.path.join(self.root, "xvfb.log"), "wb"))
        os.close(write_end)
        try:
            self.display = ":" + read_line_from(read_end, "display number from Xvfb")
        finally:
            os.close(read_end)
        log(f"X server on display {self.display}")
        return self.display

    def start_window_manager(self, env):
        """Openbox on the X server, so focus, stacking and drags between windows behave as on a desktop. It
        touches a file once it manages the screen."""
        ready = os.path.join(self.root, "window-manager-ready")
        self.start(["openbox", "--sm-disable", "--startup", f"touch {ready}"], env, stdout=subprocess.DEVNULL,
                   stderr=open(os.path.join(self.root, "openbox.log"), "wb"))
        wait_for("the window manager to start", lambda: os.path.exists(ready))
        log("openbox manages the screen")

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

    def nodes(self, node=None, depth=0, shown=False):
        """The node and all below it; with shown, nothing below a node that is not on the screen (the hidden
        pages and their long lists make a full walk take seconds)."""
        node = node if node is not None else self.application()
        if node is None or depth > 40:
            return
        yield node
        if shown and depth > 0 and not self.showing(node):
            return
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
                yield from self.nodes(child, depth + 1, shown)

    def listen(self):
        """Records the showing and focus changes the program reports. Popup menus are missing from the tree,
        but their showing and their items' focus come as events."""
        self.events = []

        def heard(event):
            try:
                self.events.append((event.type, event.detail1, event.source.getRoleName(), event.source.name))
            except Exception:
                self.events.append((event.type, event.detail1, None, None))

        self.listener = heard
        self.pyatspi.Registry.registerEventListener(heard, "object:state-changed:showing",
                                                    "object:state-changed:focused")

    def pump(self):
        """Takes in the events the bus has delivered so far."""
        from gi.repository import GLib

        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        return True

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

    def find(self, name, roles, below=None):
        """The first node on the screen with this name and role, below the given node or anywhere."""
        for node in self.nodes(below, shown=True):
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


class Driver:
    """One run of the program on a temporary home; a scenario script adds its own steps."""

    name = "e2e"  # the stem of the failure screenshot
    tools = ()  # programs the run needs besides the X server, the bus, xdotool and import
    window_manager = False  # run under openbox (add "openbox" to tools)
    screen = "1280x1024"  # the X server's screen, width x height

    def __init__(self, program, make_folder, read_tag, out):
        self.source_program = program
        self.make_folder = make_folder
        self.read_tag = read_tag
        self.out = out
        # Another program's drag of files, as a file manager offers it.
        self.drag_source = os.path.join(os.path.dirname(make_folder), "tw_drag_source")
        self.source = None
        self.root = tempfile.mkdtemp(prefix="tunewright-e2e-")
        self.program_folder = os.path.join(self.root, "program")
        self.home = os.path.join(self.root, "home")
        self.config = os.path.join(self.home, ".config")
        # The tree's "My Documents" root: without a user-dirs file the documents folder is ~/Documents.
        self.documents = os.path.join(self.home, "Documents")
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

    def make_music_folder(self, folder, *collection):
        """A generated folder of MP3 files; the tool's second argument names another collection."""
        subprocess.run([self.make_folder, folder, *collection], check=True, timeout=DEADLINE)
        files = sorted(os.listdir(folder))
        if len(files) < 3 or not all(name.endswith(".mp3") for name in files):
            raise Failure(f"the generated folder holds {files}")
        log(f"generated {len(files)} MP3 files in {folder}")
        return files

    def start_session(self):
        """The X server and the session bus, in the environment of this driver and of the program."""
        self.env["DISPLAY"] = self.session.start_x(self.env, self.screen)
        if self.window_manager:
            self.session.start_window_manager(self.env)
        # The bus starts the accessibility bus on demand, with this environment.
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.session.start_bus(self.env)
        os.environ.update({key: self.env[key] for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                                                          "XDG_RUNTIME_DIR", "HOME")})

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=DEADLINE)

    def key(self, *keys):
        self.xdotool("key", "--delay", "60", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "40", text)

    def row(self, name):
        """Waits for the file's row in the list."""
        return self.wait_node(row_name(name), TREE_ITEMS, f"the row of '{name}'")

    def click(self, node, button=1):
        # A user's pace: two clicks closer than the double-click time are one double click.
        pause = self.last_click + CLICK_PAUSE - time.monotonic()
        if pause > 0:
            time.sleep(pause)
        self.move_pointer(*self.ui.centre(node))
        self.xdotool("click", str(button))
        self.last_click = time.monotonic()

    def move_pointer(self, x, y):
        """Moves the pointer and waits until it is there. xdotool's own wait would wait for a move in vain
        when the pointer stands there already."""
        done = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=self.env, check=True,
                              timeout=DEADLINE, capture_output=True, text=True)
        place = dict(line.split("=", 1) for line in done.stdout.splitlines() if "=" in line)
        if (place.get("X"), place.get("Y")) != (str(x), str(y)):
            self.xdotool("mousemove", "--sync", str(x), str(y))

    def wait_until(self, what, probe):
        """Waits for the probe's answer; fails at once when the program has ended."""
        return wait_for(what, lambda: self.program_running() and probe())

    def wait_node(self, name, roles, what):
        return self.wait_until(what, lambda: self.ui.find(name, roles))

    def choose_folder(self, name):
        """Opens 'My Documents' in the folder tree unless it is open, then chooses one of its folders. The
        tree takes a click as a choice once the double-click time has passed; click() waits longer than
        that before the next click."""
        folder = self.ui.find(name, TREE_ITEMS)
        if folder is None:
            documents = self.wait_node("My Documents", TREE_ITEMS, "the folder tree's 'My Documents' node")
            log("the folder tree shows 'My Documents'; opening it")
            self.click(documents)
            self.xdotool("key", "Right")
            folder = self.wait_node(name, TREE_ITEMS, f"the '{name}' node below 'My Documents'")
        log(f"choosing '{name}'")
        self.click(folder)
        self.wait_until(f"'{name}' to be selected", lambda: self.ui.selected(self.ui.find(name, TREE_ITEMS)))

    def program_running(self):
        if self.session.program.poll() is not None:
            raise Failure(f"the program ended early with status {self.session.program.returncode}")
        return True

    def check_only_tag_changed(self, path, before, what):
        """The file's bytes after a tag write: the same length, and nothing but the last 128 bytes changed."""
        with open(path, "rb") as stream:
            after = stream.read()
        if len(after) != len(before) or after[:-128] != before[:-128]:
            raise Failure(f"{what} changed more than the last 128 bytes of '{os.path.basename(path)}'")
        return after

    def check_no_error_logs(self, expected=()):
        """No error log, or one holding exactly the failures the run provoked, each given by a part of its line."""
        text = ""
        for entry in sorted(os.listdir(self.program_folder)):
            if entry.startswith("err_"):
                text += open(os.path.join(self.program_folder, entry), errors="replace").read()
        lines = [line for line in text.splitlines() if line.strip()]
        unexpected = [line for line in lines if not any(part in line for part in expected)]
        missing = [part for part in expected if not any(part in line for line in lines)]
        if unexpected or missing:
            raise Failure("the program's error log holds other failures than the run provoked:\n" + text)

    def read_back(self, path):
        """The file's tag as the tag library reads it: field name to text."""
        done = subprocess.run([self.read_tag, path], check=True, timeout=DEADLINE, capture_output=True)
        return dict(line.split("=", 1) for line in done.stdout.decode("utf-8", "replace").splitlines())

    def wait_status(self, text):
        """Waits for a text in the status bar's first panel."""
        self.wait_node(text, ("label",), f"the status '{text}'")

    def glide(self, x0, y0, x1, y1, steps=12):
        """Moves the pointer in steps, at a hand's pace."""
        for step in range(1, steps + 1):
            self.xdotool("mousemove", str(x0 + (x1 - x0) * step // steps), str(y0 + (y1 - y0) * step // steps))
            time.sleep(0.03)

    def drag_through_module_tree(self, x, y, node_name, page_target, drop_point):
        """Drags what lies at (x, y) over the module tree's node, which brings up its page, and drops it at the
        point drop_point gives for the node page_target finds on that page."""
        node = self.wait_node(node_name, TREE_ITEMS, f"the module tree's '{node_name}' node")
        target_x, target_y = self.ui.centre(node)
        self.move_pointer(x, y)
        self.xdotool("mousedown", "1")
        try:
            # Up inside the page, then along the node's row into the tree: any other node would bring up its page.
            self.glide(x, y, x, target_y)
            self.glide(x, target_y, target_x, target_y)

            def page_shown():
                # The tree switches pages on the moves the drag makes over a node.
                self.xdotool("mousemove", str(target_x + 2), str(target_y))
                self.xdotool("mousemove", str(target_x), str(target_y))
                return page_target()

            target = self.wait_until(f"the '{node_name}' page to come up during the drag", page_shown)
            drop_x, drop_y = drop_point(target)
            # Straight out of the module tree along the node's row first: any other node would bring up its page.
            self.glide(target_x, target_y, drop_x, target_y)
            self.glide(drop_x, target_y, drop_x, drop_y)
        finally:
            self.xdotool("mouseup", "1")
        self.last_click = time.monotonic()

    def end_source(self):
        if self.source is not None:
            self.source.terminate()
            self.source.wait(timeout=DEADLINE)
            self.source = None

    def drag_from_source(self, paths, target, what, taken=True, takes_focus=True):
        """Drags the paths from a stand-in file manager to a point with real X input (XDND between two
        processes); the target must take them as a copy or, with taken=False, refuse them. The stand-in stays
        until the next drag, as a file manager does: the target reads the files from it after the drop. Pressed,
        it takes the focus as a file manager's window does, or with takes_focus=False leaves it where it was."""
        self.end_source()
        target_x, target_y = target
        # Straight below the target (or above it), so the way there crosses nothing but the target's own
        # window: passing over the module tree's nodes would bring up another page.
        place = (max(0, target_x - 80), 900 if target_y < 800 else 20)
        options = ["--at", *map(str, place), *([] if takes_focus else ["--no-focus"])]
        self.source = self.session.start([self.drag_source, *options, *paths], self.env, stdout=subprocess.PIPE,
                                         stderr=open(os.path.join(self.root, "drag-source.log"), "ab"))
        lines = Lines(self.source, "the drag source")
        try:
            x, y = (int(value) for value in lines.expect("shown").split())
            log(f"dragging {len(paths)} files from ({x}, {y}) onto {what} at ({target_x}, {target_y})")
            self.move_pointer(x, y)
            self.xdotool("mousedown", "1")
            try:
                self.glide(x, y, target_x, target_y)
                # The target answers every position; the source reports each change of the answer. Settled
                # when a few more positions bring no change.
                answer, quiet = None, 0
                deadline = time.monotonic() + DEADLINE
                while quiet < 3 or (taken and answer in (None, "ignore")):
                    line = lines.next(timeout=0.3)
                    if line is None:
                        quiet += 1
                    elif line.startswith("over "):
                        answer, quiet = line[len("over "):], 0
                    else:
                        raise Failure(f"the drag source said '{line}' while dragging")
                    if time.monotonic() > deadline:
                        raise Failure(f"{what} did not take the drag (its answer: {answer})")
                    self.xdotool("mousemove", str(target_x + 1), str(target_y))
                    self.xdotool("mousemove", str(target_x), str(target_y))
            finally:
                self.xdotool("mouseup", "1")
            result = lines.expect("dropped")
            if taken and result != "copy":
                raise Failure(f"the drop on {what} ended as '{result}', not as a copy")
            if not taken and result != "ignore":
                raise Failure(f"{what} took the drop as a {result}")
        except Exception:
            self.end_source()
            raise
        self.last_click = time.monotonic()

    def text_box_showing(self, text, ui=None):
        """The text box on the screen that shows exactly this text."""
        ui = ui or self.ui
        for node in ui.nodes(shown=True):
            try:
                if node.getRoleName() in TEXTS and ui.showing(node) and self.text_of(node) == text:
                    return node
            except Exception:
                continue
        return None

    def text_of(self, node):
        text = node.queryText()
        return text.getText(0, text.characterCount)

    def wait_event(self, what, mark, kind, role):
        """Waits for a change the program reports after the mark (Accessibility.listen); gives the mark past it."""
        def probe():
            self.ui.pump()
            for index in range(mark, len(self.ui.events)):
                event_kind, detail, event_role, _ = self.ui.events[index]
                if event_kind == kind and detail == 1 and event_role == role:
                    return index + 1
            return None

        return self.wait_until(what, probe)

    def next_focus(self, mark):
        """The menu item that takes the focus next, and the mark past it."""
        mark = self.wait_event("a menu item to take the focus", mark, "object:state-changed:focused", "menu item")
        return mark, self.ui.events[mark - 1][3]

    def walk_menu(self, mark, *path):
        """Chooses an item of the pop-up menu that showed after the mark, through its sub-menus, with the
        keyboard: pop-up menus are missing from the accessibility tree, but their items' focus is reported."""
        for depth, name in enumerate(path):
            if depth:
                # Right opens the sub-menu, and its first item takes the focus.
                self.xdotool("key", "Right")
                mark, focused = self.next_focus(mark)
            else:
                focused = None
            for _ in range(20):
                if focused == name:
                    break
                self.xdotool("key", "Down")
                mark, focused = self.next_focus(mark)
            else:
                raise Failure(f"the menu has no item '{name}'")
        self.xdotool("key", "Return")

    def exit_through_menu(self):
        file_menu = self.wait_node("File", ("menu", "menu item"), "the 'File' menu")
        self.click(file_menu)
        exit_item = self.wait_node("Exit", ("menu item",), "the 'Exit' item of the 'File' menu")
        self.click(exit_item)
        self.wait_end("File > Exit")

    def wait_end(self, how, program=None):
        """Waits for the program (the one started last unless given) to end with status 0."""
        program = program or self.session.program
        try:
            status = program.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {DEADLINE:.0f} s of {how}")
        if status != 0:
            raise Failure(f"the program ended with status {status}")
        log(f"the program ended with status 0 after {how}")

    def start(self, program):
        process = self.session.start_program(program, self.env)
        log(f"started the program, process {process.pid}")
        self.ui = Accessibility(process.pid)
        self.wait_node(TITLE, ("frame",), f"the main window '{TITLE}'")

    def report_failure(self, error):
        print(f"FAILED: {error}", file=sys.stderr)
        shot = self.session.screenshot(f"{self.name}-failure.png")
        if shot:
            print(f"screenshot of the failure: {shot}", file=sys.stderr)
        if self.ui is not None and self.session.program and self.session.program.poll() is None:
            try:
                print("what the accessibility tree showed:\n" + self.ui.dump(), file=sys.stderr)
            except Exception as dump_error:
                print(f"the accessibility tree could not be read: {dump_error}", file=sys.stderr)
        if os.path.exists(self.session.program_log):
            print("program output:\n" + open(self.session.program_log, errors="replace").read(), file=sys.stderr)


def main(driver_class, description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--program", required=True, help="the built program; its libraries lie beside it")
    parser.add_argument("--make-folder", required=True, help="the tool that writes the MP3 folder")
    parser.add_argument("--read-tag", required=True, help="the tool that reads a tag back through the tag library")
    parser.add_argument("--out", required=True, help="folder for the screenshots")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for tool in ("Xvfb", "dbus-daemon", "xdotool", "import", *driver_class.tools):
        if shutil.which(tool) is None:
            print(f"FAILED: '{tool}' is missing; scripts/install-deps installs it", file=sys.stderr)
            return 1

    run = driver_class(os.path.abspath(args.program), os.path.abspath(args.make_folder),
                       os.path.abspath(args.read_tag), os.path.abspath(args.out))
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
