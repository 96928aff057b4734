#include "VoiceService.h"

#include "VoiceApplication.h"
#include "VoiceLine.h"
#include "VoiceManager.h"

#include <QMutexLocker>

struct VoiceService::Instance
{
    QString progId;
    QString description;
    bool terminateRequested = false;
    std::unique_ptr<VoiceManager> manager;
    std::unique_ptr<VoiceApplication> object;
};

VoiceService::VoiceService(VoiceLineSource &lines)
    : m_lines(lines)
{
}

VoiceService::~VoiceService()
{
    const QList<int> ids = m_instances.keys();
    for (int id : ids)
        StopInstance(id);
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
    // Outside the lock: the object writes to the log while it is made and started.
    instance->object = factory(*instance->manager);
    if (!instance->object) {
        QMutexLocker lock(&m_mutex);
        m_instances.remove(id);
        return Outcome::failed(QStringLiteral("The object of ") + progId + QStringLiteral(" could not be created"));
    }
    instance->object->start(QString::number(line));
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
    if (instance->object)
        instance->object->queryTerminate(0);
    // The object's termination runs here, while its manager still stands.
    instance->object.reset();
    QMutexLocker lock(&m_mutex);
    m_instances.remove(id);
    return Outcome::done();
}

Outcome VoiceService::SendCommand(int id, const QString &command)
{
    VoiceApplication *target = object(id);
    if (!target)
        return Outcome::refused(QStringLiteral("No instance ") + QString::number(id));
    target->monitorCommandReceived(command);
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

VoiceLine *VoiceService::newVoice()
{
    QMutexLocker lock(&m_mutex);
    return m_lines.newVoice();
}
