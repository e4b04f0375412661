// The menu bar every main window carries: File (Print, Quit) and Help (About, Preferences, Help).
#pragma once

class QMenuBar;
class QWidget;

// A new menu bar with the design-time texts and shortcuts.
QMenuBar *newMenuBar(QWidget *parent = nullptr);
