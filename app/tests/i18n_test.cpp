// The interface language (choice, translation files, English screens) and the accessible
// names and descriptions of the controls.
#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "app/shell/AppContext.h"
#include "app/shell/Language.h"
#include "app/shell/NVPZGifMakerVC.h"
#include "app/shell/Navigation.h"
#include "app/shell/PlaceholderScreen.h"
#include "app/tests/LoopbackHttpServer.h"
#include "app/tests/TestPlatform.h"
#include "app/widgets/Overlays.h"
#include "app/widgets/ScreenFrame.h"

using namespace nvapp;

namespace {

// True for any character in U+4E00–U+9FFF, the CJK Unified Ideographs block.
bool hasHan(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) return true;
    return false;
}

// Every text a user can read or hear in a widget tree: button texts, labels, accessible names.
QStringList textsIn(QWidget* root) {
    // Walks the root and every descendant. Empty accessible names are skipped, but button and
    // label texts are added even when empty, which does not affect the Han check.
    QStringList out;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (!w->accessibleName().isEmpty()) out << w->accessibleName();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
        if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
    }
    return out;
}

struct Control {
    QString name;
    QString description;
    // The defaulted == and the stream operator let EXPECT_EQ compare vectors of controls and print
    // any mismatch.
    friend bool operator==(const Control&, const Control&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Control& c) {
        return os << c.name.toStdString() << " / " << c.description.toStdString();
    }
};

// The buttons under `root` as Qt's accessibility interface reports them, in tree order.
void collectButtons(QAccessibleInterface* node, std::vector<Control>& out) {
    // Pre-order depth-first, so the list follows tree order. Null children are skipped.
    if (!node) return;
    if (node->role() == QAccessible::Button)
        out.push_back({node->text(QAccessible::Name), node->text(QAccessible::Description)});
    for (int i = 0; i < node->childCount(); ++i) collectButtons(node->child(i), out);
}

}  // namespace

TEST(LanguageTest, OptionBeatsSettingBeatsSystemLocale) {
    const QLocale zhCN(QLocale::Chinese, QLocale::China), zhTW(QLocale::Chinese, QLocale::Taiwan),
        enGB(QLocale::English, QLocale::UnitedKingdom), fr(QLocale::French, QLocale::France);
    const auto zh = Language::Chinese, en = Language::English;
    struct Case {
        QLocale locale;
        QString setting;
        std::optional<Language> option;
        Language expected;
    } cases[] = {
        {zhCN, {}, {}, zh},  {zhTW, {}, {}, zh},        {enGB, {}, {}, en},       {fr, {}, {}, en},
        {zhCN, "en", {}, en}, {fr, " ZH ", {}, zh},     {fr, "de", {}, en},       {zhCN, "klingon", {}, zh},
        {zhCN, "en", zh, zh}, {enGB, "zh", en, en},
    };
    // The option wins over the setting, and the setting over the locale. The setting " ZH " is
    // trimmed and read case-insensitively. Unknown settings such as "de" and "klingon" fall back
    // to the locale, so fr gives English and zh_CN gives Chinese. Any Chinese locale, zh_TW
    // included, gives Chinese, and any other locale gives English.
    for (const auto& c : cases)
        EXPECT_EQ(chooseLanguage(c.locale, c.setting, c.option), c.expected)
            << c.locale.name().toStdString() << " setting=" << c.setting.toStdString();
    // parseLanguageCode rejects an empty code, another language, a region-suffixed code and a full
    // language name.
    for (const char* bad : {"", "fr", "zh-CN", "english"}) EXPECT_FALSE(parseLanguageCode(bad).has_value()) << bad;
}

TEST(LanguageTest, EveryTranslationFileIsCompleteAndCompiledIn) {
    // The directory comes from a compile-time definition, and the number of *_en.ts files there
    // must equal the number of translations compiled in.
    const QDir dir(QStringLiteral(NUVATGIF_APP_TRANSLATIONS_DIR));
    const QStringList files = dir.entryList({QStringLiteral("*_en.ts")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(Translations::available().size(), files.size());
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        QXmlStreamReader xml(&f);
        QString context, source;
        int messages = 0;
        while (!xml.atEnd()) {
            // context and source keep the latest <name> and <source> text, so a failing
            // translation is reported with both.
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == QLatin1String("name")) context = xml.readElementText();
            if (xml.name() == QLatin1String("source")) source = xml.readElementText();
            if (xml.name() == QLatin1String("translation")) {
                const QString type = xml.attributes().value(QLatin1String("type")).toString();
                const QString text = xml.readElementText();
                ++messages;
                // In Qt Linguist files a type attribute marks a translation as unfinished or
                // obsolete. Any type, blank text or Han character fails the check.
                EXPECT_TRUE(type.isEmpty() && !text.trimmed().isEmpty())
                    << name.toStdString() << ": " << context.toStdString() << " \"" << source.toStdString()
                    << "\" has no finished English translation";
                EXPECT_FALSE(hasHan(text)) << name.toStdString() << ": " << source.toStdString();
            }
        }
        EXPECT_FALSE(xml.hasError()) << name.toStdString() << ": " << xml.errorString().toStdString();
        EXPECT_GT(messages, 0) << name.toStdString();
    }
}

TEST(LanguageTest, InEnglishTheShellShowsNoChineseText) {
    nvtest::TestPlatform tp;
    tp.p.info.hardwareModel = "iPhone1,2";  // so the magic entry answers with its alert
    AppContext context(tp.p);
    Translations translations;
    // English is installed with at least one message loaded. The shell lives in the inner block,
    // so its widgets are gone before the translations are cleared.
    ASSERT_GT(translations.install(Language::English), 0);
    {
        NavigationController nav(std::make_unique<NVPZGifMakerVC>(context));
        QWidget* home = nav.rootViewController()->view();
        const QStringList texts = textsIn(home);
        EXPECT_TRUE(texts.contains(QStringLiteral("Shoot a GIF")));
        for (const QString& t : texts) EXPECT_FALSE(hasHan(t)) << t.toStdString();

        auto& vc = static_cast<NVPZGifMakerVC&>(*nav.rootViewController());
        // The magic entry's alert, the placeholder screen and its bar title, the comment prompt,
        // the HUD button before and after changeButtonToOK, and a message alert supply the texts
        // shown outside the home screen.
        vc.magicGif();
        vc.manageGifFiles();  // a placeholder screen
        QStringList more = textsIn(nav.topViewController()->view());
        more << PlaceholderScreen::message() << nav.topViewController()->view()->findChild<NVNavBar*>()->title();
        context.state.showCommentPrompt();
        for (const auto& shown : tp.alerts.shown) more << shown.title << shown.message << shown.buttons;
        NVProgressHud hud(home, "x");
        more << hud.button()->text();
        hud.changeButtonToOK();
        more << hud.button()->text();
        NVMessageAlert alert(home, "t", "m", {}, {});
        more << textsIn(&alert);
        for (const QString& t : more) EXPECT_FALSE(hasHan(t)) << t.toStdString();
        nvtest::settle(20);
    }
    // After clearing, entryTitle returns Chinese again, so titles are looked up on each call.
    translations.clear();
    EXPECT_EQ(NVPZGifMakerVC::entryTitle(0), QStringLiteral("拍摄GIF"));
}

TEST(AccessibilityTest, HomeScreenControlsCarryTheirNamesAndActions) {
    nvtest::TestPlatform tp;
    AppContext context(tp.p);
    NavigationController nav(std::make_unique<NVPZGifMakerVC>(context));
    QWidget* home = nav.rootViewController()->view();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(home);
    ASSERT_NE(root, nullptr);
    std::vector<Control> buttons;
    // Home buttons are expected in tree order, each with its visible name and, as description, its
    // action string.
    collectButtons(root, buttons);
    EXPECT_EQ(buttons, (std::vector<Control>{{"拍摄GIF", "normalGif:"},
                                             {"魔法GIF", "magicGif:"},
                                             {"我的GIF", "manageGifFiles:"},
                                             {"使用帮助", "help:"},
                                             {"设置", "setting:"},
                                             {"精品推荐", "about:"}}));
    // Each label's accessible name is its visible text, and its description is its object name.
    for (const char* label : {"editionLabel", "versionLabel"}) {
        auto* l = home->findChild<QLabel*>(QString::fromLatin1(label));
        ASSERT_NE(l, nullptr);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(l);
        EXPECT_EQ(a->text(QAccessible::Name), l->text());
        EXPECT_EQ(a->text(QAccessible::Description), QString::fromLatin1(label));
    }

    // The frame of other screens: back and right buttons of the navigation bar.
    NVScreenFrame frame(QStringLiteral("我的GIF"), {});
    // A frame with a right button added lists the back button first, then the right button.
    frame.navBar()->setRightButton(QStringLiteral("编辑"), QStringLiteral("editAction:"), {});
    std::vector<Control> bar;
    collectButtons(QAccessible::queryAccessibleInterface(&frame), bar);
    EXPECT_EQ(bar, (std::vector<Control>{{"返回", "back:"}, {"编辑", "editAction:"}}));
    nvtest::settle(20);
}
