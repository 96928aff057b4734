/*
 * Forwards the calls of one voice instance to the service, adding the instance id given at
 * construction so that the service knows whom each call concerns; descriptions and new lines are
 * likewise obtained from the service.
 */
#include "VoiceManager.h"

#include "VoiceService.h"

VoiceManager::VoiceManager(VoiceService &service, int instanceId)
    : m_service(service), m_instanceId(instanceId)
{
}

void VoiceManager::setDescription(const QString &text)
{
    m_service.setDescription(m_instanceId, text);
}

QString VoiceManager::description() const
{
    return m_service.description(m_instanceId);
}

void VoiceManager::LogString(const QString &text, std::optional<int> userParam, std::optional<int> detailLevel)
{
    m_service.writeLog(m_instanceId, text, userParam, detailLevel);
}

void VoiceManager::Terminate()
{
    m_service.requestTerminate(m_instanceId);
}

VoiceLine *VoiceManager::createVoice()
{
    return m_service.newVoice(m_instanceId);
}
