"""Driving a Windows program's window under Wine on an X display: starting
it, waiting for its window, looking at it with the window probe, typing
keys and clicking with xdotool, and reading pixels of a screenshot.

Shared by the console window's tests and the launcher's program tests. The
display is the one that scripts/with-xvfb set up; the Wine prefix is the
tests' own, so that no other test's Wine programs live on this display.
"""
import os
import subprocess
import tempfile
import time

CONVERT = "/usr/bin/convert"  # ImageMagick's own


class Harness:
    def __init__(self, wine_run, prefix, probe, shots):
        self.wine_run, self.prefix, self.probe, self.shots = wine_run, prefix, probe, shots
        os.makedirs(shots, exist_ok=True)
        # The first program in a new prefix makes the prefix, which takes a
        # while: done here, so that the tests' waits for windows are short.
        subprocess.run(self.command(probe), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=600)

    def command(self, program, *args):
        return [self.wine_run, self.prefix, program] + list(args)

    def stop_wine(self):
        """Ends the Wine server of the tests' prefix, and with it every
        program still running there."""
        env = dict(os.environ, WINEPREFIX=self.prefix)
        subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)

    def start(self, program, *args, cwd, desktop=None):
        """Starts the program; in a Wine virtual desktop where `desktop` is
        named, through the probe, which reports the exit status there."""
        out = tempfile.TemporaryFile()
        err = tempfile.TemporaryFile()
        if desktop:
            command = self.command("explorer", "/desktop=%s,1024x768" % desktop,
                                   self.probe, "run", program, *args)
        else:
            command = self.command(program, *args)
        process = subprocess.Popen(command, cwd=cwd, stdin=subprocess.DEVNULL,
                                   stdout=out, stderr=err)
        return Run(process, out, err, desktop is not None)

    def window(self, title, timeout=60):
        """The X window of the given exact title, once it is there."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--name", "^%s$" % title],
                                   capture_output=True, text=True).stdout.split()
            if found:
                return found[0]
            time.sleep(0.1)
        raise AssertionError("no window titled %r within %d s" % (title, timeout))

    def info(self, title):
        """What the probe reports of the window, as a dictionary of the
        words after each key; children as a list."""
        result = subprocess.run(self.command(self.probe, "info", title),
                                capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            raise AssertionError("the probe finds no window %r (%d)" % (title, result.returncode))
        facts = {"child": []}
        for line in result.stdout.splitlines():
            key, _, rest = line.partition(" ")
            if key == "child":
                words = rest.split(" ", 5)
                facts["child"].append({"class": words[0], "box": tuple(map(int, words[1:5])),
                                       "text": words[5] if len(words) > 5 else ""})
            elif key == "title":
                facts[key] = rest
            else:
                facts[key] = tuple(int(word) for word in rest.split())
        return facts

    def geometry(self, window):
        """The X window's position and size: without a window manager the
        client area of the Windows window."""
        text = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                              capture_output=True, text=True, check=True).stdout
        values = dict(line.split("=") for line in text.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def probe_command(self, command, title):
        subprocess.run(self.command(self.probe, command, title), timeout=60, check=True,
                       stdout=subprocess.DEVNULL)

    def keys(self, window, *keys):
        """Types the keys into the window, once it has the keyboard focus."""
        self.focus(window)
        time.sleep(0.2)
        subprocess.run(["xdotool", "key", "--delay", "80"] + list(keys), check=True)

    def focus(self, window, timeout=10):
        """Gives the window the keyboard focus. Under load X refuses a focus
        change now and then (the window is still being mapped, or another
        one just went away): ask again until it holds. Where X took the
        request but reports the focus elsewhere (Wine may keep it on a window
        of its own), the keys go to the window all the same."""
        deadline = time.monotonic() + timeout
        taken = False
        while True:
            asked = subprocess.run(["xdotool", "windowfocus", window], capture_output=True, text=True)
            taken = taken or asked.returncode == 0
            settle = time.monotonic() + 1
            while asked.returncode == 0 and time.monotonic() < settle:
                focused = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True,
                                         text=True).stdout.strip()
                if focused == window:
                    return
                time.sleep(0.1)
            if time.monotonic() > deadline:
                if taken:
                    return
                raise AssertionError("window %s does not take the focus: %s" % (window, asked.stderr.strip()))
            time.sleep(0.3)

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
        time.sleep(0.2)
        subprocess.run(["xdotool", "click", "1"], check=True)

    def screenshot(self, name):
        """The whole display, kept as NAME.png among the screenshots."""
        # xwd now and then fails while a window is being mapped: again.
        for attempt in range(10):
            taken = subprocess.run(["xwd", "-root", "-silent"], capture_output=True)
            if taken.returncode == 0:
                break
            time.sleep(0.3)
        else:
            raise AssertionError("no screenshot: %s" % taken.stderr.decode(errors="replace"))
        raw = taken.stdout
        png = os.path.join(self.shots, name + ".png")
        subprocess.run([CONVERT, "xwd:-", png], input=raw, check=True)
        ppm = subprocess.run([CONVERT, "xwd:-", "-depth", "8", "ppm:-"], input=raw, capture_output=True,
                             check=True).stdout
        return Picture(ppm)

    def wait_for_pixels(self, name, expected, timeout=20):
        """Takes screenshots until every (x, y): colour of `expected` holds;
        gives the last picture and the pixels that differ."""
        deadline = time.monotonic() + timeout
        while True:
            picture = self.screenshot(name)
            wrong = {xy: picture.colour(*xy) for xy, colour in expected.items()
                     if picture.colour(*xy) != colour}
            if not wrong or time.monotonic() > deadline:
                return picture, wrong
            time.sleep(0.3)


class Picture:
    """A screenshot in PPM form; colours as "#rrggbb"."""

    def __init__(self, ppm):
        fields = []
        i = 0
        while len(fields) < 4:
            while ppm[i:i + 1].isspace():
                i += 1
            if ppm[i:i + 1] == b"#":  # a comment, to the end of its line
                i = ppm.index(b"\n", i)
                continue
            j = i
            while not ppm[j:j + 1].isspace():
                j += 1
            fields.append(ppm[i:j])
            i = j
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = ppm[i + 1:]

    def colour(self, x, y):
        k = (y * self.width + x) * 3
        return "#%02x%02x%02x" % tuple(self.pixels[k:k + 3])

    def colours_in(self, left, top, width, height):
        return {self.colour(x, y) for y in range(top, top + height) for x in range(left, left + width)}


class Run:
    def __init__(self, process, out, err, in_desktop):
        self.process, self._out, self._err, self.in_desktop = process, out, err, in_desktop

    def running(self):
        return self.process.poll() is None

    def finish(self, timeout=60):
        """Waits for the end; gives the exit status (Wine's, modulo 256),
        standard output and standard error."""
        try:
            status = self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError("the program did not end within %d s" % timeout)
        self._out.seek(0)
        self._err.seek(0)
        out, err = self._out.read(), self._err.read()
        self._out.close()
        self._err.close()
        if self.in_desktop:
            reported = [line for line in out.splitlines() if line.startswith(b"status ")]
            status = int(reported[-1].split()[1]) if reported else None
            out = b"".join(line for line in out.splitlines(keepends=True)
                           if not line.startswith(b"status "))
        return status, out, err

    def kill(self):
        if self.running():
            self.process.kill()
            self.process.wait()
        for stream in (self._out, self._err):
            stream.close()
