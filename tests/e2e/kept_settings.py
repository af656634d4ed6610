#!/usr/bin/python3
"""End-to-end run of settings documents that do not load, in a private X server.

A first start and File > Exit write the format editor's settings document. Then, twice, the document is
spoilt (one of its formats no longer loads; then the document is cut short) and the program started: it must
show one message naming the document and the name it was kept under, go on working, and leave on SIGTERM with
status 0. Afterwards the spoilt bytes are there under the kept name, the document written anew holds the
formats that loaded (the built-in ones where none did), and the error log holds one line for it.

The program is observed through the accessibility tree and driven with real X input events (xdotool).
"""

import glob
import os
import signal
import sys
import xml.etree.ElementTree as ElementTree

from harness import BUTTONS, Driver, Failure, log, main

DOCUMENT = "Settings_ucFormatEditor.xml"


class Run(Driver):
    name = "kept-settings"

    def document_path(self):
        return os.path.join(self.program_folder, DOCUMENT)

    def kept(self):
        return sorted(glob.glob(self.document_path() + ".broken-*"))

    def stored_formats(self):
        """The formats' display strings ("Description") in the document's ParsingFormats text."""
        root = ElementTree.parse(self.document_path()).getroot()
        for section in root.iter("Section"):
            if section.get("name") == "Options":
                text = section.findtext("ParsingFormats")
                if text:
                    return [node.get("Description") for node in ElementTree.fromstring(text).iter("tag_format")]
        return []

    def spoil_a_format(self):
        """The second format's saved state is no base64 any more; the other two still load."""
        tree = ElementTree.parse(self.document_path())
        for section in tree.getroot().iter("Section"):
            if section.get("name") == "Options":
                parsing = section.find("ParsingFormats")
                formats = ElementTree.fromstring(parsing.text)
                spoilt = list(formats.iter("tag_format"))[1]
                spoilt.set("Value", "!" + spoilt.get("Value"))
                parsing.text = ElementTree.tostring(formats, encoding="unicode")
                tree.write(self.document_path(), encoding="utf-8", xml_declaration=True)
                return spoilt.get("Description")
        raise Failure(f"{self.document_path()} holds no formats:\n{open(self.document_path()).read()}")

    def error_log_lines(self):
        lines = []
        for path in glob.glob(os.path.join(self.program_folder, "err_*")):
            lines += [line for line in open(path, errors="replace").read().splitlines() if line.strip()]
        return lines

    def message(self, *parts):
        """The shown message's text, once one holds every part."""
        def probe():
            for node in self.ui.nodes(shown=True):
                try:
                    text = node.name or ""
                    if node.getRoleName() == "label" and all(part in text for part in parts):
                        return text
                except Exception:
                    continue
            return None

        return self.wait_until(f"a message naming {parts}", probe)

    def start_on_spoilt(self, program, spoilt, named):
        """Starts on the spoilt document: one message names it and where it went. Ok closes it; SIGTERM ends the
        program as File > Exit does. The spoilt bytes stay under the kept name."""
        for path in self.kept():
            os.remove(path)
        for path in glob.glob(os.path.join(self.program_folder, "err_*")):
            os.remove(path)
        self.start(program)
        kept = self.wait_until("the document to be kept aside", self.kept)
        if len(kept) != 1:
            raise Failure(f"the document was kept aside {len(kept)} times: {kept}")
        text = self.message(self.document_path(), f"It is kept as '{kept[0]}'", named)
        log(f"the message: {text!r}")
        self.click(self.wait_node("OK", BUTTONS, "the message's OK button"))
        self.wait_until("the message to close", lambda: self.ui.find("OK", BUTTONS) is None)

        self.session.program.send_signal(signal.SIGTERM)
        self.wait_end("SIGTERM")
        with open(kept[0], "rb") as stream:
            if stream.read() != spoilt:
                raise Failure(f"{kept[0]} does not hold the spoilt document's bytes")
        lines = self.error_log_lines()
        if len(lines) != 1 or kept[0] not in lines[0]:
            raise Failure("the error log should hold one line naming the kept document:\n" + "\n".join(lines))
        if self.kept() != kept:
            raise Failure(f"the documents kept aside are {self.kept()}, expected {kept}")
        log(f"{kept[0]} holds the spoilt bytes; the error log one line")

    def execute(self):
        program = self.copy_program()
        self.env = self.environment()
        self.start_session()
        self.start(program)
        self.exit_through_menu()
        built_in = self.stored_formats()
        if len(built_in) != 3:
            raise Failure(f"the first start wrote the formats {built_in}")
        log(f"the first start wrote the formats {built_in}")

        lost = self.spoil_a_format()
        with open(self.document_path(), "rb") as stream:
            spoilt = stream.read()
        self.start_on_spoilt(program, spoilt, f"the format '{lost}' does not load")
        left = self.stored_formats()
        if left != [name for name in built_in if name != lost]:
            raise Failure(f"the document written anew holds {left}; the formats that loaded were "
                          f"{[name for name in built_in if name != lost]}")
        log(f"the document written anew holds the formats that loaded: {left}")

        with open(self.document_path(), "rb") as stream:
            whole = stream.read()
        cut = whole[:len(whole) // 2]
        with open(self.document_path(), "wb") as stream:
            stream.write(cut)
        self.start_on_spoilt(program, cut, "loadXML - Failed")
        if self.stored_formats() != built_in:
            raise Failure(f"after a document cut short the formats are {self.stored_formats()}, expected {built_in}")
        log("after a document cut short the built-in formats were written")


if __name__ == "__main__":
    sys.exit(main(Run, __doc__))
