#include "load_figures.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

std::int64_t MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void WriteFigures(const QString& path, const TWorkstationFigures& figures) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    QTextStream out(&file);
    out << figures.TakenMeanwhile << ' ' << figures.ClaimsUnanswered << ' '
        << (figures.Complete ? 1 : 0) << '\n';
    for (const TIssuedPolicy& policy : figures.Policies) {
        out << QString::fromStdString(policy.Uid) << ' ' << policy.FormNumber << ' '
            << policy.PrintedNs << ' ' << policy.DeliveredNs << '\n';
    }
    out.flush();
    if (!file.commit()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

TWorkstationFigures ReadFigures(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("no figures in " + path.toStdString());
    }
    QTextStream in(&file);
    TWorkstationFigures figures;
    int complete = 0;
    in >> figures.TakenMeanwhile >> figures.ClaimsUnanswered >> complete;
    figures.Complete = complete == 1;
    for (;;) {
        QString uid;
        TIssuedPolicy policy;
        in >> uid >> policy.FormNumber >> policy.PrintedNs >> policy.DeliveredNs;
        if (in.status() != QTextStream::Ok || uid.isEmpty()) {
            break;
        }
        policy.Uid = uid.toStdString();
        figures.Policies.push_back(std::move(policy));
    }
    return figures;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto rank =
        static_cast<std::size_t>(std::ceil(p / 100 * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}
