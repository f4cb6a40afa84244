// Draws the help pages resources/help01.jpg, help02.jpg, … from the application's own artwork
// (the home background, the word mark and the entry glyphs) and fixed Chinese texts. The pages
// are 640 x 960 pixels (320 x 480 points at zoom 2), JPEG quality 85; a rerun with the same
// fonts writes the same files.
//   build/app/nuvatgif-make_help_pages [FOLDER]     (default: the resources folder)

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "app/widgets/Art.h"
#include "app/widgets/Ui.h"
#include "engine/core/Resources.h"

namespace {

// Each page has exactly three body lines, drawn into three fixed slots of the card.
struct Page {
    nvart::Glyph glyph;
    QColor tint;
    const char* title;
    const char* lines[3];
};

// The order here sets each page's number, its file name and which dot is lit.
const Page kPages[] = {
    {nvart::Glyph::Camera, nvui::colors::kAccent, "拍摄GIF",
     {"连拍一组照片：18、21 或 24 张", "自动模式按总时长均匀拍摄，手动模式点一次拍一张", "也可以从相册选取最多 24 张"}},
    {nvart::Glyph::Library, nvui::colors::kTeal, "挑选与特效",
     {"至少保留两张照片", "选择特效、相框、速度和正放倒放", "完成后生成 GIF 并存入我的GIF"}},
    {nvart::Glyph::Magic, nvui::colors::kViolet, "魔法GIF",
     {"手持拍摄时尽量保持稳定", "涂抹想要动起来的区域", "其余画面保持静止"}},
    {nvart::Glyph::Apps, nvui::colors::kAccent2, "保存与分享",
     {"保存到相册或用邮件发送", "分享到微信、QQ 与微博", "在设置里管理社区帐号"}},
};

// Draws in 320 x 480 point coordinates scaled by z, giving a 640 x 960 image. number is the
// zero-based index of the lit dot.
QImage drawPage(const Page& page, int number, int count) {
    const double z = 2.0;
    QImage img(static_cast<int>(320 * z), static_cast<int>(480 * z), QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The scale is set before any drawing so every coordinate below is in points.
    p.scale(z, z);
    nvart::drawHomeBackground(p, QRectF(0, 0, 320, 480));
    nvart::drawWordMark(p, QRectF(0, 30, 320, 44));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    // The card spans x 24 to 296 and y 100 to 420; the glyph, title and lines all sit inside it.
    p.drawRoundedRect(QRectF(24, 100, 272, 320), 18, 18);
    nvart::drawGlyph(p, QRectF(120, 124, 80, 80), page.glyph, page.tint);
    QFont title(QStringLiteral("Noto Sans CJK SC"));
    title.setPixelSize(24);
    title.setBold(true);
    p.setFont(title);
    p.setPen(nvui::colors::kInk);
    p.drawText(QRectF(24, 214, 272, 36), Qt::AlignCenter, QString::fromUtf8(page.title));
    QFont body(QStringLiteral("Noto Sans CJK SC"));
    body.setPixelSize(14);
    p.setFont(body);
    // Each line gets a 40-point box at a 44-point pitch: tops at 262, 306 and 350.
    for (int i = 0; i < 3; ++i)
        p.drawText(QRectF(40, 262 + i * 44, 240, 40), Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(page.lines[i]));
    for (int i = 0; i < count; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(i == number ? page.tint : QColor(43, 45, 66, 60));
        // Dots are 18 points apart and centred on x = 160: with 4 pages they sit at 133, 151, 169
        // and 187.
        p.drawEllipse(QPointF(160 - (count - 1) * 9 + i * 18, 446), 4, 4);
    }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    // Setting the offscreen platform before QApplication exists lets the tool run without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString::fromStdString(nv::resourcesFolder().string());
    const int count = static_cast<int>(std::size(kPages));
    for (int i = 0; i < count; ++i) {
        // The page number is zero-padded to two digits, so page 1 becomes help01.jpg.
        const QString path = folder + QStringLiteral("/help%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0'));
        // The first page that fails to save ends the run with status 1; pages written before it
        // are kept.
        if (!drawPage(kPages[i], i, count).save(path, "JPG", 85)) {
            std::fprintf(stderr, "%s: cannot write\n", qPrintable(path));
            return 1;
        }
        std::printf("wrote %s\n", qPrintable(path));
    }
    return 0;
}
