#pragma once

#include "cycle/OutputSteps.h"

#include <QObject>

class QSoundEffect;

// Plays the program's built-in sounds asynchronously. Without an audio device the effect reports an
// error and stays silent, which is what the program wants.
class EffectSoundPlayer final : public QObject, public SoundPlayer
{
    Q_OBJECT
public:
    explicit EffectSoundPlayer(QObject* parent = nullptr);
    void playCamera() override;
    void playEagle();

private:
    QSoundEffect* m_camera = nullptr;
    QSoundEffect* m_eagle = nullptr;
};
