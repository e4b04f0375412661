#include "prefs/preferenceswindow.h"

#include "menus/menubar.h"
#include "platform/system/messagebox.h"
#include "platform/system/quitting.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/onewindow.h"
#include "platform/ui/scaling.h"
#include "platform/ui/windows.h"
#include "prefs/preffile.h"
#include "state/languages.h"
#include "state/mglobals.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>

#include <array>

using namespace mGlobals;

namespace {

platform::OneAtATime<wPreferences> g_window;

// The window's texts in one language.
struct Texts
{
    const char *title;
    const char *sound;
    const char *printing;
    const char *language;
    const char *english;
    const char *spanish;
};

// In the order of Language. French reads differently at the opening and after a click on its
// button: the button's action names the other two languages in Spanish.
constexpr std::array<Texts, kLanguages.size()> kOpeningTexts = { {
    { "Preferences", "Sound", "Enable Printing", "Language", "English - Inglés",
        "Spanish- Español" },
    { "Preferencias", "Sonido", "Impresión", "Lengua", "Inglés - English", "Español - Spanish" },
    { "Préférences", "Audio", "Imprimer", "Langue", "Anglais - English", "Espagnol - Spanish" },
} };
constexpr std::array<Texts, kLanguages.size()> kActionTexts = { {
    kOpeningTexts[0],
    kOpeningTexts[1],
    { "Préférences", "Audio", "Imprimer", "Langue", "Anglais - Inglés", "Espagnol- Español" },
} };

// Told when the window closes and the file could be written nowhere: the choices hold for this
// run only. Then the folders tried, one a line.
struct SaveFailedTexts
{
    const char *failed;
    const char *oneFolder;
    const char *twoFolders;
};
constexpr std::array<SaveFailedTexts, kLanguages.size()> kSaveFailedTexts = { {
    { "Your preferences could not be saved.",
        "They apply until you quit. Folder tried:", "They apply until you quit. Folders tried:" },
    { "No se han podido guardar sus preferencias.",
        "Valen hasta que salga. Carpeta probada:", "Valen hasta que salga. Carpetas probadas:" },
    { "Vos préférences n’ont pas pu être enregistrées.",
        "Elles valent jusqu’à ce que vous quittiez. Dossier essayé :",
        "Elles valent jusqu’à ce que vous quittiez. Dossiers essayés :" },
} };

QFont designFont() { return platform::designFont(QStringLiteral("Geneva"), 13); }

} // namespace

wPreferences *wPreferences::showWindow()
{
    return g_window.show([] { return new wPreferences(); });
}

wPreferences *wPreferences::instance() { return g_window.instance(); }

wPreferences::wPreferences()
{
    setObjectName(QStringLiteral("wPreferences"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Preferences"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(kWidth, kHeight);
    platform::setWindowColours(this, Qt::white);

    // The commands work from here as from every window; this one enables nothing of its own.
    addHiddenMenuBar(this);
    // The keyboard's way to close it: closing runs the close step, which saves.
    platform::closeOnEscape(this);
    createControls();
    Event_Open();
    platform::scaleWindow(this);
    platform::centreOnScreen(this);
}

wPreferences::~wPreferences() = default;

void wPreferences::createControls()
{
    // Named here, placed at the end from the design's table.
    auto name = [](QWidget *w, const char *designName) {
        w->setObjectName(QLatin1String(designName));
        w->setFont(designFont());
    };

    m_band = new platform::Shape(platform::Shape::Rectangle, this);
    name(m_band, "Rectangle1");
    m_band->setFillColor(QColor(0xff, 0, 0));
    m_band->setBorder(QColor(0xff, 0, 0), 1);
    platform::hideFromAssistiveTechnology(m_band);

    m_sound = new QCheckBox(QStringLiteral("Sound"), this);
    name(m_sound, "CheckBox1");
    m_printing = new QCheckBox(QStringLiteral("Enable Printing"), this);
    name(m_printing, "CheckBox2");

    m_language = new QGroupBox(QStringLiteral("Language"), this);
    name(m_language, "gbLanguage");
    // Created English, Spanish, French (the keyboard's order) but shown English, French, Spanish.
    auto radio = [&](const char *designName, const char *text) {
        auto *button = new QRadioButton(QString::fromUtf8(text), m_language);
        name(button, designName);
        return button;
    };
    m_english = radio("rbEnglish", "English - Inglés");
    m_spanish = radio("rbSpanish", "Spanish- Español");
    m_french = radio("rbFrench", "French - French");

    platform::placeControls(this, kPreferencesPlaces);

    connect(m_sound, &QCheckBox::toggled, this, &wPreferences::CheckBox1_Action);
    connect(m_printing, &QCheckBox::toggled, this, &wPreferences::CheckBox2_Action);
    // Only the user's choice runs a button's action: the opening selects the current language's
    // button with the actions held back, so bChanged says that a language was chosen.
    const std::array<std::pair<QRadioButton *, void (wPreferences::*)()>, 3> actions = { {
        { m_english, &wPreferences::rbEnglish_Action },
        { m_spanish, &wPreferences::rbSpanish_Action },
        { m_french, &wPreferences::rbFrench_Action },
    } };
    // Not a structured binding: clang 14, which builds the fuzz targets, cannot capture one.
    for (const auto &buttonAction : actions)
        connect(buttonAction.first, &QRadioButton::toggled, this,
            [this, action = buttonAction.second](bool on) {
                if (on)
                    (this->*action)();
            });
}

namespace {
void applyTexts(wPreferences *w, const Texts &t)
{
    w->setWindowTitle(QString::fromUtf8(t.title));
    w->CheckBox1()->setText(QString::fromUtf8(t.sound));
    w->CheckBox2()->setText(QString::fromUtf8(t.printing));
    w->gbLanguage()->setTitle(QString::fromUtf8(t.language));
    w->rbEnglish()->setText(QString::fromUtf8(t.english));
    w->rbSpanish()->setText(QString::fromUtf8(t.spanish));
}
} // namespace

void wPreferences::Event_Open()
{
    const QFont font = platform::designFont(sTheFont, designFont().pixelSize());
    for (QWidget *w : { static_cast<QWidget *>(m_sound), static_cast<QWidget *>(m_printing),
             static_cast<QWidget *>(m_language) })
        w->setFont(font);
    bChanged = false;
    m_sound->setChecked(bSoundOn);
    m_printing->setChecked(bPrintOK);

    m_openedSound = bSoundOn;
    m_openedPrinting = bPrintOK;

    const Language language = languageOf(sLanguage);
    // The button in front names the language, whatever sLanguage held.
    sLanguage = languageName(language);
    const std::array<QRadioButton *, kLanguages.size()> buttons
        = { m_english, m_spanish, m_french };
    {
        const QSignalBlocker english(m_english), spanish(m_spanish), french(m_french);
        buttons[column(language)]->setChecked(true);
    }
    applyTexts(this, kOpeningTexts[column(language)]);
}

void wPreferences::Event_Close()
{
    m_closed = true;
    // Every window showing the language follows it now, before the file is written.
    if (bChanged)
        settings().commitLanguage();
    // The file is written when anything in it changed: a language chosen, or a box flipped.
    if (!bChanged && m_sound->isChecked() == m_openedSound
        && m_printing->isChecked() == m_openedPrinting)
        return;
    const preffile::WriteResult written
        = preffile::write({ m_sound->isChecked(), m_printing->isChecked(), sLanguage });
    // A message box now would hold up a quit (a logout, SIGTERM) until someone answers it; then
    // the line on standard error is all.
    if (written || platform::isQuitting())
        return;
    const SaveFailedTexts &t = kSaveFailedTexts[column(languageOf(sLanguage))];
    platform::messageBox(QString::fromUtf8(t.failed) + QStringLiteral("\n\n")
        + QString::fromUtf8(written.folders.size() > 1 ? t.twoFolders : t.oneFolder)
        + QLatin1Char('\n') + written.folders.join(QLatin1Char('\n')));
}

void wPreferences::closeEvent(QCloseEvent *event)
{
    if (!m_closed)
        Event_Close();
    event->accept();
}

void wPreferences::CheckBox1_Action() { bSoundOn = m_sound->isChecked(); }

void wPreferences::CheckBox2_Action() { bPrintOK = m_printing->isChecked(); }

namespace {
void chooseLanguage(wPreferences *w, Language language)
{
    sLanguage = languageName(language);
    applyTexts(w, kActionTexts[column(language)]);
    w->bChanged = true;
}
} // namespace

void wPreferences::rbEnglish_Action() { chooseLanguage(this, Language::English); }

void wPreferences::rbSpanish_Action() { chooseLanguage(this, Language::Spanish); }

void wPreferences::rbFrench_Action() { chooseLanguage(this, Language::French); }
