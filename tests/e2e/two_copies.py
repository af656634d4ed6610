#!/usr/bin/python3
"""End-to-end run of two copies of the program that one user runs side by side.

Each copy lies in a folder of its own and keeps its settings there, so each holds a single-instance lock of
its own and both run. Each restores a generated song on its player page; the run presses Play in the first
copy, then in the second, and finds two players, each on a socket named as its copy's lock is. Then it sends
SIGTERM to the first copy: the first leaves as File > Exit does and its player goes with it, while the
second copy's player plays on. The second copy ends through File > Exit, and its player with it.

The program is observed through the accessibility tree and driven with real X input events (xdotool); the
players are asked for their state on their own sockets.
"""

import hashlib
import json
import os
import signal
import socket
import sys
import xml.etree.ElementTree as ElementTree

import folder_selection
from harness import DEADLINE, Failure, log, main, wait_for

# Five minutes of silence: the first copy's song must still play after the second copy started and played, on a
# machine as slow as it may be. 11516 frames are 300.8 s, and 300.1 s by their bytes: the player counts 300 either way.
SONG_FRAMES = 11516
SONG_SECONDS = 300


def lock_name(folder):
    """The single-instance lock's name of a copy that keeps its settings beside itself."""
    digest = hashlib.sha256(os.fsencode(os.path.realpath(folder))).hexdigest()
    return f"Tunewright-{digest[:16]}"


def player_socket(pid):
    with open(f"/proc/{pid}/cmdline", "rb") as stream:
        for argument in stream.read().split(b"\0"):
            if argument.startswith(b"--input-ipc-server="):
                return os.fsdecode(argument.split(b"=", 1)[1])
    return None


def ask_player(path, *names):
    """The properties a player reports on its socket, by name."""
    answers = {}
    with socket.socket(socket.AF_UNIX) as connection:
        connection.settimeout(DEADLINE)
        connection.connect(path)
        for number, name in enumerate(names, 1):
            request = {"command": ["get_property", name], "request_id": number}
            connection.sendall(json.dumps(request).encode() + b"\n")
        pending = b""
        while len(answers) < len(names):
            chunk = connection.recv(4096)
            if not chunk:
                raise Failure(f"the player on {path} closed the connection")
            pending += chunk
            while b"\n" in pending:
                line, pending = pending.split(b"\n", 1)
                number = json.loads(line).get("request_id")
                if isinstance(number, int) and 1 <= number <= len(names):
                    answers[names[number - 1]] = json.loads(line).get("data")
    return answers


class Run(folder_selection.Run):
    name = "two-copies"

    def copy_program_to(self, folder):
        """Another copy of the program, in a folder of its own."""
        first = self.program_folder
        self.program_folder = folder
        try:
            return self.copy_program()
        finally:
            self.program_folder = first

    def restore_song(self, folder, song):
        """The player page's settings document of the copy in the folder, naming the song it restores."""
        root = ElementTree.Element("Sections")
        general = ElementTree.SubElement(root, "Section", name="General")
        ElementTree.SubElement(general, "FileName").text = song
        ElementTree.ElementTree(root).write(os.path.join(folder, "Settings_ucPlayer.xml"), encoding="utf-8",
                                            xml_declaration=True)

    def start_and_play(self, program):
        """Starts the copy, presses Play on its player page and gives the copy's process and its player."""
        before = set(self.session.players(self.session.runtime))
        self.start(program)
        process = self.session.program
        self.press_play_on_player_page(SONG_SECONDS)
        started = self.wait_until("the copy's own player",
                                  lambda: set(self.session.players(self.session.runtime)) - before)
        if len(started) != 1:
            raise Failure(f"the copy started the players {sorted(started)}")
        player = started.pop()
        path = player_socket(player)
        expected = os.path.join(self.session.runtime, "tunewright", lock_name(os.path.dirname(program)) + ".sock")
        if path != expected:
            raise Failure(f"the copy's player listens on {path}, not on {expected}")
        log(f"the copy's player is process {player} on {os.path.basename(path)}")
        return process, player, path

    def playing(self, path):
        """The player on the socket plays and its position moves."""
        first = ask_player(path, "idle-active", "pause", "time-pos")
        if first["idle-active"] or first["pause"] or first["time-pos"] is None:
            return False
        return wait_for("the position to move", lambda: (ask_player(path, "time-pos")["time-pos"] or 0)
                        > first["time-pos"] + 0.5)

    def execute(self):
        first_program = self.copy_program()
        second_program = self.copy_program_to(os.path.join(self.root, "second program"))
        self.env = self.environment()
        song = self.write_long_song(SONG_FRAMES)
        for program in (first_program, second_program):
            self.restore_song(os.path.dirname(program), song)
        self.start_session()

        first, first_player, first_socket = self.start_and_play(first_program)
        second, second_player, second_socket = self.start_and_play(second_program)
        if not self.playing(first_socket) or not self.playing(second_socket):
            raise Failure("the two players do not both play")
        log("both copies play, each through its own player")

        first.send_signal(signal.SIGTERM)
        self.wait_end("SIGTERM to the first copy", first)
        wait_for("the first copy's player to end",
                 lambda: first_player not in self.session.players(self.session.runtime))
        if second_player not in self.session.players(self.session.runtime) or not self.playing(second_socket):
            raise Failure("the second copy's player does not play on after the first copy's exit")
        log("the first copy and its player have ended; the second copy's player plays on")

        self.exit_through_menu()
        self.check_players_ended()


if __name__ == "__main__":
    sys.exit(main(Run, __doc__))
