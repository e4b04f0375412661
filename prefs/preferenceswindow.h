// The preferences window: sound and printing switches and the interface language.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/designplaces.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QGroupBox;
class QRadioButton;

// The preferences window's design. The red band is taller than the window and runs off its
// bottom edge. The radio buttons lie in the group, shown English, French, Spanish from the top.
constexpr std::array<platform::DesignPlace, 7> kPreferencesPlaces = { {
    { "Rectangle1", { 0, 0, 45, 286 } },
    { "CheckBox1", { 124, 24, 100, 20 } },
    { "CheckBox2", { 124, 57, 153, 20 } },
    { "gbLanguage", { 60, 95, 247, 121 } },
    { "rbEnglish", { 77, 124, 214, 20 } },
    { "rbFrench", { 77, 154, 214, 20 } },
    { "rbSpanish", { 77, 185, 214, 20 } },
} };

class wPreferences : public QWidget
{
    Q_OBJECT
public:
    // Shows the one preferences window: creates and opens it when none is open, otherwise
    // brings the open one to the front.
    static wPreferences *showWindow();
    // The open preferences window, or nullptr.
    static wPreferences *instance();

    static constexpr int kWidth = 320;
    static constexpr int kHeight = 236;

    // The user chose a language button since the window opened (the opening's own selection of
    // the current language does not count).
    bool bChanged = false;

    // Controls.
    platform::Shape *Rectangle1() const { return m_band; }
    QCheckBox *CheckBox1() const { return m_sound; }
    QCheckBox *CheckBox2() const { return m_printing; }
    QGroupBox *gbLanguage() const { return m_language; }
    QRadioButton *rbEnglish() const { return m_english; }
    QRadioButton *rbSpanish() const { return m_spanish; }
    QRadioButton *rbFrench() const { return m_french; }

    // Handlers.
    void Event_Open();
    void Event_Close();
    void CheckBox1_Action();
    void CheckBox2_Action();
    void rbEnglish_Action();
    void rbSpanish_Action();
    void rbFrench_Action();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    wPreferences();
    ~wPreferences() override;
    void createControls();

    platform::Shape *m_band = nullptr;
    QCheckBox *m_sound = nullptr;
    QCheckBox *m_printing = nullptr;
    QGroupBox *m_language = nullptr;
    QRadioButton *m_english = nullptr;
    QRadioButton *m_spanish = nullptr;
    QRadioButton *m_french = nullptr;
    bool m_closed = false;
    // The boxes as the window opened: closing writes the file only when something changed.
    bool m_openedSound = false;
    bool m_openedPrinting = false;
};
