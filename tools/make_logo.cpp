// Draws the insurer's logo (499 x 146 PNG) for the fictional insurer of this installation:
//   build/make_logo assets/logo.png
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        qCritical("usage: make_logo OUTPUT.png");
        return 2;
    }
    QImage logo(499, 146, QImage::Format_ARGB32);
    logo.fill(Qt::white);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);

    // A shield with a quill: cover for those who sign.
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
    painter.setPen(QPen(QColor(0xC8, 0x9B, 0x2C), 4));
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
