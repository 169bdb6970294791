#include "frame_Calendar.h"

#include "TaskBlock.h"
#include "TaskRecord.h"
#include "TaskSlots.h"
#include "WeekGrid.h"
#include "biorhythm/BiorhythmChart.h"
#include "biorhythm/sfrm_BiorhythmAnalyse.h"
#include "calendar/sfrm_TaskEdit.h"
#include "skin/PageControl.h"
#include "skin/Skin.h"
#include "store/Clock.h"
#include "store/Data.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTime>
#include <QTimer>
#include <QWheelEvent>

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
    connect(btnBiorhythmAnalyse, &QPushButton::clicked, this, &TfCalendar::btnBiorhythmAnalyseClick);
    // The category manager opens from btnCategory once it joins the page.

    createCalendarTab();
    createPopTask();
}

void TfCalendar::createCalendarTab() {
    imgCalendarBar = new TDayHeader(tabCalendar);
    imgCalendarBar->move(0, 0);
    connect(imgCalendarBar, &TDayHeader::mousePressed, this, &TfCalendar::imgCalendarBackMouseDown);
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
    // The reminder list is loaded here once the reminders join the page.
}

void TfCalendar::SetCurrentDate(const QDate& date) {
    const QDate old = currentDate_;
    currentDate_ = date;
    // The date picker refreshes here (always) once it joins the page.
    if (!SameWeek(date, old))
        LoadWeekTasks();
    chartBiorhythm->setCurrentDate(date);
    if (date != old) {
        // The to-do list reloads here once it joins the page.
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

TTaskBlock* TfCalendar::createBlock(const TaskRecord& task) {
    const auto entry = std::find(blocks_.begin(), blocks_.end(), nullptr);
    // The table holds one week's blocks; rows beyond it get no block.
    if (entry == blocks_.end())
        return nullptr;
    const QList<TaskCategory> categories = loadCategories(*datMain);
    const TaskCategory* category = findCategory(categories, task.classId);
    auto* block = new TTaskBlock(task.isHeaderItem() ? tabCalendar : scrollboxCalendar, task.id);
    *entry = block;
    block->setStyleNumber(taskPanelStyle(task, category));
    block->setCaption(task.title, taskTextColor(task, category));
    placeBlock(block, task);
    block->show();
    block->raise();
    if (!task.isHeaderItem()) {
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

void TfCalendar::freeBlocks() {
    for (TTaskBlock*& block : blocks_) {
        delete block;
        block = nullptr;
    }
    selection_ = nullptr;
    // The hover button belongs to a block that is gone.
    delete hoverButton_;
}

void TfCalendar::LoadWeekTasks() {
    QList<store::QueryRow> rows;
    if (!runReported([&] {
            rows = datMain->queryTask.run(WeekTasksSql, {{QStringLiteral(":DateB"), WeekStart(currentDate_)},
                                                         {QStringLiteral(":DateE"), WeekEnd(currentDate_)}});
        }))
        rows.clear();
    freeBlocks();
    // The hint panel hides here once it joins the page.
    for (const store::QueryRow& row : rows)
        if (createBlock(taskFromRow(row)) == nullptr)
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
        // The to-do list reloads here once it joins the page.
        return;
    }
    runReported([&] { createBlock(*task); });
    // The to-do list gains the new task's line here once it joins the page.
}

void TfCalendar::SelectTask(qint64 id) {
    std::optional<TaskRecord> task;
    if (!runReported([&] { task = loadTask(*datMain, id); }) || !task)
        return;
    if (task->date != currentDate_)
        SetCurrentDate(task->date);
    // The task's line of the to-do list is selected here once the list joins the page.
    if (TTaskBlock* block = blockOf(id)) {
        selection_ = block->caption();
        if (block->parentWidget() == scrollboxCalendar &&
            (block->y() < 0 || block->y() + block->height() > ViewHeight + 1))
            setScrollPosition(scrollPos_ + block->y() - SlotPixels);
    }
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
    // The reminder list reloads here once the reminders join the page.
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
    // The reminder list reloads here once the reminders join the page.
    SelectTask(id);
}

void TfCalendar::btnDeleteTaskClick() {
    if (selection_ == nullptr)
        return;
    const qint64 id = selectedTaskId();
    const QString text = QStringLiteral("Are you sure to delete [") + selection_->text() + QStringLiteral("]?");
    if (datMain->skMessage.MessageDlg(text, skin::MessageKind::Confirmation, skin::MessageButtons::OkCancel) ==
        skin::MessageResult::Ok) {
        // The hint panel of this task hides here once it joins the page.
        if (runReported([&] { datMain->tbTask.remove(id); })) {
            // The to-do list loses its selected line here once it joins the page.
            for (TTaskBlock*& block : blocks_)
                if (block != nullptr && block->id() == id && block->caption() == selection_) {
                    delete block;
                    block = nullptr;
                }
            selection_ = nullptr;
            UpdateTaskButtons();
        }
    }
    // The reminder list reloads here (in both cases) once the reminders join the page.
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
    // The hint panel hides here when it belongs to another task, once it joins the page; until then it is never
    // open, so the button always offers to show it.
    hintTask_ = block->id();
    hoverButton_->setText(QStringLiteral("<= =>"));
    connect(hoverButton_, &QPushButton::clicked, this, &TfCalendar::OnbtnDetailClickShow);
    hoverButton_->show();
    hoverButton_->raise();
}

void TfCalendar::OnbtnDetailClickShow() {
    QPushButton* button = hoverButton_;
    if (button == nullptr)
        return;
    SelectTask(button->property("tag").toLongLong());
    // The hint panel of the task opens here once it joins the page.
    if (hoverButton_ != button)
        return;
    button->setText(QStringLiteral("-> <-"));
    disconnect(button, &QPushButton::clicked, this, nullptr);
    connect(button, &QPushButton::clicked, this, &TfCalendar::OnbtnDetailClickHide);
}

void TfCalendar::OnbtnDetailClickHide() {
    if (hoverButton_ == nullptr)
        return;
    // The hint panel hides here once it joins the page.
    hoverButton_->setText(QStringLiteral("<= =>"));
    disconnect(hoverButton_, &QPushButton::clicked, this, nullptr);
    connect(hoverButton_, &QPushButton::clicked, this, &TfCalendar::OnbtnDetailClickShow);
}

void TfCalendar::OnImgMouseMove() {
    if (hoverButton_ != nullptr)
        hoverButton_->hide();
}

void TfCalendar::FormMouseWheelDown() {
    // The hint panel's own scrolling joins here once the panel joins the page.
    if (scrollboxCalendar->hasFocus())
        setScrollPosition(scrollPos_ + 14);
}

void TfCalendar::FormMouseWheelUp() {
    if (scrollboxCalendar->hasFocus())
        setScrollPosition(scrollPos_ - 14);
}

void TfCalendar::wheelEvent(QWheelEvent* event) {
    if (event->angleDelta().y() < 0)
        FormMouseWheelDown();
    else if (event->angleDelta().y() > 0)
        FormMouseWheelUp();
    event->accept();
}
