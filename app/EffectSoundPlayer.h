#pragma once

#include "cycle/OutputSteps.h"

#include <QObject>

class QSoundEffect;

// Plays the program's built-in sounds asynchronously. Without an audio device the effects stay silent,
// which is what the program wants, and the user is told once on the terminal. One player at a time.
class EffectSoundPlayer final : public QObject, public SoundPlayer
{
    Q_OBJECT
public:
    explicit EffectSoundPlayer(QObject* parent = nullptr);
    ~EffectSoundPlayer() override;
    void playCamera() override;
    void playEagle();

private:
    QSoundEffect* m_camera = nullptr;
    QSoundEffect* m_eagle = nullptr;
};
