#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

class QPainter;

namespace skin {

// A fixed-size, fixed-count list of pictures; tables store the index, so a list only ever grows at its end.
class ImageList {
public:
    ImageList(QString name, QSize size, QList<QPixmap> pictures, QStringList names);

    const QString& name() const;
    QSize size() const;
    int count() const;
    // What picture index shows, in a few words ("note pad"); empty out of range.
    QString pictureName(int index) const;
    // An index out of range gives a transparent pixmap of the list's size.
    QPixmap pixmap(int index) const;
    QIcon icon(int index) const;
    // An index out of range draws nothing.
    void draw(QPainter& p, QPoint topLeft, int index) const;

private:
    QString m_name;
    QSize m_size;
    QList<QPixmap> m_pictures;
    QStringList m_names;
};

// The six lists of the program.
struct ImageLists {
    ImageList TaskClass;   // 10 pictures 20x20: numbered tiles 1..10 in the colours of the panel styles
    ImageList Task;        // 22 pictures 16x16: everyday things
    ImageList PersonClass; // 17 pictures 20x20: contact groups
    ImageList Person;      // 19 pictures 16x16: contacts
    ImageList Outline;     // 24 pictures 20x20: notebook and help tree nodes
    ImageList ToolBar;     // 5 pictures 48x32: calendar, contacts, notebook, settings, help tabs

    // Drawn once, on first use; needs a QGuiApplication.
    static const ImageLists& instance();
};

} // namespace skin
