#!/usr/bin/env python3
"""The items of iCalendar and vCard files, cut out as the bytes they are (no parser re-serialises them), for
tools/peer_roundtrip.sh.

  peer_items.py split FILE OUTDIR     one file per item (per UID: its components with the VTIMEZONEs they name; per
                                      card), named for its UID; prints "NAME<TAB>UID" per file
  peer_items.py join OUTFILE FILE...  the items of the files in one file (the header of the first file)
  peer_items.py uids FILE             the UIDs of the items, one a line, in the order of the file (a UID twice when
                                      two masters carry it)
  peer_items.py same A B [UID...]     per UID (all of A's when none is named): "same" when the item's bytes in A
                                      and B are equal, "version" when only the VERSION line and the 4.0 forms
                                      our 3.0 export writes in 3.0's (a tel: URI, PREF) differ, "differs"
                                      otherwise, "missing" when B lacks it; exit 1 unless all are the same
  peer_items.py show FILE UID         the item's bytes
  peer_items.py kept OUT FILE...      every X- property line of the files' items (unfolded; group cards aside) is
                                      in OUT; prints the missing ones and exits 1 when there are any
  peer_items.py groups FILE...        the UIDs of the group cards (KIND:group, X-ADDRESSBOOKSERVER-KIND:group)
"""

import hashlib
import re
import sys
from pathlib import Path

ITEM_KINDS = (b"VEVENT", b"VTODO", b"VJOURNAL", b"VCARD")


def unfold(lines):
    """The logical lines of raw lines (each with its line end)."""
    out = []
    for line in lines:
        if line[:1] in (b" ", b"\t") and out:
            out[-1] += line.rstrip(b"\r\n")[1:]
        else:
            out.append(line.rstrip(b"\r\n"))
    return out


def prop(block, name):
    """The value of the first property called name in a block of raw lines; None when there is none."""
    for line in unfold(block):
        head, _, value = line.partition(b":")
        base = head.split(b";")[0].split(b".")[-1].upper()
        if base == name:
            return value.decode("utf-8", "replace")
    return None


class Parsed:
    def __init__(self, data):
        self.header = []  # the lines of the VCALENDAR before its first component
        self.footer = []
        self.zones = {}  # TZID -> raw lines
        self.items = []  # (uid, kind, raw lines), in file order
        lines = data.splitlines(keepends=True)
        depth = 0
        block = None
        kind = None
        for line in lines:
            bare = line.rstrip(b"\r\n").upper()
            if bare.startswith(b"BEGIN:"):
                depth += 1
                name = bare[6:]
                if name == b"VCARD" and depth == 1:
                    block, kind = [], name
                elif depth == 2 and name in ITEM_KINDS + (b"VTIMEZONE",):
                    block, kind = [], name
                elif depth == 1 and name == b"VCALENDAR":
                    self.header.append(line)
                    continue
            if block is not None:
                block.append(line)
            elif depth == 1 and not bare.startswith(b"END:"):
                self.header.append(line)
            elif depth == 1 and bare.startswith(b"END:VCALENDAR"):
                self.footer.append(line)
            if bare.startswith(b"END:"):
                name = bare[4:]
                done = block is not None and name == kind and (depth == 2 or (depth == 1 and kind == b"VCARD"))
                depth -= 1
                if done:
                    if kind == b"VTIMEZONE":
                        self.zones[prop(block, b"TZID")] = block
                    else:
                        uid = prop(block, b"UID")
                        if uid is None:
                            uid = "no-uid-" + hashlib.sha1(b"".join(block)).hexdigest()[:16]
                        self.items.append((uid, kind, block))
                    block = None

    def by_uid(self):
        grouped = {}
        for uid, _, block in self.items:
            grouped.setdefault(uid, []).append(block)
        return grouped

    def zones_named(self, blocks):
        text = b"".join(b"".join(unfold(b)) for b in blocks)
        named = set(m.decode() for m in re.findall(rb";TZID=\"?([^\";:]+)", text))
        return [self.zones[t] for t in self.zones if t in named]

    def item_file(self, uid):
        blocks = self.by_uid()[uid]
        if blocks and self.items and self.items[0][1] == b"VCARD":
            return b"".join(b"".join(b) for b in blocks)
        out = b"".join(self.header)
        for zone in self.zones_named(blocks):
            out += b"".join(zone)
        for block in blocks:
            out += b"".join(block)
        return out + (b"".join(self.footer) or b"END:VCALENDAR\r\n")


def without_version(blocks):
    return [[line for line in block if not line.upper().startswith(b"VERSION:")] for block in blocks]


def in_30_form(blocks):
    """A 4.0 card's lines as our 3.0 export writes them: a tel: URI as the plain number without VALUE=uri, PREF=n as
    TYPE=pref (the other lines as they are)."""
    def line_in_30(line):
        m = re.match(rb"^(TEL[^:]*):tel:([^;\r\n]*)(\r?\n)$", line, re.I)
        if m:
            params = [p for p in m.group(1).split(b";") if p.upper() != b"VALUE=URI"]
            line = b";".join(params) + b":" + m.group(2) + m.group(3)
        return re.sub(rb";PREF=\d+(?=[;:])", b";TYPE=pref", line, count=1) if b":" in line else line
    return [[line_in_30(line) for line in block] for block in blocks]


def is_group_card(block):
    kind = (prop(block, b"KIND") or prop(block, b"X-ADDRESSBOOKSERVER-KIND") or "").lower()
    return kind == "group"


def file_name(uid):
    safe = re.sub(r"[^A-Za-z0-9._-]", "_", uid)
    return safe[:80] + "-" + hashlib.sha1(uid.encode()).hexdigest()[:8]


def main(argv):
    command = argv[1]
    if command == "split":
        parsed = Parsed(Path(argv[2]).read_bytes())
        out = Path(argv[3])
        out.mkdir(parents=True, exist_ok=True)
        suffix = ".vcf" if parsed.items and parsed.items[0][1] == b"VCARD" else ".ics"
        for uid in parsed.by_uid():
            name = file_name(uid) + suffix
            (out / name).write_bytes(parsed.item_file(uid))
            print(f"{name}\t{uid}")
    elif command == "join":
        files = [Parsed(Path(p).read_bytes()) for p in argv[3:]]
        cards = any(f.items and f.items[0][1] == b"VCARD" for f in files)
        out = b""
        if not cards and files:
            out = b"".join(files[0].header)
            zones = {}
            for f in files:
                for tzid, zone in f.zones.items():
                    zones.setdefault(tzid, zone)
            out += b"".join(b"".join(z) for z in zones.values())
        for f in files:
            out += b"".join(b"".join(block) for _, _, block in f.items)
        if not cards and files:
            out += b"".join(files[0].footer) or b"END:VCALENDAR\r\n"
        Path(argv[2]).write_bytes(out)
    elif command == "uids":
        for uid, _, _ in Parsed(Path(argv[2]).read_bytes()).items:
            print(uid)
    elif command == "same":
        a = Parsed(Path(argv[2]).read_bytes()).by_uid()
        b = Parsed(Path(argv[3]).read_bytes()).by_uid()
        failed = False
        for uid in argv[4:] or list(a):
            if uid not in b or uid not in a:
                print(f"missing\t{uid}")
                failed = True
            elif a[uid] == b[uid]:
                print(f"same\t{uid}")
            elif without_version(in_30_form(a[uid])) == without_version(b[uid]):
                print(f"version\t{uid}")
                failed = True
            else:
                print(f"differs\t{uid}")
                failed = True
        return 1 if failed else 0
    elif command == "show":
        blocks = Parsed(Path(argv[2]).read_bytes()).by_uid().get(argv[3], [])
        sys.stdout.buffer.write(b"".join(b"".join(b) for b in blocks))
    elif command == "groups":
        for path in argv[2:]:
            for uid, _, block in Parsed(Path(path).read_bytes()).items:
                if is_group_card(block):
                    print(uid)
    elif command == "kept":
        out = set()
        for _, _, block in Parsed(Path(argv[2]).read_bytes()).items:
            out.update(unfold(block))
        missing = 0
        for path in argv[3:]:
            for _, _, block in Parsed(Path(path).read_bytes()).items:
                if is_group_card(block):
                    continue
                for line in unfold(block):
                    name = line.split(b":")[0].split(b";")[0].split(b".")[-1].upper()
                    if name.startswith(b"X-") and line not in out:
                        print(f"missing from {Path(path).name}: {line.decode('utf-8', 'replace')}")
                        missing += 1
        return 1 if missing else 0
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
