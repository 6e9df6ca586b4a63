#pragma once

#include "alignment/printer_alignment.h"
#include "alignment_measure/form_origin.h"
#include "layout/page_layout.h"
#include "seal/seal_placement.h"

#include <QDialog>
#include <QImage>
#include <QPageLayout>
#include <QPointF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialogButtonBox;
class QKeyEvent;
class QPainter;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class TPageImage;

// A page as the chosen printer would print it, drawn by the print's own code with the printer's
// alignment: on the outline of the A4 sheet and of the printer's printable area on it, each text
// that runs past the printable area framed in red. Nothing is written to disk; accepting the
// dialog asks for the page to be printed the usual way. A printer without A4 is an error.
// Given the office's form picture, the sheet shows the form under the page; the arrow keys then
// (or the mouse, dragging the page) move the page over it in 0.1 mm steps, and SaveFormOrigin keeps
// where its corner lies on the form as the form origin.
class TPagePreview : public QDialog {
  public:
    TPagePreview(QWidget* parent, const QString& title, const QString& printCaption,
                 const QString& closeCaption, const QPrinter& printer, const TPageLayout& layout,
                 const TPrinterAlignment& alignment, const QImage& formPicture = QImage(),
                 const QString& saveFormOriginCaption = QString());
    ~TPagePreview() override;

    QPrintPreviewWidget* View;
    QPushButton* Print;
    QPushButton* Close;
    // Shown only over a form picture.
    QPushButton* SaveFormOrigin = nullptr;
    // Called with the form origin when SaveFormOrigin is pressed.
    std::function<void(const TFormOrigin&)> OnSaveFormOrigin;

    // Over a form picture, the seal at its place on page one: Ctrl and an arrow key move it a
    // millimetre, and SaveSealPlace keeps where it is.
    void ShowSeal(const TSealPlacement& placement, const QString& saveCaption);
    QPushButton* SaveSealPlace = nullptr;
    std::function<void(const TSealPlacement&)> OnSaveSealPlace;
    const std::optional<TSealPlacement>& Seal() const { return seal_; }

    // The sheet as the preview shows it, at `dpi`, its corner the image's.
    QImage SheetImage(int dpi) const;
    // Where the page's corner lies on the sheet (and on the form under it), in mm.
    TFormOrigin PageCorner() const;

    // The layout's texts that run past the printable area.
    const std::vector<std::size_t>& PastEdge() const { return pastEdge_; }
    // The sheet and margins the page is shown on.
    QPageLayout PageLayout() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The page dragged over the form picture with the mouse, in the view's own pixels.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Paint(QPrinter* printer);
    // In device pixels from the printable area's corner.
    void PaintSheet(QPainter& painter, int dpi, const QRect& sheet, const QRect& printable) const;
    TPageTransform MovedTransform() const;

    std::unique_ptr<QPrinter> printer_;
    TPageLayout layout_;
    std::unique_ptr<TPageImage> image_;
    TPageTransform transform_;
    std::vector<std::size_t> pastEdge_;
    QImage formPicture_;
    std::optional<TSealPlacement> seal_;
    // A seal of a policy's length, drawn where the seal goes.
    std::vector<TPageItem> sealSample_;
    QDialogButtonBox* buttons_ = nullptr;
    // How far the arrow keys and the mouse moved the page, in mm.
    QPointF moved_;
    // Where a drag began, in the view's pixels, and the page's move then.
    std::optional<QPointF> dragFrom_;
    QPointF movedAtDragStart_;
};
