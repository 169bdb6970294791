#include "frame_Calendar.h"

#include "HintText.h"
#include "MonthDays.h"
#include "TaskBlock.h"
#include "TaskRecord.h"
#include "TaskSlots.h"
#include "WeekGrid.h"
#include "biorhythm/BiorhythmChart.h"
#include "biorhythm/sfrm_BiorhythmAnalyse.h"
#include "calendar/frm_Alarm.h"
#include "calendar/sfrm_TaskCategory.h"
#include "calendar/sfrm_TaskEdit.h"
#include "skin/CalendarArt.h"
#include "skin/PageControl.h"
#include "skin/Skin.h"
#include "store/Clock.h"
#include "store/Data.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTime>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

using namespace calendar;

namespace {

const QString WeekTasksSql =
    QStringLiteral("Select classId, task_Title, Id, time_Date, time_Begin, time_End From Task\n"
                   "Where time_Date between :DateB And :DateE");

constexpr int HeaderItemTop = 22;
constexpr int HeaderItemHeight = 21;
constexpr int ScrollMaximum = 2355; // the grid's last pixel row; the view shows ViewHeight rows of it

// A task row of the week query as the typed record reads it, so that damaged values come mended.
TaskRecord taskFromRow(const store::QueryRow& row) {
    store::Record r;
    for (const char* name : {"Id", "classId", "task_Title", "time_Date", "time_Begin", "time_End"}) {
        const QVariant value = row.value(QString::fromLatin1(name));
        if (!value.isNull())
            r.insert(QString::fromLatin1(name), value);
    }
    return TaskRecord::fromRecord(r);
}

} // namespace

TfCalendar::TfCalendar(QWidget* parent) : skin::Page(parent, "fCalendar") {
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &TfCalendar::Timer1Timer);
    reminderTicker_ = new ReminderTicker(reminders_, *datMain, this);
    connect(reminderTicker_, &ReminderTicker::alarmDue, this, [this](qint64 id) {
        auto* alarm = new TfrmAlarm(window());
        connect(alarm, &TfrmAlarm::closed, this, &TfCalendar::LoadReminders);
        alarm->ShowAlarm(id);
    });
    // A walk of due alarms that ends while the category manager is open leaves the timer resting.
    connect(reminderTicker_, &ReminderTicker::finished, this, [this] {
        if (categoriesOpen_)
            Timer1->stop();
    });
    blocks_.fill(nullptr, BlockTableSize);
    currentDate_ = store::today().addDays(-888);

    pgCalendar = skin::place(new skin::PageControl(this, "pgCalendar", 20), 160, 16, 433, 281);
    tabCalendar = new QWidget;
    tabCalendar->setObjectName(QStringLiteral("tabCalendar"));
    tabBiorhythm = new QWidget;
    tabBiorhythm->setObjectName(QStringLiteral("tabBiorhythm"));
    pgCalendar->addTab(tabCalendar, QStringLiteral("Calendar"));
    pgCalendar->addTab(tabBiorhythm, QStringLiteral("Biorhythm"));
    chartBiorhythm = skin::place(new TBiorhythmChart(tabBiorhythm), 0, 0, 431, 259);
    connect(chartBiorhythm, &TBiorhythmChart::dateSelected, this, &TfCalendar::SetCurrentDate);

    coverGreen = new QWidget(this);
    coverGreen->setObjectName(QStringLiteral("coverGreen"));
    skin::place(coverGreen, 320, 16, 276, 18);
    coverGreen->setAutoFillBackground(true);
    QPalette pal = coverGreen->palette();
    pal.setColor(QPalette::Window, skin::colorFromValue(skin::PageBackground));
    coverGreen->setPalette(pal);

    btnCategory = skin::commandButton(this, "btnCategory", QStringLiteral("Category"),
                                      QStringLiteral("Manage the task categories"), 16, 312, 64, 25);
    btnAddTask = skin::commandButton(this, "btnAddTask", QStringLiteral("+"),
                                     QStringLiteral("Add a new task at current time"), 160, 312, 33, 25);
    btnDeleteTask = skin::commandButton(this, "btnDeleteTask", QStringLiteral("-"),
                                        QStringLiteral("Delete the selected task"), 200, 312, 33, 25);
    btnEditTask = skin::commandButton(this, "btnEditTask", QStringLiteral("Edit"),
                                      QStringLiteral("Edit the selected task"), 240, 312, 41, 25);
    btnBiorhythmAnalyse =
        skin::commandButton(this, "btnBiorhythmAnalyse", QStringLiteral("Biorhythm..."),
                            QStringLiteral("Analse your biorhythm status on the selected date"), 304, 312, 73, 25);
    btnAlarm = skin::commandButton(this, "btnAlarm", QStringLiteral("Show Today"),
                                   QStringLiteral("Display tasks, birthdays, holidays..."), 384, 312, 75, 25);
    btnDeleteTask->setEnabled(false);
    btnEditTask->setEnabled(false);
    connect(btnAddTask, &QPushButton::clicked, this, &TfCalendar::btnAddTaskClick);
    connect(btnDeleteTask, &QPushButton::clicked, this, &TfCalendar::btnDeleteTaskClick);
    connect(btnEditTask, &QPushButton::clicked, this, &TfCalendar::btnEditTaskClick);
    connect(btnAlarm, &QPushButton::clicked, this, &TfCalendar::btnAlarmClick);
    connect(btnCategory, &QPushButton::clicked, this, &TfCalendar::btnCategoryClick);
    connect(btnBiorhythmAnalyse, &QPushButton::clicked, this, &TfCalendar::btnBiorhythmAnalyseClick);

    createCalendarTab();
    createPopTask();
    createTodoList();
    createDatePicker();
    createHintPanel();
}

void TfCalendar::createCalendarTab() {
    imgCalendarBar = new TDayHeader(tabCalendar);
    imgCalendarBar->move(0, 0);
    connect(imgCalendarBar, &TDayHeader::mousePressed, this, &TfCalendar::imgCalendarBackMouseDown);
    connect(imgCalendarBar, &TDayHeader::doubleClicked, this, &TfCalendar::btnBiorhythmAnalyseClick);
    imgBarC1 = skin::place(new QLabel(tabCalendar), DayColumnLeft(1), 20, ColumnWidth, 25);
    imgBarC1->setObjectName(QStringLiteral("imgBarC1"));
    imgBarC1->setAutoFillBackground(true);
    QPalette pal = imgBarC1->palette();
    pal.setColor(QPalette::Window, skin::colorFromValue(MarkPaleColor));
    imgBarC1->setPalette(pal);
    imgBarC1->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The scroll box keeps its pictures and blocks at their grid position less the scroll position.
    scrollboxCalendar = skin::place(new QWidget(tabCalendar), 0, 50, GridWidth, ViewHeight);
    scrollboxCalendar->setObjectName(QStringLiteral("scrollboxCalendar"));
    scrollboxCalendar->setFocusPolicy(Qt::ClickFocus);
    imgCalendarBack = new TTimeGrid(scrollboxCalendar);
    imgCalendarBack->move(0, 0);
    connect(imgCalendarBack, &TTimeGrid::mousePressed, this, &TfCalendar::imgCalendarBackMouseDown);
    // Stacking: the grid, then the column band, then its working-hours band, then every block above them.
    imgBarC2 = skin::place(new TDayBand(scrollboxCalendar, MarkPaleColor, MarkLineColor, 0, true), DayColumnLeft(1), 0,
                           ColumnWidth, 2351);
    imgBarC2->setObjectName(QStringLiteral("imgBarC2"));
    imgBarC3 = skin::place(new TDayBand(scrollboxCalendar, MarkDeepColor, MarkLineColor, 791, true), DayColumnLeft(1),
                           791, ColumnWidth, 769);
    imgBarC3->setObjectName(QStringLiteral("imgBarC3"));
    imgBarC3->hide();
    connect(imgCalendarBack, &TTimeGrid::mouseMoved, this, &TfCalendar::OnImgMouseMove);
    for (TGridArea* area : std::initializer_list<TGridArea*>{imgCalendarBack, imgBarC2, imgBarC3})
        connect(area, &TGridArea::doubleClicked, this, &TfCalendar::btnBiorhythmAnalyseClick);
    for (TDayBand* band : {imgBarC2, imgBarC3}) {
        connect(band, &TDayBand::mousePressed, this, &TfCalendar::imgCalendarBackMouseDown);
        connect(band, &TDayBand::mouseMoved, this, &TfCalendar::OnImgMouseMove);
    }

    scrollbarCalendar = skin::place(new QScrollBar(Qt::Vertical, tabCalendar), GridWidth, 0, 17, 259);
    scrollbarCalendar->setObjectName(QStringLiteral("scrollbarCalendar"));
    scrollbarCalendar->setRange(0, ScrollMaximum - ViewHeight + 1);
    scrollbarCalendar->setSingleStep(96);
    scrollbarCalendar->setPageStep(192);
    connect(scrollbarCalendar, &QScrollBar::valueChanged, this, &TfCalendar::setScrollPosition);

    for (QWidget* w : std::initializer_list<QWidget*>{imgCalendarBack, imgBarC2, imgBarC3}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& pos) {
            popTaskPopup();
            popTask->popup(w->mapToGlobal(pos));
        });
    }
}

void TfCalendar::createPopTask() {
    popTask = new QMenu(this);
    popTask->setObjectName(QStringLiteral("popTask"));
    const skin::ImageList& icons = datMain->imglistToolBar;
    Addnewtask1 =
        popTask->addAction(icons.icon(0), QStringLiteral("&Add new task"), this, &TfCalendar::btnAddTaskClick);
    Deletetask1 =
        popTask->addAction(icons.icon(1), QStringLiteral("&Delete task"), this, &TfCalendar::btnDeleteTaskClick);
    Edittask1 = popTask->addAction(icons.icon(2), QStringLiteral("&Edit task"), this, &TfCalendar::btnEditTaskClick);
    popTask->addSeparator();
    popTask->addAction(QStringLiteral("&Today"), this, &TfCalendar::btnTodayClick);
    popTask->addAction(QStringLiteral("&Prev week"), this, &TfCalendar::Prevweek1Click);
    popTask->addAction(QStringLiteral("&Next week"), this, &TfCalendar::Nextweek1Click);
    popTask->addSeparator();
    popTask->addAction(QStringLiteral("&Biorhythm analyse"), this, &TfCalendar::btnBiorhythmAnalyseClick);
}

void TfCalendar::InitCalendar() {
    runReported([] {
        datMain->tbTaskClass.open();
        datMain->tbTask.open();
    });
    chartBiorhythm->setBirthday(datMain->CurrentFullname, datMain->CurrentBirthday);
    currentDate_ = store::today().addDays(-888);
    SetCurrentDate(store::today());
    const QTime now = QTime::currentTime();
    setScrollPosition(now.hour() * 96 + now.minute() / 15 * 24);
    LoadReminders();
}

void TfCalendar::SetCurrentDate(const QDate& date) {
    const QDate old = currentDate_;
    currentDate_ = date;
    RefreshDatePicker();
    if (!SameWeek(date, old))
        LoadWeekTasks();
    chartBiorhythm->setCurrentDate(date);
    if (date != old) {
        LoadTodoList();
        MoveDayHighlight();
    }
    selection_ = nullptr;
    UpdateTaskButtons();
}

void TfCalendar::MoveDayHighlight() {
    const int n = WeekdayNumber(currentDate_);
    const int left = DayColumnLeft(n);
    imgBarC1->move(left, imgBarC1->y());
    imgBarC2->move(left, imgBarC2->y());
    imgBarC3->move(left, imgBarC3->y());
    imgBarC3->setVisible(n >= 2 && n <= 6);
}

void TfCalendar::setScrollPosition(int position) {
    position = std::clamp(position, 0, scrollbarCalendar->maximum());
    const int delta = scrollPos_ - position;
    scrollPos_ = position;
    if (delta != 0)
        for (QObject* child : scrollboxCalendar->children())
            if (auto* w = qobject_cast<QWidget*>(child))
                w->move(w->x(), w->y() + delta);
    if (scrollbarCalendar->value() != position)
        scrollbarCalendar->setValue(position);
}

void TfCalendar::placeBlock(TTaskBlock* block, const TaskRecord& task) {
    const int left = DayColumnLeft(WeekdayNumber(task.date));
    if (task.isHeaderItem())
        block->setGeometry(left, HeaderItemTop, ColumnWidth, HeaderItemHeight);
    else
        block->setGeometry(left, SlotTop(task.beginSlot) - scrollPos_, ColumnWidth,
                           BlockHeight(task.beginSlot, task.endSlot));
}

TTaskBlock* TfCalendar::createBlock(const TaskRecord& task, const QList<TaskCategory>& categories) {
    const auto entry = std::find(blocks_.begin(), blocks_.end(), nullptr);
    // The table holds one week's blocks; rows beyond it get no block.
    if (entry == blocks_.end())
        return nullptr;
    const TaskCategory* category = findCategory(categories, task.classId);
    TTaskBlock* block = spareBlock(task.isHeaderItem());
    block->setId(task.id);
    *entry = block;
    block->setStyleNumber(taskPanelStyle(task, category));
    block->setCaption(task.title, taskTextColor(task, category));
    placeBlock(block, task);
    block->show();
    block->raise();
    return block;
}

TTaskBlock* TfCalendar::spareBlock(bool headerItem) {
    std::vector<TTaskBlock*>& spares = headerItem ? spareHeaderBlocks_ : spareGridBlocks_;
    if (!spares.empty()) {
        TTaskBlock* block = spares.back();
        spares.pop_back();
        return block;
    }
    auto* block = new TTaskBlock(headerItem ? tabCalendar : scrollboxCalendar, 0);
    if (!headerItem) {
        QLabel* caption = block->caption();
        caption->installEventFilter(this);
        caption->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(caption, &QWidget::customContextMenuRequested, this, [this, caption](const QPoint& pos) {
            popTaskPopup();
            popTask->popup(caption->mapToGlobal(pos));
        });
    }
    return block;
}

void TfCalendar::releaseBlock(TTaskBlock*& block) {
    block->hide();
    (block->parentWidget() == tabCalendar ? spareHeaderBlocks_ : spareGridBlocks_).push_back(block);
    block = nullptr;
}

void TfCalendar::freeBlocks() {
    for (TTaskBlock*& block : blocks_)
        if (block != nullptr)
            releaseBlock(block);
    selection_ = nullptr;
    // The hover button belongs to a block that is gone.
    delete hoverButton_;
}

void TfCalendar::LoadWeekTasks() {
    QList<store::QueryRow> rows;
    QList<TaskCategory> categories;
    if (!runReported([&] {
            rows = datMain->queryTask.run(WeekTasksSql, {{QStringLiteral(":DateB"), WeekStart(currentDate_)},
                                                         {QStringLiteral(":DateE"), WeekEnd(currentDate_)}});
            categories = loadCategories(*datMain);
        }))
        rows.clear();
    freeBlocks();
    hideTaskHint();
    for (const store::QueryRow& row : rows)
        if (createBlock(taskFromRow(row), categories) == nullptr)
            break;
}

void TfCalendar::AddTaskBlock(qint64 id) {
    std::optional<TaskRecord> task;
    if (!runReported([&] { task = loadTask(*datMain, id); }) || !task)
        return;
    if (selectedTaskId() == id) {
        if (TTaskBlock* block = blockOf(id)) {
            std::optional<TaskCategory> category;
            runReported([&] { category = loadCategory(*datMain, task->classId); });
            const TaskCategory* c = category ? &*category : nullptr;
            placeBlock(block, *task);
            block->setStyleNumber(taskPanelStyle(*task, c));
            block->setCaption(task->title, taskTextColor(*task, c));
        }
        LoadTodoList();
        return;
    }
    runReported([&] { createBlock(*task, loadCategories(*datMain)); });
    addTodoItem(id, task->title);
}

void TfCalendar::SelectTask(qint64 id) {
    std::optional<TaskRecord> task;
    if (!runReported([&] { task = loadTask(*datMain, id); }) || !task)
        return;
    if (task->date != currentDate_)
        SetCurrentDate(task->date);
    selectTodoItem(id);
    if (TTaskBlock* block = blockOf(id)) {
        selection_ = block->caption();
        if (block->parentWidget() == scrollboxCalendar &&
            (block->y() < 0 || block->y() + block->height() > ViewHeight + 1))
            setScrollPosition(scrollPos_ + block->y() - SlotPixels);
    }
    if (hintTask_ != id)
        hideTaskHint();
    UpdateTaskButtons();
}

TTaskBlock* TfCalendar::blockOf(qint64 id) const {
    for (TTaskBlock* block : blocks_)
        if (block != nullptr && block->id() == id)
            return block;
    return nullptr;
}

qint64 TfCalendar::selectedTaskId() const {
    return selection_ ? selection_->property("tag").toLongLong() : -1;
}

QList<TTaskBlock*> TfCalendar::taskBlocks() const {
    QList<TTaskBlock*> list;
    for (TTaskBlock* block : blocks_)
        if (block != nullptr)
            list << block;
    return list;
}

void TfCalendar::UpdateTaskButtons() {
    btnDeleteTask->setEnabled(selection_ != nullptr);
    btnEditTask->setEnabled(selection_ != nullptr);
}

void TfCalendar::popTaskPopup() {
    Addnewtask1->setVisible(true);
    Deletetask1->setEnabled(selection_ != nullptr);
    Edittask1->setEnabled(selection_ != nullptr);
}

void TfCalendar::btnAddTaskClick() {
    TsfrmTaskEdit dlg(this);
    const qint64 id = dlg.NewTask(scrollPos_ / SlotPixels, currentDate_);
    if (id == -1)
        return;
    AddTaskBlock(id);
    LoadReminders();
    SelectTask(id);
}

void TfCalendar::btnEditTaskClick() {
    if (selection_ == nullptr)
        return;
    qint64 id = selectedTaskId();
    {
        TsfrmTaskEdit dlg(this);
        id = dlg.EditTask(id);
    }
    AddTaskBlock(id);
    LoadReminders();
    SelectTask(id);
}

void TfCalendar::btnDeleteTaskClick() {
    if (selection_ == nullptr)
        return;
    const qint64 id = selectedTaskId();
    const QString text = QStringLiteral("Are you sure to delete [") + selection_->text() + QStringLiteral("]?");
    if (datMain->skMessage.MessageDlg(text, skin::MessageKind::Confirmation, skin::MessageButtons::OkCancel) ==
        skin::MessageResult::Ok) {
        if (palTaskHint->property("tag").toLongLong() == id)
            hideTaskHint();
        if (runReported([&] { datMain->tbTask.remove(id); })) {
            removeTodoItem(id);
            for (TTaskBlock*& block : blocks_)
                if (block != nullptr && block->id() == id && block->caption() == selection_)
                    releaseBlock(block);
            selection_ = nullptr;
            UpdateTaskButtons();
        }
    }
    LoadReminders();
}

void TfCalendar::btnTodayClick() {
    SetCurrentDate(store::today());
}

void TfCalendar::Prevweek1Click() {
    SetCurrentDate(currentDate_.addDays(-7));
}

void TfCalendar::Nextweek1Click() {
    SetCurrentDate(currentDate_.addDays(7));
}

void TfCalendar::btnBiorhythmAnalyseClick() {
    TsfrmBiorhythmAnalyse dlg(this);
    dlg.ShowBiorhythmAnalysis(datMain->CurrentFullname, datMain->CurrentBirthday, currentDate_);
}

void TfCalendar::btnAlarmClick() {
    datMain->skMessage.MessageDlg(QStringLiteral("Not avaliable in this version"), skin::MessageKind::Information,
                                  skin::MessageButtons::Ok);
}

void TfCalendar::imgCalendarBackMouseDown(const QPoint& pos) {
    SetCurrentDate(DateAtColumn(pos.x(), currentDate_));
    scrollboxCalendar->setFocus();
}

void TfCalendar::OnTaskMouseDown(QLabel* caption) {
    SelectTask(caption->property("tag").toLongLong());
    scrollboxCalendar->setFocus();
}

void TfCalendar::OnTaskDblClick(qint64 id) {
    SelectTask(id);
    btnEditTaskClick();
}

bool TfCalendar::eventFilter(QObject* watched, QEvent* event) {
    if (watched->parent() == palDatePicker || watched == palDatePicker)
        return datePickerEvent(watched, event);
    if (watched == lbTask || watched == lbTask->viewport())
        return todoListEvent(watched, event);
    if (watched == imgRemind1 || watched == imgRemind2 || watched == palTaskHint || watched == palButtonBtns ||
        watched == palTopText || watched == scrollboxHint) {
        if (event->type() == QEvent::MouseButtonPress) {
            if (watched == imgRemind1)
                imgRemind1Click();
            else if (watched == imgRemind2)
                imgRemind2Click();
            else
                HintClick();
        }
        return skin::Page::eventFilter(watched, event);
    }
    auto* caption = qobject_cast<QLabel*>(watched);
    if (caption != nullptr && caption->property("tag").isValid()) {
        if (event->type() == QEvent::MouseButtonPress) {
            OnTaskMouseDown(caption);
            return false;
        }
        if (event->type() == QEvent::Enter)
            OnTaskMouseEnter(caption);
        if (event->type() == QEvent::MouseButtonDblClick) {
            // The editor may rebuild the blocks, so the caption is not touched after this.
            QTimer::singleShot(0, this, [this, id = caption->property("tag").toLongLong()] { OnTaskDblClick(id); });
            return true;
        }
    }
    return skin::Page::eventFilter(watched, event);
}

void TfCalendar::OnTaskMouseEnter(QLabel* caption) {
    auto* block = qobject_cast<TTaskBlock*>(caption->parentWidget());
    if (block == nullptr)
        return;
    delete hoverButton_;
    hoverButton_ = skin::place(new QPushButton(scrollboxCalendar), block->x() + 2, block->y() + 2, 48, 17);
    hoverButton_->setObjectName(QStringLiteral("btnDetail"));
    hoverButton_->setFocusPolicy(Qt::NoFocus);
    hoverButton_->setProperty("tag", block->id());
    if (hintTask_ != block->id())
        hideTaskHint();
    hintTask_ = block->id();
    setHoverAction(palTaskHint->isVisible());
    hoverButton_->show();
    hoverButton_->raise();
}

void TfCalendar::OnbtnDetailClickShow() {
    QPushButton* button = hoverButton_;
    if (button == nullptr)
        return;
    SelectTask(button->property("tag").toLongLong());
    ShowTaskHint();
    if (hoverButton_ == button)
        setHoverAction(true);
}

void TfCalendar::OnbtnDetailClickHide() {
    if (hoverButton_ == nullptr)
        return;
    hideTaskHint();
    setHoverAction(false);
}

void TfCalendar::setHoverAction(bool hintOpen) {
    disconnect(hoverButton_, &QPushButton::clicked, this, nullptr);
    hoverButton_->setText(hintOpen ? QStringLiteral("-> <-") : QStringLiteral("<= =>"));
    connect(hoverButton_, &QPushButton::clicked, this,
            hintOpen ? &TfCalendar::OnbtnDetailClickHide : &TfCalendar::OnbtnDetailClickShow);
}

void TfCalendar::OnImgMouseMove() {
    if (hoverButton_ != nullptr)
        hoverButton_->hide();
}

void TfCalendar::FormMouseWheelDown() {
    if (palTaskHint->hasFocus())
        scrollbarTaskHint->setValue(scrollbarTaskHint->value() + 24);
    else if (scrollboxCalendar->hasFocus())
        setScrollPosition(scrollPos_ + 14);
}

void TfCalendar::FormMouseWheelUp() {
    if (palTaskHint->hasFocus())
        scrollbarTaskHint->setValue(scrollbarTaskHint->value() - 24);
    else if (scrollboxCalendar->hasFocus())
        setScrollPosition(scrollPos_ - 14);
}

void TfCalendar::wheelEvent(QWheelEvent* event) {
    if (event->angleDelta().y() < 0)
        FormMouseWheelDown();
    else if (event->angleDelta().y() > 0)
        FormMouseWheelUp();
    event->accept();
}

// ---- To-do list ----

namespace {

constexpr int TodoItemHeight = 20;
constexpr int SilverColor = 12632256;
constexpr int HintWidth = 136;
constexpr int HintMaxHeight = 207;
constexpr int HintBarHeight = 21;

class TodoDelegate : public QStyledItemDelegate {
public:
    using DrawItem = std::function<void(QPainter&, const QRect&, qint64, const QString&, bool)>;
    TodoDelegate(QObject* parent, DrawItem draw) : QStyledItemDelegate(parent), draw_(std::move(draw)) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        draw_(*painter, option.rect, index.data(Qt::UserRole).toLongLong(), index.data(Qt::DisplayRole).toString(),
              option.state.testFlag(QStyle::State_Selected));
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), TodoItemHeight};
    }

private:
    DrawItem draw_;
};

QString todoText(const QString& title) {
    return QString(title).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

QLabel* pickerLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h, bool bold) {
    auto* label = skin::place(new QLabel(text, parent), x, y, w, h);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QWidget* colourPicture(QWidget* parent, const char* name, const QColor& colour, int x, int y, int w, int h) {
    auto* picture = skin::place(new QWidget(parent), x, y, w, h);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setAutoFillBackground(true);
    QPalette pal = picture->palette();
    pal.setColor(QPalette::Window, colour);
    picture->setPalette(pal);
    return picture;
}

} // namespace

void TfCalendar::createTodoList() {
    new skin::TitleBar(this, "titleTask", QStringLiteral("To do tasks:"), 16, 16, 137);
    palPerson = skin::panel(this, "palPerson", 16, 32, 137, 121);
    lbTask = skin::place(new QListWidget(palPerson), 1, 1, 135, 119);
    lbTask->setObjectName(QStringLiteral("lbTask"));
    lbTask->setAccessibleName(QStringLiteral("To do tasks:"));
    lbTask->setFrameShape(QFrame::NoFrame);
    lbTask->setUniformItemSizes(true);
    lbTask->setItemDelegate(
        new TodoDelegate(lbTask, [this](QPainter& p, const QRect& r, qint64 id, const QString& text, bool selected) {
            lbTaskDrawItem(p, r, id, text, selected);
        }));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    lbTask->setFont(font);
    connect(lbTask, &QListWidget::currentRowChanged, this, &TfCalendar::lbTaskListBoxClick);
    lbTask->installEventFilter(this);
    lbTask->viewport()->installEventFilter(this);
    lbTask->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lbTask, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        popTaskPopup();
        popTask->popup(lbTask->mapToGlobal(pos));
    });
}

void TfCalendar::LoadTodoList() {
    const QSignalBlocker detached(lbTask);
    lbTask->setUpdatesEnabled(false);
    lbTask->clear();
    QList<store::QueryRow> rows;
    runReported([&] {
        rows = datMain->queryTask.run(QStringLiteral("Select Id, task_Title From Task\n"
                                                     "Where (time_Date = :DateN) And (classId<>-2)\n"
                                                     "Order By time_Begin"),
                                      {{QStringLiteral(":DateN"), currentDate_}});
    });
    for (const store::QueryRow& row : rows)
        addTodoItem(row.value(QStringLiteral("Id")).toLongLong(), row.value(QStringLiteral("task_Title")).toString());
    lbTask->setCurrentRow(-1);
    lbTask->setUpdatesEnabled(true);
}

void TfCalendar::addTodoItem(qint64 id, const QString& title) {
    auto* item = new QListWidgetItem(todoText(title), lbTask);
    item->setData(Qt::UserRole, id);
}

void TfCalendar::selectTodoItem(qint64 id) {
    const QSignalBlocker detached(lbTask);
    for (int i = 0; i < lbTask->count(); ++i)
        if (lbTask->item(i)->data(Qt::UserRole).toLongLong() == id) {
            lbTask->setCurrentRow(i);
            break;
        }
}

void TfCalendar::removeTodoItem(qint64 id) {
    const QSignalBlocker detached(lbTask);
    for (int i = lbTask->count() - 1; i >= 0; --i)
        if (lbTask->item(i)->data(Qt::UserRole).toLongLong() == id)
            delete lbTask->takeItem(i);
    lbTask->setCurrentRow(-1);
}

void TfCalendar::lbTaskListBoxClick() {
    if (QListWidgetItem* item = lbTask->currentItem())
        SelectTask(item->data(Qt::UserRole).toLongLong());
}

void TfCalendar::lbTaskDrawItem(QPainter& p, const QRect& rect, qint64 id, const QString& text, bool selected) {
    p.fillRect(rect, selected ? lbTask->palette().color(QPalette::Highlight) : lbTask->palette().color(QPalette::Base));
    std::optional<TaskRecord> task;
    std::optional<TaskCategory> category;
    try {
        task = loadTask(*datMain, id);
        if (task)
            category = loadCategory(*datMain, task->classId);
    } catch (const store::StoreError&) {
        // Painting shows what it can; the error surfaces at the next command that reads the store.
    }
    if (task)
        datMain->imglistTask.draw(p, QPoint(rect.left(), rect.top() + 1), task->icon);
    const int colour = category ? category->color : 0;
    p.setPen(selected ? QColor(Qt::white) : skin::colorFromValue(colour));
    p.setFont(lbTask->font());
    p.drawText(QRect(rect.left() + 25, rect.top() + 1, rect.width() - 25, rect.height() - 1),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// ---- Date picker ----

void TfCalendar::createDatePicker() {
    palDatePicker = skin::panel(this, "palDatePicker", 16, 168, 137, 129);
    palDatePicker->installEventFilter(this);
    auto* palWeekChange = skin::place(new QWidget(palDatePicker), 1, 1, 135, 17);
    palWeekChange->setObjectName(QStringLiteral("palWeekChange"));
    const auto monthButton = [palWeekChange](const char* name, const QString& caption, const QString& hint, int x) {
        auto* button = skin::place(new QPushButton(caption, palWeekChange), x, 0, 45, 17);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        button->setProperty("skin", QStringLiteral("strip"));
        return button;
    };
    btnPrevMonth =
        monthButton("btnPrevMonth", QStringLiteral("< month"), QStringLiteral("Change date to last month"), 0);
    btnToday = monthButton("btnToday", QStringLiteral("today"), QStringLiteral("Go to today"), 45);
    btnNextMonth =
        monthButton("btnNextMonth", QStringLiteral("month >"), QStringLiteral("Change date to next month"), 90);
    connect(btnPrevMonth, &QPushButton::clicked, this, &TfCalendar::btnPrevMonthClick);
    connect(btnToday, &QPushButton::clicked, this, &TfCalendar::btnTodayClick);
    connect(btnNextMonth, &QPushButton::clicked, this, &TfCalendar::btnNextMonthClick);

    // The marks lie behind the day labels.
    imgWeekBar = colourPicture(palDatePicker, "imgWeekBar", QColor(255, 240, 240), 8, DayLabelTop(1) - 1, 118, 14);
    imgDayBar = colourPicture(palDatePicker, "imgDayBar", QColor(172, 211, 115), DayLabelLeft(1) + 1,
                              DayLabelTop(1) - 1, 15, 14);
    lblDate = pickerLabel(palDatePicker, QStringLiteral("lblDate"), QString(), 8, 20, 121, 14, true);
    const char* const weekdays[PickerColumns] = {"S", "M", "T", "W", "T", "F", "S"};
    for (int c = 1; c <= PickerColumns; ++c)
        pickerLabel(palDatePicker, QStringLiteral("lblWeekday%1").arg(c), QString::fromLatin1(weekdays[c - 1]),
                    DayLabelLeft(c), 35, 17, 17, true);
    for (int r = 1; r <= PickerRows; ++r)
        for (int c = 1; c <= PickerColumns; ++c) {
            QLabel* label = pickerLabel(palDatePicker, QStringLiteral("lblday%1%2").arg(r).arg(c), QString(),
                                        DayLabelLeft(c), DayLabelTop(r), 17, 17, false);
            label->setCursor(Qt::PointingHandCursor);
            lblday_[(r - 1) * PickerColumns + c - 1] = label;
        }
    for (QObject* child : palDatePicker->children())
        if (child != palWeekChange)
            child->installEventFilter(this);
}

void TfCalendar::RefreshDatePicker() {
    const QList<DayCell> cells = MonthDayCells(currentDate_);
    QSet<QDate> busy;
    runReported([&] {
        const QList<store::QueryRow> rows = datMain->queryTask.run(
            QStringLiteral("Select Distinct time_Date From Task Where time_Date between :DateB And :DateE"),
            {{QStringLiteral(":DateB"), cells.first().date}, {QStringLiteral(":DateE"), cells.last().date}});
        for (const store::QueryRow& row : rows)
            busy.insert(row.value(QStringLiteral("time_Date")).toDate());
    });
    for (const DayCell& cell : cells) {
        QLabel* label = dayLabel(cell.row, cell.column);
        label->setText(QString::number(cell.date.day()));
        label->setProperty("tag", cell.date.day());
        label->setProperty("silver", cell.silver);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, cell.silver ? skin::colorFromValue(SilverColor) : QColor(Qt::black));
        label->setPalette(pal);
        QFont font = label->font();
        font.setBold(busy.contains(cell.date));
        label->setFont(font);
        label->setAccessibleName(QLocale().toString(cell.date, QLocale::LongFormat));
        if (cell.date == currentDate_) {
            imgDayBar->move(label->x() + 1, label->y() - 1);
            imgWeekBar->move(imgWeekBar->x(), label->y() - 1);
        }
    }
    lblDate->setText(MonthCaptionText(currentDate_));
}

void TfCalendar::OnDayClick(QLabel* label) {
    const int row = (std::find(lblday_.begin(), lblday_.end(), label) - lblday_.begin()) / PickerColumns + 1;
    const QDate date =
        DayClickDate(currentDate_, label->property("tag").toInt(), label->property("silver").toBool(), row);
    if (date.isValid())
        SetCurrentDate(date);
}

void TfCalendar::btnPrevMonthClick() {
    SetCurrentDate(currentDate_.addMonths(-1));
}

void TfCalendar::btnNextMonthClick() {
    SetCurrentDate(currentDate_.addMonths(1));
}

// ---- Hint panel ----

void TfCalendar::createHintPanel() {
    palTaskHint = skin::panel(scrollboxCalendar, "palTaskHint", 0, 0, HintWidth, 206);
    palTaskHint->setFocusPolicy(Qt::ClickFocus);
    palTaskHint->hide();
    palTopText = skin::place(new QWidget(palTaskHint), 1, 1, HintWidth - 2, 206 - 2 - HintBarHeight);
    palTopText->setObjectName(QStringLiteral("palTopText"));
    scrollboxHint = skin::place(new QWidget(palTopText), 0, 0, palTopText->width() - 17, palTopText->height());
    scrollboxHint->setObjectName(QStringLiteral("scrollboxHint"));
    scrollboxHint->setAutoFillBackground(true);
    QPalette pal = scrollboxHint->palette();
    pal.setColor(QPalette::Window, Qt::white);
    scrollboxHint->setPalette(pal);
    txtTaskHint = skin::place(new THintText(scrollboxHint), 0, 0, 120, 0);
    scrollbarTaskHint =
        skin::place(new QScrollBar(Qt::Vertical, palTopText), palTopText->width() - 17, 0, 17, palTopText->height());
    scrollbarTaskHint->setObjectName(QStringLiteral("scrollbarTaskHint"));
    scrollbarTaskHint->setSingleStep(10);
    scrollbarTaskHint->setPageStep(40);
    scrollbarTaskHint->setFocusPolicy(Qt::NoFocus);
    scrollbarTaskHint->hide();
    connect(scrollbarTaskHint, &QScrollBar::valueChanged, this, &TfCalendar::scrollTaskHint);

    palButtonBtns = skin::place(new QWidget(palTaskHint), 1, 206 - 1 - HintBarHeight, HintWidth - 2, HintBarHeight);
    palButtonBtns->setObjectName(QStringLiteral("palButtonBtns"));
    imgRemind1 = skin::place(new QLabel(palButtonBtns), 3, 4, 16, 16);
    imgRemind1->setObjectName(QStringLiteral("imgRemind1"));
    imgRemind1->setPixmap(skin::speakerPicture(false));
    imgRemind1->setToolTip(QStringLiteral("Enable alarm"));
    imgRemind1->setAccessibleName(QStringLiteral("Enable alarm"));
    imgRemind2 = skin::place(new QLabel(palButtonBtns), 3, 4, 16, 16);
    imgRemind2->setObjectName(QStringLiteral("imgRemind2"));
    imgRemind2->setPixmap(skin::speakerPicture(true));
    imgRemind2->setToolTip(QStringLiteral("Disable alarm"));
    imgRemind2->setAccessibleName(QStringLiteral("Disable alarm"));
    for (QLabel* picture : {imgRemind1, imgRemind2}) {
        picture->setCursor(Qt::PointingHandCursor);
        picture->installEventFilter(this);
    }
    btnHintClose = skin::place(new QPushButton(QStringLiteral("x"), palButtonBtns), 112, 5, 17, 15);
    btnHintClose->setObjectName(QStringLiteral("btnHintClose"));
    btnHintClose->setToolTip(QStringLiteral("Close"));
    btnHintClose->setAccessibleName(QStringLiteral("Close"));
    btnHintClose->setFocusPolicy(Qt::NoFocus);
    connect(btnHintClose, &QPushButton::clicked, this, &TfCalendar::btnHintCloseClick);
    connect(txtTaskHint, &THintText::clicked, this, &TfCalendar::HintClick);
    for (QWidget* w : {palTaskHint, palButtonBtns, palTopText, scrollboxHint})
        w->installEventFilter(this);
}

void TfCalendar::ShowTaskHint() {
    std::optional<TaskRecord> task;
    const qint64 id = selectedTaskId();
    if (id == -1 || !runReported([&] { task = loadTask(*datMain, id); }) || !task)
        return;
    TTaskBlock* block = blockOf(id);
    if (block == nullptr)
        return;
    const QString text = QStringLiteral("<title><left>") + task->title + QStringLiteral("\r\n\r\n") +
                         QStringLiteral("<date><right>") +
                         QLocale::system().toString(task->date, QLocale::ShortFormat) + QStringLiteral("  ") +
                         HintClockText(task->beginSlot);
    palTaskHint->setProperty("tag", id);
    palTaskHint->raise();
    txtTaskHint->setMarkup(text);

    const int height = std::min(txtTaskHint->height() + 26, HintMaxHeight);
    int top = block->y() + 2;
    int left = block->x() + 54;
    if (left > 274)
        left = block->x() - 142;
    if (top < 2)
        top = 2;
    if (top + height > 200)
        top = 208 - height;
    palTaskHint->setGeometry(left, top, HintWidth, height);
    palTopText->resize(HintWidth - 2, height - 2 - HintBarHeight);
    palButtonBtns->move(1, height - 1 - HintBarHeight);
    scrollboxHint->resize(scrollboxHint->width(), palTopText->height());
    scrollbarTaskHint->setGeometry(palTopText->width() - 17, 0, 17, palTopText->height());
    const int overflow = txtTaskHint->height() - palTopText->height();
    scrollbarTaskHint->setRange(0, std::max(0, overflow));
    scrollbarTaskHint->setValue(0);
    scrollbarTaskHint->setVisible(overflow > 0);
    scrollTaskHint(0);

    palTaskHint->show();
    imgRemind2->setVisible(task->remindNeed);
    imgRemind1->setVisible(!task->remindNeed);
    palTaskHint->setFocus();
}

void TfCalendar::scrollTaskHint(int position) {
    txtTaskHint->move(0, -position);
}

void TfCalendar::hideTaskHint() {
    palTaskHint->hide();
}

void TfCalendar::HintClick() {
    palTaskHint->setFocus();
}

void TfCalendar::btnHintCloseClick() {
    hideTaskHint();
}

void TfCalendar::imgRemind1Click() {
    SetTaskAlarm(palTaskHint->property("tag").toLongLong(), true);
}

void TfCalendar::imgRemind2Click() {
    SetTaskAlarm(palTaskHint->property("tag").toLongLong(), false);
}

void TfCalendar::SetTaskAlarm(qint64 id, bool on) {
    imgRemind1->setVisible(!on);
    imgRemind2->setVisible(on);
    // Writing to a task that is gone changes no row.
    runReported([&] { datMain->tbTask.update(id, {{QStringLiteral("remind_Need"), on}}); });
    palTaskHint->setFocus();
    LoadReminders();
}

bool TfCalendar::datePickerEvent(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        btnBiorhythmAnalyseClick();
        return true;
    }
    auto* label = qobject_cast<QLabel*>(watched);
    if (event->type() == QEvent::MouseButtonPress && label != nullptr &&
        std::find(lblday_.begin(), lblday_.end(), label) != lblday_.end()) {
        OnDayClick(label);
        return true;
    }
    return skin::Page::eventFilter(watched, event);
}

bool TfCalendar::todoListEvent(QObject* watched, QEvent* event) {
    const bool enter = event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                                             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    if (enter || (watched == lbTask->viewport() && event->type() == QEvent::MouseButtonDblClick)) {
        // The editor reloads the list, so it opens after the list has finished with this event.
        QTimer::singleShot(0, this, &TfCalendar::btnEditTaskClick);
        return true;
    }
    return skin::Page::eventFilter(watched, event);
}

void TfCalendar::LoadReminders() {
    reminders_.Load(*datMain);
}

void TfCalendar::Timer1Timer() {
    if (categoriesOpen_) {
        Timer1->stop();
        return;
    }
    reminderTicker_->Tick(Timer1);
}

void TfCalendar::btnCategoryClick() {
    Timer1->stop();
    categoriesOpen_ = true;
    TsfrmTaskCategory::ManageCategories(this);
    categoriesOpen_ = false;
    const qint64 selected = selectedTaskId();
    LoadWeekTasks();
    LoadTodoList();
    UpdateTaskButtons();
    // A task that went with its category is not found, and nothing stays selected.
    if (selected != -1)
        SelectTask(selected);
    Timer1->start();
}
