/*
 * Draws the LineMonitor's instances as a list and the service log as text, and writes the
 * operator's row selection back into the LineMonitor. Service events go through scheduleRefresh to
 * Refresh, which rebuilds the whole list but only appends log entries not yet considered. The
 * selection therefore outlives the rows, and m_filling keeps a rebuild from overwriting it.
 */
#include "VoiceMonitor.h"

#include "LineMonitor.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Linewatch {

namespace {

QString statusText(int status)
{
    if (status == 0)
        return QStringLiteral("Starting");
    return status == LineMonitor::Idle ? QStringLiteral("Idle") : QStringLiteral("Busy (%1)").arg(status);
}

} // namespace

VoiceMonitor::VoiceMonitor(LineMonitor &monitor, QWidget *parent)
    : QWidget(parent), m_monitor(monitor)
{
    lstInstances = new QTreeWidget(this);
    lstInstances->setObjectName(QStringLiteral("lstInstances"));
    lstInstances->setHeaderLabels({QStringLiteral("Line"), QStringLiteral("Application"), QStringLiteral("Status"),
                                   QStringLiteral("Instance")});
    lstInstances->setRootIsDecorated(false);
    lstInstances->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstInstances->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    lstInstances->header()->setStretchLastSection(false);
    txtLog = new QPlainTextEdit(this);
    txtLog->setObjectName(QStringLiteral("txtLog"));
    txtLog->setReadOnly(true);
    txtLog->setMaximumBlockCount(5000);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(lstInstances);
    split->addWidget(txtLog);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    connect(lstInstances, &QTreeWidget::itemSelectionChanged, this, &VoiceMonitor::takeSelection);
    connect(lstInstances, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        m_current = item->data(0, Qt::UserRole).toInt();
        emit InstanceClick(m_current);
    });
    connect(lstInstances, &QTreeWidget::itemDoubleClicked, this, [this] { emit DblClick(); });
}

void VoiceMonitor::Refresh()
{
    m_filling = true;
    lstInstances->clear();
    for (const VoiceService::InstanceInfo &info : m_monitor.instances()) {
        auto *item = new QTreeWidgetItem(lstInstances, {QString::number(info.line), info.description,
                                                        statusText(info.status), QString::number(info.id)});
        // The instance id rides on column 0 of the row, so clicks and selection changes find the
        // instance without reading the displayed text.
        item->setData(0, Qt::UserRole, info.id);
        item->setSelected(m_monitor.isSelected(info.id));
    }
    m_filling = false;

    const QList<VoiceService::LogEntry> log = m_monitor.service().log();
    for (qsizetype i = m_logShown; i < log.size(); ++i) {
        const VoiceService::LogEntry &entry = log.at(i);
        // An entry without a detail level counts as 1. At the default level 3 an entry of level 4
        // is skipped, and as m_logShown moves past it, raising the level later does not bring it
        // back.
        if (entry.detailLevel.value_or(1) <= m_logLevel)
            txtLog->appendPlainText(QStringLiteral("%1: %2").arg(entry.instance).arg(entry.text));
    }
    m_logShown = int(log.size());
}

void VoiceMonitor::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Dropped before Refresh, so a request made from here on gets a turn of its own.
        m_refreshScheduled = false;
        Refresh();
    });
}

void VoiceMonitor::ClearLogWindow()
{
    // m_logShown stays as it is, so the next Refresh adds new entries and not the cleared ones.
    txtLog->clear();
}

void VoiceMonitor::setLogLevel(int level)
{
    m_logLevel = level;
}

void VoiceMonitor::takeSelection()
{
    // Refresh's own clear() and setSelected() also raise the selection signal; without this check
    // a half-filled list would be taken for the operator's choice.
    if (m_filling)
        return;
    for (int i = 0; i < lstInstances->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lstInstances->topLevelItem(i);
        m_monitor.setSelected(item->data(0, Qt::UserRole).toInt(), item->isSelected());
    }
}

} // namespace Linewatch
