#include "sound/effects.h"

#include "platform/audio/sound.h"
#include "platform/system/messagebox.h"
#include "platform/system/quitting.h"
#include "state/mglobals.h"

#include <array>
#include <memory>

using namespace mGlobals;

namespace {

struct Effect
{
    std::shared_ptr<platform::Sound> *global;
    const char *fileName;
    char letter;
};

bool fail(int check, char letter, const char *suffix = "")
{
    platform::messageBox(QStringLiteral("Program resources damaged. [%1%2%3]")
                             .arg(check)
                             .arg(QLatin1Char(letter))
                             .arg(QLatin1String(suffix)));
    platform::quitApplication();
    return false;
}

bool load(const Effect &effect, const platform::FolderItem &folder)
{
    const platform::FolderItem bundle = platform::bundleIn(folder);
    if (!bundle.exists()) {
        return fail(100, effect.letter);
    }
    const platform::FolderItem contents = bundle.child(QStringLiteral("Contents"));
    if (!contents.exists()) {
        return fail(101, effect.letter);
    }
    const platform::FolderItem resources = contents.child(QStringLiteral("Resources"));
    if (!resources.exists()) {
        return fail(102, effect.letter);
    }
    // Only a folder has children: a file called Resources leaves no item to form.
    const platform::FolderItem file = resources.isFolder()
        ? resources.child(QLatin1String(effect.fileName))
        : platform::FolderItem();
    if (!file.isValid()) {
        return fail(103, effect.letter, ".1");
    }
    if (!file.exists()) {
        return fail(103, effect.letter, ".2");
    }
    *effect.global = platform::Sound::open(file);
    return true;
}

// The direction sound the last random turn chained to the random sound.
platform::Sound::FollowUp g_waitingDirection;

// Whoever switches sound off, a direction sound still waiting never comes.
void cancelOnSoundOff()
{
    static const bool listening = [] {
        QObject::connect(&settings(), &Settings::changed, [](Settings::Value value) {
            if (value == Settings::Value::bSoundOn && !bSoundOn)
                cancelWaitingPageTurnSound();
        });
        return true;
    }();
    Q_UNUSED(listening);
}

// Plays one effect if sound is on and the effect loaded.
void play(const std::shared_ptr<platform::Sound> &sound, int volume)
{
    if (!bSoundOn || !sound)
        return;
    sound->setVolume(volume);
    sound->play();
}

} // namespace

bool mLoadStartProgSound(const platform::FolderItem &folder)
{
    return load({ &sndStartProg, platform::kStartUpSoundName, 'C' }, folder);
}

bool mLoadPageForwardSound(const platform::FolderItem &folder)
{
    return load({ &sndPageForward, platform::kPageForwardSoundName, 'F' }, folder);
}

bool mLoadRandomSound(const platform::FolderItem &folder)
{
    return load({ &sndRandom, platform::kRandomSoundName, 'E' }, folder);
}

bool mLoadPageBackSound(const platform::FolderItem &folder)
{
    return load({ &sndPageBack, platform::kPageBackSoundName, 'D' }, folder);
}

void playStartUpSound() { play(sndStartProg, 90); }

void playPageTurnSound(PageTurn turn, int oldPage, int newPage)
{
    cancelWaitingPageTurnSound();
    if (!bSoundOn)
        return;
    switch (turn) {
    case PageTurn::Previous:
        play(sndPageBack, 100);
        return;
    case PageTurn::Next:
        play(sndPageForward, 100);
        return;
    case PageTurn::Random:
        break;
    }
    const std::shared_ptr<platform::Sound> &direction
        = newPage > oldPage ? sndPageForward : sndPageBack;
    if (!sndRandom) {
        play(direction, 100);
        return;
    }
    // The random sound is heard whole and the sweep follows on the frame it ends; the mixer
    // chains them, so nothing here waits for it.
    if (!direction) {
        sndRandom->play();
        return;
    }
    direction->setVolume(100);
    cancelOnSoundOff();
    g_waitingDirection = sndRandom->playThen(*direction);
}

void cancelWaitingPageTurnSound() { g_waitingDirection.cancel(); }
