#pragma once

#include <QSqlDatabase>
#include <QString>

// A connection of Qt SQL of the object's own, under a name no other has; closed and removed with
// the object, whether or not it was ever opened.
class TSqlConnection {
  public:
    explicit TSqlConnection(const QString& driver);
    ~TSqlConnection();
    TSqlConnection(const TSqlConnection&) = delete;
    TSqlConnection& operator=(const TSqlConnection&) = delete;

    QSqlDatabase Database() const { return QSqlDatabase::database(name_, false); }

  private:
    QString name_;
};
