#pragma once

#include "alignment_measure/grey_picture.h"

#include <stdexcept>
#include <string>
#include <vector>

// Scanners through SANE: a session opens SANE for its lifetime.
class TSaneSession {
  public:
    TSaneSession();
    ~TSaneSession();
    TSaneSession(const TSaneSession&) = delete;
    TSaneSession& operator=(const TSaneSession&) = delete;

    // The scanners SANE can reach now, by the names SANE opens them by.
    std::vector<std::string> Scanners() const;

    // One page in greys at 300 dpi, the whole of the scanner's bed, its resolution with it.
    // Throws TScanError.
    TGreyPicture Scan(const std::string& scanner) const;
};

inline constexpr double kScanDpi = 300;

class TScanError : public std::runtime_error {
  public:
    enum class TKind { Busy, Gone, Failed };
    TScanError(TKind kind, const std::string& scanner, const std::string& status)
        : std::runtime_error(scanner + ": " + status), Kind(kind), Scanner(scanner),
          Status(status) {}
    TKind Kind;
    std::string Scanner, Status;
};
