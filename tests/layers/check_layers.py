#!/usr/bin/env python3
"""Checks that every file under src/ includes headers only from its own layer or the layers below
it, that toolkit and system headers stay in the layers that stand for them, and that its names
live in its folder's namespace (src/ui/gtk: ui::gtk; os/posix and os/windows: os).

Usage: check_layers.py SRC_DIR. Prints each offending include or namespace with its file and line;
exits 1 when there is one.
"""
import pathlib
import re
import sys

# Each layer with the layers its files may include, its own among them. os/posix and os/windows
# are the two systems' halves of the os layer; ui itself is the toolkit interface, ui/gtk and
# ui/win32 the backends behind it.
BEHAVIOUR = {"skin", "adblock", "browser"}
ALLOWED = {
    "os": {"os"},
    "os/posix": {"os", "os/posix"},
    "os/windows": {"os", "os/windows"},
    "skin": {"os", "skin"},
    "adblock": {"os", "adblock"},
    "browser": {"os", "browser"},
    "ui": {"os", "ui"} | BEHAVIOUR - {"adblock"},
    "forms": {"os", "ui", "forms"} | BEHAVIOUR - {"adblock"},
    "ui/gtk": {"os", "ui", "ui/gtk"} | BEHAVIOUR - {"adblock"},
    "ui/win32": {"os", "ui", "ui/win32"} | BEHAVIOUR - {"adblock"},
    "app": {"os", "ui", "forms", "ui/gtk", "ui/win32", "app"} | BEHAVIOUR,
}

# System headers that belong to one toolkit or system: only these layers may include them.
GTK = re.compile(r"^(gtk|gdk|gdk-pixbuf|glib|gio|webkit2|jsc|X11|atk|pango|cairo)[/.-]")
WINDOWS = re.compile(
    r"^(windows|windowsx|winuser|ole2|oleidl|olectl|objbase|ocidl|exdisp|mshtml|mshtmdid|"
    r"exdispid|commctrl|commdlg|shellapi|shlwapi|uxtheme|dwmapi|shellscalingapi)\.h$",
    re.IGNORECASE)
SYSTEM_HEADERS = {
    "ui/gtk": GTK,
    "ui/win32": WINDOWS,
    "os/windows": WINDOWS,
    "app": WINDOWS,  # the Windows entry point, WinMain
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')

NAMESPACE_OPEN = re.compile(r"^namespace ?([\w:]*) ?\{")
NAMESPACE_CLOSE = re.compile(r"^\}\s*//\s*namespace\b")
FORWARD_DECLARATION = re.compile(r"^(class|struct) \w+;$")


def namespace_of(layer: str) -> str:
    """The C++ namespace of a layer's folder: ui/gtk -> ui::gtk; a system's half of os is os."""
    return "os" if layer.startswith("os/") else layer.replace("/", "::")


def namespace_faults(relative, layer, lines):
    """Each top-level named namespace a file opens must be its folder's, or hold only forward
    declarations of another layer's classes."""
    faults = []
    opened = None  # (name, line number, body lines) of the top-level named block
    depth = 0
    for number, line in enumerate(lines, 1):
        match = NAMESPACE_OPEN.match(line)
        if match:
            if depth == 0:
                opened = (match.group(1), number, [])
            depth += 1
            continue
        if NAMESPACE_CLOSE.match(line) and depth:
            depth -= 1
            if depth == 0 and opened:
                name, start, body = opened
                expected = namespace_of(layer)
                forward_only = all(FORWARD_DECLARATION.match(b) for b in body if b.strip())
                if name and name != expected and not forward_only:
                    faults.append(f"{relative}:{start}: namespace {name} in {layer}/, whose "
                                  f"namespace is {expected}")
                opened = None
            continue
        if depth == 1 and opened:
            opened[2].append(line.strip())
    return faults


def layer_of(relative: pathlib.PurePosixPath) -> str:
    folder = str(relative.parent)
    while folder not in ALLOWED and "/" in folder:
        folder = folder.rsplit("/", 1)[0]
    return folder


def main() -> int:
    src = pathlib.Path(sys.argv[1])
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in {".h", ".cpp"}:
            continue
        relative = pathlib.PurePosixPath(path.relative_to(src).as_posix())
        layer = layer_of(relative)
        if layer not in ALLOWED:
            faults.append(f"{relative}: in no layer (add its folder to {__file__})")
            continue
        lines = path.read_text(errors="replace").splitlines()
        faults += namespace_faults(relative, layer, lines)
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, header = match.groups()
            if kind == '"':
                included = layer_of(pathlib.PurePosixPath(header))
                if included not in ALLOWED[layer]:
                    faults.append(f"{relative}:{number}: {layer} includes {header} ({included})")
            else:
                own = SYSTEM_HEADERS.get(layer)
                if (GTK.match(header) or WINDOWS.match(header)) and not (own and own.match(header)):
                    faults.append(f"{relative}:{number}: {layer} includes <{header}>, a toolkit's "
                                  "or system's header that this layer must not know")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
