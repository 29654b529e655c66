"""What the benchmarks share: the build in build-bench/, timed runs of commands with their
CPU time and peak memory, the generated trees, and the table of figures that each prints.

A benchmark builds what it times, makes its tree once (kept for the next run), times its
commands in alternating rounds after a warm-up, and prints one table: each figure beside the
reference it is measured against, their ratio and the target.
"""

import argparse
import dataclasses
import os
import random
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build-bench")
CLI = os.path.join(BUILD, "kandrel-cli")
WINDOW_BENCH = os.path.join(BUILD, "bench", "window-bench")
REPAINT_PROBE = os.path.join(BUILD, "bench", "repaint-probe")
PLAN_BENCH = os.path.join(BUILD, "bench", "plan-bench")
TARGETS = ("kandrel-cli", "window-bench", "repaint-probe", "plan-bench")
# kandrel-cli's messages in English, which the benchmarks check; the rest of the locale as
# the user has it.
CLI_ENV = {**{name: value for name, value in os.environ.items() if name != "LC_ALL"},
           "LC_MESSAGES": "en_US.UTF-8"}

# Release code is what users run; the tests are not needed here.
CONFIGURATION = {"CMAKE_BUILD_TYPE:STRING": "Release", "KANDREL_BENCH:BOOL": "ON",
                 "KANDREL_TESTS:BOOL": "OFF"}


def build(*targets):
    """Builds `targets` (all that the benchmarks run, unless named) in build-bench/; a no-op
    when they are up to date. The build's output goes to standard error."""
    try:
        with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as f:
            cache = f.read()
    except OSError:
        cache = ""
    if any(f"{name}={value}\n" not in cache for name, value in CONFIGURATION.items()):
        subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja",
                        *(f"-D{name}={value}" for name, value in CONFIGURATION.items())],
                       check=True, stdout=sys.stderr)
    subprocess.run(["cmake", "--build", BUILD, "--target", *(targets or TARGETS)], check=True,
                   stdout=sys.stderr)


def arguments(description, runs, folder_help):
    """The options every benchmark takes: FOLDER for its files, --runs N. Gives the parser
    for the benchmark's own options; parse it, then call `base(args)`."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("folder", nargs="?", help=folder_help,
                        default=os.environ.get("KANDREL_BENCH_DIR", "/tmp/kandrel-bench"))
    parser.add_argument("--runs", type=int, default=runs, help=f"timed rounds (default {runs})")
    return parser


def base(args):
    """The benchmark's folder, made if missing."""
    folder = os.path.abspath(args.folder)
    os.makedirs(folder, exist_ok=True)
    return folder


@dataclasses.dataclass
class Run:
    wall: float  # seconds
    cpu: float  # seconds, user and system


@dataclasses.dataclass
class Command:
    """A program to time, with its standard output and error sent to files."""
    argv: list
    stdout: str = os.devnull
    stderr: str = os.devnull
    env: dict = None
    status: int = 0  # the exit status it is to end with

    def __call__(self):
        """Runs the program to its end; exits the benchmark when it ends otherwise than
        with `status`."""
        out = os.open(self.stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        err = os.open(self.stderr, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        start = time.perf_counter()
        pid = os.posix_spawnp(self.argv[0], self.argv, self.env or os.environ,
                              file_actions=[(os.POSIX_SPAWN_DUP2, out, 1),
                                            (os.POSIX_SPAWN_DUP2, err, 2)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
        os.close(out)
        os.close(err)
        code = os.waitstatus_to_exitcode(status)
        if code != self.status:
            message = f"{' '.join(self.argv)} ended with status {code}, not {self.status}"
            if self.stderr != os.devnull:
                with open(self.stderr, encoding="utf-8", errors="replace") as f:
                    message += ":\n" + f.read()
            sys.exit(message)
        return Run(wall, usage.ru_utime + usage.ru_stime)


def alternate(commands, runs, before=None):
    """Runs each of `commands` (callables by name) once unmeasured, then `runs` more times,
    taking turns; the order is reversed every round, so that none always comes first to a
    cache that another warmed. `before(name)`, when given, runs ahead of each, untimed.
    Gives the timed rounds' results by name."""
    results = {name: [] for name in commands}
    names = list(commands)
    for turn in range(runs + 1):
        for name in names if turn % 2 == 0 else names[::-1]:
            if before:
                before(name)
            result = commands[name]()
            if turn > 0:
                results[name].append(result)
    return results


def shell(script, **options):
    """A command run by sh: for references that write a file and sync it, as -o does."""
    return Command(["sh", "-c", script], **options)


def fd_program():
    """fd (Debian's fd-find names it fdfind), or None when it is not installed."""
    return shutil.which("fdfind") or shutil.which("fd")


def drop_caches():
    """Empties the page cache, the dentries and the inodes, so that the next run reads the
    disk as a first run after a boot does. Needs root; exits the benchmark otherwise."""
    os.sync()
    try:
        with open("/proc/sys/vm/drop_caches", "w", encoding="ascii") as f:
            f.write("3\n")
    except OSError as error:
        sys.exit(f"cannot drop the page cache ({error.strerror}): run as root")


def median_wall(runs):
    return statistics.median(run.wall for run in runs)


def median_cpu(runs):
    return statistics.median(run.cpu for run in runs)


def peak_rss(command, report):
    """Runs `command` once more, under GNU time; gives its peak RSS in bytes (through the
    file `report`). The kernel counts the memory of the process that started a program in
    the program's peak, so a small one has to start it, not this one."""
    dataclasses.replace(command, argv=["/usr/bin/time", "-f", "%M", "-o", report,
                                       *command.argv])()
    with open(report, encoding="ascii") as f:
        return int(f.read().split()[-1]) * 1024


def generated(folder, recipe, make):
    """`folder`, made by `make(path)` unless the same recipe made it before. `make` gives a
    list of counts, kept in a stamp beside the folder and given back on later runs."""
    stamp = folder + ".stamp"
    try:
        with open(stamp, encoding="utf-8") as f:
            lines = f.read().splitlines()
        if lines[0] == recipe and os.path.isdir(folder):
            return [int(line) for line in lines[1:]]
    except (OSError, IndexError, ValueError):
        pass
    print(f"Generating {folder} ({recipe}) ...", file=sys.stderr)
    for stale in (stamp, folder, folder + ".partial"):
        if os.path.isdir(stale):
            shutil.rmtree(stale)
        elif os.path.exists(stale):
            os.remove(stale)
    os.makedirs(folder + ".partial")
    counts = make(folder + ".partial")
    os.rename(folder + ".partial", folder)
    with open(stamp, "w", encoding="utf-8") as f:
        f.write("\n".join([recipe, *map(str, counts)]) + "\n")
    return counts


# The names of the walk tree: mixed-case extensions, Japanese, blanks, hidden files, files
# without an extension, folders with a dot.
SOUND = [".wav", ".mp3", ".mid", ".midi", ".wma"]
# What the sound filter takes: also today's formats, some of which OTHER holds.
SOUND_FILTER = {".wav", ".mp3", ".mid", ".midi", ".wma", ".flac", ".ogg", ".oga", ".opus",
                ".m4a", ".aac", ".aif", ".aiff", ".ape", ".wv", ".dsf"}
OTHER = [".txt", ".jpg", ".JPG", ".png", ".flac", ".ogg", ".m4a", ".cue", ".log", ".nfo",
         ".mp4", ".avi", ".pdf", ".tar.gz", ".m3u", ".bak", ".Jpeg", ".DOC"]
WORDS = ["track", "song", "Live", "intro", "Remix", "demo", "take", "Side", "disc", "mix",
         "voice", "Piano", "drum", "loop", "theme", "Part", "edit", "bonus", "final", "a b"]
JAPANESE = ["曲", "音楽", "アルバム", "歌", "ライブ", "東京", "ピアノ", "夜明け", "ドラム", "声"]


@dataclasses.dataclass
class Tree:
    path: str
    files: int
    sound: int  # files that the sound filter keeps


def _mixed_case(extension, rng):
    style = rng.random()
    if style < 0.6:
        return extension
    if style < 0.85:
        return extension.upper()
    return "." + extension[1:].capitalize()  # .Wav, .Midi


def _random_name(rng):
    parts = []
    for _ in range(rng.randint(1, 3)):
        pool = JAPANESE if rng.random() < 0.12 else WORDS
        parts.append(rng.choice(pool))
    name = rng.choice(["_", " ", "-", ""]).join(parts)
    if rng.random() < 0.7:
        name += f" {rng.randint(0, 9999):04d}"
    if rng.random() < 0.01:
        name = "." + name
    return name


def _unique(stem, extension, taken):
    candidate, n = stem + extension, 1
    while candidate in taken:
        n += 1
        candidate = f"{stem} ({n}){extension}"
    taken.add(candidate)
    return candidate


def walk_tree(base, files=200_000, folders=4_000, depth=6, seed=20240601):
    """A tree of empty files for the walks, the same on every machine for the same
    arguments; a third of the files are sound files."""

    def make(tree):
        rng = random.Random(seed)
        made = [("", 0)]  # relative path, depth
        taken = {"": set()}
        while len(made) < folders + 1:
            parent, level = rng.choice(made)
            if level == depth:
                continue
            name = _unique(_random_name(rng), ".1" if rng.random() < 0.03 else "", taken[parent])
            path = os.path.join(parent, name)
            taken[path] = set()
            made.append((path, level + 1))
            os.mkdir(os.path.join(tree, path))
        sound = 0
        for i in range(files):
            folder = rng.choice(made)[0]
            if i % 3 == 0:
                extension = _mixed_case(rng.choice(SOUND), rng)
            elif rng.random() < 0.15:
                extension = ""
            else:
                extension = rng.choice(OTHER)
            sound += extension.lower() in SOUND_FILTER
            name = _unique(_random_name(rng), extension, taken[folder])
            os.close(os.open(os.path.join(tree, folder, name),
                             os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o644))
        return [files, sound]

    path = os.path.join(base, f"tree-{files}")
    recipe = f"walk tree 3: seed={seed} files={files} folders={folders} depth={depth}"
    files, sound = generated(path, recipe, make)
    return Tree(path, files, sound)


ALBUM_TRACKS = 200


def album_tree(base, albums=1_000, tracks=ALBUM_TRACKS, seed=20240603):
    """A music library of `albums` album folders of `tracks` files each under one parent, as a
    user selects all albums in a file manager and drops them: most tracks sound files, some
    pictures and cue sheets beside them. Gives the parent and its album folders in name
    order."""

    def make(library):
        rng = random.Random(seed)
        for album in range(albums):
            name = f"{rng.choice(WORDS).title()} {album:04d} - {_random_name(rng)}"
            if rng.random() < 0.12:
                name += " " + rng.choice(JAPANESE)
            folder = os.path.join(library, name)
            os.mkdir(folder)
            for track in range(tracks):
                extension = (_mixed_case(rng.choice(SOUND), rng) if rng.random() < 0.9
                             else rng.choice(OTHER))
                title = f"{track + 1:03d} {_random_name(rng)}{extension}"
                os.close(os.open(os.path.join(folder, title),
                                 os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o644))
        return [albums * tracks]

    path = os.path.join(base, f"albums-{albums}x{tracks}")
    generated(path, f"album tree 1: seed={seed} albums={albums} tracks={tracks}", make)
    folders = sorted((os.path.join(path, name) for name in os.listdir(path)),
                     key=lambda folder: folder.encode())
    return path, folders


def copy_files(base, files=2_000, size=1 << 20, seed=20240602):
    """One folder of `files` files of random bytes, `size` bytes each."""
    words = ["track", "Live", "intro", "Remix", "曲", "ライブ", "demo", "take", "夜明け", "a b"]

    def make(folder):
        rng = random.Random(seed)
        for i in range(files):
            with open(os.path.join(folder, f"{i:04d} {rng.choice(words)}.wav"), "xb") as f:
                f.write(rng.randbytes(size))
        return [files]

    path = os.path.join(base, f"copy-files-{files}")
    generated(path, f"copy files 1: seed={seed} files={files} size={size}", make)
    return path


def big_file(base, size=400 << 20, seed=20240604):
    """One folder holding one file of `size` random bytes."""

    def make(folder):
        rng = random.Random(seed)
        with open(os.path.join(folder, "long take.wav"), "xb") as f:
            for _ in range(0, size, 1 << 20):
                f.write(rng.randbytes(min(1 << 20, size - f.tell())))
        return [1]

    path = os.path.join(base, f"copy-big-{size >> 20}M")
    generated(path, f"big file 1: seed={seed} size={size}", make)
    return path


def linked(folder, suffix, rename, recipe, keep=None):
    """A sibling of `folder` with its files (the first `keep` in name order, if given) as hard
    links, each under `rename(name)`: the same bytes under other names, at no cost in space
    or in page cache. `recipe` names the rule (see `generated`)."""

    def make(links):
        names = sorted(os.listdir(folder))[:keep]
        for name in names:
            os.link(os.path.join(folder, name), os.path.join(links, rename(name)))
        return [len(names)]

    path = folder + suffix
    generated(path, f"links 1: {folder} {recipe}", make)
    return path


def ascii_named(folder):
    """`folder`'s files under names of ASCII alone (each other character "_"), which FAT
    through fusefat takes."""
    return linked(folder, "-ascii",
                  lambda name: "".join(c if c.isascii() else "_" for c in name), "ascii")


class FatImage:
    """A FAT file system in the image file `image`, mounted on `folder` through fusefat as the
    tests mount a stick (root and /dev/fuse needed). FUSE's writes are taken 128 KiB at a
    time (big_writes), not 4 KiB: fusefat updates its tables at each, and would otherwise
    be most of any figure."""

    def __init__(self, image, folder, megabytes):
        self.image = image
        self.folder = folder
        self.megabytes = megabytes

    def fresh(self):
        """A new, empty file system on `folder`; what the last one held is synced away."""
        self.unmount()
        if os.path.exists(self.image):
            os.remove(self.image)
        subprocess.run(["mkfs.fat", "-F", "32", "-C", self.image, str(self.megabytes * 1024)],
                       check=True, stdout=subprocess.DEVNULL)
        os.makedirs(self.folder, exist_ok=True)
        subprocess.run(["fusefat", "-o", "rw+,big_writes", self.image, self.folder], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.sync()

    def unmount(self):
        if os.path.ismount(self.folder):
            subprocess.run(["fusermount", "-u", self.folder], check=True)


@dataclasses.dataclass
class Figure:
    """One row of the table: a measured value beside its reference, if it has one. It meets
    its target when value / reference is at most `ratio_target`, or value is below `limit`."""
    case: str
    value: float
    unit: str  # "s", "ms" or "MB"
    reference: str = "-"  # what the value is measured against
    reference_value: float = None
    ratio_target: float = None
    limit: float = None

    def ratio(self):
        return self.value / self.reference_value if self.reference_value else None

    def met(self):
        if self.ratio_target is not None:
            return self.ratio() <= self.ratio_target
        if self.limit is not None:
            return self.value < self.limit
        return None


def _amount(value, unit):
    return "-" if value is None else f"{value:.3f} {unit}" if unit == "s" else f"{value:.1f} {unit}"


def file_system(folder):
    """The type of the file system that holds `folder`, as the mount table names it ("ext4",
    "fuse.fusefat"), or "?"."""
    found = subprocess.run(["findmnt", "-n", "-o", "FSTYPE", "-T", folder], capture_output=True,
                           text=True)
    return found.stdout.strip() or "?"


def machine(folder):
    """A line on what the figures were measured on."""
    return (f"nproc {len(os.sched_getaffinity(0))}, load average {os.getloadavg()[0]:.1f}, "
            f"file system {file_system(folder)}")


def print_table(title, notes, figures):
    """Prints the run's one table under its title and notes; gives whether every target
    was met."""
    print(title)
    for note in notes:
        print(note)
    print()
    row = "{:<28}{:>12}  {:<12}{:>12}{:>7}{:>12}  {}"
    print(row.format("case", "figure", "reference", "ref figure", "ratio", "target", "met"))
    all_met = True
    for figure in figures:
        ratio, met = figure.ratio(), figure.met()
        if figure.ratio_target is not None:
            target = f"<= {figure.ratio_target}x"
        elif figure.limit is not None:
            target = "< " + _amount(figure.limit, figure.unit)
        else:
            target = "-"
        all_met = all_met and met is not False
        print(row.format(figure.case, _amount(figure.value, figure.unit), figure.reference,
                         _amount(figure.reference_value, figure.unit),
                         "-" if ratio is None else f"{ratio:.2f}", target,
                         "-" if met is None else "met" if met else "MISS"))
    return all_met
