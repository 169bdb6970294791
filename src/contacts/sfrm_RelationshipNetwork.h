#pragma once

// The relationship network: a contact's photo in the middle with its four related contacts around it, and a walk
// from contact to contact along these links with a history like a browser's (Back, Forward, Reset). The contacts
// page creates it for one ShowNetwork call and destroys it afterwards; the history lives only while it is open, and
// the dialog changes nothing in the store.

#include "PersonRecord.h"

#include <QDialog>
#include <QList>

#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace skin {
class PageControl;
}

class TsfrmRelationshipNetwork : public QDialog {
    Q_OBJECT
public:
    // The history holds this many contacts; walking further forgets the oldest ones.
    static constexpr int HistorySize = 512;

    explicit TsfrmRelationshipNetwork(QWidget* parent = nullptr);

    // Shows the network modally, starting at the contact of that Id.
    void ShowNetwork(qint64 personId);
    // The start of ShowNetwork without the modal loop.
    void PrepareNetwork(qint64 personId);

    void ShowPerson(qint64 personId);
    void GoToPerson(qint64 personId);
    void GoBack();

    // The contacts visited, History()[0] first; HistoryPos and HistoryEnd count from 1 as positions in it.
    const QList<qint64>& History() const { return history_; }
    int HistoryPos() const { return historyPos_; }
    int HistoryEnd() const { return int(history_.size()); }
    const std::array<qint64, contacts::RelationCount>& RelIds() const { return relIds_; }

    void btnRelClick(int n);
    void btnResetClick();
    void btnBackClick();
    void btnForwardClick();
    void btnReportClick();
    void btnCloseClick();

private:
    void FormCreate();
    void createNetworkSheet(QWidget* sheet);
    void createSlot(QWidget* sheet, int n, QPoint button, QPoint labels, QPoint line, Qt::Alignment align);
    void showSlot(int n, const QString& relation);
    void clearSlot(int n);
    void dropOldestEntry();

    QList<qint64> history_;
    int historyPos_ = 0;
    std::array<qint64, contacts::RelationCount> relIds_{};

    skin::PageControl* pgNetwork = nullptr;
    QLabel* lblName = nullptr;
    QFrame* palPhoto = nullptr;
    QLabel* imgPhoto = nullptr;
    std::array<QPushButton*, contacts::RelationCount> btnRel{};
    std::array<QLabel*, contacts::RelationCount> lblNames{};
    std::array<QLabel*, contacts::RelationCount> lblRels{};
    QPushButton* btnReset = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnForward = nullptr;
    QPushButton* btnReport = nullptr;
    QPushButton* btnClose = nullptr;
};
