#pragma once
// The settings screen: a grouped table whose rows open the account screen, the effect-GIF and
// magic-GIF settings, help, feedback and the version screen. Each row counts its event code.

#include <QCoreApplication>
#include <vector>

#include "app/shell/AppContext.h"
#include "app/shell/Navigation.h"

namespace nvapp {

class SettingVC final : public Screen {
    Q_DECLARE_TR_FUNCTIONS(SettingVC)

public:
    struct Row {
        QString section;     // header of the row's section
        QString title;
        ScreenOpener<> ScreenOpeners::*opens;  // the screen the row opens
        const char* event;   // click event code
        const char* action;  // the action name (accessible description)
    };

    explicit SettingVC(AppContext& context) : context_(context) {}
    QString screenName() const override { return QStringLiteral("SettingVC"); }

    static std::vector<Row> rows();
    // Counts the row's event and pushes its screen.
    void selectRow(int index);

protected:
    QWidget* loadView() override;

private:
    AppContext& context_;
};

}  // namespace nvapp
