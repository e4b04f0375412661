#include "tones.h"

#include "mglobals.h"
#include "noteplayer.h"

#include <QTimer>

using namespace mGlobals;

namespace {
platform::NotePlayer *g_player = nullptr;
QTimer *g_timer = nullptr;
} // namespace

namespace tones {

void attach(platform::NotePlayer *player, QTimer *timer)
{
    g_player = player;
    g_timer = timer;
}

void detach()
{
    g_player = nullptr;
    g_timer = nullptr;
}

} // namespace tones

void mPlayTone()
{
    if (!bSoundOn)
        return;
    bPlay = true;
    if (g_player)
        g_player->setInstrument(iInstrument);
    if (g_timer && !g_timer->isActive())
        g_timer->start();
}

void mRandomTone()
{
    if (iTone >= tones::kLowest && iTone <= tones::kHighest)
        ++iTone;
    if (iTone < tones::kLowest || iTone > tones::kHighest)
        iTone = tones::kLowest;
    mPlayTone();
}

void mRandomInstrument() { iInstrument = 9; }
