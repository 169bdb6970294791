/*
 * Rebuilds a ZIP archive in memory so that it carries a new styles.xml with the page colour and a
 * manifest that lists it. withPageColor drives the work: readEntries collects the central records,
 * kept entries are copied byte for byte, and storeEntry appends the two generated parts
 * uncompressed. Local data, central records and the end record must be written in that order,
 * because the later parts hold offsets into the earlier ones.
 */
#include "OdfPage.h"

#include <QList>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <array>

namespace formats {

namespace {

constexpr quint32 LocalSignature = 0x04034b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
// A central record's length before its variable part; the name, the extra field and the comment
// follow it.
constexpr int CentralFixedBytes = 46;
constexpr int EndBytes = 22;

const QByteArray ManifestName = QByteArrayLiteral("META-INF/manifest.xml");
const QByteArray StylesName = QByteArrayLiteral("styles.xml");

// Table-driven CRC-32 as ZIP uses it, with bits leaving at the low end. The table is built on the
// first call and kept. Starting from all ones and inverting at the end gives 0 for empty data and
// 0xCBF43926 for "123456789".
quint32 crc32(const QByteArray& data) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> made{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            made[i] = c;
        }
        return made;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = table[(crc ^ static_cast<uchar>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Neither u16 nor u32 checks bounds: the caller makes sure that the bytes from `at` on lie inside
// the data. Alignment does not matter, as ZIP fields can fall at odd offsets.
quint16 u16(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint16>(data.constData() + at);
}
quint32 u32(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint32>(data.constData() + at);
}
void put16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}
void put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

struct Entry {
    QByteArray name;
    QByteArray central; // the whole central record
    quint32 offset = 0; // of its local header
};

// Returns false at the first thing that does not fit; entries may then be partly filled and must
// not be used.
bool readEntries(const QByteArray& zip, QList<Entry>& entries, quint32& centralOffset) {
    if (zip.size() < EndBytes)
        return false;
    // The end record is searched for backwards because a comment of up to 65535 bytes may follow
    // it. In a 1000-byte archive without a comment the search starts at 978 and succeeds at once.
    qsizetype end = zip.size() - EndBytes;
    const qsizetype lowest = std::max<qsizetype>(0, end - 65535);
    while (end >= lowest && u32(zip, end) != EndSignature)
        --end;
    if (end < lowest)
        return false;
    const quint16 count = u16(zip, end + 10);
    centralOffset = u32(zip, end + 16);
    qsizetype at = centralOffset;
    for (int i = 0; i < count; ++i) {
        // The fixed part must lie before the end record, or its three length fields could not be
        // read; the full length is checked after that.
        if (at + CentralFixedBytes > end || u32(zip, at) != CentralSignature)
            return false;
        const qsizetype length = CentralFixedBytes + u16(zip, at + 28) + u16(zip, at + 30) + u16(zip, at + 32);
        if (at + length > end)
            return false;
        Entry entry;
        entry.name = zip.mid(at + CentralFixedBytes, u16(zip, at + 28));
        entry.central = zip.mid(at, length);
        entry.offset = u32(zip, at + 42);
        // The directory was found to start at least 46 bytes before the end record, so an offset
        // below it leaves room to read the four signature bytes.
        if (entry.offset >= centralOffset || u32(zip, entry.offset) != LocalSignature)
            return false;
        entries.append(entry);
        at += length;
    }
    return true;
}

// Goes by the name's ending alone, in either case: "Pictures/A.PNG" gives image/png.
QByteArray mediaType(const QByteArray& name) {
    const QByteArray lower = name.toLower();
    if (lower.endsWith(".xml"))
        return "text/xml";
    if (lower.endsWith(".png"))
        return "image/png";
    if (lower.endsWith(".jpg") || lower.endsWith(".jpeg"))
        return "image/jpeg";
    if (lower.endsWith(".gif"))
        return "image/gif";
    if (lower.endsWith(".bmp"))
        return "image/bmp";
    return "application/octet-stream";
}

QByteArray manifest(const QList<Entry>& entries) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                     "manifest:version=\"1.2\">\n"
                     " <manifest:file-entry manifest:full-path=\"/\" "
                     "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>\n";
    for (const Entry& entry : entries) {
        // An OpenDocument manifest does not list the mimetype entry, and a name ending in a slash
        // is a directory.
        if (entry.name == "mimetype" || entry.name.endsWith('/'))
            continue;
        xml += " <manifest:file-entry manifest:full-path=\"" + QString::fromUtf8(entry.name).toHtmlEscaped().toUtf8() +
               "\" manifest:media-type=\"" + mediaType(entry.name) + "\"/>\n";
    }
    return xml + "</manifest:manifest>\n";
}

// QColor::name() gives #rrggbb, such as #ffff00 for yellow, so alpha is dropped. The master page
// finds its layout through the name pm1, which has to be the same in both places.
QByteArray pageStyles(const QColor& color) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
           "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\">\n"
           " <office:automatic-styles>\n"
           "  <style:page-layout style:name=\"pm1\">\n"
           "   <style:page-layout-properties fo:background-color=\"" +
           color.name().toLatin1() +
           "\"/>\n"
           "  </style:page-layout>\n"
           " </office:automatic-styles>\n"
           " <office:master-styles>\n"
           "  <style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>\n"
           " </office:master-styles>\n"
           "</office:document-styles>\n";
}

// A stored (uncompressed) entry: its local header and data go to `local`, and its central record is returned.
QByteArray storeEntry(QByteArray& local, const QByteArray& name, const QByteArray& data) {
    // Taken before anything is appended, since the new header begins where the local part ends
    // now.
    const quint32 offset = quint32(local.size());
    const quint32 crc = crc32(data);
    constexpr quint16 Time = 0;
    constexpr quint16 Date = (1 << 5) | 1; // 1980-01-01, the format's first day
    local.reserve(local.size() + 30 + name.size() + data.size());
    put32(local, LocalSignature);
    put16(local, 20);
    // No flags and method 0, which is stored data; the compressed and uncompressed sizes below are
    // therefore equal.
    put16(local, 0);
    put16(local, 0);
    put16(local, Time);
    put16(local, Date);
    put32(local, crc);
    put32(local, quint32(data.size()));
    put32(local, quint32(data.size()));
    put16(local, quint16(name.size()));
    put16(local, 0);
    local += name;
    local += data;
    QByteArray central;
    put32(central, CentralSignature);
    put16(central, 20);
    put16(central, 20);
    put16(central, 0);
    put16(central, 0);
    put16(central, Time);
    put16(central, Date);
    put32(central, crc);
    put32(central, quint32(data.size()));
    put32(central, quint32(data.size()));
    put16(central, quint16(name.size()));
    // No extra field, comment, disk number or attributes. These fields still have to be written,
    // as they bring the offset to byte 42, where readEntries looks for it.
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0);
    put32(central, offset);
    central += name;
    return central;
}

} // namespace

QByteArray withPageColor(const QByteArray& odt, const QColor& color, bool* ok) {
    if (ok != nullptr)
        *ok = false;
    QList<Entry> entries;
    quint32 centralOffset = 0;
    if (!color.isValid() || !readEntries(odt, entries, centralOffset))
        return odt;
    // Each entry's local bytes run from its header to the next header (or the central directory).
    QList<Entry> byPlace = entries;
    // The directory's order may differ from that of the data, so sorting is needed to find an
    // entry's end. It also leaves a leading mimetype entry in front, where OpenDocument expects
    // it.
    std::sort(byPlace.begin(), byPlace.end(), [](const Entry& a, const Entry& b) { return a.offset < b.offset; });
    QByteArray local;
    QList<QByteArray> centrals;
    QList<Entry> kept;
    for (qsizetype i = 0; i < byPlace.size(); ++i) {
        const Entry& entry = byPlace.at(i);
        // Both are generated below; copying the old ones too would leave two entries of the same
        // name.
        if (entry.name == ManifestName || entry.name == StylesName)
            continue;
        const quint32 next = i + 1 < byPlace.size() ? byPlace.at(i + 1).offset : centralOffset;
        QByteArray central = entry.central;
        // Dropped entries move the later ones forward, so the offset is rewritten. The copy
        // detaches on data(), and the record in entry stays as it was.
        qToLittleEndian(quint32(local.size()), central.data() + 42);
        local += odt.mid(entry.offset, next - entry.offset);
        centrals.append(central);
        kept.append(entry);
    }
    // The manifest needs just the name, so the record and offset stay empty. It has to be in kept
    // before manifest() runs.
    Entry styles;
    styles.name = StylesName;
    kept.append(styles);
    centrals.append(storeEntry(local, StylesName, pageStyles(color)));
    centrals.append(storeEntry(local, ManifestName, manifest(kept)));
    const quint32 directory = quint32(local.size());
    for (const QByteArray& central : centrals)
        local += central;
    put32(local, EndSignature);
    put16(local, 0);
    put16(local, 0);
    put16(local, quint16(centrals.size()));
    put16(local, quint16(centrals.size()));
    // Twelve bytes of the end record are already in local here, a signature and four 16-bit
    // numbers; without them the difference is the directory's size.
    put32(local, quint32(local.size()) - directory - 12);
    put32(local, directory);
    put16(local, 0);
    if (ok != nullptr)
        *ok = true;
    return local;
}

} // namespace formats
