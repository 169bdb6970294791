/*
 * Fills a personal database with invented tasks, contacts and notes inside one transaction. One
 * seeded Dice passes through all the steps, so the rows depend on the order of its rolls: a roll
 * added or moved changes what comes after it. Categories and groups are written first, because
 * tasks and contacts pick from their stored ids. The large tables are written through an Appender,
 * whose returned ids let later contacts and notes refer to earlier ones. Pictures come from pools
 * with dice of their own, seeded by one roll of the shared one.
 */
#include "Generator.h"

#include "calendar/TaskRecord.h"
#include "calendar/TaskSlots.h"
#include "core/Clock.h"
#include "core/Week.h"
#include "formats/NoteFormat.h"
#include "store/Data.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

namespace devdata {

using namespace store;

namespace {

using Words = std::span<const char* const>;

// Some of these words hold accented letters in UTF-8, so pick() converts them with text(). Entries
// are chosen by index: adding, removing or moving one changes the data a given seed produces.
constexpr const char* MaleNames[] = {"James",  "John",    "Robert",  "Michael", "William", "David", "Richard", "Joseph",
                                     "Thomas", "Charles", "Daniel",  "Matthew", "Anthony", "Mark",  "Paul",    "Steven",
                                     "Andrew", "Kenneth", "Peter",   "George",  "Lukas",   "Jonas", "Mateo",   "José",
                                     "Björn",  "Ahmed",   "Hiroshi", "Wei",     "Ivan",    "Pierre"};
constexpr const char* FemaleNames[] = {
    "Mary",  "Patricia", "Jennifer", "Linda",  "Elizabeth", "Barbara", "Susan",    "Jessica", "Sarah", "Karen",
    "Nancy", "Lisa",     "Margaret", "Sandra", "Ashley",    "Emily",   "Michelle", "Laura",   "Anna",  "Sophie",
    "Chloé", "Zoë",      "Ingrid",   "Fatima", "Yuki",      "Mei",     "Olga",     "Amélie",  "Lucía", "Nora"};
constexpr const char* LastNames[] = {
    "Smith",  "Johnson",  "Williams", "Brown",  "Jones",   "Garcia",   "Miller", "Davis",   "Rodriguez", "Martinez",
    "Wilson", "Anderson", "Taylor",   "Thomas", "Moore",   "Jackson",  "Martin", "Lee",     "Thompson",  "White",
    "Harris", "Clark",    "Lewis",    "Walker", "Hall",    "Young",    "King",   "Wright",  "Müller",    "Schmidt",
    "Dubois", "Rossi",    "Nakamura", "Chen",   "Ivanova", "Kowalski", "Larsen", "O'Brien", "da Silva",  "Nguyen"};
constexpr const char* JobTitles[] = {
    "Manager",    "Engineer",   "Accountant",      "Teacher",   "Doctor",     "Nurse",     "Lawyer",
    "Designer",   "Consultant", "Sales Director",  "Developer", "Architect",  "Professor", "Student",
    "Technician", "Assistant",  "Project Manager", "Chef",      "Pharmacist", "Plumber",   "Electrician"};
constexpr const char* Companies[] = {
    "Northwind Traders", "Contoso Ltd",        "Fabrikam Inc",     "Adventure Works",      "Blue Yonder Airlines",
    "Coho Winery",       "Litware Inc",        "Tailspin Toys",    "Wide World Importers", "Proseware",
    "Alpine Ski House",  "Lucerne Publishing", "Margie's Travel",  "Trey Research",        "City Hospital",
    "Riverside School",  "Greenfield Bank",    "Harbor Logistics", "Summit Dental",        "Oak Street Bakery"};
constexpr const char* Streets[] = {"Main Street",   "Oak Avenue",  "Maple Road", "Cedar Lane",  "Park Road",
                                   "Station Road",  "High Street", "Elm Street", "Church Lane", "Mill Road",
                                   "Harbour Drive", "Hill Street", "Lake View",  "King's Way",  "River Walk"};
constexpr const char* Cities[] = {"Springfield", "Riverton", "Lakeside", "Fairview",   "Greenville", "Kingston",
                                  "Bristol",     "Salem",    "Madison",  "Georgetown", "Ashland",    "Clinton",
                                  "Oxford",      "Milton",   "Newport",  "Burlington", "Dover",      "Hudson"};
constexpr const char* States[] = {"CA",       "NY",   "TX",      "WA",      "OR",         "MA",
                                  "IL",       "FL",   "Bavaria", "Ontario", "Queensland", "Île-de-France",
                                  "Lombardy", "Kent", "Hokkaido"};
constexpr const char* Relations[] = {"Father",    "Mother",    "Brother", "Sister",    "Husband", "Wife",
                                     "Son",       "Daughter",  "Friend",  "Colleague", "Boss",    "Cousin",
                                     "Neighbour", "Classmate", "Partner", "Godparent", "Uncle",   "Aunt"};
constexpr const char* Verbs[] = {"Call",    "Meet",   "Review",   "Prepare", "Send",   "Buy",     "Visit",
                                 "Pay",     "Fix",    "Write",    "Plan",    "Check",  "Book",    "Collect",
                                 "Discuss", "Finish", "Start",    "Update",  "Cancel", "Confirm", "Renew",
                                 "Order",   "Clean",  "Organise", "Print",   "Sign",   "Submit",  "Present"};
constexpr const char* Objects[] = {
    "the quarterly report", "dentist appointment", "car service",       "budget for next year", "birthday present",
    "train tickets",        "insurance papers",    "project plan",      "team meeting",         "flight to Berlin",
    "electricity bill",     "garden fence",        "conference talk",   "tax return",           "school trip",
    "new laptop",           "contract draft",      "customer feedback", "release notes",        "holiday photos",
    "weekly shopping",      "passport renewal",    "kitchen tap",       "website texts",        "interview questions",
    "sales figures",        "piano lesson",        "annual check-up",   "server backup",        "board presentation"};
constexpr const char* SecondLines[] = {"Room 4.12",         "Bring the contract", "Call back if busy",
                                       "Main office",       "At the café",        "Don't forget the keys",
                                       "Second floor",      "Video call",         "Ask about the invoice",
                                       "Take the umbrella", "Before lunch",       "With the whole team"};
// sentence() reads these words as Latin-1 to save a conversion, so an entry with an accented
// letter would come out as two wrong characters.
constexpr const char* Lexicon[] = {
    "the",     "a",       "meeting",  "report", "project",   "customer", "we",      "should",    "will",    "need",
    "to",      "about",   "before",   "after",  "next",      "week",     "month",   "budget",    "plan",    "team",
    "call",    "email",   "document", "review", "changes",   "new",      "old",     "important", "quickly", "together",
    "discuss", "prepare", "send",     "check",  "questions", "answer",   "problem", "solution",  "idea",    "draft",
    "final",   "version", "price",    "offer",  "delivery",  "schedule", "holiday", "family",    "garden",  "house",
    "school",  "doctor",  "friends",  "dinner", "travel",    "train",    "hotel",   "booking",   "ticket",  "payment",
    "invoice", "bank",    "account",  "notes",  "list",      "shopping", "recipe",  "book",      "music",   "photos",
    "weekend", "morning", "evening",  "office", "and",       "or",       "with",    "for",       "from",    "in",
    "on",      "is",      "are",      "was",    "has",       "been",     "not",     "all",       "some"};
constexpr const char* CategoryNames[] = {"Projects", "Family", "Health", "Sport",   "Travel",   "Finance",
                                         "Study",    "Hobby",  "Garden", "Friends", "Meetings", "Errands"};
// Fifteen names, while addGroups may ask for up to 17 groups; its loop therefore also stops when
// the names run out.
constexpr const char* GroupNames[] = {"Family",      "Colleagues", "School",    "University",  "Neighbours",
                                      "Sports club", "Doctors",    "Customers", "Suppliers",   "Travel",
                                      "Music",       "Volunteers", "Landlords", "Old friends", "Club"};
constexpr const char* FolderNames[] = {"Projects", "Travel",  "Recipes", "Work",   "Family", "Archive",
                                       "Ideas",    "Reading", "Finance", "Health", "Garden", "Courses",
                                       "Meetings", "Journal", "Letters", "Home",   "Car",    "Hobbies"};
constexpr const char* NoteTopics[] = {
    "Meeting notes", "Ideas for",   "Trip to",  "Recipe:",  "Notes on", "Summary of",
    "Checklist for", "Thoughts on", "Plan for", "Minutes:", "Draft:",   "Questions about"};

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The one source of chance, so that a seed fixes every row.
class Dice {
public:
    explicit Dice(quint32 seed) : rng_(seed) {}
    // A whole number from low to high, both included.
    int between(int low, int high) { return low + int(rng_.bounded(quint32(high - low + 1))); }
    // The roll is 0 to 999, so a chance of 0 never hits, 1000 always does, and 700 hits seven
    // times in ten.
    bool perMille(int chance) { return rng_.bounded(1000u) < quint32(chance); }
    quint32 raw() { return rng_.generate(); }
    // The list must hold at least one word, since the roll is used as an index without a check.
    QString pick(Words words) { return text(words[rng_.bounded(quint32(words.size()))]); }
    // An index chosen with the given weights.
    int weighted(std::span<const int> weights) {
        int total = 0;
        for (int w : weights)
            total += w;
        // The roll falls somewhere on the weights laid end to end. With 750, 150, 70 and 30, a
        // roll of 820 is past the first weight; less 750 it is 70, which is below 150, so the
        // answer is index 1.
        int roll = between(0, total - 1);
        for (int i = 0; i < int(weights.size()); ++i) {
            if (roll < weights[i])
                return i;
            roll -= weights[i];
        }
        // With positive weights the loop has already returned, because the roll is below their
        // total; this line gives the function a value on every path.
        return int(weights.size()) - 1;
    }
    // Arguments of one call are evaluated in no fixed order, so every roll is its own statement.
    QColor colour(int low = 0, int high = 255) {
        const int red = between(low, high);
        const int green = between(low, high);
        return QColor(red, green, between(low, high));
    }

private:
    QRandomGenerator rng_;
};

QString sentence(Dice& dice, int minWords = 4, int maxWords = 14) {
    QString s;
    s.reserve(maxWords * 8);
    // The count is rolled before the words. minWords must be at least 1, because the first letter
    // is raised to a capital below without a check for an empty string.
    const int n = dice.between(minWords, maxWords);
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            s += QLatin1Char(' ');
        s += QLatin1StringView(Lexicon[dice.between(0, int(std::size(Lexicon)) - 1)]); // plain ASCII
    }
    s[0] = s[0].toUpper();
    return s + QLatin1Char('.');
}

QString sentences(Dice& dice, int low, int high) {
    QStringList parts;
    const int n = dice.between(low, high);
    for (int i = 0; i < n; ++i)
        parts << sentence(dice);
    return parts.join(QLatin1Char(' '));
}

// Appends rows to the table a table object is bound to through one statement prepared once: a table object
// prepares its statement for every row, which dominates the time of a hundred thousand rows. Values are
// converted to the store exactly as the table object converts them.
class Appender {
public:
    // The statement is prepared for the name the table is bound to at this moment, so a table
    // bound elsewhere later would still receive its rows under the old name.
    explicit Appender(Table& table)
        : table_(table), statement_(table.connection().db().prepare(insertSql(table.def(), table.boundName()))) {}

    // Writes one row and returns the number the database gave it. Fields left out of values are
    // still bound, with an empty value passed through toStore, so nothing of the previous row can
    // stay behind in the reused statement.
    qint64 append(const Record& values) {
        // Values are taken by the schema's spelling of each name, so a name spelt otherwise is refused.
        for (auto it = values.begin(); it != values.end(); ++it)
            if (const FieldDef* field = table_.def().field(it.key()); field == nullptr || field->name != it.key())
                throw StoreError(QStringLiteral("Table %1 has no field %2.").arg(table_.def().name, it.key()));
        // The statement still stands at the end of the previous row's run and has to go back to
        // its start before new values are bound.
        statement_.reset();
        // Positions count from 1 and skip the AutoInc field just as insertSql does. With the
        // fields Id (AutoInc), Sort and Name, Sort goes to ?1 and Name to ?2; a different order or
        // skip in one of the two loops would put values in the wrong columns.
        int position = 1;
        for (const FieldDef& field : table_.def().fields)
            if (field.type != FieldType::AutoInc)
                statement_.bind(position++, Table::toStore(field, values.value(field.name)));
        statement_.run();
        // Must directly follow the run: another insert on the same connection would replace this
        // number.
        return table_.connection().db().lastInsertId();
    }

private:
    // Builds the statement from the schema, as in INSERT INTO "T" ("Sort","Name") VALUES (?1,?2).
    // The AutoInc column is left out so that the database assigns the number itself.
    static QString insertSql(const TableDef& def, const QString& tableName) {
        QStringList columns;
        QStringList marks;
        for (const FieldDef& field : def.fields) {
            if (field.type == FieldType::AutoInc)
                continue;
            columns << QLatin1Char('"') + field.name + QLatin1Char('"');
            // Numbered by the marks made so far, not by the field's index, so a skipped AutoInc
            // field leaves no gap in the numbers.
            marks << QStringLiteral("?%1").arg(marks.size() + 1);
        }
        // The three texts are filled in by one call, so a percent sign inside a name isn't
        // mistaken for a place marker, as it could be with chained calls.
        return QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
            .arg(tableName, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }

    // Only a reference is kept, so the table has to outlive the Appender.
    Table& table_;
    SqlStatement statement_;
};

// Ids and the next free Sort of a table with a "Sort" field, as the database holds them now.
struct SortedIds {
    QList<int> ids;
    int nextSort = 1;
};

// The table name goes into the SQL as it stands, so pass fixed names only. Ordering by Id keeps
// the list the same from run to run, which picks by index depend on.
SortedIds sortedIds(TdatMain& data, const QString& table) {
    Query query(data.dbMain);
    SortedIds result;
    for (const QueryRow& row : query.run(QStringLiteral("SELECT Id, Sort FROM %1 ORDER BY Id").arg(table))) {
        result.ids << row[QStringLiteral("Id")].toInt();
        // One above the highest Sort in use, whatever the row order: Sorts 1, 5 and 3 give 6. An
        // empty table leaves it at 1.
        result.nextSort = std::max(result.nextSort, row[QStringLiteral("Sort")].toInt() + 1);
    }
    return result;
}

// Pictures with enough noise that neither the picture format nor the store can squeeze them much below the
// size asked for. The bytes each pixel takes after encoding are learnt from the pictures made so far.
class PictureMaker {
public:
    // With dice of its own, drawing a picture takes no rolls from the caller's dice, however many
    // attempts it needs.
    explicit PictureMaker(quint32 seed) : dice_(seed) {}

    // A JPEG picture of about that many bytes; the first pictures may need a few attempts to learn the size.
    QByteArray make(int bytes, double widthPerHeight, bool portrait) {
        QByteArray encoded;
        // Each draw corrects bytesPerPixel_, so the next attempt aims closer. For 10000 bytes,
        // anything from 9000 to 11000 ends the loop; after the fourth attempt the last picture is
        // taken whatever its size.
        for (int attempt = 0; attempt < 4; ++attempt) {
            encoded = draw(bytes, widthPerHeight, portrait);
            if (std::abs(encoded.size() - bytes) <= bytes / 10)
                break;
        }
        return encoded;
    }

private:
    QByteArray draw(int bytes, double widthPerHeight, bool portrait) {
        // Turns bytes into a pixel count and then into sides of the wanted ratio. At 1.5 bytes a
        // pixel, 15000 bytes are 10000 pixels; a ratio of 4 to 3 gives a width of 115 and a height
        // of 87. The lower limits keep tiny requests from producing a picture without area.
        const double pixels = std::max(256.0, bytes / bytesPerPixel_);
        const int width = std::max(16, int(std::lround(std::sqrt(pixels * widthPerHeight))));
        const int height = std::max(16, int(std::lround(pixels / width)));
        QImage image(width, height, QImage::Format_RGB32);
        {
            // The painter sits in a block of its own so that it has finished with the image before
            // the noise loop writes to the pixels directly.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            QLinearGradient sky(0, 0, 0, height);
            sky.setColorAt(0, dice_.colour(120, 255));
            sky.setColorAt(1, dice_.colour(0, 160));
            p.fillRect(image.rect(), sky);
            p.setPen(Qt::NoPen);
            if (portrait) {
                p.setBrush(dice_.colour(20, 200));
                // Shoulders below, then a head drawn over them. This ellipse reaches to 1.32 times
                // the height, so the lower edge of the picture cuts it off.
                p.drawEllipse(QRectF(width * 0.1, height * 0.62, width * 0.8, height * 0.7));
                const int red = dice_.between(150, 255);
                const int green = dice_.between(110, 200);
                p.setBrush(QColor(red, green, dice_.between(80, 170)));
                p.drawEllipse(QRectF(width * 0.28, height * 0.18, width * 0.44, height * 0.48));
            } else {
                for (int i = dice_.between(3, 7); i > 0; --i) {
                    p.setBrush(dice_.colour());
                    // Shapes may begin left of the picture or run past its right and lower edges,
                    // where they are cut. For a width of 120, x lies between -30 and 120 and the
                    // shape is 30 to 120 wide.
                    const double x = dice_.between(-width / 4, width);
                    const double y = dice_.between(height / 3, height);
                    const double w = dice_.between(width / 4, width);
                    p.drawEllipse(QRectF(x, y, w, dice_.between(height / 6, height)));
                }
            }
        }
        // Six bits of noise in each channel, as a cheap camera sensor would add; drawn from a small fast
        // generator seeded by the dice, since it takes one roll per pixel.
        quint64 state = quint64(dice_.raw()) << 32;
        // The set lowest bit keeps the state from being zero: the shifts below would turn zero
        // into zero for ever, and the picture would get no noise.
        state |= dice_.raw() | 1u;
        for (int y = 0; y < height; ++y) {
            // The RGB32 format stores four bytes a pixel, which is what allows a row to be read as
            // QRgb values; another image format would break this cast.
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // Three xorshift steps advance the state once for each pixel. The upper half is
                // then used, and three groups of six bits from it serve red, green and blue.
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                const quint32 noise = quint32(state >> 32);
                const QRgb c = line[x];
                // Six bits less 32 shift a channel by -32 to 31. The clamp stops it from spilling
                // into its neighbour: a red of 250 shifted by 31 would be 281 and becomes 255.
                line[x] = qRgb(std::clamp(qRed(c) + int(noise & 63) - 32, 0, 255),
                               std::clamp(qGreen(c) + int((noise >> 6) & 63) - 32, 0, 255),
                               std::clamp(qBlue(c) + int((noise >> 12) & 63) - 32, 0, 255));
            }
        }
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.write(image);
        // The size just measured steers the next draw: 9000 bytes for 115 by 87 pixels give about
        // 0.9, so 15000 bytes would next get some 16700 pixels. The floor of 0.5 keeps an empty or
        // very small result from making the next picture enormous.
        bytesPerPixel_ = std::max(0.5, double(encoded.size()) / (double(width) * height));
        return encoded;
    }

    Dice dice_;
    // A first guess that the first draw replaces with a measured value.
    double bytesPerPixel_ = 1.5;
};

// Encoding a noisy picture takes about a millisecond, which for a lifetime of contacts and notes would be most
// of the generator's time. So a pool of distinct pictures is made as they are first asked for, and rows share
// them: every row still holds its own copy of the bytes, so the file and the store's work are the same as with
// pictures that all differ.
class PicturePool {
public:
    // Pictures of 80% to 120% of the average size; portraits are upright, the others wide.
    PicturePool(quint32 seed, int averageBytes, bool portrait)
        : maker_(seed), average_(averageBytes), portrait_(portrait) {}

    // Takes one roll from the caller whether or not the picture exists yet. The reference points
    // into the pool and stays good while the pool lives; a slot that has been filled isn't drawn
    // again.
    const QByteArray& pick(Dice& dice) {
        const int i = dice.between(0, Size - 1);
        QByteArray& picture = pictures_[size_t(i)];
        if (picture.isEmpty()) {
            // The slot fixes the size in even steps: for an average of 30000, slot 0 asks for
            // 24000 bytes, slot 30 for 30000 and slot 60 for 36000. The 64-bit product keeps
            // averages above about 17 million from overflowing.
            const int bytes = int(qint64(average_) * (80 + 40 * i / (Size - 1)) / 100);
            picture = maker_.make(bytes, portrait_ ? 3.0 / 4.0 : 4.0 / 3.0, portrait_);
        }
        return picture;
    }

private:
    static constexpr int Size = 61;
    PictureMaker maker_;
    std::array<QByteArray, Size> pictures_;
    int average_;
    bool portrait_;
};

// ---- Tasks -------------------------------------------------------------------------------------------------

// A task's day: weekdays are five times as likely as days of a weekend.
QDate workdayWeighted(Dice& dice, const QDate& first, int days) {
    // A weekend day is kept one time in five and otherwise drawn again. Over a full week the two
    // weekend days thus hold 0.4 of 5.4 parts, about 7% of the tasks. The range needs at least one
    // day.
    for (;;) {
        const QDate date = first.addDays(dice.between(0, days - 1));
        if (date.dayOfWeek() <= 5 || dice.perMille(200))
            return date;
    }
}

// Begin slot: mostly working hours on the hour or half hour, some early mornings and evenings, a few at night.
int beginSlot(Dice& dice) {
    // The weights add up to 1000, so they read as per mille for the four cases below in their
    // order.
    static constexpr int Weights[] = {750, 150, 70, 30};
    int slot = 0;
    switch (dice.weighted(Weights)) {
    case 0:
        slot = dice.between(33, 68); // 8:00 .. 16:45
        break;
    case 1:
        slot = dice.between(69, 88); // 17:00 .. 21:45
        break;
    case 2:
        slot = dice.between(25, 32); // 6:00 .. 7:45
        break;
    default:
        slot = dice.between(1, 96);
        break;
    }
    // Slots are quarter hours counted from 1, so odd ones fall on the hour or half hour. Seven
    // times in ten an even slot moves back by one: 34, which is 8:15, becomes 33, which is 8:00.
    if (dice.perMille(700) && (slot - 1) % 2 != 0 && slot > 1)
        --slot;
    return slot;
}

int taskLength(Dice& dice) {
    // Repeated entries act as weights. In quarter hours, 4 stands in four of the sixteen places,
    // so a quarter of the tasks last one hour, while the eight hours of 32 come up once in
    // sixteen.
    static constexpr int Lengths[] = {1, 2, 2, 2, 4, 4, 4, 4, 6, 6, 8, 8, 12, 16, 24, 32};
    return Lengths[dice.between(0, int(std::size(Lengths)) - 1)];
}

void addCategories(TdatMain& data, Dice& dice) {
    SortedIds existing = sortedIds(data, QStringLiteral("TaskClass"));
    // Existing categories count towards the number wanted: with 3 present and a roll of 8, five
    // are added; with 12 present, none.
    const int wanted = std::max(int(existing.ids.size()), dice.between(6, 10));
    QStringList names;
    for (const char* name : CategoryNames)
        names << text(name);
    for (int i = int(existing.ids.size()); i < wanted && !names.isEmpty(); ++i) {
        // Taking the name out of the list keeps two new categories from sharing it.
        const QString name = names.takeAt(dice.between(0, int(names.size()) - 1));
        // Channels stop at 160, which keeps the colours fairly dark. The stored number has red in
        // its lowest byte: red 10, green 20 and blue 30 become 10 + 5120 + 1966080 = 1971210.
        const QColor colour = dice.colour(0, 160);
        // The rolls inside these braces run from left to right, as the language guarantees for
        // braced lists, so their order is fixed although they share one call.
        data.tbTaskClass.append({{QStringLiteral("Sort"), existing.nextSort++},
                                 {QStringLiteral("Icon"), dice.between(0, 9)},
                                 {QStringLiteral("Color"), colour.red() + 256 * colour.green() + 65536 * colour.blue()},
                                 {QStringLiteral("Name"), name},
                                 {QStringLiteral("Memo"), dice.perMille(500) ? sentence(dice) : QString()}});
    }
}

calendar::TaskRecord makeTask(Dice& dice, const QDate& date, const QList<int>& categories, const QDate& today) {
    calendar::TaskRecord task;
    // Each chance applies to what the tests before it left over: 3 in 1000 become header items,
    // then 2% of the rest have no category, then 70% of the remainder take one of the first three.
    // The last case draws from the whole list, the first three included, and needs a list that
    // isn't empty.
    if (dice.perMille(3))
        task.classId = calendar::HeaderItem;
    else if (dice.perMille(20))
        task.classId = calendar::NoCategory;
    else if (dice.perMille(700) && categories.size() >= 3)
        task.classId = categories[dice.between(0, 2)]; // the first categories are the ones used most
    else
        task.classId = categories[dice.between(0, int(categories.size()) - 1)];

    task.beginSlot = beginSlot(dice);
    // A long task that begins late is cut off at LastSlot, so it doesn't run into the next day.
    task.endSlot = std::min(calendar::LastSlot, task.beginSlot + taskLength(dice));

    task.title = dice.pick(Verbs);
    task.title += QLatin1Char(' ') + dice.pick(Objects);
    // The roll for the list comes before the roll for the name in it, and neither is made when the
    // task names nobody.
    if (dice.perMille(250))
        task.title += QStringLiteral(" with ") + dice.pick(dice.perMille(500) ? Words(MaleNames) : Words(FemaleNames));
    if (dice.perMille(100))
        task.title += QStringLiteral("\r\n") + dice.pick(SecondLines);

    // Most past tasks are finished, and the others stand at a multiple of ten, which may again be
    // 100. Of the tasks for today and later, one in five has been started; the rest keep the
    // record's initial progress.
    if (date < today)
        task.progress = dice.perMille(700) ? 100 : dice.between(0, 10) * 10;
    else if (dice.perMille(200))
        task.progress = dice.between(1, 9) * 10;

    task.icon = dice.between(0, 20);
    task.content = dice.perMille(800) ? sentences(dice, 1, 4) : QString();
    task.priority = dice.perMille(600) ? dice.between(0, 10) * 10 : dice.between(0, 100);
    task.date = date;
    if (dice.perMille(300)) {
        static constexpr int UnitWeights[] = {600, 250, 150};
        static constexpr int Minutes[] = {5, 10, 15, 30, 45};
        static constexpr int Hours[] = {1, 2, 3, 12};
        static constexpr int Days[] = {1, 2, 7};
        // The unit is the index of the chosen weight: 0 for minutes, 1 for hours, 2 for days. The
        // amount is then drawn from that unit's own list, so 45 can come up as minutes but not as
        // days.
        task.remindBeforeUnit = dice.weighted(UnitWeights);
        task.remindBefore = task.remindBeforeUnit == 0   ? Minutes[dice.between(0, int(std::size(Minutes)) - 1)]
                            : task.remindBeforeUnit == 1 ? Hours[dice.between(0, int(std::size(Hours)) - 1)]
                                                         : Days[dice.between(0, int(std::size(Days)) - 1)];
        task.remindSound = dice.between(0, 15);
        // Worked out from the day, begin slot, amount and unit, so all four must be settled before
        // this call.
        task.remindTime = calendar::ComputeRemindTime(date, calendar::BeginIndexFromSlot(task.beginSlot),
                                                      task.remindBefore, task.remindBeforeUnit);
        // A reminder that has fired was disarmed by the alarm; only those still to come are armed.
        task.remindNeed = task.remindTime >= QDateTime(today, QTime(0, 0));
    }
    return task;
}

void addTasks(TdatMain& data, Dice& dice, const GeneratorOptions& options, const QDate& today) {
    // Read back from the table after addCategories has run, so the list holds existing and new
    // categories alike.
    const QList<int> categories = sortedIds(data, QStringLiteral("TaskClass")).ids;
    if (categories.isEmpty())
        throw StoreError(QStringLiteral("The database has no task category."));

    // The week from Sunday to Saturday that holds today.
    const QDate weekStart = core::WeekStart(today);
    const QDate weekEnd = core::WeekEnd(today);
    // The past range ends the day before this week begins. With years at 0 or below it is empty,
    // pastDays is 0, and every one of the options.tasks goes to the coming weeks instead.
    const QDate pastStart = weekStart.addYears(-std::max(0, options.years));
    const int pastDays = int(pastStart.daysTo(weekStart));
    constexpr int FutureDays = 8 * 7;

    std::vector<QDate> days;
    // Negative counts are treated as zero here, as they are by the loops below, which then don't
    // run.
    days.reserve(size_t(std::max(0, options.tasks) + std::max(0, options.busyWeekTasks)));
    for (int i = 0; i < options.tasks; ++i) {
        // A few tasks are already planned for the weeks after this one.
        const bool future = pastDays == 0 || dice.perMille(30);
        // Neither range touches the current week: one begins the day after its Saturday, the other
        // ends before its Sunday. This week's tasks come from the busyWeekTasks loop alone.
        days.push_back(future ? workdayWeighted(dice, weekEnd.addDays(1), FutureDays)
                              : workdayWeighted(dice, pastStart, pastDays));
    }
    for (int i = 0; i < options.busyWeekTasks; ++i)
        days.push_back(workdayWeighted(dice, weekStart, 7));
    // Tasks are entered roughly in the order of their days, so numbers grow with the dates.
    std::stable_sort(days.begin(), days.end());

    // The rest of each task is rolled in this loop, after all days have been drawn and sorted, so
    // the sorting has an effect on which details a day receives.
    Appender tasks(data.tbTask);
    for (const QDate& day : days)
        tasks.append(makeTask(dice, day, categories, today).toRecord());
}

// ---- Contacts ----------------------------------------------------------------------------------------------

void addGroups(TdatMain& data, Dice& dice) {
    SortedIds existing = sortedIds(data, QStringLiteral("PersonClass"));
    // At least five groups result even from an empty table, which is what lets makeContact pick a
    // group without checking for an empty list.
    const int wanted = std::max(int(existing.ids.size()), dice.between(5, 17));
    QStringList names;
    for (const char* name : GroupNames)
        names << text(name);
    for (int i = int(existing.ids.size()); i < wanted && !names.isEmpty(); ++i)
        data.tbPersonClass.append({{QStringLiteral("Sort"), existing.nextSort++},
                                   {QStringLiteral("Icon"), dice.between(0, 16)},
                                   {QStringLiteral("Name"), names.takeAt(dice.between(0, int(names.size()) - 1))},
                                   {QStringLiteral("Memo"), dice.perMille(300) ? sentence(dice) : QString()}});
}

QString phone(Dice& dice) {
    // The calls in this chain run from left to right and each fills the lowest marker left, so the
    // rolls and the digit groups keep the same order.
    return QStringLiteral("+%1 %2 %3 %4")
        .arg(dice.between(1, 99))
        .arg(dice.between(100, 999))
        .arg(dice.between(100, 999))
        .arg(dice.between(1000, 9999));
}

QString asciiWord(const QString& s) {
    QString out;
    // Decomposition splits an accented letter into its base letter and a separate accent, and the
    // test then drops the accent. Zoë becomes zoe and da Silva becomes dasilva, while a letter
    // without such a base is lost altogether.
    for (QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.isLetter() && c.unicode() < 128)
            out += c.toLower();
    return out;
}

Record makeContact(Dice& dice, const QList<int>& groups, const QList<int>& earlier, PicturePool* photos) {
    static constexpr int SexWeights[] = {480, 480, 40};
    const int sex = dice.weighted(SexWeights);
    // Index 1 draws from the female names; 0 and 2 both draw from the male ones.
    const QString first = dice.pick(sex == 1 ? Words(FemaleNames) : Words(MaleNames));
    const QString last = dice.pick(LastNames);
    // The ending .example is reserved for samples, so the invented mail and web addresses can't
    // belong to anyone.
    const QString domain = asciiWord(last) + QStringLiteral(".example");
    const QString mail = asciiWord(first) + QLatin1Char('.') + asciiWord(last);
    const bool working = dice.perMille(700);
    const QString company = working ? dice.pick(Companies) : QString();
    // Without a company this is just the ending, but it is used only in the branch for working
    // people, where the company is set.
    const QString companyDomain = asciiWord(company).left(20) + QStringLiteral(".example");

    // Braced entries are evaluated in order, which fixes the order of the rolls. A roll behind a
    // condition is made only when the condition holds, so contacts use different numbers of rolls.
    // Names, mail addresses and web addresses are cut to 32 characters. A relation of -1 stands
    // for none until the code below fills it in.
    Record person{
        {QStringLiteral("classId"), groups[dice.between(0, int(groups.size()) - 1)]},
        {QStringLiteral("ui_Name"), QString(first + QLatin1Char(' ') + last).left(32)},
        {QStringLiteral("ui_Icon"), dice.between(0, 18)},
        {QStringLiteral("ui_Sex"), sex},
        {QStringLiteral("ui_Title"), working && dice.perMille(800) ? dice.pick(JobTitles) : QString()},
        {QStringLiteral("ui_Company"), company},
        {QStringLiteral("ui_Memo"), dice.perMille(400) ? sentences(dice, 1, 3) : QString()},
        {QStringLiteral("home_Phone"), dice.perMille(700) ? phone(dice) : QString()},
        {QStringLiteral("home_Mobile"), dice.perMille(850) ? phone(dice) : QString()},
        {QStringLiteral("home_ICQ"),
         dice.perMille(100) ? QString::number(dice.between(10000000, 999999999)) : QString()},
        {QStringLiteral("home_MSN"), dice.perMille(100) ? mail + QStringLiteral("@hotmail.example") : QString()},
        {QStringLiteral("home_AOL"),
         dice.perMille(50) ? asciiWord(first) + QString::number(dice.between(1, 99)) : QString()},
        {QStringLiteral("home_Email"),
         dice.perMille(800) ? QString(mail + QLatin1Char('@') + domain).left(32) : QString()},
        {QStringLiteral("home_Homepage"),
         dice.perMille(150) ? QString(QStringLiteral("https://www.") + domain).left(32) : QString()},
        {QStringLiteral("home_Addr1"), QStringLiteral("%1 %2").arg(dice.between(1, 250)).arg(dice.pick(Streets))},
        {QStringLiteral("home_Addr2"), dice.pick(Cities)},
        {QStringLiteral("home_Zip"), QString::number(dice.between(10000, 99999))},
        {QStringLiteral("home_State"), dice.pick(States)},
        {QStringLiteral("rel_id1"), -1},
        {QStringLiteral("rel_id2"), -1},
        {QStringLiteral("rel_id3"), -1},
        {QStringLiteral("rel_id4"), -1}};
    // One contact in twenty has no birthday: the key is then missing from the record, and the
    // Appender binds an empty value for it.
    if (dice.perMille(950)) {
        const QDate first(1930, 1, 1);
        person[QStringLiteral("ui_Birthday")] = first.addDays(dice.between(0, int(first.daysTo(QDate(2010, 12, 31)))));
    }
    if (working) {
        person[QStringLiteral("com_Phone")] = phone(dice);
        person[QStringLiteral("com_Mobile")] = dice.perMille(500) ? phone(dice) : QString();
        person[QStringLiteral("com_Fax")] = dice.perMille(200) ? phone(dice) : QString();
        person[QStringLiteral("com_Email")] = QString(mail + QLatin1Char('@') + companyDomain).left(32);
        person[QStringLiteral("com_Homepage")] = QString(QStringLiteral("https://www.") + companyDomain).left(32);
        person[QStringLiteral("com_Addr1")] = QStringLiteral("%1 %2").arg(dice.between(1, 500)).arg(dice.pick(Streets));
        person[QStringLiteral("com_Addr2")] = dice.pick(Cities);
        person[QStringLiteral("com_Zip")] = QString::number(dice.between(10000, 99999));
        person[QStringLiteral("com_State")] = dice.pick(States);
    }
    // The first contact of a run has nobody to relate to, and because the list is tested first, it
    // makes no roll here.
    if (!earlier.isEmpty() && dice.perMille(250)) {
        // Up to four different contacts; a contact drawn twice is related once.
        QList<int> related;
        for (int i = dice.between(1, 4); i > 0; --i) {
            const int id = earlier[dice.between(0, int(earlier.size()) - 1)];
            if (related.contains(id))
                continue;
            related << id;
            // Numbering by the length of the list fills the relations without gaps: draws of 7, 7
            // and 12 give rel_id1 = 7 and rel_id2 = 12, and the other two stay at -1.
            person[QStringLiteral("rel_id%1").arg(related.size())] = id;
            person[QStringLiteral("rel_r%1").arg(related.size())] = dice.pick(Relations);
        }
    }
    if (photos != nullptr)
        person[QStringLiteral("ui_Photo")] = photos->pick(dice);
    return person;
}

void addContacts(TdatMain& data, Dice& dice, const GeneratorOptions& options) {
    addGroups(data, dice);
    const QList<int> groups = sortedIds(data, QStringLiteral("PersonClass")).ids;
    // The pool and the roll that seeds it exist only when photos are wanted. Turning photos on
    // therefore changes the other contact data of the same seed as well.
    std::optional<PicturePool> photos;
    if (options.photoBytes > 0)
        photos.emplace(dice.raw(), options.photoBytes, true);
    Appender persons(data.tbPerson);
    // Holds the contacts of this run alone, so relations don't reach people who were in the
    // database before.
    QList<int> added;
    added.reserve(std::max(0, options.contacts));
    for (int i = 0; i < options.contacts; ++i) {
        // Relations point to contacts entered before, so every number they hold exists.
        added << int(persons.append(makeContact(dice, groups, added, photos ? &*photos : nullptr)));
    }
}

// ---- Notebook ----------------------------------------------------------------------------------------------

// A document of about the given size in the notes' own format: a heading, paragraphs, lists written as the editor
// keeps them (a paragraph a line), and most hold a picture.
QByteArray noteDocument(Dice& dice, const QString& title, int bytes, PicturePool& pictures) {
    constexpr int Normal = 0;
    constexpr int Heading = 1;
    formats::NoteDocument document;
    document.paragraphs = {formats::NoteParagraph{0, {formats::textItem(Heading, title)}}};
    QByteArray picture;
    if (dice.perMille(800)) {
        picture = pictures.pick(dice);
        // A picture that would leave less than 2000 bytes for text is dropped: for a note of 20000
        // bytes, one of 18500 goes. Its roll has been spent either way.
        if (picture.size() + 2000 > bytes)
            picture.clear();
    }
    qsizetype written = title.size();
    // What the picture leaves over is filled with text: a note of 20000 bytes with a picture of
    // 8000 gets about 12000. The loop below tests before each step, so the last paragraph or list
    // may go past that.
    const qsizetype textBytes = bytes - picture.size();
    const auto addParagraph = [&](const QString& text) {
        document.paragraphs.append(formats::NoteParagraph{0, {formats::textItem(Normal, text)}});
        // A paragraph and its run take about 40 bytes of the format's own beside their text.
        written += text.size() + 40;
    };
    while (written < textBytes) {
        if (dice.perMille(150)) {
            // The count is rolled once, when the loop starts, and each entry becomes a paragraph
            // of its own that begins with a bullet.
            for (int i = dice.between(2, 6); i > 0; --i)
                addParagraph(QStringLiteral("\u2022 ") + sentence(dice, 3, 8));
        } else {
            addParagraph(sentences(dice, 2, 6));
        }
    }
    // Also false for a picture dropped above, so one test covers both cases.
    if (!picture.isEmpty()) {
        // The picture travels inside the document, as a pasted picture does.
        formats::NotePicture jpeg{formats::PictureFormat::Jpeg, picture, {0, 0}};
        document.paragraphs.append(formats::NoteParagraph{0, {formats::pictureItem(Normal, jpeg)}});
    }
    return formats::writeNote(document);
}

void addNotes(TdatMain& data, Dice& dice, const GeneratorOptions& options) {
    struct Folder {
        int id;
        int depth; // 1 for a top-level item
    };
    Query query(data.dbMain);
    // The next Sort for the children of each parent, with -1 as the parent of the top-level items.
    // A parent that isn't in the table yet starts at 1.
    QHash<int, int> nextSort; // by Parent
    QHash<int, int> depthOf;
    std::vector<Folder> folders;
    // Existing items first: parents come before their children when ordered by number.
    for (const QueryRow& row : query.run(QStringLiteral("SELECT Id, Sort, Parent FROM Note ORDER BY Id"))) {
        const int id = row[QStringLiteral("Id")].toInt();
        const int parent = row[QStringLiteral("Parent")].toInt();
        nextSort[parent] = std::max(nextSort.value(parent, 1), row[QStringLiteral("Sort")].toInt() + 1);
        // An item whose parent hasn't been read yet counts as depth 5, because the missing parent
        // is taken to be at 4. It is then too deep for the test below and gets no new children.
        const int depth = parent == -1 ? 1 : depthOf.value(parent, 4) + 1;
        depthOf[id] = depth;
        // Existing items down to depth 4 can become parents, whatever they hold, since the table
        // row read here doesn't tell folders from notes.
        if (depth <= 4)
            folders.push_back({id, depth});
    }

    const int average = std::max(0, options.noteBytes);
    // Pictures take about two thirds of an average document once written as base64.
    PicturePool pictures(dice.raw(), average / 2, false);
    Appender notes(data.tbNote);
    for (int i = 0; i < options.notes; ++i) {
        // A few new top-level folders; below them folders nest up to four levels, and most items are leaves.
        int parent = -1;
        int depth = 1;
        // With no folder to choose from, the item goes to the top level; that is how an empty
        // table gets its first one. Otherwise 5 in 1000 do.
        if (!folders.empty() && !dice.perMille(5)) {
            const Folder& f = folders[size_t(dice.between(0, int(folders.size()) - 1))];
            parent = f.id;
            depth = f.depth + 1;
        }
        // Top-level items are always folders. From depth 2 to 4 about 15% are, and at depth 5
        // none, which ends the nesting because only folders join the list of possible parents.
        const bool folder = depth == 1 || (depth <= 4 && dice.perMille(150));
        QString name = dice.pick(folder ? Words(FolderNames) : Words(NoteTopics));
        if (!folder)
            name += QLatin1Char(' ') + dice.pick(Objects);
        else if (dice.perMille(400))
            name += QStringLiteral(" %1").arg(dice.between(2000, 2030));
        // Sizes spread from half to one and a half times the average: 10000 gives 5000 to 15000.
        // At 0 the note gets no text, and no picture is ever drawn.
        const int bytes = average > 0 ? dice.between(average / 2, average + average / 2) : 0;
        const int sort = nextSort.value(parent, 1);
        // Counted up for each parent separately, so new children follow the existing ones without
        // sharing a Sort.
        nextSort[parent] = sort + 1;
        Record note{{QStringLiteral("Icon"), folder ? dice.between(0, 5) : dice.between(0, 23)},
                    {QStringLiteral("Sort"), sort},
                    {QStringLiteral("Parent"), parent},
                    {QStringLiteral("Name"), name.left(256)}};
        if (bytes > 0)
            note[QStringLiteral("Text")] = noteDocument(dice, name, bytes, pictures);
        // The number is needed before the folder joins the list, since its children store it as
        // their Parent. It also means a parent is written before its children, the order the
        // reading loop above relies on when the generator runs again.
        const int id = int(notes.append(note));
        if (folder)
            folders.push_back({id, depth});
    }
}

} // namespace

void fillPersonalDatabase(TdatMain& data, const GeneratorOptions& options) {
    // All five tables are checked and opened before the transaction begins and the first row is
    // written. A table bound to a working copy is refused because an Appender writes to the bound
    // name, so the rows would end up in the copy.
    for (Table* table : {&data.tbTaskClass, &data.tbTask, &data.tbPersonClass, &data.tbPerson, &data.tbNote}) {
        if (table->isBoundToCopy())
            throw StoreError(QStringLiteral("%1 is bound to a working copy.").arg(table->def().name));
        table->open();
    }
    // Reminders, progress and the ranges of days hang on this date, so the same seed repeats its
    // data on another day only when options.today is given.
    const QDate today = options.today.isValid() ? options.today : core::today();
    Dice dice(options.seed);
    // One transaction for all rows spares the database a commit for each of them. An exception in
    // any step leaves before the commit.
    Transaction transaction(data.dbMain.db());
    // This order matters twice over: tasks need categories to pick from, and all four steps draw
    // from the same dice, so swapping two of them would change the data of every seed.
    addCategories(data, dice);
    addTasks(data, dice, options, today);
    addContacts(data, dice, options);
    addNotes(data, dice, options);
    transaction.commit();
}

} // namespace devdata
