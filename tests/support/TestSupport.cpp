/*
 * Walks a shown window and fails the running test when a control reached by Tab has no accessible
 * name, or when a birthday box cuts off a number; it also builds a PNG that is nearly all header.
 * With a page control the walk is repeated for each page, and the count and the list add up over
 * the pages. A failed QVERIFY or QCOMPARE leaves only the helper it stands in, so the calling test
 * runs on after it.
 */
#include "TestSupport.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>
#include <QtTest>

namespace testsupport {

QStringList namelessControls(QWidget* root, int& reached) {
    QStringList nameless;
    for (QWidget* control : root->findChildren<QWidget*>()) {
        // A widget on a page that is not the current one is not visible, so it is passed over
        // here; that is why pages are turned one by one.
        if (!control->isVisible() || !control->isEnabled() || !(control->focusPolicy() & Qt::TabFocus))
            continue;
        // The focus passes on to another control, or the box around it speaks for it.
        if (control->focusProxy() != nullptr || qobject_cast<QAbstractSpinBox*>(control->parentWidget()))
            continue;
        ++reached;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        if (face == nullptr || face->text(QAccessible::Name).trimmed().isEmpty())
            nameless << QStringLiteral("%1 (%2)").arg(control->objectName(),
                                                      QString::fromLatin1(control->metaObject()->className()));
    }
    return nameless;
}

namespace {
// namelessControls for each page of a page control in turn, the page's number after each control.
QStringList namelessControlsOnPages(QWidget* root, QTabWidget* pages, int& reached) {
    QStringList nameless;
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        // Lets the events of the page change be handled before the controls are looked at.
        QCoreApplication::processEvents();
        for (const QString& control : namelessControls(root, reached))
            nameless << QStringLiteral("%1 on page %2").arg(control).arg(page);
    }
    return nameless;
}
} // namespace

void verifyEveryControlNamed(QWidget* root, int atLeast, QTabWidget* pages) {
    int reached = 0;
    const QStringList nameless =
        pages != nullptr ? namelessControlsOnPages(root, pages, reached) : namelessControls(root, reached);
    // The lower bound keeps a hidden or empty window from passing with nothing looked at. Controls
    // outside the pages count once a page: two buttons beside three pages add six.
    QVERIFY2(reached >= atLeast, qPrintable(QStringLiteral("only %1 controls reached").arg(reached)));
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral("; "))));
}

void verifyBirthdayBoxesShowTheirNumbersWhole(QWidget* root) {
    const struct {
        const char* name;
        QSize size;
    } boxes[] = {{"editMonth", {33, 20}}, {"editDay", {33, 20}}, {"editYear", {49, 20}}};
    for (const auto& b : boxes) {
        auto* box = root->findChild<QSpinBox*>(QString::fromLatin1(b.name));
        QVERIFY(box != nullptr);
        QCOMPARE(box->size(), b.size);
        QCOMPARE(box->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
        auto* edit = box->findChild<QLineEdit*>();
        QVERIFY(edit != nullptr);
        int widest = 0;
        // The widest text need not belong to the largest number, since digits may differ in width.
        // The box is left at its maximum.
        for (int value = box->minimum(); value <= box->maximum(); ++value) {
            box->setValue(value);
            widest = std::max(widest, edit->fontMetrics().horizontalAdvance(edit->text()));
        }
        // A line edit keeps 2 pixels on either side of its text.
        QVERIFY2(edit->contentsRect().width() - 4 >= widest, qPrintable(QStringLiteral("%1: %2 pixels for %3")
                                                                            .arg(QLatin1String(b.name))
                                                                            .arg(edit->contentsRect().width() - 4)
                                                                            .arg(widest)));
    }
}

QByteArray pngHeaderClaiming(quint32 width, quint32 height) {
    const auto bigEndian = [](quint32 v) {
        const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    const auto crc32 = [](const QByteArray& bytes) {
        quint32 crc = 0xFFFFFFFFu;
        for (const char c : bytes) {
            crc ^= quint8(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
        return crc ^ 0xFFFFFFFFu;
    };
    const auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        // The length counts the data alone, while the checksum covers type and data. The header
        // chunk has 4 + 4 + 5 = 13 bytes of data and so takes 4 + 4 + 13 + 4 = 25 in the file.
        const QByteArray body = type + data;
        return bigEndian(quint32(data.size())) + body + bigEndian(crc32(body));
    };
    // 8 bits a channel, true colour, no interlace; then an empty data chunk, where a reader stops reading the header.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) +
           chunk("IHDR", bigEndian(width) + bigEndian(height) + QByteArray("\x08\x02\x00\x00\x00", 5)) +
           chunk("IDAT", {}) + chunk("IEND", {});
}

} // namespace testsupport
