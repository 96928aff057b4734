#include "frmSelect.h"

#include "ActivityImages.h"
#include "ActivityListPrint.h"
#include "ActivityWrites.h"
#include "ColumnWidths.h"
#include "DataGrid.h"
#include "Clock.h"
#include "CutTextTips.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "GuiMiscUi.h"
#include "HeldValues.h"
#include "Help.h"
#include "Translate.h"
#include "ListKind.h"
#include "Prompt.h"
#include "QtPrompt.h"
#include "RecordPane.h"
#include "RecordPaneFactory.h"
#include "ReferenceLists.h"
#include "ReportJob.h"
#include "Settings.h"
#include "Shutdown.h"
#include "TranslateForm.h"
#include "Twips.h"
#include "WidestText.h"
#include "WindowEscape.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kModule = QStringLiteral("Select Form");
constexpr int IconRole = Qt::UserRole;
constexpr int ColumnCount = 7;
constexpr int PageCount = 9;

// Window and column sizes, in twips, shared by all administration windows (the per-user
// store only).
namespace SizeKeys {
constexpr SettingKey Width{"DKR", "Display", "ExSelectWidth", "8085"};
constexpr SettingKey Height{"DKR", "Display", "ExSelectHeight", "5520"};
constexpr SettingKey ColumnWidths[ColumnCount] = {
    {"DKR", "Display", "ExSelectWidth1", "1000"},
    {"DKR", "Display", "ExSelectWidth2", "1000"},
    {"DKR", "Display", "ExSelectWidth3", "1000"},
    {"DKR", "Display", "ExSelectWidth4", "1000"},
    {"DKR", "Display", "ExSelectWidth5", "1000"},
    {"DKR", "Display", "ExSelectWidth6", "1000"},
    {"DKR", "Display", "ExSelectWidth7", "1000"},
};
} // namespace SizeKeys
constexpr int MinimumWidth = 7900;
constexpr int MinimumHeight = 4000;

int storedTwips(const SettingKey &key)
{
    const int def = QByteArray(key.def).toInt();
    bool ok = false;
    const int value = GetSetting(key, QLatin1String(key.def)).trimmed().toInt(&ok);
    // A value no window can have (garbage, zero, negative) gives the default.
    return ok && value > 0 ? value : def;
}

// The page of the tab with `key`; -1 for a key no page has.
int pageIndex(const QString &key)
{
    static const QStringList keys{QStringLiteral("Personal Profile"), QStringLiteral("Personal Misc"),
                                  QStringLiteral("Location Profile"), QStringLiteral("Location Costs"),
                                  QStringLiteral("Location Phones"), QStringLiteral("Locator"),
                                  QStringLiteral("Organization"), QStringLiteral("Organization Contact"),
                                  QStringLiteral("Profile Notes")};
    return keys.indexOf(key);
}

const QIcon &rowIcon(int number)
{
    static QHash<int, QIcon> icons;
    auto it = icons.find(number);
    if (it == icons.end())
        it = icons.insert(number, ActivityImages::icon(number));
    return *it;
}

// A row of the activity list. A person's list holds thousands of rows and is filled afresh at
// each opening and each return to the window, so the row keeps the list's texts as they came,
// shared, instead of a data cell made per column, and knows its icon by the row's icon number.
class ActivityItem : public QTreeWidgetItem
{
public:
    explicit ActivityItem(const ActivityRow &row) : QTreeWidgetItem(UserType), m_texts(row.columns), m_icon(row.icon)
    {
        // An item's column count is the number of cells the base holds: one value in the last
        // column makes them (empty but that one), so that the row counts its columns as a
        // row of texts would.
        if (!m_texts.isEmpty())
            QTreeWidgetItem::setData(int(m_texts.size()) - 1, IconRole, m_icon);
    }

    QVariant data(int column, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return column >= 0 && column < m_texts.size() ? QVariant(m_texts.at(column)) : QVariant();
        if (column == 0 && role == Qt::DecorationRole)
            return rowIcon(m_icon);
        if (column == 0 && role == IconRole)
            return m_icon;
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant &value) override
    {
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < m_texts.size())
            m_texts[column] = value.toString();
        else if (column == 0 && role == IconRole)
            m_icon = value.toInt(); // and with it the icon shown
        else
            return QTreeWidgetItem::setData(column, role, value);
        // The tree's model tells its view of a change only for an item whose cells it holds
        // (emitDataChanged does nothing here): the row is painted again instead.
        if (QTreeWidget *tree = treeWidget())
            tree->viewport()->update(tree->visualItemRect(this));
    }

private:
    QStringList m_texts;
    int m_icon = 0;
};

bool isInside(const QWidget *widget, const QWidget *container)
{
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

bool isTextBox(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
           || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

} // namespace

frmSelect::frmSelect(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmSelect"));
    setWindowTitle(QStringLiteral("Reservations"));
    setMinimumSize(Twips::toPixels(MinimumWidth), Twips::toPixels(MinimumHeight));

    mnuEditRoot = menuBar()->addMenu(QStringLiteral("Edit"));
    mnuEditRoot->setObjectName(QStringLiteral("mnuEditRoot"));
    Toolbar1 = addToolBar(QStringLiteral("Commands"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(16, 16));
    m_buttons.fill(nullptr, SelectCommands::Count + 1);
    mnuEdit.fill(nullptr, SelectCommands::Count + 1);
    for (const SelectCommands::Command &c : SelectCommands::table()) {
        const int n = c.number;
        // A separator has no caption: the style would draw one beside its line.
        QAction *item = SelectCommands::isSeparator(n) ? mnuEditRoot->addSeparator() : mnuEditRoot->addAction(c.caption);
        item->setObjectName(QStringLiteral("mnuEdit_%1").arg(n));
        connect(item, &QAction::triggered, this, [this, n] { RunCommand(n); });
        mnuEdit[n] = item;
        if (n > SelectCommands::ButtonCount)
            continue;
        if (SelectCommands::isSeparator(n)) {
            Toolbar1->addSeparator()->setObjectName(QStringLiteral("Toolbar1_%1").arg(n));
            continue;
        }
        QAction *button = Toolbar1->addAction(n == SelectCommands::Close ? style()->standardIcon(QStyle::SP_DialogCloseButton)
                                                                         : ActivityImages::commandIcon(n),
                                              c.caption);
        button->setObjectName(QStringLiteral("Toolbar1_") + c.buttonKey);
        button->setToolTip(c.toolTip);
        button->setData(c.buttonKey);
        connect(button, &QAction::triggered, this, [this, n] { RunCommand(n); });
        m_buttons[n] = button;
    }
    // The keys reach the window before its controls, so that F2 to F8 and Esc work wherever
    // the focus is; what the focused control does with Del is asked first (runKey), and
    // whatever is open in the window takes Esc first (WindowEscape).
    // F1 opens the help where it speaks of these windows and their commands.
    UseHelpSection(this, QStringLiteral("reservations"));
    for (const SelectCommands::Command &c : SelectCommands::table()) {
        if (c.key == 0)
            continue;
        const int qtKey = c.key;
        if (qtKey == Qt::Key_Escape) {
            new WindowEscape(this, [this] { runKey(Qt::Key_Escape); });
            continue;
        }
        auto *shortcut = new QShortcut(QKeySequence(c.key), this);
        if (qtKey == Qt::Key_Delete)
            m_deleteKey = shortcut;
        connect(shortcut, &QShortcut::activated, this, [this, qtKey] { runKey(qtKey); });
    }

    auto *central = new QWidget(this);
    ListView1 = new QTreeWidget(central);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setIconSize(QSize(16, 16));
    ListView1->setColumnCount(ColumnCount);
    ListView1->setHeaderLabels({QString(), QStringLiteral("Location"), QStringLiteral("Start"), QString(),
                                QStringLiteral("End"), QStringLiteral("Space Type"), QStringLiteral("Name")});
    ListView1->header()->setStretchLastSection(false);
    ShowCutTextAsToolTip(ListView1);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this] { EnableCommands(); });
    connect(ListView1, &QTreeWidget::itemClicked, this, [this] {
        EnableCommands();
        update();
    });
    connect(ListView1, &QTreeWidget::customContextMenuRequested, this, &frmSelect::showPopup);

    TabStrip1 = new QTabBar(central);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(true);
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { ShowSelectTab(); });

    // The nine page containers; the record pane's pages go into the one of their tab's key.
    m_pageHost = new QWidget(central);
    m_pageHost->setObjectName(QStringLiteral("picTabHost"));
    auto *pages = new QVBoxLayout(m_pageHost);
    pages->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < PageCount; ++i) {
        auto *page = new QWidget(m_pageHost);
        page->setObjectName(QStringLiteral("picTab_%1").arg(i));
        page->setMinimumSize(Twips::toPixels(7695), Twips::toPixels(1695));
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(4, 4, 4, 4);
        page->hide();
        pages->addWidget(page);
        picTab.append(page);
    }

    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ListView1, 1);
    layout->addWidget(TabStrip1);
    layout->addWidget(m_pageHost);
    setCentralWidget(central);

    // Losing the focus to another control of the window after an edit of the pages saves
    // them; a focus that leaves the window goes with its deactivation, which saves them.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (m_paneChanged && isInside(old, m_pageHost) && isInside(now, this) && !isInside(now, m_pageHost)) {
            savePane(QStringLiteral("LostFocus"));
            m_paneChanged = false;
            tellUnsaved();
        }
        // A box of the program's own that took the activation and then gave it to another
        // window of the program: the window is left now.
        if (m_belowBox && now && now->window() != this && !QtPrompt::boxUp()) {
            m_belowBox = false;
            Form_Deactivate();
        }
    });
    applyCommandState();
}

frmSelect::~frmSelect()
{
    // The focus moves while the base class closes the window: by then this is no frmSelect.
    disconnect(m_focusWatch);
}

bool frmSelect::isPerson() const
{
    return SelectType >= ListKind::FirstLetter && SelectType <= ListKind::LastLetter;
}

bool frmSelect::isFree() const
{
    return !isVisible() && ObjectName.isEmpty() && ObjectFirstName.isEmpty() && SelectType == NoRecord && ObjectNumber == 0;
}

SelectRecord::Key frmSelect::key() const
{
    return {SelectType, ObjectName, ObjectFirstName, ObjectNumber};
}

void frmSelect::recordDeleted(const QString &name, const QString &firstName, int selectType, int assetNumber)
{
    // The record is gone: there is nothing left to save.
    if (SelectType != NoRecord && key().sameRecord({selectType, name, firstName, assetNumber}))
        closeWindow(false);
}

int frmSelect::lookbackDays() const
{
    bool ok = false;
    const int days = ReadSettingInt(SettingKeys::DatabaseLookback, &ok);
    return ok ? days : 0;
}

void frmSelect::Form_Load()
{
    resize(Twips::toPixels(storedTwips(SizeKeys::Width)), Twips::toPixels(storedTwips(SizeKeys::Height)));
    CenterForm(this);
    for (int n = 1; n <= ColumnCount; ++n)
        ListView1->setColumnWidth(n - 1, Twips::toPixels(storedTwips(SizeKeys::ColumnWidths[n - 1])));
    // The stored sizes are the user's.
    noteSetSizes();
    m_userSize = size();
    m_userWidths = m_setWidths;
    TranslateForm(this);
}

void frmSelect::showEvent(QShowEvent *event)
{
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    } else if (!m_recordLoaded && SelectType != NoRecord) {
        // Opened for another record: what the window widened for the last one went with it.
        takeUserSizesBack();
    }
    QMainWindow::showEvent(event);
    // A window shown behind another is not activated; it still shows its record. The
    // activation that normally follows the showing finds it loaded already.
    if (!m_recordLoaded && SelectType != NoRecord) {
        m_showing = true;
        Form_Activate();
        m_showing = false;
        m_loadedByShow = true;
        // The record's list is filled: the window fits it once, as it opens; a window shown
        // again (restored from the task bar) keeps its size. A record that could not be read
        // closed the window.
        if (isVisible() && SelectType != NoRecord)
            fitToList();
    }
}

void frmSelect::fitToList()
{
    if (!hasOwnSize())
        return;
    takeUserSizes();
    QHeaderView *header = ListView1->header();
    // The list's place as the record's pages leave it (their height changes with the record).
    layout()->activate();
    centralWidget()->layout()->activate();
    // Rows enough to read the record's activity at a glance; a longer list scrolls.
    constexpr int ShownRows = 10;
    const int rows = std::min(ListView1->topLevelItemCount(), ShownRows);
    const int listHeight = rows == 0 ? ListView1->height()
                                     : header->sizeHint().height() + rows * ListView1->sizeHintForRow(0)
                                           + 2 * ListView1->frameWidth()
                                           + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Grown from the user's size, whatever size the window manager has reported last.
    const QSize wanted(std::max(m_userSize.width(), width() + WidthShowingColumns(ListView1, header) - ListView1->width()),
                       std::max(m_userSize.height(), height() + listHeight - ListView1->height()));
    if (wanted == size())
        return;
    // Within the screen, its frame included.
    const QMargins frame = ExpectedFrame(this);
    const QRect area = screen() ? screen()->availableGeometry() : QRect(QPoint(0, 0), wanted);
    resize(std::min(wanted.width(), area.width() - frame.left() - frame.right()),
           std::min(wanted.height(), area.height() - frame.top() - frame.bottom()));
    noteSetSizes();
    CenterForm(this);
}

void frmSelect::takeUserSizes()
{
    if (!m_loaded)
        return;
    if (hasOwnSize() && !gaveItself(Qt::Horizontal, width()))
        m_userSize.setWidth(width());
    if (hasOwnSize() && !gaveItself(Qt::Vertical, height()))
        m_userSize.setHeight(height());
    for (int c = 0; c < ColumnCount; ++c) {
        const int width = ListView1->columnWidth(c);
        if (width != m_setWidths.value(c))
            m_userWidths[c] = width;
    }
    noteSetSizes();
}

bool frmSelect::hasOwnSize() const
{
    // A maximised or minimised window's size is its state's, not one given to the window.
    return !isMinimized() && !isMaximized() && !isFullScreen();
}

bool frmSelect::gaveItself(Qt::Orientation dimension, int extent) const
{
    return std::any_of(m_setSizes.cbegin(), m_setSizes.cend(), [dimension, extent](const QSize &given) {
        return (dimension == Qt::Horizontal ? given.width() : given.height()) == extent;
    });
}

void frmSelect::noteSetSizes()
{
    // Enough for the sizes of the openings whose answers may still be on their way.
    constexpr qsizetype KeptSizes = 8;
    if (hasOwnSize() && m_setSizes.value(m_setSizes.size() - 1) != size()) {
        m_setSizes.removeAll(size());
        m_setSizes.append(size());
        if (m_setSizes.size() > KeptSizes)
            m_setSizes.removeFirst();
    }
    m_setWidths.resize(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c)
        m_setWidths[c] = ListView1->columnWidth(c);
}

void frmSelect::widenColumns(const QList<ActivityRow> &rows)
{
    takeUserSizes();
    QHeaderView *header = ListView1->header();
    QList<QStringView> texts;
    texts.reserve(rows.size());
    for (int c = 0; c < ColumnCount; ++c) {
        texts.clear();
        for (const ActivityRow &row : rows)
            texts.append(c < row.columns.size() ? QStringView(row.columns.at(c)) : QStringView());
        const qsizetype widest = WidestTextIndex(ListView1->font(), texts);
        const int width = ColumnWidthShowing(ListView1, header, c, int(widest));
        if (width > ListView1->columnWidth(c))
            ListView1->setColumnWidth(c, width);
    }
    noteSetSizes();
}

bool frmSelect::event(QEvent *event)
{
    // A box of the program's own (a message, an error box) is no leaving of the window below
    // it: nothing is saved as it comes, so that a save that fails raises no second box over
    // it, and nothing is read again as it goes, so that what was typed stays.
    if (event->type() == QEvent::WindowActivate && isVisible()) {
        const bool belowBox = std::exchange(m_belowBox, false);
        if (belowBox && !m_loadedByShow)
            takeUserSizes(); // a size the user gave before the box came stays the user's
        else if (belowBox || std::exchange(m_loadedByShow, false))
            noteSetSizes(); // as the window manager framed it: the window's own size, not the user's
        else
            Form_Activate();
    } else if (event->type() == QEvent::WindowDeactivate) {
        m_loadedByShow = false;
        if (QtPrompt::boxUp())
            m_belowBox = true;
        else
            Form_Deactivate();
    }
    return QMainWindow::event(event);
}

bool frmSelect::activationStep(const std::function<Outcome()> &step, const QString &task)
{
    for (;;) {
        const Outcome done = step();
        if (!done.isFailed())
            return true;
        if (HandleError(FromOutcome(done), kModule, QStringLiteral("Activate"), task) != Prompt::AnswerRetry)
            return false;
    }
}

void frmSelect::Form_Activate()
{
    struct Busy
    {
        Busy() { Prompt::instance().setBusy(true); }
        ~Busy() { Prompt::instance().setBusy(false); }
    } busy;
    if (m_refreshOnActivate) {
        activationStep([this] { return fillList(); }, QStringLiteral("Fill the activity list"));
    } else if (!loadRecord()) {
        return;
    }
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
    EnableCommands();
    update();
}

void frmSelect::dropPane()
{
    while (TabStrip1->count() > 0)
        TabStrip1->removeTab(0);
    delete m_pane.data();
    // Pages the pane left behind go with it.
    for (const QPointer<QWidget> &page : std::as_const(m_pages))
        delete page.data();
    m_pages.clear();
    for (QWidget *page : std::as_const(picTab))
        page->hide();
}

bool frmSelect::loadRecord()
{
    m_recordLoaded = true;
    m_paneChanged = false;
    Database *db = dbMain();
    if (!db || SelectType == NoRecord) {
        setWindowTitle(QString());
        dropPane();
        ListView1->clear();
        return true;
    }
    // The pages of the record on show are read again in place: a click that activated the
    // window lands on the control it was aimed at.
    const bool sameRecord = m_pane && m_paneKey.selectType == SelectType && m_paneKey.sameRecord(key());
    if (m_pane && !sameRecord)
        dropPane();
    if (sameRecord && (m_editsHeld || m_saving)) {
        // Reading the record again would throw away what the user typed and the pages could
        // not write yet (or are writing now); the list is read as after a command.
        activationStep([this] { return fillList(); }, QStringLiteral("Fill the activity list"));
        return true;
    }
    // The record is read again: its caption comes with it. Edits kept above keep theirs.
    setWindowTitle(QString());
    bool gone = false;
    QString reason;
    const auto noteGone = [&](const Outcome &read) {
        if (read.isRefused()) {
            gone = true;
            reason = read.reason();
        }
        return read;
    };
    activationStep([&] { return noteGone(m_record.load(*db, ReferenceLists::instance(), key())); },
                   QStringLiteral("Read the record"));
    const bool fresh = !m_pane;
    if (!gone && fresh) {
        m_pane = RecordPaneFactory::create(key(), m_pageHost, this);
        m_paneKey = key();
    }
    if (!gone && m_pane)
        activationStep([&] { return noteGone(m_pane->load()); }, QStringLiteral("Load the record pages"));
    if (gone) {
        Prompt::instance().message(reason, Prompt::Ok, Prompt::Exclamation);
        closeWindow(false);
        return false;
    }

    if (fresh && m_pane) {
        connect(m_pane, &RecordPane::paneChanged, this, [this] {
            m_paneChanged = true;
            tellUnsaved();
        });
        connect(m_pane, &RecordPane::edited, this, &frmSelect::tellUnsaved);
        const QList<RecordPane::Page> pages = m_pane->pages();
        const QSignalBlocker quiet(TabStrip1);
        for (const RecordPane::Page &page : pages) {
            if (!page.widget)
                continue;
            m_pages.append(page.widget);
            const int index = pageIndex(page.key);
            if (index >= 0) {
                // The page shows whenever its container does: the tab strip shows one
                // container at a time.
                picTab.at(index)->layout()->addWidget(page.widget);
                page.widget->show();
            } else {
                page.widget->hide();
            }
            const int tab = TabStrip1->addTab(page.caption);
            TabStrip1->setTabData(tab, page.key);
            TabStrip1->setTabToolTip(tab, page.toolTip);
        }
        TabStrip1->setCurrentIndex(pages.isEmpty() ? -1 : 0);
        // The new tabs and pages in the user's language; the caption, a name, is not translated.
        TranslateForm(this);
        showNamedCodes();
        fitPageHost();
    }
    // The pages show the record as read.
    tellUnsaved();
    ShowSelectTab();

    // A location is named as stored: the list may show its name cut or renamed.
    QString caption;
    if (!isPerson() && !m_record.name().isEmpty())
        caption = m_record.name();
    else if (m_pane)
        caption = m_pane->caption();
    else if (isPerson())
        caption = ObjectFirstName.isEmpty() ? ObjectName : ObjectName + QStringLiteral(", ") + ObjectFirstName;
    else
        caption = m_record.name().isEmpty() ? ObjectName : m_record.name();
    setWindowTitle(caption);

    m_commands.setRecordKind(isPerson());
    activationStep([this] { return fillList(); }, QStringLiteral("Fill the activity list"));
    return true;
}

void frmSelect::showNamedCodes()
{
    for (const char *kind : {"PersonCode", "OrganizationCode"}) {
        for (int n = 1; n <= 3; ++n) {
            const QString design = QLatin1String(kind) + QString::number(n);
            auto *label = m_pageHost->findChild<QLabel *>(QStringLiteral("lbl") + design);
            if (!label)
                continue;
            const bool named = label->text() != design;
            label->setVisible(named);
            if (auto *box = m_pageHost->findChild<QWidget *>(QStringLiteral("txt") + design))
                box->setVisible(named);
        }
    }
}

void frmSelect::fitPageHost()
{
    // The split between the activity list and the pages is the window's, not the page's:
    // as high as the tallest page needs, whichever page shows, so the tab strip stays where
    // the user clicked it.
    int height = 0;
    for (QWidget *page : std::as_const(picTab))
        height = std::max({height, page->minimumHeight(), page->minimumSizeHint().height()});
    m_pageHost->setFixedHeight(height);
}

void frmSelect::ShowSelectTab()
{
    for (QWidget *page : std::as_const(picTab))
        page->hide();
    const int tab = TabStrip1->currentIndex();
    if (tab < 0)
        return;
    const int index = pageIndex(TabStrip1->tabData(tab).toString());
    if (index >= 0)
        picTab.at(index)->show();
}

Outcome frmSelect::fillList()
{
    m_selectedKey = 0;
    m_selectedKind = 0;
    ListView1->clear();
    Database *db = dbMain();
    if (!db)
        return Outcome::done();
    ReferenceLists &lists = ReferenceLists::instance();
    ActivityList::Request request;
    request.selectType = SelectType;
    request.name = ObjectName;
    request.firstName = ObjectFirstName;
    request.assetNumber = ObjectNumber;
    if (SelectType == ListKind::Locations && ObjectNumber <= 0) {
        QString name = ObjectName;
        request.assetNumber = lists.AssetIdFromName(name);
    }
    request.now = Clock::instance().now();
    request.lookbackDays = lookbackDays();
    const QString cancelHistory = GetSetting(SettingKeys::ExtendedShowCancelHistory).trimmed();
    request.cancelHistory = cancelHistory.toInt() != 0 || cancelHistory.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;

    ActivityList list;
    const Outcome filled = list.fill(*db, lists, request);
    if (filled.isRefused()) {
        Prompt::instance().message(filled.reason());
        return Outcome::done();
    }
    QList<QTreeWidgetItem *> items;
    items.reserve(list.rows().size());
    for (const ActivityRow &row : list.rows())
        items.append(new ActivityItem(row));
    {
        const QSignalBlocker quiet(ListView1);
        ListView1->addTopLevelItems(items);
        ListView1->setCurrentItem(nullptr);
    }
    widenColumns(list.rows());
    // The rows read before a failure stay in the list.
    return filled;
}

void frmSelect::FillActivityList()
{
    if (const Outcome filled = fillList(); filled.isFailed())
        ReportError(FromOutcome(filled), kModule, QStringLiteral("FillActivityList"));
}

QList<ActivityRow> frmSelect::shownRows() const
{
    QList<ActivityRow> rows;
    rows.reserve(ListView1->topLevelItemCount());
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ListView1->topLevelItem(i);
        ActivityRow row;
        for (int c = 0; c < ColumnCount; ++c)
            row.columns.append(item->text(c));
        row.icon = item->data(0, IconRole).toInt();
        rows.append(row);
    }
    return rows;
}

void frmSelect::EnableCommands()
{
    QTreeWidgetItem *item = ListView1->currentItem();
    if (!item || !item->isSelected()) {
        m_commands.selectRow(std::nullopt);
    } else {
        m_selectedKey = ActivityList::keyOfRow(item->text(0));
        m_commands.selectRow(item->data(0, IconRole).toInt());
        m_selectedKind = m_commands.selectedKind();
    }
    applyCommandState();
}

void frmSelect::applyCommandState()
{
    for (int n = 1; n <= SelectCommands::Count; ++n) {
        if (m_buttons.at(n))
            m_buttons.at(n)->setEnabled(m_commands.buttonEnabled(n));
        if (!SelectCommands::isSeparator(n))
            mnuEdit.at(n)->setEnabled(m_commands.menuEnabled(n));
    }
}

void frmSelect::showPopup(const QPoint &pos)
{
    QTreeWidgetItem *item = ListView1->itemAt(pos);
    if (!item)
        return;
    ListView1->setCurrentItem(item);
    EnableCommands();
    // The menu bar's "Edit" menu is the pop-up: what it shows stays until the next pop-up.
    for (int n = 1; n <= SelectCommands::Count; ++n)
        mnuEdit.at(n)->setVisible(m_commands.popupVisible(n));
    update();
    mnuEditRoot->popup(ListView1->viewport()->mapToGlobal(pos));
}

void frmSelect::runKey(int qtKey)
{
    if (qtKey == Qt::Key_Delete) {
        deleteKey();
        return;
    }
    const int command = SelectCommands::commandForKey(qtKey);
    if (command != 0 && m_commands.buttonEnabled(command))
        RunCommand(command);
}

void frmSelect::passDelete(QWidget *control)
{
    // The control gets the key past the window's own shortcut, which would catch it again.
    m_deleteKey->setEnabled(false);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &release);
    m_deleteKey->setEnabled(true);
}

void frmSelect::deleteKey()
{
    QWidget *focus = QApplication::focusWidget();
    if (isInside(focus, m_pageHost) && isTextBox(focus)) {
        passDelete(focus);
        return;
    }
    // Rows selected in a grid of the pages go first, the profile notes before the numbers,
    // wherever the focus is: the user picked them.
    for (const QString &name : {QStringLiteral("TDBGrid1"), QStringLiteral("tblPhones")}) {
        auto *grid = m_pageHost->findChild<DataGrid *>(name);
        if (grid && grid->selectedCount() > 0 && grid->handleKey(Qt::Key_Delete, Qt::NoModifier))
            return;
    }
    // Delete is the window's command only where the activity rows are what the user points
    // at; on a check box, a button or a grid cell of the pages it deletes nothing.
    const bool onList = !focus || focus == this || isInside(focus, ListView1);
    if (onList && m_commands.buttonEnabled(SelectCommands::Delete))
        RunCommand(SelectCommands::Delete);
}

void frmSelect::afterWrite(const Outcome &written, const QString &task)
{
    if (written.isFailed())
        ReportError(FromOutcome(written), kModule, QStringLiteral("RunCommand"), task);
}

void frmSelect::RunCommand(int command)
{
    m_refreshOnActivate = true;
    // A new item names its own kind; the selected row keeps its kind for the commands on it.
    int target = m_selectedKind;
    if (command == SelectCommands::NewReservation)
        target = 1;
    else if (command == SelectCommands::NewWaitList)
        target = 2;
    if (command < 1 || command > SelectCommands::Count || SelectCommands::isSeparator(command))
        return;
    Database *db = dbMain();
    const QDateTime now = Clock::instance().now();
    switch (command) {
    case SelectCommands::Close:
        closeWindow(true);
        return;
    case SelectCommands::NewReservation:
    case SelectCommands::NewWaitList:
    case SelectCommands::ChangeStart:
    case SelectCommands::Move:
    case SelectCommands::ChangeEnd:
    case SelectCommands::Gap:
    case SelectCommands::GuestExtension:
    case SelectCommands::Cancel:
    case SelectCommands::ProcessWaitList:
        emit reservationCommand(command, target, m_selectedKey);
        return;
    case SelectCommands::NewWorkRequest: {
        if (!db)
            return;
        const Result<int> added = ActivityWrites::addWorkOrder(*db, ObjectName, ObjectFirstName, now);
        if (!added) {
            afterWrite(added.outcome(), QStringLiteral("Add a work request"));
            return;
        }
        emit workRequestCommand(command, added.value());
        FillActivityList();
        return;
    }
    case SelectCommands::Delete:
        if (m_selectedKind == 3 && db) {
            afterWrite(ActivityWrites::deleteWorkOrder(*db, m_selectedKey), QStringLiteral("Delete a work request"));
            FillActivityList();
        } else if (m_selectedKind == 2 && db) {
            afterWrite(ActivityWrites::deleteWaitListEntry(*db, m_selectedKey),
                       QStringLiteral("Delete a wait list entry"));
            FillActivityList();
        } else {
            // A cancellation row stands for its reservation: deleting it deletes that.
            emit reservationCommand(command, 1, m_selectedKey);
        }
        return;
    case SelectCommands::Repeat:
        emit repeatCommand(m_selectedKey);
        return;
    case SelectCommands::Notes:
        emit notesCommand(m_selectedKey);
        return;
    case SelectCommands::LinkedAttendees:
        emit linkEditorCommand(14, m_selectedKey);
        return;
    case SelectCommands::MarkCompleted:
    case SelectCommands::MarkUncompleted:
        // The icon changes when the user next comes back to the window.
        if (db)
            afterWrite(ActivityWrites::setCompleted(*db, m_selectedKey, command == SelectCommands::MarkCompleted, now),
                       QStringLiteral("Mark a work request"));
        return;
    case SelectCommands::Open:
        emit workRequestCommand(command, m_selectedKey);
        FillActivityList();
        return;
    case SelectCommands::PrintList:
    case SelectCommands::MailList:
        printList(command == SelectCommands::MailList);
        return;
    default:
        return;
    }
}

void frmSelect::printList(bool noPageChecks)
{
    ActivityListPrint::print(ReportJob::defaultJob(), windowTitle(),
                             ActivityList::firstDay(Clock::instance().today(), lookbackDays()), shownRows(),
                             noPageChecks);
}

bool frmSelect::savePane(const QString &procedure)
{
    // The message of a save takes the focus and the activation from the window: the
    // deactivation and the lost focus that follow are the same leaving, not another one.
    if (!m_pane || SelectType == NoRecord || m_saving)
        return true;
    // An end that stores nothing: the pages keep what they hold, for the end to name.
    if (EndStoresNothing())
        return false;
    const QScopedValueRollback saving(m_saving, true);
    for (;;) {
        const Outcome saved = m_pane->save();
        if (saved.isFailed()) {
            // Ending at once, nobody answers: the pages keep the changes, which the end
            // stores or names.
            if (Aborting()) {
                m_editsHeld = recordExists();
                return false;
            }
            // The database did not take the write (a full disk, a read-only file ...), and the
            // record is as it was: the user chooses between another try and going on without
            // the changes; a window being closed then closes.
            const Prompt::Answer answer = reportFailedSave(saved, procedure);
            if (answer == Prompt::AnswerRetry)
                continue;
            const bool closing = procedure == QLatin1String("Close");
            m_editsHeld = !closing && answer == Prompt::AnswerIgnore && recordExists();
            return answer == Prompt::AnswerIgnore;
        }
        // What a save refused stays on the pages for a correction, while their record is
        // there to take it; as the windows are unloaded it is told and given up.
        m_editsHeld = saved.isRefused() && !Unloading() && recordExists();
        // A refusal without a reason was told by the grid that kept its row.
        if (saved.isRefused() && !saved.reason().isEmpty() && !Aborting()) {
            const HeldValues::UnderWay told(m_pane->held(), saved.reason() + QLatin1Char(' ')
                                                                + Translate(QStringLiteral("Its box was up as the program ended.")));
            Prompt::instance().message(saved.reason(), Prompt::Ok, Prompt::Exclamation);
        }
        return !m_editsHeld;
    }
}

void frmSelect::tellUnsaved()
{
    if (m_pane)
        m_pane->refreshHeld();
}

Prompt::Answer frmSelect::reportFailedSave(const Outcome &failure, const QString &procedure)
{
    AppError error = FromDatabaseFailure(failure);
    const QString ignored = procedure == QLatin1String("Close")
                                ? Translate(QStringLiteral("Ignore closes the window without them."))
                                : Translate(QStringLiteral("Ignore leaves them unsaved in the window."));
    error.description += QStringLiteral("\r\n")
                         + Translate(QStringLiteral("The changes to this record are not saved. Retry saves them again;"))
                         + QLatin1Char(' ') + ignored;
    // While the box waits, an end at once names what the pages hold rather than save again.
    const HeldValues::UnderWay waiting(m_pane->held(),
                                       Translate(QStringLiteral("The save failed: %1 Its error box was up as the program ended."))
                                           .arg(DatabaseFailureCause(failure)));
    return HandleError(error, kModule, procedure, QStringLiteral("Save the record"));
}

bool frmSelect::recordExists() const
{
    Database *db = dbMain();
    SelectRecord probe;
    // A read that fails says nothing about the record: it is taken to be there.
    return db && !probe.load(*db, ReferenceLists::instance(), key()).isRefused();
}

void frmSelect::Form_Deactivate()
{
    savePane(QStringLiteral("Deactivate"));
    m_paneChanged = false;
    tellUnsaved();
}

void frmSelect::mnuClose_Click()
{
    RunCommand(SelectCommands::Close);
}

bool frmSelect::closeWindow(bool savePages)
{
    if (m_saving)
        return false;
    if (savePages && !savePane(QStringLiteral("Close")))
        return false;
    m_paneChanged = false;
    m_editsHeld = false;
    dropPane();
    ListView1->clear();
    m_selectedKey = 0;
    m_selectedKind = 0;
    SelectType = 0;
    ObjectName.clear();
    ObjectFirstName.clear();
    ObjectNumber = 0;
    setWindowTitle(QString());
    // This window's own dialogs (the reservation dialog among them) go out of sight with it.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && child->isVisible())
            child->hide();
    }
    m_refreshOnActivate = false;
    m_recordLoaded = false;
    m_belowBox = false;
    if (m_showing) {
        // Hidden while it is being shown, the window would still be mapped as its showing
        // ends: it goes once shown, unless it has been opened for a record again meanwhile.
        QMetaObject::invokeMethod(
            this, [this] {
                if (SelectType == NoRecord && isVisible())
                    hide();
            },
            Qt::QueuedConnection);
    } else if (isVisible()) {
        hide();
    }
    storeSizes();
    return true;
}

void frmSelect::storeSizes()
{
    if (!hasOwnSize() || !m_loaded)
        return;
    takeUserSizes();
    // One write, with one flush, for the window's size and its columns' widths.
    SettingsWrite sizes = SettingsWrite::userStore(QLatin1String(SizeKeys::Width.app));
    sizes.set(SizeKeys::Width, QString::number(Twips::fromPixels(m_userSize.width())))
        .set(SizeKeys::Height, QString::number(Twips::fromPixels(m_userSize.height())));
    for (int n = 1; n <= ColumnCount; ++n)
        sizes.set(SizeKeys::ColumnWidths[n - 1], QString::number(Twips::fromPixels(m_userWidths.at(n - 1))));
    const Outcome stored = sizes.write();
    if (!stored)
        ReportError(FromOutcome(stored), kModule, QStringLiteral("Close"), QStringLiteral("Store the window size"));
}

void frmSelect::takeUserSizesBack()
{
    if (!hasOwnSize())
        return;
    resize(m_userSize);
    CenterForm(this);
    for (int c = 0; c < ColumnCount; ++c)
        ListView1->setColumnWidth(c, m_userWidths.at(c));
    noteSetSizes();
}

void frmSelect::closeEvent(QCloseEvent *event)
{
    RunCommand(SelectCommands::Close);
    // A refused save keeps the window open with what the user typed.
    if (SelectType != NoRecord)
        event->ignore();
    else
        event->accept();
}
