#pragma once
// The home screen: six entries (burst capture, magic capture, library, help, settings,
// recommended apps), the edition and version labels. Each entry counts its event code and
// pushes its screen.

#include <QCoreApplication>

#include "app/shell/AppContext.h"
#include "app/shell/Navigation.h"

namespace nvapp {


class NVPZGifMakerVC final : public Screen {
    Q_DECLARE_TR_FUNCTIONS(NVPZGifMakerVC)

public:
    explicit NVPZGifMakerVC(AppContext& context) : context_(context) {}
    QString screenName() const override { return QStringLiteral("NVPZGifMakerVC"); }

    // The entries.
    void normalGif();       // "11" -> burst capture
    void magicGif();        // "16" -> magic capture (not on the old phone without the mode)
    void manageGifFiles();  // "12" -> library
    void help();            // "13" -> tutorial
    void setting();         // "14" -> settings
    void about();           // "15" -> recommended apps

    static QString editionText() { return tr("正式版"); }
    QString versionText() const;
    // The old phone model on which the magic mode is refused.
    bool isOldPhone() const;

    void viewWillAppear() override;
    void viewDidAppear() override;

    // Entry titles as shown on the buttons (also the titles of the screens they open), the
    // captions under them, and the names of the actions they run ("normalGif:").
    static QString entryTitle(int entry);
    static QString entryCaption(int entry);
    static QString entryAction(int entry);

protected:
    QWidget* loadView() override;

private:
    void open(const char* eventCode, const ScreenOpener<>& opener, int entry);
    AppContext& context_;
};

}  // namespace nvapp
