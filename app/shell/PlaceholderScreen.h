#pragma once
// The screen shown for an entry whose screen is not part of this build yet: a title bar with a
// back button and a panel saying the screen is not available yet.

#include <QCoreApplication>

#include "app/shell/Navigation.h"

namespace nvapp {

class PlaceholderScreen final : public Screen {
    Q_DECLARE_TR_FUNCTIONS(PlaceholderScreen)

public:
    PlaceholderScreen(QString name, QString title) : name_(std::move(name)), title_(std::move(title)) {}
    QString screenName() const override { return name_; }
    QString title() const { return title_; }
    static QString message() { return tr("该功能暂未开放，敬请期待"); }

protected:
    QWidget* loadView() override;

private:
    QString name_;
    QString title_;
};

}  // namespace nvapp
