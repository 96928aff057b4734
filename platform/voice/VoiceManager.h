#pragma once

#include <QString>

#include <optional>

class VoiceApplication;
class VoiceLine;
class VoiceService;

// The link between one hosted call-flow object and the voice service (the kit's
// VoiceManager): the object registers itself and its line here, sets the description the
// monitor shows, writes trace lines to the service log, makes its Voice object and asks
// the service to end it. Owned by the service, one per instance.
class VoiceManager
{
public:
    VoiceManager(VoiceService &service, int instanceId);

    void Register(VoiceApplication *object) { m_object = object; }
    void RegisterControl(VoiceLine *line) { m_line = line; }
    void setDescription(const QString &text);
    QString description() const;
    // One line of the service log; the user value tells the flow, the detail level the weight.
    void LogString(const QString &text, std::optional<int> userParam = std::nullopt,
                   std::optional<int> detailLevel = std::nullopt);
    // Asks the service to end this instance.
    void Terminate();
    // A new Voice object for the object's line; owned by the service's line source.
    VoiceLine *createVoice();

    int instanceId() const { return m_instanceId; }
    VoiceApplication *object() const { return m_object; }
    VoiceLine *control() const { return m_line; }

private:
    VoiceService &m_service;
    int m_instanceId;
    VoiceApplication *m_object = nullptr;
    VoiceLine *m_line = nullptr;
};
