/*
 * Changes and reads iCalendar components as text, so that what a change does not touch is written
 * back byte for byte. The text is cut into lines that keep both their original bytes and an
 * unfolded form; a changed property is built anew and folded, and joining the lines gives the
 * component back. Patches start from two task records, the view kept earlier and the row as it is
 * now, whose differences decide which properties are rewritten. Functions for a series turn single
 * occurrences into instances of their own and maintain its exclusions, added dates and rule. Large
 * files go through a lighter scan that cuts out whole components without splitting all their
 * lines.
 */
#include "IcsKept.h"

#include "ICalendar.h"
#include "TaskSlots.h"

#include <libical/ical.h>

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cstring>
#include <memory>
#include <optional>

namespace calendar {

namespace {

// A content line with its continuations, as it stood and unfolded.
struct Line {
    // Joined in order, the raw bytes of the split lines give back the input exactly. A change to
    // unfolded alone would therefore never reach the output.
    QByteArray raw;      // with its folds and line ends
    QByteArray unfolded; // without them
    QByteArray name;     // in capitals: SUMMARY, BEGIN, X-FOO
    int depth = 0;       // the component's BEGIN and END lines 0, its properties 1, a VALARM's properties 2
};

// Takes off one LF and then one CR, so "\r\n" and "\n" endings both go. A last line that ends
// without a line break comes back as it is.
QByteArray withoutLineEnd(QByteArray line) {
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// The name ends at the first semicolon or colon: "dtstart;TZID=X:2026" gives DTSTART. Capitals let
// the callers compare with literals; a line with neither mark is taken as a name in full.
QByteArray nameOf(const QByteArray& unfolded) {
    qsizetype end = 0;
    while (end < unfolded.size() && unfolded[end] != ';' && unfolded[end] != ':')
        ++end;
    return unfolded.left(end).trimmed().toUpper();
}

// Where the value begins: after the first colon outside a quoted parameter value.
qsizetype valueColon(const QByteArray& unfolded) {
    // A quoted parameter may hold a colon: in ATTENDEE;CN="a:b":mailto:c the value begins after
    // the second colon, not the first.
    bool quoted = false;
    for (qsizetype i = 0; i < unfolded.size(); ++i) {
        if (unfolded[i] == '"')
            quoted = !quoted;
        else if (unfolded[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

// A line without a colon and a line with nothing after its colon both give an empty value; callers
// cannot tell them apart here.
QByteArray valueOf(const QByteArray& unfolded) {
    const qsizetype colon = valueColon(unfolded);
    return colon < 0 ? QByteArray() : unfolded.mid(colon + 1);
}

// The parameters, with their leading semicolon: ";TZID=Europe/Berlin".
QByteArray paramsOf(const QByteArray& unfolded) {
    const qsizetype colon = valueColon(unfolded);
    // With no colon the whole line counts as the head, so parameters are found even in a line that
    // has no value.
    const QByteArray head = colon < 0 ? unfolded : unfolded.left(colon);
    const qsizetype semicolon = head.indexOf(';');
    return semicolon < 0 ? QByteArray() : head.mid(semicolon);
}

// Splits only at semicolons outside quotes and leaves the quotes in the pieces. The leading
// semicolon would make an empty piece, which is dropped: ";TZID=A;VALUE=DATE" gives "TZID=A" and
// "VALUE=DATE".
QList<QByteArray> splitParams(const QByteArray& params) {
    QList<QByteArray> out;
    bool quoted = false;
    QByteArray current;
    for (char c : params) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            if (!current.isEmpty())
                out << current;
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.isEmpty())
        out << current;
    return out;
}

// The name has to be given in capitals, since only the parameter is raised before the comparison.
// The value keeps its case and loses one surrounding pair of quotes; a missing parameter and an
// empty one both give an empty result.
QByteArray paramValue(const QByteArray& params, const char* name) {
    const QByteArray prefix = QByteArray(name) + '=';
    for (const QByteArray& p : splitParams(params)) {
        if (p.toUpper().startsWith(prefix)) {
            QByteArray v = p.mid(prefix.size());
            if (v.startsWith('"') && v.endsWith('"') && v.size() >= 2)
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return {};
}

// Puts a semicolon before each parameter it keeps, so the result fits directly between a
// property's name and its colon. When the dropped parameter was the only one, the result is empty.
QByteArray withoutParam(const QByteArray& params, const char* name) {
    const QByteArray prefix = QByteArray(name) + '=';
    QByteArray out;
    for (const QByteArray& p : splitParams(params))
        if (!p.toUpper().startsWith(prefix))
            out += ';' + p;
    return out;
}

// Works in two passes. A fold can fall inside a name, so the names and depths are read only after
// the continuations have been joined.
QList<Line> splitLines(const QByteArray& text) {
    QList<Line> lines;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        // The line break belongs to the line before it; a last line without one runs to the end of
        // the text.
        end = end < 0 ? text.size() : end + 1;
        const QByteArray physical = text.mid(at, end - at);
        at = end;
        // A continuation with no line before it has nothing to join and becomes a line of its own,
        // so its bytes are not lost.
        if ((physical.startsWith(' ') || physical.startsWith('\t')) && !lines.isEmpty()) {
            lines.last().raw += physical;
            // Only the first blank belongs to the fold. Any further blanks are part of the value
            // and stay.
            lines.last().unfolded += withoutLineEnd(physical.mid(1));
            continue;
        }
        Line line;
        line.raw = physical;
        line.unfolded = withoutLineEnd(physical);
        lines << line;
    }
    int depth = 0;
    for (Line& line : lines) {
        line.name = nameOf(line.unfolded);
        if (line.name == "BEGIN") {
            // BEGIN takes the depth before it rises and END the depth after it falls, so a pair
            // shares one number: BEGIN:VEVENT 0, SUMMARY 1, BEGIN:VALARM 1, TRIGGER 2, END:VALARM
            // 1, END:VEVENT 0.
            line.depth = depth++;
        } else if (line.name == "END") {
            // An END without its BEGIN leaves the depth at 0 instead of taking it below.
            depth = std::max(0, depth - 1);
            line.depth = depth;
        } else {
            line.depth = depth;
        }
    }
    return lines;
}

// A component's lines, to be changed one property at a time.
class ComponentLines {
public:
    explicit ComponentLines(const QByteArray& text) : lines_(splitLines(text)) {
        const qsizetype end = text.indexOf('\n');
        // The first line break decides the ending for all the lines written later, so new lines
        // match a file that ends its lines in "\r\n" or in "\n". Text without a line break gets
        // "\n".
        lineEnd_ = end > 0 && text[end - 1] == '\r' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    }

    QByteArray text() const {
        QByteArray out;
        for (const Line& l : lines_)
            out += l.raw;
        return out;
    }
    // Reads the value of the first line, so the text has to start with the component's BEGIN:
    // "BEGIN:VTODO" gives VTODO.
    QByteArray kind() const {
        return lines_.isEmpty() ? QByteArray() : valueOf(lines_.first().unfolded).trimmed().toUpper();
    }

    // Searches from `from` up to but not including `to`; a negative `to` means the last line. The
    // default depth of 1 keeps a VALARM's DESCRIPTION from being taken for the component's own.
    // Gives -1 when nothing matches.
    int find(const QByteArray& name, int depth = 1, int from = 0, int to = -1) const {
        const int last = to < 0 ? int(lines_.size()) : to;
        for (int i = from; i < last; ++i)
            if (lines_[i].depth == depth && lines_[i].name == name)
                return i;
        return -1;
    }
    // The reference holds only until the lines are next changed; copy what is needed beyond that.
    const Line& at(int i) const { return lines_[i]; }

    void replace(int i, const QByteArray& unfolded) { lines_[i] = made(unfolded, lines_[i].depth); }
    // Lines from i on move down by one, so indexes found earlier at or after i no longer fit.
    void insert(int i, const QByteArray& unfolded, int depth) { lines_.insert(i, made(unfolded, depth)); }
    void remove(int i) { lines_.removeAt(i); }
    void removeAll(const QByteArray& name) {
        // Goes from the end so that a removal does not shift the lines still to be looked at.
        // Depth 1 spares properties of the same name inside a VALARM.
        for (int i = int(lines_.size()) - 1; i >= 0; --i)
            if (lines_[i].depth == 1 && lines_[i].name == name)
                lines_.removeAt(i);
    }

    // Where a new property of the component goes: before its first subcomponent, or before its END.
    int propertyEnd() const {
        for (int i = 1; i < lines_.size(); ++i)
            if (lines_[i].depth == 1 && lines_[i].name == "BEGIN")
                return i;
        return componentEnd();
    }
    // Looks from the back for the END at depth 0. When the text has none, the result is the number
    // of lines, and an insert there appends.
    int componentEnd() const {
        for (int i = int(lines_.size()) - 1; i > 0; --i)
            if (lines_[i].depth == 0 && lines_[i].name == "END")
                return i;
        return int(lines_.size());
    }
    // The first VALARM: its BEGIN line and its END line; -1 when there is none.
    std::pair<int, int> firstAlarm() const {
        for (int i = 1; i < lines_.size(); ++i) {
            if (lines_[i].depth != 1 || lines_[i].name != "BEGIN" || valueOf(lines_[i].unfolded).toUpper() != "VALARM")
                continue;
            // The first END at depth 1 after the BEGIN closes this alarm, since anything nested in
            // it ends deeper. An alarm that is never closed is not reported.
            for (int j = i + 1; j < lines_.size(); ++j)
                if (lines_[j].depth == 1 && lines_[j].name == "END")
                    return {i, j};
        }
        return {-1, -1};
    }

    // Writes a property's value, keeping its parameters; adds it when the component has none.
    void setValue(const QByteArray& name, const QByteArray& value) {
        // Only the first line of that name is changed when there are several. The value goes in as
        // given, so free text has to pass through escapedText before.
        const int i = find(name);
        if (i < 0) {
            insert(propertyEnd(), name + ':' + value, 1);
            return;
        }
        const QByteArray& unfolded = lines_[i].unfolded;
        const qsizetype colon = valueColon(unfolded);
        // A line that had no colon gets one, otherwise the new value would run into the name or
        // the parameters.
        replace(i, (colon < 0 ? unfolded + ':' : unfolded.left(colon + 1)) + value);
    }

private:
    // Derives the raw bytes and the name from the unfolded text, so that the fields of a new line
    // agree with each other. The depth has to come from the caller, as it depends on where the
    // line stands.
    Line made(const QByteArray& unfolded, int depth) const {
        Line l;
        l.unfolded = unfolded;
        l.raw = foldedLine(unfolded, lineEnd_);
        l.name = nameOf(unfolded);
        l.depth = depth;
        return l;
    }

    QList<Line> lines_;
    QByteArray lineEnd_;
};

// Lets a unique_ptr release a component tree through libical, which allocated it.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

// With utc the moment is converted and marked with a Z: "20260805T080000Z". Without it the fields
// of the given QDateTime are written as they are, with no mark.
QByteArray stampText(const QDateTime& t, bool utc) {
    return (utc ? t.toUTC() : t).toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1() + (utc ? "Z" : "");
}

// A time value as it stands in a file: a date, a UTC time or a wall-clock time; the fields taken as UTC.
struct FileTime {
    // Held as UTC whatever the file meant, so that adding seconds moves the clock fields evenly,
    // with no daylight saving jump.
    QDateTime fields;
    bool isDate = false;
    bool utc = false;
    bool valid() const { return fields.isValid(); }
};

// Eight characters are a date, anything else is read as a date and time from its first 15
// characters; a Z after them only sets utc. Text that fits neither form leaves the fields invalid,
// which callers test with valid().
FileTime parseFileTime(const QByteArray& value) {
    FileTime t;
    const QString v = QString::fromLatin1(value.trimmed());
    if (v.size() == 8) {
        t.isDate = true;
        t.fields = QDateTime(QDate::fromString(v, QStringLiteral("yyyyMMdd")), QTime(0, 0), Qt::UTC);
    } else {
        t.utc = v.endsWith(QLatin1Char('Z'));
        t.fields = QDateTime::fromString(v.left(15), QStringLiteral("yyyyMMdd'T'HHmmss"));
        t.fields.setTimeSpec(Qt::UTC);
    }
    return t;
}

// Gives back the form that was parsed: a date stays eight digits and a UTC time gets its Z again,
// so a moved value still fits its property's parameters.
QByteArray formatFileTime(const FileTime& t) {
    if (t.isDate)
        return t.fields.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    return t.fields.toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1() + (t.utc ? "Z" : "");
}

// The wall-clock value of a moment in the zone a TZID names: the kept VTIMEZONE, the zones libical carries, or the
// zones the system knows. Empty when no zone of that name is known.
QByteArray wallInZone(const QDateTime& moment, const QByteArray& tzid, const QByteArray& zones) {
    if (!zones.isEmpty()) {
        // libical looks up a zone by its TZID inside a calendar, so the bare VTIMEZONE text is
        // wrapped in one before parsing.
        const QByteArray calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + zones + "END:VCALENDAR\r\n";
        std::unique_ptr<icalcomponent, ComponentFree> parsed(icalparser_parse_string(calendar.constData()));
        if (parsed) {
            if (icaltimezone* zone = icalcomponent_get_timezone(parsed.get(), tzid.constData())) {
                // The zone belongs to the parsed tree and is gone once `parsed` is destroyed, so
                // the result is made and copied within this block.
                const icaltimetype t = icaltime_from_timet_with_zone(time_t(moment.toSecsSinceEpoch()), 0, zone);
                // Fifteen characters are a date and time without a mark; the cut drops a Z, which
                // would contradict the TZID beside it.
                return QByteArray(icaltime_as_ical_string(t)).left(15);
            }
        }
    }
    if (icaltimezone* builtin = icaltimezone_get_builtin_timezone(tzid.constData())) {
        const icaltimetype t = icaltime_from_timet_with_zone(time_t(moment.toSecsSinceEpoch()), 0, builtin);
        return QByteArray(icaltime_as_ical_string(t)).left(15);
    }
    const QTimeZone known(tzid);
    if (known.isValid())
        return moment.toTimeZone(known).toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1();
    return {};
}

// Writes DTSTART, DTEND or DUE for a moment of the local clock in the form the line had: a date, UTC, a zone's wall
// clock, or floating. A line of a zone nobody knows, or a new line, is written in UTC.
void setTime(ComponentLines& lines, const QByteArray& name, const QDateTime& moment, bool allDay,
             const QByteArray& zones) {
    const int i = lines.find(name);
    // The line's other parameters are carried over; only VALUE and TZID are adjusted below.
    QByteArray params = i >= 0 ? paramsOf(lines.at(i).unfolded) : QByteArray();
    const QByteArray old = i >= 0 ? valueOf(lines.at(i).unfolded).trimmed() : QByteArray();
    QByteArray value;
    if (allDay) {
        value = moment.date().toString(QStringLiteral("yyyyMMdd")).toLatin1();
        if (paramValue(params, "VALUE").isEmpty())
            params += ";VALUE=DATE";
    } else if (const QByteArray tzid = paramValue(params, "TZID"); !tzid.isEmpty()) {
        value = wallInZone(moment, tzid, zones);
        // No known zone can give the wall clock. The TZID has to go together with the change to
        // UTC, because a time ending in Z must not carry one.
        if (value.isEmpty()) {
            params = withoutParam(params, "TZID");
            value = stampText(moment, true);
        }
    } else if (i < 0 || old.endsWith('Z')) {
        value = stampText(moment, true);
    } else {
        // The old value was floating or a date, so the local clock is written without a mark.
        value = stampText(moment, false);
    }
    // A time of day cannot stand under VALUE=DATE. With a moment at 09:00 on the same day,
    // "DTSTART;VALUE=DATE:20260805" becomes "DTSTART:20260805T090000".
    if (!allDay)
        params = withoutParam(params, "VALUE");
    const QByteArray line = name + params + ':' + value;
    if (i >= 0)
        lines.replace(i, line);
    else
        lines.insert(lines.propertyEnd(), line, 1);
}

// The minus sign puts the alarm before the start. Hours and minutes need the T, days must not have
// it: 2 days give "-P2D", 15 minutes "-PT15M". A unit other than days or hours counts as minutes.
QByteArray triggerOf(const TaskRecord& t) {
    switch (t.remindBeforeUnit) {
    case RemindDays:
        return "-P" + QByteArray::number(t.remindBefore) + 'D';
    case RemindHours:
        return "-PT" + QByteArray::number(t.remindBefore) + 'H';
    default:
        return "-PT" + QByteArray::number(t.remindBefore) + 'M';
    }
}

void setAlarm(ComponentLines& lines, const TaskRecord& row) {
    const auto [begin, end] = lines.firstAlarm();
    if (begin < 0) {
        // The new alarm goes in just before the component's END, and at++ keeps its lines in
        // order. BEGIN and END get depth 1 and the lines between them depth 2, so that firstAlarm
        // and setAlarmSound find the new block like one that was read.
        int at = lines.componentEnd();
        for (const QByteArray& l : {QByteArray("BEGIN:VALARM"), QByteArray("ACTION:DISPLAY"),
                                    "DESCRIPTION:" + escapedText(row.title), "TRIGGER:" + triggerOf(row),
                                    "X-TESSALY-SOUND:" + QByteArray::number(row.remindSound), QByteArray("END:VALARM")})
            lines.insert(at++, l, l.startsWith("BEGIN") || l.startsWith("END") ? 1 : 2);
        return;
    }
    // Only the first alarm is changed; further ones stay as they came. The TRIGGER is written
    // without its old parameters, since a VALUE=DATE-TIME left there would contradict the new
    // duration.
    const int trigger = lines.find("TRIGGER", 2, begin, end);
    if (trigger >= 0)
        lines.replace(trigger, "TRIGGER:" + triggerOf(row));
    else
        lines.insert(end, "TRIGGER:" + triggerOf(row), 2);
}

// Without an alarm there is nowhere to put the sound and nothing is written. When both change,
// setAlarm therefore has to run first.
void setAlarmSound(ComponentLines& lines, int sound) {
    const auto [begin, end] = lines.firstAlarm();
    if (begin < 0)
        return;
    const QByteArray line = "X-TESSALY-SOUND:" + QByteArray::number(sound);
    const int i = lines.find("X-TESSALY-SOUND", 2, begin, end);
    if (i >= 0)
        lines.replace(i, line);
    else
        lines.insert(end, line, 2);
}

// The first category is the one the row shows; the others stay as they came.
void setCategory(ComponentLines& lines, const QString& name) {
    // An earlier mark for "no category" goes first, or it would stay beside a category set now.
    lines.removeAll("X-TESSALY-CATEGORY");
    const int i = lines.find("CATEGORIES");
    if (name.isEmpty()) {
        lines.insert(lines.propertyEnd(), "X-TESSALY-CATEGORY:" + QByteArray::number(NoCategory), 1);
        if (i < 0)
            return;
    }
    if (i < 0) {
        lines.setValue("CATEGORIES", escapedText(name));
        return;
    }
    const QByteArray& unfolded = lines.at(i).unfolded;
    const qsizetype colon = valueColon(unfolded);
    const QByteArray value = unfolded.mid(colon + 1);
    // Finds the comma that ends the first category. A backslash hides the character after it, so
    // "Work\, home,Trips" is split before Trips and not inside the first name.
    qsizetype comma = -1;
    for (qsizetype k = 0; k < value.size(); ++k) {
        if (value[k] == '\\') {
            ++k;
            continue;
        }
        if (value[k] == ',') {
            comma = k;
            break;
        }
    }
    // The rest keeps its leading comma, so a new name can be put straight before it; where the
    // first category is only removed, that comma is cut off as well.
    const QByteArray rest = comma < 0 ? QByteArray() : value.mid(comma);
    if (name.isEmpty()) {
        if (rest.isEmpty())
            lines.removeAll("CATEGORIES");
        else
            lines.replace(i, unfolded.left(colon + 1) + rest.mid(1));
        return;
    }
    lines.replace(i, unfolded.left(colon + 1) + escapedText(name) + rest);
}

// A changed component: DTSTAMP and LAST-MODIFIED (where it has them) take the moment of the change; SEQUENCE counts
// up when its occurrences were rescheduled (RFC 5545: its start, end, RRULE, RDATE or EXDATE changed). A missing
// SEQUENCE counts as 0, so the first such change makes it 1.
void stampChange(ComponentLines& lines, const QDateTime& stamp, bool rescheduledOccurrences) {
    const QByteArray utc = stampText(stamp, true);
    if (lines.find("DTSTAMP") >= 0)
        lines.setValue("DTSTAMP", utc);
    if (lines.find("LAST-MODIFIED") >= 0)
        lines.setValue("LAST-MODIFIED", utc);
    if (rescheduledOccurrences) {
        const int seq = lines.find("SEQUENCE");
        // A SEQUENCE that is not a number also reads as 0.
        const int before = seq >= 0 ? valueOf(lines.at(seq).unfolded).trimmed().toInt() : 0;
        lines.setValue("SEQUENCE", QByteArray::number(before + 1));
    }
}

// The parameters of a series' DTSTART that its EXDATE and RDATE values are written with: its TZID and VALUE.
QByteArray startParams(const ComponentLines& lines, int start) {
    const QByteArray params = paramsOf(lines.at(start).unfolded);
    QByteArray kept;
    // paramValue took the quotes off. A zone name with a colon or a semicolon needs them back, or
    // the line would be split inside the name when it is next read.
    if (const QByteArray tzid = paramValue(params, "TZID"); !tzid.isEmpty())
        kept += ";TZID=" + (tzid.contains(':') || tzid.contains(';') ? '"' + tzid + '"' : tzid);
    if (const QByteArray value = paramValue(params, "VALUE"); !value.isEmpty())
        kept += ";VALUE=" + value;
    return kept;
}

} // namespace

namespace {

// The name is given with its closing mark, as in "TZID:", so that longer names starting the same
// do not match. The size test keeps the comparison inside the line and asks for at least one
// character after the name.
bool startsWithName(const char* line, qsizetype size, const char* name) {
    const qsizetype n = qsizetype(std::strlen(name));
    return size > n && qstrnicmp(line, name, n) == 0;
}

// The logical line that begins at `at`, unfolded and without its line end; `end` receives where the next one begins.
QByteArray logicalLine(const QByteArray& text, qsizetype at, qsizetype* end) {
    QByteArray line;
    qsizetype pos = at;
    bool first = true;
    while (pos < text.size()) {
        // The first line is taken whatever it begins with; each further one only while it starts
        // with a space or a tab, which is then left out of the result.
        if (!first && text[pos] != ' ' && text[pos] != '\t')
            break;
        qsizetype next = text.indexOf('\n', pos);
        next = next < 0 ? text.size() : next + 1;
        line += withoutLineEnd(text.mid(first ? pos : pos + 1, next - pos - (first ? 0 : 1)));
        pos = next;
        first = false;
    }
    if (end != nullptr)
        *end = pos;
    return line;
}

} // namespace

// One pass over the lines that looks only at the lines that begin or end a component and at the few properties it
// records, so that a large file costs little more than reading it.
QList<RawComponent> rawComponents(const QByteArray& text, int depth) {
    QList<RawComponent> out;
    const char* data = text.constData();
    const qsizetype size = text.size();
    int level = 0;
    qsizetype begin = -1;
    RawComponent current;
    qsizetype at = 0;
    while (at < size) {
        qsizetype end = text.indexOf('\n', at);
        end = end < 0 ? size : end + 1;
        const char* line = data + at;
        const qsizetype length = end - at;
        if (line[0] == 'B' || line[0] == 'b') {
            if (startsWithName(line, length, "BEGIN:")) {
                // Depth 0 picks the outermost components, depth 1 those directly inside a
                // VCALENDAR. Anything nested deeper stays part of its parent's text.
                if (level == depth) {
                    begin = at;
                    // Starts from a fresh record so that the TZID or RECURRENCE-ID of the
                    // component before does not carry over. The 6 is the length of "BEGIN:".
                    current =
                        RawComponent{withoutLineEnd(text.mid(at + 6, length - 6)).trimmed().toUpper(), {}, {}, {}};
                }
                ++level;
            }
        } else if (line[0] == 'E' || line[0] == 'e') {
            if (startsWithName(line, length, "END:")) {
                level = std::max(0, level - 1);
                // A component is handed out only once its END is reached; one that the text breaks
                // off is left out.
                if (level == depth && begin >= 0) {
                    current.text = text.mid(begin, end - begin);
                    out << current;
                    begin = -1;
                }
            }
        } else if (begin >= 0 && level == depth + 1 &&
                   (line[0] == 'T' || line[0] == 't' || line[0] == 'R' || line[0] == 'r')) {
            // Only direct properties of the wanted component get this far, so a TZID property of
            // something nested in it is not recorded.
            const bool tzid = startsWithName(line, length, "TZID:") || startsWithName(line, length, "TZID;");
            const bool rid =
                startsWithName(line, length, "RECURRENCE-ID:") || startsWithName(line, length, "RECURRENCE-ID;");
            if (tzid || rid) {
                qsizetype next = end;
                const QByteArray value = valueOf(logicalLine(text, at, &next)).trimmed();
                (tzid ? current.tzid : current.recurrence) = value;
                // The value may have been folded; the scan goes on after its last continuation.
                at = next;
                continue;
            }
        }
        at = end;
    }
    return out;
}

QSet<QByteArray> namedZones(const QByteArray& text) {
    QSet<QByteArray> zones;
    // Most items name no zone (UTC, floating, dates): a look for the parameter's name costs no copy.
    bool named = false;
    // Checks behind every semicolon, in any case of letters, and stops at the first hit. The size
    // test makes sure that the five characters of "TZID=" are still inside the text.
    for (qsizetype at = text.indexOf(';'); at >= 0 && !named; at = text.indexOf(';', at + 1))
        named = text.size() - at > 5 && qstrnicmp(text.constData() + at + 1, "TZID=", 5) == 0;
    if (!named && !text.contains("\n T") && !text.contains("\n t"))
        return zones;
    QByteArray unfolded = text;
    if (unfolded.contains("\n ") || unfolded.contains("\n\t"))
        unfolded.replace("\r\n ", "").replace("\n ", "").replace("\r\n\t", "").replace("\n\t", "");
    // The search runs on the copy in capitals, but the names are cut from `unfolded`, so they keep
    // their case. This works because raising the letters does not move any position.
    const QByteArray upper = unfolded.toUpper();
    for (qsizetype at = upper.indexOf(";TZID="); at >= 0; at = upper.indexOf(";TZID=", at + 6)) {
        qsizetype begin = at + 6;
        qsizetype end = begin;
        if (begin < unfolded.size() && unfolded[begin] == '"') {
            ++begin;
            end = unfolded.indexOf('"', begin);
            // A quote that is never closed gives no name; the search goes on behind this
            // parameter.
            if (end < 0)
                continue;
        } else {
            while (end < unfolded.size() && unfolded[end] != ';' && unfolded[end] != ':' && unfolded[end] != '\n' &&
                   unfolded[end] != '\r')
                ++end;
        }
        if (end > begin)
            zones.insert(unfolded.mid(begin, end - begin));
    }
    return zones;
}

// The same content gives the same UID each time. Hashing the unfolded lines makes folds and line
// endings irrelevant, and leaving out the time stamps lets a component exported again at another
// moment keep its UID.
QString contentUid(const QByteArray& text) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const Line& line : splitLines(text)) {
        if (line.name == "DTSTAMP" || line.name == "LAST-MODIFIED" || line.name == "CREATED")
            continue;
        hash.addData(line.unfolded);
        // The separator keeps line borders in the hash: "AB" and "C" must not count the same as
        // "A" and "BC".
        hash.addData("\n");
    }
    return QStringLiteral("tessaly-") + QString::fromLatin1(hash.result().toHex());
}

namespace {

void jsonString(QByteArray& out, const QString& text) {
    out += '"';
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (uchar(c) < 0x20) {
                out += "\\u00";
                out += "0123456789abcdef"[uchar(c) >> 4];
                out += "0123456789abcdef"[uchar(c) & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

} // namespace

// Written by hand in the order of its keys, as QJsonDocument would write it: a view is made for every task an
// import brings.
QString taskView(const TaskRecord& t) {
    QByteArray out;
    out.reserve(200 + t.title.size() + t.content.size());
    // Each number leaves a comma behind it. The last key therefore has to be written through this
    // helper too, as its comma is what the closing brace replaces at the end.
    const auto number = [&out](const char* key, int value) {
        out += '"';
        out += key;
        out += "\":";
        out += QByteArray::number(value);
        out += ',';
    };
    out += '{';
    number("before", t.remindBefore);
    number("begin", t.beginSlot);
    number("class", t.classId);
    out += "\"content\":";
    jsonString(out, t.content);
    out += ",\"date\":\"";
    // An invalid date is written as an empty string, which taskOfView reads back as an invalid
    // date.
    if (t.date.isValid())
        out += t.date.toString(Qt::ISODate).toLatin1();
    out += "\",";
    number("end", t.endSlot);
    number("icon", t.icon);
    number("priority", t.priority);
    number("progress", t.progress);
    out += t.remindNeed ? "\"remind\":true," : "\"remind\":false,";
    number("sound", t.remindSound);
    out += "\"title\":";
    jsonString(out, t.title);
    out += ',';
    number("unit", t.remindBeforeUnit);
    out.back() = '}';
    return QString::fromUtf8(out);
}

// Reads what taskView wrote. Line breaks inside the title or the content are escaped there, so the
// first real one can only be the end of the JSON; a view without one is read whole. Text that does
// not parse gives an empty object and thus a record of the defaults below.
TaskRecord taskOfView(const QString& view) {
    // The view of a series' row is followed by its rule, on a line of its own.
    const QJsonObject o =
        QJsonDocument::fromJson(QStringView(view).left(view.indexOf(QLatin1Char('\n'))).toUtf8()).object();
    TaskRecord t;
    // A missing key takes the default given here: no category, slots 1 to 2, a reminder of 10
    // units before. The other keys fall back to 0, false or empty.
    t.classId = o.value(QStringLiteral("class")).toInt(NoCategory);
    t.icon = o.value(QStringLiteral("icon")).toInt();
    t.title = o.value(QStringLiteral("title")).toString();
    t.content = o.value(QStringLiteral("content")).toString();
    t.priority = o.value(QStringLiteral("priority")).toInt();
    t.progress = o.value(QStringLiteral("progress")).toInt();
    t.date = QDate::fromString(o.value(QStringLiteral("date")).toString(), Qt::ISODate);
    t.beginSlot = o.value(QStringLiteral("begin")).toInt(1);
    t.endSlot = o.value(QStringLiteral("end")).toInt(2);
    t.remindNeed = o.value(QStringLiteral("remind")).toBool();
    t.remindBefore = o.value(QStringLiteral("before")).toInt(10);
    t.remindBeforeUnit = o.value(QStringLiteral("unit")).toInt();
    t.remindSound = o.value(QStringLiteral("sound")).toInt();
    return t;
}

ChangedFields changedFields(const TaskRecord& view, const TaskRecord& row) {
    ChangedFields c;
    c.title = view.title != row.title;
    c.content = view.content != row.content;
    c.category = view.classId != row.classId;
    c.priority = view.priority != row.priority;
    c.progress = view.progress != row.progress;
    c.icon = view.icon != row.icon;
    // A new date moves both the start and the end, even when the slots stay the same.
    c.start = view.date != row.date || view.beginSlot != row.beginSlot;
    c.end = view.date != row.date || view.endSlot != row.endSlot;
    // Stays false while the row wants no reminder, so switching one off does not make
    // patchComponent touch the alarms in the text.
    c.alarm = row.remindNeed && (!view.remindNeed || view.remindBefore != row.remindBefore ||
                                 view.remindBeforeUnit != row.remindBeforeUnit);
    c.sound = view.remindSound != row.remindSound;
    return c;
}

QByteArray patchComponent(const QByteArray& component, const ItemChange& change, const QByteArray& zones,
                          const QDateTime& stamp) {
    // Each block below acts on its own flag and finds its lines afresh, as the edits before it may
    // have shifted them.
    ComponentLines lines(component);
    const bool todo = lines.kind() == "VTODO";
    const ChangedFields& c = change.changed;
    const TaskRecord& row = change.row;
    if (c.title)
        lines.setValue("SUMMARY", escapedText(row.title));
    if (c.content) {
        // Emptied content takes the property away instead of leaving it with no value.
        if (row.content.isEmpty())
            lines.removeAll("DESCRIPTION");
        else
            lines.setValue("DESCRIPTION", escapedText(row.content));
    }
    if (c.category)
        setCategory(lines, change.categoryName);
    if (c.priority) {
        // PRIORITY carries the value on the iCalendar scale for other programs, the X- property
        // the row's own number.
        lines.setValue("PRIORITY", QByteArray::number(icalPriority(row.priority)));
        lines.setValue("X-TESSALY-PRIORITY", QByteArray::number(row.priority));
    }
    if (c.progress)
        lines.setValue("PERCENT-COMPLETE", QByteArray::number(row.progress));
    if (c.icon)
        lines.setValue("X-TESSALY-ICON", QByteArray::number(row.icon));
    // A VTODO without a DTSTART does not get one; a component of another kind gets the line added.
    if (c.start && (!todo || lines.find("DTSTART") >= 0))
        setTime(lines, "DTSTART", change.start, change.allDay, zones);
    // A new start alone also needs this when the length is a DURATION. From 09:00 with PT1H, a
    // start moved to 09:30 would push the end to 10:30, although the row still ends at 10:00.
    if (c.end || (c.start && lines.find("DURATION") >= 0)) {
        // A new end is written as an end; a DURATION beside it would say otherwise.
        lines.removeAll("DURATION");
        setTime(lines, todo ? "DUE" : "DTEND", change.end, change.allDay, zones);
    }
    if (c.alarm)
        setAlarm(lines, row);
    // Comes after setAlarm so that an alarm added just now is there to take the sound.
    if (c.sound)
        setAlarmSound(lines, row.remindSound);
    if (!change.uid.isEmpty() && lines.find("UID") < 0)
        lines.setValue("UID", change.uid);
    // Comes last and counts SEQUENCE up once, even when both the start and the end moved.
    stampChange(lines, stamp, c.start || c.end);
    return lines.text();
}

// For a series whose occurrences were changed by one of the other functions here:
// withoutOccurrences, withRdates and withRule do not touch the stamps or SEQUENCE themselves.
QByteArray rescheduled(const QByteArray& component, const QDateTime& stamp) {
    ComponentLines lines(component);
    stampChange(lines, stamp, true);
    return lines.text();
}

// A UID already there is never replaced; the component then comes back as it was given.
QByteArray withUid(const QByteArray& component, const QByteArray& uid) {
    ComponentLines lines(component);
    if (uid.isEmpty() || lines.find("UID") >= 0)
        return component;
    lines.setValue("UID", uid);
    return lines.text();
}

namespace {

// The end of the occurrence rid where an RDATE period names it ("20260805T080000Z/20260805T113000Z", or a start and
// a length: "20260810T120000Z/PT45M"), in the form of its start; empty where none does.
QByteArray periodEndOf(const ComponentLines& lines, const QByteArray& rid) {
    for (int i = lines.find("RDATE"); i >= 0; i = lines.find("RDATE", 1, i + 1)) {
        if (paramValue(paramsOf(lines.at(i).unfolded), "VALUE").toUpper() != "PERIOD")
            continue;
        for (const QByteArray& period : valueOf(lines.at(i).unfolded).split(',')) {
            const qsizetype slash = period.indexOf('/');
            // The start is compared as text, so rid has to be written in the same form as in the
            // RDATE, with or without its Z.
            if (slash < 0 || period.left(slash).trimmed() != rid)
                continue;
            const QByteArray end = period.mid(slash + 1).trimmed();
            // What follows the slash is either an end, returned as it stands, or a length
            // beginning with P or +P that has to be added to the start.
            if (!end.startsWith('P') && !end.startsWith("+P"))
                return end;
            FileTime t = parseFileTime(rid);
            if (!t.valid())
                return {};
            // "20260810T120000Z/PT45M" gives "20260810T124500Z".
            t.fields = t.fields.addSecs(icaldurationtype_as_int(icaldurationtype_from_string(end.constData())));
            return formatFileTime(t);
        }
    }
    return {};
}

} // namespace

// A component without a RECURRENCE-ID is no changed instance and gives false, whatever else it
// holds.
bool changesLaterOccurrences(const QByteArray& instance) {
    const ComponentLines lines(instance);
    const int rid = lines.find("RECURRENCE-ID");
    return rid >= 0 && paramValue(paramsOf(lines.at(rid).unfolded), "RANGE").toUpper() == "THISANDFUTURE";
}

QByteArray instanceOf(const QByteArray& series, const QByteArray& rid) {
    ComponentLines lines(series);
    const bool todo = lines.kind() == "VTODO";
    // An instance that changed all later occurrences (its RECURRENCE-ID) gives its times moved by as much as the
    // occurrence is after its own.
    const int ownRid = lines.find("RECURRENCE-ID");
    const QByteArray from = ownRid >= 0 ? valueOf(lines.at(ownRid).unfolded).trimmed() : QByteArray();
    // Has to be read before the RDATE lines are removed below; the same holds for the
    // RECURRENCE-ID read above.
    const QByteArray periodEnd = periodEndOf(lines, rid);
    for (const char* name : {"RRULE", "RDATE", "EXDATE", "EXRULE", "RECURRENCE-ID"})
        lines.removeAll(name);
    const int start = lines.find("DTSTART");
    // Without a DTSTART there is nothing to measure from; the result has lost its recurrence
    // properties and gets no RECURRENCE-ID.
    if (start < 0)
        return lines.text();
    // A copy, because the line is replaced below while its old value and parameters are still
    // needed.
    const QByteArray startLine = lines.at(start).unfolded;
    const FileTime first = parseFileTime(from.isEmpty() ? valueOf(startLine) : from);
    const FileTime occurrence = parseFileTime(rid);
    // The shift in seconds. A series starting 20260803T090000 and the occurrence 20260810T090000
    // give 604800, so a DTEND of 20260803T100000 becomes 20260810T100000. If either time cannot be
    // read, nothing is shifted.
    const qint64 later = first.valid() && occurrence.valid() ? first.fields.secsTo(occurrence.fields) : 0;
    const auto moved = [later](const QByteArray& value) {
        FileTime t = parseFileTime(value);
        if (!t.valid())
            return value;
        t.fields = t.fields.addSecs(later);
        return formatFileTime(t);
    };
    // For a series the occurrence starts at rid itself. An instance that changed later ones keeps
    // its own offset: moved from 09:00 to 10:00 on the 3rd, it gives 10:00 on the 10th for the rid
    // at 09:00 that day.
    lines.setValue("DTSTART", from.isEmpty() ? rid : moved(valueOf(startLine)));
    // rid is in the form of the series' DTSTART, so it takes over that line's TZID and VALUE.
    lines.insert(start + 1, "RECURRENCE-ID" + withoutParam(paramsOf(startLine), "RANGE") + ':' + rid, 1);
    const QByteArray endName = todo ? "DUE" : "DTEND";
    if (!periodEnd.isEmpty()) {
        // The period names its own end, which a DURATION kept from the series would contradict.
        lines.removeAll("DURATION");
        const int end = lines.find(endName);
        if (end >= 0)
            lines.setValue(endName, periodEnd);
        else
            lines.insert(start + 2, endName + withoutParam(paramsOf(startLine), "VALUE") + ':' + periodEnd, 1);
    } else if (const int end = lines.find(endName); end >= 0 && later != 0) {
        // Only an explicit end has to move; a DURATION counts from the new DTSTART and stays
        // right.
        lines.setValue(endName, moved(valueOf(lines.at(end).unfolded)));
    }
    return lines.text();
}

// Adds one EXDATE line for each occurrence not yet excluded. They are compared as text and written
// with the parameters of DTSTART, so the rids have to be in the form of that line.
QByteArray withoutOccurrences(const QByteArray& series, const QList<QByteArray>& rids) {
    ComponentLines lines(series);
    const int start = lines.find("DTSTART");
    if (start < 0)
        return series;
    QSet<QByteArray> excluded;
    for (int i = lines.find("EXDATE"); i >= 0; i = lines.find("EXDATE", 1, i + 1))
        for (const QByteArray& v : valueOf(lines.at(i).unfolded).split(','))
            excluded.insert(v.trimmed());
    const QByteArray kept = startParams(lines, start);
    bool added = false;
    for (const QByteArray& rid : rids) {
        if (rid.isEmpty() || excluded.contains(rid))
            continue;
        // Also keeps a rid that occurs twice in the list from being written twice.
        excluded.insert(rid);
        lines.insert(lines.propertyEnd(), "EXDATE" + kept + ':' + rid, 1);
        added = true;
    }
    // When nothing was added the series comes back as it was given.
    return added ? lines.text() : series;
}

// Replaces the whole set of exclusions: the old lines go first, then the given ones are added. An
// empty list leaves none, and so does a series without a DTSTART.
QByteArray withExdates(const QByteArray& series, const QList<QByteArray>& rids) {
    ComponentLines lines(series);
    lines.removeAll("EXDATE");
    const QByteArray without = lines.text();
    return withoutOccurrences(without, rids);
}

QByteArray withRdates(const QByteArray& series, const QList<QByteArray>& starts) {
    ComponentLines lines(series);
    const int start = lines.find("DTSTART");
    if (start < 0)
        return series;
    const QByteArray params = startParams(lines, start);
    int at = -1;
    // Runs backwards, so each removal leaves the lines still to come in place, and `at` ends on
    // the position of the first line removed. The new dates go in there. PERIOD lines stay, since
    // they also hold ends that a list of starts could not give back.
    for (int i = lines.propertyEnd() - 1; i > 0; --i) {
        if (lines.at(i).depth != 1 || lines.at(i).name != "RDATE" ||
            paramValue(paramsOf(lines.at(i).unfolded), "VALUE").toUpper() == "PERIOD")
            continue;
        lines.remove(i);
        at = i;
    }
    if (at < 0)
        at = lines.propertyEnd();
    for (const QByteArray& value : starts)
        lines.insert(at++, "RDATE" + params + ':' + value, 1);
    return lines.text();
}

// Empty when there is no DTSTART or when it names no zone, as with UTC, floating times and dates.
QByteArray startZone(const QByteArray& component) {
    const ComponentLines lines(component);
    const int start = lines.find("DTSTART");
    return start < 0 ? QByteArray() : paramValue(paramsOf(lines.at(start).unfolded), "TZID");
}

// Makes wallInZone, which is local to this file, available to callers elsewhere.
QByteArray wallClockIn(const QDateTime& moment, const QByteArray& tzid, const QByteArray& zones) {
    return wallInZone(moment, tzid, zones);
}

QByteArray withRecurrenceId(const QByteArray& instance, const QByteArray& rid) {
    ComponentLines lines(instance);
    const int at = lines.find("RECURRENCE-ID");
    if (at < 0)
        return instance;
    const QByteArray& line = lines.at(at).unfolded;
    const QByteArray value = valueOf(line);
    if (value == rid)
        return instance;
    // Cutting the length of the value off the end leaves the name, the parameters and the colon as
    // they were.
    lines.replace(at, line.left(line.size() - value.size()) + rid);
    return lines.text();
}

// Collects the values of all EXDATE lines in the order of the text, with duplicates and without
// their parameters. An EXDATE with no value gives one empty entry, which withoutOccurrences skips.
QList<QByteArray> exdateValues(const QByteArray& series) {
    ComponentLines lines(series);
    QList<QByteArray> values;
    for (int i = lines.find("EXDATE"); i >= 0; i = lines.find("EXDATE", 1, i + 1))
        for (const QByteArray& v : valueOf(lines.at(i).unfolded).split(','))
            values << v.trimmed();
    return values;
}

QByteArray withRule(const QByteArray& series, const QByteArray& rrule) {
    ComponentLines lines(series);
    const int at = lines.find("RRULE");
    // An unchanged rule returns the given bytes, so its line is not folded anew.
    if (at >= 0 && valueOf(lines.at(at).unfolded) == rrule)
        return series;
    if (rrule.isEmpty()) {
        lines.removeAll("RRULE");
        return lines.text();
    }
    if (at >= 0)
        lines.replace(at, "RRULE:" + rrule);
    else
        lines.insert(lines.propertyEnd(), "RRULE:" + rrule, 1);
    return lines.text();
}

// With a valid day the key gets it as a suffix: "20260805T080000Z" and 6 August 2026 give
// "20260805T080000Z/2026-08-06". Without one the key is the rid alone.
QString occurrenceKey(const QString& rid, const QDate& splitDay) {
    if (!splitDay.isValid())
        return rid;
    return rid + QLatin1Char('/') + splitDay.toString(Qt::ISODate);
}

// Undoes occurrenceKey by taking what stands before the first slash; a key without a slash comes
// back whole.
QString occurrenceRid(const QString& occurrence) {
    return occurrence.section(QLatin1Char('/'), 0, 0);
}

// "Milk, eggs; tea" becomes "Milk\, eggs\; tea". A line break, LF or CRLF, becomes a backslash and
// an n, so the value stays on one content line; a CR on its own is dropped.
QByteArray escapedText(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QByteArray out;
    for (const char c : t.toUtf8()) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case ';':
            out += "\\;";
            break;
        case ',':
            out += "\\,";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The counterpart of the joining in splitLines, which gives the same unfolded line back. An empty
// line still passes through the loop once and yields just the line end.
QByteArray foldedLine(const QByteArray& line, const QByteArray& lineEnd) {
    constexpr qsizetype Width = 75;
    QByteArray out;
    qsizetype at = 0;
    bool first = true;
    while (true) {
        // The blank that opens a continuation counts towards the 75 bytes, so 74 remain for text:
        // 160 ASCII bytes are written as pieces of 75, 74 and 11.
        const qsizetype room = first ? Width : Width - 1;
        qsizetype take = std::min(room, line.size() - at);
        // A character of several bytes is never cut.
        while (at + take < line.size() && take > 1 && (uchar(line[at + take]) & 0xC0) == 0x80)
            --take;
        if (!first)
            out += ' ';
        out += line.mid(at, take) + lineEnd;
        at += take;
        first = false;
        if (at >= line.size())
            break;
    }
    return out;
}

} // namespace calendar
