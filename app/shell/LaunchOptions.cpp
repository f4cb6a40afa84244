/*
 * Inspects the raw arguments before the application object exists, to decide whether to force the
 * offscreen platform. It also checks the geometry options, turning bad values into failure results
 * that carry a translated one-line message, and derives the largest zoom that fits a screen.
 */
#include "app/shell/LaunchOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <cmath>

#include "app/widgets/Ui.h"

namespace nvapp {

QStringList commandLineArguments(int argc, char** argv) {
    QStringList out;
    for (int i = 0; i < argc; ++i) out << QString::fromLocal8Bit(argv[i]);
    return out;
}

bool needsNoWindow(const QStringList& arguments) {
    static const QStringList names = {QStringLiteral("screenshot"), QStringLiteral("icon"), QStringLiteral("help"),
                                      QStringLiteral("help-all"), QStringLiteral("version"), QStringLiteral("h"),
                                      QStringLiteral("v"), QStringLiteral("?")};
    // Index 0 is the program itself. A lone "--" ends option scanning, so a file named "-h" after
    // it is not taken for help.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--")) break;  // file names follow
        if (!a.startsWith(QLatin1Char('-'))) continue;
        QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
        // One or two leading dashes are dropped and anything from '=' on is cut, so
        // "--icon=out.png" gives "icon". With no '=', indexOf returns -1 and left keeps the whole
        // name.
        name = name.left(name.indexOf(QLatin1Char('=')));  // --icon=FILE
        if (names.contains(name)) return true;
    }
    return false;
}

bool refusesGeometry(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption height(QStringLiteral("screen-height"), QString(), QStringLiteral("POINTS"));
    const QCommandLineOption zoom(QStringLiteral("zoom"), QString(), QStringLiteral("Z"));
    parser.addOptions({height, zoom});
    // parse, not process, so nothing is printed and the program does not exit here. The parse
    // result is not checked; only whether these two options are set, and their values, matter.
    parser.parse(arguments);  // other options are the full parser's business
    return (parser.isSet(height) && !checkScreenHeight(parser.value(height)).ok()) ||
           (parser.isSet(zoom) && !checkZoom(parser.value(zoom)).ok());
}

void useOffscreenPlatformWhenNoWindow(const QStringList& arguments) {
    if ((needsNoWindow(arguments) || refusesGeometry(arguments)) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

nv::Result<int> checkScreenHeight(const QString& text) {
    // This is an exact text match, so "480 " or "0480" are refused.
    if (text == QLatin1String("480") || text == QLatin1String("568")) return text.toInt();
    return nv::Result<int>::failure(
        nv::ErrorCode::InvalidArgument,
        QCoreApplication::translate("LaunchOptions", "--screen-height 只能是 480 或 568（收到“%1”）").arg(text).toStdString());
}

nv::Result<double> checkZoom(const QString& text) {
    bool ok = false;
    const double z = text.trimmed().toDouble(&ok);
    // isfinite rejects an infinite or NaN result. The bounds are inclusive, so "4" passes and
    // "4.01" is refused.
    if (ok && std::isfinite(z) && z >= kMinZoom && z <= kMaxZoom) return z;
    return nv::Result<double>::failure(
        nv::ErrorCode::InvalidArgument,
        QCoreApplication::translate("LaunchOptions", "--zoom 必须是 1 到 4 之间的数（收到“%1”）").arg(text).toStdString());
}

double fittingZoom(const QRect& available, int heightPoints) {
    constexpr double step = 0.25;
    const double byWidth = static_cast<double>(available.width()) / nvui::kScreenWidth;
    // The frame allowance is taken from the height only; max(1, …) keeps a zero height from
    // dividing by zero.
    const double byHeight = static_cast<double>(available.height() - kWindowFrameAllowance) / std::max(1, heightPoints);
    // Example, with a 320-point width: 1280 x 800 available and 568 points high gives 4.0 by width
    // and 760 / 568 ≈ 1.34 by height, floored to a quarter as 1.25. A result below 1 is raised to
    // kMinZoom even though the window may then not fit.
    const double fits = std::floor(std::min(byWidth, byHeight) / step) * step;
    return std::clamp(fits, kMinZoom, kMaxZoom);
}

}  // namespace nvapp
