#pragma once
// Checks of the desktop program's command line: the modes that need no display, the geometry
// options (refused with a one-line message when out of range) and the zoom that fits a screen.

#include <QRect>
#include <QString>
#include <QStringList>

#include "engine/core/Result.h"

namespace nvapp {

// The arguments as given, read before the application object exists: Qt takes some options
// (such as -icon on X11) for itself and removes them from argv.
QStringList commandLineArguments(int argc, char** argv);

// True when the command line only writes a file or prints text (--screenshot, --icon, --help,
// --version), so no window is ever shown.
bool needsNoWindow(const QStringList& arguments);

// True when --screen-height or --zoom has a value that will be refused: the program then only
// prints a message.
bool refusesGeometry(const QStringList& arguments);

// For a command line that needs no window (a file or text mode, or a refused value), picks Qt's
// offscreen platform unless the user chose one (QT_QPA_PLATFORM): such runs then work without a
// display and never open a window. Call before the application object is built.
void useOffscreenPlatformWhenNoWindow(const QStringList& arguments);

// --screen-height: 480 or 568 points, nothing else.
nv::Result<int> checkScreenHeight(const QString& text);

// --zoom: a number of pixels per point from kMinZoom to kMaxZoom.
inline constexpr double kMinZoom = 1.0;
inline constexpr double kMaxZoom = 4.0;
nv::Result<double> checkZoom(const QString& text);

// The largest zoom, in steps of a quarter, at which a window of 320 x `heightPoints` points and
// its frame fit the available screen area; at least kMinZoom, at most kMaxZoom.
inline constexpr int kWindowFrameAllowance = 40;  // title bar and borders, in pixels
double fittingZoom(const QRect& available, int heightPoints);

}  // namespace nvapp
