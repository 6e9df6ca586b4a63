#include "register_export.h"

#include "platform/private_files.h"
#include "platform/qt_conversions.h"
#include "register/register_csv.h"
#include "register_store/connection/register_store.h"
#include "text_page_reader.h"
#include "texts/messages.h"

#include <QSaveFile>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// Rows read at once: enough that a statement's own cost is nothing beside its rows.
constexpr std::size_t kExportPage = 5000;
// Pages read and not yet written: the reading runs ahead of the writing by this much at most,
// so that memory stays that of a few pages.
constexpr std::size_t kPagesAhead = 2;

using TPage = TTextRows;

// Pages passed from the thread that reads them to the one that writes them, and back once
// written to be filled again: the export allocates a few pages' room, whatever its size.
class TPageHandover {
  public:
    // Waits while the writer is behind; false once it has stopped.
    bool Give(TPage page) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopped_ || pages_.size() < kPagesAhead; });
        if (stopped_) {
            return false;
        }
        pages_.push_back(std::move(page));
        changed_.notify_all();
        return true;
    }

    // A page to fill: one written already, or a new one.
    TPage Blank() {
        const std::lock_guard lock(mutex_);
        if (spent_.empty()) {
            return TPage(TTextPageReader::kColumns);
        }
        TPage page = std::move(spent_.front());
        spent_.pop_front();
        return page;
    }

    // A page written, to be filled again.
    void Spent(TPage page) {
        const std::lock_guard lock(mutex_);
        spent_.push_back(std::move(page));
    }

    // The next page; nothing once the reader has finished and every page is taken, or the
    // handover is stopped.
    std::optional<TPage> Take() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopped_ || finished_ || !pages_.empty(); });
        if (stopped_ || pages_.empty()) {
            return std::nullopt;
        }
        TPage page = std::move(pages_.front());
        pages_.pop_front();
        changed_.notify_all();
        return page;
    }

    // No more pages come; those given are still taken.
    void Finish() {
        const std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }

    // Neither side goes on: the other failed or was cancelled.
    void Stop() {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<TPage> pages_, spent_;
    bool finished_ = false, stopped_ = false;
};

// The writing thread: a page's records are made and written while the next page is read. Whatever
// way the reading ends, the writer is stopped and waited for before the file goes.
class TPageWriter {
  public:
    TPageWriter(TPageHandover& handover, std::function<void(const TPage&)> write)
        : handover_(handover), thread_([this, write = std::move(write)] {
              try {
                  while (auto page = handover_.Take()) {
                      write(*page);
                      handover_.Spent(std::move(*page));
                  }
              } catch (...) {
                  failure_ = std::current_exception();
                  handover_.Stop();
              }
          }) {}
    ~TPageWriter() {
        if (thread_.joinable()) {
            handover_.Stop();
            thread_.join();
        }
    }
    TPageWriter(const TPageWriter&) = delete;
    TPageWriter& operator=(const TPageWriter&) = delete;

    // Waits for every page given to be written; throws what stopped the writer.
    void Finished() {
        handover_.Finish();
        thread_.join();
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

  private:
    TPageHandover& handover_;
    std::exception_ptr failure_;
    std::thread thread_;
};

} // namespace

bool ExportRegister(TRegisterStore& store, const TRegisterQuery& query, const QString& path,
                    TLanguage language, const TUtcOffsetAt& localOffset,
                    std::atomic<std::size_t>& written, const std::atomic<bool>& cancelled) {
    QSaveFile file(path);
    OpenPrivately(file);
    const auto write = [&file, &path](const std::string& bytes) {
        if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
            throw std::runtime_error(
                ToQString(messages::ErrorWritingFile).arg(path, file.errorString()).toStdString());
        }
    };
    write(std::string(kCsvStart) + CsvRow(RegisterHeading(language)));
    {
        TPageHandover handover;
        // The file is the writer's until it has finished.
        TPageWriter writer(handover, [&, rows = std::string(),
                                      record = TPolicyRecord()](const TPage& page) mutable {
            rows.clear();
            for (std::size_t row = 0; row < page.Size(); ++row) {
                RecordFrom(page, row, record);
                AppendRegisterCsvRow(rows, record, language, localOffset);
            }
            write(rows);
            written += page.Size();
        });
        // The store's connection serves only this thread: the pages are read here. A page the
        // server is held up on (a table another connection has locked) is cancelled once the
        // export is stopped.
        TTextPageReader reader(store, &cancelled);
        std::optional<TPageKey> after;
        try {
            do {
                if (cancelled) {
                    break;
                }
                TPage page = handover.Blank();
                after = reader.Read(query, after, kExportPage, page);
                if (!handover.Give(std::move(page))) {
                    break;
                }
            } while (after);
        } catch (const TReadStopped&) {
        }
        if (cancelled) {
            // The pages waiting are not written either.
            handover.Stop();
        }
        writer.Finished();
    }
    if (cancelled) {
        file.cancelWriting();
        return false;
    }
    CommitWhole(file);
    return true;
}
