#include "VoiceService.h"

#include "VoiceApplication.h"
#include "VoiceLine.h"
#include "VoiceManager.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

#include <atomic>

struct VoiceService::Instance
{
    QString progId;
    QString description;
    bool terminateRequested = false;
    std::unique_ptr<VoiceManager> manager;
    std::unique_ptr<VoiceApplication> object;
    // With Hosting::OwnThread: the instance's thread, and an object living on it through
    // which its events are queued there.
    std::unique_ptr<QThread> thread;
    std::unique_ptr<QObject> context;
    std::atomic<int> pending = 0;       // commands queued or being handled
    std::atomic<bool> stopping = false; // commands still queued are dropped
};

VoiceService::VoiceService(VoiceLineSource &lines, Hosting hosting)
    : m_lines(lines), m_hosting(hosting)
{
}

VoiceService::~VoiceService()
{
    stopAll();
}

void VoiceService::stopAll()
{
    QList<int> ids;
    {
        QMutexLocker lock(&m_mutex);
        ids = m_instances.keys();
    }
    for (int id : std::as_const(ids))
        StopInstance(id);
}

void VoiceService::endThread(Instance &instance)
{
    if (!instance.thread)
        return;
    // The context goes with its thread, which is the one to delete it.
    deliver(
        instance, [&instance] { instance.context.release()->deleteLater(); }, true);
    instance.thread->quit();
    instance.thread->wait();
}

void VoiceService::deliver(Instance &instance, std::function<void()> work, bool wait)
{
    if (!instance.context || instance.thread.get() == QThread::currentThread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(instance.context.get(), std::move(work),
                              wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void VoiceService::registerClass(const QString &progId, Factory factory)
{
    QMutexLocker lock(&m_mutex);
    m_factories.insert(progId.toCaseFolded(), std::move(factory));
}

bool VoiceService::hasClass(const QString &progId) const
{
    QMutexLocker lock(&m_mutex);
    return m_factories.contains(progId.toCaseFolded());
}

Result<int> VoiceService::StartInstance(const QString &progId, int line, const QString &description)
{
    Factory factory;
    int id = 0;
    auto instance = std::make_shared<Instance>();
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_factories.constFind(progId.toCaseFolded());
        if (found == m_factories.cend())
            return Outcome::refused(QStringLiteral("No class is registered as ") + progId);
        factory = *found;
        id = m_nextId++;
        instance->progId = progId;
        instance->description = description;
        instance->manager = std::make_unique<VoiceManager>(*this, id);
        m_instances.insert(id, instance);
    }
    if (m_hosting == Hosting::OwnThread) {
        instance->thread = std::make_unique<QThread>();
        instance->thread->setObjectName(QStringLiteral("%1 on line %2").arg(progId).arg(line));
        instance->context = std::make_unique<QObject>();
        instance->context->moveToThread(instance->thread.get());
        instance->thread->start();
    }
    // Outside the lock: the object writes to the log while it is made and started. Made and
    // started on its own thread, which is all its events' thread from then on.
    bool made = false;
    deliver(
        *instance,
        [&] {
            instance->object = factory(*instance->manager);
            made = bool(instance->object);
            if (made)
                instance->object->start(QString::number(line));
        },
        true);
    if (!made) {
        endThread(*instance);
        QMutexLocker lock(&m_mutex);
        m_instances.remove(id);
        return Outcome::failed(QStringLiteral("The object of ") + progId + QStringLiteral(" could not be created"));
    }
    emit m_events.instancesChanged();
    return id;
}

Outcome VoiceService::StopInstance(int id)
{
    std::shared_ptr<Instance> instance;
    {
        QMutexLocker lock(&m_mutex);
        instance = m_instances.value(id);
    }
    if (!instance)
        return Outcome::refused(QStringLiteral("No instance ") + QString::number(id));
    {
        QMutexLocker lock(&m_mutex);
        // Stopped already, by another caller meanwhile.
        if (!m_instances.contains(id))
            return Outcome::done();
    }
    instance->stopping = true;
    // On this thread, while the object's own may block in a voice call: the request acts on
    // that call through the line (stop, setError), and the dialogue ends its own way.
    if (instance->object)
        instance->object->queryTerminate(0);
    // The object's termination runs on its thread, after the event it is handling, while
    // its manager still stands; then the thread ends.
    deliver(
        *instance, [&instance] { instance->object.reset(); }, true);
    endThread(*instance);
    {
        QMutexLocker lock(&m_mutex);
        m_instances.remove(id);
    }
    emit m_events.instancesChanged();
    return Outcome::done();
}

Outcome VoiceService::SendCommand(int id, const QString &command)
{
    std::shared_ptr<Instance> instance;
    {
        QMutexLocker lock(&m_mutex);
        instance = m_instances.value(id);
    }
    if (!instance || !instance->object || instance->stopping)
        return Outcome::refused(QStringLiteral("No instance ") + QString::number(id));
    ++instance->pending;
    emit m_events.instancesChanged();
    // The instance is kept alive by the queued work until it has run; a stop meanwhile
    // drops the command.
    deliver(
        *instance,
        [this, instance, command] {
            if (!instance->stopping && instance->object)
                instance->object->monitorCommandReceived(command);
            --instance->pending;
            emit m_events.instancesChanged();
        },
        false);
    return Outcome::done();
}

QList<VoiceService::InstanceInfo> VoiceService::instances() const
{
    QList<InstanceInfo> all;
    QList<int> ids;
    {
        QMutexLocker lock(&m_mutex);
        ids = m_instances.keys();
    }
    for (int id : std::as_const(ids)) {
        if (const std::optional<InstanceInfo> info = instance(id))
            all.append(*info);
    }
    return all;
}

std::optional<VoiceService::InstanceInfo> VoiceService::instance(int id) const
{
    QMutexLocker lock(&m_mutex);
    const std::shared_ptr<Instance> instance = m_instances.value(id);
    if (!instance)
        return std::nullopt;
    InstanceInfo info;
    info.id = id;
    info.progId = instance->progId;
    info.description = instance->description;
    if (const VoiceLine *line = instance->manager->control()) {
        info.line = line->phoneLine();
        info.status = line->status();
    }
    info.handling = instance->pending > 0;
    return info;
}

bool VoiceService::terminateRequested(int id) const
{
    QMutexLocker lock(&m_mutex);
    const std::shared_ptr<Instance> instance = m_instances.value(id);
    return instance && instance->terminateRequested;
}

VoiceApplication *VoiceService::object(int id) const
{
    QMutexLocker lock(&m_mutex);
    const std::shared_ptr<Instance> instance = m_instances.value(id);
    return instance ? instance->object.get() : nullptr;
}

QList<VoiceService::LogEntry> VoiceService::log() const
{
    QMutexLocker lock(&m_mutex);
    return m_log;
}

void VoiceService::setLogSink(std::function<void(const LogEntry &)> sink)
{
    QMutexLocker lock(&m_mutex);
    m_sink = std::move(sink);
}

void VoiceService::writeLog(int instance, const QString &text, std::optional<int> user, std::optional<int> level)
{
    QMutexLocker lock(&m_mutex);
    m_log.append({instance, text, user, level});
    if (m_sink)
        m_sink(m_log.constLast());
    lock.unlock();
    emit m_events.logWritten();
}

void VoiceService::requestTerminate(int id)
{
    QMutexLocker lock(&m_mutex);
    if (const std::shared_ptr<Instance> instance = m_instances.value(id))
        instance->terminateRequested = true;
}

void VoiceService::setDescription(int id, const QString &text)
{
    QMutexLocker lock(&m_mutex);
    if (const std::shared_ptr<Instance> instance = m_instances.value(id))
        instance->description = text;
}

QString VoiceService::description(int id) const
{
    QMutexLocker lock(&m_mutex);
    const std::shared_ptr<Instance> instance = m_instances.value(id);
    return instance ? instance->description : QString();
}

VoiceLine *VoiceService::newVoice(int id)
{
    QMutexLocker lock(&m_mutex);
    VoiceLine *line = m_lines.newVoice();
    // Rings reach the object on its own thread.
    if (const std::shared_ptr<Instance> instance = m_instances.value(id); line && instance)
        line->setEventContext(instance->context.get());
    return line;
}
