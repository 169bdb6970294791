/*
 * Runs the calendar page: it joins the week view, date picker, to-do list and biorhythm chart
 * around one current date and one selected task. SetCurrentDate is the path for a change of day
 * and clears the selection, so SelectTask changes the day first and records the selection
 * afterwards. Edits, drags, deletions and alarm switches go through dialogs or TaskStore, and the
 * store's signals bring the shown parts up to date. For a repeating task the page first asks
 * whether one occurrence or all are meant. selected_ is -1 when nothing is selected, and a valid
 * selectedOccurrence_ means that selected_ is the id of a series.
 */
#include "frame_Calendar.h"

#include "DatePicker.h"
#include "HintPanel.h"
#include "MonthDays.h"
#include "TaskFileCommands.h"
#include "TaskRecord.h"
#include "TaskSlots.h"
#include "TaskStore.h"
#include "TodoList.h"
#include "WeekView.h"
#include "frm_Alarm.h"
#include "sfrm_TaskCategory.h"
#include "sfrm_TaskEdit.h"

#include "biorhythm/BiorhythmChart.h"
#include "biorhythm/sfrm_BiorhythmAnalyse.h"
#include "core/Clock.h"
#include "skin/CalendarArt.h"
#include "skin/PageControl.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QWheelEvent>

using namespace calendar;
using skin::MessageResult;

// Builds the parts before connectParts, which uses the week view, the chart, the to-do list and
// the date picker. datMain must already exist, because the reminder ticker is given the object
// behind it. The timer gets its interval here but is not started.
TfCalendar::TfCalendar(QWidget* parent) : skin::Page(parent, "fCalendar") {
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &TfCalendar::Timer1Timer);
    reminderTicker_ = new ReminderTicker(reminders_, *datMain, this);
    connect(reminderTicker_, &ReminderTicker::alarmDue, this, [this](qint64 id, const QDateTime& occurrence) {
        auto* alarm = new TfrmAlarm(window());
        // An alarm window that has been destroyed leaves a null QPointer in the list. These are
        // cleared out whenever a new alarm is added, so the list does not keep growing.
        alarms_.removeAll(nullptr);
        alarms_ << alarm;
        connect(alarm, &TfrmAlarm::closed, this, &TfCalendar::LoadReminders);
        alarm->ShowAlarm(id, occurrence);
    });
    // A walk of due alarms that ends while the category manager is open leaves the timer resting.
    connect(reminderTicker_, &ReminderTicker::finished, this, [this] {
        if (categoriesOpen_)
            Timer1->stop();
    });
    // A date 888 days back lies in another week than today, so the first SetCurrentDate(today)
    // finds both the week and the day changed and loads everything.
    currentDate_ = core::today().addDays(-888);

    pgCalendar = skin::place(new skin::PageControl(this, "pgCalendar", 20), 160, 16, 433, 281);
    weekView_ = new TWeekView(nullptr);
    auto* tabBiorhythm = new QWidget;
    tabBiorhythm->setObjectName(QStringLiteral("tabBiorhythm"));
    pgCalendar->addTab(weekView_, QStringLiteral("Calendar"));
    pgCalendar->addTab(tabBiorhythm, QStringLiteral("Biorhythm"));
    chartBiorhythm = skin::place(new TBiorhythmChart(tabBiorhythm), 0, 0, 431, 259);

    // Created after the page control and therefore stacked above it. It paints the top 18 pixels
    // from x 320 in the page's background colour, reaching x 596, just past the control's right
    // edge at 160 + 433 = 593.
    auto* coverGreen = skin::place(new QWidget(this), 320, 16, 276, 18);
    coverGreen->setObjectName(QStringLiteral("coverGreen"));
    coverGreen->setAutoFillBackground(true);
    QPalette pal = coverGreen->palette();
    pal.setColor(QPalette::Window, skin::colorFromValue(skin::PageBackground));
    coverGreen->setPalette(pal);

    createButtons();
    createActions();
    new skin::TitleBar(this, "titleTask", QStringLiteral("To do tasks:"), 16, 16, 137);
    QWidget* palPerson = skin::panel(this, "palPerson", 16, 32, 137, 121);
    lbTask = skin::place(new TTodoList(palPerson), 1, 1, 135, 119);
    datePicker_ = new TDatePicker(this);
    connectParts();
}

// The alarm windows are children of the top-level window, not of this page, so they would outlive
// it unless deleted here. Those already gone read as null, and deleting null does nothing.
TfCalendar::~TfCalendar() {
    for (const QPointer<TfrmAlarm>& alarm : std::as_const(alarms_))
        delete alarm.data();
}

void TfCalendar::createButtons() {
    auto* btnCategory = skin::commandButton(this, "btnCategory", QStringLiteral("Category"),
                                            QStringLiteral("Manage the task categories"), 16, 312, 64, 25);
    auto* btnAddTask = skin::commandButton(this, "btnAddTask", QStringLiteral("+"),
                                           QStringLiteral("Add a new task at current time"), 160, 312, 33, 25);
    btnDeleteTask = skin::commandButton(this, "btnDeleteTask", QStringLiteral("-"),
                                        QStringLiteral("Delete the selected task"), 200, 312, 33, 25);
    btnEditTask = skin::commandButton(this, "btnEditTask", QStringLiteral("Edit"),
                                      QStringLiteral("Edit the selected task"), 240, 312, 41, 25);
    auto* btnBiorhythmAnalyse =
        skin::commandButton(this, "btnBiorhythmAnalyse", QStringLiteral("Biorhythm..."),
                            QStringLiteral("Analse your biorhythm status on the selected date"), 304, 312, 73, 25);
    auto* btnAlarm = skin::commandButton(this, "btnAlarm", QStringLiteral("Show Today"),
                                         QStringLiteral("Display tasks, birthdays, holidays..."), 384, 312, 75, 25);
    // Nothing is selected yet. From here on UpdateTaskButtons keeps both buttons in step with
    // selected_.
    btnDeleteTask->setEnabled(false);
    btnEditTask->setEnabled(false);
    connect(btnAddTask, &QPushButton::clicked, this, &TfCalendar::btnAddTaskClick);
    connect(btnDeleteTask, &QPushButton::clicked, this, &TfCalendar::btnDeleteTaskClick);
    connect(btnEditTask, &QPushButton::clicked, this, &TfCalendar::btnEditTaskClick);
    connect(btnAlarm, &QPushButton::clicked, this, &TfCalendar::btnAlarmClick);
    connect(btnCategory, &QPushButton::clicked, this, &TfCalendar::btnCategoryClick);
    connect(btnBiorhythmAnalyse, &QPushButton::clicked, this, &TfCalendar::btnBiorhythmAnalyseClick);
}

QAction* TfCalendar::addCommand(QMenu* menu, const char* name, const QString& caption, void (TfCalendar::*handler)()) {
    QAction* action = menu->addAction(caption, this, handler);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void TfCalendar::createActions() {
    popTask = new QMenu(this);
    popTask->setObjectName(QStringLiteral("popTask"));
    Addnewtask1 = addCommand(popTask, "Addnewtask1", QStringLiteral("&Add new task"), &TfCalendar::btnAddTaskClick);
    Deletetask1 = addCommand(popTask, "Deletetask1", QStringLiteral("&Delete task"), &TfCalendar::btnDeleteTaskClick);
    Edittask1 = addCommand(popTask, "Edittask1", QStringLiteral("&Edit task"), &TfCalendar::btnEditTaskClick);
    Addnewtask1->setIcon(QIcon(skin::taskCommandPicture(skin::TaskCommand::Add)));
    Deletetask1->setIcon(QIcon(skin::taskCommandPicture(skin::TaskCommand::Delete)));
    Edittask1->setIcon(QIcon(skin::taskCommandPicture(skin::TaskCommand::Edit)));
    popTask->addSeparator();
    addCommand(popTask, "Today1", QStringLiteral("&Today"), &TfCalendar::btnTodayClick);
    addCommand(popTask, "Prevweek1", QStringLiteral("&Prev week"), &TfCalendar::Prevweek1Click);
    addCommand(popTask, "Nextweek1", QStringLiteral("&Next week"), &TfCalendar::Nextweek1Click);
    popTask->addSeparator();
    addCommand(popTask, "Biorhythmanalyse1", QStringLiteral("&Biorhythm analyse"),
               &TfCalendar::btnBiorhythmAnalyseClick);
    popTask->addSeparator();
    addShortcutCommand(
        addCommand(popTask, "Importtasks1", QStringLiteral("&Import tasks..."), &TfCalendar::Importtasks1Click),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    addShortcutCommand(
        addCommand(popTask, "Exporttasks1", QStringLiteral("E&xport tasks..."), &TfCalendar::Exporttasks1Click),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
}

// A command of the menu that the page's keyboard reaches too.
void TfCalendar::addShortcutCommand(QAction* action, const QKeySequence& shortcut) {
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut works while the focus is in a widget the action belongs to, or in one of its
    // children. Being in the popup menu alone would not cover the page, so the action is added to
    // the page as well.
    addAction(action);
}

void TfCalendar::Importtasks1Click() {
    importTasksCommand(this);
}

void TfCalendar::Exporttasks1Click() {
    exportTasksCommand(this, currentDate_);
}

void TfCalendar::connectParts() {
    connect(chartBiorhythm, &TBiorhythmChart::dateSelected, this, &TfCalendar::SetCurrentDate);

    connect(weekView_, &TWeekView::datePressed, this, &TfCalendar::SetCurrentDate);
    connect(weekView_, &TWeekView::taskPressed, this, &TfCalendar::SelectTask);
    connect(weekView_, &TWeekView::taskDoubleClicked, this, &TfCalendar::OnTaskDblClick);
    connect(weekView_, &TWeekView::taskDragged, this, &TfCalendar::taskDragged);
    connect(weekView_, &TWeekView::analysisRequested, this, &TfCalendar::btnBiorhythmAnalyseClick);
    connect(weekView_, &TWeekView::menuRequested, this, &TfCalendar::popTaskPopup);
    // Selecting comes first because it may change the day and reload the week. The hint then opens
    // for the recorded selection, and ShowTaskHint does nothing when that is -1.
    connect(weekView_, &TWeekView::hintRequested, this, [this](qint64 id, const QDateTime& occurrence) {
        SelectTask(id, occurrence);
        ShowTaskHint(selected_, selectedOccurrence_);
    });
    connect(weekView_->hintPanel(), &THintPanel::alarmToggled, this, &TfCalendar::toggleAlarm);

    connect(lbTask, &TTodoList::taskSelected, this, &TfCalendar::SelectTask);
    connect(lbTask, &TTodoList::editRequested, this, &TfCalendar::btnEditTaskClick);
    connect(lbTask, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popTaskPopup(lbTask->mapToGlobal(pos)); });

    connect(datePicker_, &TDatePicker::dateClicked, this, &TfCalendar::SetCurrentDate);
    // QDate::addMonths falls back to the last day of a shorter month: from 31 January one month on
    // is 28 or 29 February, and a step back from there gives the 28th or 29th, not the 31st.
    connect(datePicker_, &TDatePicker::previousMonthClicked, this,
            [this] { SetCurrentDate(currentDate_.addMonths(-1)); });
    connect(datePicker_, &TDatePicker::todayClicked, this, &TfCalendar::btnTodayClick);
    connect(datePicker_, &TDatePicker::nextMonthClicked, this, [this] { SetCurrentDate(currentDate_.addMonths(1)); });
    connect(datePicker_, &TDatePicker::doubleClicked, this, &TfCalendar::btnBiorhythmAnalyseClick);

    // The commands below write through the store and do not touch the week's blocks themselves.
    // These handlers do that, so a write that goes round the store would leave the page showing
    // old data.
    TaskStore& store = TaskStore::instance();
    connect(&store, &TaskStore::taskSaved, this, &TfCalendar::taskSaved);
    connect(&store, &TaskStore::taskRemoved, this, &TfCalendar::taskRemoved);
    connect(&store, &TaskStore::categoriesChanged, this, &TfCalendar::categoriesChanged);
    connect(&store, &TaskStore::tasksChanged, this, [this] {
        categoriesChanged();
        RefreshDatePicker();
        LoadReminders();
    });
    // A series' occurrences may fall into any week: what is shown is read again.
    connect(&store, &TaskStore::seriesChanged, this, [this] {
        const SeriesReadOnce once(*datMain);
        categoriesChanged();
        RefreshDatePicker();
        LoadReminders();
    });
    // Only the hint panel is updated, and only while it holds this task.
    connect(&store, &TaskStore::alarmChanged, this, [this](qint64 id, bool on) {
        if (weekView_->hintPanel()->taskId() == id)
            weekView_->hintPanel()->showAlarm(on);
    });
}

// The tables are opened before SetCurrentDate, which reads from them. The old date is set again so
// that this load is complete even if the page already stood on today.
void TfCalendar::InitCalendar() {
    runReported([] {
        datMain->tbTaskClass.open();
        datMain->tbTask.open();
    });
    currentDate_ = core::today().addDays(-888);
    SetCurrentDate(core::today());
    const QTime now = core::now().time();
    // The grid has 96 pixels to the hour and 24 to the quarter. At 09:40 this gives 9 * 96 + 2 *
    // 24 = 912, the row of 09:30. Late in the evening the week view clamps it: 23:00 would be 2208
    // and ends at 2147.
    setScrollPosition(now.hour() * 96 + now.minute() / 15 * 24);
    LoadReminders();
}

void TfCalendar::startReminderTimer() {
    Timer1->start();
}

// The week is read again only when the date leaves it, and the to-do list only when the day
// changes, while the date picker is refreshed on every call. Calling this with the current date
// therefore does not reload the blocks.
void TfCalendar::SetCurrentDate(const QDate& date) {
    // The date picker, the week and the to-do list each list the series' occurrences: their rows are read once.
    const SeriesReadOnce once(*datMain);
    const QDate old = currentDate_;
    currentDate_ = date;
    RefreshDatePicker();
    if (!SameWeek(date, old))
        LoadWeekTasks();
    chartBiorhythm->setCurrentDate(date);
    if (date != old) {
        LoadTodoList();
        weekView_->setCurrentDate(date);
    }
    // The selection is cleared even when the date stays the same, so a caller that wants a task
    // selected must set it after this call.
    selected_ = -1;
    selectedOccurrence_ = QDateTime();
    UpdateTaskButtons();
}

int TfCalendar::scrollPosition() const {
    return weekView_->scrollPosition();
}

void TfCalendar::setScrollPosition(int position) {
    weekView_->setScrollPosition(position);
}

void TfCalendar::LoadWeekTasks() {
    QList<TaskRecord> tasks;
    QList<TaskCategory> categories;
    QSet<qint64> standIns;
    if (!runReported([&] {
            tasks = loadWeekTasks(*datMain, currentDate_);
            categories = loadCategories(*datMain);
            standIns = loadStandInIds(*datMain);
        }))
        tasks.clear();
    weekView_->showWeek(tasks, categories, standIns);
    selected_ = -1;
    selectedOccurrence_ = QDateTime();
}

void TfCalendar::LoadTodoList() {
    QList<TodoLine> lines;
    // When the read fails, lines stays empty and the list is cleared, so it does not keep the
    // lines of another day.
    runReported([&] { lines = loadTodoLines(*datMain, currentDate_); });
    lbTask->setLines(lines);
}

// The busy days are read from the first to the last cell of the month sheet, so the range is that
// of the cells shown. After a failed read the month appears with no busy days.
void TfCalendar::RefreshDatePicker() {
    const QList<DayCell> cells = MonthDayCells(currentDate_);
    QSet<QDate> busy;
    runReported([&] { busy = loadBusyDays(*datMain, cells.first().date, cells.last().date); });
    datePicker_->showMonth(currentDate_, busy);
}

// Reads the task afresh from the data. A valid occurrence makes id a series and loads that one
// occurrence; otherwise id is a row of its own. Both a failed read and a missing task give
// nullopt, so callers need only one test.
std::optional<TaskRecord> TfCalendar::shownTask(qint64 id, const QDateTime& occurrence) const {
    std::optional<TaskRecord> task;
    if (!runReported(
            [&] { task = occurrence.isValid() ? loadOccurrence(*datMain, id, occurrence) : loadTask(*datMain, id); }))
        return std::nullopt;
    return task;
}

// A task that is not found leaves the day and the selection as they are. Otherwise the page moves
// to the task's day, marks it in the to-do list and, if it has a block, selects it and scrolls to
// it.
void TfCalendar::SelectTask(qint64 id, const QDateTime& occurrence) {
    const std::optional<TaskRecord> task = shownTask(id, occurrence);
    if (!task)
        return;
    // This must come before the selection is recorded below, because SetCurrentDate resets it.
    if (task->date != currentDate_)
        SetCurrentDate(task->date);
    lbTask->showSelected(id, occurrence);
    if (weekView_->hasBlock(id, occurrence)) {
        selected_ = id;
        selectedOccurrence_ = occurrence;
        weekView_->scrollToTask(id, occurrence);
    }
    // An open hint may stay only if it belongs to the task now selected. The week view ties its
    // hint to the block last entered, so any other task closes it.
    if (weekView_->hoverTask() != id || weekView_->hoverOccurrence() != occurrence)
        weekView_->hideHint();
    UpdateTaskButtons();
}

void TfCalendar::UpdateTaskButtons() {
    btnDeleteTask->setEnabled(selected_ != -1);
    btnEditTask->setEnabled(selected_ != -1);
}

void TfCalendar::ShowTaskHint(qint64 id, const QDateTime& occurrence) {
    if (id == -1)
        return;
    // The task is read again, so the panel shows what is stored now and not what the block was
    // drawn from.
    if (const std::optional<TaskRecord> task = shownTask(id, occurrence))
        weekView_->showHint(*task);
}

void TfCalendar::popTaskPopup(const QPoint& globalPos) {
    Addnewtask1->setVisible(true);
    // The menu entries get their state at the moment of opening; UpdateTaskButtons changes only
    // the two buttons.
    Deletetask1->setEnabled(selected_ != -1);
    Edittask1->setEnabled(selected_ != -1);
    popTask->popup(globalPos);
}

// A task dated inside the shown week, first and last day included, has its block added or updated
// without reloading the other blocks. The to-do list and the busy days are read again in either
// case, since the save may have changed the day or the title.
void TfCalendar::taskSaved(const TaskRecord& task) {
    if (task.date >= WeekStart(currentDate_) && task.date <= WeekEnd(currentDate_)) {
        std::optional<TaskCategory> category;
        bool standIn = false;
        runReported([&] {
            category = loadCategory(*datMain, task.classId);
            // A link to a series shows that this row stands in for an occurrence, and its block
            // then gets the repeat mark. If the read fails, the block is still shown, but without
            // that mark.
            standIn = loadOccurrenceLink(*datMain, task.id).has_value();
        });
        weekView_->showTask(task, category ? &*category : nullptr, standIn);
    } else {
        // A task moved to another week leaves this one; it shows when its week does.
        weekView_->removeTask(task.id);
        if (selected_ == task.id) {
            selected_ = -1;
            selectedOccurrence_ = QDateTime();
        }
    }
    LoadTodoList();
    RefreshDatePicker();
    UpdateTaskButtons();
}

// Takes the task out of each part by its id, so neither the week nor the to-do list has to be read
// again. For a series id the week view removes all its occurrences.
void TfCalendar::taskRemoved(qint64 id) {
    if (weekView_->hintPanel()->taskId() == id)
        weekView_->hideHint();
    lbTask->removeTask(id);
    weekView_->removeTask(id);
    if (selected_ == id) {
        selected_ = -1;
        selectedOccurrence_ = QDateTime();
    }
    RefreshDatePicker();
    UpdateTaskButtons();
}

// Block styles and text colours are worked out from the category when a block is made, so a
// changed category means making the week's blocks anew. That clears the selection, which is why
// the buttons are updated last.
void TfCalendar::categoriesChanged() {
    LoadWeekTasks();
    LoadTodoList();
    UpdateTaskButtons();
}

void TfCalendar::btnAddTaskClick() {
    TsfrmTaskEdit dlg(this);
    // The dialog is given the slot at the top edge of the visible grid, rounded down, and the day
    // now selected.
    const std::optional<TaskRecord> saved = dlg.NewTask(scrollPosition() / SlotPixels, currentDate_);
    if (!saved)
        return;
    reloadRemindersAfterSave(*saved);
    SelectTask(saved->id);
}

// A saved task changes the due reminders only when it is armed now or was among them.
void TfCalendar::reloadRemindersAfterSave(const TaskRecord& saved) {
    if (saved.remindNeed || reminders_.contains(saved.id))
        LoadReminders();
}

// Tells whether a task belongs to a series. A valid occurrence already answers it: id is the
// series. Otherwise the row may stand in for an occurrence, and the stored link names the series
// and the start it replaces. A plain task gives nullopt, and so does a failed read, which is then
// handled as a plain task.
std::optional<OccurrenceLink> TfCalendar::linkOf(qint64 id, const QDateTime& occurrence) const {
    if (occurrence.isValid())
        return OccurrenceLink{id, occurrence};
    std::optional<OccurrenceLink> link;
    runReported([&] { link = loadOccurrenceLink(*datMain, id); });
    return link;
}

std::optional<OccurrenceLink> TfCalendar::selectedLink() const {
    if (selected_ == -1)
        return std::nullopt;
    return linkOf(selected_, selectedOccurrence_);
}

MessageResult TfCalendar::askOccurrenceScope(const QString& text) const {
    return skin::skMessage.MessageDlg(text, skin::MessageKind::Confirmation, skin::MessageButtons::OccurrenceScope);
}

void TfCalendar::btnEditTaskClick() {
    if (selected_ == -1)
        return;
    if (const std::optional<OccurrenceLink> link = selectedLink()) {
        editSelectedOccurrence(*link);
        return;
    }
    std::optional<TaskRecord> saved;
    {
        TsfrmTaskEdit dlg(this);
        saved = dlg.EditTask(selected_);
    }
    if (!saved)
        return;
    reloadRemindersAfterSave(*saved);
    SelectTask(saved->id);
}

// Only this occurrence edits the occurrence (a row that stands in for it is edited as the task it is); all
// occurrences edit the series' row. The occurrence stays selected where it is after either.
void TfCalendar::editSelectedOccurrence(const OccurrenceLink& link) {
    // Copies, because saving can reload the week, which clears both members before SelectTask
    // needs them.
    const qint64 id = selected_;
    const QDateTime occurrence = selectedOccurrence_;
    const QString text = QStringLiteral("[") + weekView_->blockCaption(id, occurrence) +
                         QStringLiteral("] repeats. Edit only this occurrence or all occurrences?");
    const MessageResult scope = askOccurrenceScope(text);
    if (scope == MessageResult::Cancel)
        return;
    std::optional<TaskRecord> saved;
    {
        TsfrmTaskEdit dlg(this);
        // For a row that stands in for an occurrence, link.seriesId names the series while id
        // names the row itself. That is why the first choice uses the link and the last one uses
        // id.
        if (scope == MessageResult::AllOccurrences)
            saved = dlg.EditSeries(link.seriesId);
        else if (occurrence.isValid())
            saved = dlg.EditOccurrence(link.seriesId, occurrence);
        else
            saved = dlg.EditTask(id);
    }
    if (!saved)
        return;
    // The reminders are loaded without checking the saved id, because editing a series can change
    // the alarms of many occurrences.
    LoadReminders();
    if (scope == MessageResult::AllOccurrences && occurrence.isValid())
        SelectTask(id, occurrence);
    else if (scope != MessageResult::AllOccurrences)
        SelectTask(saved->id);
}

// Only this occurrence leaves it out of the series (a row that stands in for it goes); all occurrences remove the
// series with every row that stands in for one of its occurrences.
void TfCalendar::deleteSelectedOccurrence(const OccurrenceLink& link) {
    const QString text = QStringLiteral("Are you sure to delete [") +
                         weekView_->blockCaption(selected_, selectedOccurrence_) +
                         QStringLiteral("]? It repeats: delete only this occurrence or all occurrences?");
    const MessageResult scope = askOccurrenceScope(text);
    if (scope == MessageResult::Cancel)
        return;
    runReported([&] {
        if (scope == MessageResult::AllOccurrences)
            TaskStore::instance().removeSeries(*datMain, link.seriesId);
        else
            TaskStore::instance().removeOccurrence(*datMain, link.seriesId, link.occurrence);
    });
    LoadReminders();
}

// The alarm switch of an occurrence asks too: only this one becomes a row of its own with its alarm switched, all
// switch the series'.
void TfCalendar::toggleAlarm(qint64 id, const QDateTime& occurrence, bool on) {
    const std::optional<OccurrenceLink> link = linkOf(id, occurrence);
    // For a plain task no question is asked and this value stays, which leads to the first branch
    // below with the task's own id.
    MessageResult scope = MessageResult::AllOccurrences;
    if (link) {
        scope =
            askOccurrenceScope(on ? QStringLiteral("Enable the alarm of only this occurrence or of all occurrences?")
                                  : QStringLiteral("Disable the alarm of only this occurrence or of all occurrences?"));
        if (scope == MessageResult::Cancel) {
            // Nothing was written, so the panel's switch goes back to the state it had before the
            // click.
            weekView_->hintPanel()->showAlarm(!on);
            return;
        }
    }
    // Writing to a task that is gone changes no row.
    runReported([&] {
        TaskStore& store = TaskStore::instance();
        if (!link || !occurrence.isValid())
            store.setAlarm(*datMain, scope == MessageResult::AllOccurrences && link ? link->seriesId : id, on);
        else if (scope == MessageResult::AllOccurrences)
            store.setAlarm(*datMain, id, on);
        else if (std::optional<TaskRecord> record = loadOccurrence(*datMain, id, occurrence)) {
            record->remindNeed = on;
            // The loaded record describes an occurrence and has no row of its own, so it is handed
            // over with id 0 to be stored as a new one.
            record->id = 0;
            store.changeOccurrence(*datMain, id, occurrence, *record);
        }
    });
    LoadReminders();
}

namespace {

// The moment the wall clock shows a slot's time on a day.
QDateTime beginMoment(const QDate& date, int beginSlot) {
    // QTime::addSecs wraps round at midnight, so a begin slot at the very end of the day would
    // turn into its first moment. The cap keeps it in the last slot.
    return QDateTime(date, QTime(0, 0).addSecs(SlotToMinutes(std::min(beginSlot, LastSlot - 1)) * 60));
}

// The record moved to a day and slots (the begin kept inside the day, the end after it); its alarm keeps its lead
// before the begin, counted in real time, so a move across a change of the clocks keeps it too.
TaskRecord movedTo(const TaskRecord& task, const QDate& date, int beginSlot, int endSlot) {
    TaskRecord moved = task;
    moved.date = date;
    moved.beginSlot = std::clamp(beginSlot, FirstSlot, LastSlot - 1);
    // The begin is at most LastSlot - 1, so the lower bound never exceeds the upper one, as
    // std::clamp requires, and the task lasts at least one slot. The end is not shifted when the
    // begin is clamped, so the task becomes shorter in that case.
    moved.endSlot = std::clamp(endSlot, moved.beginSlot + 1, LastSlot);
    if (moved.remindTime.isValid()) {
        // The lead is positive for an alarm before the begin. One set for 09:45 on a task at 10:00
        // has a lead of 900 seconds, so moving the task to 14:00 puts the alarm at 13:45. An alarm
        // after the begin has a negative lead and stays after it.
        const qint64 lead = moved.remindTime.secsTo(beginMoment(task.date, task.beginSlot));
        moved.remindTime = beginMoment(moved.date, moved.beginSlot).addSecs(-lead);
    }
    return moved;
}

} // namespace

// Compares the stored task with the place it was dropped. A plain task is saved there directly;
// for a repeating one the user chooses between this occurrence and all of them, and cancelling
// writes nothing.
void TfCalendar::taskDragged(qint64 id, const QDateTime& occurrence, const QDate& date, int beginSlot, int endSlot) {
    const std::optional<TaskRecord> before = shownTask(id, occurrence);
    if (!before)
        return;
    const TaskRecord after = movedTo(*before, date, beginSlot, endSlot);
    const std::optional<OccurrenceLink> link = linkOf(id, occurrence);
    MessageResult scope = MessageResult::ThisOccurrence;
    if (link) {
        scope = askOccurrenceScope(QStringLiteral("[") + before->title +
                                   QStringLiteral("] repeats. Move only this occurrence or all occurrences?"));
        if (scope == MessageResult::Cancel)
            return;
    }
    std::optional<TaskRecord> saved;
    runReported([&] {
        TaskStore& store = TaskStore::instance();
        if (!link || (scope == MessageResult::ThisOccurrence && !occurrence.isValid())) {
            saved = store.saveTask(*datMain, after);
        } else if (scope == MessageResult::ThisOccurrence) {
            TaskRecord edited = after;
            // The occurrence becomes a row of its own: id 0 because it has none yet, and no
            // occurrence because it is no longer worked out from the rule.
            edited.id = 0;
            edited.occurrence = QDateTime();
            saved = store.changeOccurrence(*datMain, link->seriesId, occurrence, edited);
        } else {
            // All occurrences move as this one did: the series' row by the same days and quarter hours.
            const std::optional<TaskRecord> row = loadTask(*datMain, link->seriesId);
            const std::optional<TaskSeries> series = loadSeries(*datMain, link->seriesId);
            // This leaves only the lambda. Nothing is written, but the reminders below are still
            // loaded.
            if (!row || !series)
                return;
            // The series' row may lie in another week than the dragged occurrence, so it moves by
            // the difference and not to the drop position. Begin and end shift separately:
            // stretching an occurrence by two slots changes only the row's end by two.
            const TaskRecord movedRow =
                movedTo(*row, row->date.addDays(before->date.daysTo(date)),
                        row->beginSlot + beginSlot - before->beginSlot, row->endSlot + endSlot - before->endSlot);
            store.changeAllOccurrences(*datMain, movedRow, movedSeries(series->series, *row, movedRow));
        }
    });
    LoadReminders();
    // After a move of all occurrences the dragged one has a new key, its old start shifted by the
    // same days and slots. A start on Monday 09:00 moved one day and two quarter hours later is
    // looked up as Tuesday 09:30.
    if (saved)
        SelectTask(saved->id);
    else if (scope == MessageResult::AllOccurrences && occurrence.isValid())
        SelectTask(id, occurrence.addDays(before->date.daysTo(date))
                           .addSecs(qint64(beginSlot - before->beginSlot) * SlotMinutes * 60));
}

void TfCalendar::btnDeleteTaskClick() {
    if (selected_ == -1)
        return;
    if (const std::optional<OccurrenceLink> link = selectedLink()) {
        deleteSelectedOccurrence(*link);
        return;
    }
    // Copied because removing the task makes taskRemoved reset selected_, while the id is still
    // needed afterwards to check the reminders.
    const qint64 id = selected_;
    const QString text =
        QStringLiteral("Are you sure to delete [") + weekView_->blockCaption(id) + QStringLiteral("]?");
    if (skin::skMessage.MessageDlg(text, skin::MessageKind::Confirmation, skin::MessageButtons::OkCancel) !=
        skin::MessageResult::Ok)
        return;
    runReported([&] { TaskStore::instance().removeTask(*datMain, id); });
    // The reminder list has not been reloaded yet, so it can still tell whether the deleted task
    // was in it.
    if (reminders_.contains(id))
        LoadReminders();
}

void TfCalendar::btnTodayClick() {
    SetCurrentDate(core::today());
}

void TfCalendar::Prevweek1Click() {
    // Seven days always lead to another week, so the blocks are reloaded while the weekday stays
    // the same.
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
    skin::skMessage.MessageDlg(QStringLiteral("Not avaliable in this version"), skin::MessageKind::Information,
                               skin::MessageButtons::Ok);
}

void TfCalendar::OnTaskDblClick(qint64 id, const QDateTime& occurrence) {
    // Selecting comes first because the edit command works on the selection and takes no task of
    // its own.
    SelectTask(id, occurrence);
    btnEditTaskClick();
}

// Only the sign of the wheel's movement counts: a delta of -120 gives one step down, and so does a
// smaller negative one. A focused hint panel scrolls its text by 24; otherwise a focused grid
// moves 14 pixels. The event is accepted even when neither has the focus, so the parent does not
// receive it.
void TfCalendar::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y() < 0 ? 1 : event->angleDelta().y() > 0 ? -1 : 0;
    if (steps != 0) {
        if (weekView_->hintPanel()->hasFocus())
            weekView_->hintPanel()->scrollText(24 * steps);
        else if (weekView_->gridHasFocus())
            weekView_->wheelScroll(steps);
    }
    event->accept();
}

void TfCalendar::LoadReminders() {
    reminders_.Load(*datMain);
}

void TfCalendar::Timer1Timer() {
    // A tick that arrives while the category manager is open does no reminder work and stops the
    // timer. btnCategoryClick starts it again after the manager closes.
    if (categoriesOpen_) {
        Timer1->stop();
        return;
    }
    reminderTicker_->Tick(Timer1);
}

void TfCalendar::btnCategoryClick() {
    Timer1->stop();
    categoriesOpen_ = true;
    // Kept in a local because a change of categories reloads the week, and that clears selected_.
    const qint64 selected = selected_;
    TsfrmTaskCategory::ManageCategories(this);
    categoriesOpen_ = false;
    // A task that went with its category is not found, and nothing stays selected.
    if (selected != -1)
        SelectTask(selected);
    Timer1->start();
}
