#include "office_register.h"

#include "form_stock/form_batch.h"
#include "form_stock/form_number.h"
#include "register_store/connection/register_store.h"
#include "register_store/stock/form_stock_store.h"
#include "sql_session.h"

#include <QCoreApplication>

#include <chrono>
#include <stdexcept>

TOfficeRegister::TOfficeRegister(const TRegisterConnection& connection, int forms)
    : connection_(connection),
      schema_(QStringLiteral("office_load_%1").arg(QCoreApplication::applicationPid())),
      previousOptions_(qgetenv("PGOPTIONS")) {
    {
        const TSqlSession admin(connection_);
        admin.Run(QStringLiteral("SET client_min_messages = warning"));
        // A schema's name cannot be bound; this one is the program's own, of digits and letters.
        admin.Run(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema_));
        admin.Run(QStringLiteral("CREATE SCHEMA %1").arg(schema_));
    }
    // The server's notices of what the schema's making skips would fill the run's output.
    qputenv("PGOPTIONS", QStringLiteral("-c search_path=%1,public -c client_min_messages=warning")
                             .arg(schema_)
                             .toLatin1());
    using namespace std::chrono;
    TRegisterStore store(connection_);
    TFormStockStore stock(store);
    TFormBatch batch =
        ReadBatch(kSeries, FormNumberText(1, kNumberWidth), FormNumberText(forms, kNumberWidth),
                  2027y / January / 4, u"load", u"Каримова");
    stock.Receive(batch);
}

TOfficeRegister::~TOfficeRegister() {
    qputenv("PGOPTIONS", previousOptions_);
    try {
        const TSqlSession admin(connection_);
        admin.Run(QStringLiteral("SET client_min_messages = warning"));
        admin.Run(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema_));
    } catch (const std::exception&) {
        // A server that does not answer now keeps the schema; the next run of this process id
        // drops it.
    }
}
