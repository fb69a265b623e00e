#include "app/EffectSoundPlayer.h"

#include <QSoundEffect>
#include <QUrl>

namespace {

QSoundEffect* effect(QObject* parent, const QString& resource)
{
    auto* sound = new QSoundEffect(parent);
    sound->setSource(QUrl(QStringLiteral("qrc") + resource));
    return sound;
}

} // namespace

EffectSoundPlayer::EffectSoundPlayer(QObject* parent)
    : QObject(parent), m_camera(effect(this, QStringLiteral(":/sounds/camera.wav"))),
      m_eagle(effect(this, QStringLiteral(":/sounds/eagle.wav")))
{
}

void EffectSoundPlayer::playCamera()
{
    m_camera->play();
}

void EffectSoundPlayer::playEagle()
{
    m_eagle->play();
}
