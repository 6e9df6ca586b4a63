// Draws the stored picture of the policy's second page (6500 x 7000 JPEG, JFIF) for the
// fictional insurer of this installation:
//   build/make_page_two assets/page2.jpg
// The program prints the date of issue over it at page pixels (3150, 6450), (3600, 6450) and
// (4000, 6450); the picture is drawn 15 pixels in, so its blanks sit 15 pixels up and left.
// Printed at 600 dpi an A4 sheet holds about 4800 of its 6500 columns: everything is drawn
// within those, and the rest of the picture stays white.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QStringList>

namespace {

constexpr int kWidth = 6500;
constexpr int kHeight = 7000;
// Subtracted from a page coordinate to get the picture's own: the year printed at page x 3150
// falls on picture x 3135.
constexpr int kOffset = 15;
constexpr int kSheetWidth = 4800; // what A4 holds at 600 dpi
constexpr int kLeft = 420;
// The text column runs from 420 to 4380, 3960 pixels wide, with equal margins on the sheet and not
// on the wider picture.
constexpr int kRight = kSheetWidth - 420;

QFont Face(const char* family, int pixels, bool bold = false) {
    QFont font(QString::fromLatin1(family));
    // Sizes are in pixels, not points, so the layout does not change with the resolution the image
    // reports.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// One entry is one paragraph, and adjacent literals join into one string: a comma left out between
// clauses would merge them. The numbers are part of the text, so a clause put in the middle means
// renumbering those after it.
const QStringList kClauses = {
    "1. Суғурта объекти — хусусий амалиёт билан шуғулланувчи нотариуснинг нотариал ҳаракатларни "
    "бажариш чоғида учинчи шахсларга етказилган зарар учун қонунчиликда белгиланган мулкий "
    "жавобгарлиги билан боғлиқ мулкий манфаатлари.",
    "2. Суғурта ҳодисаси — нотариуснинг қасддан бўлмаган хатоси туфайли учинчи шахсга зарар "
    "етказилганлиги суд қарори ёки Суғурталовчи тан олган талабнома билан тасдиқланиши.",
    "3. Суғурталовчининг жавобгарлиги полиснинг 1-бетида кўрсатилган суғурта суммаси доирасида "
    "чекланади. Ҳар бир суғурта ҳодисаси бўйича тўлов суғурта суммасидан ошмайди.",
    "4. Суғурта мукофоти полис берилган кундан бошлаб беш банк куни ичида бир йўла тўланади. "
    "Мукофот тўланмаган тақдирда полис кучга кирмайди.",
    "5. Суғурта қилдирувчи суғурта ҳодисаси ҳақида маълум бўлган кундан бошлаб уч иш куни ичида "
    "Суғурталовчини ёзма равишда хабардор қилиши шарт.",
    "6. Суғурталовчи зарар миқдорини аниқловчи ҳужжатларни олган кундан бошлаб ўн беш иш куни "
    "ичида суғурта товонини тўлайди ёки тўлашни асосли равишда рад этади.",
    "7. Қуйидагилар суғурта ҳодисаси ҳисобланмайди: қасддан қилинган ҳаракатлар, лицензия "
    "тўхтатилган даврда бажарилган ҳаракатлар, маънавий зарар ва бой берилган фойда.",
    "8. Полис муддатидан олдин бекор қилинганда мукофотнинг ўтмаган муддатга тўғри келадиган "
    "қисми, иш юритиш харажатлари чегирилиб, қайтарилади.",
    "9. Низолар музокаралар йўли билан, келишувга эришилмаганда эса Ўзбекистон Республикаси "
    "қонунчилигига мувофиқ суд тартибида ҳал этилади.",
    "10. Полис икки бетдан иборат бўлиб, 1-бет билан биргаликда ҳақиқийдир. Тузатиш киритилган "
    "ёки имзо ва муҳрсиз полис ҳақиқий эмас.",
    "11. Полисда назарда тутилмаган масалалар Суғурталовчининг нотариуслар жавобгарлигини "
    "суғурталаш қоидалари ва амалдаги қонунчилик билан тартибга солинади.",
};

// Word-wraps `text` into the column and returns the y below it.
int Paragraph(QPainter& painter, const QString& text, int y) {
    // The height is deliberately more than is left of the page. drawText clips to its rectangle,
    // and this one never cuts a clause short; the height really taken comes back in `used`.
    const QRect column(kLeft, y, kRight - kLeft, kHeight);
    QRect used;
    painter.drawText(column, Qt::TextWordWrap | Qt::AlignJustify, text, &used);
    return used.bottom() + 70;
}

// A horizontal blank to be filled in, with a caption under it.
void Blank(QPainter& painter, int x, int y, int width, const QString& caption) {
    // Drawn with the caller's pen, whose colour the caption shares.
    painter.drawLine(x, y, x + width, y);
    if (!caption.isEmpty()) {
        painter.setFont(Face("Liberation Serif", 60));
        painter.drawText(QRect(x, y + 10, width, 80), Qt::AlignHCenter | Qt::AlignTop, caption);
        // Sets the font of the signature block, not whichever one was active before. A caller
        // using another font has to set it again after a captioned blank; without a caption the
        // font is untouched.
        painter.setFont(Face("Liberation Serif", 100));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // Text drawing needs the application object for its fonts, though no window opens.
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        qCritical("usage: make_page_two OUTPUT.jpg");
        return 2;
    }
    QImage page(kWidth, kHeight, QImage::Format_RGB888);
    // A new QImage holds undefined pixels, so the white has to be laid down before anything is
    // drawn.
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor ink(0x1A, 0x1A, 0x1A);
    const QColor accent(0x0B, 0x2E, 0x5E);

    painter.setPen(QPen(accent, 14));
    // The offset comes off the width and height so that the frame, once shifted by 15 in print,
    // ends at 4600 across and 6800 down, 200 short of the sheet's width and the picture's height.
    painter.drawRect(200, 200, kSheetWidth - 400 - kOffset, kHeight - 400 - kOffset);
    painter.setPen(QPen(accent, 4));
    painter.drawRect(240, 240, kSheetWidth - 480 - kOffset, kHeight - 480 - kOffset);

    painter.setPen(accent);
    painter.setFont(Face("Liberation Sans", 130, true));
    // Centred on the sheet's 4800 columns, around x 2400; centring on the full picture would put
    // the headings near 3250, well to the right in print.
    painter.drawText(QRect(0, 420, kSheetWidth, 200), Qt::AlignHCenter,
                     QStringLiteral("\"НАМУНА СУҒУРТА\" АКЦИЯДОРЛИК ЖАМИЯТИ"));
    painter.setFont(Face("Liberation Sans", 105, true));
    painter.drawText(QRect(0, 660, kSheetWidth, 180), Qt::AlignHCenter,
                     QStringLiteral("НОТАРИУС ЖАВОБГАРЛИГИНИ СУҒУРТАЛАШ ПОЛИСИ"));
    painter.setFont(Face("Liberation Sans", 90));
    painter.drawText(QRect(0, 860, kSheetWidth, 150), Qt::AlignHCenter,
                     QStringLiteral("2-бет. Суғурта шартлари"));

    painter.setPen(ink);
    painter.setFont(Face("Liberation Serif", 82));
    int y = 1120;
    for (const QString& clause : kClauses) {
        // Each clause starts where the last one ended, so a longer text pushes down all that
        // follow. The signature block does not move with them: the last clause has to end above y
        // 5250.
        y = Paragraph(painter, clause, y);
    }

    painter.setFont(Face("Liberation Sans", 100, true));
    // With a point instead of a rectangle, drawText takes y as the baseline, so the letters stand
    // above 5250.
    painter.drawText(kLeft, 5250, QStringLiteral("Суғурталовчи:"));
    painter.drawText(2600, 5250, QStringLiteral("Суғурта қилдирувчи:"));
    painter.setFont(Face("Liberation Serif", 100));
    painter.setPen(QPen(ink, 5));
    // Two pairs of signature and name, the left from 420 to 2400 and the right from 2600 to 4400.
    // Captions reach down to 5740.
    Blank(painter, kLeft, 5650, 1100, QStringLiteral("(имзо)"));
    Blank(painter, 1600, 5650, 800, QStringLiteral("(Ф.И.Ш.)"));
    Blank(painter, 2600, 5650, 1000, QStringLiteral("(имзо)"));
    Blank(painter, 3700, 5650, 700, QStringLiteral("(Ф.И.Ш.)"));

    // The stamp's place.
    painter.setPen(QPen(QColor(0x8A, 0x8A, 0x8A), 6, Qt::DashLine));
    // A circle from 700 to 1500 across and 5750 to 6550 down, which starts just under the
    // captions. No brush is set, so only the dashed outline is drawn.
    painter.drawEllipse(QPoint(1100, 6150), 400, 400);
    painter.setFont(Face("Liberation Sans", 110, true));
    // The rectangle shares the circle's centre (1100, 6150), so moving one means moving the other.
    painter.drawText(QRect(680, 6070, 840, 160), Qt::AlignCenter, QStringLiteral("М.Ў."));

    // The date of issue: year, day and month are printed into these blanks.
    painter.setPen(ink);
    painter.setFont(Face("Liberation Serif", 100));
    // 6530 in the picture, 95 below the row where the date is printed. The fixed words and the
    // underlines both hang on it, so the row moves as one.
    const int baseline = 6450 - kOffset + 95;
    painter.drawText(2150 - kOffset, baseline, QStringLiteral("Берилган сана:"));
    // The century is already in the picture, and the year's blank follows it.
    painter.drawText(2990 - kOffset, baseline, QStringLiteral("20"));
    painter.drawText(3320 - kOffset, baseline, QStringLiteral("йил «"));
    painter.drawText(3780 - kOffset, baseline, QStringLiteral("»"));
    painter.setPen(QPen(ink, 4));
    // Each underline starts 10 pixels left of its printed value: the year's runs from 3125 to 3295
    // in the picture, with the value at 3135. The day's and month's follow the same rule from 3600
    // and 4000.
    painter.drawLine(3140 - kOffset, baseline + 20, 3310 - kOffset, baseline + 20);
    painter.drawLine(3590 - kOffset, baseline + 20, 3770 - kOffset, baseline + 20);
    painter.drawLine(3990 - kOffset, baseline + 20, 4450 - kOffset, baseline + 20);

    painter.setFont(Face("Liberation Sans", 70));
    painter.setPen(QColor(0x55, 0x55, 0x55));
    // The box ends at 6730, just above the inner frame's lower edge at 6745.
    painter.drawText(
        QRect(0, 6630, kSheetWidth, 100), Qt::AlignHCenter,
        QStringLiteral("100000, Тошкент ш., Намуна кўчаси, 1-уй. Тел.: +998 00 000-00-00"));
    painter.end();

    // The format is named outright, so the output is JPEG whatever extension the argument has.
    QImageWriter writer(QString::fromLocal8Bit(argv[1]), "jpeg");
    writer.setQuality(80);
    // Spends more time on compression for a smaller file; the picture itself is the same.
    writer.setOptimizedWrite(true);
    return writer.write(page) ? 0 : 1;
}
