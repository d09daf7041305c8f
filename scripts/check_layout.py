#!/usr/bin/env python3
"""check_layout.py: the library folders' links, counted from their includes.

Each #include "name" in a library folder is resolved to the folder that
holds a header of that name (generated headers to the folder whose scanner
or grammar makes them). Fails, listing what it found, when

  - two folders depend on each other, directly or through others;
  - a folder includes from a folder that the layout does not let it link
    (README.md, "Layout");
  - a file of the library outside platform/ includes <windows.h> or
    <dlfcn.h>;
  - a room of the hosts (hostkit/, mail/, check/) includes from a folder
    its links do not allow, or from interface/ anything but the public
    header;
  - a folder other than the command's own (tools/, its tests and fuzz
    target) includes a header of the command's.

Usage: scripts/check_layout.py [source root]
"""
import os
import re
import sys

# Which folders each folder may include from: the links of the build.
ALLOWED = {
    "interface": {"parse", "quote", "format", "model", "log"},
    "parse": {"quote", "scan", "model", "log"},
    "format": {"quote", "model", "log"},
    "quote": {"scan"},
    "scan": set(),
    "log": {"model", "platform"},
    "model": set(),
    "platform": set(),
}
# The hosts' rooms: above the public header, below the command and the
# Python module.
HOST_ROOMS = {
    "hostkit": {"interface"},
    "mail": {"hostkit"},
    "check": {"mail", "hostkit"},
}
PUBLIC_HEADER = "recipline.h"
COMMAND = "tools"
# Folders and files that must not include from the command, and those among
# them that are the command's own tests and fuzz target, or include from it
# on purpose (the layout test that must fail to build).
OUTSIDE_COMMAND = ("python", "js", "fuzz", "bench", "examples", "tests")
COMMAND_OWN = ("tests/cli/", "fuzz/JsonFuzz.cpp", "tests/layout/MailIncludesCommand.cpp")
GENERATED = {"grammar.hpp": "parse"}
SYSTEM_ONLY_IN_PLATFORM = ("windows.h", "dlfcn.h")
# The public header gives hosts the Windows definitions; the library's own
# code takes them from model/RecipTypes.h instead (RECIPLINE_BUILDING_LIBRARY).
HOST_HEADERS = ("interface/recipline.h",)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".l", ".y", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    owner = dict(GENERATED)
    files = []
    for folder in ALLOWED:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(dirpath, name)
                    files.append((folder, path))
                    if name.endswith((".h", ".hpp", ".inc")):
                        owner.setdefault(name, folder)
    problems = []
    problems += check_host_rooms(root, owner)
    edges = {folder: {} for folder in ALLOWED}
    for folder, path in files:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        rel = os.path.relpath(path, root)
        for kind, name in INCLUDE.findall(text):
            base = os.path.basename(name)
            if kind == "<":
                if base in SYSTEM_ONLY_IN_PLATFORM and folder != "platform" and rel not in HOST_HEADERS:
                    problems.append(f"{rel}: <{name}> outside platform/")
                continue
            target = owner.get(base)
            if target is None or target == folder:
                continue
            edges[folder].setdefault(target, rel + ": " + name)
            if target not in ALLOWED[folder]:
                problems.append(f"{rel}: includes {name} from {target}/, which {folder}/ does not link")

    # A circle: a folder reached again from itself.
    state = {}

    def visit(folder, trail):
        state[folder] = "open"
        for target in sorted(edges[folder]):
            if state.get(target) == "open":
                circle = trail[trail.index(target):] + [target] if target in trail else [folder, target]
                problems.append("circle: " + " -> ".join(circle) + " (" + edges[folder][target] + ")")
            elif target not in state:
                visit(target, trail + [target])
        state[folder] = "done"

    for folder in sorted(edges):
        if folder not in state:
            visit(folder, [folder])

    for folder in sorted(edges):
        if edges[folder]:
            print(f"{folder} -> {', '.join(sorted(edges[folder]))}")
    for problem in problems:
        print("layout: " + problem, file=sys.stderr)
    return 1 if problems else 0


def headers_of(root, folder):
    found = {}
    for dirpath, _, names in os.walk(os.path.join(root, folder)):
        for name in names:
            if name.endswith((".h", ".hpp", ".inc")):
                found.setdefault(name, dirpath)
    return found


def sources_of(root, folder):
    for dirpath, _, names in os.walk(os.path.join(root, folder)):
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    yield os.path.relpath(path, root), INCLUDE.findall(f.read())


def check_host_rooms(root, library_owner):
    problems = []
    owner = {name: "interface" for name, folder in library_owner.items() if folder == "interface"}
    for room in HOST_ROOMS:
        for name in headers_of(root, room):
            owner.setdefault(name, room)
    command_headers = headers_of(root, COMMAND)
    for room, allowed in HOST_ROOMS.items():
        for rel, includes in sources_of(root, room):
            for kind, name in includes:
                base = os.path.basename(name)
                if kind == "<":
                    continue
                if base in command_headers and base not in owner:
                    problems.append(f"{rel}: includes {name} from {COMMAND}/, which {room}/ does not link")
                    continue
                target = owner.get(base)
                if target is None or target == room:
                    continue
                if target not in allowed:
                    problems.append(f"{rel}: includes {name} from {target}/, which {room}/ does not link")
                elif target == "interface" and base != PUBLIC_HEADER:
                    problems.append(f"{rel}: includes {name}, private to interface/")
    for folder in OUTSIDE_COMMAND:
        for rel, includes in sources_of(root, folder):
            if rel.startswith(COMMAND_OWN):
                continue
            own = headers_of(root, os.path.dirname(rel))
            for kind, name in includes:
                base = os.path.basename(name)
                if kind == '"' and base in command_headers and base not in own and base not in owner:
                    problems.append(f"{rel}: includes {name} from the command's folder {COMMAND}/")
    return problems


if __name__ == "__main__":
    sys.exit(main())
