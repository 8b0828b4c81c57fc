#!/usr/bin/env python3
"""Live benchmark of the status road: the real Kestrova under Xvfb with all
panels shown, fed the simulator's status cycle over UDP from 127.0.0.2.

Prints, per rate, the CPU milliseconds per 1000 sentences (all threads,
scheduler time), the datagrams the receiving socket dropped (its counter in
/proc/net/udp) and the resident memory; with --peer gpsd, gpsd receives the
same stream at the same time and the ratio Kestrova/gpsd is printed. Run
through scripts/bench-live, which builds and installs what this needs.
"""

import argparse
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

DEVICE = "127.0.0.2"
PROGRAM = "127.0.0.1"


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind((PROGRAM, 0))
        return s.getsockname()[1]


def free_tcp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind((PROGRAM, 0))
        return s.getsockname()[1]


def capture_cycles(sim, count):
    """The simulator's status cycles as it sends them (values move per cycle)."""
    port = free_udp_port()
    rx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    rx.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 8 << 20)
    rx.bind((PROGRAM, port))
    rx.settimeout(5)
    proc = subprocess.Popen([sim, "--udp-port", str(port), "--rate", "10",
                             "--cycles", str(count)],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    datagrams = []
    try:
        while True:
            data = rx.recv(65536)
            datagrams.append(data)
            if b"MGSMIA" in data and sum(b"MGSMIA" in d for d in datagrams) >= count:
                break
    finally:
        proc.terminate()
        proc.wait()
        rx.close()
    cycles, current = [], []
    for d in datagrams:
        current.append(d)
        if b"MGSMIA" in d:  # closes each cycle
            cycles.append(current)
            current = []
    return cycles


def cpu_ns(pid):
    """Scheduler run time of all threads of `pid`, in nanoseconds."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def udp_drops(port):
    """Drop counter of the socket bound to PROGRAM:port (IPv4)."""
    want = "%08X:%04X" % (0x0100007F, port)
    with open("/proc/net/udp") as f:
        next(f)
        for line in f:
            fields = line.split()
            if fields[1] == want:
                return int(fields[-1])
    return None


class Sender:
    def __init__(self, cycles, ports, device_port):
        self.cycles = cycles
        self.ports = ports
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4 << 20)
        # The device's address and port: commands Kestrova sends land here.
        self.sock.bind((DEVICE, device_port))
        self.index = 0
        self.per_cycle = statistics.mean(len(c) for c in cycles)

    def run(self, rate, seconds):
        """Whole cycles in bursts, as the device sends them, at `rate` sentences/s.
        Returns the datagrams sent to each port."""
        period = self.per_cycle / rate
        sent = 0
        start = time.monotonic()
        next_at = start
        send = self.sock.sendto
        while True:
            now = time.monotonic()
            if now - start >= seconds:
                break
            if now < next_at:
                time.sleep(min(next_at - now, 0.05))
                continue
            cycle = self.cycles[self.index]
            self.index = (self.index + 1) % len(self.cycles)
            for d in cycle:
                for p in self.ports:
                    send(d, (PROGRAM, p))
            sent += len(cycle)
            next_at += period
            if next_at < now - 0.5:  # fell behind: do not try to catch up a whole second
                next_at = now
        return sent


class Peer:
    def __init__(self, name, proc, port):
        self.name, self.proc, self.port = name, proc, port

    def snapshot(self):
        return cpu_ns(self.proc.pid), udp_drops(self.port)


def start_xvfb():
    r, w = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1600x1200x24",
                             "-nolisten", "tcp"], pass_fds=(w,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        display += chunk
    os.close(r)
    return proc, ":" + display.decode().strip()


def start_kestrova(build, work, display, port):
    run = os.path.join(work, "run")
    shutil.copytree(os.path.join(build, "run"), run)
    config = os.path.join(work, "config", "Brunsel")
    os.makedirs(config)
    with open(os.path.join(config, "Kestrova.conf"), "w") as f:
        f.write("[General]\n")
        for panel in ("history", "details", "datarate", "roaming", "gps", "dr", "gpio",
                      "mip", "ipsec", "kestrova"):
            f.write(f"show_{panel}=true\n")
        for panel in ("history", "details", "datarate", "roaming", "gps", "dr", "gpio",
                      "mip", "ipsec", "gpioout"):
            f.write(f"expand_{panel}=true\n")
    env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=os.path.join(work, "config"),
               QT_QPA_PLATFORM="xcb")
    env.pop("WAYLAND_DISPLAY", None)
    return subprocess.Popen([os.path.join(build, "bin", "kestrova"), "-di", "udp", "-devip",
                             DEVICE, "-uip", PROGRAM, "-uport", str(port)],
                            cwd=run, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def start_gpsd(port):
    gpsd = shutil.which("gpsd") or "/usr/sbin/gpsd"
    return subprocess.Popen([gpsd, "-N", "-n", "-b", "-S", str(free_tcp_port()),
                             "-F", os.path.join(tempfile.gettempdir(),
                                                f"bench-gpsd-{os.getpid()}.sock"),
                             f"udp://{PROGRAM}:{port}"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def wait_bound(port, proc, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if udp_drops(port) is not None:
            return
        if proc.poll() is not None:
            raise RuntimeError(f"{proc.args[0]} ended with {proc.returncode}")
        time.sleep(0.1)
    raise RuntimeError(f"{proc.args[0]} did not bind UDP port {port}")


def measure(sender, peers, rate, seconds):
    sender.run(rate, 1.0)  # warm-up: caches, first repaints, socket buffers
    time.sleep(0.3)
    before = {p.name: p.snapshot() for p in peers}
    sent = sender.run(rate, seconds)
    time.sleep(0.3)  # let the receivers drain their queues
    after = {p.name: p.snapshot() for p in peers}
    out = {}
    for p in peers:
        cpu = (after[p.name][0] - before[p.name][0]) / 1e6
        dropped = after[p.name][1] - before[p.name][1]
        out[p.name] = {"cpu_per_1000": cpu / sent * 1000.0, "lost_pct": 100.0 * dropped / sent,
                       "cpu_pct": 100.0 * cpu / 1000.0 / seconds,
                       "rss_mb": rss_kb(p.proc.pid) / 1024.0}
    return out


def one_run(args, cycles):
    work = tempfile.mkdtemp(prefix="bench-live-")
    procs = []
    try:
        xvfb, display = start_xvfb()
        procs.append(xvfb)
        device_port = free_udp_port()
        k_port = device_port
        kestrova = start_kestrova(args.build, work, display, k_port)
        procs.append(kestrova)
        peers = [Peer("kestrova", kestrova, k_port)]
        ports = [k_port]
        if args.peer == "gpsd":
            g_port = free_udp_port()
            gpsd = start_gpsd(g_port)
            procs.append(gpsd)
            peers.append(Peer("gpsd", gpsd, g_port))
            ports.append(g_port)
        for p in peers:
            wait_bound(p.port, p.proc)
        sender = Sender(cycles, ports, device_port)
        time.sleep(1.0)  # the window is shown and settled
        results = {}
        for rate in args.rates:
            results[rate] = measure(sender, peers, rate, args.seconds)
        if args.idle:
            results["idle"] = measure(sender, peers, sender.per_cycle, args.idle)
        return results
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        shutil.rmtree(work, ignore_errors=True)


def fmt(values, digits=0):
    return f"{min(values):.{digits}f} / {statistics.median(values):.{digits}f}"


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--build", required=True)
    ap.add_argument("--peer", choices=["gpsd"])
    ap.add_argument("--rates", default="1000,5000,20000",
                    type=lambda s: [int(x) for x in s.split(",") if x])
    ap.add_argument("--seconds", type=float, default=10.0)
    ap.add_argument("--idle", type=float, default=20.0,
                    help="seconds at one status cycle per second (0: skip)")
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    args.build = os.path.abspath(args.build)

    sim = os.path.join(args.build, "bin", "tarvolin-sim")
    cycles = capture_cycles(sim, 50)
    per_cycle = statistics.mean(len(c) for c in cycles)
    print(f"status cycle: {per_cycle:.0f} sentences, {len(cycles)} cycles replayed; "
          f"{args.runs} runs of {args.seconds:.0f} s per rate", flush=True)

    runs = []
    for i in range(args.runs):
        runs.append(one_run(args, cycles))
        print(f"run {i + 1} done", file=sys.stderr, flush=True)

    names = ["kestrova"] + (["gpsd"] if args.peer else [])
    head = "| | " + " | ".join(n.capitalize() for n in names) + (" | ratio |" if args.peer else " |")
    print("\nmin / median of %d runs\n" % args.runs)
    print(head)
    print("|---" * (len(names) + 1 + (1 if args.peer else 0)) + "|")

    def row(label, key, digits, keys, ratio=True):
        cells = []
        for n in names:
            cells.append(fmt([r[k][n][key] for r in runs for k in keys], digits))
        line = f"| {label} | " + " | ".join(cells)
        if args.peer and ratio:
            med = [statistics.median([r[k][n][key] for r in runs for k in keys]) for n in names]
            line += " | %.2f" % (med[0] / med[1] if med[1] else float("inf"))
        elif args.peer:
            line += " | "
        print(line + " |")

    for rate in args.rates:
        row(f"CPU ms per 1000 sentences at {rate:,}/s", "cpu_per_1000", 0, [rate])
    for rate in args.rates:
        row(f"datagrams lost at {rate:,}/s (%)", "lost_pct", 2, [rate], ratio=False)
    if args.idle:
        row("idle, one status cycle per second (% of a core)", "cpu_pct", 2, ["idle"])
    last = args.rates[-1] if args.rates else "idle"
    row("resident memory (MB)", "rss_mb", 1, [last], ratio=False)


if __name__ == "__main__":
    main()
