#!/usr/bin/env bash
# A round trip of Tessaly's iCalendar and vCard files through real programs: the CalDAV/CardDAV server radicale,
# vdirsyncer (server to local folders), khal and khard (which read those folders).
#
#   tools/peer_roundtrip.sh [BUILD]      (make peers: after the set-up and the build)
#
# What it does, on a personal database in a temporary folder (BUILD/tools/interchange imports and exports through
# the program's own functions):
#   1. imports the peers' fixtures (tests/calendar/ics, tests/contacts/peers) and adds items made here: a task at
#      09:00 Europe/Berlin, a contact with a photo, a contact in a group;
#   2. exports every task (.ics) and contact (.vcf, vCard 3.0), cuts the files into one resource per UID (with the
#      VTIMEZONEs a resource names) and PUTs them to radicale;
#   3. syncs with vdirsyncer and reads the items with khal (in New York) and khard;
#   4. changes items behind our back: the weekly series moved by an hour (a PUT of an edited copy), an event's
#      title and a contact's mobile edited in vdirsyncer's folder (as khal and khard edit) and synced up;
#   5. GETs every resource, imports them, retitles an event here, exports again and compares.
# One line PASS or FAIL per check, NOTE for what is shown without being judged; exits 1 when a check failed.
# KEEP=1 keeps the temporary folder.
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
TOOL=$BUILD/tools/interchange
ITEMS=$ROOT/tools/peer_items.py
for program in radicale vdirsyncer khal khard curl python3; do
    command -v "$program" > /dev/null || { echo "peer_roundtrip: $program is not installed (make deps)"; exit 2; }
done
[ -x "$TOOL" ] || { echo "peer_roundtrip: $TOOL is missing (cmake --build $BUILD --target interchange)"; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-peers.XXXXXX")
RADICALE_PID=
cleanup() {
    if [ -n "$RADICALE_PID" ]; then
        kill "$RADICALE_PID" 2> /dev/null
        wait "$RADICALE_PID" 2> /dev/null
    fi
    if [ "${KEEP:-0}" = 1 ]; then echo "Kept $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The peers keep their settings and caches here, not in the user's home.
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local
export XDG_CACHE_HOME=$WORK/home/.cache XDG_RUNTIME_DIR=$WORK/home/run QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" && chmod 700 "$XDG_RUNTIME_DIR"
LOG=$WORK/log
DB=$WORK/personal.dat
FAILED=0

# Tessaly runs in Berlin: a task made here is at 09:00 Europe/Berlin.
tessaly() { TZ=Europe/Berlin "$TOOL" "$@" 2>> "$LOG"; }
items() { python3 "$ITEMS" "$@"; }
pass() { echo "PASS  $1"; }
fail() {
    echo "FAIL  $1"
    FAILED=$((FAILED + 1))
}
check() { # check NAME COMMAND...: passes when the command succeeds
    local name=$1
    shift
    if "$@" >> "$LOG" 2>&1; then pass "$name"; else fail "$name"; fi
}
note() { echo "NOTE  $*"; }
section() { printf '\n== %s\n' "$*"; }
# shows FILE PATTERN: the file has a line matching the pattern (grep -E); count FILE PATTERN: how many.
shows() { grep -Eq -- "$2" "$1"; }
count() { grep -Ec -- "$2" "$1"; }

FIRST=2026-01-01
LAST=2027-12-31

section "Tessaly: a personal database with the peers' fixtures and items made here"
tessaly create "$DB" > /dev/null || { echo "peer_roundtrip: cannot make a database (see $LOG)"; exit 2; }
tessaly samples "$DB"
# Each fixture's import prints its summary's first line; an import that fails is a failed check.
imported() { # imported FILE COMMAND...
    local file=$1 out
    shift
    if out=$(tessaly "$@"); then
        echo "${out%%$'\n'*}"
    else
        fail "the import of $(basename "$file") ended with an error (see $LOG)"
    fi
}
for f in "$ROOT"/tests/calendar/ics/*.ics; do imported "$f" import-ics "$DB" "$f" $FIRST $LAST; done
for f in "$ROOT"/tests/contacts/peers/*.vcf; do imported "$f" import-vcf "$DB" "$f"; done
tessaly tasks "$DB" > "$WORK/tasks-before"
tessaly contacts "$DB" > "$WORK/contacts-before"
mkdir -p "$WORK/out1"
tessaly export-ics "$DB" "$WORK/out1/tasks.ics"
tessaly export-vcf "$DB" "$WORK/out1/contacts.vcf" 3.0
check "every X- property of the fixtures is in our first export (.ics)" \
    items kept "$WORK/out1/tasks.ics" "$ROOT"/tests/calendar/ics/*.ics
check "every X- property of the fixtures' cards is in our first export (.vcf)" \
    items kept "$WORK/out1/contacts.vcf" "$ROOT"/tests/contacts/peers/*.vcf
groups=$(items groups "$ROOT"/tests/contacts/peers/*.vcf)
check "the fixtures' group cards go out again ($(echo $groups | wc -w) of them; they make groups here)" \
    test -n "$groups" -a "$(items uids "$WORK/out1/contacts.vcf" | grep -cxF "$groups")" = "$(echo $groups | wc -w)"
PHOTO_PRINT=$(awk -F'\t' '$2 == "Petra Bild" { print $3 }' "$WORK/contacts-before")

section "Radicale"
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
BASE=http://127.0.0.1:$PORT/tessaly
cat > "$WORK/radicale.conf" << EOF
[server]
hosts = 127.0.0.1:$PORT
[auth]
type = none
[rights]
type = owner_only
[storage]
filesystem_folder = $WORK/radicale
[web]
type = none
[logging]
level = warning
EOF
radicale --config "$WORK/radicale.conf" > "$WORK/radicale.log" 2>&1 &
RADICALE_PID=$!
dav() { curl -s -u tessaly:tessaly "$@"; }
up=no
for _ in $(seq 100); do
    [ "$(dav -o /dev/null -w '%{http_code}' -X PROPFIND -H 'Depth: 0' "$BASE/")" = 207 ] && up=yes && break
    kill -0 "$RADICALE_PID" 2> /dev/null || break
    sleep 0.1
done
if [ $up = no ]; then
    fail "radicale answers on port $PORT"
    sed 's/^/      /' "$WORK/radicale.log"
    exit 1
fi
echo "radicale $(radicale --version) on port $PORT (pid $RADICALE_PID)"
ADDRESSBOOK='<?xml version="1.0"?><mkcol xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><set><prop>
<resourcetype><collection/><C:addressbook/></resourcetype></prop></set></mkcol>'
check "radicale makes a calendar (MKCALENDAR)" \
    test "$(dav -o /dev/null -w '%{http_code}' -X MKCALENDAR "$BASE/calendar/")" = 201
for book in contacts contacts40; do
    check "radicale makes an address book ($book, MKCOL)" test "$(dav -o /dev/null -w '%{http_code}' -X MKCOL \
        -H 'Content-Type: application/xml' --data "$ADDRESSBOOK" "$BASE/$book/")" = 201
done

# put FILE COLLECTION TYPE: PUTs a resource named as the file; prints the HTTP status.
put() { dav -o /dev/null -w '%{http_code}' -X PUT -H "Content-Type: $3; charset=utf-8" --data-binary "@$1" \
    "$BASE/$2/$(basename "$1")"; }
# put_as FILE COLLECTION/NAME TYPE: the same under a name of radicale's (the HTTP status).
put_as() { dav -o /dev/null -w '%{http_code}' -X PUT -H "Content-Type: $3; charset=utf-8" --data-binary "@$1" \
    "$BASE/$2"; }
# A resource replaced: radicale answers 201 or 204.
replaced() { case $1 in 201 | 204) true ;; *) false ;; esac; }
# hrefs COLLECTION: the names of the collection's resources.
hrefs() {
    dav -X PROPFIND -H 'Depth: 1' -H 'Content-Type: application/xml' \
        --data '<?xml version="1.0"?><propfind xmlns="DAV:"><prop><getetag/></prop></propfind>' "$BASE/$1/" |
        grep -o "<href>[^<]*</href>" | sed 's|<href>||; s|</href>||' | grep -v '/$' | sed 's|.*/||'
}
# fetch COLLECTION DIR: GETs every resource of the collection into DIR.
fetch() {
    mkdir -p "$2"
    for name in $(hrefs "$1"); do dav -o "$2/$name" "$BASE/$1/$name"; done
}

section "Our export cut into one resource per UID and PUT"
mkdir -p "$WORK/put"
items split "$WORK/out1/tasks.ics" "$WORK/put/calendar" > "$WORK/put/calendar.names"
items split "$WORK/out1/contacts.vcf" "$WORK/put/contacts" > "$WORK/put/contacts.names"
echo "$(wc -l < "$WORK/put/calendar.names") calendar items, $(wc -l < "$WORK/put/contacts.names") cards"
# An item without UID is named no-uid-... by the cutter; a server refuses it.
for kind in calendar contacts; do
    missing=$(grep -c $'\tno-uid-' "$WORK/put/$kind.names")
    if [ "$missing" = 0 ]; then
        pass "every $kind item we export carries a UID"
    else
        fail "every $kind item we export carries a UID: $missing without"
        for f in $(grep $'\tno-uid-' "$WORK/put/$kind.names" | cut -f1); do
            echo "      $(grep -m1 -E '^(SUMMARY|FN)' "$WORK/put/$kind/$f" | tr -d '\r')"
        done
    fi
done
refused=0
for f in "$WORK"/put/calendar/*.ics "$WORK"/put/contacts/*.vcf; do
    case $f in *.ics) collection=calendar type=text/calendar ;; *) collection=contacts type=text/vcard ;; esac
    status=$(put "$f" $collection $type)
    if [ "$status" != 201 ] && grep -q 'VALUE=PERIOD' "$f"; then
        # RFC 5545 periods (RDATE;VALUE=PERIOD) are valid; radicale's vobject cannot read them.
        note "radicale refuses $(basename "$f") ($status): vobject reads no RDATE period; the item stays here"
    elif [ "$status" != 201 ]; then
        refused=$((refused + 1))
        echo "      refused ($status): $(basename "$f"): $(grep -F "$(basename "$f")" "$WORK/radicale.log" |
            tail -1 | sed 's/.*: //')"
    fi
done
if [ $refused = 0 ]; then pass "radicale takes every item we wrote"; else
    fail "radicale takes every item we wrote: $refused refused"; fi

fetch calendar "$WORK/served1/calendar"
fetch contacts "$WORK/served1/contacts"
items join "$WORK/served1/tasks.ics" "$WORK"/served1/calendar/*.ics
items join "$WORK/served1/contacts.vcf" "$WORK"/served1/contacts/*.vcf
reserialised=$(items same "$WORK/out1/tasks.ics" "$WORK/served1/tasks.ics" | grep -c ^differs)
note "radicale parses each PUT with vobject and stores vobject's serialisation: it serves $reserialised of" \
    "$(grep -vc no-uid "$WORK/put/calendar.names") calendar items otherwise than we wrote them (properties sorted," \
    "lines folded anew); so 'unchanged' below means byte for byte as radicale served them"
apple=$(items show "$WORK/served1/tasks.ics" A7F3D2C1-0B9E-4D8C-A6B5-4E3D2C1B0A99 | python3 -c '
import sys; t = sys.stdin.read().replace("\r\n ", ""); print([l for l in t.splitlines() if l.startswith("X-APPLE-STRUCTURED")][0])')
note "radicale's copy of the Apple event: $apple (we wrote ...:geo:37.334900,-122.009020)"

section "vdirsyncer, khal (TZ=America/New_York) and khard"
mkdir -p "$WORK/vdir/calendar" "$WORK/vdir/contacts" "$WORK/status"
cat > "$WORK/vdirsyncer.conf" << EOF
[general]
status_path = "$WORK/status/"
EOF
for kind in calendar contacts; do
    case $kind in calendar) dav=caldav ext=.ics ;; contacts) dav=carddav ext=.vcf ;; esac
    cat >> "$WORK/vdirsyncer.conf" << EOF

[pair $kind]
a = "${kind}_local"
b = "${kind}_remote"
collections = null
conflict_resolution = "b wins"

[storage ${kind}_local]
type = "filesystem"
path = "$WORK/vdir/$kind/"
fileext = "$ext"

[storage ${kind}_remote]
type = "$dav"
url = "$BASE/$kind/"
username = "tessaly"
password = "tessaly"
EOF
done
cat > "$WORK/khal.conf" << EOF
[calendars]
[[tessaly]]
path = $WORK/vdir/calendar/
type = calendar
[sqlite]
path = $WORK/khal.db
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
local_timezone = America/New_York
default_timezone = America/New_York
[default]
default_calendar = tessaly
EOF
cat > "$WORK/khard.conf" << EOF
[addressbooks]
[[tessaly]]
path = $WORK/vdir/contacts/
[general]
debug = no
default_action = list
editor = /bin/false
merge_editor = /bin/false
[contact table]
display = formatted_name
group_by_addressbook = no
reverse = no
show_nicknames = no
show_uids = no
sort = last_name
localize_dates = no
[vcard]
preferred_version = 3.0
search_in_source_files = no
skip_unparsable = no
EOF
sync() { vdirsyncer -c "$WORK/vdirsyncer.conf" "$@" < /dev/null >> "$LOG" 2>&1; }
check "vdirsyncer discovers both collections" sync discover
check "vdirsyncer syncs them to local folders" sync sync
khal_list() {
    TZ=America/New_York khal -c "$WORK/khal.conf" list --format "{start-date} {start-time}-{end-time} {title} | {location}" \
        --day-format "" 2026-07-01 60d 2>> "$LOG" | grep -v '^$'
}
khard() { command khard -c "$WORK/khard.conf" "$@" 2>> "$LOG"; }
khal_list > "$WORK/khal1"
sed 's/^/      /' "$WORK/khal1"
check "khal: the 09:00 Berlin task made here reads 03:00 in New York" \
    shows "$WORK/khal1" '^2026-07-15 03:00-04:00 Board meeting'
check "khal: the khal event keeps its 03:10 start (09:10 Berlin) and its location" \
    shows "$WORK/khal1" '^2026-07-10 03:10-03:50 Zahnarzt \| Hauptstraße 5, Berlin'
check "khal: the weekly series shows 4 occurrences at 09:00 and the moved one at 11:00, none on the EXDATE" \
    test "$(count "$WORK/khal1" '^2026-0[78]-[0-9]+ 09:00-09:30 Weekly sync \|')-$(count "$WORK/khal1" \
        '^2026-07-20 11:00-11:30 Weekly sync \(moved\)')-$(count "$WORK/khal1" '^2026-07-13 .* Weekly sync')" = 4-1-0
check "khal: the night shift is one event over midnight (listed on both its days, from 22:00 to 01:30)" \
    test "$(count "$WORK/khal1" '^2026-07-25 22:00-01:30 Night shift')" = 2
khard list --parsable > "$WORK/khard-list"
khard email --parsable > "$WORK/khard-email"
sed 's/^/      /' "$WORK/khard-list"
check "khard: the contacts made here are there" \
    test "$(count "$WORK/khard-list" $'\t(Petra Bild|Sven Sänger)\t')" = 2
check "khard: a name longer than our 32 characters comes whole" \
    shows "$WORK/khard-list" $'\tMaximilian Alexander von Hohenberg-Lindqvist\t'
check "khard: a 42-character e-mail address comes whole" \
    shows "$WORK/khard-email" '^maximilian.hohenberg-lindqvist@example.org'
check "khard: the contact of a group made here is in its category" \
    sh -c "command khard -c '$WORK/khard.conf' show 'Sven Sänger' 2>/dev/null | grep -q 'Categories: Choir'"
photo_of() { # the first PHOTO of a card, decoded: its size and the start of its SHA-1, as interchange prints it
    python3 - "$1" << 'EOF'
import base64, re, sys
text = open(sys.argv[1], 'rb').read().decode().replace('\r\n ', '').replace('\n ', '')
m = re.search(r'^PHOTO[^:]*:(?:data:[^,]*,)?(.*)$', text, re.M)
import hashlib
photo = base64.b64decode(m.group(1).strip()) if m and m.group(1).strip() else b''
print(f"{len(photo)}/{hashlib.sha1(photo).hexdigest()[:12]}" if photo else "0")
EOF
}
petra=$(grep -l 'FN:Petra Bild' "$WORK"/vdir/contacts/*.vcf | head -1)
check "vdirsyncer's copy of the contact with a photo holds our picture ($PHOTO_PRINT: bytes/SHA-1; 3.0 form)" \
    test "$(photo_of "$petra")" = "$PHOTO_PRINT"

section "The photo of a 4.0 export through radicale"
DB40=$WORK/fresh.dat
tessaly create "$DB40" > /dev/null
tessaly samples "$DB40"
tessaly export-vcf "$DB40" "$WORK/out40.vcf" 4.0
items split "$WORK/out40.vcf" "$WORK/put/contacts40" > "$WORK/put/contacts40.names"
card40=$(grep -l 'FN:Petra Bild' "$WORK"/put/contacts40/*.vcf | head -1)
put "$card40" contacts40 text/vcard > /dev/null
dav -o "$WORK/served40.vcf" "$BASE/contacts40/$(basename "$card40")"
note "we wrote:       $(grep -m1 ^PHOTO "$card40" | cut -c1-70)..."
note "radicale serves: $(grep -m1 ^PHOTO "$WORK/served40.vcf" | tr -d '\r')"
tessaly import-vcf "$DB40" "$WORK/served40.vcf" | sed 's/^/      /'
# A photo the card cannot give leaves the contact's own (the vCard 3.0 export above keeps it at radicale too).
check "after importing radicale's copy the contact keeps its photo ($PHOTO_PRINT, bytes/SHA-1) in a book that \
exported 4.0" test "$(tessaly contacts "$DB40" | awk -F'\t' '$2 == "Petra Bild" { print $3 }')" = "$PHOTO_PRINT"
check "the rest of the card whose photo radicale emptied comes in (e-mail and phone)" \
    shows <(tessaly contacts "$DB40") $'\tPetra Bild\t.*petra@example.de.*\+49 30 1234567'

section "Changes behind our back"
SERIES=3b0f4c1e-6a7d-4e2b-9a51-7c2f0d8e9b14
series_file=$(grep -l "UID:$SERIES" "$WORK"/served1/calendar/*.ics | head -1)
# The series an hour later, as a calendar moves a series: its DTSTART and DTEND, and with them the EXDATE and the
# RECURRENCE-ID of its override, which name occurrences by their starts; the override itself stays at 11:00.
python3 - "$series_file" "$WORK/series-moved.ics" << 'EOF'
import sys
text = open(sys.argv[1], 'rb').read().decode()
out, master = [], False
for line in text.split('\r\n'):
    if line == 'BEGIN:VEVENT': master = True
    if line.startswith('RECURRENCE-ID'): master = False
    for name, old, new in (('DTSTART', 'T090000', 'T100000'), ('DTEND', 'T093000', 'T103000'),
                           ('EXDATE', 'T090000', 'T100000'), ('RECURRENCE-ID', 'T090000', 'T100000')):
        if (master or name == 'RECURRENCE-ID') and line.startswith(name + ';') and line.endswith(old):
            line = line[: -len(old)] + new
    out.append(line)
open(sys.argv[2], 'wb').write('\r\n'.join(out).encode())
EOF
check "a PUT of radicale's copy of the series moved by an hour is taken" \
    replaced "$(put_as "$WORK/series-moved.ics" "calendar/$(basename "$series_file")" text/calendar)"
zahnarzt=$(grep -l 'UID:5TQSOJ2DKKFGFDS8PZQ8YX7QRS3IUOPPUBMA@khal' "$WORK"/vdir/calendar/*.ics | head -1)
sed -i 's/^SUMMARY;LANGUAGE=de:Zahnarzt/SUMMARY;LANGUAGE=de:Zahnarzt (verlegt)/' "$zahnarzt"
ingrid=$(grep -l 'FN:Ingrid Nilsson' "$WORK"/vdir/contacts/*.vcf | head -1)
sed -i 's/+46 70 555 0101/+46 70 555 0199/' "$ingrid"
# New items made by the peers themselves, which write their own forms (khal: a VTIMEZONE of this year's
# transitions alone, VALUE=DATE-TIME; khard: a 4.0 card with a tel: URI).
check "khal makes an event at 14:00 New York time" sh -c "TZ=America/New_York khal -c '$WORK/khal.conf' new \
    -a tessaly 2026-07-16 14:00 15:00 'Picnic made in khal' :: 'Bring a blanket' < /dev/null"
printf '%s\n' 'First name : Karin' 'Last name : Kahrd' 'Organisation : Harbour Works' 'Email :' \
    '    home : karin.kahrd@example.org' 'Phone :' '    cell : +1 212 555 0100' 'Birthday : 1985-04-23' \
    'Note : Made in khard' > "$WORK/karin.yaml"
check "khard makes a contact (vCard 4.0)" sh -c "command khard -c '$WORK/khard.conf' new -a tessaly --vcard-version 4.0 \
    -i '$WORK/karin.yaml' < /dev/null"
check "vdirsyncer takes the items edited and made in its folders to radicale" sync sync

section "Back into Tessaly"
fetch calendar "$WORK/served2/calendar"
fetch contacts "$WORK/served2/contacts"
items join "$WORK/served2/tasks.ics" "$WORK"/served2/calendar/*.ics
items join "$WORK/served2/contacts.vcf" "$WORK"/served2/contacts/*.vcf
tessaly import-ics "$DB" "$WORK/served2/tasks.ics" $FIRST $LAST | tee "$WORK/import-ics" | sed 's/^/      /'
tessaly import-vcf "$DB" "$WORK/served2/contacts.vcf" | tee "$WORK/import-vcf" | sed 's/^/      /'
check "the import of radicale's tasks adds only khal's new event (every other item is found by its UID)" \
    shows "$WORK/import-ics" ': 1 added,'
check "the import of radicale's cards adds only khard's new contact" shows "$WORK/import-vcf" ': 1 added,'
tessaly tasks "$DB" > "$WORK/tasks-after"
tessaly contacts "$DB" > "$WORK/contacts-after"
check "no task doubled: besides khal's, as many tasks as before, each UID with as many tasks" \
    cmp <(cut -f1 "$WORK/tasks-before" | sort | uniq -c) \
    <(grep -v $'\tPicnic made in khal$' "$WORK/tasks-after" | cut -f1 | sort | uniq -c)
check "no contact doubled: besides khard's, the contacts of before" \
    cmp <(cut -f1 "$WORK/contacts-before" | sort) <(grep -v $'\tKarin Kahrd\t' "$WORK/contacts-after" | cut -f1 | sort)
check "khal's event reads 20:00 to 21:00 here in Berlin, once" \
    test "$(count "$WORK/tasks-after" $'\t2026-07-16\t20:00-21:00\tPicnic made in khal$')" = 1
check "khard's contact came with its company, birthday, e-mail and mobile" shows "$WORK/contacts-after" \
    $'\tKarin Kahrd\t0\t\tHarbour Works\t1985-04-23\tkarin.kahrd@example.org\t\t\t\\+1 212 555 0100$'
check "the title changed in khal's folder arrived" shows "$WORK/tasks-after" $'\tZahnarzt \\(verlegt\\)$'
check "the series moved by an hour arrived: 4 occurrences at 16:00 Berlin, the moved one still at 17:00" \
    test "$(grep -c "^$SERIES"$'\t.*\t16:00-16:30\tWeekly sync$' "$WORK/tasks-after")-$(grep -c \
        "^$SERIES"$'\t.*\t17:00-17:30\tWeekly sync (moved)$' "$WORK/tasks-after")" = 4-1
check "the mobile changed in khard's folder arrived" shows "$WORK/contacts-after" $'\tIngrid Nilsson\t.*\t\\+46 70 555 0199$'
check "the photo survived the round trip in our book ($PHOTO_PRINT)" \
    test "$(awk -F'\t' '$2 == "Petra Bild" { print $3 }' "$WORK/contacts-after")" = "$PHOTO_PRINT"

LUNCH=A7F3D2C1-0B9E-4D8C-A6B5-4E3D2C1B0A99
BOARD=$(awk -F'\t' '$5 == "Board meeting" { print $1 }' "$WORK/tasks-before")
JOHNNY=7B5A9A6B-1DC9-4A8E-9F4B-2E5A8F0A1C11
section "Changes made here: an event retitled, the task made here an hour later, a phone number"
tessaly retitle-task "$DB" "Lunch with Eve" "Lunch with Eve and Sam"
tessaly retime-task "$DB" "Board meeting" 10:00 11:00
tessaly set-contact "$DB" "Johnny Appleseed" home_Mobile "(408) 555-0199"
mkdir -p "$WORK/out2"
tessaly export-ics "$DB" "$WORK/out2/tasks.ics"
tessaly export-vcf "$DB" "$WORK/out2/contacts.vcf" 3.0

section "Our second export against what radicale served"
unchanged=$(items uids "$WORK/served2/tasks.ics" | sort -u | grep -vxF -e "$LUNCH" -e "$BOARD")
items same "$WORK/served2/tasks.ics" "$WORK/out2/tasks.ics" $unchanged > "$WORK/same-ics"
check "every task item not changed here goes out byte for byte as radicale served it ($(echo $unchanged |
    wc -w) items)" test "$(grep -c ^same "$WORK/same-ics")" = "$(echo $unchanged | wc -w)" -a -n "$unchanged"
grep -v ^same "$WORK/same-ics" | sed 's/^/      /'
cards=$(items uids "$WORK/served2/contacts.vcf" | grep -vxF "$JOHNNY")
items same "$WORK/served2/contacts.vcf" "$WORK/out2/contacts.vcf" $cards > "$WORK/same-vcf"
# A 4.0 card (khard's) goes out under the 3.0 export with VERSION:3.0, its tel: URIs as plain numbers, and its other
# lines as they were.
check "every card not changed here goes out byte for byte as radicale served it, a 4.0 card but for its VERSION \
line and tel: URIs ($(echo $cards | wc -w) cards, $(grep -c ^version "$WORK/same-vcf") of them 4.0)" \
    test "$(grep -Ec '^(same|version)' "$WORK/same-vcf")" = "$(echo $cards | wc -w)" -a -n "$cards"
grep -v ^same "$WORK/same-vcf" | sed 's/^/      /'
# doubled FILE: the UIDs that stand on more components than one series and its instances (RECURRENCE-ID).
doubled() {
    for uid in $(items uids "$1" | sort | uniq -d); do
        [ "$(items uids "$1" | grep -cxF "$uid")" = $(($(items show "$1" "$uid" | grep -c '^RECURRENCE-ID') + 1)) ] ||
            echo "$uid"
    done
}
check "no item doubled in the export: each UID once, the series once with its one override" \
    test -z "$(doubled "$WORK/out2/tasks.ics")" -a "$(items uids "$WORK/out2/tasks.ics" | grep -cxF "$SERIES")" = 2
items show "$WORK/out2/tasks.ics" $SERIES > "$WORK/series-out"
check "the series is one item: one RRULE, one RECURRENCE-ID, its EXDATE" test \
    "$(count "$WORK/series-out" ^RRULE:)-$(count "$WORK/series-out" ^RECURRENCE-ID)-$(count "$WORK/series-out" ^EXDATE)" = 1-1-1

# changed_properties FILE UID: the properties whose lines differ between radicale's copy and our export.
changed_properties() {
    diff <(items show "$WORK/served2/$1" "$2" | tr -d '\r') <(items show "$WORK/out2/$1" "$2" | tr -d '\r') |
        grep '^[<>]' | sed 's/^. \([A-Za-z0-9.-]*\).*/\1/' | sort -u | tr '\n' ' '
}
# only_these CHANGED ALLOWED...: every changed property is one of those allowed, and one at least changed.
only_these() {
    local changed=$1
    shift
    [ -n "$changed" ] || return 1
    for p in $changed; do printf '%s\n' "$@" | grep -qxF "$p" || return 1; done
}
items show "$WORK/out2/tasks.ics" $LUNCH > "$WORK/lunch-out"
check "the event retitled here has its new SUMMARY" shows "$WORK/lunch-out" '^SUMMARY:Lunch with Eve and Sam'
changed=$(changed_properties tasks.ics $LUNCH)
check "the event retitled here changes only SUMMARY, DTSTAMP, LAST-MODIFIED (changed: $changed)" \
    only_these "$changed" SUMMARY DTSTAMP LAST-MODIFIED
for property in X-APPLE-STRUCTURED-LOCATION X-APPLE-TRAVEL-ADVISORY-BEHAVIOR LOCATION URL; do
    check "unknown or unmodelled $property kept in the event changed here" shows "$WORK/lunch-out" "^$property[;:]"
done
items show "$WORK/out2/tasks.ics" "$BOARD" > "$WORK/board-out"
check "the task made here, moved here, goes out at 10:00 to 11:00 in its own zone Europe/Berlin" test \
    "$(count "$WORK/board-out" '^DTSTART;TZID=Europe/Berlin:20260715T100000.$')-$(count "$WORK/board-out" \
        '^DTEND;TZID=Europe/Berlin:20260715T110000.$')" = 1-1
changed=$(changed_properties tasks.ics "$BOARD")
check "the task moved here changes only DTSTART, DTEND, SEQUENCE, DTSTAMP, LAST-MODIFIED (changed: $changed)" \
    only_these "$changed" DTSTART DTEND SEQUENCE DTSTAMP LAST-MODIFIED
changed=$(changed_properties contacts.vcf $JOHNNY)
check "the card changed here changes only its TEL line (changed: $changed)" only_these "$changed" TEL
check "the card changed here has the new number on a CELL line" \
    sh -c "python3 '$ITEMS' show '$WORK/out2/contacts.vcf' $JOHNNY | grep -i '^TEL.*cell.*:(408) 555-0199'"
for property in X-KHAL-NOTE X-MOZ-GENERATION X-APPLE-SORT-ORDER; do
    check "unknown $property kept" shows "$WORK/out2/tasks.ics" "^$property[;:]"
done
for property in X-SOCIALPROFILE X-JABBER NICKNAME 'item1.X-ABLABEL' 'item2.X-ABADR'; do
    check "unknown $property kept" grep -iq "^$property[;:]" "$WORK/out2/contacts.vcf"
done
petra=$(items split "$WORK/out2/contacts.vcf" "$WORK/out2/cards" | while IFS=$'\t' read -r name _; do
    grep -q 'FN:Petra Bild' "$WORK/out2/cards/$name" && echo "$WORK/out2/cards/$name"; done)
check "the photo goes out again, the same picture" test "$(photo_of "$petra")" = "$PHOTO_PRINT"

section "The changes made here at the peers"
items split "$WORK/out2/tasks.ics" "$WORK/put2/calendar" > /dev/null
items split "$WORK/out2/contacts.vcf" "$WORK/put2/contacts" > /dev/null
# put_back COLLECTION UID TYPE: our item PUT under radicale's name for it (a PUT to the collection itself would
# replace the whole collection); the HTTP status.
put_back() {
    local served ours
    served=$(grep -l "^UID:$2"$'\r'"\?$" "$WORK"/served2/"$1"/* | head -1)
    ours=$(grep -l "^UID:$2"$'\r'"\?$" "$WORK"/put2/"$1"/* | head -1)
    if [ -n "$served" ] && [ -n "$ours" ]; then put_as "$ours" "$1/$(basename "$served")" "$3"; else echo none; fi
}
check "radicale takes the event retitled here" replaced "$(put_back calendar $LUNCH text/calendar)"
check "radicale takes the task moved here" replaced "$(put_back calendar "$BOARD" text/calendar)"
check "radicale takes the card changed here" replaced "$(put_back contacts $JOHNNY text/vcard)"
check "vdirsyncer brings them down" sync sync
khal_list > "$WORK/khal2"
sed 's/^/      /' "$WORK/khal2"
check "khal shows the title changed here, at 05:00 in New York" \
    shows "$WORK/khal2" '^2026-07-22 05:00-06:00 Lunch with Eve and Sam \| Apple Park'
check "khal shows the task moved here at 04:00 in New York (10:00 Berlin)" \
    shows "$WORK/khal2" '^2026-07-15 04:00-05:00 Board meeting'
check "khal shows the title changed in its folder, the series an hour later, its own event, each once" test \
    "$(count "$WORK/khal2" 'Zahnarzt \(verlegt\)')-$(count "$WORK/khal2" '10:00-10:30 Weekly sync \|')-$(count \
        "$WORK/khal2" '11:00-11:30 Weekly sync \(moved\)')-$(count "$WORK/khal2" \
        '^2026-07-16 14:00-15:00 Picnic made in khal')" = 1-4-1-1
check "khard shows the number changed here, once" \
    test "$(khard phone --parsable | grep -c $'^(408) 555-0199\tJohnny Appleseed\t')" = 1

echo
if [ $FAILED = 0 ]; then echo "All checks passed."; else echo "$FAILED checks failed (log: $LOG; KEEP=1 keeps it)."; fi
[ $FAILED = 0 ]
