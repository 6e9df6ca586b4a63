#include "register_export.h"

#include "platform/qt_conversions.h"
#include "register/register_csv.h"
#include "register_store.h"
#include "texts/messages.h"

#include <QSaveFile>

#include <stdexcept>

namespace {

// Rows read at once: enough that a statement's own cost is nothing beside its rows.
constexpr std::size_t kExportPage = 5000;

} // namespace

bool ExportRegister(TRegisterStore& store, const TRegisterQuery& query, const QString& path,
                    TLanguage language, const TUtcOffsetAt& localOffset,
                    std::atomic<std::size_t>& written, const std::atomic<bool>& cancelled) {
    // Written beside the file and put in its place only when whole: a failure part-way leaves
    // the previous export as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error(
            ToQString(messages::CannotCreateFile).arg(path, file.errorString()).toStdString());
    }
    const auto write = [&file, &path](const std::string& bytes) {
        if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
            throw std::runtime_error(
                ToQString(messages::ErrorWritingFile).arg(path, file.errorString()).toStdString());
        }
    };
    write(std::string(kCsvStart) + CsvRow(RegisterHeading(language)));
    std::optional<TPageKey> after;
    do {
        if (cancelled) {
            file.cancelWriting();
            return false;
        }
        const TRegisterPage page = store.Page(query, after, kExportPage);
        std::string rows;
        for (const TPolicyRecord& record : page.Records) {
            rows += CsvRow(RegisterRow(record, language, localOffset));
        }
        write(rows);
        written += page.Records.size();
        after = page.Next;
    } while (after);
    if (!file.commit()) {
        throw std::runtime_error(
            ToQString(messages::ErrorWritingFile).arg(path, file.errorString()).toStdString());
    }
    return true;
}
