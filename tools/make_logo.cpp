// Draws the insurer's logo (499 x 146 PNG) for the fictional insurer of this installation, and the
// program's square icon at one size (the logo's shield alone):
//   build/make_logo assets/logo.png
//   build/make_logo --icon 48 assets/icons/hicolor/48x48/apps/com.example.NotaryPolis.png
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A shield with a quill, cover for those who sign, in the logo's coordinates: the shield spans
// (20, 18) to (110, 130). `outline` is the gold border's width.
void DrawShield(QPainter& painter, double outline) {
    QPainterPath shield;
    shield.moveTo(20, 18);
    shield.lineTo(110, 18);
    shield.lineTo(110, 70);
    shield.cubicTo(110, 105, 80, 122, 65, 130);
    shield.cubicTo(50, 122, 20, 105, 20, 70);
    shield.closeSubpath();
    QLinearGradient fill(20, 18, 110, 130);
    fill.setColorAt(0, QColor(0x1F, 0x5F, 0xA8));
    fill.setColorAt(1, QColor(0x0B, 0x2E, 0x5E));
    painter.setPen(QPen(QColor(0xC8, 0x9B, 0x2C), outline));
    painter.setBrush(fill);
    painter.drawPath(shield);

    QPainterPath quill;
    quill.moveTo(48, 110);
    quill.cubicTo(58, 80, 75, 50, 92, 34);
    quill.cubicTo(88, 60, 72, 85, 52, 104);
    quill.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF2, 0xE6, 0xC4));
    painter.drawPath(quill);
}

// The shield filling a transparent square; small sizes get a border thick enough to show.
int DrawIcon(int size, const QString& output) {
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = (size - 2.0) / 116; // the shield with its border, a pixel each side
    painter.translate(size / 2.0, size / 2.0);
    painter.scale(scale, scale);
    painter.translate(-65, -74);
    DrawShield(painter, std::max(4.0, 1.5 / scale));
    painter.end();
    return icon.save(output, "PNG") ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--icon") == 0) {
        return DrawIcon(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc != 2) {
        qCritical("usage: make_logo OUTPUT.png | make_logo --icon SIZE OUTPUT.png");
        return 2;
    }
    QImage logo(499, 146, QImage::Format_ARGB32);
    logo.fill(Qt::white);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);

    DrawShield(painter, 4);

    // The name, the line of business and the motto, each a line to the right of the shield.
    const struct {
        int Top, Height, Pixels;
        bool Bold;
        QColor Colour;
        QString Text;
    } lines[] = {
        {18, 56, 44, true, QColor(0x0B, 0x2E, 0x5E), QStringLiteral("НАМУНА")},
        {72, 36, 30, false, QColor(0xC8, 0x9B, 0x2C), QStringLiteral("СУҒУРТА")},
        {108, 24, 15, false, QColor(0x55, 0x55, 0x55),
         QStringLiteral("нотариус жавобгарлигини суғурталаш")},
    };
    for (const auto& line : lines) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(line.Pixels);
        font.setBold(line.Bold);
        painter.setFont(font);
        painter.setPen(line.Colour);
        painter.drawText(QRect(132, line.Top, 367, line.Height), Qt::AlignLeft | Qt::AlignVCenter,
                         line.Text);
    }
    painter.end();
    return logo.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
