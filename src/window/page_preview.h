#pragma once

#include "alignment/printer_alignment.h"
#include "layout/page_layout.h"

#include <QDialog>
#include <QPageLayout>

#include <memory>
#include <vector>

class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class TPageImage;

// A page as the chosen printer would print it, drawn by the print's own code with the printer's
// alignment: on the outline of the A4 sheet and of the printer's printable area on it, each text
// that runs past the printable area framed in red. Nothing is written to disk; accepting the
// dialog asks for the page to be printed the usual way. A printer without A4 is an error.
class TPagePreview : public QDialog {
  public:
    TPagePreview(QWidget* parent, const QString& title, const QString& printCaption,
                 const QString& closeCaption, const QPrinter& printer, const TPageLayout& layout,
                 const TPrinterAlignment& alignment);
    ~TPagePreview() override;

    QPrintPreviewWidget* View;
    QPushButton* Print;
    QPushButton* Close;

    // The layout's texts that run past the printable area.
    const std::vector<std::size_t>& PastEdge() const { return pastEdge_; }
    // The sheet and margins the page is shown on.
    QPageLayout PageLayout() const;

  private:
    void Paint(QPrinter* printer);

    std::unique_ptr<QPrinter> printer_;
    TPageLayout layout_;
    std::unique_ptr<TPageImage> image_;
    TPageTransform transform_;
    std::vector<std::size_t> pastEdge_;
};
