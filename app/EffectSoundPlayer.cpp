#include "app/EffectSoundPlayer.h"

#include <QSoundEffect>
#include <QUrl>

namespace {

QtMessageHandler forwardedMessages = nullptr;
bool saidNoSound = false;

// Qt's audio back end says that no sound device can be reached in words of its own, when it starts
// and again at every sound. The user is told once, in the program's words.
bool saysNoSoundDevice(const QString& message)
{
    return message == QLatin1String("PulseAudioService: pa_context_connect() failed") ||
           message == QLatin1String("No audio device detected");
}

void replaceNoSoundMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && saysNoSoundDevice(message)) {
        if (!saidNoSound) {
            saidNoSound = true;
            forwardedMessages(
                QtWarningMsg, context,
                QStringLiteral("tavelin: no sound device was found, so the program plays no sounds"));
        }
        return;
    }
    forwardedMessages(type, context, message);
}

QSoundEffect* effect(QObject* parent, const QString& resource)
{
    auto* sound = new QSoundEffect(parent);
    sound->setSource(QUrl(QStringLiteral("qrc") + resource));
    return sound;
}

} // namespace

EffectSoundPlayer::EffectSoundPlayer(QObject* parent) : QObject(parent)
{
    forwardedMessages = qInstallMessageHandler(&replaceNoSoundMessages);
    m_camera = effect(this, QStringLiteral(":/sounds/camera.wav"));
    m_eagle = effect(this, QStringLiteral(":/sounds/eagle.wav"));
}

EffectSoundPlayer::~EffectSoundPlayer()
{
    qInstallMessageHandler(forwardedMessages);
}

void EffectSoundPlayer::playCamera()
{
    m_camera->play();
}

void EffectSoundPlayer::playEagle()
{
    m_eagle->play();
}
