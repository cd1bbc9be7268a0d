#!/usr/bin/env python3
"""Fails when a source file includes, or a library links, from above its own layer.

Reads every #include "..." under the game's source folders and every target_link_libraries of
their CMakeLists.txt, and checks them against the layer table below. Prints file:line and the
offending include or link; exit status 1 if there is any. The build enforces the same through the
libraries' include views (bg_library_view); this runs first, needs only the Python standard
library, and also sees what the views cannot: an include relative to the file ("../x.h") and a
link that would open a view it should not.

Also checks that every folder and source file docs/ARCHITECTURE.md names in backticks exists.

Usage: python3 tools/check-layers.py [source root]
"""

import os
import re
import sys
from pathlib import Path

# Bottom up. A folder may include from its own folder and from folders of the layers below it;
# from another folder of its own layer only when one of its libraries links one of that folder's.
# "platform" stands for the platform's pieces above its core.
LAYERS = [
    ("platform/core",),
    ("platform",),
    ("util", "data", "events", "audio", "ui"),
    # The game itself: one layer, whose folders include one another only where they link. The
    # match screen (its HUD, controls and windows) reads the engine's match and leaves it logic
    # only.
    ("engine", "app", "profile", "screens", "matchscreen"),
    ("content",),
    # Below the executables only, so nothing of the game reaches it but their wiring.
    ("server",),
    ("apps",),
    ("tools",),
]
LAYER_OF = {folder: i for i, layer in enumerate(LAYERS) for folder in layer}

# Folders whose pieces are their subfolders: platform/render, content/game, apps/backgammon, ...
SPLIT = ("platform", "content", "apps", "tools")

# Pieces that may include from nothing but these folders or headers.
ONLY = {
    # The rules are pure: the board, legality and the opponent, drawing from the run's seed.
    "engine/rules": ("engine/rules", "platform/core/Random.h"),
    # The learned evaluator stands beside the rules: the rules, Eigen and the seed, nothing else.
    "engine/eval": ("engine/eval", "engine/rules", "platform/core/Random.h"),
    # The game server shares nothing with the game but a loopback socket.
    "server": ("server", "platform/sql", "platform/json", "util"),
}

# Single headers a piece may include from a layer above: the engine reads the game's registry
# through its header-only part (bg_app_registry, see engine/CMakeLists.txt).
EXCEPTIONS = {
    "engine": ("app/G.h", "app/Global.h", "app/Variables.h"),
}

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
COMMAND = re.compile(r"\b(add_library|add_executable|target_link_libraries|bg_library_view)"
                     r"\s*\(([^)]*)\)")
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE",
                 "LINK_INTERFACE_LIBRARIES"}


def piece(path):
    """The folder a root-relative path belongs to, as the layer table names folders. A path of a
    folder ends in "/"."""
    parts = path.split("/")
    if len(parts) > 2 and (parts[0] in SPLIT or parts[:2] in (["engine", "rules"],
                                                              ["engine", "eval"])):
        return "/".join(parts[:2])
    return parts[0]


def layer(folder):
    return LAYER_OF.get(folder, LAYER_OF.get(folder.split("/")[0]))


def under(path, prefixes):
    return any(path == p or path.startswith(p + "/") for p in prefixes)


def why_not(source, path, links):
    """None if folder `source` may include root-relative `path`, else the reason it may not."""
    target = piece(path)
    if target == source:
        return None
    if source in ONLY:
        if under(path, ONLY[source]):
            return None
        return f"{source} may include only from {', '.join(ONLY[source])}"
    if path in EXCEPTIONS.get(source, ()):
        return None
    have, want = layer(source), layer(target)
    if want is None:
        return f"{target} is not a folder of the game's layers"
    if want < have:
        return None
    if want == have:
        if target in links.get(source, ()):
            return None
        return f"{target} is in the layer of {source}, which links none of its libraries"
    return f"{target} is in a layer above {source}"


def strip_comments(text):
    """CMake text without its comments; quoted strings and line breaks kept."""
    out, i, quoted = [], 0, False
    while i < len(text):
        c = text[i]
        if quoted:
            if c == "\\" and i + 1 < len(text):
                out.append(text[i:i + 2])
                i += 2
                continue
            quoted = c != '"'
        elif c == '"':
            quoted = True
        elif c == "#":
            end = text.find("\n", i)
            i = len(text) if end < 0 else end
            continue
        out.append(c)
        i += 1
    return "".join(out)


def read_targets(root, lists):
    """Every target of the given CMakeLists.txt: its folder, what it exposes, what it links."""
    folder, exposed, linked = {}, {}, []
    for path in lists:
        rel_dir = path.parent.relative_to(root).as_posix() + "/"
        text = strip_comments(path.read_text(encoding="utf-8"))
        for m in COMMAND.finditer(text):
            args = [(a.group(0), m.start(2) + a.start()) for a in re.finditer(r"\S+", m.group(2))]
            if not args:
                continue
            name = args[0][0]
            if m.group(1) in ("add_library", "add_executable"):
                folder[name] = piece(rel_dir)
                exposed.setdefault(name, [rel_dir])
            elif m.group(1) == "bg_library_view":
                if len(args) > 1:
                    exposed[name] = [a + "/" if (root / a).is_dir() else a for a, _ in args[1:]]
            else:
                for item, offset in args[1:]:
                    if item not in LINK_KEYWORDS:
                        line = text.count("\n", 0, offset) + 1
                        linked.append((name, item, path.relative_to(root).as_posix(), line))
    linked = [link for link in linked if link[0] in folder and link[1] in folder]
    return folder, exposed, linked


def folder_links(folder, linked):
    """For each folder, the folders whose libraries its own link, directly or through others."""
    direct = {}
    for name, dep, _, _ in linked:
        direct.setdefault(name, set()).add(dep)
    reach = {}
    for name in folder:
        seen, todo = set(), [name]
        while todo:
            for dep in direct.get(todo.pop(), ()):
                if dep not in seen:
                    seen.add(dep)
                    todo.append(dep)
        reach.setdefault(folder[name], set()).update(folder[d] for d in seen)
    return reach


def resolve(root, source, include):
    """The root-relative path an include names: next to the file first, as the compiler looks."""
    beside = os.path.normpath(os.path.join(os.path.dirname(source), include))
    if not beside.startswith("..") and (root / beside).is_file():
        return beside
    return os.path.normpath(include)


# The newcomer's map: every folder and source file it names in backticks must be there.
MAP = "docs/ARCHITECTURE.md"
NAMED_PATH = re.compile(r"`([A-Za-z0-9_.-]+(?:/[A-Za-z0-9_.-]+)*/?)`")


def stale_map_paths(root):
    """The folders and files the map names that the tree does not have, as problem lines."""
    path = root / MAP
    if not path.is_file():
        return [f"{MAP}: missing"]
    problems = []
    for number, text in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        for m in NAMED_PATH.finditer(text):
            named = m.group(1)
            if "/" not in named or named.startswith("build/"):
                continue
            folder = named.endswith("/")
            if not folder and "." not in named.rsplit("/", 1)[-1]:
                continue
            target = root / named.rstrip("/")
            if not (target.is_dir() if folder else target.is_file()):
                kind = "folder" if folder else "file"
                problems.append(f"{MAP}:{number}: names the {kind} {named}, which is not there")
    return problems


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent.parent).resolve()
    tops = sorted({folder.split("/")[0] for folder in LAYER_OF if (root / folder).is_dir()})
    files = sorted(p for top in tops for p in (root / top).rglob("*") if p.is_file())
    sources = [p for p in files if p.name.removesuffix(".in").endswith(SOURCE_SUFFIXES)]
    lists = [p for p in files if p.name == "CMakeLists.txt"]

    folder, exposed, linked = read_targets(root, lists)
    links = folder_links(folder, linked)
    problems = []
    for name, dep, where, line in linked:
        for path in exposed[dep]:
            reason = why_not(folder[name], path, links)
            if reason:
                shown = path.rstrip("/")
                problems.append(f"{where}:{line}: {name} links {dep} ({shown}): {reason}")
    includes = 0
    for path in sources:
        rel = path.relative_to(root).as_posix()
        source = piece(rel)
        for number, text in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(text)
            if not m:
                continue
            includes += 1
            target = resolve(root, rel, m.group(1))
            if layer(piece(target)) is None and not (root / piece(target)).is_dir():
                continue  # a library's header written in quotes
            reason = why_not(source, target, links)
            if reason:
                problems.append(f'{rel}:{number}: #include "{m.group(1)}": {reason}')

    stale = stale_map_paths(root)
    for problem in problems + stale:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) or link(s) point up the layers", file=sys.stderr)
    if stale:
        print(f"{MAP} names {len(stale)} path(s) the tree does not have", file=sys.stderr)
    if problems or stale:
        return 1
    print(f"layers: {includes} includes in {len(sources)} files and {len(linked)} links, "
          "none points up")
    return 0


if __name__ == "__main__":
    sys.exit(main())
