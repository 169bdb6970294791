#pragma once

// The mark-up text of the calendar's hint panel. A line may start with tags that choose its style and alignment
// for itself and the lines after it: the styles <title> (Arial with a one-pixel shadow) and <date> (grey sans
// serif), the alignments <left>, <center> and <right>. Lines are separated by CR LF and word-wrapped to the width.

#include <QList>
#include <QString>
#include <QWidget>

namespace calendar {

struct MarkupLine {
    enum Style { Plain, Title, Date };
    Style style = Plain;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString text;
};

QList<MarkupLine> parseMarkup(const QString& text);

class THintText : public QWidget {
    Q_OBJECT
public:
    explicit THintText(QWidget* parent);

    // Replaces the text; the widget keeps its width and takes the height the wrapped lines need.
    void setMarkup(const QString& text);
    // Replaces the text by lines already styled, whose texts are shown as they are, tags and all.
    void setLines(const QList<MarkupLine>& lines);
    const QString& markup() const { return markup_; }
    QList<MarkupLine> lines() const { return lines_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int lineHeight(const MarkupLine& line) const;
    QString markup_;
    QList<MarkupLine> lines_;
};

} // namespace calendar
