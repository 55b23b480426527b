#!/usr/bin/env python3
"""A random-sequence soak of devurezi-collect and its store.

From a seed comes a sequence of changes to a folder tree of list files (new
lists, copies of an outing whole, cut short or mended, an edited line, a
touch with the same bytes, renames and moves of files and whole folders,
deletes, names in Windows-1252, a folder made unreadable and readable
again, pipes and links to a device) and runs of the real collector (with
and without --prune, -o, --from/--to; killed with SIGKILL at a random
moment; two at once on overlapping folders). A model kept here says which
files the store has read and which copy of each outing it must keep; after
every run the promises are checked:

  store       the store's lists are the model's: every kept copy is a whole
              copy the store read, the best of the copies it can still read,
              with its records
  forgotten   no outing is missing whose whole copy is there and readable,
              and no list went whose kept file was neither changed nor pruned
  tallies     the tallies are the sums over the records
  workbook    the Months sheet holds the figures of the store's lists; after
              a pruning run over the whole club folder, the workbook from
              the store has the Lists and Species rows of the run without a
              store over the same folder
  killed      a run killed part-way leaves a store the next run completes
  untouched   nothing is written but the store and the workbooks
  status      every run ends with status 0 or 1

A failure prints the seed and the shortest sequence that still breaks the
same promise, found by delta debugging, as a line for REGRESSIONS below.

    collect_soak.py --exe devurezi-collect --suite         the fixed seeds and the table (ctest)
    collect_soak.py --exe devurezi-collect --runs N --seed S [--db sqlite|postgres|both]
    collect_soak.py --exe devurezi-collect --replay "[('new', 0, 1, 0, 0), ...]"   one sequence, traced
    collect_soak.py --exe devurezi-collect --disabled      the sequences of a fault not yet mended

Run as root, it runs itself as nobody, so that a folder made unreadable is
unreadable to the collector too; where that cannot be done the unreadable
folders are left out with a line saying so.
"""

import argparse
import csv
import hashlib
import io
import os
import pwd
import random
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

CATALOGUE = ("Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
             "Volstruis,Common Ostrich,3,101,,,,,,\r\n"
             "Kw\u00eavo\u00ebl,Grey Go-away-bird,1,38,,,,,,\r\n"
             "Hadeda,Hadeda Ibis,1,245,,,,,,\r\n"
             "Bontkiewiet,Blacksmith Lapwing,1,258,,,,,,\r\n").encode()
KEYS = ["101", "38", "245", "258", "999"]  # 999: a key the catalogue lacks
OBSERVERS = ["Ann", "Ben", "\u00c9lise", "Cy"]
AREAS = ["Dam", "Hill", "Vlei"]
NOS = ["", "1", "2", "3", "12", "ca 5"]
# Windows-1252 names: e with acute, o with diaeresis, a right single quote.
NATIVE_NAMES = [b"Caf\xe9", b"K\xf6nig", b"Ann\x92s"]


# What the runs met, over the whole process, so that a soak says how often
# each promise was put to the test.
STATS = {"workbooks compared": 0, "runs killed part-way": 0, "runs beside another": 0,
         "runs with an unreadable folder": 0, "runs with a Windows-1252 name": 0, "runs refused": 0}

class Fault(Exception):
    def __init__(self, promise, detail):
        super().__init__(promise + ": " + detail)
        self.promise = promise
        self.detail = detail


# ---------------------------------------------------------------- actions

KINDS = ["new", "many", "copy", "edit", "touch", "rename", "movefolder", "delete", "native", "mkdir", "lock", "unlock",
         "special", "run", "kill", "pair"]
WEIGHTS = [10, 2, 10, 6, 5, 6, 3, 5, 3, 3, 2, 3, 2, 22, 4, 4]


def generate(seed, n, allow_lock=True):
    rng = random.Random(seed)
    out = []
    for _ in range(n):
        kind = rng.choices(KINDS, WEIGHTS)[0]
        if not allow_lock and kind in ("lock", "unlock"):
            kind = "run"
        out.append((kind, rng.randrange(1000), rng.randrange(1000), rng.randrange(1000), rng.randrange(1000)))
    return out


def describe(actions):
    return "[" + ", ".join("(%r, %d, %d, %d, %d)" % a for a in actions) + "]"


# ---------------------------------------------------------------- list files

def outing_of(observer, area, date, start, stop):
    return (observer.strip().casefold(), area.strip().casefold(), date, start, stop)


class ListFile:
    """A list file as written: its header, its lines, and how it ends."""

    def __init__(self, observer, area, date, records, start="06:30", stop="09:15"):
        self.observer, self.area, self.date, self.start, self.stop = observer, area, date, start, stop
        self.records = list(records)
        self.shown = len(self.records)  # lines written; fewer than Count: cut short
        self.count = len(self.records)

    def bytes(self):
        d = self.date  # (y, m, d)
        head = "Type=QBX1\r\nObserver=%s\r\nArea=%s\r\nDate=%02d/%02d/%04d\r\nStart=%s\r\nStop=%s\r\nCount=%d\r\n" % (
            self.observer, self.area, d[2], d[1], d[0], self.start, self.stop, self.count)
        return (head + self.lines()).encode()

    def lines(self):
        return "".join(",".join(r) + "\r\n" for r in self.records[:self.shown])

    def whole(self):
        return self.shown == self.count

    def outing(self):
        return outing_of(self.observer, self.area, "%04d-%02d-%02d" % self.date, self.start, self.stop)

    def copy(self):
        c = ListFile(self.observer, self.area, self.date, self.records, self.start, self.stop)
        c.shown, c.count = self.shown, self.count
        return c


def random_records(rng, n):
    recs = []
    for i in range(n):
        key = rng.choice(KEYS)
        recs.append([key, rng.choice(["s", "h"]), rng.choice(NOS), "", rng.choice(["", "", "1", "3", "5"]),
                     rng.choice(["", "pair", "at the dam"])])
    return recs


class Entry:
    """What the folder holds at a path: a list, a file that is no list, a
    pipe or a link to a device."""

    def __init__(self, kind, data=None, listfile=None, mtime=0):
        self.kind, self.data, self.list, self.mtime = kind, data, listfile, mtime

    def hash(self):
        return hashlib.sha256(self.data).hexdigest() if self.data is not None else None


class Known:
    """A file as the store has read it."""

    def __init__(self, entry):
        lf = entry.list
        self.outing = lf.outing()
        self.whole = lf.whole()
        self.records = len(lf.records[:lf.shown])
        self.content = lf.lines()
        self.mtime = entry.mtime
        self.hash = entry.hash()


def order_key(rel):
    """A path as the collector orders it, with a store and without: by the
    bytes of its name on the disk, whether they are UTF-8 or not."""
    return os.fsencode(rel)


def beats(c, cr, k, kr, copies):
    """Whether copy c (at cr) must win over the kept copy k (at kr), of the
    outing's copies the store has read (copies: path -> Known): more
    records; or as many, other lines, and newer, where copies alike in
    their lines count as new as the newest of them (one list mailed more
    than once); at one time, the copies alike first by path. Of copies
    alike the store keeps the first by path it can read; which one that was
    when it last weighed them is not told apart here."""
    if c.records != k.records:
        return c.records > k.records
    if c.content == k.content:
        return False

    def alike(x):
        group = [(p, y) for p, y in copies.items() if y.whole and y.records == x.records and y.content == x.content]
        return max(y.mtime for _, y in group), min(order_key(p) for p, _ in group)

    (c_newest, c_first), (k_newest, k_first) = alike(c), alike(k)
    if c_newest != k_newest:
        return c_newest > k_newest
    return c_first < k_first


# ---------------------------------------------------------------- stores

class SqliteStore:
    name = "sqlite"

    def __init__(self, scratch):
        self.path = os.path.join(scratch, "club.sqlite")
        self.url = self.path

    def owned(self, rel_to_scratch):
        return rel_to_scratch.startswith("club.sqlite")

    def query(self, sql):
        import sqlite3
        if not os.path.exists(self.path):
            return []
        con = sqlite3.connect("file:%s?mode=ro" % self.path, uri=True)
        try:
            return [tuple("" if v is None else str(v) for v in row) for row in con.execute(sql)]
        except sqlite3.OperationalError as e:
            if "no such table" in str(e):
                return []
            raise
        finally:
            con.close()


class PgConnection:
    """One connection to the soak's server on its Unix socket, speaking the
    server's own protocol (trust authentication, simple queries, rows as
    text). The checks after every run ask several queries; a psql started
    for each, with its connection, cost most of a PostgreSQL soak's time."""

    def __init__(self, folder, database, user="devurezi"):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(os.path.join(folder, ".s.PGSQL.5432"))
        body = struct.pack("!i", 196608) + b"".join(
            k.encode() + b"\0" + v.encode() + b"\0" for k, v in (("user", user), ("database", database))) + b"\0"
        self.sock.sendall(struct.pack("!i", len(body) + 4) + body)
        self.buffer = b""
        while True:
            kind, data = self.message()
            if kind == b"R" and struct.unpack("!i", data[:4])[0] != 0:
                raise RuntimeError("the soak's server asks for a password")
            if kind == b"E":
                raise RuntimeError("connecting: " + self.error_text(data)[1])
            if kind == b"Z":
                return

    def read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise RuntimeError("the soak's server closed the connection")
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def message(self):
        head = self.read(5)
        return head[:1], self.read(struct.unpack("!i", head[1:])[0] - 4)

    @staticmethod
    def error_text(data):
        fields = {f[:1]: f[1:].decode(errors="replace") for f in data.split(b"\0") if f}
        return fields.get(b"C", ""), fields.get(b"M", "")

    def query(self, sql):
        """The rows as tuples of texts, NULL as ""; raises RuntimeError with
        the server's code and message."""
        body = sql.encode() + b"\0"
        self.sock.sendall(b"Q" + struct.pack("!i", len(body) + 4) + body)
        rows, error = [], None
        while True:
            kind, data = self.message()
            if kind == b"D":
                n, at, row = struct.unpack("!h", data[:2])[0], 2, []
                for _ in range(n):
                    size = struct.unpack("!i", data[at:at + 4])[0]
                    at += 4
                    row.append("" if size < 0 else data[at:at + size].decode())
                    at += max(size, 0)
                rows.append(tuple(row))
            elif kind == b"E":
                error = self.error_text(data)
            elif kind == b"Z":
                if error:
                    raise RuntimeError("%s: %s" % error)
                return rows

    def close(self):
        try:
            self.sock.sendall(b"X" + struct.pack("!i", 4))
        except OSError:
            pass
        self.sock.close()


class PostgresServer:
    """A server of the soak's own on a Unix socket in a temporary folder,
    one for the whole soak, with a database of its own per episode."""
    instance = None

    @classmethod
    def get(cls):
        if cls.instance is None:
            cls.instance = PostgresServer()
        return cls.instance if cls.instance.running else None

    def __init__(self):
        self.running = False
        self.why = ""
        self.databases = 0
        found = []
        if os.path.isdir("/usr/lib/postgresql"):
            found = sorted((v for v in os.listdir("/usr/lib/postgresql")
                            if os.path.exists("/usr/lib/postgresql/%s/bin/initdb" % v)), key=lambda v: int(v))
        if not found:
            self.why = "the PostgreSQL server programs are not installed (Debian package postgresql)"
            return
        self.bin = "/usr/lib/postgresql/%s/bin/" % found[-1]
        self.dir = tempfile.mkdtemp(prefix="qbx-soak-pg-")
        data = self.dir + "/data"
        r = subprocess.run([self.bin + "initdb", "-D", data, "-U", "devurezi", "-A", "trust", "-E", "UTF8",
                            "--locale=C", "--no-sync"], capture_output=True)
        if r.returncode != 0:
            self.why = "initdb failed: " + r.stderr.decode(errors="replace")
            return
        # A test server, thrown away at the end: nothing it holds needs to
        # outlive a crash, so it neither waits for the disk at a commit nor
        # writes whole pages after a checkpoint. What the collector does in
        # its transactions is the same.
        r = subprocess.run([self.bin + "pg_ctl", "-D", data, "-l", self.dir + "/server.log", "-w", "-o",
                            "-k %s -h '' -c fsync=off -c synchronous_commit=off -c full_page_writes=off "
                            "-c max_connections=40" % self.dir, "start"], capture_output=True)
        if r.returncode != 0:
            self.why = "pg_ctl failed: " + r.stderr.decode(errors="replace")
            return
        self.running = True
        self.admin = PgConnection(self.dir, "postgres")

    def new_database(self):
        self.databases += 1
        name = "soak%d" % self.databases
        self.admin.query("CREATE DATABASE " + name)
        return name

    def drop_database(self, name):
        # The collectors of the episode have ended; one killed may leave its
        # connection to be noticed a moment later.
        self.admin.query("DROP DATABASE IF EXISTS %s WITH (FORCE)" % name)

    def stop(self):
        if self.running:
            self.admin.close()
            subprocess.run([self.bin + "pg_ctl", "-D", self.dir + "/data", "-m", "fast", "-w", "stop"],
                           capture_output=True)
            shutil.rmtree(self.dir, ignore_errors=True)
            self.running = False


class PostgresStore:
    name = "postgres"

    def __init__(self, scratch):
        self.server = PostgresServer.get()
        self.database = self.server.new_database()
        self.url = "postgresql://devurezi@/%s?host=%s" % (self.database, self.server.dir)
        self.connection = PgConnection(self.server.dir, self.database)

    def owned(self, rel_to_scratch):
        return False

    def query(self, sql):
        try:
            return self.connection.query(sql)
        except RuntimeError as e:
            if str(e).startswith("42P01:"):  # no such table: the store is not made yet
                return []
            raise

    def close(self):
        self.connection.close()
        self.server.drop_database(self.database)


# ---------------------------------------------------------------- the soak

class Soak:
    def __init__(self, exe, db, trace=False, can_lock=True):
        self.exe, self.trace, self.can_lock = exe, trace, can_lock
        self.scratch = tempfile.mkdtemp(prefix="qbx-collect-soak-")
        self.root = os.path.join(self.scratch, "club")
        self.out = os.path.join(self.scratch, "out")
        self.home = os.path.join(self.scratch, "home")
        for d in (self.root, self.out, self.home):
            os.mkdir(d)
        self.catalogue = os.path.join(self.scratch, "devurezi.txt")
        with open(self.catalogue, "wb") as f:
            f.write(CATALOGUE)
        self.store = SqliteStore(self.scratch) if db == "sqlite" else PostgresStore(self.scratch)
        self.folders = [""]     # relative folders, "" the club folder
        self.locked = set()
        # files in an unreadable folder at the last run that covered them
        self.unreadable_at_run = set()
        self.entries = {}       # relative path -> Entry
        self.known = {}         # relative path -> Known: what the store has read
        self.kept_before = {}   # outing -> relative path of its kept copy at the last check
        self.clock = 1_780_000_000 * 10**9
        self.names = 0
        self.runs = 0
        self.killed = False
        self.snapshot = self.take_snapshot()

    def close(self):
        for rel in sorted(self.locked, key=len):
            os.chmod(self.abs(rel), 0o755)
        shutil.rmtree(self.scratch, ignore_errors=True)
        if hasattr(self.store, "close"):
            self.store.close()

    # -- the folder

    def abs(self, rel):
        return os.path.join(self.root, rel) if rel else self.root

    def tick(self):
        self.clock += 1_000_000_123
        return self.clock

    def fresh(self, folder, native=False):
        self.names += 1
        stem = (os.fsdecode(NATIVE_NAMES[self.names % len(NATIVE_NAMES)]) if native else "list") + " %d" % self.names
        return os.path.join(folder, stem + (".LST" if self.names % 7 == 0 else ".lst"))

    def blocked(self, rel):
        """Whether a path lies in (or is) a folder made unreadable."""
        parts = rel.split("/")
        return any("/".join(parts[:i]) in self.locked for i in range(1, len(parts) + 1))

    def lists(self, kind="list"):
        return sorted(r for r, e in self.entries.items() if e.kind == kind and not self.blocked(r))

    def folder(self, i, readable=True):
        cands = [f for f in self.folders if not (readable and self.blocked(f))] if readable else self.folders
        return cands[i % len(cands)]

    def write(self, rel, entry):
        path = self.abs(rel)
        with open(path, "wb") as f:
            f.write(entry.data)
        entry.mtime = self.tick()
        os.utime(path, ns=(entry.mtime, entry.mtime))
        self.entries[rel] = entry

    def put_list(self, rel, lf):
        self.write(rel, Entry("list", lf.bytes(), lf))

    # -- actions

    def apply(self, action):
        kind, a, b, c, d = action
        if kind in ("run", "kill", "pair"):
            self.snapshot = self.take_snapshot()
        if kind == "new":
            rng = random.Random(b)
            lf = ListFile(rng.choice(OBSERVERS), rng.choice(AREAS), (2026, 1 + rng.randrange(12), 1 + rng.randrange(28)),
                          random_records(rng, 1 + rng.randrange(5)))
            self.put_list(self.fresh(self.folder(a)), lf)
        elif kind == "many":
            # a season mailed in at once: enough lists for a run to be
            # killed part-way through them
            for n in range(20 + b % 60):
                self.apply(("new", a, b * 100 + n, 0, 0))
        elif kind in ("copy", "native"):
            src = self.lists()
            if not src:
                return
            lf = self.entries[src[a % len(src)]].list.copy()
            mode = b % 5 if kind == "copy" else 0
            if mode == 1 and lf.shown > 0:       # cut short: Count says more lines than the file holds
                lf.shown = lf.shown - 1 - (c % lf.shown)
            elif mode == 2:                      # mended: whole again, a line added
                lf.shown = lf.count
                lf.records.append(random_records(random.Random(c), 1)[0])
                lf.shown = lf.count = len(lf.records)
            elif mode == 3:                      # the observer in other letter case: the same outing
                lf.observer = lf.observer.upper() if lf.observer != lf.observer.upper() else lf.observer.lower()
            elif mode == 4 and lf.whole():       # cut short by a last line without its end
                data = lf.bytes()[:-2]
                rel = self.fresh(self.folder(c))
                part = lf.copy()
                part.count = part.shown + 1      # read as stopping part-way
                self.write(rel, Entry("list", data, part))
                return
            self.put_list(self.fresh(self.folder(c), native=kind == "native"), lf)
        elif kind == "edit":
            src = self.lists()
            if not src:
                return
            rel = src[a % len(src)]
            lf = self.entries[rel].list.copy()
            if lf.shown == 0:
                return
            line = b % lf.shown
            lf.records[line] = list(lf.records[line])
            lf.records[line][2] = NOS[(NOS.index(lf.records[line][2]) + 1 + c % (len(NOS) - 1)) % len(NOS)]
            self.put_list(rel, lf)
        elif kind == "touch":
            src = self.lists()
            if not src:
                return
            rel = src[a % len(src)]
            e = self.entries[rel]
            e.mtime = self.tick()
            os.utime(self.abs(rel), ns=(e.mtime, e.mtime))
        elif kind == "rename":
            src = self.lists()
            if not src:
                return
            rel = src[a % len(src)]
            to = self.fresh(self.folder(b), native=c % 3 == 0)
            os.rename(self.abs(rel), self.abs(to))
            self.entries[to] = self.entries.pop(rel)
        elif kind == "movefolder":
            movable = [f for f in self.folders if f and not self.blocked(f)]
            if not movable:
                return
            src = movable[a % len(movable)]
            dests = [f for f in self.folders if not self.blocked(f) and f != src and not f.startswith(src + "/")]
            self.names += 1
            to = os.path.join(dests[b % len(dests)], "moved %d" % self.names)
            os.rename(self.abs(src), self.abs(to))
            ren = lambda p: to + p[len(src):] if p == src or p.startswith(src + "/") else p
            self.folders = [ren(f) for f in self.folders]
            self.entries = {ren(p): e for p, e in self.entries.items()}
            self.locked = {ren(f) for f in self.locked}
        elif kind == "delete":
            src = sorted(r for r in self.entries if not self.blocked(r))
            if not src:
                return
            rel = src[a % len(src)]
            os.unlink(self.abs(rel))
            del self.entries[rel]
        elif kind == "mkdir":
            self.names += 1
            rel = os.path.join(self.folder(a), ("season %d" if b % 2 else "Gem\u00e4lde %d") % self.names)
            os.mkdir(self.abs(rel))
            self.folders.append(rel)
        elif kind == "lock":
            if not self.can_lock:
                return
            cands = [f for f in self.folders if f and not self.blocked(f)]
            if not cands:
                return
            rel = cands[a % len(cands)]
            os.chmod(self.abs(rel), 0)
            self.locked.add(rel)
        elif kind == "unlock":
            # a folder inside one still unreadable cannot be reached
            cands = sorted(f for f in self.locked if not self.blocked(os.path.dirname(f)))
            if not cands:
                return
            rel = cands[a % len(cands)]
            os.chmod(self.abs(rel), 0o755)
            self.locked.discard(rel)
        elif kind == "special":
            self.names += 1
            rel = os.path.join(self.folder(a), "odd %d.lst" % self.names)
            if b % 3 == 0:
                os.mkfifo(self.abs(rel))
                self.entries[rel] = Entry("pipe")
            elif b % 3 == 1:
                os.symlink("/dev/null", self.abs(rel))
                self.entries[rel] = Entry("device")
            else:
                self.write(rel, Entry("junk", b"Shopping list\r\neggs\r\n"))
        elif kind == "run":
            self.run_checked(self.run_options(a, b, c))
        elif kind == "kill":
            opts = self.run_options(a, b, c)
            self.collector(opts, kill_after=(d % 120) / 1000.0)
            self.run_checked(opts)
        elif kind == "pair":
            one, two = self.run_options(a, b, 0, "a"), self.run_options(c, d, 0, "b")
            self.pair(one, two)

    # -- runs

    def run_options(self, a, b, c, book="store"):
        inputs = [self.folder(a, readable=False)] if a % 3 else [""]
        prune = bool(b & 1)
        output = book if b & 2 else None
        dates = None
        if b & 4 and not prune:
            # lists of the first half of the year, or of the second, or a month
            dates = [("2026-01-01", "2026-06-30"), ("01/07/2026", "31/12/2026"), ("2026-03-01", "2026-03-31")][c % 3]
        return {"inputs": inputs, "prune": prune, "output": output, "dates": dates}

    def command(self, opts):
        cmd = [self.exe, "--quiet", "--catalogue", self.catalogue, "--db", self.store.url]
        if opts["prune"]:
            cmd.append("--prune")
        if opts["output"]:
            cmd += ["-o", os.path.join(self.out, opts["output"] + ".xlsx")]
        if opts["dates"]:
            cmd += ["--from", opts["dates"][0], "--to", opts["dates"][1]]
        return cmd + [self.abs(i) for i in opts["inputs"]]

    def env(self):
        env = dict(os.environ)
        env["HOME"] = self.home
        for k in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"):
            env.pop(k, None)
        return env

    def collector(self, opts, kill_after=None):
        self.runs += 1
        cmd = self.command(opts)
        if self.trace:
            print("  $", " ".join(cmd), "(killed after %.2f s)" % kill_after if kill_after is not None else "")
        p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.env())
        if kill_after is not None:
            try:
                p.wait(kill_after)
            except subprocess.TimeoutExpired:
                p.send_signal(signal.SIGKILL)
                self.killed = True
                STATS["runs killed part-way"] += 1
        try:
            out, err = p.communicate(timeout=300)
        except subprocess.TimeoutExpired:
            p.kill()
            out, err = p.communicate()
            raise Fault("status", "the run did not end in 300 s: " + " ".join(cmd))
        return p.returncode, err.decode(errors="replace")

    def model_run(self, opts):
        """What a run that ended does to what the store has read."""
        inputs = opts["inputs"]
        under = lambda rel: any(i == "" or rel == i or rel.startswith(i + "/") for i in inputs)
        lo, hi = None, None
        if opts["dates"]:
            def iso(t):
                return t if "-" in t else "%s-%s-%s" % (t[6:], t[3:5], t[:2])
            lo, hi = iso(opts["dates"][0]), iso(opts["dates"][1])
        seen = [r for r in sorted(self.entries, key=order_key)
                if self.entries[r].kind == "list" and under(r) and not self.blocked(r)]
        for r in self.entries:
            if under(r):
                if self.blocked(r):
                    self.unreadable_at_run.add(r)
                else:
                    self.unreadable_at_run.discard(r)
        for rel in seen:
            entry = self.entries[rel]
            k = Known(entry)
            if lo and not (lo <= k.outing[2] <= hi):
                continue
            if rel not in self.known:
                # of the files gone that it could be, one of the same name
                # first (a folder moved whole), then the first by path; a
                # file in a folder made unreadable may be there still, for
                # all a run can tell
                name = os.path.basename(rel)
                gone = [p for p in sorted(self.known, key=lambda p: (os.path.basename(p) != name, order_key(p)))
                        if p not in self.entries and not self.blocked(p) and self.known[p].outing == k.outing
                        and self.known[p].hash == k.hash]
                if gone:
                    del self.known[gone[0]]
            self.known[rel] = k
        if opts["prune"]:
            for p in list(self.known):
                if under(p) and p not in self.entries and not self.blocked(p):
                    del self.known[p]

    def unreachable(self, opts):
        """Whether a folder given lies inside an unreadable one: the
        collector cannot tell it from a folder that is not there, and
        refuses the run as it refuses a missing one."""
        return any(i and self.blocked(os.path.dirname(i)) for i in opts["inputs"])

    def count(self, opts):
        if self.locked:
            STATS["runs with an unreadable folder"] += 1
        if any(os.fsdecode(os.fsencode(r)) != os.fsencode(r).decode("utf-8", "replace") for r in self.entries):
            STATS["runs with a Windows-1252 name"] += 1
        if self.unreachable(opts):
            STATS["runs refused"] += 1

    def run_checked(self, opts):
        self.count(opts)
        status, err = self.collector(opts)
        if self.unreachable(opts):
            if status != 2:
                raise Fault("status", "status %d from a run given a folder it cannot reach\n%s" % (status, err[-2000:]))
            # A run refused writes no workbook: the store alone is checked.
            self.check(dict(opts, output=None))
            return
        if status not in (0, 1):
            raise Fault("status", "status %d from %s\n%s" % (status, " ".join(self.command(opts)), err[-3000:]))
        self.model_run(opts)
        self.check(opts)

    def pair(self, one, two):
        self.runs += 2
        STATS["runs beside another"] += 2
        self.count(one)
        procs = [(o, subprocess.Popen(self.command(o), stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.env()))
                 for o in (one, two)]
        again = []
        for o, p in procs:
            out, err = p.communicate(timeout=300)
            err = err.decode(errors="replace")
            if self.unreachable(o):
                if p.returncode != 2:
                    raise Fault("status", "status %d from a run given a folder it cannot reach" % p.returncode)
                continue
            if p.returncode not in (0, 1):
                raise Fault("status", "status %d from %s beside another run\n%s" %
                            (p.returncode, " ".join(self.command(o)), err[-3000:]))
        for o in (one, two):
            if not self.unreachable(o):
                self.model_run(o)
        # A workbook written beside another run shows the store as it was
        # then, not as both runs left it: the store alone is checked.
        self.check(dict(one, output=None))

    # -- the promises

    def take_snapshot(self):
        snap = {}
        for top, dirs, files in os.walk(self.scratch):
            for name in dirs + files:
                path = os.path.join(top, name)
                rel = os.path.relpath(path, self.scratch)
                st = os.lstat(path)
                snap[rel] = (st.st_mode, st.st_size, st.st_mtime_ns if not os.path.isdir(path) else 0)
        return snap

    def check_untouched(self):
        now = self.take_snapshot()
        # A workbook is written beside its name and renamed over it: a run
        # killed meanwhile leaves that hidden file beside the workbook, which
        # no later run takes away (SIGKILL cannot be caught).
        wrote = lambda rel: self.store.owned(rel) or (rel.startswith("out/") and rel.endswith(".xlsx")) or (
            self.killed and rel.startswith("out/.") and ".xlsx.new-" in rel)
        before = {r: v for r, v in self.snapshot.items() if not wrote(r)}
        after = {r: v for r, v in now.items() if not wrote(r)}
        if before != after:
            added = sorted(set(after) - set(before))
            changed = sorted(r for r in set(after) & set(before) if after[r] != before[r])
            gone = sorted(set(before) - set(after))
            raise Fault("untouched", "added %s, changed %s, removed %s" % (added[:5], changed[:5], gone[:5]))

    def rel_of_store_path(self, path, native):
        raw = bytes.fromhex(native) if native else path.encode()
        root = os.fsencode(os.path.realpath(self.root))
        if not (raw == root or raw.startswith(root + b"/")):
            return None
        return os.fsdecode(raw[len(root) + 1:])

    def check(self, opts):
        self.check_untouched()
        q = self.store.query
        lists = q("SELECT l.id, l.file, f.native, l.observer, l.area, l.date, l.start, l.stop, l.records "
                  "FROM lists l LEFT JOIN files f ON f.path = l.file")
        per_list = {r[0]: int(r[1]) for r in q("SELECT list_id, COUNT(*) FROM records GROUP BY list_id")}
        kept = {}
        for lid, file, native, observer, area, date, start, stop, records in lists:
            rel = self.rel_of_store_path(file, native)
            outing = outing_of(observer, area, date, start, stop)
            if outing in kept:
                raise Fault("store", "two lists of the outing %s" % (outing,))
            kept[outing] = rel
            k = self.known.get(rel)
            if k is None:
                raise Fault("store", "the list of %s is kept from %r, a file the store never read (or forgot)" %
                            (outing, rel if rel is not None else file))
            if k.outing != outing or not k.whole:
                raise Fault("store", "the list kept from %r is not a whole copy of %s" % (rel, outing))
            if int(records) != k.records or per_list.get(lid, 0) != k.records:
                raise Fault("store", "the list kept from %r holds %s records (%d in records); the file has %d" %
                            (rel, records, per_list.get(lid, 0), k.records))
        for lid in per_list:
            if lid not in {r[0] for r in lists}:
                raise Fault("store", "records of a list %s that is not in lists" % lid)
        # the copies the store could read again now, as the store read them;
        # not one that lay in an unreadable folder at the last run over it,
        # which that run may have needed and could not read (it is read
        # again by the next run over it)
        readable = {p: k for p, k in self.known.items()
                    if k.whole and p in self.entries and not self.blocked(p) and self.entries[p].hash() == k.hash
                    and p not in self.unreadable_at_run}
        for p, k in sorted(readable.items()):
            if k.outing not in kept:
                raise Fault("forgotten", "the outing %s of the whole, readable copy %r is not in the store" %
                            (k.outing, p))
            kr = kept[k.outing]
            copies = {q: y for q, y in self.known.items() if y.outing == k.outing}
            if p != kr and kr in self.known and beats(k, p, self.known[kr], kr, copies):
                kk = self.known[kr]
                raise Fault("store", "the store keeps %r (%d records, time %d) over %r (%d records, time %d)" %
                            (kr, kk.records, kk.mtime, p, k.records, k.mtime))
        for outing, rel in self.kept_before.items():
            if outing not in kept and rel in self.known and self.known[rel].whole and self.known[rel].outing == outing:
                raise Fault("forgotten", "the list of %s, kept from %r, which was neither changed nor pruned, "
                            "went from the store" % (outing, rel))
        self.kept_before = kept
        self.check_tallies()
        if opts["output"]:
            self.check_months(os.path.join(self.out, opts["output"] + ".xlsx"))
        if opts["output"] and opts["prune"] and opts["inputs"] == [""] and not self.locked:
            self.check_workbook(os.path.join(self.out, opts["output"] + ".xlsx"))

    def check_tallies(self):
        want = {}
        rows = self.store.query("SELECT r.species, l.date, l.id, r.no, r.breeding_index FROM records r "
                                "JOIN lists l ON l.id = r.list_id")
        for species, day, lid, no, b in rows:
            t = want.setdefault((species, day), [set(), 0, 0, [0] * 5])
            t[0].add(lid)
            if no.strip().isdigit():
                t[1] += 1
                t[2] += int(no)
            if 1 <= int(b) <= 5:
                t[3][int(b) - 1] += 1
        want = {k: (len(v[0]), v[1], v[2], *v[3]) for k, v in want.items()}
        have = {}
        for row in self.store.query("SELECT species, day, lists, counted, total, b1, b2, b3, b4, b5 FROM tallies"):
            values = tuple(int(x) for x in row[2:])
            if any(values):
                have[(row[0], row[1])] = values
        if want != have:
            diff = sorted(set(want.items()) ^ set(have.items()))[:6]
            raise Fault("tallies", "tallies and sums over records differ: %s (sums %d rows, tallies %d)" %
                        (diff, len(want), len(have)))

    def check_months(self, book):
        """The Months sheet against the store's lists and records: per month
        the lists, their observers and their species, and every month from
        the first to the last."""
        months = {}
        for lid, date, observer_key in self.store.query("SELECT id, date, observer_key FROM lists"):
            m = months.setdefault(date[:7], [set(), set(), set()])
            m[0].add(lid)
            m[1].add(observer_key)
        for date, species in self.store.query("SELECT l.date, r.species FROM records r JOIN lists l ON l.id = r.list_id"):
            months[date[:7]][2].add(species)
        want = []
        if months:
            y, m = int(min(months)[:4]), int(min(months)[5:])
            while "%04d-%02d" % (y, m) <= max(months):
                v = months.get("%04d-%02d" % (y, m), [(), (), ()])
                want.append(["%04d-%02d" % (y, m), len(v[0]), len(v[1]), len(v[2])])
                y, m = (y + 1, 1) if m == 12 else (y, m + 1)
        if not os.path.exists(book):
            raise Fault("workbook", "no workbook %s after a run that ended" % book)
        have = [list(row[:4]) for row in read_book(book).get("Months", [])[1:]]
        if have != want:
            raise Fault("workbook", "Months differ from the store's lists:\nsheet %s\nstore %s" % (have, want))

    def check_workbook(self, book):
        STATS["workbooks compared"] += 1
        plain = os.path.join(self.out, "plain.xlsx")
        r = subprocess.run([self.exe, "--quiet", "--catalogue", self.catalogue, "-o", plain, self.root],
                           capture_output=True, env=self.env())
        self.runs += 1
        if r.returncode not in (0, 1):
            raise Fault("status", "status %d from the run without a store\n%s" % (r.returncode, r.stderr[-2000:]))
        a, b = read_book(book), read_book(plain)
        # A link to a device is read once without a store and once per
        # name with one: its rows are left out of the comparison.
        odd = lambda row: "/odd " in str(row[1])
        la = sorted(tuple(x) for x in a.get("Lists", [])[1:] if not odd(x))
        lb = sorted(tuple(x) for x in b.get("Lists", [])[1:] if not odd(x))
        la = [x[1:] for x in la]
        lb = [x[1:] for x in lb]
        if sorted(la) != sorted(lb):
            only_a = [x for x in la if x not in lb][:3]
            only_b = [x for x in lb if x not in la][:3]
            raise Fault("workbook", "Lists differ: from the store only %s; without a store only %s" % (only_a, only_b))
        # The store's Species sheet has the chart's figures beside the table.
        table = lambda rows: [(list(row[:9]) + [""] * 9)[:9] for row in rows]
        sa, sb = table(a.get("Species", [])), table(b.get("Species", []))
        if sa != sb:
            raise Fault("workbook", "Species differ:\nstore   %s\nwithout %s" % (sa[:8], sb[:8]))


def read_book(path):
    import warnings
    import openpyxl
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        book = openpyxl.load_workbook(path, read_only=True, data_only=True)
    sheets = {}
    for ws in book.worksheets:
        rows = []
        for row in ws.iter_rows(values_only=True):
            cells = ["" if v is None else v for v in row]
            while cells and cells[-1] == "":
                cells.pop()
            rows.append(cells)
        sheets[ws.title] = rows
    book.close()
    return sheets


# ---------------------------------------------------------------- running, shrinking

def run_soak(exe, db, actions, trace=False, can_lock=True, counter=None):
    """The first broken promise as (index, promise, detail), or None."""
    soak = Soak(exe, db, trace, can_lock)
    try:
        for i, action in enumerate(actions):
            if trace:
                print(i, action)
            try:
                soak.apply(action)
            except Fault as f:
                return (i, f.promise, f.detail)
        return None
    finally:
        if counter is not None:
            counter[0] += soak.runs
        soak.close()


def shrink(exe, db, actions, failure, can_lock=True, max_tries=300):
    """The shortest sequence found that still breaks the same promise."""
    best = actions[:failure[0] + 1]
    tries = 0
    chunk = max(1, len(best) // 2)
    while chunk >= 1 and tries < max_tries:
        i = 0
        shrunk = False
        while i < len(best) and tries < max_tries:
            cand = best[:i] + best[i + chunk:]
            tries += 1
            f = run_soak(exe, db, cand, can_lock=can_lock) if cand else None
            if f and f[1] == failure[1]:
                best = cand[:f[0] + 1]
                shrunk = True
            else:
                i += chunk
        if not shrunk:
            chunk //= 2
    return best


# The shortest sequences that once broke a promise: (what, database, actions).
REGRESSIONS = [
    ("--prune keeps the list of an unreadable folder whose name is UTF-8 and the file's name Windows-1252",
     "sqlite", [("mkdir", 528, 838, 578, 221), ("new", 760, 356, 804, 223), ("rename", 171, 763, 450, 938),
                ("run", 996, 34, 483, 36), ("lock", 180, 727, 102, 96), ("run", 462, 713, 867, 871)]),
    ("and so on PostgreSQL", "postgres",
     [("mkdir", 528, 838, 578, 221), ("new", 760, 356, 804, 223), ("rename", 171, 763, 450, 938),
      ("run", 996, 34, 483, 36), ("lock", 180, 727, 102, 96), ("run", 462, 713, 867, 871)]),
    ("a copy touched while --from/--to left it out is weighed with its new time when a run takes it in",
     "sqlite", [("many", 594, 798, 923, 648), ("delete", 393, 125, 527, 910), ("new", 181, 775, 628, 467),
                ("run", 31, 387, 209, 990), ("native", 82, 972, 762, 215), ("edit", 312, 852, 142, 819),
                ("touch", 241, 992, 832, 399), ("run", 886, 326, 239, 371), ("run", 835, 744, 829, 36)]),
    ("--prune keeps the lists of a folder that could not be read, and the folder readable again changes nothing",
     "sqlite", [("mkdir", 0, 1, 0, 0), ("new", 1, 5, 0, 0), ("run", 0, 3, 0, 0), ("lock", 0, 0, 0, 0),
                ("run", 0, 3, 0, 0), ("unlock", 0, 0, 0, 0), ("run", 0, 3, 0, 0)]),
    ("a list whose remaining copy has a Windows-1252 name stays", "sqlite",
     [("new", 0, 1, 0, 0), ("native", 0, 0, 0, 0), ("run", 0, 3, 0, 0), ("delete", 1, 0, 0, 0), ("run", 0, 3, 0, 0)]),
    ("and so on PostgreSQL", "postgres",
     [("new", 0, 1, 0, 0), ("native", 0, 0, 0, 0), ("run", 0, 3, 0, 0), ("delete", 1, 0, 0, 0), ("run", 0, 3, 0, 0)]),
    ("a copy renamed keeps its list only while no copy alike comes first by path",
     "sqlite", [("new", 919, 181, 890, 641), ("copy", 243, 315, 916, 665), ("run", 627, 199, 811, 393),
                ("rename", 246, 569, 899, 357), ("run", 176, 355, 743, 665)]),
    ("and so on PostgreSQL", "postgres",
     [("new", 919, 181, 890, 641), ("copy", 243, 315, 916, 665), ("run", 627, 199, 811, 393),
      ("rename", 246, 569, 899, 357), ("run", 176, 355, 743, 665)]),
    ("a copy with the observer in capitals and a renamed copy alike: the first by path is kept",
     "sqlite", [("new", 208, 752, 726, 31), ("copy", 880, 817, 273, 938), ("new", 450, 726, 171, 735),
                ("new", 284, 449, 470, 237), ("copy", 873, 123, 307, 721), ("run", 359, 664, 103, 474),
                ("many", 503, 164, 881, 194), ("rename", 839, 972, 113, 580), ("run", 149, 939, 554, 666)]),
    # The rule for copies weighed a pair at a time, as the copies came:
    # with copies A and C alike (A first by path) and B of other lines,
    # newer than A but older than C, the store kept B or C by the order it
    # met them in. It weighs all of an outing's copies at once now.
    ("of copies A and C alike and B with other lines, newer than A, older than C: A is kept, in any order",
     "sqlite", [("new", 766, 407, 394, 378), ("copy", 153, 435, 160, 580), ("native", 817, 658, 418, 969),
                ("edit", 856, 952, 420, 266), ("new", 360, 810, 102, 436), ("mkdir", 126, 37, 468, 377),
                ("native", 292, 18, 688, 141), ("run", 324, 401, 43, 444)]),
    ("and so on PostgreSQL", "postgres",
     [("new", 766, 407, 394, 378), ("copy", 153, 435, 160, 580), ("native", 817, 658, 418, 969),
      ("edit", 856, 952, 420, 266), ("new", 360, 810, 102, 436), ("mkdir", 126, 37, 468, 377),
      ("native", 292, 18, 688, 141), ("run", 324, 401, 43, 444)]),
    # A folder moved whole in the run that also finds a copy alike earlier
    # by path (here the observer in capitals): the moved file took over the
    # kept list, and the copy, offered before the takeover in the same
    # batch, was not weighed again against the new path.
    ("a copy alike and earlier by path, found in the run that moves the kept copy's folder, is kept",
     "sqlite", [("mkdir", 81, 138, 350, 259), ("new", 527, 993, 81, 791), ("run", 663, 708, 915, 123),
                ("movefolder", 454, 303, 275, 847), ("copy", 551, 233, 522, 728), ("run", 279, 843, 278, 449)]),
    # A file whose name is not UTF-8 has its whole path read as Windows-
    # 1252, the folder's UTF-8 letters too. --prune over the folder looked
    # for its files under the folder's name read as UTF-8 alone, and kept
    # the list of a file moved out of it (seeds 610156, 610174).
    ("a list whose file, named in Windows-1252, moved out of a folder named with --prune goes",
     "sqlite", [('mkdir', 815, 876, 659, 503), ('mkdir', 686, 866, 375, 540), ('new', 575, 536, 391, 725),
                ('rename', 867, 197, 399, 924), ('mkdir', 725, 491, 606, 54), ('native', 366, 243, 271, 634),
                ('copy', 773, 844, 803, 489), ('special', 105, 328, 649, 472), ('copy', 729, 429, 237, 684),
                ('movefolder', 55, 485, 707, 439), ('kill', 106, 936, 241, 316), ('copy', 124, 15, 349, 312),
                ('mkdir', 810, 413, 668, 381), ('new', 64, 713, 795, 593), ('native', 228, 967, 383, 975),
                ('delete', 946, 950, 850, 102), ('kill', 827, 827, 429, 181)]),
    ("and so after an unreadable folder was read again", "sqlite",
     [('mkdir', 802, 294, 893, 580), ('new', 400, 112, 250, 590), ('lock', 493, 834, 927, 665),
      ('mkdir', 804, 44, 718, 730), ('rename', 841, 501, 960, 398), ('unlock', 194, 910, 426, 489),
      ('run', 438, 62, 577, 302), ('mkdir', 750, 258, 587, 87), ('rename', 860, 301, 658, 512),
      ('kill', 910, 313, 418, 335)]),
    # The same two readings of a folder's name: a run asked the store for
    # the files it knew under the first file's reading alone, took a list
    # edited beside a name in Windows-1252 for a new file and kept its old
    # records (seed 610056).
    ("a list edited beside a copy named in Windows-1252 reaches the store", "sqlite",
     [('mkdir', 866, 408, 992, 349), ('new', 652, 508, 786, 328), ('rename', 332, 195, 330, 101),
      ('copy', 272, 437, 85, 142), ('run', 630, 593, 29, 481), ('edit', 905, 950, 927, 934),
      ('kill', 81, 263, 517, 308)]),
    # First by path: the run without a store finds files by their names'
    # bytes, the store ordered them as text, where a name in Windows-1252
    # read as such comes elsewhere (seed 620051).
    ("two alike copies, one under a name in Windows-1252: the first by the bytes of the names is kept",
     'postgres', [('mkdir', 570, 888, 306, 124), ('new', 2, 141, 976, 369), ('new', 265, 325, 655, 439),
                  ('delete', 769, 748, 402, 858), ('mkdir', 410, 706, 913, 312), ('mkdir', 21, 555, 861, 215),
                  ('rename', 554, 18, 315, 793), ('copy', 591, 908, 1, 842), ('run', 900, 391, 330, 572)]),
    ("and so on SQLite", 'sqlite',
     [('mkdir', 570, 888, 306, 124), ('new', 2, 141, 976, 369), ('new', 265, 325, 655, 439),
      ('delete', 769, 748, 402, 858), ('mkdir', 410, 706, 913, 312), ('mkdir', 21, 555, 861, 215),
      ('rename', 554, 18, 315, 793), ('copy', 591, 908, 1, 842), ('run', 900, 391, 330, 572)]),
    # A fault of the soak's own: a run refused (its folder inside an
    # unreadable one) writes no workbook, and the one an earlier run left
    # was checked against the store as it is now (seed 610187).
    ("a run refused writes no workbook, and the one left from before is not held to the store", "sqlite",
     [('mkdir', 0, 1, 0, 0), ('mkdir', 1, 1, 0, 0), ('new', 0, 5, 0, 0), ('run', 0, 2, 0, 0), ('new', 0, 6, 0, 0),
      ('run', 0, 0, 0, 0), ('lock', 0, 0, 0, 0), ('run', 2, 2, 0, 0)]),
    # A file moved out of a folder that is then made unreadable: a run
    # cannot tell that the copy it knew there is gone, so both copies count
    # and the first by path is kept.
    ("a copy moved out of a folder made unreadable after: the one known there may be there still", "postgres",
     [('mkdir', 306, 690, 459, 516), ('many', 449, 826, 526, 681), ('copy', 575, 408, 551, 981),
      ('mkdir', 350, 700, 664, 450), ('native', 871, 946, 670, 904), ('native', 713, 112, 926, 554),
      ('mkdir', 184, 12, 861, 36), ('native', 660, 536, 300, 347), ('new', 548, 860, 554, 349),
      ('rename', 816, 539, 260, 919), ('run', 985, 271, 550, 820), ('rename', 84, 652, 69, 818),
      ('mkdir', 713, 469, 936, 965), ('lock', 424, 353, 17, 947), ('run', 102, 481, 273, 687)]),
    ("and so after a killed run, on SQLite", "sqlite",
     [('mkdir', 20, 396, 485, 61), ('mkdir', 416, 808, 131, 847), ('new', 274, 652, 719, 857),
      ('mkdir', 319, 759, 621, 30), ('copy', 476, 712, 762, 865), ('copy', 576, 608, 735, 633),
      ('delete', 773, 104, 799, 575), ('movefolder', 780, 323, 219, 593), ('new', 411, 515, 86, 190),
      ('copy', 582, 490, 236, 670), ('new', 423, 615, 512, 136), ('new', 914, 114, 734, 701),
      ('many', 110, 897, 974, 947), ('new', 585, 57, 310, 156), ('delete', 187, 472, 339, 26),
      ('delete', 350, 109, 486, 270), ('new', 711, 998, 501, 825), ('copy', 821, 172, 511, 988),
      ('copy', 8, 288, 454, 427), ('new', 188, 617, 992, 170), ('copy', 396, 831, 290, 442),
      ('kill', 413, 193, 256, 967), ('rename', 865, 252, 386, 419), ('lock', 918, 170, 610, 326),
      ('run', 800, 276, 342, 961)]),
    # The kept copy of an outing pruned while its other whole copy lay in
    # an unreadable folder: the store could not read that copy to keep it,
    # and later took the file as unchanged, so the outing never came back.
    # Such a copy is now read again by the first run that can.
    ("an outing whose only other copy was unreadable when its kept copy went: back once readable", "postgres",
     [('mkdir', 201, 623, 369, 739), ('many', 449, 802, 493, 824), ('new', 548, 994, 344, 360), ('copy', 396, 399, 618, 425), ('run', 214, 869, 691, 394), ('mkdir', 966, 392, 924, 29), ('native', 542, 466, 725, 625), ('lock', 762, 860, 600, 741), ('copy', 763, 924, 393, 215), ('copy', 148, 386, 294, 872), ('pair', 405, 983, 969, 119), ('delete', 705, 630, 874, 616), ('run', 762, 835, 45, 236), ('unlock', 436, 257, 46, 642), ('kill', 848, 340, 216, 467)]),
    ("and a run over the whole club after, on SQLite", "sqlite",
     [('mkdir', 201, 623, 369, 739), ('many', 449, 802, 493, 824), ('new', 548, 994, 344, 360), ('copy', 396, 399, 618, 425), ('run', 214, 869, 691, 394), ('mkdir', 966, 392, 924, 29), ('native', 542, 466, 725, 625), ('lock', 762, 860, 600, 741), ('copy', 763, 924, 393, 215), ('copy', 148, 386, 294, 872), ('pair', 405, 983, 969, 119), ('delete', 705, 630, 874, 616), ('run', 762, 835, 45, 236), ('unlock', 436, 257, 46, 642), ('kill', 848, 340, 216, 467), ('run', 0, 0, 0, 0)]),
]


# Sequences of a fault known and not yet mended: run with --disabled; they
# pass once the fault is mended, and then belong in REGRESSIONS.
DISABLED_REGRESSIONS = []


def stats():
    return ", ".join("%s %d" % kv for kv in STATS.items())


def report(exe, db, seed, actions, f, can_lock, max_tries=300):
    print("FAIL %s seed %s: promise \"%s\" broken after action %d %s: %s" %
          (db, seed, f[1], f[0], actions[f[0]], f[2]), flush=True)
    if max_tries:
        short = shrink(exe, db, actions, f, can_lock, max_tries)
        again = run_soak(exe, db, short, can_lock=can_lock)
        print("shortest sequence (%d actions), which breaks \"%s\": %s\n    (\"...\", %r, %s),"
              % (len(short), again[1] if again else "-", again[2] if again else "-", db, describe(short)),
              flush=True)


def databases(choice):
    out = []
    for db in (["sqlite", "postgres"] if choice == "both" else [choice]):
        if db == "postgres" and PostgresServer.get() is None:
            print("SKIPPED postgres: " + PostgresServer.instance.why, flush=True)
            continue
        out.append(db)
    return out


def can_lock_folders():
    if os.geteuid() == 0:
        print("SKIPPED unreadable folders: running as root, for whom no folder is unreadable, and nobody "
              "could not be become (setpriv)", flush=True)
        return False
    return True


def as_nobody():
    """Run again as nobody when run as root, so that permissions bind."""
    if os.geteuid() != 0 or os.environ.get("QBX_SOAK_AS_NOBODY"):
        return
    setpriv = shutil.which("setpriv")
    try:
        pwd.getpwnam("nobody")
    except KeyError:
        return
    if not setpriv:
        return
    env = dict(os.environ, QBX_SOAK_AS_NOBODY="1")
    os.execve(setpriv, [setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--",
                        sys.executable] + sys.argv, env)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--db", default="both", choices=["sqlite", "postgres", "both"])
    ap.add_argument("--suite", action="store_true")
    ap.add_argument("--runs", type=int, default=10000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--episode", type=int, default=int(os.environ.get("QBX_SOAK_EPISODE", "60")))
    ap.add_argument("--replay", help="a Python list of actions to run with a trace")
    ap.add_argument("--disabled", action="store_true", help="run DISABLED_REGRESSIONS")
    args = ap.parse_args()
    as_nobody()
    tempfile.tempdir = "/tmp"
    can_lock = can_lock_folders()
    exe = os.path.abspath(args.exe)
    failures = 0
    counter = [0]
    started = time.time()
    try:
        dbs = databases(args.db)
        if args.disabled:
            for what, db, actions in DISABLED_REGRESSIONS:
                if db in dbs:
                    f = run_soak(exe, db, actions, can_lock=can_lock)
                    failures += bool(f)
                    print("%s (%s): %s" % (what, db, "FAILS: %s: %s" % (f[1], f[2]) if f else "passes"))
            return 1 if failures else 0
        if args.replay:
            import ast
            for db in dbs:
                print(db, run_soak(exe, db, ast.literal_eval(args.replay), trace=True, can_lock=can_lock))
            return 0
        if args.suite:
            for what, db, actions in REGRESSIONS:
                if db not in dbs:
                    continue
                f = run_soak(exe, db, actions, can_lock=can_lock, counter=counter)
                if f:
                    failures += 1
                    print("FAIL regression \"%s\" (%s): promise \"%s\" broken after action %d: %s" %
                          (what, db, f[1], f[0], f[2]), flush=True)
            for db in dbs:
                for seed in (1, 2, 3) if db == "sqlite" else (1, 2):
                    actions = generate(seed, 60 if db == "sqlite" else 40, can_lock)
                    f = run_soak(exe, db, actions, can_lock=can_lock, counter=counter)
                    if f:
                        failures += 1
                        # a short shrink, within the test's time
                        report(exe, db, seed, actions, f, can_lock, 40)
            print("collector soak: %d runs, %.1f s, %d failure(s); %s" %
                  (counter[0], time.time() - started, failures, stats()))
            return 1 if failures else 0
        for db in dbs:
            seed = args.seed
            start_runs = counter[0]
            t0 = time.time()
            while counter[0] - start_runs < args.runs:
                actions = generate(seed, args.episode, can_lock)
                f = run_soak(exe, db, actions, can_lock=can_lock, counter=counter)
                if f:
                    failures += 1
                    report(exe, db, seed, actions, f, can_lock)
                print("%s seed %d done: %d runs in %.1f s, %d failure(s)" %
                      (db, seed, counter[0] - start_runs, time.time() - t0, failures), flush=True)
                seed += 1
            print("collector soak on %s: %d runs, seeds %d to %d, %.1f s" %
                  (db, counter[0] - start_runs, args.seed, seed - 1, time.time() - t0), flush=True)
        print("collector soak: %d runs, %.1f s, %d failure(s); %s" %
              (counter[0], time.time() - started, failures, stats()))
        return 1 if failures else 0
    finally:
        if PostgresServer.instance:
            PostgresServer.instance.stop()


if __name__ == "__main__":
    sys.exit(main())
