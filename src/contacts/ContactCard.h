#pragma once

// The detail card of the contacts page: photo, name, title and company, the birthday with today's three biorhythm
// bars, the filled-in private and business rows packed from the top, below them what the contact's kept card holds
// that the row cannot (read-only), and the memo strip below. Items are selected
// with a click and text values changed in place with a double-click. The card reads the contact it shows through
// the contact book's store and writes in-place edits through it.

#include "CardLayout.h"
#include "PersonRecord.h"

#include <QDate>
#include <QWidget>

#include <array>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace contacts {

class TMemoStrip;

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
    // The Person field being edited in place, as the edited label's name spells it; empty before the first edit.
    const QString& editedField() const { return EditedField; }
    // True while the content area or the in-place edit has the focus: the page's mouse wheel then scrolls the card.
    bool takesWheel() const;
    // Scrolls the card by 24 pixels per step, up for positive steps.
    void wheelScroll(int steps);

    void btnDetailOkClick();
    void btnDetailCancelClick();
    void btnScrollClick();

signals:
    // A cycle caption, bar or frame was double-clicked.
    void analysisRequested();
    // The contact shown has a birthday (the biorhythm commands are enabled) or has none.
    void biorhythmAvailable(bool available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void createHeader();
    void createBirthdayBlock();
    void createDetailRows();
    void createEditControls();
    void createOriginalLines();
    void createMemo();
    QLabel* cardLabel(const QString& name, const QRect& geometry, int pixelSize, bool bold);
    QLabel* captionLabel(const QString& name, const QString& text, int top);

    void showPhoto(const QByteArray& stored);
    void showBirthday(const QDate& birthday);
    void placeRows(const CardLayout& layout, const PersonRecord& shown);
    // Below the rows, read-only: what the contact's kept card holds that the row cannot. Returns where they end.
    int placeOriginalLines(int top, const PersonRecord& shown);
    void placeSpacer(int top);
    void showMemo(const QString& memo);

    void selectItem(QLabel* label);
    void showSelection();
    QString rowCaption(const QLabel* value) const;
    void startEdit(QLabel* label);
    void hideEdit();
    void hideSelection();
    void scrollboxDetailFocusChanged(QWidget* old, QWidget* now);
    bool inContent(const QWidget* widget) const;
    void scrollTo(int position);
    bool clicked(QObject* watched);
    bool doubleClicked(QObject* watched);
    int cycleOf(QObject* watched) const;
    void followSavedContact(qint64 id);

    QWidget* scrollboxDetail = nullptr;
    QWidget* content = nullptr; // the scrolled content inside scrollboxDetail
    QScrollBar* scrollContacts = nullptr;
    QWidget* palPhoto = nullptr;
    QLabel* imgPhoto = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* constBirthday = nullptr;
    QLabel* lblBirthday = nullptr;
    std::array<QLabel*, 3> cycleCaptions{};
    std::array<QFrame*, 3> barFrames{};
    std::array<QLabel*, 3> bars{};
    std::array<QLabel*, CardRowCount> rowCaptions{}; // nullptr for the second address lines
    std::array<QLabel*, CardRowCount> rowValues{};
    QLabel* lblOriginalBirthday = nullptr; // "Birthday: 14 March" of a birthday without a year
    QLabel* lblOriginalMore = nullptr;     // "more in the original: 1 phone, 1 e-mail"
    QWidget* imgDetailBack = nullptr;
    QLineEdit* editDetail = nullptr;
    QPushButton* btnDetailOk = nullptr;
    QPushButton* btnDetailCancel = nullptr;
    QWidget* spacer = nullptr;
    QFrame* palLine = nullptr;
    QFrame* palLine2 = nullptr;
    TMemoStrip* lblMemo = nullptr;
    QPushButton* btnScroll = nullptr;

    QLabel* SelectedItem = nullptr;
    QLabel* EditedItem = nullptr;
    QString EditedField;
    std::optional<PersonRecord> person_; // the contact shown; none for an Id without a row
    bool storingField_ = false;          // the card's own edit is being written: the card shows it already
};

} // namespace contacts
