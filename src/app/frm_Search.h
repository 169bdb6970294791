#pragma once

// The search window "Tessaly - Search": one search over notes, tasks and contacts as the user types, the results
// grouped by kind, each with its title, its place and its matching words. Enter or a double-click on a result asks
// for it to be opened where it lives (resultChosen); the main window opens the page. Not modal; one instance,
// made by the main window on first use. While the index of an older database is being built, a bar shows how far
// it is and the results are those of what is built.
//
// When the words typed find nothing, the list holds one line saying so, which is not a result.
//
// Controls: "editSearch", "prgBuild", "lbResults"; Down in the search box goes to the first result, Up on the first
// result back to the box, Esc closes the window.

#include "Search.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;

class TfrmSearch : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSearch(QWidget* parent = nullptr);
    ~TfrmSearch() override;

    // Shows and raises the window with the search box focused and its text selected; starts the building of an
    // index the database lacks.
    void ShowSearch();
    // The words typed, as the search takes them (for selecting the match where a result opens).
    QList<store::SearchTerm> terms() const;

signals:
    void resultChosen(const SearchResult& result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void editSearchChange();
    void lbResultsDblClick(QListWidgetItem* item);
    void builderProgressed(int percent);
    void builderFinished();
    void fillResults(const QList<SearchResult>& results);
    void showNothingFound();
    bool moveSelection(int step);
    void openCurrent();

    QLineEdit* editSearch = nullptr;
    QProgressBar* prgBuild = nullptr;
    QListWidget* lbResults = nullptr;
    SearchResults* search_ = nullptr;
    QList<SearchResult> results_;
};
