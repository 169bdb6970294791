/*
 * Searches notes, tasks and contacts as the user types and lists what is found under headings by
 * kind. Each edit of the field runs the search again and refills the list from results_. Every
 * line carries in ResultRole its index into results_, or -1 when it is no result, and the keys,
 * the painting and the choosing all go by that number. ShowSearch must run first, because it
 * creates the search object and starts the index builder when one is needed; the builder's
 * progress repeats the search. The window itself opens nothing: it emits resultChosen with the
 * result.
 */
#include "frm_Search.h"

#include "skin/Skin.h"
#include "store/Data.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTextDocument>

using namespace skin;

namespace {

constexpr int ResultRole = Qt::UserRole;     // index into the shown results, -1 for a heading
constexpr int MarkupRole = Qt::UserRole + 1; // what is painted: the title and place, the snippet below
constexpr int Limit = 30;

// A kind without a case of its own falls through to the contacts heading, so a new kind needs one
// here.
QString kindHeading(store::SearchKind kind) {
    switch (kind) {
    case store::SearchKind::Note:
        return QStringLiteral("Notes");
    case store::SearchKind::Task:
        return QStringLiteral("Tasks");
    case store::SearchKind::Contact:
        break;
    }
    return QStringLiteral("Contacts");
}

// Goes through a text document rather than stripping tags, so entities are resolved as well:
// "<b>A</b> &amp; B" gives "A & B".
QString withoutMarkup(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// Paints a result's two lines from its markup: the title with its place, and the matching words with the match in
// bold. A heading is its kind in bold.
class ResultDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // With the text emptied, the style draws only the row's background and selection;
        // otherwise the plain text would show beneath the markup.
        item.text.clear();
        item.widget->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        QTextDocument document;
        document.setDefaultFont(option.font);
        document.setDocumentMargin(2);
        const bool selected = option.state & QStyle::State_Selected;
        const QString colour = selected ? option.palette.highlightedText().color().name() : QStringLiteral("#000000");
        // The pattern below matches only a style made of a single colour in lower-case hex digits,
        // which is how fillResults writes them.
        QString markup = index.data(MarkupRole).toString();
        // On the selection's colour every part is drawn in the selected text's colour.
        if (selected)
            markup.remove(QRegularExpression(QStringLiteral(" style=\"color:#[0-9a-f]+\"")));
        // Both values go into one arg call, so a "%1" within a title is not taken for a
        // placeholder.
        document.setHtml(QStringLiteral("<div style=\"color:%1\">%2</div>").arg(colour, markup));
        document.setTextWidth(option.rect.width());
        painter->save();
        painter->translate(option.rect.topLeft());
        // Text that wraps beyond the height given by sizeHint is cut off here instead of running
        // into the next row.
        painter->setClipRect(QRect(QPoint(0, 0), option.rect.size()));
        document.drawContents(painter);
        painter->restore();
    }
    // A line with a negative ResultRole gets one text line, a result two. With a font height of 16
    // that is 22 and 38 pixels; the extra 6 cover the document's margin of 2 above and below.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int lines = index.data(ResultRole).toInt() < 0 ? 1 : 2;
        return {option.rect.width(), option.fontMetrics.height() * lines + 6};
    }
};

} // namespace

TfrmSearch::TfrmSearch(QWidget* parent) : QWidget(parent, Qt::Window) {
    FormCreate();
}

TfrmSearch::~TfrmSearch() {
    delete search_;
}

void TfrmSearch::FormCreate() {
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Tessaly - Search"));
    setFixedSize(480, 400);
    backgroundLabel(this);
    new TitleBar(this, "titleSearch", QStringLiteral("Find anything:"), 16, 16, 448);
    QWidget* palSearch = panel(this, "palSearch", 16, 32, 448, 352);

    editSearch = place(new QLineEdit(palSearch), 72, 12, 360, 20);
    editSearch->setObjectName(QStringLiteral("editSearch"));
    editSearch->setMaxLength(256);
    fieldCaption(palSearch, QStringLiteral("Find:"), 8, 15, editSearch, 57);
    setHint(editSearch, QStringLiteral("Words of notes, tasks and contacts"));

    prgBuild = place(new QProgressBar(palSearch), 16, 40, 416, 14);
    prgBuild->setObjectName(QStringLiteral("prgBuild"));
    prgBuild->setRange(0, 100);
    prgBuild->setFormat(QStringLiteral("Building the index: %p%"));
    prgBuild->setAccessibleName(QStringLiteral("Building the index"));
    prgBuild->hide();

    lbResults = place(new QListWidget(palSearch), 16, 62, 416, 274);
    lbResults->setObjectName(QStringLiteral("lbResults"));
    lbResults->setAccessibleName(QStringLiteral("Results"));
    // The list does not take ownership of a delegate set on it; the parent given here deletes it.
    lbResults->setItemDelegate(new ResultDelegate(lbResults));
    lbResults->setUniformItemSizes(false);
    lbResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The filter sees the keys before the field and the list do, so their own handling of Return
    // and the arrows can be replaced.
    editSearch->installEventFilter(this);
    lbResults->installEventFilter(this);
    setTabOrder(editSearch, lbResults);
    connect(editSearch, &QLineEdit::textChanged, this, &TfrmSearch::editSearchChange);
    connect(lbResults, &QListWidget::itemDoubleClicked, this, &TfrmSearch::lbResultsDblClick);
}

void TfrmSearch::ShowSearch() {
    if (search_ == nullptr)
        search_ = new SearchResults(*datMain);
    if (SearchBuilder* builder = SearchBuilder::startIfNeeded(*datMain)) {
        // The window can be shown again while a build runs; a unique connection keeps the same
        // builder from calling the slots twice.
        connect(builder, &SearchBuilder::progressed, this, &TfrmSearch::builderProgressed, Qt::UniqueConnection);
        connect(builder, &SearchBuilder::finished, this, &TfrmSearch::builderFinished, Qt::UniqueConnection);
        builderProgressed(builder->percent());
        prgBuild->show();
    }
    show();
    raise();
    activateWindow();
    editSearch->setFocus();
    editSearch->selectAll();
    // The words of the last search stay in the field, selected, so they are searched again against
    // the present data and the next key typed replaces them.
    editSearchChange();
}

QList<store::SearchTerm> TfrmSearch::terms() const {
    return store::searchTerms(editSearch->text());
}

// Before ShowSearch has run the list just stays empty. A field of blanks also gives an empty list,
// without the line that nothing was found.
void TfrmSearch::editSearchChange() {
    QList<SearchResult> results;
    if (search_ != nullptr)
        runReported([&] { results = search_->find(editSearch->text(), Limit); });
    fillResults(results);
    if (results.isEmpty() && !editSearch->text().trimmed().isEmpty())
        showNothingFound();
}

// One line that is no result: it cannot be chosen, and a screen reader reads it as the list's only line.
void TfrmSearch::showNothingFound() {
    const QString text = QStringLiteral("Nothing found for \u201C%1\u201D").arg(editSearch->text().trimmed());
    auto* line = new QListWidgetItem(text, lbResults);
    line->setData(ResultRole, -1);
    // The typed words are escaped, or a "<" among them would be read as markup.
    line->setData(MarkupRole, QStringLiteral("<i>%1</i>").arg(text.toHtmlEscaped()));
    line->setFlags(Qt::ItemIsEnabled);
}

// Expects the results grouped by kind, since a heading is added at each change of kind. Two notes
// and a contact give the rows heading, 0, 1, heading, 2, where the numbers are the ResultRole
// values.
void TfrmSearch::fillResults(const QList<SearchResult>& results) {
    results_ = results;
    lbResults->clear();
    // Empty at first and so unequal to any kind, which gives the first result its heading.
    std::optional<store::SearchKind> kind;
    for (int i = 0; i < results.size(); ++i) {
        const SearchResult& result = results.at(i);
        if (kind != result.kind) {
            kind = result.kind;
            auto* heading = new QListWidgetItem(kindHeading(result.kind), lbResults);
            heading->setData(ResultRole, -1);
            heading->setData(MarkupRole, QStringLiteral("<b>%1</b>").arg(kindHeading(result.kind).toHtmlEscaped()));
            heading->setFlags(Qt::ItemIsEnabled);
        }
        const QString head = result.place.isEmpty()
                                 ? result.title.toHtmlEscaped()
                                 : QStringLiteral("%1 <span style=\"color:#4d5e00\">- %2</span>")
                                       .arg(result.title.toHtmlEscaped(), result.place.toHtmlEscaped());
        // The snippet goes in as markup, while title and place were escaped above.
        const QString markup =
            QStringLiteral("<span style=\"color:#00264d\"><u>%1</u></span><br>%2").arg(head, result.snippet);
        // What a screen reader hears is what the line shows.
        auto* item =
            new QListWidgetItem(withoutMarkup(head) + QStringLiteral(": ") + withoutMarkup(result.snippet), lbResults);
        item->setData(ResultRole, i);
        item->setData(MarkupRole, markup);
    }
}

// Steps over lines that are no result. In the rows heading, 0, 1, heading, 2, a step down from row
// 2 skips row 3 and selects row 4. When no result lies that way the current row stays and false is
// returned. The step must not be zero, or the loop would never leave a heading.
bool TfrmSearch::moveSelection(int step) {
    int row = lbResults->currentRow();
    for (row += step; row >= 0 && row < lbResults->count(); row += step)
        if (lbResults->item(row)->data(ResultRole).toInt() >= 0) {
            lbResults->setCurrentRow(row);
            return true;
        }
    return false;
}

void TfrmSearch::openCurrent() {
    QListWidgetItem* item = lbResults->currentItem();
    int index = item != nullptr ? item->data(ResultRole).toInt() : -1;
    // Return in the field opens the first result when none is selected; in the list a heading
    // opens nothing.
    if (index < 0 && !results_.isEmpty() && editSearch->hasFocus())
        index = 0;
    if (index >= 0 && index < results_.size())
        emit resultChosen(results_.at(index));
}

void TfrmSearch::lbResultsDblClick(QListWidgetItem* item) {
    if (item->data(ResultRole).toInt() >= 0)
        openCurrent();
}

bool TfrmSearch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        openCurrent();
        return true;
    }
    if (watched == editSearch && key == Qt::Key_Down) {
        // With no current row the search for a result begins at row 0, so Down from the field
        // always enters at the first one.
        lbResults->setCurrentRow(-1);
        if (moveSelection(1))
            lbResults->setFocus();
        return true;
    }
    if (watched == lbResults && (key == Qt::Key_Down || key == Qt::Key_Up)) {
        // Up from the first result goes back to the field; Down on the last one stays where it is.
        if (!moveSelection(key == Qt::Key_Down ? 1 : -1) && key == Qt::Key_Up)
            editSearch->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmSearch::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmSearch::builderProgressed(int percent) {
    prgBuild->setValue(percent);
    prgBuild->setAccessibleName(QStringLiteral("Building the index: %1%").arg(percent));
    // What was built meanwhile is found too.
    if (!editSearch->text().isEmpty())
        editSearchChange();
}

// The last search picks up what was indexed after the last progress signal.
void TfrmSearch::builderFinished() {
    prgBuild->hide();
    editSearchChange();
}
