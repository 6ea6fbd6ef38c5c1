#!/usr/bin/python3
"""The console window under Wine on an X display, driven through the console
by the demo tool: its frame, place and client size, the caption label, the
"Exit" button and the divider, colours at known pixels, the plain window,
keys, the alert, the close box, the Exit button during a pause, a request to
end the session and the cancel keys.

Usage (under scripts/with-xvfb):
  window_test.py --wine-run SCRIPT --prefix PREFIX --probe PROBE --demo DEMO
                 --shots DIR [unittest options]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_harness import Harness  # noqa: E402

H = None
DEMO = None
TITLE = "Zelmar Upgrade v1.05"
CELL_W, CELL_H = 7, 14          # "Courier New" 14 under Wine (Liberation Mono)
GREY, BLACK, WHITE = "#c6c6c6", "#000000", "#ffffff"
CYAN, RED, BLUE = "#008585", "#850000", "#000085"
OPENING = ["setup:APP Upgrade", "line:", "line:", "line:", "line: Upgrading", "progress:10"]


def cell(client, row, column):
    """The screen pixel in the middle of a cell."""
    return (client[0] + column * CELL_W + CELL_W // 2, client[1] + row * CELL_H + CELL_H // 2)


class WindowTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="mervid-window-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def start(self, *steps, desktop=None):
        run = H.start(DEMO, *steps, cwd=self.dir, desktop=desktop)
        self.addCleanup(run.kill)
        return run

    def shot(self, name, expected):
        picture, wrong = H.wait_for_pixels("%s-%s" % (self.id().split(".")[-1], name), expected)
        self.assertEqual(wrong, {}, "pixels that differ in %s" % name)
        return picture

    def test_set_up_window_frame_controls_and_colours(self):
        run = self.start(*OPENING, "line: Waiting ...", "key")
        window = H.window(TITLE)
        facts = H.info(TITLE)
        self.assertEqual(facts["frame"][:2], (100, 160))
        self.assertEqual(facts["client"][2:], (81 * CELL_W, 26 * CELL_H))
        self.assertEqual(facts["sizing_border"], (0,))
        self.assertEqual(facts["maximize_box"], (0,))
        self.assertEqual(facts["minimize_box"], (1,))
        self.assertEqual(facts["system_menu"], (1,))
        children = {(c["class"].lower(), c["box"], c["text"]) for c in facts["child"]}
        self.assertIn(("static", (10, 10, 330, 20), "APP Upgrade"), children)
        self.assertIn(("button", (350, 10, 40, 25), "Exit"), children)
        self.assertEqual(facts["tooltips"], (1, 1))  # the "Exit" button's

        client = facts["client"][:2]
        divider_y = client[1] + 3 * CELL_H + CELL_H // 2
        self.shot("set-up", {
            cell(client, 20, 40): GREY,
            (client[0] + 300, client[1] + 20): CYAN,      # the label, right of its text
            (client[0] + 344, client[1] + 20): GREY,      # between label and button
            (client[0] + 100, divider_y): WHITE,
            (client[0] + 100, divider_y + 1): BLACK,
            (client[0] + 2 * CELL_W - 1, divider_y): GREY,
            (client[0] + 78 * CELL_W, divider_y): GREY,
            (client[0] + 78 * CELL_W - 1, divider_y): WHITE,
        })
        H.keys(window, "a")
        status, out, err = run.finish()
        self.assertEqual((status, out, err), (0, b"key\ndone\n", b""))

    def test_long_caption_stays_inside_its_box(self):
        caption = "ABCDEFGHIJ" * 4 + " Upgrade"
        run = self.start("setup:" + caption, "line:", "key")
        window = H.window(TITLE)
        facts = H.info(TITLE)
        client = facts["client"][:2]
        # Wrapped and clipped: nothing below the box or right of it.
        self.shot("long-caption", {
            (client[0] + 300, client[1] + 25): CYAN,
            (client[0] + 345, client[1] + 20): GREY,
            (client[0] + 200, client[1] + 31): GREY,
        })
        H.keys(window, "x")
        self.assertEqual(run.finish()[0], 0)

    def test_plain_window_drops_its_close_request(self):
        run = self.start("line:Error : mervid.ini not found", "key")
        window = H.window("console_demo")
        facts = H.info("console_demo")
        self.assertEqual(facts["client"][2:], (800, 400))
        self.assertEqual(facts["sizing_border"], (1,))
        self.assertEqual(facts["maximize_box"], (1,))
        area, frame = facts["work_area"], facts["frame"]
        self.assertLessEqual(abs(frame[0] - (area[0] + (area[2] - frame[2]) // 2)), 1)
        self.assertLessEqual(abs(frame[1] - (area[1] + (area[3] - frame[3]) // 2)), 1)
        client = facts["client"][:2]
        picture = H.screenshot("plain")
        self.assertEqual(picture.colour(client[0] + 700, client[1] + 300), BLACK)
        # Light grey text on row 1 and on row 2, nothing on row 0.
        self.assertIn(GREY, picture.colours_in(client[0], client[1] + 16, 280, 16))
        self.assertIn(GREY, picture.colours_in(client[0], client[1] + 32, 280, 16))
        self.assertEqual(picture.colours_in(client[0], client[1], 400, 16), {BLACK})

        H.probe_command("close", "console_demo")
        time.sleep(1.5)
        self.assertTrue(run.running(), "the close request ended the key wait")
        H.keys(window, "k")
        self.assertEqual(run.finish(), (0, b"key\ndone\n", b""))

    def test_alert_with_three_buttons_then_quit(self):
        run = self.start(*OPENING, "create-alert", "bound-alert")
        window = H.window(TITLE)
        client = H.info(TITLE)["client"][:2]
        # "Error BASE/2012  Create error: C:\APP\PROG_20260101.EXE" and
        # "(DOS Error 32)": a box of 59 by 6 cells at row 10, column 11; the
        # buttons on row 14, their blanks before the captions at columns 27,
        # 35 and 44.
        self.shot("alert", {cell(client, 13, 20): RED, cell(client, 14, 27): BLUE,
                            cell(client, 14, 35): RED, cell(client, 9, 20): GREY})
        H.keys(window, "Right")
        self.shot("alert-retry", {cell(client, 14, 27): RED, cell(client, 14, 35): BLUE})
        H.keys(window, "Right", "Right", "Escape")
        self.shot("alert-again", {cell(client, 14, 27): BLUE, cell(client, 14, 44): RED})
        H.keys(window, "d")
        # Then the bound error's alert: "Quit" alone, chosen by its letter.
        self.shot("bound-alert", {cell(client, 13, 38): BLUE, cell(client, 12, 20): RED})
        H.keys(window, "q")
        status, out, err = run.finish()
        self.assertEqual(status, 1)
        self.assertEqual(out, b"alert Default\nend 1\n")
        self.assertEqual(err, b"\r\nError BASE/1132  Bound error: array access\r\n"
                              b"Called from READTEXT2ARRARY(17)  \r\nCalled from MAIN(52)  \r\n")

    def test_alert_choice_by_click(self):
        run = self.start(*OPENING, "create-alert", "key")
        window = H.window(TITLE)
        client = H.info(TITLE)["client"][:2]
        self.shot("alert", {cell(client, 14, 27): BLUE})
        H.click(*cell(client, 14, 37))
        self.shot("after", {cell(client, 14, 37): GREY})
        H.keys(window, "space")
        self.assertEqual(run.finish(), (0, b"alert Retry\nkey\ndone\n", b""))

    def test_exit_during_a_pause_takes_effect_at_the_next_line(self):
        pause = 6
        run = self.start(*OPENING, "line: Waiting ...", "pause:%d" % pause, "line: Waiting ...",
                         "key")
        # Not the probe: a program that sleeps answers no message.
        client = H.geometry(H.window(TITLE))[:2]
        self.shot("waiting", {cell(client, 20, 40): GREY})
        clicked = time.monotonic()
        H.click(client[0] + 370, client[1] + 22)
        time.sleep(2)
        self.assertTrue(run.running(), "the click acted during the pause")
        status, out, err = run.finish()
        self.assertGreater(time.monotonic() - clicked, pause - 2.5)
        self.assertEqual((status, out, err), (0, b"end 0\n", b""))

    def test_close_requests_end_the_key_wait(self):
        for command in ("close", "menu-close"):
            run = self.start(*OPENING, "key")
            H.window(TITLE)
            H.probe_command(command, TITLE)
            self.assertEqual(run.finish(), (0, b"end 0\n", b""), command)

    def frame_outside_a_desktop(self):
        """The window's frame and where its close box is, as the probe finds
        them on a window outside a virtual desktop, whose frame is the same."""
        run = self.start(*OPENING, "key")
        H.window(TITLE)
        facts = H.info(TITLE)
        H.probe_command("close", TITLE)
        run.finish()
        return facts

    def in_desktop(self, name, *steps):
        """Starts the demo in a virtual desktop; gives the run and the screen
        position of the window's frame, once the window shows."""
        facts = self.frame_outside_a_desktop()
        run = self.start(*steps, desktop=name)
        desktop = H.geometry(H.window("%s - Wine desktop" % name))
        frame = (desktop[0] + facts["frame"][0], desktop[1] + facts["frame"][1])
        client = (frame[0] + facts["client"][0] - facts["frame"][0],
                  frame[1] + facts["client"][1] - facts["frame"][1])
        self.shot(name, {cell(client, 20, 40): GREY})
        return run, frame, client, facts

    def test_close_box_in_a_virtual_desktop(self):
        run, frame, _, facts = self.in_desktop("mervid-close", *OPENING, "key")
        H.click(frame[0] + facts["close_box"][0], frame[1] + facts["close_box"][1])
        self.assertEqual(run.finish(), (0, b"end 0\n", b""))

    def test_icon_from_logo_ico(self):
        """The caption's small icon, in the virtual desktop's frame: red from
        a red logo.ico; the system's icon where the file is no icon."""
        logo = os.path.join(self.dir, "logo.ico")
        subprocess.run(["/usr/bin/convert", "-size", "32x32", "xc:#ff0000", logo], check=True)
        for content, red in ((None, True), (b"not an icon", False)):
            if content is not None:
                with open(logo, "wb") as f:
                    f.write(content)
            run, frame, client, facts = self.in_desktop("mervid-icon", *OPENING, "key")
            picture = H.screenshot("icon-%s" % red)
            caption = picture.colours_in(frame[0], frame[1], 30, client[1] - frame[1])
            self.assertEqual("#ff0000" in caption, red, sorted(caption))
            H.click(frame[0] + facts["close_box"][0], frame[1] + facts["close_box"][1])
            self.assertEqual(run.finish()[0], 0)

    def test_session_end_ends_at_the_next_line(self):
        run = self.start(*OPENING, "pause:3", "line: Waiting ...", "key")
        H.window(TITLE)
        H.probe_command("end-session", TITLE)
        self.assertEqual(run.finish(), (0, b"end 0\n", b""))

    def test_keys_at_the_key_wait_and_the_entry_field(self):
        run = self.start(*OPENING, "key", "key", "field", "field")
        window = H.window(TITLE)
        # Alt-F4 ends a key wait like any key; F1 too. At the entry field
        # Alt-F4 and Up are passed over; "y" is stored as "Y"; Esc ends it.
        H.keys(window, "alt+F4", "F1", "alt+F4", "Up", "y", "Escape")
        self.assertEqual(run.finish(), (0, b"key\nkey\nfield 121 [Y]\nfield 27 [ ]\ndone\n", b""))

    def test_cancel_keys_end_at_once(self):
        for keys in (["alt+c"], ["ctrl+Break"]):
            run = self.start(*OPENING, "field", "key")
            window = H.window(TITLE)
            H.keys(window, *keys)
            self.assertEqual(run.finish(), (0, b"end 0\n", b"Cancelled by the user\r\n"), keys)


def tearDownModule():
    H.stop_wine()


def main():
    global H, DEMO
    parser = argparse.ArgumentParser()
    for option in ("--wine-run", "--prefix", "--probe", "--demo", "--shots"):
        parser.add_argument(option, required=True)
    args, rest = parser.parse_known_args()
    H = Harness(args.wine_run, args.prefix, args.probe, args.shots)
    DEMO = args.demo
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
