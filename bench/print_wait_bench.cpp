// How long printing page one waits on the office register: the same print timed with the
// register's server answering and with it frozen (SIGSTOP: its connections open and silent, as
// a hung host leaves them). The bar is the frozen print within 0.2 s of the answering one.
// Needs the tests' PostgreSQL cluster (NOTARY_TEST_PG_*: scripts/test_postgres.sh, as root) and
// the right to stop its processes; without them it says so and measures nothing.
//
//   build/print_wait_bench [rounds]

#include "median.h"
#include "platform/labeled_edit.h"
#include "platform/recording_desktop.h"
#include "support/postgres_faults.h"
#include "support/test_postgres.h"
#include "window/form1.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char* argv[]) {
    const std::optional<TRegisterConnection> server = PostgresConnection();
    const QByteArray data = qgetenv("NOTARY_TEST_PG_DATA");
    if (!server || data.isEmpty() || geteuid() != 0) {
        std::printf("print wait on a frozen register: skipped (needs the tests' PostgreSQL "
                    "cluster and root: run make bench as root)\n");
        return 0;
    }
    // Settings, journal and page files of the bench's own.
    const QTemporaryDir config, scratch;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QDir::setCurrent(scratch.path());
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    UsePostgresRegister(*server);
    TRecordingDesktop desktop;
    desktop.PdfOutput = scratch.filePath(QStringLiteral("printed.pdf"));
    auto form = std::make_unique<TForm1>(desktop);
    form->show();
    form->LabeledEdit4->SetText(QStringLiteral("Каримов А. Б., Х/Р 20208000, ИНН 123456789"));
    form->LabeledEdit5->SetText(QStringLiteral("МФО 00123, Тошкент ш."));
    form->ComboBox1->setCurrentIndex(0);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    const auto print = [&form] {
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    const auto caughtUp = [&form](int ms) {
        return QTest::qWaitFor([&form] { return form->RegisterBacklog->text().isEmpty(); }, ms);
    };
    print();
    bool delivered = caughtUp(10000);
    const double answering = TimeMedian(rounds, print);
    delivered = caughtUp(10000) && delivered;
    double frozen = 0;
    {
        const TFrozenServer server(QString::fromLocal8Bit(data));
        if (!server.Frozen()) {
            std::printf("print wait on a frozen register: the server could not be frozen\n");
            return 1;
        }
        frozen = TimeMedian(rounds, print);
    }
    // The policies printed meanwhile go in once the server answers again.
    delivered = caughtUp(60000) && delivered;
    const bool failed = !desktop.Errors.isEmpty() || !desktop.Messages.isEmpty();
    form.reset();

    std::printf("print page one into the office register, median of %d rounds\n", rounds);
    std::printf("  its server answering              %6.3f s\n", answering);
    std::printf("  its server frozen                 %6.3f s  (bar: +0.200 s) %s\n", frozen,
                frozen - answering < 0.2 ? "ok" : "OVER");
    std::printf("  every policy in the register after the server came back: %s\n",
                delivered ? "yes" : "NO");
    if (failed) {
        std::printf("  the window said: %s\n",
                    qPrintable((desktop.Errors + desktop.Messages).join(QStringLiteral(" | "))));
    }
    return frozen - answering < 0.2 && delivered && !failed ? 0 : 1;
}
