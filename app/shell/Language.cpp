/*
 * Maps language codes and system locales to the two interface languages. It also installs the
 * compiled English translations into the application and owns each installed translator until it
 * is replaced or this object is destroyed.
 */
#include "app/shell/Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

namespace nvapp {

std::optional<Language> parseLanguageCode(const QString& code) {
    const QString c = code.trimmed().toLower();
    if (c == QLatin1String("zh")) return Language::Chinese;
    if (c == QLatin1String("en")) return Language::English;
    return std::nullopt;
}

QString languageCode(Language language) {
    return language == Language::Chinese ? QStringLiteral("zh") : QStringLiteral("en");
}

Language languageForLocale(const QLocale& locale) {
    return locale.language() == QLocale::Chinese ? Language::Chinese : Language::English;
}

// For example, with no option and the setting " EN ", the result is English whatever the locale; a
// setting of "fr" falls through to the locale.
Language chooseLanguage(const QLocale& system, const QString& setting, const std::optional<Language>& option) {
    if (option) return *option;
    if (auto fromSetting = parseLanguageCode(setting)) return *fromSetting;
    return languageForLocale(system);
}

Translations::Translations() = default;

Translations::~Translations() { clear(); }

QStringList Translations::available() {
    QStringList files;
    const QDir dir(QStringLiteral(":/i18n"));
    for (const QString& name : dir.entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

// Clearing first makes a second call replace translators instead of stacking them. Chinese needs
// none because it is the source text, so the call returns 0.
int Translations::install(Language language) {
    clear();
    if (language == Language::Chinese) return 0;
    for (const QString& file : available()) {
        auto translator = std::make_unique<QTranslator>();
        // A translator is kept only when both loading and installing succeed, so the count
        // returned covers installed translators only.
        if (translator->load(file) && QCoreApplication::installTranslator(translator.get()))
            translators_.push_back(std::move(translator));
    }
    return static_cast<int>(translators_.size());
}

void Translations::clear() {
    for (auto& t : translators_) QCoreApplication::removeTranslator(t.get());
    translators_.clear();
}

}  // namespace nvapp
