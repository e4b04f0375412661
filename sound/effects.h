// The four sound effects: loading them from the bundle at start-up, and playing them at the
// colouring window's opening and at page turns.
#pragma once

#include "platform/system/files.h"

// Each loads its file from the bundle's Contents/Resources into its global, or shows "Program
// resources damaged. [code]" and quits. A file that is there but not a playable sound leaves the
// global empty, silently. `folder` is where the bundle is looked for. False once the damage has
// been reported: start-up loads nothing further.
bool mLoadStartProgSound(const platform::FolderItem &folder = platform::applicationFolder());
bool mLoadPageForwardSound(const platform::FolderItem &folder = platform::applicationFolder());
bool mLoadRandomSound(const platform::FolderItem &folder = platform::applicationFolder());
bool mLoadPageBackSound(const platform::FolderItem &folder = platform::applicationFolder());

// The start-up sound, at volume 90, while sound is on.
void playStartUpSound();

// The page buttons' sound, made at the end of their handlers while sound is on: previous and next
// play their sweep at volume 100; random plays the random sound to its end and then the sweep of
// the direction the page number moved. Returns at once: the window stays responsive meanwhile.
// A newer turn cancels the direction sound an earlier random turn still waits to play.
enum class PageTurn { Previous, Next, Random };
void playPageTurnSound(PageTurn turn, int oldPage, int newPage);
// A direction sound still waiting for the random sound never comes; switching bSoundOn off does
// this too.
void cancelWaitingPageTurnSound();
