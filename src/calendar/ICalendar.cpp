#include "ICalendar.h"

#include "IcsKept.h"
#include "Recurrence.h"
#include "TaskSlots.h"

#include "core/Clock.h"

#include <libical/ical.h>

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <cstring>
#include <memory>

namespace calendar {

namespace {

// libical would abort the program on some errors of its own unless told not to.
void initLibical() {
    // The static's initializer runs once, however often this is called, so both readICalendar and
    // writeICalendar can begin with it.
    static const bool done = [] {
        icalerror_set_errors_are_fatal(0);
        return true;
    }();
    (void)done;
}

// Freeing a component frees its children too, so a Component may own a root or a detached
// component, but not one that still has a parent.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

struct ParserFree {
    void operator()(icalparser* p) const { icalparser_free(p); }
};

QString fromUtf8(const char* text) {
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

// ---------------------------------------------------------------------------------------------------------------
// Reading the file's lines: libical asks for them piece by piece, as fgets gives them.

struct LineSource {
    const QByteArray* bytes = nullptr;
    qint64 pos = 0;
};

char* nextPiece(char* out, size_t size, void* d) {
    auto* source = static_cast<LineSource*>(d);
    const qint64 left = source->bytes->size() - source->pos;
    if (left <= 0 || size < 2)
        return nullptr;
    const char* begin = source->bytes->constData() + source->pos;
    const qint64 room = qint64(size) - 1;
    // libical takes each piece as a C string: a NUL byte (never part of iCalendar text) would end the line there
    // and join the rest of the file's next line to it, so what an entry holds would depend on what follows it.
    qint64 n = 0;
    qint64 written = 0;
    while (n < left && written < room) {
        const char c = begin[n++];
        if (c != '\0')
            out[written++] = c;
        if (c == '\n')
            break;
    }
    out[written] = '\0';
    source->pos += n;
    return written > 0 ? out : nextPiece(out, size, d);
}

// What the reader learns of the entries from the lines themselves, to name them in messages even when libical
// could not make a component of them.
struct EntryNames {
    QStringList summaries; // by entry number - 1
    // Count of BEGIN lines still open. Back at 0 after the last line means that the calendar was
    // closed, which readICalendar checks to detect a file cut short.
    int depth = 0;
    bool inEntry = false;

    void see(const QByteArray& line) {
        const QByteArray upper = line.trimmed().toUpper();
        if (upper.startsWith("BEGIN:")) {
            ++depth;
            // VCALENDAR is depth 1, so entries directly inside it are at depth 2; a VALARM within
            // an entry is at depth 3 and gets no number.
            if (depth == 2 && (upper == "BEGIN:VEVENT" || upper == "BEGIN:VTODO")) {
                // The empty name is added at once, so that an entry without a summary still takes
                // its number and later names don't shift.
                summaries << QString();
                inEntry = true;
            }
        } else if (upper.startsWith("END:")) {
            // Tested before the count goes down: the entry's own END arrives at depth 2, while the
            // END of a VALARM inside it arrives at depth 3 and leaves the entry open.
            if (depth == 2)
                inEntry = false;
            --depth;
        } else if (inEntry && (upper.startsWith("SUMMARY:") || upper.startsWith("SUMMARY;"))) {
            // The value starts after the first colon, past any parameters:
            // "SUMMARY;LANGUAGE=en:Lunch" gives "Lunch".
            const qsizetype colon = line.indexOf(':');
            summaries.last() = QString::fromUtf8(line.mid(colon + 1).trimmed()).replace(QStringLiteral("\\n"), " ");
        }
    }
};

QString entryName(int number, const QString& summary) {
    if (summary.isEmpty())
        return QStringLiteral("entry %1").arg(number);
    return QStringLiteral("entry %1 (\"%2\")").arg(number).arg(summary.left(60));
}

// ---------------------------------------------------------------------------------------------------------------
// Times

const char* tzidOf(icalproperty* property) {
    // Callers pass the result of a property search straight in, so null is an expected argument.
    if (property == nullptr)
        return nullptr;
    icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    return tzid != nullptr ? icalparameter_get_tzid(tzid) : nullptr;
}

// libical writes no year after 3000: a later one comes out as a day of zeros (00000000T000000) that no program
// reads. The files read and written here hold the years 1 to 3000.
constexpr int LastFileYear = 3000;
bool isFileYear(int year) {
    return year >= 1 && year <= LastFileYear;
}

// libical reads the digits of a time as they stand and checks only the year: 20269999T130000Z comes as the 99th
// day of the 99th month, which converted would land millions of years away. A time is used only when it names a
// day of the calendar and a time of that day, in the years a file can hold.
bool isRealTime(const icaltimetype& t) {
    if (!isFileYear(t.year) || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > QDate(t.year, t.month, 1).daysInMonth())
        return false;
    return icaltime_is_date(t) ||
           (t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 60);
}

// A time of the file on the local clock: zoned and UTC times are converted, floating times and dates taken as they
// are. A TZID without VTIMEZONE is looked up among the zones the system knows.
QDateTime localTime(const icaltimetype& t, icalproperty* property) {
    if (icaltime_is_null_time(t) || !isRealTime(t))
        return {};
    const QDate date(t.year, t.month, t.day);
    if (icaltime_is_date(t))
        return QDateTime(date, QTime(0, 0));
    // A leap second (:60) is the last second of its minute on our clock.
    const QTime clock(t.hour, t.minute, std::min(t.second, 59));
    const qint64 wallAsUtc = QDateTime(date, clock, Qt::UTC).toSecsSinceEpoch();
    if (icaltime_is_utc(t))
        return QDateTime::fromSecsSinceEpoch(wallAsUtc);
    if (icaltimezone* zone = const_cast<icaltimezone*>(icaltime_get_timezone(t))) {
        return QDateTime::fromSecsSinceEpoch(wallMoment(wallAsUtc, [zone](qint64 at) {
            icaltimetype utc = icaltime_from_timet_with_zone(time_t(at), 0, icaltimezone_get_utc_timezone());
            return qint64(icaltimezone_get_utc_offset_of_utc_time(zone, &utc, nullptr));
        }));
    }
    if (const char* tzid = tzidOf(property)) {
        const QTimeZone known{QByteArray(tzid)};
        if (known.isValid())
            return QDateTime::fromSecsSinceEpoch(wallMoment(wallAsUtc, [&known](qint64 at) {
                return qint64(known.offsetFromUtc(QDateTime::fromSecsSinceEpoch(at, Qt::UTC)));
            }));
    }
    return QDateTime(date, clock);
}

// A time of a property that libical leaves unresolved (EXDATE, RECURRENCE-ID), placed in the VTIMEZONE of the
// calendar that its TZID names.
icaltimetype zonedTime(icalcomponent* entry, icalproperty* property, icaltimetype t) {
    // Returned unchanged are times without a TZID, UTC times, plain dates and times that already
    // have a zone.
    const char* tzid = tzidOf(property);
    if (tzid == nullptr || icaltime_is_utc(t) || icaltime_get_timezone(t) != nullptr || icaltime_is_date(t))
        return t;
    // The VTIMEZONE components are children of the calendar, not of the entry, so the search
    // starts at the entry's parent. Setting the zone keeps the clock reading and changes only what
    // it refers to.
    icalcomponent* calendar = icalcomponent_get_parent(entry);
    if (icaltimezone* zone = calendar != nullptr ? icalcomponent_get_timezone(calendar, tzid) : nullptr)
        icaltime_set_timezone(&t, zone);
    return t;
}

// Rounding up is for ends, so that a begun minute is still covered: 23:59:30 gives 1440 instead of
// 1439.
int minutesOf(const QTime& t, bool roundUp) {
    int minutes = t.hour() * 60 + t.minute();
    if (roundUp && (t.second() > 0 || t.msec() > 0))
        ++minutes;
    return minutes;
}

// ---------------------------------------------------------------------------------------------------------------
// Properties

QString xValue(icalcomponent* c, const char* name) {
    // Takes the first property of that name, in upper or lower case. Without one the result is an
    // empty string, which xNumber then reports as no number.
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY)) {
        if (qstricmp(icalproperty_get_x_name(p), name) == 0)
            return fromUtf8(icalproperty_get_x(p));
    }
    return {};
}

void addX(icalcomponent* c, const char* name, const QString& value) {
    icalproperty* p = icalproperty_new_x(value.toUtf8().constData());
    icalproperty_set_x_name(p, name);
    // From here on the component owns the property, so it is not freed here.
    icalcomponent_add_property(c, p);
}

// Tells a missing or non-numeric value (nullopt) from one out of range, which is moved to the
// nearest limit: with 0 to 15, "20" gives 15 and "abc" gives nothing.
std::optional<int> xNumber(icalcomponent* c, const char* name, int low, int high) {
    bool ok = false;
    const int n = xValue(c, name).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return std::clamp(n, low, high);
}

QString firstCategory(icalcomponent* c) {
    icalproperty* p = icalcomponent_get_first_property(c, ICAL_CATEGORIES_PROPERTY);
    if (p == nullptr)
        return {};
    // A task has one category, so the text before the first comma is kept: "Work, Home" gives
    // "Work".
    return fromUtf8(icalproperty_get_categories(p)).section(QLatin1Char(','), 0, 0).trimmed();
}

// The kind an item is kept as: a to-do stays a to-do, anything else is an event.
QString componentKind(icalcomponent* c) {
    return icalcomponent_isa(c) == ICAL_VTODO_COMPONENT ? QStringLiteral("VTODO") : QStringLiteral("VEVENT");
}

// libical notes what it could not parse as X-LIC-ERROR properties on the component itself.
// readEntries uses them to say why an entry's times are unusable.
QString lintErrors(icalcomponent* c) {
    QStringList errors;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY))
        errors << fromUtf8(icalproperty_get_xlicerror(p));
    return errors.join(QStringLiteral("; "));
}

// ---------------------------------------------------------------------------------------------------------------
// An entry's fields, the same for each task it brings.

struct Alarm {
    bool present = false;
    bool absolute = false;
    QDateTime moment;      // absolute trigger, or the moment the file kept beside a relative one
    qint64 beforeSecs = 0; // relative trigger: how long before the start (or the end)
    bool fromEnd = false;  // relative to the end (RELATED=END)
    std::optional<int> sound;
};

struct EntryFields {
    QString title;
    QString content;
    QString category;
    // The entry says outright that it has no category, as opposed to merely naming none.
    bool noCategory = false;
    int priority = 0;
    int progress = 0;
    std::optional<int> icon;
    Alarm alarm;
};

Alarm readAlarm(icalcomponent* entry) {
    Alarm alarm;
    icalcomponent* valarm = icalcomponent_get_first_component(entry, ICAL_VALARM_COMPONENT);
    if (valarm == nullptr)
        return alarm;
    icalproperty* trigger = icalcomponent_get_first_property(valarm, ICAL_TRIGGER_PROPERTY);
    if (trigger == nullptr)
        return alarm;
    const icaltriggertype t = icalproperty_get_trigger(trigger);
    alarm.present = true;
    if (!icaltime_is_null_time(t.time)) {
        alarm.absolute = true;
        alarm.moment = localTime(t.time, trigger);
    } else {
        alarm.beforeSecs = -qint64(icaldurationtype_as_int(t.duration));
        if (icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER))
            alarm.fromEnd = icalparameter_get_related(related) == ICAL_RELATED_END;
    }
    const QString kept = xValue(valarm, "X-TESSALY-REMIND-TIME");
    if (!kept.isEmpty())
        alarm.moment = QDateTime::fromString(kept, Qt::ISODate);
    alarm.sound = xNumber(valarm, "X-TESSALY-SOUND", 0, 15);
    return alarm;
}

// A title is visible text in lines: every line break, a lone CR too, is stored as CR LF, the break the task editor
// writes, and other control characters (which libical does not write back as they came) are left out.
QString titleText(QString title) {
    title.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    title.removeIf([](QChar c) {
        return (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t')) || c.unicode() == 0x7F;
    });
    return title.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

EntryFields readFields(icalcomponent* entry) {
    EntryFields f;
    f.title = titleText(fromUtf8(icalcomponent_get_summary(entry)));
    f.content = fromUtf8(icalcomponent_get_description(entry));
    f.category = firstCategory(entry);
    f.noCategory = f.category.isEmpty() && xNumber(entry, "X-TESSALY-CATEGORY", NoCategory, NoCategory).has_value();
    if (const std::optional<int> exact = xNumber(entry, "X-TESSALY-PRIORITY", 0, 100))
        f.priority = *exact;
    else if (icalproperty* p = icalcomponent_get_first_property(entry, ICAL_PRIORITY_PROPERTY))
        f.priority = priorityPercent(icalproperty_get_priority(p));
    if (icalproperty* p = icalcomponent_get_first_property(entry, ICAL_PERCENTCOMPLETE_PROPERTY))
        f.progress = std::clamp(icalproperty_get_percentcomplete(p), 0, 100);
    else if (icalcomponent_get_status(entry) == ICAL_STATUS_COMPLETED)
        f.progress = 100;
    f.icon = xNumber(entry, "X-TESSALY-ICON", 0, TaskIconCount - 1);
    f.alarm = readAlarm(entry);
    return f;
}

// How long before the start a reminder fires, in the largest unit that keeps it whole, 1..1000 of that unit.
void setBefore(TaskRecord& task, qint64 beforeSecs) {
    // Rounds up to whole minutes and to at least one, so a trigger at or after the start becomes
    // one minute before. 7200 seconds are 120 minutes, thus 2 hours; 5400 are 90 minutes, no whole
    // hour, and stay minutes. The units are tried from days downwards, or 2 days would come out as
    // 48 hours.
    const qint64 minutes = std::max<qint64>(1, (beforeSecs + 59) / 60);
    if (minutes % 1440 == 0 && minutes / 1440 <= 1000) {
        task.remindBefore = int(minutes / 1440);
        task.remindBeforeUnit = RemindDays;
    } else if (minutes % 60 == 0 && minutes / 60 <= 1000) {
        task.remindBefore = int(minutes / 60);
        task.remindBeforeUnit = RemindHours;
    } else if (minutes <= 1000) {
        task.remindBefore = int(minutes);
        task.remindBeforeUnit = RemindMinutes;
    } else {
        // Above 1000 minutes and not a whole number of hours: rounded up to days. 1501 minutes
        // give (1501 + 1439) / 1440 = 2 days.
        task.remindBefore = int(std::min<qint64>(1000, (minutes + 1439) / 1440));
        task.remindBeforeUnit = RemindDays;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Making tasks of an entry

// A stretch of time on the local clock, its end excluded.
struct Span {
    QDateTime start;
    QDateTime end;
};

// What the occurrences of one entry have brought so far.
struct EntryState {
    EntryFields fields;
    QString uid;
    QString olderUid; // the UID older versions kept its tasks under
    QString name;     // how messages name the entry
    bool allDay = false;
    // The occurrences not written yet: overlapping ones (an event longer than its repetition) join into one
    // stretch, so that they bring each day once, not one copy of each day per occurrence.
    std::optional<Span> pending;
    QDateTime pendingStart;       // the first joined occurrence's own start, for its alarm
    QDateTime pendingEnd;         // and its own end
    QString pendingRid;           // and its RECURRENCE-ID value; empty for a plain entry
    bool pendingMultiDay = false; // one of the joined occurrences touches more than one day
    bool pendingKeyed = false;
    QSet<QString> keys; // the identities its tasks took
    int repeated = 0;   // tasks left out because an earlier entry's task has their identity
    int added = 0;
    bool clippedToRange = false;
    bool cutShort = false;
    bool split = false;
};

class EntryReader {
public:
    explicit EntryReader(IcsReading& reading) : reading_(reading) {}

    // One occurrence (or the one time of a plain entry) from start to end. With a window only its part inside the
    // window is taken. keyed: every task's identity carries its day and begin, as an entry that brings several tasks
    // needs. False when no part of it lies in the window.
    bool addOccurrence(EntryState& state, const QDateTime& start, QDateTime end, bool keyed,
                       const std::optional<Span>& window, const QString& rid) {
        if (end < start)
            end = start;
        Span part{start, end};
        if (window) {
            const bool inside =
                start < window->end && (end > window->start || (end == start && start >= window->start));
            if (!inside)
                return false;
            part.start = std::max(start, window->start);
            part.end = std::max(part.start, std::min(end, window->end));
            if (part.start != start || part.end != end)
                state.clippedToRange = true;
        }
        // An occurrence cut to the range still keys its pieces by day when it touches several days; one not cut
        // does so by its own pieces.
        const bool multiDay = (part.start != start || part.end != end) && touchesSeveralDays(start, end, state.allDay);
        if (state.pending && part.start < state.pending->end) {
            state.pending->end = std::max(state.pending->end, part.end);
            state.pendingKeyed = state.pendingKeyed || keyed;
            state.pendingMultiDay = true;
            return true;
        }
        flush(state, window);
        state.pending = part;
        state.pendingStart = start;
        state.pendingEnd = end;
        state.pendingRid = rid;
        state.pendingMultiDay = multiDay;
        state.pendingKeyed = keyed;
        return true;
    }

    // Writes the stretch of joined occurrences as one task per day it touches.
    void flush(EntryState& state, const std::optional<Span>& window) {
        if (!state.pending)
            return;
        const Span part = *state.pending;
        state.pending.reset();
        const int maxDays =
            window ? std::max<int>(MaxDaysPerEvent, int(window->start.daysTo(window->end))) : MaxDaysPerEvent;
        QList<TaskRecord> pieces = state.allDay ? allDayPieces(part.start, part.end, maxDays, state)
                                                : timedPieces(part.start, part.end, maxDays, state);
        bool keyed = state.pendingKeyed;
        if (pieces.size() > 1) {
            state.split = true;
            keyed = true;
        }
        // The alarm belongs to the occurrence's start; a stretch clipped at its start has none.
        bool first = part.start == state.pendingStart;
        for (TaskRecord& piece : pieces) {
            applyFields(piece, state.fields, first ? &state.pendingStart : nullptr, state.pendingEnd);
            const QDateTime ownStart = first ? state.pendingStart : QDateTime();
            first = false;
            const QString occurrence =
                occurrenceKey(state.pendingRid, state.pendingMultiDay || pieces.size() > 1 ? piece.date : QDate());
            const QString key = state.uid + QLatin1Char('\n') + occurrence;
            if (state.keys.contains(key))
                continue; // the entry brought this task already
            if (keys_.contains(key)) {
                ++state.repeated;
                continue;
            }
            keys_.insert(key);
            state.keys.insert(key);
            IcsTask task;
            task.uid = state.uid;
            task.occurrence = occurrence;
            task.legacyKey = keyed ? state.olderUid + QLatin1Char('#') + pieceStamp(piece) : state.olderUid;
            task.categoryName = state.fields.category;
            task.noCategory = state.fields.noCategory;
            task.task = piece;
            task.hasIcon = state.fields.icon.has_value();
            task.hasSound = state.fields.alarm.sound.has_value();
            task.entry = state.name;
            task.start = ownStart;
            reading_.tasks << task;
            ++state.added;
        }
    }

    // Writes what is left of the entry and counts what its occurrences did, once for the entry however many
    // occurrences it had.
    void finishEntry(EntryState& state, const std::optional<Span>& window) {
        flush(state, window);
        if (state.split)
            ++reading_.split;
        if (state.cutShort)
            ++reading_.clipped;
        if (state.clippedToRange)
            ++reading_.clippedToRange;
        if (state.repeated == 0)
            return;
        const QString reason =
            state.added == 0 ? QStringLiteral("it repeats the UID of an earlier entry")
                             : QStringLiteral("%1 of its tasks repeat the UID of an earlier entry").arg(state.repeated);
        reading_.skipped << IcsSkip{state.name, reason};
    }

private:
    static bool touchesSeveralDays(const QDateTime& start, const QDateTime& end, bool allDay) {
        if (allDay)
            return start.date().daysTo(end.date()) > 1;
        QDate last = end.date();
        if (end.time() == QTime(0, 0) && last > start.date())
            last = last.addDays(-1);
        return last > start.date();
    }

    // The date alone for an all-day task, otherwise with the time of its begin slot: 570 minutes
    // give "T0930". As the slot is rounded down, 09:30 and 09:40 share a stamp.
    static QString pieceStamp(const TaskRecord& t) {
        if (t.isHeaderItem())
            return t.date.toString(QStringLiteral("yyyyMMdd"));
        const int minutes = SlotToMinutes(t.beginSlot);
        return t.date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("T%1%2")
                                                                 .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                                                 .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }

    static QList<TaskRecord> allDayPieces(const QDateTime& start, const QDateTime& end, int maxDays,
                                          EntryState& state) {
        const QDate first = start.date();
        const qint64 days = std::max<qint64>(1, first.daysTo(end.date()));
        QList<TaskRecord> pieces;
        for (qint64 d = 0; d < days; ++d) {
            if (d == maxDays) {
                state.cutShort = true;
                break;
            }
            TaskRecord t;
            t.classId = HeaderItem;
            t.date = first.addDays(d);
            t.beginSlot = FirstSlot;
            t.endSlot = LastSlot;
            pieces << t;
        }
        return pieces;
    }

    // One task per day the time touches, rounded outward to quarter hours; a time that ends where it begins takes
    // one quarter hour.
    static QList<TaskRecord> timedPieces(const QDateTime& start, const QDateTime& end, int maxDays, EntryState& state) {
        const QDate firstDay = start.date();
        // A time that ends at midnight does not touch the next day.
        QDate lastDay = end.date();
        if (end.time() == QTime(0, 0) && lastDay > firstDay)
            lastDay = lastDay.addDays(-1);
        QList<TaskRecord> pieces;
        for (QDate day = firstDay; day <= lastDay; day = day.addDays(1)) {
            if (pieces.size() == maxDays) {
                state.cutShort = true;
                break;
            }
            const int beginMinutes = day == firstDay ? minutesOf(start.time(), false) : 0;
            const int endMinutes = day == end.date() ? minutesOf(end.time(), true) : 24 * 60;
            TaskRecord t;
            t.date = day;
            t.beginSlot = beginMinutes / SlotMinutes + 1;
            t.endSlot = (endMinutes + SlotMinutes - 1) / SlotMinutes + 1;
            if (t.endSlot <= t.beginSlot)
                t.endSlot = t.beginSlot + 1;
            pieces << t;
        }
        return pieces;
    }

    // The entry's fields on one task; the alarm goes with the first task of an occurrence only.
    void applyFields(TaskRecord& t, const EntryFields& f, const QDateTime* occurrenceStart,
                     const QDateTime& occurrenceEnd) {
        t.title = f.title;
        t.content = f.content;
        t.priority = f.priority;
        t.progress = f.progress;
        t.icon = f.icon.value_or(0);
        t.remindSound = f.alarm.sound.value_or(0);
        if (occurrenceStart == nullptr || !f.alarm.present)
            return;
        QDateTime moment;
        if (f.alarm.absolute) {
            moment = f.alarm.moment;
            setBefore(t, moment.secsTo(*occurrenceStart));
        } else {
            // The alarm rings at its own moment, from the occurrence's exact start (or end), not from the start
            // rounded to the quarter hour.
            const QDateTime& from = f.alarm.fromEnd ? occurrenceEnd : *occurrenceStart;
            setBefore(t, f.alarm.fromEnd ? occurrenceStart->secsTo(occurrenceEnd) + f.alarm.beforeSecs
                                         : f.alarm.beforeSecs);
            moment = f.alarm.moment.isValid() ? f.alarm.moment : from.addSecs(-f.alarm.beforeSecs);
        }
        if (!moment.isValid())
            return;
        t.remindTime = moment;
        t.remindNeed = moment > core::now();
        if (!t.remindNeed)
            ++reading_.pastAlarms;
    }

    IcsReading& reading_;
    QSet<QString> keys_; // the identities of every task the file brought so far
};

struct Times {
    QDateTime start;
    // Exclusive: an all-day entry that ends on the 5th has the 4th as its last day.
    QDateTime end;
    bool allDay = false;
};

// Why an entry's times cannot be used: one of them names no real day or time (the 99th month, the 31st of April,
// 25 o'clock). Empty when they can.
QString impossibleTime(icalcomponent* c) {
    struct Named {
        icalproperty_kind kind;
        icaltimetype (*time)(const icalproperty*);
        const char* what;
    };
    for (const Named& n :
         {Named{ICAL_DTSTART_PROPERTY, icalproperty_get_dtstart, "start (DTSTART)"},
          Named{ICAL_DTEND_PROPERTY, icalproperty_get_dtend, "end (DTEND)"},
          Named{ICAL_DUE_PROPERTY, icalproperty_get_due, "due time (DUE)"},
          Named{ICAL_RECURRENCEID_PROPERTY, icalproperty_get_recurrenceid, "occurrence (RECURRENCE-ID)"}}) {
        icalproperty* p = icalcomponent_get_first_property(c, n.kind);
        if (p == nullptr)
            continue;
        const icaltimetype t = n.time(p);
        if (icaltime_is_null_time(t) || isRealTime(t))
            continue;
        const QString what = QString::fromLatin1(n.what);
        const QString value = fromUtf8(icalproperty_get_value_as_string(p));
        if (!isFileYear(t.year))
            return QStringLiteral("its %1 %2 lies outside the years 1 to %3").arg(what, value).arg(LastFileYear);
        return QStringLiteral("its %1 %2 is not a real date and time").arg(what, value);
    }
    return {};
}

// Start and end of an entry: DTSTART with DTEND, DUE or DURATION. A VTODO with a due time alone ends there and
// begins a quarter hour before; an all-day event without an end takes its day.
std::optional<Times> entryTimes(icalcomponent* c) {
    const bool todo = icalcomponent_isa(c) == ICAL_VTODO_COMPONENT;
    icalproperty* startProperty = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
    icalproperty* endProperty = icalcomponent_get_first_property(c, todo ? ICAL_DUE_PROPERTY : ICAL_DTEND_PROPERTY);
    const icaltimetype startTime = icalcomponent_get_dtstart(c);
    // Without an end property libical derives the end from DTSTART and DURATION.
    const icaltimetype endTime = todo ? icalcomponent_get_due(c) : icalcomponent_get_dtend(c);
    Times times;
    times.start = localTime(startTime, startProperty);
    // An end derived from DURATION has no property of its own, so the TZID of DTSTART applies to
    // it.
    times.end = localTime(endTime, endProperty != nullptr ? endProperty : startProperty);
    if (!times.start.isValid()) {
        // An event cannot do without a start; a VTODO can, as long as its due time is usable.
        // readEntries turns the empty result into a skipped entry.
        if (!todo || !times.end.isValid())
            return std::nullopt;
        times.allDay = icaltime_is_date(endTime);
        // Due at 14:00 becomes 13:45 to 14:00. A due date without a time takes that whole day,
        // hence the end one day later.
        times.start = times.allDay ? times.end : times.end.addSecs(-SlotMinutes * 60);
        if (times.allDay)
            times.end = times.end.addDays(1);
        return times;
    }
    times.allDay = icaltime_is_date(startTime);
    // A missing or earlier end becomes one day for an all-day entry and zero length for a timed
    // one, which timedPieces widens to one slot.
    if (!times.end.isValid() || times.end < times.start)
        times.end = times.allDay ? times.start.addDays(1) : times.start;
    return times;
}

// Without a UID, the entry's own lines identify it (less those every copy changes), so that reading the file again
// finds it again.
QString entryUid(icalcomponent* c, const QByteArray& raw) {
    const QString uid = fromUtf8(icalcomponent_get_uid(c)).trimmed();
    if (!uid.isEmpty())
        return uid;
    if (!raw.isEmpty())
        return contentUid(raw);
    char* text = icalcomponent_as_ical_string_r(c);
    const QString made = contentUid(QByteArray(text));
    icalmemory_free_buffer(text);
    return made;
}

// The identity older versions gave an entry without UID (its start and summary), to find what they imported.
QString olderUid(icalcomponent* c) {
    const QString uid = fromUtf8(icalcomponent_get_uid(c)).trimmed();
    if (!uid.isEmpty())
        return uid;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(icaltime_as_ical_string(icalcomponent_get_dtstart(c)));
    hash.addData(QByteArrayView(icalcomponent_get_summary(c) != nullptr ? icalcomponent_get_summary(c) : ""));
    return QStringLiteral("tessaly-") + QString::fromLatin1(hash.result().toHex());
}

// Occurrences, EXDATE and RECURRENCE-ID are compared as these strings. That works only if each was
// first brought to the local clock by localTime.
QString stampOf(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyyMMddTHHmmss"));
}

// An iterator over a rule's occurrences, begun near `from` when stepping there from the first occurrence would take
// long: a rule that repeats every day from the year 622 needs half a million steps to reach this century. libical
// can begin a rule without COUNT at a later moment; the jump is taken only where the steps would be many, so that
// ordinary rules are stepped through from their start as always.
icalrecur_iterator* startedNear(const icalrecurrencetype& rule, const icaltimetype& dtstart, const QDateTime& first,
                                const QDateTime& from) {
    icalrecur_iterator* it = icalrecur_iterator_new(rule, dtstart);
    if (it == nullptr || rule.count != 0 || !from.isValid() || from <= first)
        return it;
    static constexpr qint64 SecondsPerStep[] = {1, 60, 3600, 86400, 7 * 86400, 28 * 86400, 365 * 86400};
    const int frequency = int(rule.freq);
    if (frequency < 0 || frequency >= int(std::size(SecondsPerStep)))
        return it;
    constexpr qint64 ManySteps = 50000;
    const qint64 steps = first.secsTo(from) / (SecondsPerStep[frequency] * std::max<qint64>(1, rule.interval));
    if (steps < ManySteps)
        return it;
    // Two days before the moment, so that no difference between the local clock and the start's own zone can
    // skip an occurrence that reaches into the range.
    const QDateTime early = from.addDays(-2);
    const QDateTime fields = icaltime_is_utc(dtstart) ? early.toUTC() : early;
    icaltimetype at = dtstart;
    at.year = fields.date().year();
    at.month = fields.date().month();
    at.day = fields.date().day();
    if (!icaltime_is_date(dtstart)) {
        at.hour = fields.time().hour();
        at.minute = fields.time().minute();
        at.second = fields.time().second();
    }
    if (icalrecur_iterator_set_start(it, at) == 1)
        return it;
    icalrecur_iterator_free(it);
    return icalrecur_iterator_new(rule, dtstart);
}

// The RECURRENCE-ID value of an occurrence RDATE names, in the form of the series' DTSTART as RFC 5545 asks: a
// time of another zone than the start's is written in the start's zone (or UTC).
QString ridOf(icaltimetype at, const icaltimetype& dtstart, icalproperty* property) {
    const icaltimezone* own = icaltime_get_timezone(at);
    // A TZID the file defines no VTIMEZONE for is one of the zones libical carries, or left as it stands.
    if (own == nullptr && !icaltime_is_utc(at) && tzidOf(property) != nullptr) {
        own = icaltimezone_get_builtin_timezone(tzidOf(property));
        if (own != nullptr)
            at = icaltime_set_timezone(&at, const_cast<icaltimezone*>(own));
    }
    const icaltimezone* start =
        icaltime_is_utc(dtstart) ? icaltimezone_get_utc_timezone() : icaltime_get_timezone(dtstart);
    if (!icaltime_is_date(at) && !icaltime_is_date(dtstart) && own != nullptr && start != nullptr && own != start)
        at = icaltime_convert_to_zone(at, const_cast<icaltimezone*>(start));
    return QString::fromLatin1(icaltime_as_ical_string(at));
}

// An instance of a series that changes its occurrence and every later one (RECURRENCE-ID;RANGE=THISANDFUTURE): the
// later occurrences move as it moved its own, take its length and its fields.
struct FutureChange {
    QDateTime from;    // the occurrence it replaces, on the local clock
    qint64 shift = 0;  // how far it moved it
    qint64 length = 0; // its length
    EntryFields fields;
};

// The change that applies to an occurrence of the series: the last that begins before it.
const FutureChange* changeOf(const QList<FutureChange>& changes, const QDateTime& occurrence) {
    const FutureChange* found = nullptr;
    for (const FutureChange& c : changes)
        if (c.from < occurrence)
            found = &c;
    return found;
}

// A recurring entry: its occurrences that touch the range, less those EXDATE removes and those a RECURRENCE-ID
// entry of its own replaces, each clipped to the range, and changed by the instances that change all later ones.
void readOccurrences(EntryReader& reader, IcsReading& reading, icalcomponent* c, const Times& times, const Span& window,
                     const QSet<QString>& replaced, const QList<FutureChange>& changes, EntryState& state) {
    const QString& uid = state.uid;
    ++reading.recurring;
    icalproperty* startProperty = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
    const icaltimetype dtstart = icalcomponent_get_dtstart(c);
    const qint64 length = times.start.secsTo(times.end);
    const EntryFields seriesFields = state.fields;
    const FutureChange* current = nullptr;
    // Occurrences of other fields are tasks of their own: what is joined so far is written first.
    const auto changedBy = [&](const QDateTime& occurrence) {
        const FutureChange* change = changeOf(changes, occurrence);
        if (change != current) {
            reader.flush(state, window);
            state.fields = change != nullptr ? change->fields : seriesFields;
            current = change;
        }
        return change;
    };

    QSet<QString> excluded;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY)) {
        const icaltimetype ex = zonedTime(c, p, icalproperty_get_exdate(p));
        const QDateTime at = localTime(ex, tzidOf(p) != nullptr ? p : startProperty);
        excluded.insert(icaltime_is_date(ex) ? at.date().toString(Qt::ISODate) : stampOf(at));
    }

    constexpr int MaxSteps = 500000;
    int steps = 0;
    int count = 0;
    for (icalproperty* rule = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); rule != nullptr;
         rule = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
        icalrecur_iterator* it = startedNear(recurrence, dtstart, times.start, window.start.addSecs(-length));
        if (it == nullptr)
            continue;
        for (icaltimetype next = icalrecur_iterator_next(it); !icaltime_is_null_time(next);
             next = icalrecur_iterator_next(it)) {
            if (++steps > MaxSteps || count == MaxOccurrences) {
                state.cutShort = true;
                break;
            }
            const QDateTime original = localTime(next, startProperty);
            if (!original.isValid() || original >= window.end)
                break;
            if (excluded.contains(stampOf(original)) || excluded.contains(original.date().toString(Qt::ISODate)) ||
                replaced.contains(uid + QLatin1Char('#') + stampOf(original)))
                continue;
            const FutureChange* change = changedBy(original);
            const QDateTime start = change != nullptr ? original.addSecs(change->shift) : original;
            const QDateTime end = start.addSecs(change != nullptr ? change->length : length);
            if (end <= window.start && start < window.start)
                continue;
            if (reader.addOccurrence(state, start, end, true, window,
                                     QString::fromLatin1(icaltime_as_ical_string(next))))
                ++count;
            // Once the stretch reaches the range's end, later occurrences, which begin later, lie inside it.
            if (state.pending && state.pending->end >= window.end)
                break;
        }
        icalrecur_iterator_free(it);
        // Each rule's occurrences come in order of their start; another rule starts again from the first.
        reader.flush(state, window);
    }
    // Occurrences named one by one (RDATE), and the start itself when no rule brings it; a date that a rule brought
    // already is not brought again.
    // A PERIOD names its occurrence's end (or length) too; a DATE-TIME or DATE takes the series' length.
    struct Named {
        QDateTime start;
        qint64 length = 0;
        QString rid;
    };
    QList<Named> named;
    if (icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY) == nullptr)
        named << Named{times.start, length, QString::fromLatin1(icaltime_as_ical_string(dtstart))};
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype d = icalproperty_get_rdate(p);
        icalproperty* zoneOf = tzidOf(p) != nullptr ? p : startProperty;
        if (!icaltime_is_null_time(d.time)) {
            if (!isRealTime(d.time))
                continue;
            const icaltimetype at = zonedTime(c, p, d.time);
            named << Named{localTime(at, zoneOf), length, ridOf(at, dtstart, p)};
            continue;
        }
        const icalperiodtype period = d.period;
        if (icaltime_is_null_time(period.start) || !isRealTime(period.start))
            continue;
        const icaltimetype at = zonedTime(c, p, period.start);
        const QDateTime start = localTime(at, zoneOf);
        QDateTime end;
        if (!icaltime_is_null_time(period.end))
            end = localTime(zonedTime(c, p, period.end), zoneOf);
        else
            end = start.addSecs(qint64(icaldurationtype_as_int(period.duration)));
        named << Named{start, end.isValid() && end >= start ? start.secsTo(end) : 0, ridOf(at, dtstart, p)};
    }
    std::sort(named.begin(), named.end(), [](const Named& a, const Named& b) { return a.start < b.start; });
    for (const Named& n : named) {
        if (!n.start.isValid() || count == MaxOccurrences)
            continue;
        if (excluded.contains(stampOf(n.start)) || excluded.contains(n.start.date().toString(Qt::ISODate)) ||
            replaced.contains(uid + QLatin1Char('#') + stampOf(n.start)))
            continue;
        const FutureChange* change = changedBy(n.start);
        const QDateTime start = change != nullptr ? n.start.addSecs(change->shift) : n.start;
        // A change of all later occurrences gives them its length; a period keeps its own.
        const QDateTime end = start.addSecs(change != nullptr && n.length == length ? change->length : n.length);
        if (reader.addOccurrence(state, start, end, true, window, n.rid))
            ++count;
    }
    reader.flush(state, window);
    state.fields = seriesFields;
    reading.occurrences += count;
}

struct Entry {
    icalcomponent* component;
    QString name;
    QByteArray raw;     // its lines as they stood in the file
    QString recurrence; // its RECURRENCE-ID value: an overridden instance of a series
    QString uid;
};

// The occurrences that entries of their own replace (RECURRENCE-ID), as uid#start.
QSet<QString> replacedOccurrences(const QList<Entry>& entries) {
    QSet<QString> replaced;
    for (const Entry& e : entries) {
        icalproperty* p = icalcomponent_get_first_property(e.component, ICAL_RECURRENCEID_PROPERTY);
        if (p == nullptr)
            continue;
        const QDateTime at = localTime(zonedTime(e.component, p, icalproperty_get_recurrenceid(p)), p);
        replaced.insert(e.uid + QLatin1Char('#') + stampOf(at));
    }
    return replaced;
}

// The instances that change their occurrence and all later ones (RANGE=THISANDFUTURE), per UID in order.
QHash<QString, QList<FutureChange>> futureChanges(const QList<Entry>& entries) {
    QHash<QString, QList<FutureChange>> changes;
    for (const Entry& e : entries) {
        icalproperty* p = icalcomponent_get_first_property(e.component, ICAL_RECURRENCEID_PROPERTY);
        icalparameter* range = p != nullptr ? icalproperty_get_first_parameter(p, ICAL_RANGE_PARAMETER) : nullptr;
        if (range == nullptr || icalparameter_get_range(range) != ICAL_RANGE_THISANDFUTURE)
            continue;
        const QDateTime from = localTime(zonedTime(e.component, p, icalproperty_get_recurrenceid(p)), p);
        const std::optional<Times> times = entryTimes(e.component);
        if (!from.isValid() || !times)
            continue;
        changes[e.uid] << FutureChange{from, from.secsTo(times->start), times->start.secsTo(times->end),
                                       readFields(e.component)};
    }
    for (QList<FutureChange>& list : changes)
        std::sort(list.begin(), list.end(),
                  [](const FutureChange& a, const FutureChange& b) { return a.from < b.from; });
    return changes;
}

int countOf(icalcomponent* c, icalproperty_kind kind) {
    return icalcomponent_count_properties(c, kind);
}

QString plural(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

// What an entry holds beyond what a row shows, in the words of the summary.
QStringList extrasOf(icalcomponent* c) {
    QStringList parts;
    if (icalproperty* location = icalcomponent_get_first_property(c, ICAL_LOCATION_PROPERTY);
        location != nullptr && !fromUtf8(icalproperty_get_location(location)).trimmed().isEmpty())
        parts << QStringLiteral("location");
    int categories = 0;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_CATEGORIES_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(c, ICAL_CATEGORIES_PROPERTY))
        categories += int(fromUtf8(icalproperty_get_categories(p)).split(QLatin1Char(',')).size());
    if (categories > 1)
        parts << plural(categories - 1, "more category", "more categories");
    if (const int n = countOf(c, ICAL_ATTENDEE_PROPERTY); n > 0)
        parts << plural(n, "attendee", "attendees");
    if (countOf(c, ICAL_URL_PROPERTY) > 0)
        parts << QStringLiteral("link");
    if (const int n = countOf(c, ICAL_ATTACH_PROPERTY); n > 0)
        parts << plural(n, "attachment", "attachments");
    if (const int n = icalcomponent_count_components(c, ICAL_VALARM_COMPONENT); n > 1)
        parts << plural(n - 1, "more alarm", "more alarms");
    return parts;
}

// What the rows of an entry cannot show, in the words of the summary; the kept item holds all of it.
QStringList notHeld(icalcomponent* c, const Times& times, const EntryFields& fields, const QStringList& extras) {
    QStringList parts;
    const auto offGrid = [](const QDateTime& t) {
        return t.time().minute() % SlotMinutes != 0 || t.time().second() != 0;
    };
    // A to-do with a due time alone has no start of its own to round.
    const bool ownStart = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY) != nullptr;
    if (!times.allDay && ownStart && offGrid(times.start))
        parts << QStringLiteral("start rounded to the quarter hour");
    if (!times.allDay && times.end > times.start && offGrid(times.end))
        parts << QStringLiteral("end rounded to the quarter hour");
    QString summary = fromUtf8(icalcomponent_get_summary(c));
    summary.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (fields.title != summary.replace(QLatin1Char('\n'), QStringLiteral("\r\n")))
        parts << QStringLiteral("control characters left out of the title");
    for (const QString& extra : extras)
        parts << extra + QStringLiteral(" not shown");
    return parts;
}

// The items the tasks came from: each UID's series (or plain entry) first, then its overridden instances, with the
// VTIMEZONEs their lines name.
void keepItems(IcsReading& reading, const QList<Entry>& entries, const QHash<QByteArray, QByteArray>& zones) {
    QSet<QString> brought;
    for (const IcsTask& t : reading.tasks)
        brought.insert(t.uid);
    QHash<QString, int> index;
    QHash<QString, QByteArrayList> instances;
    for (const Entry& e : entries) {
        if (!brought.contains(e.uid))
            continue;
        if (!e.recurrence.isEmpty()) {
            instances[e.uid] << e.raw;
            continue;
        }
        if (index.contains(e.uid))
            continue; // a second entry of the same UID was refused
        index.insert(e.uid, int(reading.items.size()));
        IcsItem item;
        item.uid = e.uid;
        item.kind = componentKind(e.component);
        item.text = e.raw;
        item.recurring = icalcomponent_get_first_property(e.component, ICAL_RRULE_PROPERTY) != nullptr ||
                         icalcomponent_get_first_property(e.component, ICAL_RDATE_PROPERTY) != nullptr;
        reading.items << item;
    }
    // Instances whose series is not in the file make an item of their own.
    for (const Entry& e : entries) {
        if (e.recurrence.isEmpty() || !brought.contains(e.uid) || index.contains(e.uid))
            continue;
        index.insert(e.uid, int(reading.items.size()));
        IcsItem item;
        item.uid = e.uid;
        item.kind = componentKind(e.component);
        item.recurring = true;
        reading.items << item;
    }
    for (IcsItem& item : reading.items) {
        for (const QByteArray& instance : instances.value(item.uid))
            item.text += instance;
        QList<QByteArray> named = namedZones(item.text).values();
        std::sort(named.begin(), named.end());
        for (const QByteArray& tzid : named)
            item.zones += zones.value(tzid);
    }
}

// The zone a TZID names as Qt knows it: an IANA id; a Windows zone name (Outlook, Exchange) as its usual IANA zone;
// or the IANA id a longer name ends in ("/mozilla.org/20050126_1/America/New_York"). Invalid when none is known.
QTimeZone knownZone(const QByteArray& tzid) {
    if (QTimeZone zone(tzid); zone.isValid())
        return zone;
    if (const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(tzid); !iana.isEmpty())
        if (QTimeZone zone(iana); zone.isValid())
            return zone;
    const QList<QByteArray> parts = tzid.split('/');
    for (qsizetype n = 3; n >= 2; --n)
        if (parts.size() > n)
            if (QTimeZone zone(parts.mid(parts.size() - n).join('/')); zone.isValid())
                return zone;
    return {};
}

// A recurring entry kept as one series: the row of its first occurrence and its rule, on the clock of its DTSTART
// (the zone of its TZID where Qt knows it, UTC, else the local clock). Nothing for what a series row cannot hold
// whole, which brings its occurrences in the range instead: an instance that changes all later occurrences
// (THISANDFUTURE), several RRULEs or an EXRULE, an RDATE of a period, a first occurrence over several days.
// The RRULE value as the entry's own line has it (libical would write it again in an order of its own), or as
// libical gives it where the line cannot be found.
QByteArray ruleText(const QByteArray& raw, icalproperty* rule) {
    QByteArray unfolded = raw;
    unfolded.replace("\r\n ", "").replace("\r\n\t", "").replace("\n ", "").replace("\n\t", "");
    for (QByteArray line : unfolded.split('\n')) {
        line = line.trimmed();
        if (line.size() > 6 && qstrnicmp(line.constData(), "RRULE", 5) == 0 && (line[5] == ':' || line[5] == ';'))
            return line.mid(line.indexOf(':') + 1);
    }
    return QByteArray(icalproperty_get_value_as_string(rule));
}

std::optional<Series> wholeSeries(icalcomponent* c, const QByteArray& raw, const Times& times, bool futureChanges) {
    if (futureChanges || icalcomponent_count_properties(c, ICAL_RRULE_PROPERTY) > 1 ||
        icalcomponent_get_first_property(c, ICAL_EXRULE_PROPERTY) != nullptr)
        return std::nullopt;
    if (times.allDay ? times.start.date().daysTo(times.end.date()) > 1
                     : times.start.date() != times.end.addSecs(-1).date() && times.end > times.start)
        return std::nullopt;
    icalproperty* startProperty = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
    if (startProperty == nullptr)
        return std::nullopt;
    Series series;
    if (icalproperty* rule = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY)) {
        if (icalproperty_get_rrule(rule).freq == ICAL_NO_RECURRENCE)
            return std::nullopt;
        series.rrule = ruleText(raw, rule);
    }
    series.allDay = times.allDay;
    series.seconds = times.start.secsTo(times.end);
    const icaltimetype dtstart = icalcomponent_get_dtstart(c);
    QTimeZone zone;
    if (!times.allDay && icaltime_is_utc(dtstart))
        zone = QTimeZone::utc();
    else if (const char* tzid = tzidOf(startProperty); tzid != nullptr && !times.allDay)
        zone = knownZone(QByteArray(tzid));
    const auto onClock = [&](const QDateTime& local) {
        if (series.allDay)
            return QDateTime(local.date(), QTime(0, 0));
        return zone.isValid() ? local.toTimeZone(zone) : local;
    };
    series.start = onClock(times.start);
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY)) {
        const QDateTime at =
            localTime(zonedTime(c, p, icalproperty_get_exdate(p)), tzidOf(p) != nullptr ? p : startProperty);
        if (at.isValid())
            series.exdates << onClock(at);
    }
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype d = icalproperty_get_rdate(p);
        if (icaltime_is_null_time(d.time) || !isRealTime(d.time))
            return std::nullopt;
        const QDateTime at = localTime(zonedTime(c, p, d.time), tzidOf(p) != nullptr ? p : startProperty);
        if (at.isValid())
            series.rdates << onClock(at);
    }
    return series;
}

void readEntries(IcsReading& reading, const QList<Entry>& entries, const IcsRange& range, IcsRepeats repeats) {
    EntryReader reader(reading);
    const QSet<QString> replaced = replacedOccurrences(entries);
    const QHash<QString, QList<FutureChange>> future = futureChanges(entries);
    const Span window{QDateTime(range.first, QTime(0, 0)), QDateTime(range.last.addDays(1), QTime(0, 0))};
    // The recurring entries kept as series, by UID, before their instances are read (which may come first).
    QHash<QString, Series> whole;
    for (const Entry& e : entries) {
        if (repeats == IcsRepeats::AsOccurrences)
            break;
        if (!e.recurrence.isEmpty() || whole.contains(e.uid))
            continue;
        if (icalcomponent_get_first_property(e.component, ICAL_RRULE_PROPERTY) == nullptr &&
            icalcomponent_get_first_property(e.component, ICAL_RDATE_PROPERTY) == nullptr)
            continue;
        if (!impossibleTime(e.component).isEmpty())
            continue;
        if (const std::optional<Times> times = entryTimes(e.component))
            if (const std::optional<Series> series = wholeSeries(e.component, e.raw, *times, future.contains(e.uid)))
                whole.insert(e.uid, *series);
    }
    QSet<QString> seriesRead;
    for (const Entry& e : entries) {
        const QString impossible = impossibleTime(e.component);
        if (!impossible.isEmpty()) {
            reading.skipped << IcsSkip{e.name, impossible};
            continue;
        }
        const std::optional<Times> times = entryTimes(e.component);
        if (!times) {
            const QString lint = lintErrors(e.component);
            reading.skipped << IcsSkip{e.name, lint.isEmpty() ? QStringLiteral("it has no start (DTSTART) or due time")
                                                              : QStringLiteral("its times cannot be read: ") + lint};
            continue;
        }
        const bool recurring = icalcomponent_get_first_property(e.component, ICAL_RRULE_PROPERTY) != nullptr ||
                               icalcomponent_get_first_property(e.component, ICAL_RDATE_PROPERTY) != nullptr;
        const bool replacement = icalcomponent_get_first_property(e.component, ICAL_RECURRENCEID_PROPERTY) != nullptr;
        const qsizetype firstTask = reading.tasks.size();
        EntryState state;
        state.fields = readFields(e.component);
        state.uid = e.uid;
        state.olderUid = olderUid(e.component);
        state.name = e.name;
        state.allDay = times->allDay;
        std::optional<Span> clip;
        const auto series = whole.constFind(e.uid);
        if (series != whole.constEnd() && (recurring || replacement)) {
            // One row for the series, one for each instance; none is clipped to the range, which a series needs not.
            if (!replacement) {
                if (seriesRead.contains(e.uid))
                    continue;
                seriesRead.insert(e.uid);
                ++reading.recurring;
                ++reading.series;
            }
            reader.addOccurrence(state, times->start, times->end, replacement, std::nullopt,
                                 replacement ? e.recurrence : QString());
            reader.finishEntry(state, std::nullopt);
            if (state.added > 0) {
                IcsTask& first = reading.tasks[firstTask];
                if (replacement) {
                    icalproperty* p = icalcomponent_get_first_property(e.component, ICAL_RECURRENCEID_PROPERTY);
                    first.overrides = localTime(zonedTime(e.component, p, icalproperty_get_recurrenceid(p)), p);
                } else {
                    first.series = *series;
                    // The series' alarm rings for the occurrences to come: the row stays armed.
                    if (first.task.remindTime.isValid() && !first.task.remindNeed) {
                        first.task.remindNeed = true;
                        --reading.pastAlarms;
                    }
                }
            }
        } else if (recurring) {
            clip = window;
            readOccurrences(reader, reading, e.component, *times, window, replaced, future.value(e.uid), state);
        } else {
            // A moved occurrence belongs to its series and keeps to the range as the series does; a plain event keeps
            // all its days unless it has more than an event may bring, and then only those inside the range.
            const bool tooLong = times->start.daysTo(times->end) > MaxDaysPerEvent;
            if (replacement || tooLong)
                clip = window;
            const bool touches = times->start < window.end && times->end > window.start;
            if (tooLong && !replacement && !touches)
                reading.skipped << IcsSkip{
                    e.name, QStringLiteral("it lasts %1 days, from %2 to %3, none of them from "
                                           "%4 to %5")
                                .arg(times->start.daysTo(times->end))
                                .arg(times->start.date().toString(Qt::ISODate), times->end.date().toString(Qt::ISODate),
                                     range.first.toString(Qt::ISODate), range.last.toString(Qt::ISODate))};
            else
                reader.addOccurrence(state, times->start, times->end, replacement, clip, e.recurrence);
        }
        if (series == whole.constEnd() || !(recurring || replacement))
            reader.finishEntry(state, clip);
        if (state.added > 0) {
            const QStringList extras = extrasOf(e.component);
            const QStringList parts = notHeld(e.component, *times, state.fields, extras);
            if (!parts.isEmpty())
                reading.notes << IcsNote{e.name, parts};
            for (qsizetype i = firstTask; i < reading.tasks.size(); ++i)
                reading.tasks[i].extras = extras;
        }
    }
}

} // namespace

// Turns the scale round, as 1 is the highest priority: 1 gives 100, 5 gives 56 and 9 gives 11. 0
// and values outside 1 to 9 give 0.
int priorityPercent(int ical) {
    if (ical < 1 || ical > 9)
        return 0;
    return qRound((10 - ical) * 100.0 / 9.0);
}

// The inverse of priorityPercent: 100 gives 1 and 56 gives 5 again. One percent would come to 10
// and is held at 9, so that a small priority isn't lost.
int icalPriority(int percent) {
    if (percent <= 0)
        return 0;
    return std::clamp(10 - qRound(percent * 9.0 / 100.0), 1, 9);
}

bool hasRecurringEvents(const QByteArray& text) {
    // An entry's own RRULE or RDATE: a line directly inside a VEVENT or VTODO that lies directly inside the
    // calendar, not the rest of a folded line, nor a line of its alarms or of a VTIMEZONE.
    int depth = 0;
    bool inEntry = false;
    qsizetype at = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        end = end < 0 ? text.size() : end + 1;
        const QByteArrayView line(text.constData() + at, end - at);
        at = end;
        if (line.isEmpty() || line[0] == ' ' || line[0] == '\t')
            continue;
        const auto starts = [&](const char* name) {
            const qsizetype n = qsizetype(std::strlen(name));
            return line.size() > n && qstrnicmp(line.data(), name, n) == 0;
        };
        if (starts("BEGIN:")) {
            ++depth;
            if (depth == 2) {
                const QByteArray kind = line.sliced(6).trimmed().toByteArray().toUpper();
                inEntry = kind == "VEVENT" || kind == "VTODO";
            }
        } else if (starts("END:")) {
            if (depth == 2)
                inEntry = false;
            depth = std::max(0, depth - 1);
        } else if (inEntry && depth == 2 &&
                   (starts("RRULE:") || starts("RRULE;") || starts("RDATE:") || starts("RDATE;"))) {
            return true;
        }
    }
    return false;
}

IcsReading readICalendar(const QByteArray& text, const QString& fileName, const IcsRange& range,
                         const Progress& progress, IcsRepeats repeats) {
    initLibical();
    IcsReading reading;
    const QString file = fileName.isEmpty() ? QStringLiteral("the file") : QStringLiteral("\"%1\"").arg(fileName);

    QByteArray body = text;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    if (!body.trimmed().toUpper().startsWith("BEGIN:VCALENDAR")) {
        reading.error = QStringLiteral("The file %1 is not an iCalendar file: it does not begin with "
                                       "BEGIN:VCALENDAR.")
                            .arg(file);
        return reading;
    }

    std::unique_ptr<icalparser, ParserFree> parser(icalparser_new());
    LineSource source{&body, 0};
    icalparser_set_gen_data(parser.get(), &source);
    EntryNames names;
    std::vector<Component> roots;
    qint64 lines = 0;
    for (;;) {
        char* line = icalparser_get_line(parser.get(), nextPiece);
        if (line != nullptr)
            names.see(QByteArray::fromRawData(line, qsizetype(std::strlen(line))));
        if (icalcomponent* c = icalparser_add_line(parser.get(), line))
            roots.emplace_back(c);
        if (line == nullptr)
            break;
        // The parser copies what it keeps of a line; the line itself is the caller's to free.
        icalmemory_free_buffer(line);
        if (progress && ++lines % 512 == 0 && !progress(source.pos, body.size())) {
            reading.cancelled = true;
            return reading;
        }
    }
    if (names.depth != 0 || roots.empty()) {
        const QString where = names.inEntry ? QStringLiteral(", in the middle of %1")
                                                  .arg(entryName(int(names.summaries.size()), names.summaries.last()))
                                            : QString();
        reading.error = QStringLiteral("The file %1 is cut short: it ends before END:VCALENDAR%2.").arg(file, where);
        return reading;
    }

    // The entries' own lines, in the order libical gives the entries; should the two disagree, an entry is kept as
    // libical writes it.
    QList<RawComponent> rawEntries;
    QHash<QByteArray, QByteArray> zones;
    for (const RawComponent& raw : rawComponents(body, 1)) {
        if (raw.kind == "VEVENT" || raw.kind == "VTODO")
            rawEntries << raw;
        else if (raw.kind == "VTIMEZONE" && !raw.tzid.isEmpty() && !zones.contains(raw.tzid))
            zones.insert(raw.tzid, raw.text);
    }
    QList<Entry> entries;
    for (const Component& root : roots) {
        for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT); c != nullptr;
             c = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT)) {
            const icalcomponent_kind kind = icalcomponent_isa(c);
            if (kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT)
                continue;
            const int number = int(entries.size()) + 1;
            const QString summary = number <= names.summaries.size() ? names.summaries[number - 1] : QString();
            Entry entry{c, entryName(number, summary), {}, {}, {}};
            const QByteArray uid = QByteArray(icalcomponent_get_uid(c) != nullptr ? icalcomponent_get_uid(c) : "");
            if (rawEntries.size() >= number &&
                rawEntries[number - 1].kind == (kind == ICAL_VTODO_COMPONENT ? "VTODO" : "VEVENT") &&
                (uid.isEmpty() || rawEntries[number - 1].text.contains(uid.left(40)))) {
                entry.raw = rawEntries[number - 1].text;
            } else {
                char* text = icalcomponent_as_ical_string_r(c);
                entry.raw = QByteArray(text);
                icalmemory_free_buffer(text);
            }
            if (icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
                entry.recurrence = fromUtf8(icalproperty_get_value_as_string(rid));
            entry.uid = entryUid(c, entry.raw);
            entries << entry;
        }
    }
    reading.range = range;
    readEntries(reading, entries, range, repeats);
    keepItems(reading, entries, zones);
    return reading;
}

// ---------------------------------------------------------------------------------------------------------------
// Writing

namespace {

// Sets no zone, so the time is written without one and localTime reads the same clock time back.
// 1440 minutes, the end of the day, become 00:00 of the next date.
icaltimetype floatingTime(const QDate& date, int minutes) {
    const QDateTime at = QDateTime(date, QTime(0, 0)).addSecs(qint64(minutes) * 60);
    icaltimetype t = icaltime_null_time();
    t.year = at.date().year();
    t.month = at.date().month();
    t.day = at.date().day();
    t.hour = at.time().hour();
    t.minute = at.time().minute();
    t.is_date = 0;
    return t;
}

icaltimetype dateOnly(const QDate& date) {
    // The null date carries libical's date flag. That flag makes the value a date without a time,
    // which entryTimes reads back as all-day.
    icaltimetype t = icaltime_null_date();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    return t;
}

icaldurationtype beforeDuration(const TaskRecord& task) {
    icaldurationtype d = icaldurationtype_null_duration();
    // Negative means before the start; readAlarm turns the sign round again. The unit may change
    // on the way: 48 hours are read back as 2 days.
    d.is_neg = 1;
    switch (task.remindBeforeUnit) {
    case RemindDays:
        d.days = unsigned(task.remindBefore);
        break;
    case RemindHours:
        d.hours = unsigned(task.remindBefore);
        break;
    default:
        d.minutes = unsigned(task.remindBefore);
        break;
    }
    return d;
}

icalcomponent* alarmComponent(const TaskRecord& task) {
    icalcomponent* alarm = icalcomponent_new_valarm();
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icalcomponent_add_property(alarm, icalproperty_new_description(task.title.toUtf8().constData()));
    icaltriggertype trigger;
    // A null time makes this a relative trigger, so that libical writes the duration.
    trigger.time = icaltime_null_time();
    trigger.duration = beforeDuration(task);
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    addX(alarm, "X-TESSALY-SOUND", QString::number(task.remindSound));
    // A snoozed reminder fires at a moment of its own; other programs follow the trigger.
    const QDateTime planned =
        ComputeRemindTime(task.date, BeginIndexFromSlot(task.beginSlot), task.remindBefore, task.remindBeforeUnit);
    // Left out for an ordinary reminder, whose moment can be worked out again from the trigger
    // when the file is read.
    if (task.remindTime.isValid() && task.remindTime != planned)
        addX(alarm, "X-TESSALY-REMIND-TIME", task.remindTime.toString(Qt::ISODate));
    return alarm;
}

// The system's zone as files name it. Without one (the system's zone is UTC, or libical does not know it) times go
// out in UTC.
struct LocalZone {
    QByteArray tzid;
    bool utc = false; // the system's zone is UTC: the wall clock is UTC
    bool known() const { return !tzid.isEmpty(); }
};

LocalZone localZone() {
    LocalZone local;
    const QByteArray id = QTimeZone::systemTimeZoneId();
    // UTC under another name is written as UTC.
    static const QSet<QByteArray> utcNames{
        "UTC",      "Etc/UTC", "Etc/Universal", "Universal", "Etc/Zulu",      "Zulu",      "GMT",     "Etc/GMT",
        "Etc/GMT0", "GMT0",    "Etc/GMT+0",     "Etc/GMT-0", "Etc/Greenwich", "Greenwich", "Etc/UCT", "UCT"};
    if (id.isEmpty() || utcNames.contains(id)) {
        local.utc = !id.isEmpty();
        return local;
    }
    icaltimezone* zone = icaltimezone_get_builtin_timezone(id.constData());
    if (zone == nullptr || zone == icaltimezone_get_utc_timezone() || icaltimezone_get_component(zone) == nullptr)
        return local;
    local.tzid = id;
    return local;
}

// The VTIMEZONE libical makes of a zone it carries, from the day `from` on (the zone's history before it is not
// needed), named as files name it; empty for a zone it does not know.
QByteArray zoneDefinition(const QByteArray& tzid, const QDate& from) {
    icaltimezone* zone = icaltimezone_get_builtin_timezone(tzid.constData());
    icalcomponent* definition = zone != nullptr ? icaltimezone_get_component(zone) : nullptr;
    if (definition == nullptr || zone == icaltimezone_get_utc_timezone())
        return {};
    Component copy(icalcomponent_new_clone(definition));
    // libical names the zones it carries with a prefix of its own.
    if (icalproperty* name = icalcomponent_get_first_property(copy.get(), ICAL_TZID_PROPERTY))
        icalproperty_set_tzid(name, tzid.constData());
    if (from.isValid()) {
        icaltimetype start = dateOnly(from.addDays(-1));
        start.is_date = 0;
        start = icaltime_set_timezone(&start, icaltimezone_get_utc_timezone());
        icaltimezone_truncate_vtimezone(copy.get(), start, icaltime_null_time(), 0);
    }
    char* text = icalcomponent_as_ical_string_r(copy.get());
    const QByteArray out(text);
    icalmemory_free_buffer(text);
    return out;
}

// A start or end of a task made here: the local wall clock with the local zone's TZID, or UTC.
icalproperty* timeProperty(bool start, const QDate& date, int minutes, const LocalZone& zone) {
    icaltimetype t = floatingTime(date, minutes);
    if (zone.utc) {
        t = icaltime_set_timezone(&t, icaltimezone_get_utc_timezone());
    } else if (!zone.known()) {
        const QDateTime wall = QDateTime(date, QTime(0, 0)).addSecs(qint64(minutes) * 60);
        const QDateTime moment = LocalWallMoment(wall.date(), wall.time());
        t = icaltime_from_timet_with_zone(time_t(moment.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
    }
    icalproperty* p = start ? icalproperty_new_dtstart(t) : icalproperty_new_dtend(t);
    if (zone.known())
        icalproperty_add_parameter(p, icalparameter_new_tzid(zone.tzid.constData()));
    return p;
}

icalcomponent* eventComponent(const IcsExport& e, const icaltimetype& stamp, const LocalZone& zone) {
    const TaskRecord& t = e.task;
    icalcomponent* ev = icalcomponent_new_vevent();
    icalcomponent_add_property(ev, icalproperty_new_uid(e.uid.toUtf8().constData()));
    icalcomponent_add_property(ev, icalproperty_new_dtstamp(stamp));
    if (t.isHeaderItem()) {
        icalcomponent_add_property(ev, icalproperty_new_dtstart(dateOnly(t.date)));
        icalcomponent_add_property(ev, icalproperty_new_dtend(dateOnly(t.date.addDays(1))));
    } else {
        icalcomponent_add_property(ev, timeProperty(true, t.date, SlotToMinutes(t.beginSlot), zone));
        icalcomponent_add_property(ev, timeProperty(false, t.date, SlotToMinutes(t.endSlot), zone));
    }
    QString title = t.title;
    icalcomponent_add_property(
        ev, icalproperty_new_summary(title.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8().constData()));
    if (!t.content.isEmpty())
        icalcomponent_add_property(ev, icalproperty_new_description(t.content.toUtf8().constData()));
    if (!e.categoryName.isEmpty())
        icalcomponent_add_property(ev, icalproperty_new_categories(e.categoryName.toUtf8().constData()));
    else if (t.classId == NoCategory)
        addX(ev, "X-TESSALY-CATEGORY", QString::number(NoCategory));
    icalcomponent_add_property(ev, icalproperty_new_priority(icalPriority(t.priority)));
    addX(ev, "X-TESSALY-PRIORITY", QString::number(t.priority));
    icalcomponent_add_property(ev, icalproperty_new_percentcomplete(t.progress));
    addX(ev, "X-TESSALY-ICON", QString::number(t.icon));
    if (t.remindNeed)
        icalcomponent_add_component(ev, alarmComponent(t));
    return ev;
}

} // namespace

namespace {

// A moment of a task's row on the local clock.
QDateTime rowMoment(const QDate& date, int slot) {
    const QDateTime wall = QDateTime(date, QTime(0, 0)).addSecs(qint64(SlotToMinutes(slot)) * 60);
    return LocalWallMoment(wall.date(), wall.time());
}

constexpr qint64 DayMinutes = 24 * 60;

// How many minutes of the wall clock a piece was moved by, when its begin and end moved alike (to another day, or
// another hour of its day); nothing when it was not moved, or cut short or made longer instead.
std::optional<qint64> movedWhole(const TaskRecord& view, const TaskRecord& row) {
    const auto wall = [](const QDate& date, int slot) { return date.toJulianDay() * DayMinutes + SlotToMinutes(slot); };
    if (!view.date.isValid() || !row.date.isValid())
        return std::nullopt;
    const qint64 begin = wall(row.date, row.beginSlot) - wall(view.date, view.beginSlot);
    const qint64 end = wall(row.date, row.endSlot) - wall(view.date, view.endSlot);
    if (begin == 0 || begin != end)
        return std::nullopt;
    return begin;
}

// A moment of a row's day and slot, moved by minutes of the wall clock.
QDateTime shiftedMoment(const QDate& date, int slot, qint64 minutes) {
    // Counted on a clock without changes of its own, so that a move over a change of the clocks keeps the hour.
    const QDateTime wall = QDateTime(date, QTime(0, 0), Qt::UTC).addSecs((qint64(SlotToMinutes(slot)) + minutes) * 60);
    return LocalWallMoment(wall.date(), wall.time());
}

// An occurrence's RECURRENCE-ID value as a moment to compare with the others of its series, which name their
// occurrences in the same form.
QDateTime ridMoment(const QByteArray& rid) {
    const QString v = QString::fromLatin1(rid.trimmed());
    if (v.size() == 8)
        return QDateTime(QDate::fromString(v, QStringLiteral("yyyyMMdd")), QTime(0, 0), Qt::UTC);
    const QDateTime fields = QDateTime::fromString(v.left(15), QStringLiteral("yyyyMMdd'T'HHmmss"));
    return QDateTime(fields.date(), fields.time(), Qt::UTC);
}

// The component a new instance of the occurrence rid is made from: the last instance before it that changed all
// later occurrences (RANGE=THISANDFUTURE), else the series; -1 when the item has no series.
qsizetype instanceSource(const QList<RawComponent>& components, const QByteArray& rid) {
    const QDateTime at = ridMoment(rid);
    qsizetype series = -1;
    qsizetype future = -1;
    QDateTime latest;
    for (qsizetype i = 0; i < components.size(); ++i) {
        const RawComponent& c = components[i];
        if (c.recurrence.isEmpty()) {
            if (series < 0)
                series = i;
            continue;
        }
        if (!changesLaterOccurrences(c.text))
            continue;
        const QDateTime from = ridMoment(c.recurrence);
        if (from.isValid() && at.isValid() && from < at && (!latest.isValid() || from > latest)) {
            latest = from;
            future = i;
        }
    }
    return future >= 0 ? future : series;
}

QByteArray startValueOf(const QByteArray& component) {
    for (const QByteArray& line : component.split('\n'))
        if (line.startsWith("DTSTART"))
            return line.mid(line.lastIndexOf(':') + 1).trimmed();
    return {};
}

// The form of a series' DTSTART, which its RDATEs, EXDATEs and RECURRENCE-IDs take: its value (a date, a time in UTC
// or a wall clock), the zone its TZID names, and the VTIMEZONEs the item brought.
struct StartForm {
    QByteArray value;
    QByteArray tzid;
    QByteArray zones;
};

StartForm startFormOf(const QByteArray& component, const QByteArray& zones) {
    return StartForm{startValueOf(component), startZone(component), zones};
}

// An occurrence's start as a RECURRENCE-ID or EXDATE value in the form of the series' DTSTART: a date, a time in UTC,
// or the wall clock of the series' zone. A series on the local clock whose DTSTART names a zone (one only the file's
// VTIMEZONE defines, read as the local moment it names) is written on that zone's clock, as a peer reads it.
QByteArray ridInStartForm(const StartForm& form, const Series& series, const QDateTime& occurrence) {
    if (form.value.size() == 8)
        return occurrence.date().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    if (form.value.endsWith('Z'))
        return occurrence.toUTC().toString(QStringLiteral("yyyyMMddTHHmmss")).toLatin1() + 'Z';
    if (series.start.timeSpec() == Qt::TimeZone)
        return occurrence.toTimeZone(series.start.timeZone()).toString(QStringLiteral("yyyyMMddTHHmmss")).toLatin1();
    if (!form.tzid.isEmpty())
        if (const QByteArray wall = wallClockIn(occurrence, form.tzid, form.zones); !wall.isEmpty())
            return wall;
    return occurrence.toLocalTime().toString(QStringLiteral("yyyyMMddTHHmmss")).toLatin1();
}

// How far the second of two values of one form (a date, UTC or a wall clock) is after the first, counted on a
// clock without changes of its own: a series moved by a day keeps its hour on its wall clock.
qint64 wallSeconds(const QByteArray& from, const QByteArray& to) {
    const QDateTime a = ridMoment(from);
    const QDateTime b = ridMoment(to);
    return a.isValid() && b.isValid() ? a.secsTo(b) : 0;
}

// A RECURRENCE-ID or EXDATE value moved by as many seconds on its own clock, in its form.
QByteArray shiftedRid(const QByteArray& rid, qint64 seconds) {
    const QDateTime at = ridMoment(rid);
    if (seconds == 0 || !at.isValid())
        return rid;
    const QDateTime moved = at.addSecs(seconds);
    if (rid.trimmed().size() == 8)
        return moved.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    return moved.toString(QStringLiteral("yyyyMMddTHHmmss")).toLatin1() + (rid.trimmed().endsWith('Z') ? "Z" : "");
}

// A kept item with what its rows changed: each changed occurrence of a series becomes (or changes) its own instance;
// the pieces of an item split at midnight change its start by the first piece and its end by the last, and a middle
// piece moved moves the whole item; a component without UID gets the one the item is kept under. Empty when nothing
// changed.
QByteArray patchedItem(const IcsItem& item, QList<const IcsExport*> pieces, const QDateTime& stamp,
                       QHash<qint64, QString>* moved = nullptr) {
    // A series changed here: its rule, the starts it names (RDATE) and those it leaves out (EXDATE), and those its
    // instances stand in for (RECURRENCE-ID), as the series has them now; then what changed of its rows, as for any
    // item.
    const IcsExport* seriesRow = nullptr;
    for (const IcsExport* e : pieces)
        if (e->series && e->seriesChanged && e->occurrence.isEmpty())
            seriesRow = e;
    if (seriesRow != nullptr) {
        const Series& series = *seriesRow->series;
        IcsItem changedItem = item;
        // The occurrences of deleted tasks are left out here, at the starts the series gives them now.
        changedItem.removed.clear();
        QList<RawComponent> parts = rawComponents(item.text, 0);
        QList<QByteArray> removed;
        for (const QString& rid : item.removed)
            removed << rid.toLatin1();
        parts.removeIf(
            [&](const RawComponent& c) { return !c.recurrence.isEmpty() && removed.contains(c.recurrence); });
        StartForm form;
        bool rescheduledSeries = false;
        for (RawComponent& c : parts) {
            if (!c.recurrence.isEmpty())
                continue;
            const QByteArray before = c.text;
            c.text = withRule(c.text, series.rrule);
            form = startFormOf(c.text, item.zones);
            const qint64 shift = wallSeconds(form.value, ridInStartForm(form, series, series.start));
            QList<QByteArray> rids;
            for (const QDateTime& ex : series.exdates)
                rids << ridInStartForm(form, series, ex);
            for (const QByteArray& rid : removed)
                if (const QByteArray now = shiftedRid(rid, shift); !rids.contains(now))
                    rids << now;
            // EXDATEs the series no longer has (it moved) are written anew; otherwise those added are added.
            bool kept = true;
            for (const QByteArray& value : exdateValues(c.text))
                kept = kept && rids.contains(value);
            c.text = kept ? withoutOccurrences(c.text, rids) : withExdates(c.text, rids);
            if (seriesRow->rdatesChanged) {
                QList<QByteArray> starts;
                for (const QDateTime& at : series.rdates)
                    starts << ridInStartForm(form, series, at);
                c.text = withRdates(c.text, starts);
            }
            rescheduledSeries = rescheduledSeries || c.text != before;
        }
        QList<IcsExport> copies;
        copies.reserve(pieces.size());
        for (const IcsExport* e : pieces) {
            copies << *e;
            IcsExport& copy = copies.last();
            copy.seriesChanged = false;
            if (!e->overrides.isValid() || e->occurrence.isEmpty())
                continue;
            const QByteArray was = occurrenceRid(e->occurrence).toLatin1();
            const QByteArray now = ridInStartForm(form, series, e->overrides);
            if (was == now)
                continue;
            for (RawComponent& c : parts) {
                if (c.recurrence != was)
                    continue;
                c.text = withRecurrenceId(c.text, now);
                c.recurrence = now;
            }
            copy.occurrence = QString::fromLatin1(now);
            if (moved != nullptr)
                moved->insert(e->task.id, copy.occurrence);
        }
        // Changed times of the row count the SEQUENCE up with the times; a changed rule alone does so here.
        const ChangedFields rowChanged = changedFields(taskOfView(seriesRow->view), seriesRow->task);
        if (rescheduledSeries && !rowChanged.start && !rowChanged.end)
            for (RawComponent& c : parts)
                if (c.recurrence.isEmpty())
                    c.text = rescheduled(c.text, stamp);
        QByteArray text;
        for (const RawComponent& c : parts)
            text += c.text;
        changedItem.text = text;
        QList<const IcsExport*> others;
        for (const IcsExport& copy : copies)
            others << &copy;
        const QByteArray patched = patchedItem(changedItem, others, stamp);
        return patched.isEmpty() ? text : patched;
    }
    QMap<QString, QList<const IcsExport*>> changed;
    for (const IcsExport* e : pieces)
        if (changedFields(taskOfView(e->view), e->task).any())
            changed[occurrenceRid(e->occurrence)] << e;
    QList<RawComponent> components = rawComponents(item.text, 0);
    // Occurrences deleted here are left out of the series, and instances of them go. A series that leaves out more
    // occurrences is rescheduled: its SEQUENCE counts up (below, unless its times changed too and count it).
    bool excluded = false;
    bool rescheduledSeries = false;
    if (!item.removed.isEmpty()) {
        QList<QByteArray> rids;
        for (const QString& rid : item.removed)
            rids << rid.toLatin1();
        for (RawComponent& c : components) {
            if (!c.recurrence.isEmpty())
                continue;
            const QByteArray text = withoutOccurrences(c.text, rids);
            if (text != c.text) {
                c.text = text;
                rescheduledSeries = true;
            }
        }
        const qsizetype before = components.size();
        components.removeIf(
            [&](const RawComponent& c) { return !c.recurrence.isEmpty() && rids.contains(c.recurrence); });
        excluded = rescheduledSeries || components.size() != before;
    }
    bool identified = false;
    for (RawComponent& c : components) {
        const QByteArray text = withUid(c.text, item.uid.toUtf8());
        identified = identified || text != c.text;
        c.text = text;
    }
    if (changed.isEmpty() && !excluded && !identified)
        return {};
    for (auto it = changed.begin(); it != changed.end(); ++it) {
        QList<const IcsExport*> group = pieces;
        group.removeIf([&](const IcsExport* e) { return occurrenceRid(e->occurrence) != it.key(); });
        // In the order the item gave its pieces, so that a piece moved to another day is still the one it was.
        std::stable_sort(group.begin(), group.end(), [](const IcsExport* a, const IcsExport* b) {
            return taskOfView(a->view).date < taskOfView(b->view).date;
        });
        const IcsExport* first = group.first();
        const IcsExport* last = group.last();
        const IcsExport* source = it.value().first();
        const bool split = group.size() > 1 || first->occurrence.contains(QLatin1Char('/'));
        ItemChange change;
        change.uid = item.uid.toUtf8();
        change.row = source->task;
        change.categoryName = source->categoryName;
        change.changed = changedFields(taskOfView(source->view), source->task);
        const TaskRecord firstView = taskOfView(first->view);
        const TaskRecord lastView = taskOfView(last->view);
        // A piece that begins at midnight or ends at midnight is a part of its item; its own begin or end is not
        // the item's.
        change.changed.start =
            changedFields(firstView, first->task).start && (!split || firstView.beginSlot != FirstSlot);
        change.changed.end = changedFields(lastView, last->task).end && (!split || lastView.endSlot != LastSlot);
        change.allDay = first->task.isHeaderItem();
        if (change.allDay) {
            change.start = QDateTime(first->task.date, QTime(0, 0));
            change.end = QDateTime(last->task.date.addDays(1), QTime(0, 0));
            change.changed.start = firstView.date != first->task.date;
            change.changed.end = lastView.date != last->task.date;
        } else if (first->series && !split && first->occurrence.isEmpty()) {
            // A series' row is on quarter hours; its rule's start is exact (09:10), and its occurrences, RDATEs,
            // EXDATEs and instances are reckoned from it.
            change.start = first->series->start.toLocalTime();
            change.end = change.start.addSecs(first->series->seconds);
        } else {
            change.start = rowMoment(first->task.date, first->task.beginSlot);
            change.end = rowMoment(last->task.date, last->task.endSlot);
        }
        // A middle piece has no edge of the item's own: moved whole (to another day or hour), it moves the whole
        // item by as much, its length kept; the first such move wins over the first and last pieces' own changes.
        for (qsizetype k = 1; k + 1 < group.size(); ++k) {
            const std::optional<qint64> shift = movedWhole(taskOfView(group[k]->view), group[k]->task);
            if (!shift)
                continue;
            change.changed.start = change.changed.end = true;
            if (change.allDay) {
                change.start = QDateTime(firstView.date.addDays(*shift / DayMinutes), QTime(0, 0));
                change.end = QDateTime(lastView.date.addDays(1 + *shift / DayMinutes), QTime(0, 0));
            } else {
                change.start = shiftedMoment(firstView.date, firstView.beginSlot, *shift);
                change.end = shiftedMoment(lastView.date, lastView.endSlot, *shift);
            }
            break;
        }
        if (!change.changed.any())
            continue;
        const QByteArray rid = it.key().toLatin1();
        qsizetype target = -1;
        for (qsizetype i = 0; i < components.size(); ++i)
            if (components[i].recurrence == rid)
                target = i;
        if (target < 0) {
            const qsizetype source = instanceSource(components, rid);
            if (source < 0)
                continue;
            components << RawComponent{components[source].kind, instanceOf(components[source].text, rid), {}, rid};
            target = components.size() - 1;
        }
        components[target].text = patchComponent(components[target].text, change, item.zones, stamp);
        if (components[target].recurrence.isEmpty() && (change.changed.start || change.changed.end))
            rescheduledSeries = false; // counted with the times
    }
    QByteArray text;
    for (RawComponent& c : components) {
        if (rescheduledSeries && c.recurrence.isEmpty())
            c.text = rescheduled(c.text, stamp);
        text += c.text;
    }
    return text;
}

// The view a piece keeps after an export: its row, and for a series' row its rule.
QString pieceView(const IcsExport& e) {
    QString view = taskView(e.task);
    if (e.series)
        view += QLatin1Char('\n') + e.seriesView;
    return view;
}

} // namespace

QString keptOccurrenceRid(const IcsItem& kept, const Series& series, const QDateTime& occurrence) {
    for (const RawComponent& c : rawComponents(kept.text, 0))
        if (c.recurrence.isEmpty())
            return QString::fromLatin1(ridInStartForm(startFormOf(c.text, kept.zones), series, occurrence));
    return {};
}

namespace {

// A series made here: the starts it names (RDATE) and those it leaves out (EXDATE), in the form of its DTSTART.
void addRule(icalcomponent* event, const Series& series, const TaskRecord& row, const LocalZone& zone) {
    const bool zoned = zone.known() && !row.isHeaderItem();
    const auto value = [&](const QDateTime& at) {
        const QDateTime local = at.toLocalTime();
        icaltimetype t = row.isHeaderItem()
                             ? dateOnly(local.date())
                             : floatingTime(local.date(), local.time().hour() * 60 + local.time().minute());
        if (!row.isHeaderItem() && !zoned) {
            const QDateTime utc = at.toUTC();
            t = icaltime_from_timet_with_zone(time_t(utc.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
        }
        return t;
    };
    const auto add = [&](icalproperty* p) {
        if (zoned)
            icalproperty_add_parameter(p, icalparameter_new_tzid(zone.tzid.constData()));
        icalcomponent_add_property(event, p);
    };
    for (const QDateTime& at : series.rdates) {
        icaldatetimeperiodtype named;
        named.time = value(at);
        named.period = icalperiodtype_null_period();
        add(icalproperty_new_rdate(named));
    }
    for (const QDateTime& ex : series.exdates)
        add(icalproperty_new_exdate(value(ex)));
}

// A series made here with the rows that stand in for some of its occurrences: after the series, an instance of each
// (the series' UID, RECURRENCE-ID in the form of its DTSTART), copied from the series with what the row changed.
// `kept` receives the rows' pieces.
QByteArray withOwnInstances(const IcsExport& seriesRow, const QByteArray& component,
                            const QList<const IcsExport*>& rows, const QDateTime& stamp, QList<IcsKeptPiece>& kept) {
    const IcsItem item{seriesRow.uid, QStringLiteral("VEVENT"), component, QByteArray(), true};
    QList<IcsExport> copies{seriesRow};
    copies.first().view = taskView(seriesRow.task);
    copies.first().seriesChanged = false;
    for (const IcsExport* row : rows) {
        copies << *row;
        copies.last().uid = seriesRow.uid;
        copies.last().occurrence = keptOccurrenceRid(item, *seriesRow.series, row->overrides);
    }
    QList<const IcsExport*> pieces;
    for (const IcsExport& copy : copies)
        pieces << &copy;
    const QByteArray text = patchedItem(item, pieces, stamp);
    for (qsizetype i = 1; i < copies.size(); ++i)
        kept << IcsKeptPiece{copies[i].task.id, copies[i].occurrence, pieceView(copies[i])};
    return text.isEmpty() ? component : text;
}

// The VTIMEZONEs of a text, each once for the whole file.
void addZones(QByteArray& out, QSet<QByteArray>& written, const QByteArray& zones) {
    for (const RawComponent& zone : rawComponents(zones, 0)) {
        if (zone.tzid.isEmpty() || written.contains(zone.tzid))
            continue;
        written.insert(zone.tzid);
        out += zone.text;
    }
}

} // namespace

QByteArray writeICalendar(const QList<IcsExport>& tasks, const Progress& progress, QList<IcsWritten>* written) {
    initLibical();
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Tessaly//Tessaly//EN"));
    char* head = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray frame(head);
    icalmemory_free_buffer(head);
    const QByteArray end("END:VCALENDAR\r\n");
    QByteArray out = frame.left(frame.size() - end.size());

    const QDateTime now = core::now();
    const icaltimetype stamp =
        icaltime_from_timet_with_zone(time_t(now.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
    std::optional<LocalZone> local;
    QHash<QString, QList<const IcsExport*>> items;
    for (const IcsExport& e : tasks)
        if (e.kept)
            items[e.kept->uid] << &e;
    // The rows that stand in for occurrences of a series made here go out inside its item.
    QSet<qint64> madeHere;
    for (const IcsExport& e : tasks)
        if (e.series && !e.kept)
            madeHere.insert(e.task.id);
    QHash<qint64, QList<const IcsExport*>> instancesOf;
    for (const IcsExport& e : tasks)
        if (!e.kept && e.seriesId != 0 && madeHere.contains(e.seriesId))
            instancesOf[e.seriesId] << &e;

    QByteArray zones;
    QSet<QByteArray> zonesWritten;
    QByteArray events;
    QSet<QString> itemsWritten;
    QSet<QByteArray> needed; // zones the items name
    QDate earliest;
    qint64 done = 0;
    for (const IcsExport& e : tasks) {
        // A day outside the years a file can write would come out as a day of zeros that no program reads.
        if (!e.task.date.isValid() || !isFileYear(e.task.date.year()))
            continue;
        if (!earliest.isValid() || e.task.date < earliest)
            earliest = e.task.date;
        if (e.kept) {
            if (itemsWritten.contains(e.kept->uid))
                continue;
            itemsWritten.insert(e.kept->uid);
            const QList<const IcsExport*>& pieces = items[e.kept->uid];
            QHash<qint64, QString> moved;
            const QByteArray patched = patchedItem(*e.kept, pieces, now, &moved);
            events += patched.isEmpty() ? e.kept->text : patched;
            addZones(zones, zonesWritten, e.kept->zones);
            // An item made here names the zone it was written in and keeps no definition of its own.
            if (e.kept->zones.isEmpty())
                for (const QByteArray& tzid : namedZones(e.kept->text))
                    needed.insert(tzid);

            if (!patched.isEmpty() && written != nullptr) {
                IcsWritten w{*e.kept, {}};
                w.item.text = patched;
                for (const IcsExport* p : pieces)
                    w.pieces << IcsKeptPiece{p->task.id, moved.value(p->task.id, p->occurrence), pieceView(*p)};
                *written << w;
            }
        } else if (e.seriesId != 0 && madeHere.contains(e.seriesId)) {
            continue; // an instance of its series, written with it
        } else {
            if (!local)
                local = localZone();
            Component event(eventComponent(e, stamp, *local));
            if (e.series)
                addRule(event.get(), *e.series, e.task, *local);
            char* text = icalcomponent_as_ical_string_r(event.get());
            QByteArray component(text);
            icalmemory_free_buffer(text);
            // The rule goes out as the editor wrote it, not as libical would write it again.
            if (e.series && !e.series->rrule.isEmpty()) {
                qsizetype at = component.indexOf("BEGIN:VALARM");
                if (at < 0)
                    at = component.lastIndexOf("END:VEVENT");
                component.insert(at, foldedLine("RRULE:" + e.series->rrule, "\r\n"));
            }
            QList<IcsKeptPiece> keptPieces{IcsKeptPiece{e.task.id, QString(), pieceView(e)}};
            if (const auto own = instancesOf.constFind(e.task.id); own != instancesOf.constEnd())
                component = withOwnInstances(e, component, *own, now, keptPieces);
            events += component;
            const bool zoned = local->known() && !e.task.isHeaderItem();
            if (zoned)
                needed.insert(local->tzid);
            if (written != nullptr)
                *written << IcsWritten{IcsItem{e.uid, QStringLiteral("VEVENT"), component, QByteArray(), false},
                                       keptPieces};
        }
        if (progress && ++done % 256 == 0)
            progress(done, tasks.size());
    }
    // A zone a kept item brought is written as it came; libical's definition only where none did.
    for (const QByteArray& tzid : needed)
        if (!zonesWritten.contains(tzid))
            zones += zoneDefinition(tzid, earliest);
    out += zones + events + end;
    return out;
}

} // namespace calendar
