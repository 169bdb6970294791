#pragma once

// The detail card of the contacts page: photo, name, title and company, the birthday with today's three biorhythm
// bars, the filled-in private and business rows packed from the top, and the memo strip below. Items are selected
// with a click and text values changed in place with a double-click. The card reads the contact it shows through
// the contact book's store and writes in-place edits through it.

#include <QDate>
#include <QWidget>

class QLabel;

namespace contacts {

class TContactCard : public QWidget {
    Q_OBJECT
public:
    // Fills palDetail (289x281) with the card's controls, named as the card's layout names them.
    explicit TContactCard(QWidget* palDetail);

    // Shows the contact of that Id; the scroll position is kept from the contact shown before.
    void ShowContactCard(qint64 id);
    void ShowBiorhythmBars(const QDate& birthday);

    qint64 shownId() const;
    // The label that carries the highlight.
    QLabel* selectedItem() const;
    // True while the content area or the in-place edit has the focus: the page's mouse wheel then scrolls the card.
    bool takesWheel() const;
    // Scrolls the card by 24 pixels per step, up for positive steps.
    void wheelScroll(int steps);

signals:
    // A cycle caption, bar or frame was double-clicked.
    void analysisRequested();
    // The contact shown has a birthday (the biorhythm commands are enabled) or has none.
    void biorhythmAvailable(bool available);
};

} // namespace contacts
