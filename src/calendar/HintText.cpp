/*
 * Turns tagged text into styled lines and paints them, word-wrapped, in a widget whose height
 * follows its text. setMarkup parses and hands the result to setLines, which measures every line
 * at the current width and resizes; paintEvent then steps down by the same lineHeight values. Set
 * the width before the text, because heights are worked out when the lines are set.
 */
#include "HintText.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace calendar {

namespace {

constexpr int Margin = 2;

QFont styleFont(MarkupLine::Style style) {
    QFont font(style == MarkupLine::Date ? QStringLiteral("Liberation Sans") : QStringLiteral("Arial"));
    font.setPixelSize(11);
    return font;
}

// Measuring and painting both take their flags from here, so that a line is drawn with the
// alignment and wrapping it was measured with.
int wrapFlags(const MarkupLine& line) {
    return int(line.alignment) | Qt::AlignTop | Qt::TextWordWrap;
}

} // namespace

QList<MarkupLine> parseMarkup(const QString& text) {
    QList<MarkupLine> lines;
    // Lives outside the loop so that style and alignment carry over to the following lines; only
    // the text is replaced each time.
    MarkupLine current;
    for (QString part : text.split(QStringLiteral("\r\n"))) {
        // Goes round until a pass strips nothing, so tags may stand in any order:
        // "<center><title>Hi" loses <center> in the first pass and <title> in the second.
        for (bool tagFound = true; tagFound;) {
            tagFound = false;
            const struct {
                const char* tag;
                void (*apply)(MarkupLine&);
            } tags[] = {
                {"<title>", [](MarkupLine& l) { l.style = MarkupLine::Title; }},
                {"<date>", [](MarkupLine& l) { l.style = MarkupLine::Date; }},
                {"<left>", [](MarkupLine& l) { l.alignment = Qt::AlignLeft; }},
                {"<center>", [](MarkupLine& l) { l.alignment = Qt::AlignHCenter; }},
                {"<right>", [](MarkupLine& l) { l.alignment = Qt::AlignRight; }},
            };
            for (const auto& t : tags) {
                const QString tag = QString::fromLatin1(t.tag);
                if (part.startsWith(tag, Qt::CaseInsensitive)) {
                    t.apply(current);
                    part.remove(0, tag.size());
                    tagFound = true;
                }
            }
        }
        current.text = part;
        lines.append(current);
    }
    // The text's closing CR LF starts no line of its own.
    if (lines.size() > 1 && lines.last().text.isEmpty())
        lines.removeLast();
    // Empty input still yields one empty line, while "a", CR LF, "b", CR LF splits into three
    // parts and yields two.
    return lines;
}

THintText::THintText(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("txtTaskHint"));
    // Qt fills the widget with the palette's Window colour before paintEvent, which therefore
    // draws text alone.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void THintText::setMarkup(const QString& text) {
    markup_ = text;
    setLines(parseMarkup(text));
}

void THintText::setLines(const QList<MarkupLine>& lines) {
    lines_ = lines;
    int height = 2 * Margin;
    QStringList plain;
    for (const MarkupLine& line : lines_) {
        height += lineHeight(line);
        plain << line.text;
    }
    setAccessibleName(plain.join(QLatin1Char(' ')).simplified());
    resize(width(), height);
    // A resize to the same size causes no repaint, so new text of equal height needs this.
    update();
}

// An empty line takes one font height, as it has no text to measure. A title gives up one pixel of
// width and gains one of height for its shadow.
int THintText::lineHeight(const MarkupLine& line) const {
    const QFontMetrics metrics(styleFont(line.style));
    if (line.text.isEmpty())
        return metrics.height();
    const int shadow = line.style == MarkupLine::Title ? 1 : 0;
    return metrics.boundingRect(QRect(0, 0, width() - 2 * Margin - shadow, 100000), wrapFlags(line), line.text)
               .height() +
           shadow;
}

void THintText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    int y = Margin;
    for (const MarkupLine& line : lines_) {
        const int h = lineHeight(line);
        const QRect box(Margin, y, width() - 2 * Margin - 1, h);
        p.setFont(styleFont(line.style));
        if (line.style == MarkupLine::Title) {
            p.setPen(QColor(190, 190, 190));
            // The shadow goes first, one pixel right and down, so that the black text covers it.
            p.drawText(box.translated(1, 1), wrapFlags(line), line.text);
            p.setPen(Qt::black);
        } else {
            p.setPen(line.style == MarkupLine::Date ? QColor(128, 128, 128) : QColor(Qt::black));
        }
        p.drawText(box, wrapFlags(line), line.text);
        y += h;
    }
}

void THintText::mousePressEvent(QMouseEvent* event) {
    emit clicked();
    // Ends the press here instead of letting it go on to the parent widget.
    event->accept();
}

} // namespace calendar
