#!/usr/bin/python3
"""End-to-end run of leaving on a signal, in a private X server.

The player page restores a generated song from its settings document; the run shows the page with the
mouse, presses Play, sees the position move and picks the red display. Then it sends SIGTERM to the program,
as a logout or `kill` does: the program must leave as File > Exit leaves, with status 0, the player it
started gone and the settings documents written with the page, the song and the colour as they were left.
A second start must come back on the player page with the red display, without any player of the first run,
and end through File > Exit.

The program is observed through the accessibility tree and driven with real X input events (xdotool).
"""

import os
import signal
import sys
import xml.etree.ElementTree as ElementTree

import folder_selection
from harness import BUTTONS, Failure, log, main, wait_for

RED = "1"  # the display colour the third colour box selects


class Run(folder_selection.Run):
    name = "signal-exit"

    def write_player_settings(self, song):
        """The player page's settings document, naming the song it restores at start."""
        root = ElementTree.Element("Sections")
        general = ElementTree.SubElement(root, "Section", name="General")
        ElementTree.SubElement(general, "FileName").text = song
        os.makedirs(self.program_folder, exist_ok=True)
        ElementTree.ElementTree(root).write(os.path.join(self.program_folder, "Settings_ucPlayer.xml"),
                                            encoding="utf-8", xml_declaration=True)

    def colour_boxes(self):
        """The display's four colour boxes, top to bottom: shown controls that carry the tip 'Display color'."""
        boxes = []
        for node in self.ui.nodes(shown=True):
            try:
                if node.description == "Display color" and self.ui.showing(node):
                    boxes.append(node)
            except Exception:
                continue
        return sorted(boxes, key=lambda node: self.ui.centre(node)[1]) if len(boxes) == 4 else None

    def play_and_pick_red(self):
        self.press_play_on_player_page()
        self.click(self.wait_until("the display's four colour boxes", self.colour_boxes)[2])
        self.window = self.window_place()
        self.wait_until("the display to turn red", self.display_is_red)
        log("the display is red")

    def display_is_red(self):
        """The time cells on a screenshot show a whole time in the red scheme."""
        path = self.session.screenshot("signal-exit-display.png", self.window)
        return bool(self.read_time_cells(path, (folder_selection.SCHEMES[int(RED)],)))

    def alive(self, pids):
        return [pid for pid in pids if pid in self.session.players(self.session.runtime)]

    def execute(self):
        program = self.copy_program()
        self.env = self.environment()
        song = self.write_long_song()
        self.write_player_settings(song)
        self.start_session()
        self.start(program)
        self.play_and_pick_red()
        first = self.session.players(self.session.runtime)
        if not first:
            raise Failure("no player runs while the song plays")
        log(f"the player of the first run: process {first}")

        self.session.program.send_signal(signal.SIGTERM)
        self.wait_end("SIGTERM")
        wait_for("the player of the first run to end", lambda: not self.alive(first))
        log("the player of the first run has ended")
        path, root = self.settings_document("frmFrame")
        if self.setting(root, "ModulePanel", "SelectecItem") != "ucPlayer":
            raise Failure(f"{path} does not keep the player page:\n{open(path).read()}")
        path, root = self.settings_document("ucPlayer")
        if self.setting(root, "General", "FileName") != song or self.setting(root, "General", "DisplayColor") != RED:
            raise Failure(f"{path} does not keep the song and the red display:\n{open(path).read()}")
        self.check_no_error_logs()
        log("the settings documents keep the player page, the song and the red display")

        self.start(program)
        self.wait_node("Services", BUTTONS, "the player page, shown again")
        self.window = self.window_place()
        self.wait_until("the red display to come back", self.display_is_red)
        if self.alive(first):
            raise Failure(f"a player of the first run still runs: {self.alive(first)}")
        log("the second start shows the player page with the red display; no player of the first run is left")
        self.exit_through_menu()
        self.check_players_ended()


if __name__ == "__main__":
    sys.exit(main(Run, __doc__))
