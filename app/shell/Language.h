#pragma once
// The language of the user interface. Chinese is the source language of every text; English
// comes from the translation files compiled into the program (":/i18n/*.qm").
//
// The choice: the command line's `--lang zh|en`, else the setting "nvgif_language" ("zh" or
// "en"), else the system locale (Chinese locales -> Chinese, any other -> English).

#include <QLocale>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QTranslator;

namespace nvapp {

enum class Language { Chinese, English };

// "zh" / "en" (any case, surrounding spaces ignored); nothing for anything else.
std::optional<Language> parseLanguageCode(const QString& code);
QString languageCode(Language language);
Language languageForLocale(const QLocale& locale);
// The option wins over the setting, the setting over the locale; an unknown setting is ignored
// (the option is checked by the caller, which refuses a bad one).
Language chooseLanguage(const QLocale& system, const QString& setting, const std::optional<Language>& option);

// The translators installed into the application; removed again when this object goes.
class Translations {
public:
    Translations();
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // Installs one translator per compiled translation file for English, none for Chinese
    // (replacing what was installed). Returns the number installed.
    int install(Language language);
    void clear();
    // The compiled translation files in the program (resource paths).
    static QStringList available();

private:
    std::vector<std::unique_ptr<QTranslator>> translators_;
};

}  // namespace nvapp
