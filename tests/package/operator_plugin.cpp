// An operator for the installed program: a Qt plugin that the package test loads into it at start
// (QT_QPA_GENERIC_PLUGINS=notary_operator). Once the window shows, it types a notary, chooses a
// territory, calculates and prints page one, confirming the print dialog as it comes, then closes
// the program. Each box it meets is written to standard error and closed, so that a program that
// cannot print or record says why in the test's output.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

template <typename T> T* Find(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (T* found = window->findChild<T*>(QString::fromLatin1(name))) {
            return found;
        }
    }
    std::fprintf(stderr, "operator: no %s in the window\n", name);
    QApplication::exit(2);
    return nullptr;
}

// Whatever modal box is up: the print dialog is confirmed as it offers itself, any other box is
// told and closed.
void AnswerBoxes() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
        dialog->accept();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        std::fprintf(stderr, "operator: box \"%s\"\n", qPrintable(box->text()));
        box->accept();
    }
}

void PrintAPolicy(QObject* owner) {
    auto* name = Find<QLineEdit>("LabeledEdit4");
    auto* requisites = Find<QLineEdit>("LabeledEdit5");
    auto* territory = Find<QComboBox>("ComboBox1");
    auto* calculate = Find<QPushButton>("Button3");
    auto* pageOne = Find<QPushButton>("Button1");
    if (name == nullptr || requisites == nullptr || territory == nullptr || calculate == nullptr ||
        pageOne == nullptr) {
        return;
    }
    // Any box from here on is answered, a missing entries' message too.
    auto* boxes = new QTimer(owner);
    QObject::connect(boxes, &QTimer::timeout, AnswerBoxes);
    boxes->start(100);
    QTest::keyClicks(name, QStringLiteral("Package Test Notary"));
    QTest::keyClicks(requisites, QStringLiteral("MFO 00123"));
    territory->setFocus();
    QTest::keyClick(territory, Qt::Key_Down);
    QTest::mouseClick(calculate, Qt::LeftButton);
    if (!pageOne->isVisible()) {
        std::fprintf(stderr, "operator: no figures after calculating\n");
        QApplication::exit(3);
        return;
    }
    QTest::mouseClick(pageOne, Qt::LeftButton);
    boxes->stop();
    QApplication::exit(0);
}

class TOperatorPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "operator_plugin.json")

  public:
    // Called as the application starts, before the window exists: the work waits for the window.
    // The application owns what this returns and deletes it while the plugin is still loaded.
    QObject* create(const QString&, const QString&) override {
        auto* waiting = new QTimer;
        QObject::connect(waiting, &QTimer::timeout, waiting, [waiting] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->isVisible() && window->findChild<QPushButton*>("Button3") != nullptr) {
                    waiting->stop();
                    PrintAPolicy(waiting);
                    return;
                }
            }
        });
        waiting->start(100);
        return waiting;
    }
};

} // namespace

#include "operator_plugin.moc"
