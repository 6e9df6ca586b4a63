// Draws the README's pictures of the seal: page one of a sample policy with its seal where the
// office puts it by default, and the box the register menu's check shows for each verdict, in
// Uzbek, saved as PNG:
//   build/make_seal_pictures docs/seal-page.png docs/seal-verdicts.png
#include "layout/page_one.h"
#include "printing/page_image.h"
#include "register/policy_record.h"
#include "seal/seal_check.h"
#include "seal/seal_placement.h"
#include "sealing/policy_check.h"
#include "support/sample_policy.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>

using namespace std::chrono;

namespace {

QImage SealedPage(const std::string& seal, const TPolicyRecord& r) {
    TPageLayout layout = BuildPageOne({r.NotaryName, r.NotaryRequisites, r.SumDisplay,
                                       r.PremiumDisplay, u' ', r.StartDate, r.EndDate, r.IssueDate,
                                       r.InsurerNameLine, r.InsurerAddressLine});
    for (TPageItem& item : SealItems(seal, TSealPlacement{})) {
        layout.Items.push_back(std::move(item));
    }
    TPageImage page;
    page.FillWhite();
    DrawLayout(page, layout, Qt::black);
    // The A4 sheet's width, from the texts' first line to the seal's foot.
    const QImage shown = page.Region(QRect(0, 2200, 4960, 4700));
    QImage framed(shown.size() / 4 + QSize(2, 2), QImage::Format_RGB32);
    framed.fill(Qt::gray);
    QPainter(&framed).drawImage(
        1, 1, shown.scaled(shown.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return framed;
}

QImage Box(const QString& text) {
    QMessageBox box;
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.adjustSize();
    return box.grab().toImage();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 3) {
        qCritical("usage: make_seal_pictures PAGE.png VERDICTS.png");
        return 2;
    }
    const TSigningKey insurer, workstation;
    const TBytes certificate =
        Certify(insurer, ReadCertificateRequest(MakeCertificateRequest(workstation, "office-3")),
                2027y / January / 1, 2027y / December / 31);
    const TPolicyRecord record = SamplePolicy();
    const TSealFields fields = SealFieldsOf(record);
    const std::string seal = MakeSeal(fields, workstation, certificate);
    if (!SealedPage(seal, record).save(QString::fromLocal8Bit(argv[1]))) {
        return 1;
    }

    TPolicyRecord edited = record;
    edited.FormNumber = u"0012399";
    std::vector<QImage> boxes;
    for (const TSealVerdict verdict :
         {TSealVerdict::Genuine, TSealVerdict::Altered, TSealVerdict::Forged,
          TSealVerdict::UnknownIssuer, TSealVerdict::Revoked, TSealVerdict::NoSeal}) {
        TPolicyCheck check;
        check.Reading.Verdict = verdict;
        if (verdict != TSealVerdict::NoSeal) {
            check.Reading.Fields = fields;
        }
        if (verdict == TSealVerdict::Genuine) {
            check.Registered = record;
        } else if (verdict == TSealVerdict::Altered) {
            check.Registered = edited;
        }
        boxes.push_back(Box(PolicyCheckReport(check, TLanguage::Uzbek)));
    }
    int width = 0, height = 0;
    for (std::size_t i = 0; i < boxes.size(); i += 2) {
        width = std::max(width, boxes[i].width() + boxes[i + 1].width() + 30);
        height += std::max(boxes[i].height(), boxes[i + 1].height()) + 10;
    }
    QImage sheet(width, height + 10, QImage::Format_RGB32);
    sheet.fill(QColor(0xe8, 0xe8, 0xe8));
    QPainter painter(&sheet);
    int y = 10;
    for (std::size_t i = 0; i < boxes.size(); i += 2) {
        painter.drawImage(10, y, boxes[i]);
        painter.drawImage(20 + boxes[i].width(), y, boxes[i + 1]);
        y += std::max(boxes[i].height(), boxes[i + 1].height()) + 10;
    }
    painter.end();
    return sheet.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
