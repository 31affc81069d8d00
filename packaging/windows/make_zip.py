#!/usr/bin/env python3
"""The zip a Windows user downloads, the same bytes at every build of a commit.

    make_zip.py OUTPUT.zip SOURCE_FOLDER [text:|lines:]MEMBER=FILE...

A "text:" member is a UTF-8 text written for Notepad: lines ending in CR LF, a byte-order mark
first (Notepad of Windows 7 takes a file without one for the ANSI code page). A "lines:" member
gets CR LF line ends and its bytes otherwise as they are, no byte-order mark (a list the program
reads, which Notepad before Windows 10 shows as one line with LF alone). Members go in the
order given, each dated at SOURCE_DATE_EPOCH (else the commit's time in
SOURCE_FOLDER, else 1980-01-01, the earliest a zip can hold), with the attributes of a plain
archived file made on Windows, deflated at level 9. Nothing of the machine or the moment of the
build gets in.
"""
import os
import subprocess
import sys
import time
import zipfile

EARLIEST_ZIP_TIME = 315532800  # 1980-01-01 00:00:00 UTC
FILE_ATTRIBUTE_ARCHIVE = 0x20
MADE_ON_MS_DOS = 0


def build_time(source_folder):
    stamp = os.environ.get("SOURCE_DATE_EPOCH")
    if not stamp:
        try:
            stamp = subprocess.run(["git", "-C", source_folder, "log", "-1", "--format=%ct"],
                                   capture_output=True, text=True, check=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            stamp = ""
    seconds = int(stamp) if stamp.isdigit() else EARLIEST_ZIP_TIME
    # Zip times are local times of two-second resolution: the UTC time is stored as it is.
    return time.gmtime(max(seconds, EARLIEST_ZIP_TIME))[:6]


def main(arguments):
    if len(arguments) < 3:
        sys.exit(__doc__)
    output, source_folder, members = arguments[0], arguments[1], arguments[2:]
    date_time = build_time(source_folder)
    partial = output + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        for member in members:
            kind, _, rest = member.partition(":")
            if kind not in ("text", "lines"):
                kind, rest = "", member
            name, _, path = rest.partition("=")
            if not name or not path:
                sys.exit("not MEMBER=FILE: " + member)
            info = zipfile.ZipInfo(name, date_time)
            info.create_system = MADE_ON_MS_DOS
            info.external_attr = FILE_ATTRIBUTE_ARCHIVE
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as source:
                content = source.read()
            if kind == "text":
                lines = content.decode("utf-8").removeprefix("\ufeff").splitlines()
                content = ("\ufeff" + "".join(line + "\r\n" for line in lines)).encode("utf-8")
            elif kind == "lines":
                content = content.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
            archive.writestr(info, content, compresslevel=9)
    os.replace(partial, output)


if __name__ == "__main__":
    main(sys.argv[1:])
