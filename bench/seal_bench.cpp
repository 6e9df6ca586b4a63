// Times the policy's seal: what signing adds to page one (the seal made from the record, signed
// and drawn as the page's bars) against a bar of 5 ms, and checking a policy from a 12 MP phone
// photo of its page (the picture decoded, the seal found and its signatures checked) against a
// bar of one second.
//
//   build/seal_bench [rounds]

#include "median.h"
#include "platform/picture_file.h"
#include "register/policy_record.h"
#include "seal/qr_reading.h"
#include "seal/seal_check.h"
#include "seal/seal_placement.h"
#include "support/sample_policy.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTransform>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace std::chrono;

// A 4000 × 3000 photo of the A4 page, the page filling most of it, seen a little from the side.
QString PhotoOfThePage(const std::vector<TPageItem>& seal, const QString& folder) {
    QImage page(4960, 7016, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        for (const TPageItem& item : seal) {
            const auto& bar = std::get<TPageBar>(item.Content);
            painter.fillRect(item.X, item.Y, bar.Width, bar.Height, Qt::black);
        }
    }
    QImage photo(3000, 4000, QImage::Format_Grayscale8);
    photo.fill(Qt::darkGray);
    QPolygonF from, to;
    from << QPointF(0, 0) << QPointF(page.width(), 0) << QPointF(page.width(), page.height())
         << QPointF(0, page.height());
    to << QPointF(150, 120) << QPointF(2870, 200) << QPointF(2800, 3900) << QPointF(90, 3820);
    QTransform perspective;
    QTransform::quadToQuad(from, to, perspective);
    {
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(perspective);
        painter.drawImage(0, 0, page);
    }
    const QString file = folder + QStringLiteral("/photo.jpg");
    photo.save(file, "JPEG", 85);
    return file;
}

} // namespace

int main(int argc, char* argv[]) {
    const QGuiApplication application(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 9;
    const TSigningKey insurer, workstation;
    const TBytes certificate =
        Certify(insurer, ReadCertificateRequest(MakeCertificateRequest(workstation, "office-3")),
                2027y / January / 1, 2027y / December / 31);
    const TPolicyRecord record = SamplePolicy();
    const TSealPlacement placement;

    std::vector<TPageItem> items;
    const double signing = TimeMedian(rounds * 20, [&] {
        items = SealItems(MakeSeal(SealFieldsOf(record), workstation, certificate), placement);
    });

    const QTemporaryDir folder;
    const QString photo = PhotoOfThePage(items, folder.path());
    TSealVerdict verdict = TSealVerdict::NoSeal;
    const double checking = TimeMedian(rounds, [&] {
        const TGreyPicture picture = ReadPictureFile(photo);
        for (const std::string& text :
             ReadQrTexts(picture.Pixels.data(), picture.Width, picture.Height, picture.Width)) {
            verdict = CheckSeal(text, insurer.Public(), {}).Verdict;
        }
    });

    const bool signingOk = signing < 0.005;
    const bool checkingOk = checking < 1.0 && verdict == TSealVerdict::Genuine;
    std::printf("seal on page one: %.2f ms (bar 5 ms) %s\n", signing * 1000,
                signingOk ? "ok" : "TOO SLOW");
    std::printf("policy checked from a 12 MP photo: %.2f s (bar 1 s)%s %s\n", checking,
                verdict == TSealVerdict::Genuine ? "" : ", NOT FOUND GENUINE",
                checkingOk ? "ok" : "FAILED");
    return signingOk && checkingOk ? 0 : 1;
}
