#!/usr/bin/env python3
"""Live benchmark of the status road, side by side on one stream.

On a virtual X display (Xvfb) with a system tray (trayer) it runs, at the same
time and each on its own UDP port and in its own copy of the run directory:
  - Kestrova shown, every panel shown (show_kestrova set, so it opens at start),
  - Pelzano shown, every panel shown (opened by a click on its tray icon, as a
    user does: with a tray it starts hidden),
  - a second Kestrova, every panel switched on, that starts hidden in the tray,
and with --peer gpsd also
  - gpsd with xgps as its client (the GUI monitor, peer of the shown windows),
  - a second gpsd with no client at all (the headless decoder, peer of the
    Kestrova in the tray).
One sender, bound to the device address 127.0.0.2, sends every receiver the
same datagrams at the same moments: the simulator's 22-sentence status cycle,
one sentence per datagram, with values that change from cycle to cycle (time,
position, course, speed, satellites, RX level, byte counters, temperature).

Loads, one after the other in each run:
  burst   one cycle per second, sent as one burst
  spread  one cycle per second, its sentences evenly spaced over the second
          (as a serial line or a slow sender delivers it)
  N/s     N sentences per second (--rates), in whole-cycle bursts

With --baseline BUILD the three programs of another build (e.g. the code before a
change) run beside them as well, on the same stream at the same moments, and a
table compares each with its baseline run by run: the machine's load moves the
figures of runs taken at different times by more than many changes do.

Printed per load: the CPU time per 1000 sentences read (scheduler nanoseconds
of all threads, /proc/PID/task/*/schedstat), the wake-ups per status cycle
(voluntary context switches of all threads), the ratios to the peers, the
datagrams each receiving socket dropped (its counter in /proc/net/udp), the
share of a core, and the resident memory. Before the loads each run checks
that the windows are where they should be (shown, or only an icon in the
tray), that gpsd decodes the stream's GGA and VTG into a fix and that xgps is
connected to its gpsd; after the loads it checks again and that every socket
was read empty.

Run through scripts/bench-live, which builds and installs what this needs.
"""

import argparse
import math
import os
import re
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from functools import reduce

DEVICE = "127.0.0.2"
PROGRAM = "127.0.0.1"
SCREEN = (1920, 1200)
TRAY_ICON_MAX = 64  # a window this small (or smaller) is a tray icon

KESTROVA_PANELS = ("history", "details", "datarate", "roaming", "gps", "dr", "gpio", "mip",
                   "ipsec")
KESTROVA_BOXES = ("history", "details", "datarate", "roaming", "gps", "dr", "gpio", "mip",
                  "ipsec", "gpioout")
PELZANO_PANELS = ("history", "details", "datarate", "gps", "dr")

SHOWN_K, SHOWN_P, TRAY_K = "Kestrova shown", "Pelzano shown", "Kestrova in the tray"
PROGRAMS = (SHOWN_K, SHOWN_P, TRAY_K)
# With --baseline: the baseline build's windows lie in a row below.
BASELINE_ROW = 680
GPSD_X, XGPS, GPSD = "gpsd serving xgps", "xgps", "gpsd alone"
GPSD_XGPS = "gpsd+xgps"
# Measured processes that read no socket of their own count the sentences of
# the gpsd they hang on.
READS_FROM = {XGPS: GPSD_X, GPSD_XGPS: GPSD_X}


def baseline(name):
    return name + " (baseline)"


def baselines(args, kinds=PROGRAMS):
    """The baseline build's programs of these kinds, with --baseline."""
    return [baseline(k) for k in kinds] if args.baseline else []


def screen(args):
    return (SCREEN[0], BASELINE_ROW + 640) if args.baseline else SCREEN


def free_port(kind):
    with socket.socket(socket.AF_INET, kind) as s:
        s.bind((PROGRAM, 0))
        return s.getsockname()[1]


# --- the stream ---------------------------------------------------------------

def capture_cycle(sim):
    """Two status cycles as the simulator sends them: the template and the
    steps of its byte counters."""
    port = free_port(socket.SOCK_DGRAM)
    rx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    rx.bind((PROGRAM, port))
    rx.settimeout(5)
    proc = subprocess.Popen([sim, "--udp-port", str(port), "--rate", "100", "--cycles", "2"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    cycles, current = [], []
    try:
        while len(cycles) < 2:
            data = rx.recv(65536)
            current.append(data)
            if b"MGSMIA" in data:  # closes each cycle
                cycles.append(current)
                current = []
    finally:
        proc.terminate()
        proc.wait()
        rx.close()
    return cycles


def fields(datagram):
    return datagram[1:datagram.index(b"*")].decode("latin-1").split(",")


def sentence(parts):
    body = ",".join(parts).encode("latin-1")
    return b"$%s*%02X\r\n" % (body, reduce(lambda a, b: a ^ b, body, 0))


class StatusStream:
    """The simulator's cycle with values that move: a vehicle driving a
    circle of 300 m, one cycle per GPS epoch (one second of GGA time)."""

    def __init__(self, cycles):
        self.template = [bytes(d) for d in cycles[0]]
        self.parts = [fields(d) for d in self.template]
        self.index = {}
        for n, p in enumerate(self.parts):
            key = p[0][2:] if p[0] != "GPTXT" else p[1]
            if key == "EKF":
                key = "EKF " + p[2].split(":")[0]
            self.index.setdefault(key, n)
        intt = self.index["INTT"]
        second = fields(cycles[1][intt])
        self.up0, self.down0 = int(self.parts[intt][3]), int(self.parts[intt][4])
        self.up_step = int(second[3]) - self.up0
        self.down_step = int(second[4]) - self.down0
        lat, lon = self.parts[self.index["GGASTAT"]][2:4]
        self.lat0, self.lon0 = float(lat), float(lon)
        t = self.parts[self.index["GGA"]][1]
        self.t0 = int(t[0:2]) * 3600 + int(t[2:4]) * 60 + int(float(t[4:]))
        self.count = 0

    def __len__(self):
        return len(self.template)

    def next_cycle(self):
        i = self.count
        self.count += 1
        out = list(self.template)

        def put(key, parts):
            if key in self.index:
                out[self.index[key]] = sentence(parts)

        theta = 2 * math.pi * (i % 360) / 360
        r = 300.0
        metres_per_degree = 111320.0
        lat = self.lat0 + r * math.sin(theta) / metres_per_degree
        lon = self.lon0 + r * (1 - math.cos(theta)) / (
            metres_per_degree * math.cos(math.radians(self.lat0)))
        course = math.degrees(theta) % 360
        kmh = 30 + 10 * math.sin(i / 25)
        t = (self.t0 + i) % 86400

        def dm(value, width):
            deg = int(value)
            return "%0*d%07.4f" % (width, deg, (value - deg) * 60)

        p = list(self.parts[self.index["GGASTAT"]])
        p[2:4] = ["%.6f" % lat, "%.6f" % lon]
        put("GGASTAT", p)
        p = list(self.parts[self.index["GGA"]])
        p[1] = "%02d%02d%02d.00" % (t // 3600, t // 60 % 60, t % 60)
        p[2], p[4] = dm(lat, 2), dm(lon, 3)
        p[7] = "%02d" % (7 + i // 20 % 4)
        p[8] = "%.1f" % (0.8 + i % 5 * 0.1)
        p[9] = "%.1f" % (432.1 + 2 * math.sin(i / 40))
        put("GGA", p)
        p = list(self.parts[self.index["VTG"]])
        p[1], p[3] = "%05.1f" % course, "%05.1f" % ((course - 2.3) % 360)
        p[5], p[7] = "%05.1f" % (kmh / 1.852), "%05.1f" % kmh
        put("VTG", p)
        p = list(self.parts[self.index["MGSTA"]])
        p[2] = "%d" % (-71 + round(6 * math.sin(i / 9)))
        put("MGSTA", p)
        p = list(self.parts[self.index["INTT"]])
        p[3], p[4] = str(self.up0 + i * self.up_step), str(self.down0 + i * self.down_step)
        put("INTT", p)
        if "EKF Temperature" in self.index:
            put("EKF Temperature",
                ["GPTXT", "EKF", "Temperature: %.2f C" % (35.2 + 0.5 * math.sin(i / 30))])
        if "EKF Speed Ticks" in self.index:
            put("EKF Speed Ticks", ["GPTXT", "EKF", "Speed Ticks: %d" % round(kmh * 1.6)])
        return out


class Sender:
    """Sends each datagram to every receiver before the next one, so all get
    the same datagrams at the same moments. One socket per receiver, bound to
    the device address and the receiver's port, as the device's command port."""

    def __init__(self, stream, ports):
        self.stream = stream
        self.targets = []
        for port in ports:
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4 << 20)
            try:
                s.bind((DEVICE, port))
            except OSError:
                s.bind((DEVICE, 0))
            self.targets.append((s.sendto, (PROGRAM, port)))
        self.pending = []  # the rest of a cycle being spread

    def run(self, rate, seconds, spread=False):
        """Sends at `rate` sentences/s for `seconds`: whole cycles in bursts, or
        (spread) one sentence at a time, evenly spaced. Returns the count sent."""
        period = (1.0 if spread else len(self.stream)) / rate
        targets = self.targets
        sent = 0
        start = time.monotonic()
        next_at = start
        while True:
            now = time.monotonic()
            if now - start >= seconds:
                break
            if now < next_at:
                time.sleep(min(next_at - now, 0.05))
                continue
            if spread:
                if not self.pending:
                    self.pending = self.stream.next_cycle()[::-1]
                batch = (self.pending.pop(),)
            else:
                batch = self.stream.next_cycle()
            for d in batch:
                for send, address in targets:
                    send(d, address)
            sent += len(batch)
            next_at += period
            if next_at < now - 0.5:  # fell behind: do not try to catch up a whole second
                next_at = now
        return sent

    def close(self):
        for send, _ in self.targets:
            send.__self__.close()


# --- what the kernel tells -------------------------------------------------------

def thread_sum(pid, name, value):
    """The sum of `value(file)` over the /proc file `name` of every thread of
    `pid`; a thread that ends meanwhile counts nothing."""
    total = 0
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return 0
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/{name}") as f:
                total += value(f)
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def cpu_ns(pid):
    """Scheduler run time of all threads of `pid`, in nanoseconds."""
    return thread_sum(pid, "schedstat", lambda f: int(f.read().split()[0]))


def wakeups(pid):
    """Voluntary context switches of all threads of `pid`: each is a sleep that
    something had to end."""
    return thread_sum(pid, "status", lambda f: sum(
        int(line.split()[1]) for line in f if line.startswith("voluntary_ctxt_switches:")))


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except FileNotFoundError:
        pass
    return 0


def udp_socket(port):
    """(drops, bytes waiting) of the socket bound to PROGRAM:port, or None."""
    want = "%08X:%04X" % (0x0100007F, port)
    with open("/proc/net/udp") as f:
        next(f)
        for line in f:
            fields_ = line.split()
            if fields_[1] == want:
                return int(fields_[-1]), int(fields_[4].split(":")[1], 16)
    return None


def socket_inodes(pid):
    inodes = set()
    try:
        for fd in os.listdir(f"/proc/{pid}/fd"):
            try:
                m = re.match(r"socket:\[(\d+)\]", os.readlink(f"/proc/{pid}/fd/{fd}"))
            except OSError:
                continue
            if m:
                inodes.add(m.group(1))
    except FileNotFoundError:
        pass
    return inodes


def connected_to(pid, port):
    """Whether `pid` holds an established TCP connection to PROGRAM:port."""
    mine = socket_inodes(pid)
    want = "%08X:%04X" % (0x0100007F, port)
    with open("/proc/net/tcp") as f:
        next(f)
        for line in f:
            fl = line.split()
            if fl[2] == want and fl[3] == "01" and fl[9] in mine:
                return True
    return False


# --- the X display ------------------------------------------------------------------

def x(env, *args):
    return subprocess.run(list(args), env=env, capture_output=True, text=True, timeout=20).stdout


def windows(env, pid):
    """The viewable windows of `pid`: (id, name, width, height)."""
    out = []
    for wid in x(env, "xdotool", "search", "--pid", str(pid)).split():
        info = x(env, "xwininfo", "-id", wid)
        if "IsViewable" not in info:
            continue
        name = re.search(r'Window id: \S+ (.*)', info)
        w = int(re.search(r"Width: (\d+)", info).group(1))
        h = int(re.search(r"Height: (\d+)", info).group(1))
        out.append((wid, name.group(1).strip('"') if name else "", w, h))
    return out


def main_windows(env, pid):
    return [w for w in windows(env, pid) if w[2] > TRAY_ICON_MAX or w[3] > TRAY_ICON_MAX]


def tray_icons(env, pid):
    return [w for w in windows(env, pid) if w[2] <= TRAY_ICON_MAX and w[3] <= TRAY_ICON_MAX]


def wait_for(what, test, proc, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        result = test()
        if result:
            return result
        if proc is not None and proc.poll() is not None:
            raise RuntimeError(f"{what}: the process ended with {proc.returncode}")
        time.sleep(0.1)
    raise RuntimeError(f"{what}: not within {timeout} s")


# --- one run --------------------------------------------------------------------------

class Run:
    def __init__(self, args):
        self.args = args
        self.work = tempfile.mkdtemp(prefix="bench-live-")
        self.procs = []  # (name, Popen), stopped in reverse order
        self.receivers = {}  # name -> UDP port
        self.members = {}  # name -> pid of each measured process
        self.shm_keys = []
        self.checks = []

    def start(self, name, argv, cwd=None, env=None):
        log = open(os.path.join(self.work, name.replace(" ", "-") + ".log"), "w")
        proc = subprocess.Popen(argv, cwd=cwd or self.work, env=env, stdout=log,
                                stderr=subprocess.STDOUT, start_new_session=True)
        log.close()
        self.procs.append((name, proc))
        return proc

    def log_tail(self, name):
        try:
            with open(os.path.join(self.work, name.replace(" ", "-") + ".log")) as f:
                return "".join(f.readlines()[-20:])
        except FileNotFoundError:
            return ""

    def start_display(self):
        r, w = os.pipe()
        proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0",
                                 "%dx%dx24" % screen(self.args), "-nolisten", "tcp"],
                                pass_fds=(w,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        self.procs.append(("Xvfb", proc))
        os.close(w)
        display = b""
        while not display.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            display += chunk
        os.close(r)
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.env = dict(os.environ, DISPLAY=":" + display.decode().strip(),
                        XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb", NO_AT_BRIDGE="1")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.xvfb = proc
        tray = self.start("trayer", ["trayer", "--edge", "top", "--align", "right",
                                     "--widthtype", "request", "--height", "24",
                                     "--SetDockType", "true"], env=self.env)
        self.trayer = tray
        wait_for("trayer's panel", lambda: re.search(
            r'\("panel" "trayer"\)', x(self.env, "xwininfo", "-root", "-tree")), tray)
        time.sleep(0.5)  # the tray selection is taken when the panel is up

    def start_program(self, name, program, settings, position, build=None):
        build = build or self.args.build
        work = os.path.join(self.work, re.sub(r"[ ()]", "-", name))
        run = os.path.join(work, "run")
        shutil.copytree(os.path.join(build, "run"), run)
        config = os.path.join(work, "config", "Brunsel")
        os.makedirs(config)
        with open(os.path.join(config, program.capitalize() + ".conf"), "w") as f:
            f.write("[General]\n" + "".join(f"{k}={v}\n" for k, v in settings))
            f.write("position=@Point(%d %d)\n" % position)
        port = free_port(socket.SOCK_DGRAM)
        env = dict(self.env, XDG_CONFIG_HOME=os.path.join(work, "config"))
        proc = self.start(name, [os.path.join(build, "bin", program), "-di", "udp",
                                 "-devip", DEVICE, "-uip", PROGRAM, "-uport", str(port)],
                          cwd=run, env=env)
        self.receivers[name] = port
        self.members[name] = [proc.pid]
        return proc

    def start_gpsd(self, name):
        port = free_port(socket.SOCK_DGRAM)
        tcp = free_port(socket.SOCK_STREAM)
        key = 0x47500000 + (os.getpid() & 0xFFF) * 16 + len(self.shm_keys)
        self.shm_keys.append(key)
        env = dict(os.environ, GPSD_SHM_KEY="0x%x" % key)
        gpsd = shutil.which("gpsd") or "/usr/sbin/gpsd"
        proc = self.start(name, [gpsd, "-N", "-n", "-b", "-S", str(tcp), "-F",
                                 os.path.join(self.work, name.replace(" ", "-") + ".sock"),
                                 f"udp://{PROGRAM}:{port}"], env=env)
        self.receivers[name] = port
        self.members[name] = [proc.pid]
        return proc, tcp

    def bring_up(self):
        a = self.args
        self.start_display()
        panels = [(f"show_{p}", "true") for p in KESTROVA_PANELS]
        panels += [(f"expand_{p}", "true") for p in KESTROVA_BOXES]
        procs = {}
        builds = [(lambda n: n, None, 30)]
        if a.baseline:
            builds.append((baseline, a.baseline, BASELINE_ROW))
        for named, build, y in builds:
            procs[named(SHOWN_K)] = self.start_program(
                named(SHOWN_K), "kestrova", panels + [("show_kestrova", "true")], (0, y), build)
            procs[named(TRAY_K)] = self.start_program(named(TRAY_K), "kestrova", panels, (0, y),
                                                      build)
            procs[named(SHOWN_P)] = self.start_program(
                named(SHOWN_P), "pelzano", [(f"show_{p}", "true") for p in PELZANO_PANELS],
                (440, y), build)
        if a.peer == "gpsd":
            procs[GPSD_X], self.gpsd_x_port = self.start_gpsd(GPSD_X)
            procs[GPSD], self.gpsd_port = self.start_gpsd(GPSD)
        for name, proc in procs.items():
            wait_for(f"{name} binds UDP port {self.receivers[name]}",
                     lambda: udp_socket(self.receivers[name]) is not None, proc)
        for name in self.programs():
            wait_for(f"{name}'s icon in the tray", lambda: tray_icons(self.env, procs[name].pid),
                     procs[name])
        # With a tray Pelzano starts hidden: a click on its icon opens it.
        for name in self.programs((SHOWN_P,)):
            icon = tray_icons(self.env, procs[name].pid)[0][0]
            x(self.env, "xdotool", "mousemove", "--window", icon, "10", "10", "click", "1")
        x(self.env, "xdotool", "mousemove", str(screen(a)[0] // 2), str(screen(a)[1] - 10))
        for name in self.programs((SHOWN_K, SHOWN_P)):
            wait_for(f"{name}'s window", lambda: main_windows(self.env, procs[name].pid),
                     procs[name])
        if a.peer == "gpsd":
            xgps = self.start(XGPS, ["xgps", f"{PROGRAM}:{self.gpsd_x_port}"], env=self.env)
            self.members[XGPS] = [xgps.pid]
            self.members[GPSD_XGPS] = self.members[GPSD_X] + [xgps.pid]
            win = wait_for("xgps's window", lambda: main_windows(self.env, xgps.pid), xgps, 30)
            x(self.env, "xdotool", "windowmove", win[0][0], "660", "30")
            wait_for("xgps connects to gpsd",
                     lambda: connected_to(xgps.pid, self.gpsd_x_port), xgps)
        time.sleep(1.0)  # the windows are shown and settled

    def programs(self, kinds=PROGRAMS):
        """These kinds of program of this build, and of the baseline build."""
        return list(kinds) + baselines(self.args, kinds)

    def check_windows(self, when):
        shown = {}
        for name in self.programs((SHOWN_K, SHOWN_P)) + ([XGPS] if self.args.peer else []):
            wins = main_windows(self.env, self.members[name][0])
            if not wins:
                raise RuntimeError(f"{when}: {name} shows no window")
            shown[name] = wins[0]
        for name in self.programs((TRAY_K,)):
            tray = self.members[name][0]
            wins = main_windows(self.env, tray)
            if wins:
                raise RuntimeError(f"{when}: {name} shows a window: {wins}")
            if not tray_icons(self.env, tray):
                raise RuntimeError(f"{when}: {name} has no icon in the tray")
        if self.args.peer and not connected_to(self.members[XGPS][0], self.gpsd_x_port):
            raise RuntimeError(f"{when}: xgps is no longer connected to gpsd")
        return shown

    def check_gpsd(self, sender):
        """Both gpsd instances report fixes decoded from the stream, and the
        position moves as the stream's does. (gpsd closes each epoch at the
        GGA, the cycle's only time-tagged sentence, so the VTG after it is
        decoded but its course and speed do not reach the report.)"""
        fixes = {}

        def watch(name, port):
            seen = []
            try:
                with socket.create_connection((PROGRAM, port), timeout=8) as s:
                    s.sendall(b'?WATCH={"enable":true,"json":true}\n')
                    buf = b""
                    end = time.monotonic() + 8
                    while time.monotonic() < end and len(seen) < 2:
                        buf += s.recv(65536)
                        lines = buf.split(b"\n")
                        buf = lines.pop()
                        for line in lines:
                            m = re.search(rb'"class":"TPV".*"mode":([23]).*"lat":([\d.]+),'
                                          rb'"lon":([\d.]+)', line)
                            if m and (not seen or seen[-1][1] != float(m.group(2))):
                                seen.append(tuple(float(v) for v in m.groups()))
                fixes[name] = seen
            except OSError as e:
                fixes[name] = e

        threads = [threading.Thread(target=watch, args=a)
                   for a in ((GPSD_X, self.gpsd_x_port), (GPSD, self.gpsd_port))]
        for t in threads:
            t.start()
        time.sleep(0.3)  # the watchers are in
        sender.run(len(sender.stream), 4.0)
        for t in threads:
            t.join()
        for name in (GPSD_X, GPSD):
            fix = fixes.get(name)
            if (not isinstance(fix, list) or len(fix) < 2 or
                    any(abs(f[1] - sender.stream.lat0) > 0.01 for f in fix)):
                raise RuntimeError(f"{name} decoded no moving fix from the stream: {fix}")
        return fixes

    def snapshot(self):
        cpu = {name: sum(cpu_ns(pid) for pid in pids) for name, pids in self.members.items()}
        cpu["Xvfb and trayer"] = cpu_ns(self.xvfb.pid) + cpu_ns(self.trayer.pid)
        sockets = {name: udp_socket(port) for name, port in self.receivers.items()}
        woken = {name: sum(wakeups(pid) for pid in pids) for name, pids in self.members.items()}
        return time.monotonic(), cpu, sockets, woken

    def drained(self):
        """Waits until every receiver has read its socket empty."""
        end = time.monotonic() + 5
        while True:
            waiting = {name: udp_socket(port) for name, port in self.receivers.items()}
            gone = [name for name, s in waiting.items() if s is None]
            if gone:
                raise RuntimeError(f"the socket of {', '.join(gone)} is gone")
            left = {name: s[1] for name, s in waiting.items() if s[1]}
            if not left:
                return
            if time.monotonic() > end:
                raise RuntimeError(f"unread bytes 5 s after sending: {left}")
            time.sleep(0.05)

    def measure(self, sender, load, seconds):
        name, rate, spread = load
        sender.run(rate, self.args.warm_up if rate > 100 else 3.0, spread)
        self.drained()
        time.sleep(0.3)
        t0, cpu0, socks0, woken0 = self.snapshot()
        sent = sender.run(rate, seconds, spread)
        self.drained()
        time.sleep(0.2)  # what the last datagrams set off
        t1, cpu1, socks1, woken1 = self.snapshot()
        result = {"sent": sent, "seconds": seconds, "rate": sent / seconds}
        for who in cpu1:
            dropped = 0
            receiver = READS_FROM.get(who, who)
            if receiver in socks1:
                dropped = socks1[receiver][0] - socks0[receiver][0]
            read = sent - dropped
            ms = (cpu1[who] - cpu0[who]) / 1e6
            result[who] = {"ms_per_1000": ms / read * 1000.0 if read else float("nan"),
                           "core_pct": 100.0 * ms / 1000.0 / (t1 - t0),
                           "dropped": dropped}
            if who in woken1:
                cycles = read / len(sender.stream)
                result[who]["wakeups_per_cycle"] = (
                    (woken1[who] - woken0[who]) / cycles if cycles else float("nan"))
        return result

    def memory(self):
        return {name: sum(rss_kb(pid) for pid in pids) / 1024.0
                for name, pids in self.members.items()}

    def stop(self):
        for name, proc in reversed(self.procs):
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        shutil.rmtree(self.work, ignore_errors=True)


def loads(args):
    out = []
    if args.idle:
        out += [("one cycle per second, sent as one burst", None, False),
                ("one cycle per second, spread over the second", None, True)]
    out += [(f"{rate:,} sentences/s", rate, False) for rate in args.rates]
    return out


def one_run(args, stream, number):
    run = Run(args)
    sender = None
    try:
        run.bring_up()
        sender = Sender(stream, list(run.receivers.values()))
        shown = run.check_windows("at start")
        fixes = run.check_gpsd(sender) if args.peer else {}
        if number == 0:
            for name, (_, title, w, h) in shown.items():
                run.checks.append(f"{name}: window \"{title}\" {w}x{h} shown")
            for name in run.programs((TRAY_K,)):
                run.checks.append(f"{name}: no window, its icon in the tray")
            if args.peer:
                run.checks.append(f"xgps: connected to its gpsd (TCP port {run.gpsd_x_port})")
                for name, fix in fixes.items():
                    run.checks.append(
                        f"{name}: fixes from the stream, mode {fix[0][0]:.0f}, " +
                        " then ".join(f"{f[1]:.6f} {f[2]:.6f}" for f in fix))
        results = {}
        for load in loads(args):
            name, rate, spread = load
            rate = rate or len(stream)
            seconds = args.seconds if load[1] else args.idle
            results[name] = run.measure(sender, (name, rate, spread), seconds)
            print(f"  run {number + 1}: {name}: {results[name]['rate']:.0f} sentences/s sent",
                  file=sys.stderr, flush=True)
        run.check_windows("after the loads")
        results["memory"] = run.memory()
        return results, run.checks
    except Exception:
        for name, proc in run.procs:
            if proc.poll() is not None:
                print(f"{name} ended with {proc.returncode}:\n{run.log_tail(name)}",
                      file=sys.stderr)
        raise
    finally:
        if sender:
            sender.close()
        run.stop()
        release_shared_memory(run.shm_keys)


def shm_segments():
    try:
        with open("/proc/sysvipc/shm") as f:
            next(f)
            return {int(line.split()[0]): line.split() for line in f}
    except FileNotFoundError:
        return {}


# gpsd exports its fixes (GPSD_SHM_KEY) and time ("NTP0".."NTP7") in System V
# shared memory and leaves the segments behind.
NTP_KEYS = [0x4E545030 + n for n in range(8)]
shm_before = set()


def release_shared_memory(keys):
    for key, f in shm_segments().items():
        if (key in keys or key in NTP_KEYS) and key not in shm_before and f[6] == "0":
            subprocess.run(["ipcrm", "-m", f[1]], stderr=subprocess.DEVNULL)


# --- the report -------------------------------------------------------------------------

def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", required=True, help="release build directory")
    ap.add_argument("--peer", choices=["gpsd"], help="also run gpsd+xgps and gpsd alone")
    ap.add_argument("--rates", default="1000,20000",
                    type=lambda s: [int(v) for v in s.split(",") if v],
                    help="sentence rates in whole-cycle bursts (default 1000,20000)")
    ap.add_argument("--seconds", type=float, default=10.0,
                    help="seconds measured at each of --rates (default 10)")
    ap.add_argument("--idle", type=float, default=20.0,
                    help="seconds measured at each one-cycle-per-second load, burst and "
                         "spread (default 20; 0 skips them)")
    ap.add_argument("--baseline", metavar="BUILD",
                    help="a second build directory (bin/, run/) whose three programs run "
                         "beside this build's, compared run by run")
    ap.add_argument("--runs", type=int, default=3, help="runs, each with fresh programs")
    ap.add_argument("--warm-up", type=float, default=2.0,
                    help="seconds sent before each fast load is measured")
    args = ap.parse_args()
    args.build = os.path.abspath(args.build)
    if args.baseline:
        args.baseline = os.path.abspath(args.baseline)

    global shm_before
    shm_before = set(shm_segments())
    stream = StatusStream(capture_cycle(os.path.join(args.build, "bin", "tarvolin-sim")))
    print(f"status cycle: {len(stream)} sentences, one a datagram, values changing per cycle; "
          f"{args.runs} runs; {args.idle:.0f} s per one-cycle-per-second load, "
          f"{args.seconds:.0f} s per rate", flush=True)

    runs, checks = [], []
    for i in range(args.runs):
        results, c = one_run(args, stream, i)
        runs.append(results)
        checks += c
        print(f"run {i + 1} done", file=sys.stderr, flush=True)

    names = list(PROGRAMS)
    if args.peer:
        names += [GPSD_XGPS, XGPS, GPSD]
    load_names = [name for name, _, _ in loads(args)]

    def values(load, who, key):
        return [r[load][who][key] for r in runs]

    def med(v):
        return statistics.median(v)

    def span(v, digits):
        if len(v) == 1:
            return f"{v[0]:.{digits}f}"
        return f"{med(v):.{digits}f} ({min(v):.{digits}f}-{max(v):.{digits}f})"

    print("\nChecked: " + "; ".join(checks) + ".")
    print(f"\nCPU ms per 1000 sentences read, all threads; median of {args.runs} runs "
          f"(min-max)." + (" gpsd+xgps is gpsd serving xgps plus xgps." if args.peer else "") +
          "\n")
    print("| load | " + " | ".join(names) + " |")
    print("|---" * (len(names) + 1) + "|")
    for load in load_names:
        print(f"| {load} | " + " | ".join(span(values(load, n, "ms_per_1000"), 1)
                                          for n in names) + " |")

    woken = names + baselines(args)
    print(f"\nWake-ups (voluntary context switches of all threads) per status cycle read, "
          f"median of {args.runs} runs:\n")
    print("| load | " + " | ".join(woken) + " |")
    print("|---" * (len(woken) + 1) + "|")
    for load in load_names:
        print(f"| {load} | " + " | ".join(f"{med(values(load, n, 'wakeups_per_cycle')):.2f}"
                                          for n in woken) + " |")

    if args.peer:
        print(f"\nRatios in one run, median of {args.runs} runs (min-max):\n")
        print("| load | Kestrova shown / gpsd+xgps | Pelzano shown / gpsd+xgps | "
              "Kestrova in the tray / gpsd |")
        print("|---|---|---|---|")
        for load in load_names:
            cells = []
            for mine, peer in ((SHOWN_K, GPSD_XGPS), (SHOWN_P, GPSD_XGPS), (TRAY_K, GPSD)):
                ratios = [a / b if b else float("inf")
                          for a, b in zip(values(load, mine, "ms_per_1000"),
                                          values(load, peer, "ms_per_1000"))]
                cells.append(span(ratios, 2))
            print(f"| {load} | " + " | ".join(cells) + " |")

    if args.baseline:
        print(f"\nAgainst the baseline build {args.baseline} (its programs beside these, on the "
              f"same stream at the same moments): CPU ms per 1000 sentences read, baseline / "
              f"this build, median of {args.runs} runs, and this build's ratio to the baseline, "
              f"median (min-max) of the runs:\n")
        print("| load | " + " | ".join(PROGRAMS) + " |")
        print("|---" * (len(PROGRAMS) + 1) + "|")
        for load in load_names:
            cells = []
            for name in PROGRAMS:
                mine = values(load, name, "ms_per_1000")
                base = values(load, baseline(name), "ms_per_1000")
                ratios = [m / b if b else float("inf") for m, b in zip(mine, base)]
                cells.append(f"{med(base):.1f} / {med(mine):.1f}: {span(ratios, 2)}")
            print(f"| {load} | " + " | ".join(cells) + " |")

    print("\nDatagrams dropped by each receiving socket, all runs, and what the sender "
          "reached:\n")
    receivers = list(PROGRAMS) + baselines(args)
    receivers += [GPSD_X, GPSD] if args.peer else []
    print("| load | sent per receiver | " + " | ".join(receivers) + " |")
    print("|---" * (len(receivers) + 2) + "|")
    for load in load_names:
        sent = sum(r[load]["sent"] for r in runs)
        rate = med([r[load]["rate"] for r in runs])
        print(f"| {load} | {sent:,} ({rate:,.0f}/s) | " +
              " | ".join(f"{sum(values(load, n, 'dropped')):,}" for n in receivers) + " |")

    shares = names + ["Xvfb and trayer"]
    print(f"\nShare of a core (%), median of {args.runs} runs; resident memory at the end:\n")
    print("| load | " + " | ".join(shares) + " |")
    print("|---" * (len(shares) + 1) + "|")
    for load in load_names:
        print(f"| {load} | " + " | ".join(f"{med(values(load, n, 'core_pct')):.2f}"
                                          for n in shares) + " |")
    mem = {n: med([r["memory"][n] for r in runs]) for n in names}
    print("| resident memory (MB) | " + " | ".join(f"{mem[n]:.1f}" for n in names) + " | |")


if __name__ == "__main__":
    main()
