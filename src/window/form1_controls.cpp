// The window's controls: their parents, places, sizes, static properties and tab order.

#include "form1.h"

#include "installation.h"
#include "platform/auto_label.h"
#include "platform/date_picker.h"
#include "platform/labeled_edit.h"
#include "platform/link_label.h"
#include "platform/picture_control.h"
#include "platform/qt_conversions.h"
#include "texts/language_texts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace {

// CreateControls fixes the client area at this size and places the controls by absolute pixels, so
// changing these two numbers moves and stretches nothing; the places below have to be changed with
// them.
constexpr int kClientWidth = 689;
constexpr int kClientHeight = 370;
// The edits, lists and pickers are 21 pixels high, as the design has them at 96 DPI.
constexpr int kFieldHeight = 21;
// Given in pixels, not points, so that the text keeps its proportion to the pixel places whatever
// DPI the screen reports.
constexpr int kFontPixels = 11;

// Hands back the same pointer with its own type, so a control can be made, named and stored in one
// expression. It serves menus and actions as well as widgets, and it takes no ownership: the
// parent given at construction keeps that.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Sets only the place. Size and caption are left to the caller, and a label without a caption
// shows nothing.
QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y) {
    auto* label = Named(new QLabel(parent), name);
    label->move(x, y);
    return label;
}

// The list comes back empty and takes no typed text, so its entries have to be added before there
// is anything to choose.
QComboBox* MakeList(QWidget* parent, const char* name, int x, int y, int width) {
    auto* list = Named(new QComboBox(parent), name);
    list->setEditable(false);
    list->setGeometry(x, y, width, kFieldHeight);
    return list;
}

TDatePicker* MakeDatePicker(QWidget* parent, const char* name, int x, int y) {
    auto* picker = Named(new TDatePicker(parent), name);
    picker->setGeometry(x, y, 120, kFieldHeight);
    return picker;
}

TLabeledEdit* MakeLabeledEdit(QWidget* parent, const char* name, int x, int y, int width) {
    auto* edit = Named(new TLabeledEdit(parent), name);
    edit->setGeometry(x, y, width, kFieldHeight);
    return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* name, int x, int y) {
    auto* button = Named(new QPushButton(parent), name);
    button->setGeometry(x, y, 100, 25);
    return button;
}

// Blue on silver, in the window font.
template <typename Label>
Label* MakeBrandingLabel(QWidget* parent, const char* name, int y, std::u16string_view caption) {
    // A template, so that plain labels and link labels get the same look from one place.
    auto* label = Named(new Label(parent), name);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    label->setPalette(palette);
    // A label does not paint its own background unless told to; without this the silver set above
    // would not show.
    label->setAutoFillBackground(true);
    label->move(498, y);
    SetLabelCaption(*label, ToQString(caption));
    return label;
}

// With x at 3 and a width of 683 a group ends at 686, which leaves the same 3 pixels free on both
// sides of the 689 pixel client area.
QGroupBox* MakeGroup(QWidget* parent, const char* name, int y, int height) {
    auto* group = Named(new QGroupBox(parent), name);
    group->setGeometry(3, y, 683, height);
    return group;
}

} // namespace

void TForm1::CreateControls() {
    setWindowTitle(ToQString(kFixedTexts.WindowCaption));
    // Liberation Sans (Arial's metrics) keeps the captions within their places where Tahoma is
    // not installed; the desktop's default sans face runs wider.
    QFont windowFont;
    windowFont.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")});
    windowFont.setPixelSize(kFontPixels);
    setFont(windowFont);
    // The window is painted in the button face colour.
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);

    MainMenu1 = Named(menuBar(), "MainMenu1");
    N1 = Named(MainMenu1->addAction(ToQString(kFixedTexts.ExitMenuItem)), "N1");
    PrinterMenu = Named(MainMenu1->addMenu(QString()), "PrinterMenu");
    AlignmentItem = Named(PrinterMenu->addAction(QString()), "AlignmentItem");
    CalibrationSheetItem = Named(PrinterMenu->addAction(QString()), "CalibrationSheetItem");
    PreviewPageOneItem = Named(PrinterMenu->addAction(QString()), "PreviewPageOneItem");
    PreviewPageTwoItem = Named(PrinterMenu->addAction(QString()), "PreviewPageTwoItem");
    FormPictureItem = Named(PrinterMenu->addAction(QString()), "FormPictureItem");
    ScanAlignmentItem = Named(PrinterMenu->addAction(QString()), "ScanAlignmentItem");
    RegisterMenu = Named(MainMenu1->addMenu(QString()), "RegisterMenu");
    RegisterItem = Named(RegisterMenu->addAction(QString()), "RegisterItem");
    RenewalsItem = Named(RegisterMenu->addAction(QString()), "RenewalsItem");
    MonthlyReportItem = Named(RegisterMenu->addAction(QString()), "MonthlyReportItem");
    BackupItem = Named(RegisterMenu->addAction(QString()), "BackupItem");
    CheckPolicyItem = Named(RegisterMenu->addAction(QString()), "CheckPolicyItem");
    FormStockMenu = Named(MainMenu1->addMenu(QString()), "FormStockMenu");
    ReceiveFormsItem = Named(FormStockMenu->addAction(QString()), "ReceiveFormsItem");
    WriteOffItem = Named(FormStockMenu->addAction(QString()), "WriteOffItem");
    StockReportItem = Named(FormStockMenu->addAction(QString()), "StockReportItem");
    // In the menu bar's corner: the window keeps its size and every control its place.
    auto* corner = new QWidget(MainMenu1);
    auto* cornerRow = new QHBoxLayout(corner);
    cornerRow->setContentsMargins(0, 0, 6, 0);
    cornerRow->setSpacing(12);
    RenewalsDue = Named(new QLabel(corner), "RenewalsDue");
    RegisterBacklog = Named(new QLabel(corner), "RegisterBacklog");
    cornerRow->addWidget(RenewalsDue);
    cornerRow->addWidget(RegisterBacklog);
    MainMenu1->setCornerWidget(corner, Qt::TopRightCorner);

    auto* client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    Panel1 = Named(new QWidget(client), "Panel1");
    Panel1->setGeometry(0, 0, 689, 377);
    Panel1->setAutoFillBackground(true);

    GroupBox1 = MakeGroup(Panel1, "GroupBox1", 2, 159);
    ComboBox2 = MakeList(GroupBox1, "ComboBox2", 339, 23, 145);
    Label19 = MakeLabel(GroupBox1, "Label19", 339, 9);
    SetControlCaption(*Label19, *ComboBox2, ToQString(kFixedTexts.LanguageCaption));
    LabeledEdit9 = MakeLabeledEdit(GroupBox1, "LabeledEdit9", 6, 23, 142);
    LabeledEdit9->setMaxLength(9);
    DateTimePicker1 = MakeDatePicker(GroupBox1, "DateTimePicker1", 7, 87);
    ComboBox3 = MakeList(GroupBox1, "ComboBox3", 138, 87, 82);
    DateTimePicker2 = MakeDatePicker(GroupBox1, "DateTimePicker2", 231, 87);
    DateTimePicker2->setEnabled(false);
    DateTimePicker3 = MakeDatePicker(GroupBox1, "DateTimePicker3", 7, 127);
    LabeledEdit2 = MakeLabeledEdit(GroupBox1, "LabeledEdit2", 138, 127, 57);
    LabeledEdit2->setMaxLength(4);
    LabeledEdit2->setText(QStringLiteral("1"));
    LabeledEdit2->SetLabelText(ToQString(kFixedTexts.TariffCaption));
    Label5 = MakeLabel(GroupBox1, "Label5", 7, 51);
    Label6 = MakeLabel(GroupBox1, "Label6", 7, 68);
    Label20 = MakeLabel(GroupBox1, "Label20", 138, 68);
    Label7 = MakeLabel(GroupBox1, "Label7", 231, 68);
    Label8 = MakeLabel(GroupBox1, "Label8", 7, 111);
    Image2 = Named(new TPictureControl(GroupBox1, QStringLiteral(":/assets/page2.jpg")), "Image2");
    Image2->setGeometry(379, 67, 105, 79);
    Image2->hide();
    Image1 = Named(new QLabel(GroupBox1), "Image1");
    Image1->setGeometry(498, 3, 182, 53);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap(QStringLiteral(":/assets/logo.png"))
                          .scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Label1 = MakeBrandingLabel<TLinkLabel>(GroupBox1, "Label1", 59, installation::DeveloperCaption);
    Label2 = MakeBrandingLabel<QLabel>(GroupBox1, "Label2", 72, installation::TelephoneCaption);
    Label3 = MakeBrandingLabel<QLabel>(GroupBox1, "Label3", 85, installation::EmailCaption);
    Label4 = MakeBrandingLabel<TLinkLabel>(GroupBox1, "Label4", 98, installation::WebSiteCaption);
    Label9 = MakeBrandingLabel<TLinkLabel>(GroupBox1, "Label9", 111, installation::ChannelCaption);
    Label10 = MakeBrandingLabel<TLinkLabel>(GroupBox1, "Label10", 125, installation::BotCaption);
    Label11 =
        MakeBrandingLabel<TLinkLabel>(GroupBox1, "Label11", 139, installation::DialogueBotCaption);

    GroupBox3 = MakeGroup(Panel1, "GroupBox3", 161, 105);
    GroupBox3->setTitle(ToQString(kFixedTexts.NotaryGroupCaption));
    LabeledEdit4 = MakeLabeledEdit(GroupBox3, "LabeledEdit4", 7, 32, 396);
    LabeledEdit5 = MakeLabeledEdit(GroupBox3, "LabeledEdit5", 7, 69, 396);
    ComboBox1 = MakeList(GroupBox3, "ComboBox1", 427, 32, 145);
    Label18 = MakeLabel(GroupBox3, "Label18", 427, 16);

    GroupBox4 = MakeGroup(Panel1, "GroupBox4", 272, 95);
    Label12 = MakeLabel(GroupBox4, "Label12", 7, 11);
    Label13 = MakeLabel(GroupBox4, "Label13", 128, 11);
    Label14 = MakeLabel(GroupBox4, "Label14", 7, 36);
    Label15 = MakeLabel(GroupBox4, "Label15", 128, 36);
    Label16 = MakeLabel(GroupBox4, "Label16", 272, 16);
    Label17 = MakeLabel(GroupBox4, "Label17", 272, 32);
    Button3 = MakeButton(GroupBox4, "Button3", 6, 62);
    Button1 = MakeButton(GroupBox4, "Button1", 111, 62);
    Button2 = MakeButton(GroupBox4, "Button2", 217, 62);

    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    MakePrintDialog();
}

// Qt's print dialog takes its texts from the translation in use when it is made, so a new language
// needs a new dialog. It is made on the same printer, which keeps the operator's settings, and
// offers what the last one offered.
void TForm1::MakePrintDialog() {
    // No page range and no selection at first. Printing to a PDF file stays on offer: on a
    // desktop without printer queues it is the only destination.
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile;
    // These stay unused on the first call, since no page range is among the options then.
    int minPage = 0;
    int maxPage = 0;
    if (PrintDialog1 != nullptr) {
        options = PrintDialog1->options();
        minPage = PrintDialog1->minPage();
        maxPage = PrintDialog1->maxPage();
        // What the old dialog offered has been read by now. Pointers to it held elsewhere are
        // invalid from here on, so this must not run while the dialog is open.
        delete PrintDialog1;
    }
    // A new dialog puts a printer that prints to a file on the first queue: the operator's choice
    // of destination goes back after it.
    const QPrinter::OutputFormat format = printer_->outputFormat();
    // Taken as copies before the new dialog is made, since making it can change the printer.
    const QString printerName = printer_->printerName();
    const QString fileName = printer_->outputFileName();
    PrintDialog1 = Named(new QPrintDialog(printer_.get(), this), "PrintDialog1");
    if (format == QPrinter::PdfFormat) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(fileName);
    } else if (!printerName.isEmpty()) {
        // Reached only for a real queue. With neither PDF output nor a printer name there is no
        // choice to restore, and the printer stays as the new dialog left it.
        printer_->setPrinterName(printerName);
    }
    PrintDialog1->setOptions(options);
    // Setting a page range puts the range on offer too.
    if (options.testFlag(QAbstractPrintDialog::PrintPageRange)) {
        PrintDialog1->setMinMax(minPage, maxPage);
    }
}

// Needs the controls to exist, so it has to come after CreateControls. Each call puts one control
// directly after the one before it, so the pairs must be linked from first to last: 13 controls
// give 12 links, beginning with ComboBox2 to LabeledEdit9.
void TForm1::SetTabOrder() {
    QWidget* const order[] = {ComboBox2,       LabeledEdit9,    DateTimePicker1, ComboBox3,
                              DateTimePicker2, DateTimePicker3, LabeledEdit2,    LabeledEdit4,
                              LabeledEdit5,    ComboBox1,       Button1,         Button2,
                              Button3};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}
